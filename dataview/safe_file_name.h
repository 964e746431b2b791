#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dataview {

// Longest file name the usual file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// Text from the data (a client's name, a contract number) made fit to name one file inside
// a folder: every character that a file system refuses or that changes the path ('/', '\',
// "..", control characters, and :*?"<>| that Windows refuses — a download is saved there
// too) and leading dots become '_', so the file always lands in the folder it is written to
// and is never hidden; letters of any script stay readable; an empty text becomes "_". A
// text longer than `maxBytes` is cut on a character boundary, never refused.
std::string safeFileName(std::string_view text, std::size_t maxBytes = kMaxFileNameBytes);

}  // namespace dataview
