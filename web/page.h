#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace web {

// What every page of the application loads; fixed at start-up.
struct PageOptions {
    std::string title;
    std::string iconUrl;                   // page icon (16×16 and 32×32)
    std::vector<std::string> stylesheets;  // URLs, in order
    std::vector<std::string> scripts;      // classic scripts (libraries), in order
    std::string styleRules;                // CSS text added to every page
    std::string clientModule;              // URL of the browser client's entry module
    // How often an open page reports that it is still there; a third of the idle time-out
    // (at most 30 s) keeps an open page's session alive.
    int heartbeatMs = 30000;
    // How long the server keeps a signed-in page's session while it hears nothing from it; a
    // page out of reach for longer knows its session has ended.
    std::int64_t pageTimeoutMs = 28800000;
};

// The page for a new session: the libraries, the style rules and the session token in a
// meta tag. The page holds no script text of its own.
std::string renderPage(const PageOptions& options, const std::string& urlPath,
                       const std::string& sessionToken);

}  // namespace web
