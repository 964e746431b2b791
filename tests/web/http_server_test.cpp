// The HTTP side on loopback: page and cookie, API access rules, streamed replies, static
// files, downloads, limits, a taken port and a graceful stop.
#include <gtest/gtest.h>

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "web/controls/basic.h"
#include "web/controls/form.h"
#include "web/random_token.h"
#include "web/server.h"
#include "web/static_cache.h"

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace http = boost::beast::http;
namespace json = boost::json;

// The body is copied out of the message for short checks; the message is kept for its headers.
struct Reply {
    unsigned status = 0;
    std::string body;
    http::response<http::string_body> message;
};

// Marks that a session's data was destroyed (the session module's end).
struct EndFlag : web::SessionData {
    // The flag refers to the fixture's counter, so the server and its sessions must be gone before
    // the fixture is. TearDown destroys the server in time.
    explicit EndFlag(std::atomic<int>& ended) : ended_(ended) {}
    // Counting in the destructor shows that the session's data was really destroyed, not merely
    // that the session left the list.
    ~EndFlag() override { ++ended_; }
    std::atomic<int>& ended_;
};

// Each test gets a folder and a running server of its own. The server works on the runner thread,
// while the test's thread talks to it over blocking sockets. Tests that need other settings change
// a copy of the default options and restart.
class HttpServerTest : public ::testing::Test {
protected:
    fs::path base = fs::temp_directory_path() / ("dropline-http-" + web::randomToken());
    // Atomic because the server's thread can add to it while the test's thread reads it.
    std::atomic<int> ended{0};
    std::unique_ptr<web::Server> server;
    std::thread runner;

    // The files are in place before the server starts. README and template.xlsx exist so that a
    // 404 for them is a refusal and not a missing file; secret.toml lies just outside the served
    // folder.
    void SetUp() override {
        fs::create_directories(base / "files");
        fs::create_directories(base / "assets");
        std::ofstream(base / "files" / "bg.jpg") << "jpeg";
        std::ofstream(base / "files" / "font.woff") << "woff";
        std::ofstream(base / "files" / "README") << "notes";
        std::ofstream(base / "files" / "template.xlsx") << "template";
        std::ofstream(base / "secret.toml") << "password";
        start(defaultOptions());
    }

    web::ServerOptions defaultOptions() {
        web::ServerOptions options;
        options.address = "127.0.0.1";
        // Port 0 lets the system choose a free one, so tests ask server->port() for it, and again
        // after a restart.
        options.port = 0;
        options.filesFolder = base / "files";
        options.assetsFolder = base / "assets";
        // The cache lies inside the test's folder, so it survives a restart and goes with
        // TearDown.
        options.cacheRoot = base / "cache";
        // Small enough for a test to exceed with a body of 8192 bytes.
        options.limits.bodyLimit = 4096;
        options.mime.addIfAbsent("woff", "application/x-font-woff");
        options.page.title = "BrimlowWater v1.0";
        // Runs once for each new session and builds a form with a single button, the only control
        // the tests click.
        options.onSessionStart = [this](web::Session& session) {
            // The session owns the flag, so the counter rises when the session lets go of its
            // data.
            session.setData(std::make_unique<EndFlag>(ended));
            auto& form = session.addForm<web::Form>();
            auto& button = form.add<web::Button>("Save");
            button.setName("save");
            // The session is captured by reference; the button belongs to one of its forms, so the
            // handler has no use after the session.
            button.onClick = [&session] {
                const auto file = session.cacheFolder() / "Отчет.xls";
                std::ofstream(file) << "sheet";
                session.showMask("Генерация отчета . . .");
                // The flush sends the mask at once as a batch of its own. Hiding it and offering
                // the download follow in a second batch, so a click's reply has two lines.
                session.flush();
                session.hideMask();
                session.download(file, "Отчет.xls");
            };
            form.show();
        };
        return options;
    }

    void start(web::ServerOptions options) {
        server = std::make_unique<web::Server>(std::move(options));
        // Listening starts on the calling thread, so the port is known when this function returns
        // and a failure is thrown to the caller. Only the serving loop moves to the runner.
        server->start();
        runner = std::thread([this] { server->run(false); });
    }

    // Serves with other options (the files stay).
    void restart(web::ServerOptions options) {
        // The order matters: stop() lets run() return, the join waits for that, and only then may
        // the server the thread was using be destroyed and replaced.
        server->stop();
        runner.join();
        server.reset();
        start(std::move(options));
    }

    // A thread still joinable at its destruction would end the whole process, so it is joined
    // here. The files go last, when no server uses them.
    void TearDown() override {
        server->stop();
        runner.join();
        server.reset();
        fs::remove_all(base);
    }

