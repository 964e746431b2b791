// The acceptor under pressure: while accepting fails (out of file descriptors, say) it pauses
// between attempts (doubling) instead of spinning, logs once per episode, and serves clients
// again once accepting works; at the connection cap it makes room by closing a connection that
// has not completed a request, else the one idle the longest, never one of a signed-in
// session; one address holds only a bounded number of connections; a request's headers must
// come soon.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <filesystem>
#include <thread>

#include "tests/support/log_capture.h"
#include "web/http_server.h"

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// An HTTP server answering "ok" to every request, run on a thread of its own.
class PlainServer {
public:
    explicit PlainServer(web::HttpLimits limits = {})
        : server_(
              io_,
              [](web::HttpRequest&& request, std::shared_ptr<web::HttpResponder> responder) {
                  if (request.target() == "/signed-in") {
                      responder->servesSignedIn();
                  }
                  web::HttpResponse response{http::status::ok, request.version()};
                  response.body() = "ok";
                  responder->send(std::move(response));
              },
              limits) {
        server_.listen({asio::ip::make_address("127.0.0.1"), 0});
        runner_ = std::thread([this] { io_.run(); });
    }
    ~PlainServer() {
        server_.close();
        work_.reset();
        io_.stop();
        runner_.join();
    }
    web::HttpServer& server() { return server_; }
    tcp::endpoint endpoint() const { return {asio::ip::make_address("127.0.0.1"), server_.port()}; }

private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
    web::HttpServer server_;
    std::thread runner_;
};

// The body of the reply to a GET on a connected socket.
std::string get(tcp::socket& socket, const char* target = "/") {
    http::request<http::string_body> request{http::verb::get, target, 11};
    request.set(http::field::host, "127.0.0.1");
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response.body();
}

// The listening socket of `port` among this process's descriptors; -1 when there is none.
int listeningSocket(std::uint16_t port) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        int listening = 0;
        socklen_t length = sizeof listening;
        sockaddr_in address{};
        socklen_t addressLength = sizeof address;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) == 0 &&
            ntohs(address.sin_port) == port) {
            return fd;
        }
    }
    return -1;
}

// Out of file descriptors, accept fails until some are freed. The same persistent failure is
// made here without starving the whole test process (the sanitizers need descriptors too):
// shutting the listening socket down makes every accept fail until it listens again.
TEST(AcceptBackOff, WhileAcceptFailsItPausesLogsOnceAndThenServesAgain) {
    const test_support::LogCapture log;
    PlainServer plain;
    const int listener = listeningSocket(plain.server().port());
    ASSERT_GE(listener, 0);

    ASSERT_EQ(::shutdown(listener, SHUT_RD), 0);
    // Pauses of 50, 100, 200 ms: the third failure comes after a few hundred milliseconds,
    // by which time a busy loop would have failed hundreds of thousands of times.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (plain.server().acceptFailures() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto failures = plain.server().acceptFailures();
    ASSERT_EQ(::listen(listener, SOMAXCONN), 0);
    EXPECT_GE(failures, 3U);
    EXPECT_LE(failures, 4U);
    EXPECT_EQ(log.count("accepting a connection failed"), 1U);
    // The pause is at most a second; the client waits in the backlog until it ends.
    asio::io_context io;
    tcp::socket client(io);
    client.connect(plain.endpoint());
    EXPECT_EQ(get(client), "ok");
}

