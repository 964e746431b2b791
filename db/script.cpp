/*
 * Cuts an isql-style script into statements and runs them one after another. splitScript walks the
 * text once, letting SqlScanner step over literals and comments, and keeps the line number of each
 * statement for error messages. Both runners split the whole script before they run anything, so a
 * SET TERM without a terminator stops them early. executeScript works in a transaction of its own
 * and commits along the way; executeInTransaction uses the caller's and leaves the ending to it.
 */
#include "db/script.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "db/connection.h"
#include "db/firebird.h"
#include "db/sql_text.h"
#include "db/transaction.h"

namespace db {

namespace {

bool isSpace(char c) {
    // std::isspace is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The statement without comments and leading/trailing blanks: what decides what it is.
std::string_view skipLeadingComments(std::string_view s) {
    for (;;) {
        s = trim(s);
        if (s.starts_with("--")) {
            const auto end = s.find('\n');
            s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
        } else if (s.starts_with("/*")) {
            const auto end = s.find("*/");
            s = end == std::string_view::npos ? std::string_view{} : s.substr(end + 2);
        } else {
            return s;
        }
    }
}

// Upper-case words of the statement's start, e.g. {"SET", "TERM", "^"}.
std::vector<std::string> leadingWords(std::string_view s, std::size_t count) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (words.size() < count && i < s.size()) {
        while (i < s.size() && isSpace(s[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < s.size() && !isSpace(s[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(upperName(s.substr(start, i - start)));
        }
    }
    return words;
}

// isql's own session settings, which mean nothing to the server.
bool isSessionCommand(const std::vector<std::string>& words) {
    static constexpr std::array kCommands = {
        "SQL",   "NAMES", "AUTODDL",  "ECHO", "BAIL", "LIST",        "WARNINGS", "HEADING", "COUNT",
        "STATS", "PLAN",  "PLANONLY", "TIME", "BLOB", "BLOBDISPLAY", "WIDTH",    "ROWCOUNT"};
    // Other SET statements, such as SET GENERATOR or SET STATISTICS, are real SQL and go to the
    // server.
    return words.size() >= 2 && words[0] == "SET" &&
           std::find(kCommands.begin(), kCommands.end(), words[1]) != kCommands.end();
}

unsigned lineAt(std::string_view text, std::size_t pos) {
    return 1 + static_cast<unsigned>(std::count(text.begin(), text.begin() + pos, '\n'));
}

std::string firstLine(std::string_view sql) {
    const auto end = sql.find('\n');
    return std::string(end == std::string_view::npos ? sql : sql.substr(0, end));
}

}  // namespace

std::vector<ScriptStatement> splitScript(std::string_view script) {
    std::vector<ScriptStatement> result;
    std::string terminator = ";";
    const SqlScanner scanner(script);
    std::size_t start = 0;
    // Handles the piece from start to end, the position where the terminator begins; blank pieces
    // and those with just comments give no statement.
    auto finish = [&](std::size_t end) {
        const std::string_view raw = script.substr(start, end - start);
        const std::string_view body = skipLeadingComments(raw);
        if (body.empty()) {
            return;
        }
        const auto words = leadingWords(body, 3);
        if (words.size() >= 2 && words[0] == "SET" && words[1] == "TERM") {
            if (words.size() < 3) {
                throw std::invalid_argument(
                    fmt::format("SET TERM without a terminator at line {}", lineAt(script, start)));
            }
            // For "SET TERM ^ ;" the piece ends before the semicolon, so the third word is "^" and
            // later statements end there; "SET TERM ; ^" switches back the same way.
            terminator = words[2];
            return;
        }
        if (isSessionCommand(words)) {
            return;
        }
        // body still points into script, so the pointer difference is its position and the line is
        // that of the first word after leading comments.
        const auto offset = static_cast<std::size_t>(body.data() - script.data());
        result.push_back({std::string(trim(body)), lineAt(script, offset)});
    };
    std::size_t i = 0;
    while (i < script.size()) {
        // Has to come before the terminator test, or a semicolon inside a literal or comment would
        // end the statement.
        if (const auto quoted = scanner.quotedLengthAt(i)) {
            i += quoted;
            continue;
        }
        if (script.compare(i, terminator.size(), terminator) == 0) {
            finish(i);
            i += terminator.size();
            start = i;
            continue;
        }
        ++i;
    }
    // The last statement may lack a terminator; a blank rest is dropped by finish.
    finish(script.size());
    return result;
}

namespace {

// Prepares and runs one statement in `transaction`; returns true for DDL.
bool runStatement(Connection& connection, Transaction& transaction,
                  const ScriptStatement& statement) {
    const std::string context =
        fmt::format("script line {}: {}", statement.line, firstLine(statement.sql));
    fb::Status status;
    Firebird::ITransaction* tra = transaction.handle();
    fb::Ref<Firebird::IStatement> prepared(
        connection.attachment()->prepare(&status, tra, 0, statement.sql.c_str(), fb::kDialect, 0));
    connection.check(status, context);
    const unsigned type = prepared->getType(&status);
    connection.check(status, context);
    prepared->execute(&status, tra, nullptr, nullptr, nullptr, nullptr);
    connection.check(status, context);
    return type == isc_info_sql_stmt_ddl;
}

// Words beyond ROLLBACK, as in ROLLBACK TO SAVEPOINT, make it an ordinary statement for the
// server. Callers must ask leadingWords for two words, or that case would look like a plain
// ROLLBACK.
bool endsTransaction(const std::vector<std::string>& words) {
    return words[0] == "COMMIT" || (words[0] == "ROLLBACK" && words.size() == 1);
}

}  // namespace

void executeScript(Connection& connection, std::string_view script) {
    const auto statements = splitScript(script);
    Transaction transaction(connection, TransactionKind::SnapshotReadWrite);
    for (const auto& statement : statements) {
        const auto words = leadingWords(statement.sql, 2);
        if (words[0] == "COMMIT") {
            // Nothing may be active here, for instance right after a DDL statement was committed
            // below.
            if (transaction.active()) {
                transaction.commit();
            }
            continue;
        }
        if (words[0] == "ROLLBACK" && words.size() == 1) {
            transaction.rollback();
            continue;
        }
        if (runStatement(connection, transaction, statement)) {
            // Also commits the rows written before this DDL statement; a later ROLLBACK cannot
            // take them back.
            transaction.commit();
        }
    }
    if (transaction.active()) {
        transaction.commit();
    }
}

void executeInTransaction(Transaction& transaction, std::string_view script) {
    const auto statements = splitScript(script);
    // Checks every statement before the first one runs, so a refused script leaves the transaction
    // as it was.
    for (const auto& statement : statements) {
        if (endsTransaction(leadingWords(statement.sql, 2))) {
            throw std::invalid_argument(fmt::format(
                "line {}: the script must not end its transaction itself", statement.line));
        }
    }
    for (const auto& statement : statements) {
        runStatement(transaction.connection(), transaction, statement);
    }
}

}  // namespace db