    Reply request(http::verb verb, const std::string& target, const std::string& body = {},
                  const std::map<std::string, std::string>& headers = {}) {
        // Each call opens a connection of its own, so nothing but the headers given ties two
        // requests together.
        asio::io_context io;
        asio::ip::tcp::socket socket(io);
        socket.connect({asio::ip::make_address("127.0.0.1"), server->port()});
        http::request<http::string_body> message{verb, target, 11};
        message.set(http::field::host, "127.0.0.1");
        for (const auto& [name, value] : headers) {
            // set() replaces a field of the same name, so a caller can also override the Host set
            // above.
            message.set(name, value);
        }
        message.body() = body;
        // Derives Content-Length from the body, so it has to come after the body is set.
        message.prepare_payload();
        http::write(socket, message);
        boost::beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(10'000'000);
        parser.skip(verb == http::verb::head);  // the answer to HEAD has no body
        // With an error variable a failed read does not throw; the tests judge the reply by its
        // status and body.
        boost::beast::error_code error;
        http::read(socket, buffer, parser, error);
        Reply reply;
        reply.message = parser.release();
        reply.status = reply.message.result_int();
        reply.body = reply.message.body();
        return reply;
    }

    // Sends `raw` as it is and returns everything the server wrote until it closed.
    std::string exchangeRaw(const std::string& raw) {
        // The text goes out unchanged, which allows old versions, HEAD and overlong heads. Reading
        // stops only when the server closes, so the request has to be one after which it does:
        // HTTP/1.0, "Connection: close" or a refused head.
        asio::io_context io;
        asio::ip::tcp::socket socket(io);
        socket.connect({asio::ip::make_address("127.0.0.1"), server->port()});
        asio::write(socket, asio::buffer(raw));
        std::string received;
        boost::beast::error_code error;
        std::array<char, 4096> chunk{};
        while (!error) {
            const auto n = socket.read_some(asio::buffer(chunk), error);
            // Only the bytes just read are added. The read that meets the end reports an error and
            // zero bytes, so it adds nothing and ends the loop.
            received.append(chunk.data(), n);
        }
        return received;
    }

    // Opens the page; returns {cookie header, session token}.
    std::pair<std::string, std::string> openPage() {
        // No cookie is sent, so each call acts as a new browser and makes a new session.
        const Reply page = request(http::verb::get, "/dropline");
        EXPECT_EQ(page.status, 200U);
        const std::string setCookie(page.message[http::field::set_cookie]);
        EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
        EXPECT_NE(setCookie.find("SameSite=Lax"), std::string::npos);
        std::smatch match;
        // The pattern allows letters and a hyphen, so it also takes tokens that start with an
        // instance tag.
        EXPECT_TRUE(std::regex_search(
            page.body, match, std::regex("name=\"dropline-session\" content=\"([0-9a-zA-Z-]+)\"")));
        // The cookie is cut at the first semicolon, because a browser sends back the name and
        // value without the attributes.
        return {setCookie.substr(0, setCookie.find(';')), match[1].str()};
    }

    // Runs the page's first request, clicks its button and returns the download link offered.
    std::string clickForDownload(const std::pair<std::string, std::string>& page) {
        // The first request builds the screen, and its reply is the only place to learn the
        // button's id. This helper uses sequence numbers 1 and 2, so its caller goes on with 3.
        const Reply first = api(page, json::object{{"seq", 1}, {"events", json::array{}}});
        std::string buttonId;
        for (const auto& batch : lines(first.body)) {
            for (const auto& op : batch.at("ops").as_array()) {
                if (op.at("type") == "button") {
                    buttonId = std::string(op.at("id").as_string());
                }
            }
        }
        const Reply click =
            api(page, json::object{{"seq", 2},
                                   {"events", json::array{json::object{{"target", buttonId},
                                                                       {"name", "click"}}}}});
        for (const auto& batch : lines(click.body)) {
            for (const auto& op : batch.at("ops").as_array()) {
                if (op.at("op") == "download") {
                    return std::string(op.at("url").as_string());
                }
            }
        }
        // An empty string means that the click offered no download.
        return {};
    }

    // Both proofs travel with the request: the cookie for the browser and the header for the
    // session.
    Reply api(const std::pair<std::string, std::string>& page, const json::value& body) {
        return request(http::verb::post, "/dropline/api", json::serialize(body),
                       {{"Cookie", page.first}, {"X-Dropline-Session", page.second}});
    }

    // A reply has one JSON object on each line, one for each batch. A line that is not valid JSON
    // makes parse() throw, which fails the test.
    static std::vector<json::object> lines(const std::string& body) {
        std::vector<json::object> result;
        std::istringstream in(body);
        for (std::string line; std::getline(in, line);) {
            result.push_back(json::parse(line).as_object());
        }
        return result;
    }
};