// At the connection cap a new client is served and the connection idle the longest between
// keep-alive requests is closed instead.
TEST(ConnectionCap, ANewClientIsServedByClosingTheOldestIdleKeepAlive) {
    web::HttpLimits limits;
    limits.maxConnections = 2;
    PlainServer plain(limits);
    asio::io_context io;
    tcp::socket oldest(io);
    tcp::socket newer(io);
    tcp::socket latest(io);
    oldest.connect(plain.endpoint());
    ASSERT_EQ(get(oldest), "ok");
    newer.connect(plain.endpoint());
    ASSERT_EQ(get(newer), "ok");

    latest.connect(plain.endpoint());
    EXPECT_EQ(get(latest), "ok");
    // The oldest sees its end (a bounded wait: a hang would mean it is still open).
    const timeval wait{5, 0};
    ::setsockopt(oldest.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::array<char, 16> byte{};
    boost::system::error_code error;
    oldest.read_some(asio::buffer(byte), error);
    EXPECT_EQ(error, asio::error::eof);
    EXPECT_EQ(get(newer), "ok");
}

// Whether the server ended the connection within `wait` (no hang: a connection still open
// after it counts as not ended).
bool endedByServer(tcp::socket& socket, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    pollfd ready{socket.native_handle(), POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) != 1) {
        return false;
    }
    std::array<char, 16> byte{};
    return ::recv(socket.native_handle(), byte.data(), byte.size(), 0) <= 0;
}

// A client connected from the loopback address `from` (any 127.x.y.z is this machine).
void connectFrom(tcp::socket& socket, const char* from, const tcp::endpoint& server) {
    socket.open(tcp::v4());
    socket.bind({asio::ip::make_address(from), 0});
    socket.connect(server);
}

// Sockets that never finish a request cannot take the place of a signed-in operator's
// connection: at the cap the oldest of them goes, and they cannot wait long anyway.
TEST(ConnectionCap, UnfinishedRequestsGoFirstAndASignedInConnectionStays) {
    web::HttpLimits limits;
    limits.maxConnections = 3;
    PlainServer plain(limits);
    asio::io_context io;
    tcp::socket operatorSocket(io);
    operatorSocket.connect(plain.endpoint());
    ASSERT_EQ(get(operatorSocket, "/signed-in"), "ok");
    tcp::socket colleague(io);
    colleague.connect(plain.endpoint());
    ASSERT_EQ(get(colleague), "ok");
    tcp::socket slow(io);
    slow.connect(plain.endpoint());
    asio::write(slow, asio::buffer(std::string_view("GET / HTTP/1.1\r\nHost: x\r\n")));

    tcp::socket newcomer(io);
    newcomer.connect(plain.endpoint());
    EXPECT_EQ(get(newcomer), "ok");
    EXPECT_TRUE(endedByServer(slow));
    // With no unfinished one left, the idle connection that served no signed-in session goes.
    tcp::socket another(io);
    another.connect(plain.endpoint());
    EXPECT_EQ(get(another), "ok");
    EXPECT_TRUE(endedByServer(colleague));
    EXPECT_EQ(get(operatorSocket, "/signed-in"), "ok");
}

TEST(ConnectionLimits, OneAddressHoldsFewConnectionsAndHeadersMustComeSoon) {
    web::HttpLimits limits;
    limits.maxConnectionsPerAddress = 2;
    limits.headerTimeout = std::chrono::seconds(1);
    PlainServer plain(limits);
    asio::io_context io;
    std::array<tcp::socket, 3> flood{tcp::socket(io), tcp::socket(io), tcp::socket(io)};
    for (auto& socket : flood) {
        connectFrom(socket, "127.0.0.9", plain.endpoint());
    }
    EXPECT_TRUE(endedByServer(flood[2], std::chrono::milliseconds(500)));  // refused at once
    tcp::socket elsewhere(io);
    connectFrom(elsewhere, "127.0.0.10", plain.endpoint());
    EXPECT_EQ(get(elsewhere), "ok");
    // The two that never sent a request are closed after the header time-out.
    EXPECT_TRUE(endedByServer(flood[0]));
    EXPECT_TRUE(endedByServer(flood[1]));
    // A served keep-alive connection may stay silent longer between its requests: once a
    // connection opened after its request has met the header time-out, it is still served.
    tcp::socket later(io);
    connectFrom(later, "127.0.0.11", plain.endpoint());
    EXPECT_TRUE(endedByServer(later));
    EXPECT_EQ(get(elsewhere), "ok");
}

}  // namespace
