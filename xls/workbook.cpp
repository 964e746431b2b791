/*
 * Holds the sheets of a workbook and the tables of styles and strings their cells refer to by
 * number. Adding a style or string returns the existing id when an equal one is known and
 * otherwise appends it, so an id is a position in its table. Both the constructor and `clear` lead
 * to the same starting state, in which the plain style is already registered.
 */
#include "xls/workbook.h"

#include "xls/error.h"
#include "xls/sheet_name.h"

namespace xls {

Workbook::Workbook() {
    clear();
}

Sheet& Workbook::addSheet(std::string_view wantedName) {
    // Names are read from the sheets on each call, so the new name is checked against the current
    // ones.
    std::vector<std::string> taken;
    taken.reserve(sheets_.size());
    for (const auto& sheet : sheets_) {
        taken.push_back(sheet->name());
    }
    sheets_.push_back(std::make_unique<Sheet>(*this, validSheetName(wantedName, taken)));
    // Each sheet is its own heap object, so the reference survives the adding of further sheets
    // and ends with `clear`.
    return *sheets_.back();
}

void Workbook::clear() {
    sheets_.clear();
    stringIds_.clear();
    strings_.clear();
    styles_.clear();
    styleIds_.clear();
    // Must follow the clearing of both style tables: the first style added gets id 0, which is
    // `kDefaultStyle`.
    addStyle(Style{});
}

StyleId Workbook::addStyle(const Style& style) {
    auto& candidates = styleIds_[hashStyle(style)];
    // Different styles can share a hash, so only the full comparison decides.
    for (StyleId id : candidates) {
        if (styles_[id] == style) {
            return id;
        }
    }
    const auto id = static_cast<StyleId>(styles_.size());
    // Tested before anything is appended, so `styles_` is unchanged when this throws.
    if (id > kMaxStyleId) {
        throw Error("Too many distinct cell styles in one workbook");
    }
    styles_.push_back(style);
    candidates.push_back(id);
    return id;
}

std::uint32_t Workbook::addString(std::string_view text) {
    if (const auto found = stringIds_.find(text); found != stringIds_.end()) {
        return found->second;
    }
    const auto id = static_cast<std::uint32_t>(strings_.size());
    strings_.emplace_back(text);
    // The key is made from the stored copy, not from the caller's text, which may be gone after
    // the call.
    stringIds_.emplace(strings_.back(), id);
    return id;
}

std::optional<std::uint32_t> Workbook::findString(std::string_view text) const {
    if (const auto found = stringIds_.find(text); found != stringIds_.end()) {
        return found->second;
    }
    return std::nullopt;
}

// Hits come sheet by sheet in workbook order. The sheet pointers do not own anything and are valid
// until `clear`.
std::vector<Workbook::Found> Workbook::findAll(std::string_view text) {
    std::vector<Found> found;
    for (auto& sheet : sheets_) {
        for (const CellRef& cell : sheet->find(text)) {
            found.push_back({sheet.get(), cell});
        }
    }
    return found;
}

Style& Style::withBorders(BorderLine line, Colour colour) {
    left = right = top = bottom = BorderSide{line, colour};
    return *this;
}

// Styles that compare equal must hash equal, so mix in nothing that `operator==` ignores. A new
// field left out here would only cause more collisions.
std::size_t hashStyle(const Style& style) {
    std::size_t seed = std::hash<std::string>{}(style.font.name);
    const auto mix = [&seed](std::size_t value) {
        // The running seed feeds into each step, so order counts and swapping the left and right
        // borders changes the mixing.
        seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<double>{}(style.font.size));
    // Each flag has its own bit: bold with wrap gives 1 + 8 = 9.
    mix(static_cast<std::size_t>(style.font.bold) | (std::size_t{style.font.italic} << 1) |
        (std::size_t{style.font.underline} << 2) | (std::size_t{style.wrap} << 3));
    mix(style.font.colour.rgb);
    mix(style.fill.rgb);
    for (const BorderSide* side : {&style.left, &style.right, &style.top, &style.bottom}) {
        // The shift keeps the low four bits for the line kind, whose values go up to 7.
        mix(static_cast<std::size_t>(side->line) ^ (std::size_t{side->colour.rgb} << 4));
    }
    mix(static_cast<std::size_t>(style.horizontal) |
        (static_cast<std::size_t>(style.vertical) << 4));
    mix(std::hash<std::string>{}(style.numberFormat));
    return seed;
}

}  // namespace xls
