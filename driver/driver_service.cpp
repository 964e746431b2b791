/*
 * Answers the driver page's requests: static files, sign-in and sign-out, the day's stops and
 * single delivery actions. handle picks the method by path and HTTP method and turns database
 * errors into one "try later" reply. The day and action requests take a pooled connection and look
 * up the bearer token on it before anything else, and the driver they work for comes from that
 * look-up, not from the request. The object's own members are set once in the constructor and
 * shared by const methods, so what changes between requests lives behind the sessions, the pool
 * and the sign-in helpers.
 */
#include "driver/driver_service.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "dataview/blank_text.h"
#include "dataview/clock.h"
#include "dataview/date_text.h"
#include "db/error.h"
#include "db/pool.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "driver/delivery_action.h"
#include "driver/json_reply.h"
#include "driver/stops.h"

namespace driver {
namespace {

namespace json = boost::json;
using web::http::status;

constexpr const char* kSignInAgain = "Войдите снова";

bool postsJson(const web::HttpRequest& request) {
    // A JSON body cannot come from another site's form without the browser asking first.
    return request.method() == web::http::verb::post &&
           request[web::http::field::content_type].starts_with("application/json");
}

// No settings row, a null and every value but 1 mean no. The setting is read for each action, so a
// change in the office counts from the next request.
bool otherDaysAllowed(db::Connection& connection) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    read.start();
    db::Statement select(connection,
                         "select first 1 coalesce(DRIVER_OTHER_DAYS, 0) from TBL_SETTING");
    std::vector<db::Value> row;
    db::Cursor cursor = select.openCursor(read);
    return cursor.fetch(row) && row[0].toInt() == 1;
}

}  // namespace

// The other members are built from options_, not from the moved-from parameter, so options_ must
// stay declared before them in the class.
DriverService::DriverService(Options options)
    : options_(std::move(options)),
      sessions_(options_.idleTimeout),
      signIns_(options_.signIns, options_.passwordChecks, options_.scrambler) {}

web::HttpResponse DriverService::handle(const web::PlainRequest& request) const {
    // The path must begin with kPath, since the prefix is cut by length without being compared:
    // "/driver/api/day" becomes "/api/day", and "/driver" becomes empty.
    const std::string_view path = request.path.substr(std::string_view(kPath).size());
    const auto& http = request.http;
    const bool get = http.method() == web::http::verb::get;
    try {
        if (get && path.empty()) {
            // Relative links of the page resolve below the folder.
            auto response = web::textResponse(status::found, http.version(), "");
            response.set(web::http::field::location, std::string(request.path) + "/");
            return response;
        }
        if (get && path == "/") {
            return pageFile(http, "index.html", "text/html; charset=utf-8");
        }
        if (get && path == "/sw.js") {
            // Served from the page's folder, so that it may keep the page for offline use.
            return pageFile(http, "sw.js", "text/javascript; charset=utf-8");
        }
        // For the API paths, a wrong method or content type matches no branch and ends in the same
        // 404 as an unknown path.
        if (path == "/api/signin" && postsJson(http)) {
            return signIn(request);
        }
        if (path == "/api/signout" && postsJson(http)) {
            return signOut(http);
        }
        if (path == "/api/day" && get) {
            return day(http);
        }
        if (path == "/api/action" && postsJson(http)) {
            return action(http);
        }
        return messageReply(status::not_found, http.version(), "Не найдено");
    } catch (const db::Error& error) {
        // The log gets the database's own text, the phone only a general one. Sending an action
        // again after this reply does no harm even if it was stored, because its id makes the
        // second one a duplicate. Exceptions of other types pass to the caller.
        spdlog::error("driver request {} failed: {}", request.path, error.what());
        return messageReply(status::service_unavailable, http.version(),
                            "Сервер недоступен, действие будет отправлено позже");
    }
}

