#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// One simulated browser: a keep-alive connection, its cookie, its session and sequence.
class BrowserClient {
public:
    // Connects to the server on 127.0.0.1 from `source` (any loopback address: Linux routes all
    // of 127/8 to the loopback device), so that clients can come from different addresses.
    explicit BrowserClient(std::uint16_t port, const std::string& source = "127.0.0.1");

    // GET <path>: takes the cookie and the session token from the page.
    void openPage();
    // POST <path>/api with one event (or none); returns the operations of the reply.
    boost::json::array send(const std::string& target, const std::string& name,
                            boost::json::object params = {});
    // GET of any path; returns the status.
    unsigned get(const std::string& path);
    // POST <path>/api with `body` as it is (junk included); returns the status.
    unsigned postRaw(std::string body);
    // POST <path>/api with no event but the next sequence number (as a heartbeat does);
    // returns the status, the reply's body is lastReply().
    unsigned ping();
    // The id of the first created component named `name` in `ops`, or "".
    static std::string idOf(const boost::json::array& ops, const std::string& name);

    // The page's session token ("a1-…" when the server has an instance tag) and the tag.
    const std::string& token() const { return token_; }
    std::string instance() const;
    // Sends another token from now on (a forged or stale one).
    void setToken(std::string token) { token_ = std::move(token); }
    const std::string& cookie() const { return cookie_; }
    // Another tab of the same browser: it sends this cookie ("dropline_browser=…").
    void setCookie(std::string cookie) { cookie_ = std::move(cookie); }
    // A header every request carries from now on (e.g. a forged X-Forwarded-For).
    void setHeader(std::string name, std::string value) {
        headers_.emplace_back(std::move(name), std::move(value));
    }
    // The body of the last answer.
    const std::string& lastReply() const { return lastReply_; }

private:
    boost::beast::http::response<boost::beast::http::string_body> exchange(
        boost::beast::http::request<boost::beast::http::string_body>& request);

    void connect();

    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_;
    std::string source_;
    std::uint16_t port_;
    std::string lastReply_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string cookie_;
    std::string token_;
    std::int64_t seq_ = 0;
};

}  // namespace bench
