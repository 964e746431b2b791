#pragma once

#include <filesystem>
#include <string>

#include "web/page.h"

namespace host {

// The page every session loads: title, icon, libraries, the client and the style rules.
// Plug-in files of the files folder ("password.min.js/.css") are added when present. The
// client and libraries are named under the assets' version (web::folderVersion), so
// browsers keep them until the next build.
web::PageOptions pageOptions(const std::string& urlPath, const std::filesystem::path& filesFolder,
                             const std::string& assetsVersion);

// The custom style rules added to every page, one rule per selector.
const std::string& customStyleRules();

}  // namespace host
