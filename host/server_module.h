#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "host/config.h"
#include "web/mime_table.h"
#include "web/server.h"

namespace host {

// The HTTP server could not start; the message is the server's own error text.
class ServerStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server module: created when the service starts and destroyed when it stops. It owns
// the HTTP server with its MIME table and page assets, and sets the process-wide formats.
class Tservice_brimlowwater {
public:
    // Builds a new session's first screen (the session module, then the login form).
    using SessionStarter = std::function<void(web::Session&)>;

    Tservice_brimlowwater(const Config& config, SessionStarter starter,
                          std::filesystem::path assetsFolder, web::PlainRoutes plainRoutes = {});
    ~Tservice_brimlowwater();

    Tservice_brimlowwater(const Tservice_brimlowwater&) = delete;
    Tservice_brimlowwater& operator=(const Tservice_brimlowwater&) = delete;

    // Binds the port; throws ServerStartError with the server's text (e.g. port in use).
    void start();
    // Serves until SIGTERM/SIGINT or stop(); then every session has ended.
    void run();
    void stop();

    const Config& config() const { return config_; }
    const std::filesystem::path& filesFolder() const { return config_.filesFolder; }
    web::Server& server() { return *server_; }

    // Adds the font types to the file-type table where it has none for their extension.
    static void UniGUIServerModuleBeforeInit(web::MimeTable& mime);
    // Sets the process-wide formats.
    static void UniGUIServerModuleCreate();

private:
    Config config_;
    std::unique_ptr<web::Server> server_;
};

}  // namespace host
