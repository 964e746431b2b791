/*
 * Names a folder's contents by hash, makes an entity tag from a file's size and modification time,
 * and reads the request headers that decide between a full, an unchanged and a compressed answer.
 * The two header readers split their value with the same list walker and judge each element in a
 * lambda. Nothing is cached between calls, so folderVersion reads the whole folder each time.
 */
#include "web/static_cache.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

namespace web {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// One FNV-1a step per byte: xor first, then multiply modulo 2^64. The hash is carried in and out,
// so splitting the input into pieces does not change the result.
void mix(std::uint64_t& hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
    }
}

std::string_view trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Calls `visit` with each trimmed element of a comma-separated header value.
template <typename Visit>
void forEachListElement(std::string_view header, Visit visit) {
    while (!header.empty()) {
        const auto comma = header.find(',');
        // Without a comma, substr takes the whole rest. "a,,b" also visits an empty element, while
        // "a," ends after "a".
        visit(trimmed(header.substr(0, comma)));
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    }
}

}  // namespace

std::string folderVersion(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return "v-0";
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() != ".gz") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());  // the same order on every machine
    std::uint64_t hash = kFnvOffset;
    std::vector<char> buffer(1 << 16);
    for (const auto& file : files) {
        mix(hash, fs::relative(file, folder).generic_string());
        // The NUL ends the path; without it, file "a" holding "bc" and file "ab" holding "c" would
        // feed the same bytes.
        mix(hash, std::string_view("\0", 1));
        std::ifstream in(file, std::ios::binary);
        // The last, short read fails but still delivers bytes, hence the gcount test: 70000 bytes
        // come as 65536 and then 4464.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            mix(hash, std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
        }
    }
    return fmt::format("v-{:016x}", hash);
}

bool isFolderVersion(std::string_view segment) {
    // 18 is "v-" plus 16 digits, so the "v-0" of an absent folder does not pass; nor do capitals,
    // which folderVersion never prints.
    return segment.size() == 18 && segment.starts_with("v-") &&
           std::all_of(segment.begin() + 2, segment.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string entityTag(const fs::path& file, std::string_view variant) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    const auto modified =
        static_cast<std::uint64_t>(fs::last_write_time(file, error).time_since_epoch().count());
    // A size of 255, a time count of 16 and the variant "gz" give "ff-10-gz", quotes included.
    return fmt::format("\"{:x}-{:x}{}{}\"", size, modified, variant.empty() ? "" : "-", variant);
}

bool matchesEntityTag(std::string_view ifNoneMatch, std::string_view tag) {
    bool matches = false;
    forEachListElement(ifNoneMatch, [&](std::string_view element) {
        if (element.starts_with("W/")) {
            element.remove_prefix(2);  // a weak comparison is what If-None-Match asks for
        }
        // The walker cannot stop early, so an earlier match is kept through the remaining
        // elements.
        matches = matches || element == "*" || element == tag;
    });
    return matches;
}

bool acceptsGzip(std::string_view acceptEncoding) {
    // gzip named outright wins over "*"; either is refused by a quality of 0.
    std::optional<bool> gzip;
    std::optional<bool> any;
    forEachListElement(acceptEncoding, [&](std::string_view element) {
        const auto semicolon = element.find(';');
        const std::string_view coding = trimmed(element.substr(0, semicolon));
        bool wanted = true;
        if (const auto q = element.find("q=", semicolon);
            semicolon != std::string_view::npos && q != std::string_view::npos) {
            const std::string quality(trimmed(element.substr(q + 2)));
            wanted = std::strtod(quality.c_str(), nullptr) > 0;
        }
        if (coding == "gzip") {
            gzip = wanted;
        } else if (coding == "*") {
            any = wanted;
        }
    });
    // "gzip;q=0, *" gives gzip = false and any = true, so the answer is false; a header naming
    // neither also gives false.
    return gzip.value_or(any.value_or(false));
}

}  // namespace web
