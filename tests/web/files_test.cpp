// Static files: the MIME table rules, path resolution that cannot leave the folder, and the
// download header.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "web/http_util.h"
#include "web/mime_table.h"
#include "web/random_token.h"
#include "web/static_cache.h"
#include "web/static_files.h"

namespace {

namespace fs = std::filesystem;

TEST(MimeTable, AddsOnlyWhereTheTableHasNoEntry) {
    web::MimeTable table = web::MimeTable::withDefaults();
    EXPECT_FALSE(table.contains("woff"));
    // The first entry for an extension wins. Case and a leading dot do not count: ".TTF" here
    // serves "FONT.TTF" below, and ".Woff" is taken for the "woff" just added.
    EXPECT_TRUE(table.addIfAbsent("woff", "application/x-font-woff"));
    EXPECT_TRUE(table.addIfAbsent(".TTF", "application/font"));
    // A known extension keeps its type, whatever the spelling of the new entry.
    EXPECT_FALSE(table.addIfAbsent(".Woff", "font/woff"));
    EXPECT_FALSE(table.addIfAbsent("png", "application/font"));

    EXPECT_EQ(table.typeFor("fa-solid.woff"), "application/x-font-woff");
    EXPECT_EQ(table.typeFor("dir.x/FONT.TTF"), "application/font");
    EXPECT_EQ(table.typeFor("bg.jpg"), "image/jpeg");
    EXPECT_EQ(table.typeFor("logo.png"), "image/png");
    EXPECT_EQ(table.typeFor("noextension"), "application/octet-stream");
    // The dot belongs to the folder's name, so the file has no extension and gets the general
    // binary type.
    EXPECT_EQ(table.typeFor("dir.x/noextension"), "application/octet-stream");
}

class StaticFilesTest : public ::testing::Test {
protected:
    // The random part of the name keeps test runs at the same time out of each other's folders.
    // The root is derived from this member, so it has to be declared after it.
    fs::path base = fs::temp_directory_path() / ("dropline-files-" + web::randomToken());
    fs::path root = base / "files";

