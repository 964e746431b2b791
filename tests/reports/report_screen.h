#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/pool.h"
#include "host/main_module.h"
#include "reports/u_reports.h"
#include "tests/schema/test_database.h"
#include "web/test_session.h"

namespace reports_test {

// A session over a fresh fixture database with the report frame open in a host form; the
// files folder (where templates are read) is `filesFolder`.
class ReportScreen {
public:
    explicit ReportScreen(
        std::filesystem::path filesFolder = std::filesystem::path(DROPLINE_SOURCE_DIR) / "files");
    ~ReportScreen();

    schema_test::TestDatabase& database() { return database_; }
    web::TestSession& test() { return *test_; }
    Tframe_report& frame() { return *frame_; }

    // Adds an order of `client` on the ISO date `day`: delivered and paid bottles at `price`.
    void addOrder(int id, int client, const std::string& day, int delivered, int paid,
                  double price);
    // "Выборка . . ." then OK in the dialog with the period and, when given, the text the
    // operator picked in the client box.
    boost::json::array select(const std::string& first, const std::string& last,
                              const std::string& clientText);
    boost::json::array clickDownload();
    // The file of the one download in `ops`, as the session would serve it (empty and a
    // test failure when there is none).
    std::filesystem::path downloaded(const boost::json::array& ops);
    // The texts of a column on the grid's page.
    std::vector<std::string> gridColumn(const std::string& field) const;

private:
    schema_test::TestDatabase database_;
    web::FrameRegistry frames_;
    std::unique_ptr<db::ConnectionPool> pool_;
    std::unique_ptr<web::TestSession> test_;
    Tframe_report* frame_ = nullptr;
};

// The rows of a workbook's first sheet as LibreOffice computes them (formulas recalculated),
// one comma-separated line per row; empty when LibreOffice is not installed.
std::vector<std::string> libreOfficeRows(const std::filesystem::path& file);

}  // namespace reports_test
