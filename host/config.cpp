/*
 * Reads a TOML file into a Config and stops at the first problem by throwing ConfigError.
 * loadConfig parses the file, then pulls each setting through a Reader, whose getters check type
 * and range and note the key in used_. Settings that depend on others come later: folders.start
 * before the other folders, pool_size before pool_max. The unknown-key check closes the run,
 * because it compares the file with the keys noted so far.
 */
#include "host/config.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <boost/asio/ip/address.hpp>
#include <cstdlib>
#include <set>

#include "web/instance_tag.h"

namespace host {
namespace {

// Walks the parsed table and turns every problem into a message naming file and key.
class Reader {
public:
    // Keeps a reference to the table, so root must outlive the reader; loadConfig declares it
    // first.
    Reader(const toml::table& root, std::filesystem::path file)
        : root_(root), file_(std::move(file)) {}

    // value_exact does no conversion, so 8078.0 or a quoted "8078" is refused where a whole number
    // is wanted. fail() never returns, which is why node and value are used afterwards without a
    // further check.
    template <typename T>
    T get(const std::string& key) {
        used_.insert(key);
        const toml::node* node = root_.at_path(key).node();
        if (node == nullptr) {
            fail(key, "is missing");
        }
        std::optional<T> value = node->value_exact<T>();
        if (!value) {
            fail(key, fmt::format("must be {}", typeName<T>()));
        }
        return *value;
    }

    // A key that older files lack: `fallback` when it is absent.
    template <typename T>
    T getOr(const std::string& key, T fallback) {
        if (root_.at_path(key).node() == nullptr) {
            used_.insert(key);
            return fallback;
        }
        return get<T>(key);
    }

    std::int64_t getInteger(const std::string& key, std::int64_t min, std::int64_t max) {
        const auto value = get<std::int64_t>(key);
        if (value < min || value > max) {
            fail(key, fmt::format("must be between {} and {}", min, max));
        }
        return value;
    }

    // An optional whole number: `fallback` when absent, else checked like getInteger.
    std::int64_t getIntegerOr(const std::string& key, std::int64_t min, std::int64_t max,
                              std::int64_t fallback) {
        if (root_.at_path(key).node() == nullptr) {
            used_.insert(key);
            return fallback;
        }
        return getInteger(key, min, max);
    }

    // An optional list of numeric addresses (written as the system writes them); empty when
    // absent.
    std::vector<std::string> getAddressesOr(const std::string& key) {
        used_.insert(key);
        const toml::node* node = root_.at_path(key).node();
        if (node == nullptr) {
            return {};
        }
        const toml::array* list = node->as_array();
        if (list == nullptr) {
            fail(key, "must be a list of addresses, e.g. [\"127.0.0.1\"]");
        }
        std::vector<std::string> addresses;
        for (const auto& item : *list) {
            const auto text = item.value_exact<std::string>();
            boost::system::error_code bad;
            // Parses numeric text only and looks up no host names, so a name such as localhost is
            // refused.
            const auto address = boost::asio::ip::make_address(text.value_or(""), bad);
            if (!text || bad) {
                fail(key, "must be a list of numeric addresses, e.g. [\"127.0.0.1\"]");
            }
            // Stores the library's own spelling, so different ways to write one IPv6 address end
            // up as the same string.
            addresses.push_back(address.to_string());
        }
        return addresses;
    }

    // An absolute value replaces base when joined. The path is tidied as text only, without
    // touching the disk: base /srv/app with "../data" gives /srv/data.
    std::filesystem::path getFolder(const std::string& key, const std::filesystem::path& base) {
        const auto text = get<std::string>(key);
        if (text.empty()) {
            fail(key, "must not be empty");
        }
        return (base / text).lexically_normal();
    }

    // Every key present in the file must be one the program reads.
    void refuseUnknownKeys() const { checkTable(root_, ""); }

    [[noreturn]] void fail(const std::string& key, const std::string& problem) const {
        throw ConfigError(fmt::format("{}: key '{}' {}", file_.string(), key, problem));
    }

private:
    template <typename T>
    static const char* typeName() {
        if constexpr (std::is_same_v<T, bool>) {
            return "true or false";
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return "a whole number";
        } else {
            return "a quoted text";
        }
    }

    // Builds dotted names on the way down, so port inside [http] is checked as http.port. Tables
    // are only descended into; an array counts as one value, as http.trusted_proxies does.
    void checkTable(const toml::table& table, const std::string& prefix) const {
        for (const auto& [name, node] : table) {
            const std::string key =
                prefix.empty() ? std::string(name.str()) : prefix + "." + std::string(name.str());
            if (const toml::table* child = node.as_table()) {
                checkTable(*child, key);
            } else if (used_.count(key) == 0) {
                fail(key, "is not a known setting");
            }
        }
    }

