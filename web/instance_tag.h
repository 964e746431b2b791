#pragma once

#include <string>
#include <string_view>

namespace web {

// Several instances of the server behind one proxy: an instance's tag starts every value the
// proxy routes by — the browser cookie, each page's session token and each download link —
// as "<tag>-<value>". The tag is routing data only: the whole value is still looked up among
// the instance's own sessions, so a value with another instance's tag names nothing here. An
// empty tag (a single instance) leaves the values as they are.

// Whether `text` can be an instance's tag: 1 to 8 ASCII letters and digits.
bool isInstanceTag(std::string_view text);

// `value` with `tag` in front ("a1-value"), or `value` itself when `tag` is empty.
std::string tagged(std::string_view tag, std::string_view value);

// `value` without the instance tag in front of it, whichever instance's it is ("a1-x" → "x");
// a value without a tag is returned as it is.
std::string_view untagged(std::string_view value);

}  // namespace web
