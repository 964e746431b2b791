#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The release server binary started as a child process on a free loopback port, its log
// going to a file; stopped (SIGTERM, then waited for) when the object goes.
class DroplineProcess {
public:
    // Writes `configText` (with PORT replaced by the chosen port) to folder/dropline.toml and
    // starts `binary` on it with DROPLINE_DB_PASSWORD set to `databasePassword`; returns once
    // the port answers. Throws std::runtime_error when the server does not come up. `port` 0:
    // a free one (a restarted instance behind a proxy takes its old port again).
    DroplineProcess(const std::filesystem::path& binary, const std::filesystem::path& folder,
                    std::string configText, const std::string& databasePassword,
                    std::uint16_t port = 0);
    ~DroplineProcess();
    DroplineProcess(const DroplineProcess&) = delete;
    DroplineProcess& operator=(const DroplineProcess&) = delete;

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    // The number of sessions the server's last idle check left open, from its log; empty when
    // no idle check has ended a session yet.
    std::optional<std::size_t> sessionsLeftOpen() const;
    // Everything the server has logged so far.
    std::string log() const;
    // Kills it at once, as a crash would (kill -9).
    void kill();

private:
    std::filesystem::path log_;
    std::uint16_t port_ = 0;
    pid_t pid_ = 0;
};

// The sample configuration (dropline.toml.sample) with the lines of the keys in `settings`
// ("key" → value as written in the file) replaced.
std::string sampleConfig(const std::vector<std::pair<std::string, std::string>>& settings);

// A line of /proc/<pid>/status in KiB, e.g. "VmHWM" (peak resident memory) or "VmRSS"; 0 when
// the process is gone.
long processStatusKiB(pid_t pid, const std::string& field);

// A loopback port nobody listens on now.
std::uint16_t freeLoopbackPort();
// True once 127.0.0.1:port accepts a connection.
bool loopbackPortAnswers(std::uint16_t port);

}  // namespace bench
