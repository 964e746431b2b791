/*
 * Turns the configuration into a web server and passes start, run and stop on to it. The
 * constructor gathers all options, builds the server from them and then sets the process formats.
 * start() must come before run(): it makes the working folders and starts the server, turning its
 * failures into ServerStartError.
 */
#include "host/server_module.h"

#include <spdlog/spdlog.h>

#include <thread>

#include "host/formats.h"
#include "host/page_assets.h"
#include "web/static_cache.h"

namespace host {

Tservice_brimlowwater::Tservice_brimlowwater(const Config& config, SessionStarter starter,
                                             std::filesystem::path assetsFolder,
                                             web::PlainRoutes plainRoutes)
    : config_(config) {
    web::ServerOptions options;
    options.address = config_.httpAddress;
    options.port = config_.httpPort;
    options.urlPath = config_.urlPath;
    options.trustedProxies = config_.trustedProxies;
    options.instance = config_.instance;
    options.tls = config_.tls.enabled;
    options.filesFolder = config_.filesFolder;
    options.assetsFolder = std::move(assetsFolder);
    // Reads the folder from options, since the parameter has just been moved from.
    options.assetsVersion = web::folderVersion(options.assetsFolder);
    options.cacheRoot = config_.cacheFolder;
    options.idleTimeout = config_.sessionIdleTimeout;
    options.pageTimeout = config_.sessionPageTimeout;
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 2: at
    // least 4 worker threads, and 16 on 8 cores.
    const int cores = static_cast<int>(std::max(2U, std::thread::hardware_concurrency()));
    options.workerThreads = cores * 2;
    options.ioThreads = 2;
    // The MIME table has to be filled before options is moved into the server.
    UniGUIServerModuleBeforeInit(options.mime);
    options.page = pageOptions(config_.urlPath, config_.filesFolder, options.assetsVersion);
    options.onSessionStart = std::move(starter);
    options.plainRoutes = std::move(plainRoutes);
    // options is moved from here on, so every setting must be made above this line.
    server_ = std::make_unique<web::Server>(std::move(options));
    UniGUIServerModuleCreate();
}

Tservice_brimlowwater::~Tservice_brimlowwater() = default;

void Tservice_brimlowwater::UniGUIServerModuleBeforeInit(web::MimeTable& mime) {
    mime.addIfAbsent("ttf", "application/font");
    mime.addIfAbsent("woff", "application/x-font-woff");
    mime.addIfAbsent("woff2", "application/font");
    mime.addIfAbsent("eot", "application/font");
}

void Tservice_brimlowwater::UniGUIServerModuleCreate() {
    FormatSettings formats;
    formats.currencyFormat = 0;
    formats.currencyString.clear();
    formats.dateSeparator = '.';
    formats.shortDateFormat = "dd.mm.yyyy";
    setProcessFormats(formats);
}

void Tservice_brimlowwater::start() {
    // An existing folder is no error. A folder that cannot be made throws filesystem_error, not
    // ServerStartError, because this is outside the try block.
    std::filesystem::create_directories(config_.cacheFolder);
    std::filesystem::create_directories(config_.tempFolder);
    try {
        server_->start();
    } catch (const std::exception& error) {
        // Only the message text is carried over; the type of the original exception is lost to the
        // caller.
        throw ServerStartError(error.what());
    }
    // The port is asked of the started server rather than read from the configuration.
    spdlog::info("serving http://localhost:{}{}", server_->port(), config_.urlPath);
}

void Tservice_brimlowwater::run() {
    server_->run();
}

void Tservice_brimlowwater::stop() {
    server_->stop();
}

}  // namespace host
