#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "reports/u_reports.h"
#include "tests/support/session_fixture.h"
#include "tests/support/test_session.h"

namespace reports_test {

// A session over a fresh fixture database with the report frame open in a host form; the
// files folder (where templates are read) is `filesFolder`.
class ReportScreen {
public:
    explicit ReportScreen(
        std::filesystem::path filesFolder = std::filesystem::path(DROPLINE_SOURCE_DIR) / "files");
    ~ReportScreen();

    test_support::TestDatabase& database() { return fixture_.database; }
    web::TestSession& test() { return fixture_.test; }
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
    Tframe_report* frame_ = nullptr;  // before the fixture, which opens the frame
    test_support::SessionFixture fixture_;
};

// The rows of a workbook's first sheet as LibreOffice computes them (formulas recalculated),
// one comma-separated line per row; empty when LibreOffice is not installed.
std::vector<std::string> libreOfficeRows(const std::filesystem::path& file);

}  // namespace reports_test
