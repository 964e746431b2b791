#include "web/http_server.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <variant>

namespace web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// A request line and headers longer than this are refused (414 or 431).
constexpr std::uint32_t kHeaderLimit = 16 * 1024;

template <typename Message>
std::string serialize(const Message& message) {
    std::ostringstream out;
    out << message;
    return std::move(out).str();
}

// A connection that served a signed-in session within this is not closed for a newcomer.
constexpr std::chrono::minutes kSignedInShelter{15};

std::int64_t steadyTicks() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// The open connections of a listener, in all and per address.
class ConnectionTally {
public:
    std::size_t total() const {
        std::lock_guard lock(mutex_);
        return total_;
    }
    std::size_t of(const std::string& address) const {
        std::lock_guard lock(mutex_);
        const auto found = perAddress_.find(address);
        return found == perAddress_.end() ? 0 : found->second;
    }
    void opened(const std::string& address) {
        std::lock_guard lock(mutex_);
        ++total_;
        ++perAddress_[address];
    }
    void closed(const std::string& address) {
        std::lock_guard lock(mutex_);
        --total_;
        if (const auto found = perAddress_.find(address); --found->second == 0) {
            perAddress_.erase(found);
        }
    }

private:
    mutable std::mutex mutex_;
    std::size_t total_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
};

// One piece of a reply waiting for the socket: serialized bytes or a file response.
struct Pending {
    using Body = std::variant<std::string, std::shared_ptr<FileResponse>>;
    Body body;
    bool last;
};

// One TCP connection: reads a request, hands it to the handler, writes the queued answer,
// and reads the next request only after the answer ended (no pipelining).
class Connection : public HttpResponder, public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket&& socket, std::string address,
               std::shared_ptr<const HttpHandler> handler, HttpLimits limits,
               std::shared_ptr<ConnectionTally> tally)
        : remoteAddress_(std::move(address)),
          stream_(std::move(socket)),
          handler_(std::move(handler)),
          limits_(limits),
          tally_(std::move(tally)) {
        tally_->opened(remoteAddress_);
    }
    ~Connection() override { tally_->closed(remoteAddress_); }

    std::string remoteAddress() const override { return remoteAddress_; }
    void servesSignedIn() override { signedInSeen_ = steadyTicks(); }

    // Since when (steady-clock ticks) it is open.
    std::int64_t openedAt() const { return openedAt_; }
    // Whether a request has been read whole on it.
    bool served() const { return served_; }
    bool servedSignedInLately(std::int64_t now) const {
        const std::int64_t seen = signedInSeen_;
        return seen != 0 &&
               now - seen < std::chrono::steady_clock::duration(kSignedInShelter).count();
    }
    // Closes the connection unless a request of it has been read whole meanwhile.
    void closeIfUnserved() {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->served_) {
                self->shutdown();
            }
        });
    }

    // Since when (steady-clock ticks) it waits for the next request of a keep-alive exchange;
    // 0 while a request is read or answered, and before the first one.
    std::int64_t idleSince() const { return idleSince_; }
    // Closes the connection unless a request came in since it went idle at `since`.
    void closeIfIdleSince(std::int64_t since) {
        asio::post(stream_.get_executor(), [self = shared_from_this(), since] {
            if (self->idleSince_ == since) {
                self->shutdown();
            }
        });
    }

    void start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
    }

    void send(HttpResponse response) override {
        response.keep_alive(keepAlive_);
        response.prepare_payload();
        if (response.result() == http::status::not_modified) {
            // It has no body by definition; a length would have to be the file's.
            response.erase(http::field::content_length);
        }
        queue(headOnly_ ? serialize(response.base()) : serialize(response), true);
    }

    void sendFile(FileResponse response) override {
        response.keep_alive(keepAlive_);
        response.prepare_payload();
        if (headOnly_) {
            queue(serialize(response.base()), true);
            return;
        }
        queue(std::make_shared<FileResponse>(std::move(response)), true);
    }

    void beginStream(http::response_header<> header) override {
        if (!chunked_) {
            // HTTP/1.0 knows no chunks: the reply goes whole, with its length, at the end.
            streamHeader_ = std::move(header);
            streamBody_.clear();
            return;
        }
        header.set(http::field::transfer_encoding, "chunked");
        header.set(http::field::connection, keepAlive_ ? "keep-alive" : "close");
        queue(serialize(header), false);
    }

    void writeChunk(std::string data) override {
        if (data.empty()) {
            return;
        }
        if (!chunked_) {
            streamBody_ += data;
            return;
        }
        std::ostringstream out;
        out << std::hex << data.size() << "\r\n";
        queue(std::move(out).str() + data + "\r\n", false);
    }

    void endStream() override {
        if (!chunked_) {
            HttpResponse whole{std::move(streamHeader_)};
            whole.body() = std::move(streamBody_);
            send(std::move(whole));
            return;
        }
        queue("0\r\n\r\n", true);
    }

