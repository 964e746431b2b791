/*
 * Reads two request headers, Cookie and X-Forwarded-For, and escapes text for two outputs, a
 * Content-Disposition value and HTML. The functions share no state and do not call one another.
 * Both parsers cut views off the caller's text piece by piece, cookies from the front and
 * addresses from the back, and copy out just the result.
 */
#include "web/http_util.h"

#include <fmt/format.h>

#include <algorithm>
#include <boost/asio/ip/address.hpp>

namespace web {

// The first pair with this exact, case-sensitive name wins. The split is at the first '=', so for
// "a=1; b=x=y" the name "b" gives "x=y". A pair without '=' is skipped, while "b=" gives an empty
// string rather than nullopt.
std::optional<std::string> cookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const auto end = header.find(';');
        std::string_view pair = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ') {
            pair.remove_prefix(1);
        }
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
    }
    return std::nullopt;
}

std::string clientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    // Compares text, not parsed addresses: an entry matches just the spelling it is written in.
    const auto trusted = [&](std::string_view address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) !=
               trustedProxies.end();
    };
    if (!trusted(peer)) {
        return peer;
    }
    // With P and Q trusted, peer P and header "X, Y, Q": Q is read first and is trusted, then Y is
    // not, so Y is returned and X is never looked at. If every hop is trusted, the leftmost one is
    // returned.
    std::string client = peer;
    while (!forwardedFor.empty()) {
        const auto comma = forwardedFor.rfind(',');
        std::string_view hop =
            comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
        forwardedFor =
            comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
        while (!hop.empty() && (hop.front() == ' ' || hop.front() == '\t')) {
            hop.remove_prefix(1);
        }
        while (!hop.empty() && (hop.back() == ' ' || hop.back() == '\t')) {
            hop.remove_suffix(1);
        }
        // The error_code overload reports a malformed or empty hop without throwing; client then
        // keeps the last address accepted.
        boost::system::error_code error;
        const auto address = boost::asio::ip::make_address(std::string(hop), error);
        if (error) {
            break;  // what the proxy did not write cannot be told from a forgery
        }
        client = address.to_string();
        if (!trusted(client)) {
            break;
        }
    }
    return client;
}

// Bytes outside the plain set never reach either name as they are, so a quote or line break cannot
// end the header value early. "é1.txt" (é is C3 A9) gives the fallback "_1.txt" and the encoded
// name "%C3%A91.txt".
std::string attachmentDisposition(std::string_view utf8FileName) {
    std::string fallback;
    std::string encoded;
    for (const char c : utf8FileName) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= 'a' && byte <= 'z') || c == '.' || c == '-' || c == '_';
        // One '_' per character that has no plain form (UTF-8 continuation bytes add none).
        if (plain) {
            fallback.push_back(c);
        } else if ((byte & 0xC0U) != 0x80U) {
            fallback.push_back('_');
        }
        if (plain) {
            encoded.push_back(c);
        } else {
            encoded += fmt::format("%{:02X}", byte);
        }
    }
    return fmt::format("attachment; filename=\"{}\"; filename*=UTF-8''{}", fallback, encoded);
}

// One pass over the input, so the '&' of an entity just written is not escaped again. Both quote
// characters are replaced, which suits attributes quoted either way.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace web
