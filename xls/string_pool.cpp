/*
 * Keeps one stored copy of each distinct text and hands out its number. A text to add is hashed to
 * a slot in `slots_` and compared with the texts already there; on a miss `store` copies it,
 * `views_` gets the view and the slot gets the id. Since `slots_` holds numbers and the views
 * point into heap blocks, the vectors may reallocate without disturbing an id or a view.
 */
#include "xls/string_pool.h"

#include <cstring>
#include <functional>

namespace xls {
namespace {

constexpr std::size_t kBlockSize = 64 << 10;
constexpr std::size_t kInitialSlots = 64;  // a power of two

}  // namespace

// Needs at least one free slot, or a probe for a new text would never end; `find` therefore
// handles the empty table itself and `intern` grows first. The mask works as a modulo because the
// table size stays a power of two.
std::size_t StringPool::slotFor(std::string_view text) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(text)&mask;; slot = (slot + 1) & mask) {
        if (slots_[slot] == 0 || views_[slots_[slot] - 1] == text) {
            return slot;
        }
    }
}

std::optional<std::uint32_t> StringPool::find(std::string_view text) const {
    if (slots_.empty()) {
        return std::nullopt;
    }
    const std::uint32_t entry = slots_[slotFor(text)];
    return entry == 0 ? std::nullopt : std::optional<std::uint32_t>(entry - 1);
}

std::uint32_t StringPool::intern(std::string_view text) {
    // Kept at most half full, so probes stay short and always end at a free slot.
    if ((views_.size() + 1) * 2 > slots_.size()) {
        // With 64 slots the 33rd text gets here: (32 + 1) * 2 = 66 is more than 64.
        grow();
    }
    // Looked up after any growth, which moves entries to other slots.
    const std::size_t slot = slotFor(text);
    if (slots_[slot] != 0) {
        return slots_[slot] - 1;
    }
    views_.push_back(store(text));
    slots_[slot] = size();
    return size() - 1;
}

std::string_view StringPool::store(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    char* place;
    if (text.size() > kBlockSize / 4) {
        // A long text gets a block of its own, so the shared block is not left half empty.
        place = longTexts_.emplace_back(std::make_unique<char[]>(text.size())).get();
    } else {
        if (text.size() > blockFree_) {
            // The tail of the previous block is given up, at most 16383 bytes, as longer texts
            // took the other branch.
            blocks_.push_back(std::make_unique<char[]>(kBlockSize));
            blockFree_ = kBlockSize;
        }
        place = blocks_.back().get() + (kBlockSize - blockFree_);
        blockFree_ -= text.size();
    }
    std::memcpy(place, text.data(), text.size());
    return {place, text.size()};
}

void StringPool::grow() {
    std::vector<std::uint32_t> old = std::move(slots_);
    slots_.assign(old.empty() ? kInitialSlots : old.size() * 2, 0);
    for (std::uint32_t entry : old) {
        if (entry != 0) {
            // Only the position depends on the table size; ids stay as they were.
            slots_[slotFor(views_[entry - 1])] = entry;
        }
    }
}

void StringPool::clear() {
    blocks_.clear();
    longTexts_.clear();
    blockFree_ = 0;
    views_.clear();
    slots_.clear();
}

}  // namespace xls
