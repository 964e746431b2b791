// Start-up pieces of the host: file types, formats and the system service unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/formats.h"
#include "host/server_module.h"
#include "host/service_install.h"
#include "web/random_token.h"

namespace {

namespace fs = std::filesystem;

// The check is made per extension: in the second table woff2 and ttf keep the types registered
// beforehand, while the absent woff is still filled in.
TEST(ServerModule, AddsTheFontTypesOnlyWhereTheTableHasNone) {
    web::MimeTable empty;
    host::Tservice_brimlowwater::UniGUIServerModuleBeforeInit(empty);
    EXPECT_EQ(empty.typeFor("a.woff"), "application/x-font-woff");
    EXPECT_EQ(empty.typeFor("a.ttf"), "application/font");
    EXPECT_EQ(empty.typeFor("a.woff2"), "application/font");
    EXPECT_EQ(empty.typeFor("a.eot"), "application/font");

    web::MimeTable known;
    known.addIfAbsent("woff2", "font/woff2");
    known.addIfAbsent("ttf", "font/ttf");
    host::Tservice_brimlowwater::UniGUIServerModuleBeforeInit(known);
    EXPECT_EQ(known.typeFor("a.woff2"), "font/woff2");
    EXPECT_EQ(known.typeFor("a.ttf"), "font/ttf");
    EXPECT_EQ(known.typeFor("a.woff"), "application/x-font-woff");
}

TEST(Formats, SessionsFormatDatesWithDotsAndAmountsWithoutCurrency) {
    // The module's creation step comes before processFormats(), so the formats read here are those
    // in force once the module has been set up.
    host::Tservice_brimlowwater::UniGUIServerModuleCreate();
    const host::FormatSettings formats = host::processFormats();
    // Amounts get two decimals and a point, with neither a thousands separator nor a currency
    // sign: 1234.5 becomes 1234.50.
    EXPECT_EQ(host::formatCurrency(1234.5, formats), "1234.50");
    EXPECT_EQ(host::formatCurrency(-3, formats), "-3.00");
    const db::Timestamp moment = db::makeTimestamp(2026, 1, 1, 9, 5);
    // In these patterns nn means minutes and mm the month, so five past nine gives 09:05.
    EXPECT_EQ(host::formatDateTime("hh:nn", moment, formats), "09:05");
    EXPECT_EQ(host::formatDateTime("dd/mm/yyyy", moment, formats), "01.01.2026");
    host::FormatSettings dashed = formats;
    dashed.dateSeparator = '-';
    // The slash in the pattern is a placeholder for the date separator, not a literal: the same
    // pattern gives dots with the session formats and dashes with the changed copy.
    EXPECT_EQ(host::formatDateTime("dd/mm/yyyy", moment, dashed), "01-01-2026");
}

// Points the installer at a temporary unit folder and replaces its command runner with one that
// records each command and reports success, so no systemctl call reaches the machine running the
// tests. A test may put in another runner before it calls the installer.
class ServiceInstallTest : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("dropline-unit-" + web::randomToken());
    std::vector<std::vector<std::string>> commands;
    host::ServiceInstaller installer;

    void SetUp() override {
        fs::create_directories(folder);
        installer.unitFolder = folder;
        installer.run = [this](const std::vector<std::string>& command) {
            commands.push_back(command);
            return 0;
        };
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(ServiceInstallTest, InstallWritesAnEnabledUnitAndUninstallRemovesIt) {
    installer.install("/opt/drop line/dropline", "/opt/drop line/dropline.toml");
    const fs::path unit = folder / "UniServiceBrimlowWater.service";
    std::ifstream in(unit);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("Description=Brimlow Water Order Management\n"), std::string::npos);
    // Both paths contain a blank, so each must be quoted on its own; otherwise systemd would split
    // them into several arguments.
    EXPECT_NE(text.find("ExecStart=\"/opt/drop line/dropline\" \"/opt/drop line/dropline.toml\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("WantedBy=multi-user.target"), std::string::npos);
    EXPECT_NE(text.find("KillSignal=SIGTERM"), std::string::npos);
    ASSERT_EQ(commands.size(), 2U);
    EXPECT_EQ(commands[1],
              (std::vector<std::string>{"systemctl", "enable", "UniServiceBrimlowWater.service"}));

    // Clearing the record makes front() the first command of the uninstall, which stops and
    // disables the service.
    commands.clear();
    installer.uninstall();
    EXPECT_FALSE(fs::exists(unit));
    EXPECT_EQ(commands.front(), (std::vector<std::string>{"systemctl", "disable", "--now",
                                                          "UniServiceBrimlowWater.service"}));
}

TEST_F(ServiceInstallTest, FailingToEnableIsReported) {
    // Only the command whose second word is "enable" fails. The runner reads that word unchecked,
    // so commands passed to it need at least two words.
    installer.run = [](const std::vector<std::string>& command) {
        return command[1] == "enable" ? 1 : 0;
    };
    EXPECT_THROW(installer.install("/usr/bin/dropline", "/etc/dropline.toml"), std::runtime_error);
}

TEST(ServiceUnit, EscapesQuotesAndPercentSigns) {
    // In a unit file a percent sign starts a specifier and is doubled to stand for itself, while a
    // quote inside a quoted path takes a backslash. The text is built by a static function, so no
    // installer or folder is needed.
    const std::string text = host::ServiceInstaller::unitText("/a\"b/100%/dropline", "/c.toml");
    EXPECT_NE(text.find("ExecStart=\"/a\\\"b/100%%/dropline\" \"/c.toml\""), std::string::npos);
}

}  // namespace
