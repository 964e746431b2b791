/*
 * Checks the text-only half of SQL handling: turning named parameters into question marks,
 * comparing names, and cutting a script into statements. Tables of inputs with expected outputs
 * drive the first two, and one script combining the awkward cases drives the third. Nothing here
 * opens a database; the tests pass strings straight to the functions.
 */
#include "db/sql_text.h"

#include <gtest/gtest.h>

#include "db/script.h"

namespace db {
namespace {

// `names` lists each distinct name once, upper-cased, in order of first appearance. `slots` has
// one entry per question mark and indexes `names`: for `:p_from`, `:P_TO`, `:P_From` the names are
// P_FROM and P_TO, and the slots 0, 1, 0.
struct RewriteCase {
    const char* sql;
    const char* expected;
    std::vector<std::string> names;
    std::vector<std::size_t> slots;
};

// Shows the statement in test lists and failure messages.
void PrintTo(const RewriteCase& rewrite, std::ostream* out) {
    *out << rewrite.sql;
}

class RewriteParameters : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteParameters, MarksEveryOccurrence) {
    const auto& c = GetParam();
    const auto result = rewriteParameters(c.sql);
    EXPECT_EQ(result.sql, c.expected);
    EXPECT_EQ(result.names, c.names);
    EXPECT_EQ(result.slots, c.slots);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteParameters,
    ::testing::Values(
        RewriteCase{"select * from t where id = :id", "select * from t where id = ?", {"ID"}, {0}},
        RewriteCase{"where a >= :p_from and b <= :P_TO or c = :P_From",
                    "where a >= ? and b <= ? or c = ?",
                    {"P_FROM", "P_TO"},
                    {0, 1, 0}},
        RewriteCase{"update t set id = :ID where id = :Old_ID",
                    "update t set id = ? where id = ?",
                    {"ID", "OLD_ID"},
                    {0, 1}},
        RewriteCase{"select ':x', \":y\" from t where a=:a",
                    "select ':x', \":y\" from t where a=?",
                    {"A"},
                    {0}},
        RewriteCase{"select 'it''s :x' || :b from t", "select 'it''s :x' || ? from t", {"B"}, {0}},
        RewriteCase{"-- note :x\nselect /* :y */ :z from t",
                    "-- note :x\nselect /* :y */ ? from t",
                    {"Z"},
                    {0}},
        RewriteCase{"select a[1:2], '08:30' from t", "select a[1:2], '08:30' from t", {}, {}},
        RewriteCase{"where nm like :p_search||'%'", "where nm like ?||'%'", {"P_SEARCH"}, {0}},
        RewriteCase{"select 'unterminated :x", "select 'unterminated :x", {}, {}}));

// Field and parameter names match without regard to ASCII case, and only as whole names.
TEST(SameName, IgnoresAsciiCaseOnly) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"IDCLIENT", "IDCLIENT", true},
        {"IdClient", "IDCLIENT", true},
        {"p_beg", "P_BEG", true},
        {"", "", true},
        {"ID", "IDX", false},
        {"IDX", "ID", false},
        {"ID1", "ID2", false},
        {"A_B", "A-B", false},
        {"ÄB", "äB", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameName(c.a, c.b), c.same) << c.a << " / " << c.b;
        // Ties the two functions together: names must compare equal exactly when their upper-cased
        // forms do. Changing the folding in one alone, say to cover Ä, would fail here.
        EXPECT_EQ(sameName(c.a, c.b), upperName(c.a) == upperName(c.b)) << c.a << " / " << c.b;
    }
}

TEST(SplitScript, HonoursTerminatorsQuotesAndComments) {
    const auto statements = splitScript(R"(SET SQL DIALECT 3;
SET NAMES UTF8;
-- a comment; with a semicolon
create table t (id integer, nm varchar(10) default 'a;b');
/* block; comment */
SET TERM ^ ;
create procedure p returns (x integer) as
begin
  x = 1; suspend;
end^
SET TERM ; ^
insert into t (id) values (1);
commit;
insert into t (id) values (2))");
    // Three SET lines at the top or around the procedure, and the comments between statements,
    // yield no entry. The last insert has no terminator and still counts. ASSERT stops the test
    // before the indexing below could run past the end.
    ASSERT_EQ(statements.size(), 5u);
    EXPECT_EQ(statements[0].sql, "create table t (id integer, nm varchar(10) default 'a;b')");
    EXPECT_EQ(statements[0].line, 4u);
    EXPECT_EQ(statements[1].sql,
              "create procedure p returns (x integer) as\nbegin\n  x = 1; suspend;\nend");
    EXPECT_EQ(statements[1].line, 7u);
    EXPECT_EQ(statements[2].sql, "insert into t (id) values (1)");
    EXPECT_EQ(statements[3].sql, "commit");
    EXPECT_EQ(statements[4].sql, "insert into t (id) values (2)");
}

}  // namespace
}  // namespace db
