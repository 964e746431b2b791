#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// The value of cookie `name` in a Cookie header, if present.
std::optional<std::string> cookieValue(std::string_view header, std::string_view name);

// "attachment" with an ASCII fallback name and the UTF-8 name as RFC 5987 ext-value
// (RFC 6266), so every browser saves the file under its real name.
std::string attachmentDisposition(std::string_view utf8FileName);

// The address of the client behind `peer`: the peer itself, unless it is one of the trusted
// proxies; then the nearest address of X-Forwarded-For (`forwardedFor`, read from its end)
// that is not a trusted proxy, since anyone may put any address at its start. The peer when
// the header names none.
std::string clientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// Escapes text for an HTML attribute or element body.
std::string escapeHtml(std::string_view text);

}  // namespace web
