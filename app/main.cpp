// Entry point of the dropline server.
//   dropline [config.toml]                     serve (in the foreground, also under systemd)
//   dropline install [silent] [config.toml]    install and enable the systemd service
//   dropline uninstall [silent]                disable and remove the systemd service
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/application.h"
#include "db/connection.h"
#include "db/error.h"
#include "host/config.h"
#include "host/schema/create_database.h"
#include "host/schema/index_statistics.h"
#include "host/schema/schema_version.h"
#include "host/server_module.h"
#include "host/service_install.h"

namespace {

namespace fs = std::filesystem;

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct CommandLine {
    std::string action = "serve";  // "serve", "install", "uninstall"
    bool silent = false;
    fs::path configFile = "dropline.toml";
};

CommandLine parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string word = lowerCase(argv[i]);
        if (word == "install" || word == "uninstall") {
            line.action = word;
        } else if (word == "silent") {
            line.silent = true;
        } else {
            line.configFile = argv[i];
        }
    }
    return line;
}

fs::path executablePath() {
    std::error_code error;
    const auto path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("dropline") : path;
}

// Refuses a database of another schema version (host::schema::SchemaError). A database that
// cannot be reached now is left to the sessions, which report it and retry, as they do when it
// goes away later.
void checkDatabaseVersion(const host::Config& config, const fs::path& configFile) {
    const std::string upgradeCommand =
        fmt::format("dbinit --config {} --upgrade", fs::absolute(configFile).string());
    std::unique_ptr<db::Connection> connection;
    try {
        connection =
            std::make_unique<db::Connection>(host::schema::connectionSettings(config.database));
    } catch (const db::Error& error) {
        spdlog::warn("the database's schema version could not be checked: {}", error.what());
        return;
    }
    host::schema::checkSchemaVersion(*connection, upgradeCommand);
}

int serve(const fs::path& configFile) {
    const host::Config config = host::loadConfig(configFile);
    checkDatabaseVersion(config, configFile);
    // The server stops on SIGTERM/SIGINT itself, ending its sessions' database work first.
    db::leaveStopSignalsToTheApplication();
    int status = 0;
    {
        const host::schema::IndexStatisticsKeeper statistics(config.database);
        const app::Application application(config);
        host::Tservice_brimlowwater server(
            config, [&application](web::Session& session) { application.startSession(session); },
            executablePath().parent_path() / "assets", application.plainRoutes());
        server.server().setDatabaseHealth([&application] { return application.databaseHealth(); });
        try {
            server.start();
        } catch (const host::ServerStartError& error) {
            std::cerr << "Cannot start the server: " << error.what() << std::endl;
            status = 1;
        }
        if (status == 0) {
            server.run();
            spdlog::info("stopped");
        }
    }
    // Every attachment went back to the pool and the pool is gone: the client library may go.
    db::shutdownFirebird();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = parse(argc, argv);
    try {
        if (line.action == "serve") {
            return serve(line.configFile);
        }
        host::ServiceInstaller installer;
        const std::string message =
            line.action == "install"
                ? installer.install(executablePath(), fs::absolute(line.configFile))
                : installer.uninstall();
        if (!line.silent) {
            std::cout << message << std::endl;
        }
        return 0;
    } catch (const host::ConfigError& error) {
        std::cerr << error.what() << std::endl;
        return 2;
    } catch (const std::exception& error) {
        if (!line.silent || line.action == "serve") {
            std::cerr << error.what() << std::endl;
        }
        return 1;
    }
}