    const toml::table& root_;
    std::filesystem::path file_;
    std::set<std::string> used_;
};

}  // namespace

// "db1/3050:main" is remote; "data/main.fdb" has no colon and "/data/a:b" starts with a slash, so
// both are local. Testing for the colon first keeps front() from being called on an empty name.
bool DatabaseSettings::isRemote() const {
    // "host/port:alias" or "host:alias"; a local path has no ':' before its first '/'
    // except after a drive letter, which this platform does not have.
    const auto colon = name.find(':');
    return colon != std::string::npos && colon > 0 && name.front() != '/';
}

// A variable set to nothing gives an empty string rather than nullopt, so loadConfig still lets it
// replace the file's password.
std::optional<std::string> processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

Config loadConfig(const std::filesystem::path& file, const EnvironmentLookup& environment) {
    toml::table root;
    try {
        root = toml::parse_file(file.string());
    } catch (const toml::parse_error& error) {
        const auto& where = error.source().begin;
        throw ConfigError(fmt::format("{}:{}:{}: {}", file.string(), where.line, where.column,
                                      error.description()));
    }

    Reader reader(root, file);
    Config config;
    config.sourceFile = file;

    config.httpAddress = reader.getOr<std::string>("http.address", config.httpAddress);
    boost::system::error_code badAddress;
    boost::asio::ip::make_address(config.httpAddress, badAddress);
    if (badAddress) {
        reader.fail("http.address", "must be a numeric address, e.g. \"127.0.0.1\" or \"0.0.0.0\"");
    }
    config.httpPort = static_cast<std::uint16_t>(reader.getInteger("http.port", 1, 65535));
    config.urlPath = reader.get<std::string>("http.path");
    // The size test refuses a bare "/" and also runs first, so front() and back() never see an
    // empty string.
    if (config.urlPath.size() < 2 || config.urlPath.front() != '/' ||
        config.urlPath.back() == '/') {
        reader.fail("http.path", "must start with '/' and not end with '/', e.g. \"/dropline\"");
    }

    config.trustedProxies = reader.getAddressesOr("http.trusted_proxies");
    config.instance = reader.getOr<std::string>("http.instance", "");
    if (!config.instance.empty() && !web::isInstanceTag(config.instance)) {
        reader.fail("http.instance", "must be 1 to 8 Latin letters and digits, e.g. \"a1\"");
    }

    // Only folders.start is relative to the file's folder; the others build on it. For
    // /etc/app/x.toml with start "run" and files "files", the files folder is /etc/app/run/files.
    const std::filesystem::path base = std::filesystem::absolute(file).parent_path();
    config.startFolder = reader.getFolder("folders.start", base);
    config.filesFolder = reader.getFolder("folders.files", config.startFolder);
    config.cacheFolder = reader.getFolder("folders.cache", config.startFolder);
    config.tempFolder = reader.getFolder("folders.temp", config.startFolder);

    auto& db = config.database;
    db.name = reader.get<std::string>("database.name");
    if (db.name.empty()) {
        reader.fail("database.name", "must not be empty");
    }
    // A remote name is not a path, so joining it to a folder would spoil it.
    if (!db.isRemote()) {
        db.name = (config.startFolder / db.name).lexically_normal().string();
    }
    db.user = reader.get<std::string>("database.user");
    // Read even when the environment overrides it, so the key must be in the file either way.
    db.password = reader.get<std::string>("database.password");
    if (auto fromEnvironment = environment(kDatabasePasswordVariable)) {
        db.password = *fromEnvironment;
    }
    db.poolSize = static_cast<int>(reader.getInteger("database.pool_size", 1, 1000));
    // pool_max may not be below pool_size. When absent it is the larger of the default 64 and
    // pool_size: 8 gives 64, 100 gives 100.
    db.poolMaximum = static_cast<int>(reader.getIntegerOr("database.pool_max", db.poolSize, 10000,
                                                          std::max(db.poolMaximum, db.poolSize)));

    config.sessionIdleTimeout =
        std::chrono::milliseconds(reader.getInteger("session.idle_timeout_ms", 1000, 86400000));
    // The lower bound is the idle timeout, so this value is never the shorter of the two. An
    // absent key gives the default 28800000, or the idle timeout if that is longer: 86400000 idle
    // gives 86400000.
    config.sessionPageTimeout = std::chrono::milliseconds(
        reader.getIntegerOr("session.page_timeout_ms", config.sessionIdleTimeout.count(), 604800000,
                            std::max<std::int64_t>(config.sessionPageTimeout.count(),
                                                   config.sessionIdleTimeout.count())));

    auto& tls = config.tls;
    tls.enabled = reader.get<bool>("tls.enabled");
    // The three paths must be present and not empty even though tls.enabled has to be false;
    // whether the files exist is not checked here.
    tls.certificate = reader.getFolder("tls.certificate", config.startFolder);
    tls.key = reader.getFolder("tls.key", config.startFolder);
    tls.rootCertificate = reader.getFolder("tls.root_certificate", config.startFolder);
    tls.minVersion = reader.get<std::string>("tls.min_version");
    if (tls.minVersion != "1.2" && tls.minVersion != "1.3") {
        reader.fail("tls.min_version", "must be \"1.2\" or \"1.3\" (older TLS is not offered)");
    }
    tls.verifyPeer = reader.get<bool>("tls.verify_peer");
    if (tls.enabled) {
        // The server speaks plain HTTP; a reverse proxy in front of it terminates TLS.
        reader.fail("tls.enabled", "must be false: this server does not offer TLS itself");
    }

    const auto key16 = [&](const char* key) {
        return static_cast<std::uint16_t>(reader.getInteger(key, 0, 65535));
    };
    config.scrambler.startKey = key16("passwords.scramble_key");
    config.scrambler.multiplier = key16("passwords.scramble_multiplier");
    config.scrambler.increment = key16("passwords.scramble_increment");

    // Has to follow every read above: a key read later would be refused as unknown.
    reader.refuseUnknownKeys();
    return config;
}

}  // namespace host