TEST_F(HttpServerTest, PageApiAndDownloadWorkOnlyForTheirOwnBrowser) {
    const auto page = openPage();
    // Loading the page already makes the session, before any API request.
    EXPECT_EQ(server->sessions().count(), 1U);

    // An empty first request is enough to run the starter, and without a flush in it the reply is
    // a single batch.
    const Reply first = api(page, json::object{{"seq", 1}, {"events", json::array{}}});
    ASSERT_EQ(first.status, 200U);
    const auto batches = lines(first.body);
    ASSERT_EQ(batches.size(), 1U);
    std::string buttonId;
    for (const auto& op : batches[0].at("ops").as_array()) {
        if (op.at("type") == "button") {
            buttonId = std::string(op.at("id").as_string());
        }
    }
    ASSERT_FALSE(buttonId.empty());

    // The token without its browser cookie is refused.
    const Reply stranger = request(http::verb::post, "/dropline/api", R"({"seq":2,"events":[]})",
                                   {{"X-Dropline-Session", page.second},
                                    {"Cookie", "dropline_browser=" + web::randomToken()}});
    // The answer is the same as for a session that does not exist. The refused request also uses
    // up no number: the click below succeeds with the same 2.
    EXPECT_EQ(stranger.status, 410U);

    const Reply click = api(
        page, json::object{
                  {"seq", 2},
                  {"events", json::array{json::object{{"target", buttonId}, {"name", "click"}}}}});
    const auto clickBatches = lines(click.body);
    ASSERT_EQ(clickBatches.size(), 2U) << "the mask is flushed as its own batch";
    std::string url;
    // Batch 0 holds the flushed mask, so the download is looked for in batch 1.
    for (const auto& op : clickBatches[1].at("ops").as_array()) {
        if (op.at("op") == "download") {
            url = std::string(op.at("url").as_string());
        }
    }
    ASSERT_FALSE(url.empty());
    // The link is opened with the cookie alone, since a browser following a link sends no session
    // header.
    const Reply file = request(http::verb::get, url, {}, {{"Cookie", page.first}});
    EXPECT_EQ(file.status, 200U);
    EXPECT_EQ(file.body, "sheet");
    EXPECT_EQ(file.message[http::field::content_disposition],
              "attachment; filename=\"_____.xls\"; "
              "filename*=UTF-8''%D0%9E%D1%82%D1%87%D0%B5%D1%82.xls");
    const Reply otherBrowser =
        request(http::verb::get, url, {}, {{"Cookie", "dropline_browser=" + web::randomToken()}});
    // Another browser gets a plain "not found", which does not tell it that the file exists.
    EXPECT_EQ(otherBrowser.status, 404U);
}

TEST_F(HttpServerTest, MalformedAndOversizeRequestsAreRefusedAndTheSessionLives) {
    const auto page = openPage();
    EXPECT_EQ(request(http::verb::post, "/dropline/api", "{not json",
                      {{"Cookie", page.first}, {"X-Dropline-Session", page.second}})
                  .status,
              400U);
    // This is valid JSON, but the sequence number is text, so it is refused like a broken body.
    EXPECT_EQ(api(page, json::object{{"seq", "one"}, {"events", json::array{}}}).status, 400U);
    // 8192 bytes are twice the limit of 4096 set in the fixture, and the size is judged although
    // the content is not JSON either.
    EXPECT_EQ(request(http::verb::post, "/dropline/api", std::string(8192, ' '),
                      {{"Cookie", page.first}, {"X-Dropline-Session", page.second}})
                  .status,
              413U);
    // The session still takes number 1, so none of the three refused requests was counted as its
    // first.
    EXPECT_EQ(api(page, json::object{{"seq", 1}, {"events", json::array{}}}).status, 200U);
    // What the application runs with: event batches are small.
    EXPECT_LE(web::HttpLimits{}.bodyLimit, 64U * 1024U);
}

TEST_F(HttpServerTest, StaticFilesUseTheMimeTableAndStayInsideTheFolder) {
    const Reply picture = request(http::verb::get, "/dropline/files/bg.jpg");
    EXPECT_EQ(picture.status, 200U);
    EXPECT_EQ(picture.message[http::field::content_type], "image/jpeg");
    // A file of the folder could be opened as a page of its own: it carries the page's policy,
    // which keeps forms and relative links of planted markup on this server.
    for (const Reply& reply : {request(http::verb::get, "/dropline"), picture}) {
        const std::string policy(reply.message["Content-Security-Policy"]);
        for (const char* directive :
             {"script-src 'self'", "form-action 'self'", "base-uri 'none'"}) {
            EXPECT_NE(policy.find(directive), std::string::npos) << policy;
        }
    }
    EXPECT_EQ(
        request(http::verb::get, "/dropline/files/font.woff").message[http::field::content_type],
        "application/x-font-woff");
    // The first four try to leave the folder, with plain, encoded and absolute paths. README and
    // template.xlsx are inside it but are not handed out, and neither an encoded dot nor a zero
    // byte with a picture's extension after it gets round that.
    for (const char* path :
         {"/dropline/files/../secret.toml", "/dropline/files/%2e%2e/secret.toml",
          "/dropline/files/..%2fsecret.toml", "/dropline/files//etc/passwd", "/dropline/other",
          "/elsewhere", "/dropline/files/README", "/dropline/files/template.xlsx",
          "/dropline/files/template%2Exlsx", "/dropline/files/template.xlsx%00.png"}) {
        // The test client sends the path as written; a browser would already have removed the
        // "..".
        EXPECT_EQ(request(http::verb::get, path).status, 404U) << path;
    }
}

