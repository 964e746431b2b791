/*
 * Builds a ready session over a fresh database and gives tests short ways to act on it. The
 * starter passed to the test session creates the main module, shows a host form and opens the
 * requested screen in it. After that, input() and click() send events and return the resulting
 * operations, which only() and downloadedFile() pick apart.
 */
#include "tests/support/session_fixture.h"

#include <gtest/gtest.h>

#include <regex>

#include "dataview/query_data_source.h"

namespace test_support {

namespace json = boost::json;

// Members initialise in declaration order: database reads options.server before the lambda takes
// options over, and pool_ is built after test. The lambda uses pool_ and frames_, so it must not
// run before open() in the body.
SessionFixture::SessionFixture(SessionOptions options)
    : database(options.server),
      test([this, options = std::move(options)](web::Session& session) {
          host::SessionServices services;
          services.pool = pool_.get();
          services.frames = &frames_;
          services.filesFolder = options.filesFolder;
          services.signIns = &signIns;
          auto module = std::make_unique<host::TUniMainModule>(services);
          // Setting the ids directly signs the user in without the login form.
          module->UserId = 1;
          module->RoleId = 1;
          session.setData(std::move(module));
          host_ = &session.addForm<web::Form>();
          host_->show();  // events reach only controls on the page
          if (options.openScreen) {
              options.openScreen(*host_);
          }
      }),
      pool_(std::make_unique<db::ConnectionPool>(database.connection().settings(), 2)) {
    test.open();
}

SessionFixture::~SessionFixture() {
    // pool_ and frames_ are declared after test and so are destroyed before it; the session has to
    // be shut down while they still exist.
    test.session().shutdown();
}

json::array SessionFixture::input(const web::Component& control, json::value value) {
    return test.send(control, "value", json::object{{"value", std::move(value)}});
}

json::array SessionFixture::click(const web::Component& control) {
    return test.send(control, "click");
}

json::object SessionFixture::only(const json::array& ops, std::string_view kind) {
    // The expectation does not stop the test: with no match an empty object is returned, with
    // several the first.
    const auto found = web::TestSession::opsOf(ops, kind);
    EXPECT_EQ(found.size(), 1u) << "operations: " << json::serialize(ops);
    return found.empty() ? json::object{} : found.front();
}

std::filesystem::path downloadedFile(web::TestSession& test, const json::array& ops,
                                     const std::string& pattern) {
    const auto downloads = web::TestSession::opsOf(ops, "download");
    if (downloads.size() != 1u) {
        ADD_FAILURE() << "expected one download: " << json::serialize(ops);
        return {};
    }
    // The part after the last slash is the lookup key: "/a/b/t1" gives "t1".
    const std::string url(downloads[0].at("url").as_string());
    const auto found = test.session().findDownload(url.substr(url.rfind('/') + 1));
    if (!found) {
        ADD_FAILURE() << "the download is not served";
        return {};
    }
    // regex_match requires the pattern to cover the whole name, not just part of it.
    EXPECT_TRUE(std::regex_match(found->fileName, std::regex(pattern))) << found->fileName;
    EXPECT_EQ(found->file.filename().string(), found->fileName);
    return found->file;
}

std::string SessionFixture::isoDate(int days) {
    // The database does the date arithmetic, so the result agrees with rows dated from
    // current_date. The unquoted alias d comes back as "D".
    const auto rows = database.select(
        "select current_date + cast(:days as integer) as d from rdb$database", {{"days", days}});
    return std::string(dataview::toJson(rows.at(0).at("D")).as_string());
}

void SessionFixture::addOrder(int id, int client, int dayOffset, int dqty, int rqty, int pqty,
                              double price, int payment, int state) {
    // The row is selected from TB_CLIENTS, so an unknown client inserts nothing and raises no
    // error.
    database.execute(
        "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, "
        "ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD) "
        "select :id, 'T-' || :id, dateadd(:d day to current_date), c.ID, c.PINCD, :dq, :rq, "
        ":pq, :price, 1, :st, :pay, c.IDDRIVER, 1, current_timestamp, 1 "
        "from TB_CLIENTS c where c.ID = :client",
        {{"id", id},
         {"d", dayOffset},
         {"dq", dqty},
         {"rq", rqty},
         {"pq", pqty},
         {"price", price},
         {"st", state},
         {"pay", payment},
         {"client", client}});
}

}  // namespace test_support
