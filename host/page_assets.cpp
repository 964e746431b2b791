/*
 * Describes the page a session loads: its style sheets, scripts, rules and client module, and the
 * URLs they come from. pageOptions derives two URL prefixes, one carrying the assets' version and
 * one for the files folder, fills the lists from them, then looks on disk for the optional plug-in
 * and appends what it finds. The style rules come from customStyleRules, a fixed text shared by
 * all calls.
 */
#include "host/page_assets.h"

namespace host {

// The literals join into one text, each rule ending with a line feed. The strength meter's white
// bar floats right over the gradient, so narrowing the bar uncovers the gradient from its red end.
const std::string& customStyleRules() {
    // The selectors are the class names our client gives the matching elements.
    static const std::string rules =
        ".x-action-col-icon {margin-right: 15px;}\n"
        ".x-grid-cell-inner:before {border: none !important;}\n"
        ".button:active, button:focus,button:pressed {outline-style: none; outline-width: 0px "
        "!important; outline-color: none !important;}\n"
        ".x-mymenu-item-text .x-menu-item-text {color: green; font-size: 12px; line-height: "
        "24px; font-family: Arial, Helvetica, sans-serif; font-weight: bold;}\n"
        ".x-form-strengthmeter {width : 100%; float: right; background: #ff4c00; "
        "background: -moz-linear-gradient(left, #ff4c00 0%, #edd712 50%, #1aff00 100%); "
        "background: -webkit-linear-gradient(left, #ff4c00 0%, #edd712 50%, #1aff00 100%); "
        "background: linear-gradient(to right, #ff4c00 0%, #edd712 50%, #1aff00 100%); "
        "filter: progid:DXImageTransform.Microsoft.gradient( startColorstr='#ff4c00', "
        "endColorstr='#1aff00',GradientType=1 );}\n"
        ".x-form-strengthmeter-scorebar {background-color: white; float: right; line-height: "
        "6px; width: 100%;}\n"
        ".x-treelist-nav .x-treelist-item-text {margin-right: 0px !important;}\n";
    return rules;
}

web::PageOptions pageOptions(const std::string& urlPath, const std::filesystem::path& filesFolder,
                             const std::string& assetsVersion) {
    // For example, path "/app" and version "v1" give "/app/assets/v1/".
    const std::string assets = urlPath + "/assets/" + assetsVersion + "/";
    const std::string files = urlPath + "/files/";
    web::PageOptions page;
    page.title = "BrimlowWater v1.0";
    page.iconUrl = files + "favicon.ico";
    // v4-shims maps the Font Awesome 4 names, such as "file-excel-o" in the image lists, to the
    // newer icons.
    page.stylesheets = {
        assets + "lib/fontawesome/css/all.min.css",
        assets + "lib/fontawesome/css/v4-shims.min.css",
        assets + "lib/tabulator/css/tabulator_simple.min.css",
        assets + "lib/flatpickr/flatpickr.min.css",
        // The screens' fonts with their Cyrillic glyphs, regular and bold.
        assets + "lib/fonts/roboto/400.css",
        assets + "lib/fonts/roboto/700.css",
        assets + "lib/fonts/roboto-condensed/400.css",
        assets + "lib/fonts/roboto-condensed/700.css",
        assets + "client/style.css",
    };
    page.scripts = {
        assets + "lib/js/mark.min.js",
        assets + "lib/tabulator/js/tabulator.min.js",
        assets + "lib/flatpickr/flatpickr.min.js",
        assets + "lib/flatpickr/l10n/ru.js",
    };
    // The password strength plug-in of the users editor, when installed in the files folder.
    if (std::filesystem::exists(filesFolder / "password.min.css")) {
        page.stylesheets.push_back(files + "password.min.css");
    }
    // Tested apart from the style sheet, so either file may be present alone.
    if (std::filesystem::exists(filesFolder / "password.min.js")) {
        page.scripts.push_back(files + "password.min.js");
    }
    page.styleRules = customStyleRules();
    page.clientModule = assets + "client/main.js";
    return page;
}

}  // namespace host