private:
    void read() {
        parser_.emplace();
        parser_->body_limit(limits_.bodyLimit);
        parser_->header_limit(kHeaderLimit);
        // Between keep-alive requests a browser may stay silent; a new connection may not.
        stream_.expires_after(served_ ? limits_.readTimeout : limits_.headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code error, std::size_t) {
                                    self->onHeader(error);
                                });
    }

    void onHeader(beast::error_code headerError) {
        if (headerError) {
            onRead(headerError);
            return;
        }
        stream_.expires_after(limits_.readTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             self->onRead(error);
                         });
    }

    void onRead(beast::error_code error) {
        idleSince_ = 0;
        if (error == http::error::body_limit) {
            refuse(http::status::payload_too_large, "request body too large");
            return;
        }
        if (error == http::error::header_limit) {
            // The request line alone too long (a huge URL: the parser never got its method), or
            // the headers (the parser takes each whole field out of the buffer as it goes).
            const bool longLine = parser_->get().method_string().empty();
            refuse(longLine ? http::status::uri_too_long
                            : http::status::request_header_fields_too_large,
                   longLine ? "request line too long" : "request headers too large");
            return;
        }
        if (error) {
            shutdown();
            return;
        }
        served_ = true;
        HttpRequest request = parser_->release();
        keepAlive_ = request.keep_alive();
        chunked_ = request.version() >= 11;
        headOnly_ = request.method() == http::verb::head;
        stream_.expires_never();
        try {
            (*handler_)(std::move(request), shared_from_this());
        } catch (const std::exception& failure) {
            spdlog::error("request failed: {}", failure.what());
            HttpResponse response{http::status::internal_server_error, 11};
            response.body() = "internal error";
            send(std::move(response));
        }
    }

    // Answers a request that could not be read whole and closes the connection after it.
    void refuse(http::status status, std::string text) {
        keepAlive_ = false;
        chunked_ = true;
        headOnly_ = false;
        HttpResponse response{status, 11};
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        response.body() = std::move(text);
        send(std::move(response));
    }

    // Queues bytes or a file response for the socket; `last` marks the end of the current
    // response.
    void queue(Pending::Body body, bool last) {
        asio::post(stream_.get_executor(),
                   [self = shared_from_this(), body = std::move(body), last]() mutable {
                       self->outbox_.push_back({std::move(body), last});
                       if (self->outbox_.size() == 1) {
                           self->writeNext();
                       }
                   });
    }

    void writeNext() {
        stream_.expires_after(limits_.readTimeout);
        auto done = [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->onWrite(error);
        };
        auto& body = outbox_.front().body;
        if (const auto* file = std::get_if<std::shared_ptr<FileResponse>>(&body)) {
            // The serializer reads the file piece by piece while the socket takes it; the
            // handler keeps the response (and its open file) alive until the end.
            http::async_write(
                stream_, **file,
                [done = std::move(done), keep = *file](
                    beast::error_code error, std::size_t written) { done(error, written); });
        } else {
            asio::async_write(stream_, asio::buffer(std::get<std::string>(body)), std::move(done));
        }
    }

    void onWrite(beast::error_code error) {
        const bool last = outbox_.front().last;
        outbox_.pop_front();
        if (error) {
            // The browser went away; later writes of this response are dropped.
            outbox_.clear();
            failed_ = true;
            shutdown();
            return;
        }
        if (!outbox_.empty()) {
            writeNext();
            return;
        }
        if (last && !failed_) {
            if (keepAlive_) {
                idleSince_ = steadyTicks();
                read();
            } else {
                shutdown();
            }
        }
    }

    void shutdown() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }

    const std::string remoteAddress_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<const HttpHandler> handler_;
    HttpLimits limits_;
    std::shared_ptr<ConnectionTally> tally_;  // connections of the listener
    const std::int64_t openedAt_ = steadyTicks();
    std::atomic<bool> served_{false};            // read by the listener
    std::atomic<std::int64_t> signedInSeen_{0};  // steady-clock ticks; read by the listener
    std::deque<Pending> outbox_;
    bool keepAlive_ = true;
    bool chunked_ = true;    // the client speaks HTTP/1.1
    bool headOnly_ = false;  // a HEAD request: the header of the reply only
    http::response_header<> streamHeader_;
    std::string streamBody_;
    bool failed_ = false;
    std::atomic<std::int64_t> idleSince_{0};  // read by the listener
};

}  // namespace

