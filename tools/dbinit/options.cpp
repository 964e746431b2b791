/*
 * Turns the argument list into Options in two stages: a loop reads one option at a time, then the
 * checks that involve several options run once all are known, so their order on the command line
 * does not matter. The demo counts wait in local optionals until then. Bad input is thrown as
 * UsageError, and a repeated option keeps its last value.
 */
#include "tools/dbinit/options.h"

#include <charconv>

namespace dbinit {

namespace {

// The whole text must be consumed, so "12x", "+5", " 5" and an empty string are refused, as are
// negative numbers and those too large for an int. Zero is accepted.
int parseCount(const std::string& option, const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        throw UsageError(option + " expects a whole number, got \"" + text + "\"");
    }
    return value;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    std::optional<int> clients;
    std::optional<int> orders;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Moves i on to the value, so the loop does not read it as an option. The value is taken
        // as it stands, even if it starts with "--". The reference named option still refers to
        // the earlier element, which keeps the messages right.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(option + " expects a value");
            }
            return arguments[++i];
        };
        if (option == "--config") {
            options.config = value();
        } else if (option == "--upgrade") {
            options.upgrade = true;
        } else if (option == "--if-missing") {
            options.ifMissing = true;
        } else if (option == "--admin-password") {
            options.adminPassword = value();
            if (options.adminPassword->empty()) {
                throw UsageError("--admin-password must not be empty");
            }
        } else if (option == "--demo") {
            const std::string& name = value();
            options.demo = demodata::sizeByName(name);
            if (!options.demo) {
                throw UsageError("--demo expects small, medium or large, got \"" + name + "\"");
            }
        } else if (option == "--demo-clients") {
            clients = parseCount(option, value());
        } else if (option == "--demo-orders") {
            orders = parseCount(option, value());
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
    }
    if (options.config.empty()) {
        throw UsageError("--config is required");
    }
    if (clients.has_value() != orders.has_value()) {
        throw UsageError("--demo-clients and --demo-orders go together");
    }
    // Testing clients is enough here, since the check above ensures that orders is set with it.
    if (options.upgrade &&
        (options.ifMissing || options.adminPassword || options.demo || clients)) {
        throw UsageError("--upgrade goes with --config alone");
    }
    // Explicit counts win over a named size given with --demo.
    if (clients) {
        options.demo = demodata::DemoSize{*clients, *orders};
    }
    return options;
}

}  // namespace dbinit