// The client and libraries: kept by browsers under the build's version, asked about again
// (304 when unchanged) under any other path, sent compressed to browsers that take gzip.
TEST_F(HttpServerTest, AssetsAreCachedByVersionValidatedAndSentCompressed) {
    // The assets have to be complete before the version is computed from them, and the restart
    // follows because the server takes the version from its options.
    fs::create_directories(base / "assets" / "client");
    std::ofstream(base / "assets" / "client" / "main.js") << "import './view.js';";
    // The content is not real gzip data, so receiving it unchanged proves that the stored copy is
    // sent and nothing is compressed on the way.
    std::ofstream(base / "assets" / "client" / "main.js.gz") << "gzipped";
    auto options = defaultOptions();
    options.assetsVersion = web::folderVersion(base / "assets");
    restart(options);
    const std::string current = "/dropline/assets/" + options.assetsVersion + "/client/main.js";
    // Well formed, but not this build's version. The file is still served, with the present
    // contents, but must not be kept without asking.
    const std::string previous = "/dropline/assets/v-0123456789abcdef/client/main.js";
    const std::map<std::string, std::string> gzip = {{"Accept-Encoding", "gzip, br"}};

    struct Case {
        std::string path;
        std::map<std::string, std::string> headers;
        std::string body, encoding, cacheControl;
    };
    // A year of caching (31536000 seconds) goes only with the current version in the path. The
    // last case has no version and refuses gzip by name, so it gets the plain file despite the
    // "*".
    for (const Case& c : std::vector<Case>{
             {current, gzip, "gzipped", "gzip", "public, max-age=31536000, immutable"},
             {current, {}, "import './view.js';", "", "public, max-age=31536000, immutable"},
             {previous, gzip, "gzipped", "gzip", "no-cache"},
             {"/dropline/assets/client/main.js",
              {{"Accept-Encoding", "gzip;q=0, *"}},
              "import './view.js';",
              "",
              "no-cache"},
         }) {
        const Reply reply = request(http::verb::get, c.path, {}, c.headers);
        EXPECT_EQ(reply.status, 200U) << c.path;
        EXPECT_EQ(reply.body, c.body) << c.path;
        EXPECT_EQ(reply.message[http::field::content_encoding], c.encoding) << c.path;
        EXPECT_EQ(reply.message[http::field::cache_control], c.cacheControl) << c.path;
        // Sent with the plain form too, so that a shared cache keeps the two forms apart.
        EXPECT_EQ(reply.message[http::field::vary], "Accept-Encoding") << c.path;

        // The question is repeated with the same Accept-Encoding, because the tag belongs to the
        // form that was sent.
        auto revalidate = c.headers;
        revalidate["If-None-Match"] = std::string(reply.message[http::field::etag]);
        const Reply again = request(http::verb::get, c.path, {}, revalidate);
        EXPECT_EQ(again.status, 304U) << c.path;
        EXPECT_TRUE(again.body.empty());
        EXPECT_EQ(again.message.count(http::field::content_length), 0U);
    }
    // The two representations have tags of their own: a cached plain copy is no gzip one.
    const std::string plainTag(request(http::verb::get, current).message[http::field::etag]);
    EXPECT_EQ(request(http::verb::get, current, {},
                      {{"If-None-Match", plainTag}, {"Accept-Encoding", "gzip"}})
                  .status,
              200U);
    // With the version part taken off, the rest would point at the secret.toml beside the assets
    // folder, which exists.
    EXPECT_EQ(request(http::verb::get, "/dropline/assets/v-0/../secret.toml").status, 404U);
}

