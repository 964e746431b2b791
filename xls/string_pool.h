#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace xls {

// Interned strings numbered 0, 1, 2... in the order first added. Texts are packed one after
// another in large blocks and found again through an open-addressing table of ids, so a
// workbook with many distinct texts costs little more than the texts themselves. A view
// returned by `at` stays valid until `clear`.
class StringPool {
public:
    // The id of `text`, adding it when new.
    std::uint32_t intern(std::string_view text);
    std::optional<std::uint32_t> find(std::string_view text) const;
    std::string_view at(std::uint32_t id) const { return views_[id]; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(views_.size()); }
    void clear();

private:
    // The slot holding `text`, or the free slot where it would go.
    std::size_t slotFor(std::string_view text) const;
    std::string_view store(std::string_view text);
    void grow();

    std::vector<std::unique_ptr<char[]>> blocks_;     // short texts, packed
    std::vector<std::unique_ptr<char[]>> longTexts_;  // one each
    std::size_t blockFree_ = 0;                       // bytes left in the last block
    std::vector<std::string_view> views_;
    std::vector<std::uint32_t> slots_;  // id + 1; 0 marks a free slot
};

}  // namespace xls