web::HttpResponse DriverService::pageFile(const web::HttpRequest& request, const char* name,
                                          const char* contentType) const {
    // Opened anew for each request, so a replaced file is served without a restart. Binary mode
    // keeps the bytes as they are on disk.
    std::ifstream file(options_.filesFolder / "driver" / name, std::ios::binary);
    if (!file) {
        return web::textResponse(status::not_found, request.version(), "not found");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return web::textResponse(status::ok, request.version(), text.str(), contentType);
}

web::HttpResponse DriverService::signIn(const web::PlainRequest& request) const {
    const auto version = request.http.version();
    const auto body = bodyObject(request.http);
    const auto login = body ? textField(*body, "login") : std::nullopt;
    const auto password = body ? textField(*body, "password") : std::nullopt;
    // A body that cannot be read, a missing field and an empty one get the same answer, before a
    // connection is taken from the pool.
    if (!login || !password || login->empty() || password->empty()) {
        return messageReply(status::bad_request, version, "Введите логин и пароль");
    }
    auto connection = options_.pool->acquire();
    const auto result = signIns_.check(*connection, dataview::trimmed(*login),
                                       dataview::trimmed(*password), request.clientAddress);
    using Kind = SignInResult::Kind;
    switch (result.kind) {
        case Kind::SignedIn:
            break;
        case Kind::Throttled:
            return messageReply(status::too_many_requests, version, result.message);
        case Kind::Busy:
            return messageReply(status::service_unavailable, version, result.message);
        case Kind::Wrong:
            return messageReply(status::unauthorized, version, result.message);
        // Covers the inactive login and the user who is not a driver: the password was right, so
        // the answer is 403 and not 401.
        default:
            return messageReply(status::forbidden, version, result.message);
    }
    const std::string token = sessions_.open(*connection, result.userId);
    // The new token goes through the same look-up as in later requests, which also supplies the
    // two names for the reply.
    const auto user = sessions_.find(*connection, token);
    if (!user) {
        return messageReply(status::forbidden, version, "Этот вход только для водителей");
    }
    return jsonReply(
        status::ok, version,
        json::object{{"token", token}, {"user", user->userName}, {"driver", user->driverName}});
}

web::HttpResponse DriverService::signOut(const web::HttpRequest& request) const {
    const std::string token = bearerToken(request[web::http::field::authorization]);
    // Signing out without a token succeeds too; there is simply nothing to close.
    if (!token.empty()) {
        auto connection = options_.pool->acquire();
        sessions_.close(*connection, token);
    }
    return jsonReply(status::ok, request.version(), json::object{});
}

web::HttpResponse DriverService::day(const web::HttpRequest& request) const {
    auto connection = options_.pool->acquire();
    const auto user =
        sessions_.find(*connection, bearerToken(request[web::http::field::authorization]));
    if (!user) {
        return messageReply(status::unauthorized, request.version(), kSignInAgain);
    }
    db::Transaction read(*connection, db::TransactionKind::ReadCommittedReadOnly);
    read.start();
    json::array stops;
    // The list is bound to the session's driver and the server's date; the phone can choose
    // neither.
    for (const Stop& stop : stopsOfDay(*connection, read, user->driverId, dataview::today())) {
        stops.push_back(toJson(stop));
    }
    read.commit();
    return jsonReply(status::ok, request.version(),
                     json::object{{"day", dataview::isoDate(dataview::today())},
                                  {"user", user->userName},
                                  {"driver", user->driverName},
                                  {"stops", std::move(stops)}});
}

web::HttpResponse DriverService::action(const web::HttpRequest& request) const {
    const auto version = request.version();
    auto connection = options_.pool->acquire();
    const auto user =
        sessions_.find(*connection, bearerToken(request[web::http::field::authorization]));
    if (!user) {
        return messageReply(status::unauthorized, version, kSignInAgain);
    }
    const auto body = bodyObject(request);
    // A body that is no JSON object gets 400; one whose fields parseAction turns down gets 422
    // with the reason for the driver.
    if (!body) {
        return messageReply(status::bad_request, version, "Неверный запрос");
    }
    auto parsed = parseAction(*body);
    if (const auto* refusal = std::get_if<std::string>(&parsed)) {
        return messageReply(status::unprocessable_entity, version, *refusal);
    }
    const auto& delivery = std::get<DeliveryAction>(parsed);
    // The order's change history names the driver's user; the pool forgets him on return.
    connection->serve(db::ServedUser{user->userId, user->userName});
    // The setting is read in a transaction of its own, which ends before applyAction starts
    // writing on the same connection.
    const auto outcome =
        applyAction(*connection, *user, delivery, dataview::today(), otherDaysAllowed(*connection));
    json::object reply{{"message", outcome.message}};
    // Present after an applied action and a conflict, and after a duplicate if the order is still
    // this driver's; a refusal has none.
    if (outcome.stop) {
        reply["stop"] = toJson(*outcome.stop);
    }
    switch (outcome.kind) {
        case ActionOutcome::Kind::Applied:
            reply["status"] = "applied";
            return jsonReply(status::ok, version, std::move(reply));
        // Answers 200 like an applied action, since in both cases the action is stored; only the
        // status text differs.
        case ActionOutcome::Kind::Duplicate:
            reply["status"] = "duplicate";
            return jsonReply(status::ok, version, std::move(reply));
        case ActionOutcome::Kind::Conflict:
            reply["status"] = "conflict";
            return jsonReply(status::conflict, version, std::move(reply));
        case ActionOutcome::Kind::Refused:
            break;
    }
    // Set after the switch, which leaves only the refused kind to reach this point.
    reply["status"] = "refused";
    return jsonReply(status::forbidden, version, std::move(reply));
}

}  // namespace driver
