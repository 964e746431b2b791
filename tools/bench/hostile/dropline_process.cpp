/*
 * Starts the server from a configuration text and observes it from outside, through its port, its
 * log file and /proc. The constructor settles the port, writes it into the configuration, passes
 * the database password in the environment and returns when the port accepts a connection. The
 * destructor stops the process with SIGTERM, while kill ends it with SIGKILL. The log readers open
 * the file anew at each call, so they see what has been written up to then.
 */
#include "tools/bench/hostile/dropline_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

// Binding to port 0 lets the kernel pick a free port, which getsockname then reads back. The
// socket is closed before returning so that the child can bind the port itself.
std::uint16_t freeLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket);
        throw std::runtime_error("no free loopback port");
    }
    ::close(socket);
    return ntohs(address.sin_port);
}

// Makes a real connection and drops it at once, so the listener sees a client that sends nothing.
bool loopbackPortAnswers(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool answers =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

std::string sampleConfig(const std::vector<std::pair<std::string, std::string>>& settings) {
    std::ifstream sample(std::filesystem::path(DROPLINE_SOURCE_DIR) / "dropline.toml.sample");
    std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    for (const auto& [key, value] : settings) {
        // The multiline flag lets ^ match at each line start, and the dot stops at the line's end,
        // so just the lines that set this key are replaced. A key without such a line changes
        // nothing.
        const std::regex line("^" + key + " = .*", std::regex::ECMAScript | std::regex::multiline);
        text = std::regex_replace(text, line, key + " = " + value);
    }
    return text;
}

// A line such as "VmRSS:    1234 kB" gives 1234: stol skips the leading blanks and stops at the
// unit. The result is 0 when the process is gone or has no such field.
long processStatusKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return 0;
}

DroplineProcess::DroplineProcess(const std::filesystem::path& binary,
                                 const std::filesystem::path& folder, std::string configText,
                                 const std::string& databasePassword, std::uint16_t port)
    : log_(folder / "dropline.log"), port_(port != 0 ? port : freeLoopbackPort()) {
    // Each "PORT" in capitals is replaced, wherever it stands in the text.
    configText = std::regex_replace(configText, std::regex("PORT"), std::to_string(port_));
    const auto config = folder / "dropline.toml";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server is started.
    std::ofstream(config) << configText;

    // An inherited password variable is left out of the copy below, so the child sees just the one
    // given here.
    std::vector<std::string> environment{"DROPLINE_DB_PASSWORD=" + databasePassword};
    for (char** variable = environ; *variable; ++variable) {
        if (!std::string_view(*variable).starts_with("DROPLINE_DB_PASSWORD=")) {
            environment.emplace_back(*variable);
        }
    }
    // The pointers are taken once environment is complete, since growing it could move the
    // strings. The closing null marks the end of the list for posix_spawn.
    std::vector<char*> envp;
    for (auto& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string program = binary.string();
    std::string configArgument = config.string();
    char* argv[] = {program.data(), configArgument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Follows the open, so that both streams end up in the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid_ = 0;
        throw std::runtime_error("cannot start " + program);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!loopbackPortAnswers(port_)) {
        // A nonzero waitpid means the child no longer runs, so a server that exits at startup is
        // reported without waiting out the 30 seconds.
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid_, nullptr, WNOHANG) != 0) {
            throw std::runtime_error("the server did not come up; see " + log_.string());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

DroplineProcess::~DroplineProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

void DroplineProcess::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // The process has been reaped and its pid may be reused, so clearing it keeps the
        // destructor and a second kill from signalling a stranger.
        pid_ = 0;
    }
}

std::string DroplineProcess::log() const {
    std::ifstream file(log_);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Empty when the log has no such line, which differs from a reported 0. The last match wins: "; 3
// still open" followed later by "; 0 still open" gives 0.
std::optional<std::size_t> DroplineProcess::sessionsLeftOpen() const {
    static const std::regex pattern("; (\\d+) still open");
    std::ifstream log(log_);
    std::optional<std::size_t> left;
    std::smatch match;
    for (std::string line; std::getline(log, line);) {
        if (std::regex_search(line, match, pattern)) {
            left = std::stoul(match[1].str());
        }
    }
    return left;
}

}  // namespace bench
