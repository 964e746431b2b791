#pragma once

#include <filesystem>
#include <string>

#include "web/page.h"

namespace host {

// The page every session loads: title, icon, libraries, the client and the style rules.
// Plug-in files of the files folder ("password.min.js/.css") are added when present.
web::PageOptions pageOptions(const std::string& urlPath, const std::filesystem::path& filesFolder);

// The custom style rules added to every page, one rule per selector.
const std::string& customStyleRules();

}  // namespace host
