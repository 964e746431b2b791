// Entry point of the dropline server.
#include <spdlog/spdlog.h>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <filesystem>
#include <iostream>

#include "host/config.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// Until the web host lands the process answers a plain page, so the setup can be checked.
void servePlainPage(const host::Config& config) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::tcp::v4(), config.httpPort});
    std::cout << "Dropline: http://localhost:" << config.httpPort << config.urlPath << std::endl;
    // Connections are answered one at a time. The socket is created anew in each pass, so its
    // destructor closes the connection at the end of the pass or at `continue`.
    for (;;) {
        asio::ip::tcp::socket socket(io);
        // This overload throws when accepting fails, which leaves the loop and ends the process
        // through the handlers in main.
        acceptor.accept(socket);
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        beast::error_code error;
        http::read(socket, buffer, request, error);
        if (error) {
            continue;
        }
        http::response<http::string_body> response{http::status::ok, request.version()};
        response.set(http::field::content_type, "text/html; charset=utf-8");
        response.body() = "<!doctype html><title>BrimlowWater v1.0</title><p>Dropline</p>";
        // Sets Content-Length from the body, so it has to follow the assignment of the body.
        response.prepare_payload();
        http::write(socket, response, error);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path configFile = argc > 1 ? argv[1] : "dropline.toml";
    try {
        const host::Config config = host::loadConfig(configFile);
        servePlainPage(config);
    } catch (const host::ConfigError& error) {
        // Exit code 2 marks a bad configuration, 1 the other exceptions caught here.
        std::cerr << error.what() << std::endl;
        return 2;
    } catch (const std::exception& error) {
        spdlog::error("{}", error.what());
        return 1;
    }
}
