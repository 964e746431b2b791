#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <string>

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
    // The id of the first created component named `name` in `ops`, or "".
    static std::string idOf(const boost::json::array& ops, const std::string& name);

private:
    boost::beast::http::response<boost::beast::http::string_body> exchange(
        boost::beast::http::request<boost::beast::http::string_body>& request);

    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_;
    std::uint16_t port_;
    std::string cookie_;
    std::string token_;
    std::int64_t seq_ = 0;
};

}  // namespace bench
