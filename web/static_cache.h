#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace web {

// How browsers keep the static files.
//
// The page names the browser client and its libraries under <path>/assets/<version>/, where
// the version names the folder's contents: a browser keeps those files for a year without
// asking again, and the next build's page names a new version. Everything else (an older
// version, the files folder) carries a validator, so a reload asks and gets "304 Not
// Modified". Text files go out gzip-compressed where the build left a compressed copy.

// "v-" and 16 hex digits naming the contents of every file of `folder` (their paths and
// bytes; the compressed copies are left out, being made from the others). Instances built
// from the same sources give the same version. "v-0" for a folder that is not there.
std::string folderVersion(const std::filesystem::path& folder);

// Whether `segment` has the shape of a version made by folderVersion.
bool isFolderVersion(std::string_view segment);

// A strong entity tag of `file` as it is now (its size and modification time), quoted;
// `variant` tells representations of one file apart (the compressed one).
std::string entityTag(const std::filesystem::path& file, std::string_view variant = {});

// Whether an If-None-Match header names `tag` (or is "*").
bool matchesEntityTag(std::string_view ifNoneMatch, std::string_view tag);

// Whether an Accept-Encoding header admits gzip (named, or "*", without q=0).
bool acceptsGzip(std::string_view acceptEncoding);

}  // namespace web