    void SetUp() override {
        fs::create_directories(root / "js");
        std::ofstream(root / "bg.jpg") << "picture";
        std::ofstream(root / "js" / "mark.min.js") << "script";
        std::ofstream(root / "имя файла.txt") << "text";
        // This file really exists one level above the root, so a refused path to it was stopped by
        // the rules and not by a missing file.
        std::ofstream(base / "secret.toml") << "password";
        // One link leads out of the root and one stays inside. Their names look equally harmless,
        // so only resolving the target tells them apart.
        fs::create_symlink(base / "secret.toml", root / "link-out");
        fs::create_symlink(root / "bg.jpg", root / "link-in");
    }
    // Removing the tree deletes the links themselves and does not follow them.
    void TearDown() override { fs::remove_all(base); }
};

TEST_F(StaticFilesTest, ServesFilesInsideTheFolder) {
    // The expected paths are canonical because the result has its links resolved, and the
    // temporary folder may itself be reached through one.
    EXPECT_EQ(web::resolveStaticFile(root, "bg.jpg"), fs::canonical(root / "bg.jpg"));
    EXPECT_EQ(web::resolveStaticFile(root, "js/mark.min.js"),
              fs::canonical(root / "js" / "mark.min.js"));
    EXPECT_EQ(
        web::resolveStaticFile(root, "%D0%B8%D0%BC%D1%8F%20%D1%84%D0%B0%D0%B9%D0%BB%D0%B0.txt"),
        fs::canonical(root / "имя файла.txt"));
    // The result is the link's target, not the link's own path.
    EXPECT_EQ(web::resolveStaticFile(root, "link-in"), fs::canonical(root / "bg.jpg"));
}

TEST_F(StaticFilesTest, RefusesEveryWayOut) {
    // Some of these name things that exist inside the root and are refused for their form: an
    // encoded slash or a backslash before mark.min.js, the folder "js", and "./bg.jpg". Others
    // carry an encoded zero byte or a broken escape such as "%zz" or a lone "%" at the end.
    for (const char* attempt :
         {"../secret.toml", "js/../../secret.toml", "%2e%2e/secret.toml",
          "js%2F..%2F..%2Fsecret.toml", "js%2fmark.min.js", "..%5csecret.toml", "js\\mark.min.js",
          "/etc/passwd", "%2Fetc%2Fpasswd", "link-out", "js", "", "./bg.jpg", "bg.jpg%00.png",
          "missing.png", "%zz", "bg.jpg%"}) {
        EXPECT_EQ(web::resolveStaticFile(root, attempt), std::nullopt) << attempt;
    }
}

// The version names contents, so two instances built from the same sources agree on it
// whatever their files' times, and a changed byte gives a new one.
TEST_F(StaticFilesTest, TheFolderVersionFollowsContentsOnly) {
    const std::string version = web::folderVersion(root);
    EXPECT_TRUE(web::isFolderVersion(version)) << version;
    fs::last_write_time(root / "bg.jpg", fs::file_time_type::clock::now() - std::chrono::hours(5));
    // A compressed copy beside its source does not count as content of the folder, so adding one
    // keeps the version.
    std::ofstream(root / "js" / "mark.min.js.gz") << "compressed copy";
    EXPECT_EQ(web::folderVersion(root), version);
    std::ofstream(root / "js" / "mark.min.js") << "script2";
    EXPECT_NE(web::folderVersion(root), version);
    // A missing folder gives a fixed version and no exception.
    EXPECT_EQ(web::folderVersion(base / "missing"), "v-0");
    // In turn: no prefix, no digits, upper-case digits, and 17 digits where 16 are allowed.
    for (const char* notVersion : {"client", "v-", "v-0123456789ABCDEF", "v-0123456789abcdef0"}) {
        EXPECT_FALSE(web::isFolderVersion(notVersion)) << notVersion;
    }
}

TEST(StaticCache, ConditionalAndEncodingHeadersAreReadAsBrowsersAndProxiesWriteThem) {
    const std::string tag = "\"1a-2b\"";
    // A weak tag, a list and "*" match. The tag of the gzip form is a different one, and a tag
    // without its quotes is not accepted.
    const struct {
        const char* ifNoneMatch;
        bool matches;
    } tags[] = {{"\"1a-2b\"", true}, {"W/\"1a-2b\"", true},     {"\"x\", \"1a-2b\"", true},
                {"*", true},         {"\"1a-2b-gzip\"", false}, {"", false},
                {"1a-2b", false}};
    for (const auto& c : tags) {
        EXPECT_EQ(web::matchesEntityTag(c.ifNoneMatch, tag), c.matches) << c.ifNoneMatch;
    }
    // A refusal of gzip by name outweighs a later "*", a zero weight may be written "0.000", and
    // the coding is compared as a whole word, so "x-gzip2" is something else.
    const struct {
        const char* acceptEncoding;
        bool gzip;
    } encodings[] = {{"gzip, deflate, br", true},
                     {"br;q=1.0, gzip;q=0.8", true},
                     {"*", true},
                     {"gzip;q=0", false},
                     {"gzip; q=0.000, *", false},
                     {"identity", false},
                     {"", false},
                     {"x-gzip2", false},
                     {"*;q=0", false}};
    for (const auto& c : encodings) {
        EXPECT_EQ(web::acceptsGzip(c.acceptEncoding), c.gzip) << c.acceptEncoding;
    }
}

TEST(HttpUtil, AttachmentNameCarriesUtf8AndAnAsciiFallback) {
    // The fallback has one underscore for each character, not for each byte: five letters and a
    // space give six.
    EXPECT_EQ(web::attachmentDisposition("Отчет 1.xls"),
              "attachment; filename=\"______1.xls\"; "
              "filename*=UTF-8''%D0%9E%D1%82%D1%87%D0%B5%D1%82%201.xls");
    // A quote would end the quoted name early, so both it and the semicolon are replaced in the
    // fallback and percent-encoded in the UTF-8 form.
    EXPECT_EQ(web::attachmentDisposition("a\"b;c.xls"),
              "attachment; filename=\"a_b_c.xls\"; filename*=UTF-8''a%22b%3Bc.xls");
}

TEST(HttpUtil, FindsCookiesByExactName) {
    EXPECT_EQ(web::cookieValue("a=1; dropline_browser=xyz; b=2", "dropline_browser"), "xyz");
    // The wanted name is only the tail of this cookie's name, which must not count as a match.
    EXPECT_EQ(web::cookieValue("xdropline_browser=1", "dropline_browser"), std::nullopt);
    EXPECT_EQ(web::cookieValue("", "a"), std::nullopt);
}

// Only a trusted proxy names the client; what it was handed from outside counts only as far
// as its own entry, read from the end.
TEST(HttpUtil, TheClientAddressIsTakenFromForwardedForOnlyFromTrustedProxies) {
    const std::vector<std::string> proxies{"10.0.0.1", "10.0.0.2"};
    struct Case {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    };
    const Case cases[] = {
        {"192.168.1.5", "1.2.3.4", "192.168.1.5"},  // not a proxy: the header is ignored
        {"10.0.0.1", "", "10.0.0.1"},               // a proxy that names nobody
        {"10.0.0.1", "192.168.1.5", "192.168.1.5"},
        {"10.0.0.1", "6.6.6.6, 192.168.1.5", "192.168.1.5"},   // a forged start is skipped
        {"10.0.0.1", "192.168.1.5, 10.0.0.2", "192.168.1.5"},  // two proxies in a row
        {"10.0.0.1", "not-an-address, 10.0.0.2", "10.0.0.2"},
        {"10.0.0.1", " 192.168.1.7 ", "192.168.1.7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web::clientAddress(c.peer, c.forwardedFor, proxies), c.client)
            << c.peer << " / " << c.forwardedFor;
    }
}

}  // namespace
