/*
 * Registers the application with systemd and takes it out again. Installing builds the unit text
 * from absolute paths, writes it to the unit folder, then has systemd reload and enable it;
 * removal runs in reverse, disabling the unit while its file still exists. Commands go through the
 * installer's replaceable runner, by default a child process that is waited for.
 */
#include "host/service_install.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <stdexcept>

extern char** environ;

namespace host {
namespace {

// A path as one systemd command-line word: quoted, with '\' and '"' escaped; '%' doubled
// because systemd expands specifiers.
std::string unitWord(const std::filesystem::path& path) {
    // For example, /opt/a"b%c becomes "/opt/a\"b%%c", the outer quotes included.
    std::string word = "\"";
    for (const char c : path.string()) {
        if (c == '\\' || c == '"') {
            word.push_back('\\');
        }
        if (c == '%') {
            word.push_back('%');
        }
        word.push_back(c);
    }
    word.push_back('"');
    return word;
}

}  // namespace

int runCommand(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& word : command) {
        // The pointers borrow the caller's strings, which outlive the call; the cast is needed
        // because the spawn interface takes non-const char pointers.
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // Searches PATH for the program. A failed start gives 127, the status shells use for a command
    // not found.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return 127;
    }
    int status = 0;
    // A child ended by a signal has no exit status to extract, so it is reported as a plain
    // failure, 1.
    if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status)) {
        return 1;
    }
    return WEXITSTATUS(status);
}

std::string ServiceInstaller::unitText(const std::filesystem::path& executable,
                                       const std::filesystem::path& configFile) {
    return fmt::format(
        "[Unit]\n"
        "Description={}\n"
        "After=network.target\n"
        "\n"
        "[Service]\n"
        "Type=simple\n"
        "ExecStart={} {}\n"
        "WorkingDirectory={}\n"
        "KillSignal=SIGTERM\n"
        "Restart=on-failure\n"
        "LimitNOFILE=65536\n"
        "\n"
        "[Install]\n"
        "WantedBy=multi-user.target\n",
        kDisplayName, unitWord(executable), unitWord(configFile),
        unitWord(configFile.parent_path()));
}

std::string ServiceInstaller::install(const std::filesystem::path& executable,
                                      const std::filesystem::path& configFile) const {
    const auto unitFile = unitFolder / kUnitName;
    {
        // The inner block closes the stream, and so flushes the text, before systemctl reads the
        // file.
        std::ofstream out(unitFile, std::ios::trunc);
        // systemd needs absolute paths here. This also gives a bare file name a parent folder for
        // WorkingDirectory.
        out << unitText(std::filesystem::absolute(executable),
                        std::filesystem::absolute(configFile));
        if (!out) {
            throw std::runtime_error(fmt::format("cannot write {}", unitFile.string()));
        }
    }
    run({"systemctl", "daemon-reload"});
    if (run({"systemctl", "enable", kUnitName}) != 0) {
        throw std::runtime_error(fmt::format("systemctl could not enable {}", kUnitName));
    }
    return fmt::format("Service {} ({}) installed and enabled.", kUnitName, kDisplayName);
}

std::string ServiceInstaller::uninstall() const {
    const auto unitFile = unitFolder / kUnitName;
    if (!std::filesystem::exists(unitFile)) {
        return fmt::format("Service {} is not installed.", kUnitName);
    }
    // "--now" also stops a running service. This must precede the removal, because systemctl reads
    // the unit's [Install] section to undo the enabling.
    run({"systemctl", "disable", "--now", kUnitName});
    std::filesystem::remove(unitFile);
    // Makes systemd drop its loaded copy of the deleted unit.
    run({"systemctl", "daemon-reload"});
    return fmt::format("Service {} removed.", kUnitName);
}

}  // namespace host
