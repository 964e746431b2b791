#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "web/http_server.h"
#include "web/mime_table.h"
#include "web/page.h"
#include "web/session_manager.h"

namespace web {

// A request the application answers itself, without a session (pages that keep no screen
// state on the server, such as the driver's phone page).
struct PlainRequest {
    const HttpRequest& http;
    std::string_view path;  // after the URL path, e.g. "/driver/api/day"
    std::string clientAddress;
};
using PlainHandler = std::function<HttpResponse(const PlainRequest&)>;
using PlainRoutes = std::map<std::string, PlainHandler, std::less<>>;

// The database as the application sees it, for <path>/healthz.
struct DatabaseHealth {
    // A trivial statement on an attachment of its own answered within the time limit.
    bool reachable = false;
    std::size_t attachmentsInUse = 0;
};

struct ServerOptions {
    std::string address = "0.0.0.0";
    std::uint16_t port = 8078;
    std::string urlPath = "/dropline";
    std::filesystem::path filesFolder;   // served under <path>/files/
    std::filesystem::path assetsFolder;  // browser client and libraries, <path>/assets/
    // folderVersion() of the assets folder: the page names the files under
    // <path>/assets/<version>/ and browsers keep them (static_cache.h).
    std::string assetsVersion;
    std::filesystem::path cacheRoot;  // sessions' cache folders
    // How long a silent page keeps its session: one nobody signed in to, and a signed-in one.
    std::chrono::milliseconds idleTimeout{600000};
    std::chrono::milliseconds pageTimeout{28800000};
    int ioThreads = 2;
    int workerThreads = 4;  // events of different sessions run in parallel on these
    HttpLimits limits;
    // Proxies whose X-Forwarded-For names the client (and whose X-Forwarded-Proto tells
    // whether the browser's connection is encrypted).
    std::vector<std::string> trustedProxies;
    // This instance's tag when several run behind one proxy (web/instance_tag.h); empty for a
    // single instance.
    std::string instance;
    // The server itself is reached over TLS: cookies are sent only over encrypted connections.
    bool tls = false;
    PageOptions page;
    MimeTable mime = MimeTable::withDefaults();
    // Builds a new session's first screen; runs on the session's strand.
    std::function<void(Session&)> onSessionStart;
    // Requests whose path after the URL path is a key or starts with it and "/", answered
    // on a worker thread.
    PlainRoutes plainRoutes;
};

// The application's HTTP server: the page, the event API, static files and downloads,
// all under one URL path.
//   GET  <path>                 page of a new session (sets the browser cookie)
//   POST <path>/api             event batch of a session → NDJSON batches of operations
//   POST <path>/end             the page is going away: end its session
//   GET  <path>/files/...       the files folder
//   GET  <path>/assets/...      the browser client and its libraries (also under a version:
//                               <path>/assets/<version>/..., kept by browsers for a year)
//   GET  <path>/download/<id>   a file of the caller's session's cache folder
//   GET  <path>/healthz         200 while this instance can serve, else 503 (HEAD too); a
//                               small JSON body; no session is made
class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();

    // Binds the port; throws std::system_error with the system's text when it cannot
    // ("cannot listen on 0.0.0.0 port 8078: Address already in use").
    void start();
    // Serves until stop() or SIGTERM/SIGINT (when `stopOnSignals`), then shuts down.
    void run(bool stopOnSignals = true);
    // Stops accepting, ends every session and lets run() return. Thread-safe.
    void stop();

    // How <path>/healthz learns the database's state; called on a thread of its own, never
    // an I/O thread, and may take a couple of seconds. Set before start(); without it the
    // database counts as reachable.
    void setDatabaseHealth(std::function<DatabaseHealth()> check);

    std::uint16_t port() const { return http_.port(); }
    std::size_t openConnections() const { return http_.openConnections(); }
    SessionManager& sessions() { return sessions_; }
    const ServerOptions& options() const { return options_; }

    // Routes one request (the HTTP server calls it on an I/O thread).
    void route(HttpRequest&& request, const std::shared_ptr<HttpResponder>& responder);

private:
    void servePage(const HttpRequest& request, HttpResponder& responder);
    void serveApi(const HttpRequest& request, const std::shared_ptr<HttpResponder>& responder);
    void serveEnd(const HttpRequest& request, HttpResponder& responder);
    void serveAsset(const HttpRequest& request, std::string_view relative,
                    HttpResponder& responder);
    void serveFile(const HttpRequest& request, const std::filesystem::path& root,
                   std::string_view relative, HttpResponder& responder,
                   std::string_view cacheControl);
    void serveDownload(const HttpRequest& request, std::string_view token,
                       HttpResponder& responder);
    // The handler of a plain route `rest` falls under; null when none.
    const PlainHandler* plainRouteOf(std::string_view rest) const;
    void servePlain(HttpRequest&& request, const PlainHandler& handler, std::string rest,
                    const std::shared_ptr<HttpResponder>& responder);
    void serveHealth(const HttpRequest& request, const std::shared_ptr<HttpResponder>& responder);
    void scheduleIdleCheck();
    // Whether the browser reached the page over an encrypted connection.
    bool encrypted(const HttpRequest& request, const std::string& peer) const;

    ServerOptions options_;
    boost::asio::io_context io_;
    boost::asio::thread_pool workers_;
    // Health checks wait for the database here, one at a time, away from sessions' events.
    boost::asio::thread_pool healthWorker_{1};
    std::function<DatabaseHealth()> databaseHealth_;
    SessionManager sessions_;
    HttpServer http_;
    boost::asio::steady_timer idleTimer_;
    std::atomic<bool> stopped_{false};
};

// A small response with a text body.
HttpResponse textResponse(http::status status, unsigned version, std::string body,
                          std::string contentType = "text/plain; charset=utf-8");

}  // namespace web
