// Request routing of web::Server: the page, the event API, static files and downloads.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/json.hpp>
#include <optional>

#include "web/http_util.h"
#include "web/instance_tag.h"
#include "web/random_token.h"
#include "web/server.h"
#include "web/static_cache.h"
#include "web/static_files.h"
#include "web/wire.h"

namespace web {
namespace {

namespace json = boost::json;
namespace beast = boost::beast;

constexpr std::string_view kBrowserCookie = "dropline_browser";
constexpr std::string_view kSessionHeader = "X-Dropline-Session";
constexpr auto kNdjson = "application/x-ndjson; charset=utf-8";
// Files whose URL changes with their contents, and the others, which a browser asks about
// again (a 304 when unchanged).
constexpr std::string_view kKeepForAYear = "public, max-age=31536000, immutable";
constexpr std::string_view kAskEveryTime = "no-cache";

// Browsers may run only our own files: no inline or evaluated script; forms post and
// relative links resolve only to this server, whatever markup might slip into a page.
constexpr auto kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; font-src 'self' data:; connect-src 'self'; frame-ancestors 'none'; "
    "form-action 'self'; base-uri 'none'";

// The browser's id from its cookie, without the tag of the instance that set it: a browser
// whose tabs live on several instances is one browser to each of them.
std::string browserIdOf(const HttpRequest& request) {
    const auto header = request[http::field::cookie];
    const auto cookie = cookieValue(header, kBrowserCookie);
    return cookie ? std::string(untagged(*cookie)) : std::string();
}

// Whether `text` is a token as randomToken makes them.
bool isToken(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string opsLine(json::array ops) {
    return json::serialize(json::object{{"ops", std::move(ops)}}) + "\n";
}

HttpResponse ndjsonResponse(http::status status, unsigned version, json::array ops) {
    return textResponse(status, version, opsLine(std::move(ops)), kNdjson);
}

// An OK response whose body is `file`, opened for reading; nullopt when it cannot be opened.
std::optional<FileResponse> fileResponse(const std::filesystem::path& file, unsigned version,
                                         const std::string& contentType) {
    beast::error_code error;
    http::file_body::value_type body;
    body.open(file.c_str(), beast::file_mode::scan, error);
    if (error) {
        return std::nullopt;
    }
    FileResponse response{std::piecewise_construct, std::make_tuple(std::move(body)),
                          std::make_tuple(http::status::ok, version)};
    response.set(http::field::content_type, contentType);
    return response;
}

// Whether a request that changes something comes from a page of this server: a browser
// tells whether the request is the page's own (Sec-Fetch-Site, which a proxy in front does not
// disturb) or, if it is older, names the page's origin on every POST; a form or beacon of
// another site is refused even though the browser sends our cookie with it.
bool fromOwnPage(const HttpRequest& request) {
    if (const auto fetchSite = request["Sec-Fetch-Site"]; !fetchSite.empty()) {
        return fetchSite == "same-origin";
    }
    const std::string_view origin = request[http::field::origin];
    if (origin.empty()) {
        return true;  // not a browser's cross-site request: those always name their origin
    }
    const auto scheme = origin.find("://");
    return scheme != std::string_view::npos &&
           origin.substr(scheme + 3) == request[http::field::host];
}

}  // namespace

void Server::route(HttpRequest&& request, const std::shared_ptr<HttpResponder>& responder) {
    std::string_view target = request.target();
    target = target.substr(0, target.find('?'));
    const std::string& base = options_.urlPath;
    // HEAD is answered like GET, without the body (the connection leaves it out).
    const bool get = request.method() == http::verb::get || request.method() == http::verb::head;
    const bool post = request.method() == http::verb::post;

    if (get && (target == "/" || target.empty())) {
        auto response = textResponse(http::status::found, request.version(), "");
        response.set(http::field::location, base);
        responder->send(std::move(response));
        return;
    }
    if (!target.starts_with(base)) {
        responder->send(textResponse(http::status::not_found, request.version(), "not found"));
        return;
    }
    const std::string_view rest = target.substr(base.size());
    if (const PlainHandler* handler = plainRouteOf(rest)) {
        servePlain(std::move(request), *handler, std::string(rest), responder);
    } else if (get && (rest.empty() || rest == "/")) {
        servePage(request, *responder);
    } else if (post && rest == "/api") {
        serveApi(request, responder);
    } else if (post && rest == "/end") {
        serveEnd(request, *responder);
    } else if (get && rest.starts_with("/files/")) {
        // The folder also holds the report template and notes for the administrator.
        if (!meantForBrowsers(rest.substr(7))) {
            responder->send(textResponse(http::status::not_found, request.version(), "not found"));
            return;
        }
        serveFile(request, options_.filesFolder, rest.substr(7), *responder, kAskEveryTime);
    } else if (get && rest.starts_with("/assets/")) {
        serveAsset(request, rest.substr(8), *responder);
    } else if (get && rest == "/healthz") {
        serveHealth(request, responder);
    } else if (get && rest.starts_with("/download/")) {
        serveDownload(request, rest.substr(10), *responder);
    } else {
        responder->send(textResponse(http::status::not_found, request.version(), "not found"));
    }
}

const PlainHandler* Server::plainRouteOf(std::string_view rest) const {
    for (const auto& [prefix, handler] : options_.plainRoutes) {
        if (rest == prefix ||
            (rest.starts_with(prefix) && rest.substr(prefix.size()).starts_with('/'))) {
            return &handler;
        }
    }
    return nullptr;
}

void Server::servePlain(HttpRequest&& request, const PlainHandler& handler, std::string rest,
                        const std::shared_ptr<HttpResponder>& responder) {
    std::string address = clientAddress(responder->remoteAddress(), request["X-Forwarded-For"],
                                        options_.trustedProxies);
    // The handler reaches the database: it runs on a worker, never on an I/O thread.
    boost::asio::post(workers_, [&handler, responder, request = std::move(request),
                                 rest = std::move(rest), address = std::move(address)] {
        HttpResponse response;
        try {
            response = handler(PlainRequest{request, rest, address});
        } catch (const std::exception& failure) {
            spdlog::error("request {} failed: {}", rest, failure.what());
            response = textResponse(http::status::internal_server_error, request.version(),
                                    "Внутренняя ошибка сервера");
        }
        response.set(http::field::cache_control, "no-store");
        response.set("Content-Security-Policy", kContentSecurityPolicy);
        response.set("X-Content-Type-Options", "nosniff");
        responder->send(std::move(response));
    });
}

bool Server::encrypted(const HttpRequest& request, const std::string& peer) const {
    if (options_.tls) {
        return true;
    }
    const auto& proxies = options_.trustedProxies;
    return std::find(proxies.begin(), proxies.end(), peer) != proxies.end() &&
           beast::iequals(request["X-Forwarded-Proto"], "https");
}

void Server::servePage(const HttpRequest& request, HttpResponder& responder) {
    if (request.method() == http::verb::head) {
        // A health check: the page is there; no session is made for it.
        auto response =
            textResponse(http::status::ok, request.version(), "", "text/html; charset=utf-8");
        response.set("Content-Security-Policy", kContentSecurityPolicy);
        responder.send(std::move(response));
        return;
    }
    std::string browserId = browserIdOf(request);
    if (!isToken(browserId)) {
        browserId = randomToken();  // never echo what the browser sent
    }
    const std::string peer = responder.remoteAddress();
    const auto entry = sessions_.create(
        browserId, clientAddress(peer, request["X-Forwarded-For"], options_.trustedProxies));
    auto response =
        textResponse(http::status::ok, request.version(),
                     renderPage(options_.page, options_.urlPath, entry->session->token()),
                     "text/html; charset=utf-8");
    // Lax: a link to the application from mail or a portal comes with the cookie, so it does
    // not make a new browser of this one and end its other tabs. Requests that change
    // anything carry the page's own token header, which no other site can.
    response.set(http::field::set_cookie,
                 fmt::format("{}={}; Path={}; HttpOnly; SameSite=Lax{}", kBrowserCookie,
                             tagged(options_.instance, browserId), options_.urlPath,
                             encrypted(request, peer) ? "; Secure" : ""));
    response.set("Content-Security-Policy", kContentSecurityPolicy);
    response.set("X-Content-Type-Options", "nosniff");
    responder.send(std::move(response));
}

void Server::serveApi(const HttpRequest& request, const std::shared_ptr<HttpResponder>& responder) {
    const auto version = request.version();
    const auto entry = sessions_.find(std::string(request[kSessionHeader]), browserIdOf(request));
    if (!entry) {
        // The page belongs to a session that has ended (its time-out passed while the page
        // was away, or the server restarted): the browser says so and offers a new sign-in.
        responder->send(ndjsonResponse(
            http::status::gone, version,
            json::array{json::object{{wire::key::Op, wire::op::End},
                                     {wire::key::Reason, wire::endReason::Expired}}}));
        return;
    }
    entry->touch();
    boost::system::error_code error;
    json::value body = json::parse(request.body(), error);
    const json::object* fields = error ? nullptr : body.if_object();
    const json::value* seq = fields != nullptr ? fields->if_contains("seq") : nullptr;
    const json::value* events = fields != nullptr ? fields->if_contains("events") : nullptr;
    if (seq == nullptr || !seq->is_int64() || events == nullptr || !events->is_array()) {
        responder->send(
            ndjsonResponse(http::status::bad_request, version,
                           json::array{json::object{{wire::key::Op, wire::op::Error},
                                                    {"message", "malformed request"}}}));
        return;
    }
    if (const auto* replaces = fields->if_contains("replaces");
        replaces != nullptr && replaces->is_string() &&
        replaces->get_string() != entry->session->token()) {
        // A reloaded page ends the session it had before.
        sessions_.end(std::string(replaces->get_string()), entry->session->browserId());
    }

    const auto& list = events->get_array();
    if (std::any_of(list.begin(), list.end(), [](const json::value& event) {
            const auto* parts = event.if_object();
            const auto* name = parts != nullptr ? parts->if_contains("name") : nullptr;
            return name == nullptr || !name->is_string() ||
                   name->get_string() != wire::event::Heartbeat;
        })) {
        entry->lastEvent = steadyMilliseconds();
    }

    http::response_header<> header;
    header.version(version);
    header.result(http::status::ok);
    header.set(http::field::content_type, kNdjson);
    header.set(http::field::cache_control, "no-store");
    responder->beginStream(std::move(header));

    ++entry->busy;
    boost::asio::post(entry->strand, [this, entry, responder, seqNumber = seq->get_int64(),
                                      list = events->get_array()] {
        const Session::Sink sink = [&responder](const std::string& line) {
            responder->writeChunk(line);
        };
        // A fault outside any handler leaves the session in doubt: end it cleanly. The
        // browser learns that much; the details go to the log only.
        const auto endInDoubt = [&](std::string_view what) {
            spdlog::error("session request failed: {}", what);
            sink(opsLine(json::array{json::object{{wire::key::Op, wire::op::End},
                                                  {"message", "Внутренняя ошибка сервера"}}}));
            sessions_.endNow(entry->session->token());
        };
        try {
            entry->session->handleRequest(seqNumber, list, sink);
        } catch (const std::exception& failure) {
            endInDoubt(failure.what());
        } catch (...) {
            endInDoubt("unknown fault");
        }
        if (entry->session->signedIn()) {
            responder->servesSignedIn();
        }
        responder->endStream();
        entry->touch();
        --entry->busy;
        if (entry->session->ended()) {
            sessions_.endNow(entry->session->token());
        }
    });
}

// The proxy in front asks every couple of seconds whether this instance can serve. The answer
// names nothing secret: the instance's tag, how many sessions and attachments it holds and
// whether the database answers.
void Server::serveHealth(const HttpRequest& request,
                         const std::shared_ptr<HttpResponder>& responder) {
    boost::asio::post(healthWorker_, [this, responder, version = request.version()] {
        const DatabaseHealth database =
            databaseHealth_ ? databaseHealth_() : DatabaseHealth{.reachable = true};
        const json::object body{{"instance", options_.instance},
                                {"sessions", sessions_.count()},
                                {"attachments", database.attachmentsInUse},
                                {"database", database.reachable}};
        responder->send(
            textResponse(database.reachable ? http::status::ok : http::status::service_unavailable,
                         version, json::serialize(body) + "\n", "application/json"));
    });
}

// The page is going away (closed, reloaded, left): its beacon cannot set headers, so the
// page's token comes in the body, with the browser's cookie, from a page of this server.
void Server::serveEnd(const HttpRequest& request, HttpResponder& responder) {
    if (!fromOwnPage(request)) {
        responder.send(textResponse(http::status::forbidden, request.version(), "forbidden"));
        return;
    }
    boost::system::error_code error;
    const json::value body = json::parse(request.body(), error);
    if (!error && body.is_object()) {
        if (const auto* token = body.get_object().if_contains("token");
            token != nullptr && token->is_string()) {
            sessions_.end(std::string(token->get_string()), browserIdOf(request));
        }
    }
    responder.send(textResponse(http::status::no_content, request.version(), ""));
}

void Server::serveAsset(const HttpRequest& request, std::string_view relative,
                        HttpResponder& responder) {
    // A page of the previous build asks under its version: it gets today's file, not kept.
    const auto slash = relative.find('/');
    if (slash != std::string_view::npos && isFolderVersion(relative.substr(0, slash))) {
        const bool current = relative.substr(0, slash) == options_.assetsVersion;
        serveFile(request, options_.assetsFolder, relative.substr(slash + 1), responder,
                  current ? kKeepForAYear : kAskEveryTime);
        return;
    }
    serveFile(request, options_.assetsFolder, relative, responder, kAskEveryTime);
}

void Server::serveFile(const HttpRequest& request, const std::filesystem::path& root,
                       std::string_view relative, HttpResponder& responder,
                       std::string_view cacheControl) {
    const auto file = resolveStaticFile(root, relative);
    if (!file) {
        responder.send(textResponse(http::status::not_found, request.version(), "not found"));
        return;
    }
    // The build leaves a gzip copy beside each text file.
    auto compressed = *file;
    compressed += ".gz";
    std::error_code error;
    const bool hasCompressed = std::filesystem::is_regular_file(compressed, error) &&
                               std::filesystem::last_write_time(compressed, error) >=
                                   std::filesystem::last_write_time(*file, error);
    const bool sendCompressed = hasCompressed && acceptsGzip(request[http::field::accept_encoding]);
    const auto& served = sendCompressed ? compressed : *file;
    const std::string tag = entityTag(served, sendCompressed ? "gzip" : "");
    const auto setCaching = [&](auto& response) {
        response.set(http::field::etag, tag);
        response.set(http::field::cache_control, cacheControl);
        if (hasCompressed) {
            response.set(http::field::vary, "Accept-Encoding");
        }
    };
    if (matchesEntityTag(request[http::field::if_none_match], tag)) {
        HttpResponse response{http::status::not_modified, request.version()};
        setCaching(response);
        responder.send(std::move(response));
        return;
    }
    auto response =
        fileResponse(served, request.version(), options_.mime.typeFor(file->filename().string()));
    if (!response) {
        responder.send(textResponse(http::status::not_found, request.version(), "not found"));
        return;
    }
    setCaching(*response);
    if (sendCompressed) {
        response->set(http::field::content_encoding, "gzip");
    }
    response->set("Content-Security-Policy", kContentSecurityPolicy);
    response->set("X-Content-Type-Options", "nosniff");
    responder.sendFile(std::move(*response));
}

void Server::serveDownload(const HttpRequest& request, std::string_view token,
                           HttpResponder& responder) {
    // The link is opened by the page itself, without the session header: the token is
    // looked up among the sessions of this browser only.
    const auto download = sessions_.findDownload(std::string(token), browserIdOf(request));
    auto response = download ? fileResponse(download->file, request.version(),
                                            options_.mime.typeFor(download->fileName))
                             : std::nullopt;
    if (!response) {
        responder.send(textResponse(http::status::not_found, request.version(), "not found"));
        return;
    }
    response->set(http::field::content_disposition, attachmentDisposition(download->fileName));
    responder.sendFile(std::move(*response));
}

}  // namespace web
