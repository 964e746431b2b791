#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/password.h"

namespace host {

// A configuration file that cannot be used; the message names the file and the key.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TlsSettings {
    bool enabled = false;
    std::filesystem::path certificate;
    std::filesystem::path key;
    std::filesystem::path rootCertificate;
    std::string minVersion = "1.2";  // "1.2" or "1.3"; older versions are refused
    bool verifyPeer = false;
};

struct DatabaseSettings {
    // An embedded database file (absolute after loading) or a server "host/port:alias".
    std::string name;
    std::string user;
    std::string password;  // never logged or shown
    int poolSize = 8;
    // The most attachments held at once, idle ones included; past it a request waits half a
    // second and is then told the server is busy. Sessions nobody has signed in to hold at
    // most an eighth of them. Optional in the file.
    int poolMaximum = 64;

    bool isRemote() const;
};

struct Config {
    std::filesystem::path sourceFile;
    // The local address the server listens on; "0.0.0.0" is every IPv4 address.
    std::string httpAddress = "0.0.0.0";
    std::uint16_t httpPort = 8078;
    std::string urlPath = "/dropline";
    // Proxies in front of the server: only their X-Forwarded-For names the client's address.
    std::vector<std::string> trustedProxies;
    // This instance's tag when several run behind one proxy: letters and digits, at most 8;
    // it starts every cookie, page token and download link. Empty: a single instance.
    std::string instance;
    DatabaseSettings database;
    std::filesystem::path startFolder;
    std::filesystem::path filesFolder;
    std::filesystem::path cacheFolder;
    std::filesystem::path tempFolder;
    // How long a session nobody signed in to is kept once its page is silent (no request,
    // heartbeat included).
    std::chrono::milliseconds sessionIdleTimeout{600000};
    // How long a signed-in session is kept once its page is silent: a page may come back after
    // a network loss or a laptop's sleep with its tabs and unsaved input. A closed page ends
    // its session at once.
    std::chrono::milliseconds sessionPageTimeout{28800000};
    TlsSettings tls;
    // Keys of the legacy password scrambler; stored legacy values depend on them.
    ScramblerKeys scrambler;
};

// Reads an environment variable; tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> processEnvironment(const std::string& name);

// The environment variable that overrides database.password.
inline constexpr const char* kDatabasePasswordVariable = "DROPLINE_DB_PASSWORD";

// Loads and checks the whole file: every key of the sample is required (except those added
// later, which files written before them may lack), unknown keys are refused, relative
// folders are taken from the folder of the file.
Config loadConfig(const std::filesystem::path& file,
                  const EnvironmentLookup& environment = processEnvironment);

}  // namespace host
