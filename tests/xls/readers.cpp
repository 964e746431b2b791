/*
 * Hands written .xls files to outside programs and turns what they print into values a test can
 * compare. A workbook is saved under the running test's name, its path goes into a shell command,
 * and the output is parsed as JSON or read as CSV lines. A failed command or unreadable output is
 * recorded as a non-fatal test failure, so the caller goes on running with whatever came back.
 */
#include "tests/xls/readers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "xls/xls_writer.h"

namespace xls::testing {

std::filesystem::path temporaryFile(const std::string& name) {
    const auto folder = std::filesystem::path(DROPLINE_BINARY_DIR) / "tests" / "xls" / "out";
    std::filesystem::create_directories(folder);
    return folder / name;
}

std::string runCommand(const std::string& command) {
    // With pclose as the deleter the pipe is also closed when an exception leaves the function
    // early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string output;
    std::array<char, 65536> chunk{};
    while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) {
        output.append(chunk.data(), n);
    }
    // release() gives up ownership first, so the pipe is closed once and its exit status can be
    // read here.
    const int status = pclose(pipe.release());
    EXPECT_EQ(status, 0) << command << "\n" << output.substr(0, 2000);
    return output;
}

bool haveCommand(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> libreOfficeCsv(const std::filesystem::path& file) {
    const auto folder = file.parent_path() / (file.stem().string() + "-csv");
    std::filesystem::create_directories(folder);
    // A profile of its own, so that a LibreOffice already running elsewhere is not reused.
    runCommand("cd '" + folder.string() + "' && soffice -env:UserInstallation=file://" +
               folder.string() +
               "/profile --headless --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 "
               "--outdir . '" +
               file.string() + "' 2>&1");
    std::ifstream csv(folder / (file.stem().string() + ".csv"));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(csv, line)) {
        lines.push_back(line);
    }
    return lines;
}

boost::json::object readFileWithXlrd(const std::filesystem::path& file,
                                     const std::string& options) {
    const std::string script = std::string(DROPLINE_SOURCE_DIR) + "/tests/xls/read_xls.py";
    // Error output is merged in, so a Python traceback shows up in the failure message; on success
    // the script must print nothing but the JSON.
    const std::string output =
        runCommand("/usr/bin/python3 " + script + " '" + file.string() + "' " + options + " 2>&1");
    boost::system::error_code error;
    auto value = boost::json::parse(output, error);
    if (error || !value.is_object()) {
        ADD_FAILURE() << "xlrd output is no JSON: " << output.substr(0, 2000);
        return {};
    }
    return value.as_object();
}

std::filesystem::path saveForTest(const Workbook& workbook) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite TableWriter, test AutoFitCountsCharactersNotBytes gives
    // TableWriter_AutoFitCountsCharactersNotBytes.xls. A second save within one test gets the same
    // path.
    const auto file =
        temporaryFile(std::string(info->test_suite_name()) + "_" + info->name() + ".xls");
    saveXls(workbook, file);
    return file;
}

boost::json::object readWithXlrd(const Workbook& workbook, const std::string& options) {
    return readFileWithXlrd(saveForTest(workbook), options);
}

// The pointer leads into the given dump, which must outlive it.
const boost::json::object* findCell(const boost::json::object& sheet, int row, int col) {
    for (const auto& item : sheet.at("cells").as_array()) {
        const auto& cell = item.as_object();
        if (cell.at("r").as_int64() == row && cell.at("c").as_int64() == col) {
            return &cell;
        }
    }
    return nullptr;
}

}  // namespace xls::testing
