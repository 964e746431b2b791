/*
 * Plays one browser over blocking HTTP/1.1 on a single keep-alive connection. openPage takes the
 * cookie and the session token from the page, and send, ping and postRaw then carry that token, so
 * it or setToken comes before them. Every request passes through exchange, which adds the cookie
 * and extra headers, reconnects when needed and keeps the body for lastReply. send throws on a bad
 * status or an error operation, while the calls returning a status leave its judgement to the
 * caller.
 */
#include "tools/bench/sessions/bench_client.h"

#include <boost/beast/core.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace bench {

namespace http = boost::beast::http;
namespace json = boost::json;

BrowserClient::BrowserClient(std::uint16_t port, const std::string& source)
    : socket_(io_), source_(source), port_(port) {
    connect();
}

void BrowserClient::connect() {
    boost::system::error_code ignored;
    socket_.close(ignored);
    socket_.open(boost::asio::ip::tcp::v4());
    // Port 0 lets the system pick a free local port; the address is the one the server sees as its
    // peer.
    socket_.bind({boost::asio::ip::make_address(source_), 0});
    socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port_});
    // As browsers do: a request's header and body are not held back for acknowledgements.
    socket_.set_option(boost::asio::ip::tcp::no_delay(true));
}

std::string BrowserClient::instance() const {
    // "a1-3f9c" gives "a1"; a token without a dash gives "".
    const auto dash = token_.find('-');
    return dash == std::string::npos ? std::string() : token_.substr(0, dash);
}

http::response<http::string_body> BrowserClient::exchange(
    http::request<http::string_body>& request) {
    request.set(http::field::host, "127.0.0.1");
    if (!cookie_.empty()) {
        request.set(http::field::cookie, cookie_);
    }
    // set replaces a field of the same name, so these headers override the ones set before, and
    // the last of two equal names wins.
    for (const auto& [name, value] : headers_) {
        request.set(name, value);
    }
    request.keep_alive(true);
    request.prepare_payload();
    // A keep-alive connection the other side closed while idle (a proxy does) is opened anew,
    // as a browser does; the request had not reached anyone.
    const auto attempt = [&](boost::system::error_code& error) {
        if (!socket_.is_open()) {
            connect();
        }
        // Each attempt has its own parser and buffer, so nothing half-read from a dead connection
        // reaches the second one.
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        http::write(socket_, request, error);
        boost::beast::flat_buffer buffer;
        if (!error) {
            http::read(socket_, buffer, parser, error);
        }
        return parser.release();
    };
    boost::system::error_code error;
    auto response = attempt(error);
    // Only errors that mean a closed connection earn one more attempt, with the same sequence
    // number; others, such as a body over the limit, throw below.
    if (error == http::error::end_of_stream || error == boost::asio::error::connection_reset ||
        error == boost::asio::error::broken_pipe || error == boost::asio::error::eof) {
        connect();
        response = attempt(error);
    }
    if (error) {
        throw boost::system::system_error(error);
    }
    lastReply_ = response.body();
    if (!response.keep_alive()) {
        socket_.close(error);  // the next request opens a new connection
    }
    return response;
}

void BrowserClient::openPage() {
    http::request<http::string_body> request{http::verb::get, "/dropline", 11};
    const auto response = exchange(request);
    const std::string setCookie(response[http::field::set_cookie]);
    // "name=value; Path=/" is kept as "name=value"; without a semicolon the whole text stays.
    cookie_ = setCookie.substr(0, setCookie.find(';'));
    std::smatch match;
    static const std::regex tokenPattern(
        "name=\"dropline-session\" content=\"([0-9A-Za-z]{1,8}-)?([0-9a-f]+)\"");
    if (!std::regex_search(response.body(), match, tokenPattern)) {
        throw std::runtime_error("page without a session token");
    }
    // An unmatched first group yields "", so a token without a tag is just its hex part.
    token_ = match[1].str() + match[2].str();
}

json::array BrowserClient::send(const std::string& target, const std::string& name,
                                json::object params) {
    json::array events;
    // With an empty target the name and params are ignored and the event list goes out empty.
    if (!target.empty()) {
        events.push_back(
            json::object{{"target", target}, {"name", name}, {"params", std::move(params)}});
    }
    http::request<http::string_body> request{http::verb::post, "/dropline/api", 11};
    request.set("X-Dropline-Session", token_);
    request.body() = json::serialize(json::object{{"seq", ++seq_}, {"events", events}});
    const auto response = exchange(request);
    if (response.result() != http::status::ok) {
        throw std::runtime_error("API status " + std::to_string(response.result_int()));
    }
    json::array ops;
    std::istringstream lines(response.body());
    // The reply holds one JSON object per line; their "ops" are joined in order.
    for (std::string line; std::getline(lines, line);) {
        const json::value batch = json::parse(line);
        for (const auto& op : batch.at("ops").as_array()) {
            if (op.at("op") == "error") {
                throw std::runtime_error(json::serialize(op));
            }
            ops.push_back(op);
        }
    }
    return ops;
}

// Leaves seq_ untouched: a number in the body is the caller's.
unsigned BrowserClient::postRaw(std::string body) {
    http::request<http::string_body> request{http::verb::post, "/dropline/api", 11};
    request.set("X-Dropline-Session", token_);
    request.body() = std::move(body);
    return exchange(request).result_int();
}

unsigned BrowserClient::ping() {
    return postRaw(json::serialize(json::object{{"seq", ++seq_}, {"events", json::array{}}}));
}

unsigned BrowserClient::get(const std::string& path) {
    http::request<http::string_body> request{http::verb::get, path, 11};
    return exchange(request).result_int();
}

std::string BrowserClient::idOf(const json::array& ops, const std::string& name) {
    for (const auto& op : ops) {
        const auto& object = op.as_object();
        if (object.at("op") == "create") {
            // Components created without a name are passed over, not an error.
            const auto* value = object.at("props").as_object().if_contains("name");
            if (value != nullptr && value->is_string() && value->get_string() == name) {
                return std::string(object.at("id").as_string());
            }
        }
    }
    return {};
}

}  // namespace bench