class HttpServer::Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(asio::io_context& io, std::shared_ptr<const HttpHandler> handler, HttpLimits limits)
        : io_(io),
          acceptor_(asio::make_strand(io)),
          retryTimer_(acceptor_.get_executor()),
          handler_(std::move(handler)),
          limits_(limits) {}

    void listen(const tcp::endpoint& endpoint) {
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
        accept();
    }

    void close() {
        asio::post(acceptor_.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            self->retryTimer_.cancel();
            self->acceptor_.close(ignored);
        });
    }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    std::uint64_t failures() const { return failures_; }
    std::size_t connections() const { return tally_->total(); }

private:
    void accept() {
        acceptor_.async_accept(
            asio::make_strand(io_),
            [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
                if (error == asio::error::operation_aborted || !self->acceptor_.is_open()) {
                    return;
                }
                if (error) {
                    self->retryLater(error);
                    return;
                }
                self->retryDelay_ = kFirstRetry;
                self->admit(std::move(socket));
                self->accept();
            });
    }

    void admit(tcp::socket socket) {
        beast::error_code ignored;
        std::string address = addressOf(socket);
        if (tally_->of(address) >= limits_.maxConnectionsPerAddress &&
            std::find(limits_.trustedProxies.begin(), limits_.trustedProxies.end(), address) ==
                limits_.trustedProxies.end()) {
            if (++refusedFromOneAddress_ % 1000 == 1) {
                spdlog::warn(
                    "{} connections open from {}: new ones from there are closed ({} so far)",
                    limits_.maxConnectionsPerAddress, address, refusedFromOneAddress_);
            }
            socket.close(ignored);
            return;
        }
        if (tally_->total() >= limits_.maxConnections && !makeRoom()) {
            if (++refused_ % 1000 == 1) {
                spdlog::warn("{} connections open: new ones are closed ({} so far)",
                             limits_.maxConnections, refused_);
            }
            socket.close(ignored);
            return;
        }
        // Replies go out in several writes (streamed batches); without this the kernel holds
        // the last one back until the browser acknowledges.
        socket.set_option(tcp::no_delay(true), ignored);
        auto connection = std::make_shared<Connection>(std::move(socket), std::move(address),
                                                       handler_, limits_, tally_);
        remember(connection);
        connection->start();
    }

    static std::string addressOf(const tcp::socket& socket) {
        beast::error_code error;
        const auto endpoint = socket.remote_endpoint(error);
        return error ? std::string() : endpoint.address().to_string();
    }

    void remember(const std::shared_ptr<Connection>& connection) {
        if (connections_.size() >= 2 * limits_.maxConnections) {
            std::erase_if(connections_, [](const auto& weak) { return weak.expired(); });
        }
        connections_.push_back(connection);
    }

    // At the cap a new client is served rather than an old one kept waiting for a request it
    // may never finish: the oldest connection that has not completed a request is closed,
    // else the one idle the longest between keep-alive requests, unless it served a signed-in
    // session lately. False when there is no such connection.
    bool makeRoom() {
        std::shared_ptr<Connection> unserved;
        std::shared_ptr<Connection> idle;
        std::int64_t idleSince = 0;
        const std::int64_t now = steadyTicks();
        std::erase_if(connections_, [&](const auto& weak) {
            const auto connection = weak.lock();
            if (!connection) {
                return true;
            }
            if (!connection->served()) {
                if (!unserved || connection->openedAt() < unserved->openedAt()) {
                    unserved = connection;
                }
                return false;
            }
            const std::int64_t since = connection->idleSince();
            if (since != 0 && (!idle || since < idleSince) &&
                !connection->servedSignedInLately(now)) {
                idle = connection;
                idleSince = since;
            }
            return false;
        });
        if (unserved) {
            unserved->closeIfUnserved();
            return true;
        }
        if (idle) {
            idle->closeIfIdleSince(idleSince);
            return true;
        }
        return false;
    }

    // Out of file descriptors (or another accept failure): trying again at once would spin
    // the CPU without serving anyone; wait, doubling the pause up to a second.
    void retryLater(const beast::error_code& error) {
        ++failures_;
        if (retryDelay_ == kFirstRetry) {
            spdlog::error("accepting a connection failed: {} ({} connections open); retrying",
                          error.message(), tally_->total());
        }
        retryTimer_.expires_after(retryDelay_);
        retryDelay_ = std::min(retryDelay_ * 2, kLongestRetry);
        retryTimer_.async_wait([self = shared_from_this()](beast::error_code waited) {
            if (!waited && self->acceptor_.is_open()) {
                self->accept();
            }
        });
    }

    static constexpr std::chrono::milliseconds kFirstRetry{50};
    static constexpr std::chrono::milliseconds kLongestRetry{1000};

    asio::io_context& io_;
    tcp::acceptor acceptor_;
    asio::steady_timer retryTimer_;
    std::chrono::milliseconds retryDelay_ = kFirstRetry;
    std::uint64_t refused_ = 0;
    std::uint64_t refusedFromOneAddress_ = 0;
    std::atomic<std::uint64_t> failures_{0};
    std::shared_ptr<ConnectionTally> tally_ = std::make_shared<ConnectionTally>();
    std::vector<std::weak_ptr<Connection>> connections_;  // open ones and some gone
    std::shared_ptr<const HttpHandler> handler_;
    HttpLimits limits_;
};

HttpServer::HttpServer(asio::io_context& io, HttpHandler handler, HttpLimits limits)
    : io_(io), handler_(std::make_shared<const HttpHandler>(std::move(handler))), limits_(limits) {}

HttpServer::~HttpServer() {
    close();
}

void HttpServer::listen(const tcp::endpoint& endpoint) {
    listener_ = std::make_shared<Listener>(io_, handler_, limits_);
    listener_->listen(endpoint);
}

void HttpServer::close() {
    if (listener_) {
        listener_->close();
    }
}

std::uint64_t HttpServer::acceptFailures() const {
    return listener_ ? listener_->failures() : 0;
}

std::size_t HttpServer::openConnections() const {
    return listener_ ? listener_->connections() : 0;
}

std::uint16_t HttpServer::port() const {
    return listener_ ? listener_->port() : 0;
}

}  // namespace web
