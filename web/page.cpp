/*
 * Builds the whole HTML page as one string, in document order: metadata, style sheets, style
 * rules, classic scripts, then the client module, with an empty body. Strings placed in attributes
 * or the title go through escapeHtml().
 */
#include "web/page.h"

#include <fmt/format.h>

#include "web/http_util.h"

namespace web {

std::string renderPage(const PageOptions& options, const std::string& urlPath,
                       const std::string& sessionToken) {
    std::string html =
        "<!doctype html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, "
        "maximum-scale=1.0, user-scalable=no\">\n";
    html += fmt::format("<title>{}</title>\n", escapeHtml(options.title));
    if (!options.iconUrl.empty()) {
        html += fmt::format("<link rel=\"icon\" href=\"{}\">\n", escapeHtml(options.iconUrl));
    }
    html += fmt::format("<meta name=\"dropline-path\" content=\"{}\">\n", escapeHtml(urlPath));
    html +=
        fmt::format("<meta name=\"dropline-session\" content=\"{}\">\n", escapeHtml(sessionToken));
    html += fmt::format("<meta name=\"dropline-heartbeat\" content=\"{}\">\n", options.heartbeatMs);
    html += fmt::format("<meta name=\"dropline-page-timeout\" content=\"{}\">\n",
                        options.pageTimeoutMs);
    for (const auto& sheet : options.stylesheets) {
        html += fmt::format("<link rel=\"stylesheet\" href=\"{}\">\n", escapeHtml(sheet));
    }
    // Inserted unescaped, since browsers do not decode entities inside a style element; the rules
    // must therefore not contain "</style". Coming after the linked sheets, they win over sheet
    // rules of equal weight.
    if (!options.styleRules.empty()) {
        html += "<style>\n" + options.styleRules + "</style>\n";
    }
    for (const auto& script : options.scripts) {
        html += fmt::format("<script src=\"{}\"></script>\n", escapeHtml(script));
    }
    // A module script is deferred until the document is parsed, so the classic scripts above have
    // already been run by then.
    html += fmt::format("<script type=\"module\" src=\"{}\"></script>\n",
                        escapeHtml(options.clientModule));
    html += "</head>\n<body class=\"dl-body\"></body>\n</html>\n";
    return html;
}

}  // namespace web
