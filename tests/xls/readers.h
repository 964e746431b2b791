#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <string>
#include <vector>

#include "xls/workbook.h"

namespace xls::testing {

// A fresh path in the test's temporary folder.
std::filesystem::path temporaryFile(const std::string& name);

// Runs a shell command; returns its standard output and fails the test on a non-zero exit.
std::string runCommand(const std::string& command);

bool haveCommand(const std::string& name);

// Converts the workbook's first sheet to CSV with LibreOffice (which recalculates the
// formulas) and returns its lines; needs `soffice`.
std::vector<std::string> libreOfficeCsv(const std::filesystem::path& file);

// Saves the workbook and reads it back with xlrd (tests/xls/read_xls.py): sheets with
// names, sizes, merges, widths, heights and cells with values and styles.
// `options` go to the script: "--no-cells" or "--rows 0,5" limit the cells listed.
boost::json::object readWithXlrd(const Workbook& workbook, const std::string& options = {});
boost::json::object readFileWithXlrd(const std::filesystem::path& file,
                                     const std::string& options = {});
// Saves the workbook under a name made from the running test's name.
std::filesystem::path saveForTest(const Workbook& workbook);

// The cell at row/col (0-based) of an xlrd sheet dump, or nullptr.
const boost::json::object* findCell(const boost::json::object& sheet, int row, int col);

}  // namespace xls::testing
