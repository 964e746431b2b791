/*
 * Runs HAProxy as a child for a benchmark: a script makes its configuration, the proxy is spawned
 * on it, and the constructor returns once the proxy accepts connections and its runtime socket
 * exists. Instance states are then read and changed through a second script that is given that
 * socket, and waitFor polls its output. Both scripts run through commandOutput, which turns a
 * failing command into an exception. Configuration, log and socket share one folder, which has to
 * exist beforehand.
 */
#include "tools/bench/haproxy_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tools/bench/hostile/dropline_process.h"

extern char** environ;

namespace bench {

namespace {
const std::filesystem::path kHaproxy = "/usr/sbin/haproxy";
const std::filesystem::path kDeploy = std::filesystem::path(DROPLINE_SOURCE_DIR) / "tools/deploy";
}  // namespace

// Inside single quotes the shell takes every character literally except the quote itself, so each
// quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Empty
// text becomes '', which is still one argument.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Standard error is joined to the output, so the exception carries the command's own message.
std::string commandOutput(const std::string& command) {
    // The pipe is closed once, by close() when the command is read out, else when it goes.
    struct Pipe {
        FILE* file;
        ~Pipe() {
            if (file != nullptr) {
                ::pclose(file);
            }
        }
        int close() { return ::pclose(std::exchange(file, nullptr)); }
    } pipe{::popen((command + " 2>&1").c_str(), "r")};
    if (pipe.file == nullptr) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string output;
    std::array<char, 4096> chunk{};
    while (const auto n = std::fread(chunk.data(), 1, chunk.size(), pipe.file)) {
        output.append(chunk.data(), n);
    }
    // The status is known only once pclose has waited for the command, hence after reading to the
    // end. Death by a signal counts as failure too.
    const int status = pipe.close();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(command + " failed: " + output);
    }
    return output;
}

HaproxyProcess::HaproxyProcess(const std::filesystem::path& folder,
                               const std::vector<std::string>& instances)
    : folder_(folder), port_(freeLoopbackPort()) {
    if (!std::filesystem::exists(kHaproxy)) {
        throw std::runtime_error(kHaproxy.string() +
                                 " is not installed (bash tools/setup.sh test installs haproxy)");
    }
    std::string command = "bash " + shellQuoted((kDeploy / "haproxy_config.sh").string()) +
                          " --bind 127.0.0.1:" + std::to_string(port_) + " --socket " +
                          shellQuoted((folder_ / "haproxy.sock").string());
    for (const auto& instance : instances) {
        command += " " + shellQuoted(instance);
    }
    const auto config = folder_ / "haproxy.cfg";
    std::ofstream(config) << commandOutput(command);

    // posix_spawn wants char* arguments, so each one needs a named string that outlives the call.
    // -db keeps HAProxy in the foreground, so pid_ stays the process to stop rather than a parent
    // that exits after forking.
    std::string program = kHaproxy.string();
    std::string configArgument = config.string();
    std::string foreground = "-db";
    std::string file = "-f";
    char* argv[] = {program.data(), foreground.data(), file.data(), configArgument.data(), nullptr};
    const auto log = folder_ / "haproxy.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid_ = 0;
        throw std::runtime_error("cannot start " + program);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The port is awaited for the traffic, the socket for instanceState.
    while (!loopbackPortAnswers(port_) || !std::filesystem::exists(folder_ / "haproxy.sock")) {
        // waitpid with WNOHANG gives 0 while the child runs, so a proxy that exits early ends the
        // wait without using up the 20 seconds.
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid_, nullptr, WNOHANG) != 0) {
            pid_ = 0;
            throw std::runtime_error("HAProxy did not come up; see " + log.string());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

HaproxyProcess::~HaproxyProcess() {
    // A pid of 0 would make kill signal the caller's whole process group.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

// arguments stays unquoted so that the shell splits it: "drain a1" reaches the script as two
// words.
std::string HaproxyProcess::instanceState(const std::string& arguments) const {
    return commandOutput("HAPROXY_SOCKET=" + shellQuoted((folder_ / "haproxy.sock").string()) +
                         " bash " + shellQuoted((kDeploy / "instance_state.sh").string()) + " " +
                         arguments);
}

bool HaproxyProcess::waitFor(const std::string& tag, const std::string& state,
                             std::chrono::milliseconds patience) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        std::istringstream lines(instanceState("show"));
        for (std::string line; std::getline(lines, line);) {
            // The tab after the tag keeps a1 from matching a line for a10, and the tab after the
            // state makes that column match in full.
            if (line.starts_with(tag + "\t" + state + "\t")) {
                return true;
            }
        }
        // Tested after a look at the states, so even a patience of 0 gets one look.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

}  // namespace bench
