/*
 * Runs a private Firebird server for a test. The constructor builds a root folder from links to
 * the installed engine plus its own configuration, creates the security database with isql, then
 * launches the server and polls its port. Both programs go through spawn(), which points them at
 * that folder, so the configuration files must be written first. The port, password and folder
 * stay fixed for the object's life, so kill() followed by start() brings back the same server over
 * the same databases.
 */
#include "tests/support/firebird_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {

namespace {

const std::filesystem::path kServerProgram = "/usr/sbin/firebird";
const std::filesystem::path kIsql = "/usr/bin/isql-fb";
const std::filesystem::path kInstalled = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

// A port nobody listens on now (the kernel's pick for an ephemeral bind).
int freePort() {
    // The port field stays 0 from the zeroed address, which makes bind choose a free port;
    // getsockname then reads the choice back. The socket is closed before returning, so the number
    // is not reserved for the caller.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free port for the test's Firebird server");
    }
    ::close(socket);
    return ntohs(address.sin_port);
}

bool portAnswers(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A completed TCP connection counts as an answer; no Firebird request is sent.
    const bool answers =
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

std::string randomPassword() {
    // Only letters and digits appear here, so the password fits inside the quoted literal in
    // security.sql without escaping. Look-alikes such as l, I, O, 0 and 1 are left out.
    static constexpr char kLetters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    std::string password;
    for (int i = 0; i < 16; ++i) {
        // sizeof counts the terminating zero, hence the - 1; without it a zero byte could land in
        // the password.
        password += kLetters[random() % (sizeof kLetters - 1)];
    }
    return password;
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a child process opens the file.
    std::ofstream(file, std::ios::binary) << text;
}

// Starts `program` with the Firebird root and lock folder set to `folder`, its output going
// to folder/output.log; the child dies with the test process.
pid_t spawn(const std::filesystem::path& folder, std::vector<std::string> arguments) {
    // The two overrides replace inherited values: the loop below skips those names, so the child
    // sees one entry for each.
    std::vector<std::string> environment{"FIREBIRD=" + folder.string(),
                                         "FIREBIRD_LOCK=" + (folder / "lock").string()};
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view text(*variable);
        if (!text.starts_with("FIREBIRD=") && !text.starts_with("FIREBIRD_LOCK=")) {
            environment.emplace_back(text);
        }
    }
    const std::string log = (folder / "output.log").string();
    // Everything the child needs is made before the fork: a forked copy of a threaded process
    // may only make plain system calls.
    std::vector<char*> argv;
    // argv and envp only point into the strings of arguments and environment, so neither vector
    // may change from here until the fork. execve needs the closing null in both.
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    // The kernel ties the death signal to the thread that forked, so call this from a thread that
    // outlives the child. execve returns only on failure; _exit then ends the child with 127
    // without running the parent's exit handlers.
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // This catches a failed fork only. A program that cannot be executed shows up later, as exit
    // code 127 of the child.
    if (pid < 0) {
        throw std::runtime_error("cannot start " + arguments.front());
    }
    return pid;
}

}  // namespace

std::string FirebirdServer::unavailableReason() {
    for (const auto& needed : {kServerProgram, kIsql, kInstalled / "plugins"}) {
        if (!std::filesystem::exists(needed)) {
            return needed.string() + " is not installed (firebird3.0-server, firebird3.0-utils)";
        }
    }
    return {};
}

// freePort() is called twice: the first number only helps to make the folder name unique within
// this process, and the second, kept in port_, is the one the server listens on.
FirebirdServer::FirebirdServer()
    : folder_(
          std::filesystem::temp_directory_path() /
          ("dropline-fbserver-" + std::to_string(::getpid()) + "-" + std::to_string(freePort()))),
      password_(randomPassword()),
      port_(freePort()) {
    std::filesystem::create_directories(folder_ / "lock");
    // The installed engine's parts, with a configuration and a security database of our own.
    for (const char* part : {"plugins", "UDF", "lib", "firebird.msg"}) {
        // Linking avoids copying the engine, while the files that configure it are copied or
        // written separately into this folder.
        std::filesystem::create_symlink(kInstalled / part, folder_ / part);
    }
    // The character sets (WIN1251) load only from a real file named as the module.
    std::filesystem::create_directories(folder_ / "intl");
    std::filesystem::copy_file(kInstalled / "intl/libfbintl.so", folder_ / "intl/fbintl");
    std::filesystem::copy_file(kInstalled / "intl/fbintl.conf", folder_ / "intl/fbintl.conf");
    std::filesystem::copy_file(kInstalled / "plugins.conf", folder_ / "plugins.conf");
    std::filesystem::copy_file(kInstalled / "fbtrace.conf", folder_ / "fbtrace.conf");
    const auto security = folder_ / "security3.fdb";
    writeFile(folder_ / "firebird.conf",
              "RemoteServicePort = " + std::to_string(port_) +
                  "\nRemoteBindAddress = localhost\nSecurityDatabase = " + security.string() +
                  "\n");
    writeFile(folder_ / "databases.conf", "security.db = " + security.string() + "\n");
    // The embedded engine trusts the user name, which lets isql create the first user.
    writeFile(folder_ / "security.sql", "create database '" + security.string() +
                                            "' user 'SYSDBA';\ncreate user SYSDBA password '" +
                                            password_ + "' using plugin Srp;\ncommit;\nquit;\n");
    // isql has to finish before start(), because the server uses the security database it creates.
    // If isql could not be executed, its exit code 127 fails the check below as well.
    int status = 0;
    ::waitpid(spawn(folder_, {kIsql, "-q", "-i", (folder_ / "security.sql").string()}), &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(security)) {
        throw std::runtime_error("could not create the test server's security database; see " +
                                 (folder_ / "output.log").string());
    }
    start();
}

FirebirdServer::~FirebirdServer() {
    kill();
    // With an error code passed in, remove_all reports failure without throwing, which a
    // destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void FirebirdServer::kill() {
    // Signalling process 0 would hit the test's whole process group, so a stopped server is
    // skipped and repeated calls do nothing. waitpid reaps the child, so the process is gone
    // before start() can launch another.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
}

void FirebirdServer::start() {
    if (pid_ > 0) {
        return;
    }
    pid_ = spawn(folder_, {kServerProgram});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Tries every 50 ms for about 20 seconds. On timeout pid_ stays set, so kill() can still end
    // the process.
    while (!portAnswers(port_)) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the test's Firebird server does not answer on port " +
                                     std::to_string(port_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

db::ConnectionSettings FirebirdServer::settings(const std::filesystem::path& file) const {
    // The form is host/port:file, for example localhost/40123:/tmp/a/x.fdb for port 40123.
    return {.database = "localhost/" + std::to_string(port_) + ":" + file.string(),
            .user = "SYSDBA",
            .password = password_};
}

}  // namespace test_support