// What proxies and load balancers send: HTTP/1.0 (no chunks), HEAD, and over-long heads.
TEST_F(HttpServerTest, OldClientsHealthChecksAndOverlongHeadsGetProperReplies) {
    const auto page = openPage();
    const std::string events = R"({"seq":1,"events":[]})";
    const std::string reply =
        exchangeRaw("POST /dropline/api HTTP/1.0\r\nHost: 127.0.0.1\r\nCookie: " + page.first +
                    "\r\nX-Dropline-Session: " + page.second +
                    "\r\nContent-Length: " + std::to_string(events.size()) + "\r\n\r\n" + events);
    EXPECT_TRUE(reply.starts_with("HTTP/1.0 200")) << reply;
    // HTTP/1.0 has no chunks, so the reply has to state its length, and the checks below compare
    // that with the bytes after the blank line.
    EXPECT_EQ(reply.find("chunked"), std::string::npos) << reply;
    // The blank line is four characters long, so the body starts just after them.
    const auto bodyStart = reply.find("\r\n\r\n") + 4;
    std::smatch length;
    ASSERT_TRUE(std::regex_search(reply, length, std::regex("Content-Length: (\\d+)"))) << reply;
    EXPECT_EQ(std::stoul(length[1].str()), reply.size() - bodyStart);
    EXPECT_NE(reply.find("\"create\"", bodyStart), std::string::npos) << reply;

    // Taken before the HEAD requests, so that the comparison afterwards shows that asking for the
    // page's head makes no session.
    const std::size_t sessions = server->sessions().count();
    for (const char* target : {"/dropline", "/dropline/files/bg.jpg"}) {
        // "Connection: close" makes the server end the connection; otherwise the read would wait
        // for more.
        const std::string head = exchangeRaw(std::string("HEAD ") + target +
                                             " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_TRUE(head.starts_with("HTTP/1.1 200")) << head;
        EXPECT_TRUE(head.ends_with("\r\n\r\n")) << "a body came with HEAD: " << head;
    }
    EXPECT_EQ(server->sessions().count(), sessions);

    const std::string longLine = exchangeRaw("GET /dropline/files/" + std::string(20000, 'a') +
                                             " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(longLine.starts_with("HTTP/1.1 414")) << longLine.substr(0, 100);
    std::string manyHeaders = "GET /dropline/files/bg.jpg HTTP/1.1\r\nHost: x\r\n";
    // 400 fields of about 75 bytes make some 30,000 bytes of headers, though each is short. The
    // request after this one puts 40,000 bytes into a single field, so both ways of being too long
    // are covered.
    for (int i = 0; i < 400; ++i) {
        manyHeaders += "X-Filler-" + std::to_string(i) + ": " + std::string(60, 'b') + "\r\n";
    }
    const std::string tooMany = exchangeRaw(manyHeaders + "\r\n");
    EXPECT_TRUE(tooMany.starts_with("HTTP/1.1 431")) << tooMany.substr(0, 100);
    const std::string oneHuge = exchangeRaw(
        "GET /dropline/files/bg.jpg HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(40000, 'b') +
        "\r\n\r\n");
    EXPECT_TRUE(oneHuge.starts_with("HTTP/1.1 431")) << oneHuge.substr(0, 100);
}

// At the bound a newcomer is served in place of the oldest socket that never sent a request.
TEST_F(HttpServerTest, ConnectionsPastTheBoundMakeRoomAndTheServerServesAfterwards) {
    auto options = defaultOptions();
    // Two places, which the two silent sockets fill, so the request after them is the one too
    // many.
    options.limits.maxConnections = 2;
    restart(std::move(options));

    asio::io_context io;
    std::vector<asio::ip::tcp::socket> silent;
    for (std::size_t i = 0; i < 2; ++i) {
        silent.emplace_back(io).connect({asio::ip::make_address("127.0.0.1"), server->port()});
        // The server takes each before the next arrives, so the first is the oldest.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // connect() returns as soon as the system has queued the connection, which can be before
        // the server has taken it. Waiting for the server's own count fixes the order; the
        // deadline keeps a fault from hanging the test.
        while (server->openConnections() <= i && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(server->openConnections(), i + 1);
    }
    EXPECT_EQ(request(http::verb::get, "/dropline/files/bg.jpg").status, 200U);
    std::array<char, 16> byte{};
    boost::beast::error_code error;
    // Blocks until the server ends this connection; a clean end arrives as eof.
    silent[0].read_some(asio::buffer(byte), error);
    EXPECT_EQ(error, asio::error::eof);
}

// The page's cookie is a fresh token unless the browser sent one; it is marked Secure when
// the page was reached over TLS, as the trusted proxy says; the session is opened for the
// client the trusted proxy names.
TEST_F(HttpServerTest, CookiesAreNeverEchoedAndTheTrustedProxyNamesTheClient) {
    // 16 letters, 15 spaces and a "b" make 32 characters, the length of a real token, so a check
    // of the length alone would let this value through.
    const std::string odd = "dropline_browser=" + std::string(16, 'a') + std::string(15, ' ') + "b";
    const std::string answered(request(http::verb::get, "/dropline", {}, {{"Cookie", odd}})
                                   .message[http::field::set_cookie]);
    EXPECT_TRUE(std::regex_search(answered, std::regex("^dropline_browser=[0-9a-f]{32};")))
        << answered;
    const std::map<std::string, std::string> proxied = {{"X-Forwarded-For", "192.168.7.7"},
                                                        {"X-Forwarded-Proto", "https"}};
    // The same headers are sent twice. Here the sender is not yet a trusted proxy, so its word on
    // https changes nothing.
    EXPECT_EQ(
        std::string(
            request(http::verb::get, "/dropline", {}, proxied).message[http::field::set_cookie])
            .find("Secure"),
        std::string::npos);

    auto options = defaultOptions();
    // The test's own address becomes the trusted proxy, so from here on the forwarded headers
    // count.
    options.trustedProxies = {"127.0.0.1"};
    restart(std::move(options));
    const Reply page = request(http::verb::get, "/dropline", {}, proxied);
    const std::string cookie(page.message[http::field::set_cookie]);
    EXPECT_NE(cookie.find("; Secure"), std::string::npos) << cookie;
    std::smatch token;
    ASSERT_TRUE(std::regex_search(page.body, token,
                                  std::regex("name=\"dropline-session\" content=\"([0-9a-f]+)\"")));
    // The session is found by its token together with the browser's id, the 32 characters after
    // the equals sign.
    const auto entry =
        server->sessions().find(token[1].str(), cookie.substr(cookie.find('=') + 1, 32));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->session->remoteAddress(), "192.168.7.7");
}

// Behind a proxy each instance's tag starts the cookie, the page's token and its download
// links; the rest of each is checked as before, so another instance's tag names nothing here.
TEST_F(HttpServerTest, TheInstanceTagStartsCookieTokenAndLinksAndAForeignTagIsUnknown) {
    auto options = defaultOptions();
    options.instance = "a1";
    restart(std::move(options));
    const auto page = openPage();
    ASSERT_TRUE(std::regex_match(page.first, std::regex("dropline_browser=a1-[0-9a-f]{32}")))
        << page.first;
    ASSERT_TRUE(std::regex_match(page.second, std::regex("a1-[0-9a-f]{32}"))) << page.second;
    // Needed before the tags are tampered with, as it provides a real link, and it leaves the
    // session at sequence number 2.
    const std::string url = clickForDownload(page);
    ASSERT_TRUE(url.starts_with("/dropline/download/a1-")) << url;

    // The tag "a1-" is three characters long; what remains of the cookie, the token and the link
    // can then be joined to other tags.
    const std::string browser = page.first.substr(page.first.find("a1-") + 3);
    const std::string token = page.second.substr(3);
    const std::string link = url.substr(url.find("a1-") + 3);
    struct Case {
        const char* what;
        std::string cookie;
        std::string token;
        unsigned status;
    };
    // The tag on a token has to match exactly, even in case, while the one on the cookie does not
    // decide: the same browser id is accepted with a foreign tag or with none.
    const Case cases[] = {
        {"another instance's tag on the token", page.first, "b2-" + token, 410},
        {"the token without its tag", page.first, token, 410},
        {"a forged tag of the same token", page.first, "A1-" + token, 410},
        // The browser's tabs may live on several instances; the cookie's tag is the last
        // instance that set it.
        {"the cookie tagged by another instance", "dropline_browser=b2-" + browser, page.second,
         200},
        {"the cookie without a tag", "dropline_browser=" + browser, page.second, 200},
    };
    // The number moves on only after an accepted request. The three refused cases are sent with 3,
    // the fourth is accepted with 3, and the last uses 4.
    std::int64_t seq = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply =
            request(http::verb::post, "/dropline/api",
                    json::serialize(json::object{{"seq", seq}, {"events", json::array{}}}),
                    {{"Cookie", c.cookie}, {"X-Dropline-Session", c.token}});
        EXPECT_EQ(reply.status, c.status);
        if (c.status == 410) {
            EXPECT_NE(reply.body.find(R"("op":"end","reason":"expired")"), std::string::npos)
                << reply.body;
        } else {
            ++seq;
        }
    }
    EXPECT_EQ(
        request(http::verb::get, "/dropline/download/b2-" + link, {}, {{"Cookie", page.first}})
            .status,
        404U);
    // The same link with its own tag is served, so the 404 above is due to the tag alone.
    EXPECT_EQ(request(http::verb::get, url, {}, {{"Cookie", page.first}}).status, 200U);

    // A page loaded here by a browser another instance has seen keeps the browser's id and
    // gets this instance's tag.
    const std::string retagged(
        request(http::verb::get, "/dropline", {}, {{"Cookie", "dropline_browser=b2-" + browser}})
            .message[http::field::set_cookie]);
    EXPECT_TRUE(retagged.starts_with("dropline_browser=a1-" + browser + ";")) << retagged;
    // One session from openPage() and one from the page just loaded; the refused requests made
    // none.
    EXPECT_EQ(server->sessions().count(), 2U);
}

// The proxy's health check: 200 while the database answers, 503 when it does not, a small body
// with nothing secret, and no session made however often it asks.
TEST_F(HttpServerTest, HealthFollowsTheDatabaseAndMakesNoSession) {
    auto options = defaultOptions();
    options.instance = "a1";
    restart(std::move(options));
    // Atomic because the server's thread reads it while the test changes it between requests.
    std::atomic<bool> reachable{true};
    // Set after the restart, since that replaces the server object and a function given to the old
    // one would be lost.
    server->setDatabaseHealth(
        [&] { return web::DatabaseHealth{.reachable = reachable, .attachmentsInUse = 3}; });
    // Gives the health report a session to count, so that its 1 is not just a starting value.
    openPage();

    struct Case {
        bool reachable;
        http::verb verb;
        unsigned status;
        std::string body;
    };
    // The database goes down and comes back, so the last case shows that the answer follows it and
    // does not stick at 503. HEAD has the status of GET but no body.
    const Case cases[] = {
        {true, http::verb::get, 200,
         R"({"instance":"a1","sessions":1,"attachments":3,"database":true})"
         "\n"},
        {true, http::verb::head, 200, ""},
        {false, http::verb::get, 503,
         R"({"instance":"a1","sessions":1,"attachments":3,"database":false})"
         "\n"},
        {false, http::verb::head, 503, ""},
        {true, http::verb::get, 200,
         R"({"instance":"a1","sessions":1,"attachments":3,"database":true})"
         "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(http::to_string(c.verb)) + (c.reachable ? " up" : " down"));
        reachable = c.reachable;
        const Reply reply = request(c.verb, "/dropline/healthz");
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
        EXPECT_EQ(reply.message[http::field::content_type], "application/json");
        // Without a cookie the checking proxy does not become a browser known to the server.
        EXPECT_TRUE(reply.message[http::field::set_cookie].empty());
    }
    // Five checks later there is still only the session opened above.
    EXPECT_EQ(server->sessions().count(), 1U);
}

// A killed process leaves its sessions' folders behind: the next start removes them, and only
// them.
TEST_F(HttpServerTest, StartRemovesSessionFoldersOfAnEarlierRun) {
    fs::create_directories(base / "cache" / "session-dead");
    std::ofstream(base / "cache" / "session-dead" / "Отчет.xls") << "sheet";
    std::ofstream(base / "cache" / "note.txt") << "kept";
    // The new server gets the same cache folder, so its start meets both entries.
    restart(defaultOptions());
    EXPECT_FALSE(fs::exists(base / "cache" / "session-dead"));
    EXPECT_TRUE(fs::exists(base / "cache" / "note.txt"));
}

TEST_F(HttpServerTest, LargeFilesArriveWholeAndTheConnectionServesTheNextRequest) {
    // Larger than any socket buffer, so the file is written in many pieces.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The pattern repeats every 251 bytes, which does not fit the usual block sizes. Losing a
        // block of 4096 would shift it by 4096 - 16 * 251 = 80 places, so the comparison would
        // notice. The 17 extra bytes make the last piece an uneven one.
        big[i] = static_cast<char>(i * 7 % 251);
    }
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // requested.
    std::ofstream(base / "files" / "big.png", std::ios::binary) << big;

    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), server->port()});
    // One buffer serves both replies, because a read may already take in bytes that follow the
    // message it was meant for.
    boost::beast::flat_buffer buffer;
    for (const char* target : {"/dropline/files/big.png", "/dropline/files/bg.jpg"}) {
        http::request<http::empty_body> message{http::verb::get, target, 11};
        message.set(http::field::host, "127.0.0.1");
        http::write(socket, message);
        // A parser takes one message only, so each reply gets a new one.
        http::response_parser<http::string_body> parser;
        parser.body_limit(10'000'000);
        http::read(socket, buffer, parser);
        const auto& reply = parser.get();
        ASSERT_EQ(reply.result_int(), 200U) << target;
        EXPECT_TRUE(reply.keep_alive()) << target;
        // Checks both ways: the first reply equals the big file, and the second must not, as it
        // would if the picture's request were answered with the old content.
        EXPECT_EQ(reply.body() == big, std::string_view(target).ends_with("big.png")) << target;
    }
}

