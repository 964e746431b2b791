#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace host {

// Runs a system command (program and arguments, no shell); returns its exit status.
using CommandRunner = std::function<int(const std::vector<std::string>& command)>;
int runCommand(const std::vector<std::string>& command);

// The systemd service of the application: unit UniServiceBrimlowWater.service, described
// as "Brimlow Water Order Management", started automatically at boot. Under systemd the
// process runs in the foreground and stops on SIGTERM.
struct ServiceInstaller {
    static constexpr const char* kUnitName = "UniServiceBrimlowWater.service";
    static constexpr const char* kDisplayName = "Brimlow Water Order Management";

    std::filesystem::path unitFolder = "/etc/systemd/system";
    CommandRunner run = runCommand;

    // The unit file text for the executable and its configuration file.
    static std::string unitText(const std::filesystem::path& executable,
                                const std::filesystem::path& configFile);
    // Writes the unit and enables it; returns a message for the user.
    std::string install(const std::filesystem::path& executable,
                        const std::filesystem::path& configFile) const;
    // Disables and removes the unit; returns a message for the user.
    std::string uninstall() const;
};

}  // namespace host
