#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xls/sheet.h"
#include "xls/style.h"

namespace xls {

// A workbook held in memory: its sheets in order, and the strings and styles the cells
// refer to. Write it with saveXls() (xls/xls_writer.h); read a template with readXlsx().
class Workbook {
public:
    Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Adds a sheet after the existing ones. Its name is made valid (see sheet_name.h), so
    // it may differ from `wantedName`: read it back from Sheet::name().
    Sheet& addSheet(std::string_view wantedName);
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    Sheet& sheet(int index) { return *sheets_.at(index); }
    const Sheet& sheet(int index) const { return *sheets_.at(index); }
    // Removes every sheet, string and style.
    void clear();

    // Interns a style; equal styles share one id. Style 0 is the default look.
    StyleId addStyle(const Style& style);
    const Style& style(StyleId id) const { return styles_.at(id); }
    int styleCount() const { return static_cast<int>(styles_.size()); }

    // Interns a string; equal strings share one id.
    std::uint32_t addString(std::string_view text);
    const std::string& string(std::uint32_t id) const { return strings_[id]; }
    std::optional<std::uint32_t> findString(std::string_view text) const;
    std::uint32_t stringCount() const { return static_cast<std::uint32_t>(strings_.size()); }

    struct Found {
        Sheet* sheet;
        CellRef cell;
    };
    // Text cells on every sheet whose whole value equals `text` (case and all).
    std::vector<Found> findAll(std::string_view text);

private:
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::deque<std::string> strings_;  // a deque keeps the views below valid
    std::unordered_map<std::string_view, std::uint32_t> stringIds_;
    std::vector<Style> styles_;
    std::unordered_map<std::size_t, std::vector<StyleId>> styleIds_;  // by hashStyle
};

}  // namespace xls