TEST_F(HttpServerTest, ReloadEndsThePreviousSessionOfTheSameBrowser) {
    const auto first = openPage();
    api(first, json::object{{"seq", 1}, {"events", json::array{}}});
    // The reloaded page comes with the same browser cookie and names its old token.
    const Reply page = request(http::verb::get, "/dropline", {}, {{"Cookie", first.first}});
    std::smatch match;
    ASSERT_TRUE(std::regex_search(page.body, match,
                                  std::regex("name=\"dropline-session\" content=\"([0-9a-f]+)\"")));
    // The same browser cookie with the new page's token.
    const std::pair<std::string, std::string> second{first.first, match[1].str()};
    // Loading the page only adds the new session. The old one ends when the new page's first
    // request names it in "replaces".
    api(second, json::object{{"seq", 1}, {"events", json::array{}}, {"replaces", first.second}});
    EXPECT_EQ(api(first, json::object{{"seq", 2}, {"events", json::array{}}}).status, 410U);
    EXPECT_EQ(server->sessions().count(), 1U);
    // The old session's data is destroyed as well, while the new session keeps its own.
    EXPECT_EQ(ended, 1);
}

// A closing page's beacon carries its token in the body (it cannot set headers): it ends the
// session only with the browser's cookie and from a page of this server, never from a form or
// beacon of another site.
TEST_F(HttpServerTest, AClosingPageEndsItsSessionOnlyFromItsOwnPage) {
    const auto page = openPage();
    api(page, json::object{{"seq", 1}, {"events", json::array{}}});
    // Has no port, because it has to agree with the Host that request() sends.
    const std::string ownOrigin = "http://127.0.0.1";
    const std::string body = json::serialize(json::object{{"token", page.second}});
    struct Case {
        const char* what;
        std::map<std::string, std::string> headers;
        unsigned status;
    };
    // A foreign origin is refused, and so is the server's own origin when the browser reports the
    // request as cross-site. "same-site" is not enough either. Without the cookie the answer is
    // 204 as for a success, so the sender learns nothing, but the session stays.
    const Case refused[] = {
        {"another site", {{"Cookie", page.first}, {"Origin", "http://evil.example"}}, 403},
        {"another site, by fetch metadata",
         {{"Cookie", page.first}, {"Origin", ownOrigin}, {"Sec-Fetch-Site", "cross-site"}},
         403},
        {"another site, by fetch metadata behind a proxy",
         {{"Cookie", page.first},
          {"Origin", "http://evil.example"},
          {"Sec-Fetch-Site", "same-site"}},
         403},
        {"another browser", {{"Origin", ownOrigin}}, 204},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(request(http::verb::post, "/dropline/end", body, c.headers).status, c.status);
        // Checked after each case, because the status alone does not show whether the session
        // survived.
        EXPECT_EQ(server->sessions().count(), 1U);
    }
    // Behind a proxy that names itself as the host, the browser's word on the site counts.
    EXPECT_EQ(request(http::verb::post, "/dropline/end", body,
                      {{"Cookie", page.first},
                       {"Origin", "https://dropline.example"},
                       {"Sec-Fetch-Site", "same-origin"},
                       {"Content-Type", "text/plain;charset=UTF-8"}})
                  .status,
              204U);
    EXPECT_EQ(server->sessions().count(), 0U);
    // The page, should it come back, learns that its session is gone and why.
    const Reply gone = api(page, json::object{{"seq", 2}, {"events", json::array{}}});
    EXPECT_EQ(gone.status, 410U);
    // The reply has the form of a normal batch, so the client can handle the end like other
    // operations.
    EXPECT_EQ(json::serialize(lines(gone.body).at(0)),
              R"({"ops":[{"op":"end","reason":"expired"}]})");
}

TEST_F(HttpServerTest, StopEndsEverySession) {
    for (int i = 0; i < 3; ++i) {
        // Each page is opened without a cookie, so these are three sessions of three browsers.
        api(openPage(), json::object{{"seq", 1}, {"events", json::array{}}});
    }
    server->stop();
    // After the join the server's loop has returned, so the two counts below can no longer change.
    runner.join();
    // TearDown joins the runner again, and joining a thread twice throws. An empty thread takes
    // its place.
    runner = std::thread([] {});
    EXPECT_EQ(server->sessions().count(), 0U);
    // The data is already destroyed by the stop, while the server object still exists.
    EXPECT_EQ(ended, 3);
}

TEST_F(HttpServerTest, ATakenPortFailsTheStartWithTheSystemsText) {
    web::ServerOptions options;
    options.address = "127.0.0.1";
    // The port of the fixture's running server, so it is certain to be taken.
    options.port = server->port();
    web::Server second(std::move(options));
    try {
        second.start();
        // Reached only if start() returned without an exception, which would be the failure here.
        FAIL() << "the port is taken";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("in use"), std::string::npos) << error.what();
    }
}

}  // namespace
