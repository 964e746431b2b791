#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "tests/support/firebird_server.h"
#include "tools/bench/haproxy_process.h"
#include "tools/bench/hostile/dropline_process.h"

namespace bench {

// The administrator's password in the demo database.
inline constexpr const char* kAdminPassword = "Bench-pw-1";

// One dropline instance: its tag, its port (kept across restarts: the proxy names it) and its
// folder (configuration, log, cache).
struct Instance {
    std::string tag;
    std::uint16_t port = 0;
    std::filesystem::path folder;
    std::unique_ptr<DroplineProcess> process{};
};

// Several servers on one machine, all on loopback: a Firebird server of the test's own with the
// small demo database, dropline instances (the server binary of this build) that trust the
// proxy's X-Forwarded-For, and HAProxy in front, configured by tools/deploy/haproxy_config.sh.
class Cluster {
public:
    explicit Cluster(const std::vector<std::string>& tags);
    ~Cluster();

    Instance& instance(const std::string& tag);
    // Starts (again) the instance on its own port.
    void start(Instance& instance);
    std::uint16_t proxyPort() const { return proxy_->port(); }
    HaproxyProcess& proxy() { return *proxy_; }
    test_support::FirebirdServer& firebird() { return firebird_; }
    const db::ConnectionSettings& database() const { return database_; }
    // One number from the database (e.g. a count), on a short attachment of its own.
    std::int64_t scalar(const std::string& sql) const;

private:
    test_support::FirebirdServer firebird_;
    db::ConnectionSettings database_;
    std::vector<Instance> instances_;
    std::unique_ptr<HaproxyProcess> proxy_;
};

}  // namespace bench
