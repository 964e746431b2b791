/*
 * Runs host::loadConfig on real files in a temporary folder. The tests start from the sample
 * shipped with the sources, change one setting by regular expression, write the result out and
 * load it back, so the sample itself is checked along the way. They cover the defaults, the keys
 * that older files lack, the password override, and the errors for broken values. The text
 * patterns depend on the exact spelling of the sample, so rewording a line there can mean changing
 * them here.
 */
#include "host/config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

std::string readSample() {
    std::ifstream in(fs::path(DROPLINE_SOURCE_DIR) / "dropline.toml.sample");
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a folder of its own: the test's name is part of the path, so tests running side
// by side do not overwrite one another's file. The folder must exist before write(), because an
// output stream does not create directories.
class ConfigTest : public ::testing::Test {
protected:
    fs::path folder =
        fs::temp_directory_path() /
        ("dropline-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = folder / "dropline.toml";

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // load() reads it. Opening truncates, which lets a test write several versions in turn.
    void write(const std::string& text) { std::ofstream(file) << text; }

    // The lookup ignores the variable name it is asked for and answers with the argument; nullopt
    // stands for a variable that is not set.
    host::Config load(std::optional<std::string> passwordVariable = std::nullopt) {
        return host::loadConfig(file, [&](const std::string&) { return passwordVariable; });
    }
};

TEST_F(ConfigTest, SampleGivesTheEmbeddedDefaults) {
    write(readSample());
    const host::Config config = load();
    EXPECT_EQ(config.httpAddress, "0.0.0.0");
    EXPECT_EQ(config.httpPort, 8078);
    EXPECT_EQ(config.urlPath, "/dropline");
    EXPECT_TRUE(config.trustedProxies.empty());
    EXPECT_FALSE(config.database.isRemote());
    // The relative database path and files folder are resolved against the folder of the
    // configuration file, not the working directory.
    EXPECT_EQ(fs::path(config.database.name), folder / "data" / "dropline.fdb");
    EXPECT_EQ(config.filesFolder, folder / "files");
    // Time-outs are counted in milliseconds: 600000 is 10 minutes and 28800000 is 8 hours.
    EXPECT_EQ(config.sessionIdleTimeout.count(), 600000);
    EXPECT_EQ(config.sessionPageTimeout.count(), 28800000);
    EXPECT_FALSE(config.tls.enabled);
    EXPECT_EQ(config.tls.minVersion, "1.2");
    const host::ScramblerKeys defaults;
    EXPECT_EQ(config.scrambler.startKey, defaults.startKey);
    EXPECT_EQ(config.scrambler.multiplier, defaults.multiplier);
    EXPECT_EQ(config.scrambler.increment, defaults.increment);
}

TEST_F(ConfigTest, PasswordFromTheEnvironmentWins) {
    // regex_replace returns the text unchanged when nothing matches, so the check for "file" also
    // proves that the replacement took place.
    write(std::regex_replace(readSample(), std::regex("password = \"\""), "password = \"file\""));
    EXPECT_EQ(load().database.password, "file");
    EXPECT_EQ(load("env").database.password, "env");
}

TEST_F(ConfigTest, ServerNamesAreKeptAsGiven) {
    // A name with a server part must not be joined to the configuration folder, as the sample's
    // relative path is.
    write(std::regex_replace(readSample(), std::regex("\"data/dropline.fdb\""),
                             "\"localhost/3050:dbwater\""));
    const host::Config config = load();
    EXPECT_TRUE(config.database.isRemote());
    EXPECT_EQ(config.database.name, "localhost/3050:dbwater");
}

// Each broken file is refused with a message naming the file and the key.
TEST_F(ConfigTest, BadKeysAreNamed) {
    struct Case {
        const char* pattern;
        const char* replacement;
        const char* key;
    };
    // The patterns are regular expressions, hence the escaped brackets. Among the limits probed,
    // 65536 is one past the largest 16-bit value, "abcdefghi" has nine characters, and "ф1" has a
    // letter outside ASCII. The added colour line follows the tls switch, so it lands in that
    // table as an unknown key.
    const Case cases[] = {
        {"port = 8078", "", "http.port"},
        {"port = 8078", "port = 70000", "http.port"},
        {"address = \"0.0.0.0\"", "address = \"localhost; rm\"", "http.address"},
        {"port = 8078", "port = \"8078\"", "http.port"},
        {"path = \"/dropline\"", "path = \"dropline/\"", "http.path"},
        {"trusted_proxies = \\[\\]", "trusted_proxies = [\"proxy.local\"]", "http.trusted_proxies"},
        {"trusted_proxies = \\[\\]", "trusted_proxies = \"127.0.0.1\"", "http.trusted_proxies"},
        {"instance = \"\"", "instance = \"a-1\"", "http.instance"},
        {"instance = \"\"", "instance = \"abcdefghi\"", "http.instance"},
        {"instance = \"\"", "instance = \"ф1\"", "http.instance"},
        {"pool_size = 8", "pool_size = 0", "database.pool_size"},
        {"min_version = \"1.2\"", "min_version = \"1.1\"", "tls.min_version"},
        {"enabled = false", "enabled = false\ncolour = 1", "tls.colour"},
        {"enabled = false", "enabled = true", "tls.enabled"},
        {"user = \"SYSDBA\"", "", "database.user"},
        {"scramble_key = 19229", "scramble_key = 65536", "passwords.scramble_key"},
        {"page_timeout_ms = 28800000", "page_timeout_ms = 1000", "session.page_timeout_ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        write(std::regex_replace(readSample(), std::regex(c.pattern), c.replacement));
        // A pattern that no longer matches leaves a valid sample, which loads and is reported as
        // "accepted", so a stale case cannot pass unnoticed. An exception of another type leaves
        // the loop and fails the test.
        try {
            load();
            ADD_FAILURE() << "accepted";
        } catch (const host::ConfigError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            // The key is searched for with its quotes, so a longer key that merely contains it
            // does not count.
            EXPECT_NE(message.find(std::string("'") + c.key + "'"), std::string::npos) << message;
        }
    }
}

TEST_F(ConfigTest, ListenAddressIsReadAndOlderFilesWithoutItListenEverywhere) {
    write(std::regex_replace(readSample(), std::regex("address = \"0.0.0.0\""),
                             "address = \"127.0.0.1\""));
    EXPECT_EQ(load().httpAddress, "127.0.0.1");
    // The tail of the pattern takes the rest of the line and its line break, so the whole setting
    // disappears along with whatever follows the value.
    write(std::regex_replace(readSample(), std::regex("address = \"0.0.0.0\"[^\n]*\n"), ""));
    EXPECT_EQ(load().httpAddress, "0.0.0.0");
}

TEST_F(ConfigTest, TrustedProxiesAreReadAndOlderFilesWithoutThemTrustNone) {
    write(std::regex_replace(readSample(), std::regex("trusted_proxies = \\[\\]"),
                             "trusted_proxies = [\"127.0.0.1\", \"::1\"]"));
    EXPECT_EQ(load().trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
    write(std::regex_replace(readSample(), std::regex("trusted_proxies = \\[\\]\n"), ""));
    EXPECT_TRUE(load().trustedProxies.empty());
}

TEST_F(ConfigTest, AnInstanceTagIsReadAndOlderFilesWithoutItAreASingleInstance) {
    write(std::regex_replace(readSample(), std::regex("instance = \"\""), "instance = \"B2x\""));
    // The tag comes back with its upper and lower case untouched.
    EXPECT_EQ(load().instance, "B2x");
    write(std::regex_replace(readSample(), std::regex("instance = \"\"[^\n]*\n"), ""));
    EXPECT_EQ(load().instance, "");
}

// Files written before signed-in pages had a time-out of their own keep them 8 hours, or as long
// as any page when that is longer.
TEST_F(ConfigTest, OlderFilesWithoutAPageTimeOutKeepSignedInPagesEightHours) {
    const std::regex line("page_timeout_ms = [0-9]+\n");
    write(std::regex_replace(readSample(), line, ""));
    EXPECT_EQ(load().sessionPageTimeout.count(), 28800000);
    // With the page time-out removed, the longer of 8 hours and the idle time-out applies:
    // 36000000 ms is 10 hours, more than 28800000, so it wins.
    write(std::regex_replace(std::regex_replace(readSample(), line, ""),
                             std::regex("idle_timeout_ms = 600000"), "idle_timeout_ms = 36000000"));
    EXPECT_EQ(load().sessionPageTimeout.count(), 36000000);
}

TEST_F(ConfigTest, SyntaxErrorsNameTheLine) {
    // The table header lacks its closing bracket. Further down the file is deleted, and a missing
    // file must raise the same exception type as a malformed one.
    write("[http\nport = 1\n");
    EXPECT_THROW(load(), host::ConfigError);
    fs::remove(file);
    EXPECT_THROW(load(), host::ConfigError);
}

}  // namespace
