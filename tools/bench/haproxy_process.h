#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// HAProxy (Debian's package) as a child process in front of dropline instances, on a free
// loopback port, with the configuration tools/deploy/haproxy_config.sh makes and its runtime
// socket in `folder`; stopped when the object goes.
class HaproxyProcess {
public:
    // `instances`: "TAG=127.0.0.1:PORT" each. Throws std::runtime_error saying why when HAProxy
    // is not installed (tools/setup.sh test installs it) or does not come up.
    HaproxyProcess(const std::filesystem::path& folder, const std::vector<std::string>& instances);
    ~HaproxyProcess();
    HaproxyProcess(const HaproxyProcess&) = delete;
    HaproxyProcess& operator=(const HaproxyProcess&) = delete;

    std::uint16_t port() const { return port_; }
    // Runs tools/deploy/instance_state.sh with `arguments` ("drain a1", "show"...) on this
    // proxy's socket; returns what it printed, throws when it fails.
    std::string instanceState(const std::string& arguments) const;
    // Whether HAProxy sees instance `tag` in `state` ("UP", "DOWN", "DRAIN") within `patience`.
    bool waitFor(const std::string& tag, const std::string& state,
                 std::chrono::milliseconds patience) const;

private:
    std::filesystem::path folder_;
    std::uint16_t port_ = 0;
    pid_t pid_ = 0;
};

// The output of shell command `command`; throws std::runtime_error with it when it fails.
std::string commandOutput(const std::string& command);
// `text` quoted for the shell.
std::string shellQuoted(const std::string& text);

}  // namespace bench
