#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace web {

namespace http = boost::beast::http;
using HttpRequest = http::request<http::string_body>;
using HttpResponse = http::response<http::string_body>;
// A response whose body is read from a file while it is written, never whole into memory.
using FileResponse = http::response<http::file_body>;

// Writes the answer to one request. Every method may be called from any thread; the
// writes are queued on the connection's strand, one in flight at a time.
class HttpResponder {
public:
    virtual ~HttpResponder() = default;
    // A complete response.
    virtual void send(HttpResponse response) = 0;
    // A complete response with an open file as its body.
    virtual void sendFile(FileResponse response) = 0;
    // A streamed response: the header now (chunked), then chunks, then the end.
    virtual void beginStream(http::response_header<> header) = 0;
    virtual void writeChunk(std::string data) = 0;
    virtual void endStream() = 0;
    // The peer's IP address as text; empty when unknown.
    virtual std::string remoteAddress() const { return {}; }
    // The connection carries a signed-in session's requests: for a while it is not closed to
    // make room for a newcomer.
    virtual void servesSignedIn() {}
};

using HttpHandler = std::function<void(HttpRequest&&, std::shared_ptr<HttpResponder>)>;

struct HttpLimits {
    // Larger bodies get 413. Only event batches are posted: a few edits' text, never files;
    // a small bound keeps what a client can make the server parse and hold small.
    std::uint64_t bodyLimit = 64 * 1024;
    std::chrono::seconds readTimeout{30};
    // A new connection's request line and headers must arrive within this: a socket that
    // never finishes its first request does not keep its place for long.
    std::chrono::seconds headerTimeout{10};
    // Connections open at once (each holds a file descriptor and buffers); past it the
    // oldest one that has not yet completed a request is closed for the new one, else the
    // one idle the longest between keep-alive requests (never one that served a signed-in
    // session lately), else the new one is closed at once.
    std::size_t maxConnections = 2000;
    // Connections open at once from one address; past it a new one is closed at once.
    std::size_t maxConnectionsPerAddress = 128;
    // Proxies in front: every client behind them comes from their address, so the bound per
    // address does not hold for them.
    std::vector<std::string> trustedProxies;
};

// Accepts connections and reads requests with Boost.Beast; one strand per connection.
class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, HttpHandler handler, HttpLimits limits);
    ~HttpServer();
    // Binds and listens; throws std::system_error (e.g. "Address already in use").
    void listen(const boost::asio::ip::tcp::endpoint& endpoint);
    // Stops accepting; open connections finish their current exchange.
    void close();
    std::uint16_t port() const;
    // Accept calls that failed so far (out of file descriptors, say); each is followed by a
    // pause, so the count grows slowly however long the shortage lasts.
    std::uint64_t acceptFailures() const;
    // Connections accepted and not yet closed.
    std::size_t openConnections() const;

private:
    class Listener;
    boost::asio::io_context& io_;
    std::shared_ptr<const HttpHandler> handler_;
    HttpLimits limits_;
    std::shared_ptr<Listener> listener_;
};

}  // namespace web
