// The server builds every operation and compares every event name through web/wire.h, which
// the browser's constants mirror: a name spelt out elsewhere could drift from the browser's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// "file:line: text" of each line of the framework's sources (wire.h aside) matching `pattern`.
std::vector<std::string> linesMatching(const std::regex& pattern) {
    std::vector<std::string> found;
    const fs::path root = fs::path(DROPLINE_SOURCE_DIR) / "web";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if ((extension != ".cpp" && extension != ".h") || entry.path().filename() == "wire.h") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.find('"') != std::string::npos && std::regex_search(line, pattern)) {
                found.push_back(fs::relative(entry.path(), root).string() + ":" +
                                std::to_string(number) + ": " + line);
            }
        }
    }
    return found;
}

TEST(WireNames, OperationsAndEventNamesComeOnlyFromTheVocabulary) {
    const struct {
        const char* what;
        std::regex pattern;
    } rules[] = {
        {"an operation spelt out", std::regex(R"re(\{\s*"op"\s*,)re")},
        {"an event name spelt out", std::regex(R"re(\b(name|event)\s*[!=]=\s*")re")},
        {"an event sent by its spelt-out name", std::regex(R"re(handleEvent\(\s*")re")},
    };
    for (const auto& rule : rules) {
        for (const auto& line : linesMatching(rule.pattern)) {
            ADD_FAILURE() << rule.what << " (use web::wire): " << line;
        }
    }
}

}  // namespace
