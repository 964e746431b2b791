#include "tools/bench/sessions/bench_client.h"

#include <boost/beast/core.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace bench {

namespace http = boost::beast::http;
namespace json = boost::json;

BrowserClient::BrowserClient(std::uint16_t port, const std::string& source)
    : socket_(io_, {boost::asio::ip::make_address(source), 0}), port_(port) {
    socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port_});
    // As browsers do: a request's header and body are not held back for acknowledgements.
    socket_.set_option(boost::asio::ip::tcp::no_delay(true));
}

http::response<http::string_body> BrowserClient::exchange(
    http::request<http::string_body>& request) {
    request.set(http::field::host, "127.0.0.1");
    if (!cookie_.empty()) {
        request.set(http::field::cookie, cookie_);
    }
    request.keep_alive(true);
    request.prepare_payload();
    http::write(socket_, request);
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    http::read(socket_, buffer, parser);
    return parser.release();
}

void BrowserClient::openPage() {
    http::request<http::string_body> request{http::verb::get, "/dropline", 11};
    const auto response = exchange(request);
    const std::string setCookie(response[http::field::set_cookie]);
    cookie_ = setCookie.substr(0, setCookie.find(';'));
    std::smatch match;
    static const std::regex tokenPattern("name=\"dropline-session\" content=\"([0-9a-f]+)\"");
    if (!std::regex_search(response.body(), match, tokenPattern)) {
        throw std::runtime_error("page without a session token");
    }
    token_ = match[1].str();
}

json::array BrowserClient::send(const std::string& target, const std::string& name,
                                json::object params) {
    json::array events;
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

unsigned BrowserClient::postRaw(std::string body) {
    http::request<http::string_body> request{http::verb::post, "/dropline/api", 11};
    request.set("X-Dropline-Session", token_);
    request.body() = std::move(body);
    return exchange(request).result_int();
}

unsigned BrowserClient::get(const std::string& path) {
    http::request<http::string_body> request{http::verb::get, path, 11};
    return exchange(request).result_int();
}

std::string BrowserClient::idOf(const json::array& ops, const std::string& name) {
    for (const auto& op : ops) {
        const auto& object = op.as_object();
        if (object.at("op") == "create") {
            const auto* value = object.at("props").as_object().if_contains("name");
            if (value != nullptr && value->is_string() && value->get_string() == name) {
                return std::string(object.at("id").as_string());
            }
        }
    }
    return {};
}

}  // namespace bench
