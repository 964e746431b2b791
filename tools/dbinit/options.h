#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/demodata/demo_data.h"

namespace dbinit {

// A command line that cannot be used; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    std::filesystem::path config;
    bool upgrade = false;    // upgrade the existing database instead of creating one
    bool ifMissing = false;  // an existing embedded file is not an error
    std::optional<std::string> adminPassword;  // generated when not given
    std::optional<demodata::DemoSize> demo;    // no demo data when not given
};

// dbinit --config FILE --upgrade
// dbinit --config FILE [--if-missing] [--admin-password PW]
//        [--demo small|medium|large] [--demo-clients N --demo-orders M]
Options parseOptions(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage =
    "usage: dbinit --config dropline.toml [--if-missing] [--admin-password PW]\n"
    "              [--demo small|medium|large] [--demo-clients N --demo-orders M]\n"
    "       dbinit --config dropline.toml --upgrade";

}  // namespace dbinit
