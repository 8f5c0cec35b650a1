// A view of one index page's bytes (layout in ntx_format.h): the key count,
// the offset table and the items, with the moves that changes need.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "tables/ntx/ntx_format.h"

namespace rz::tables::ntx {

class PageView {
 public:
  // REQUIRES: page_layout_fits(key_length, max_keys); b holds kBlockSize bytes.
  PageView(std::uint8_t* b, int max_keys, int key_length)
      : b_(b), max_keys_(max_keys), key_length_(key_length), item_size_(key_length + 8) {}

  int count() const { return get16(b_); }
  void set_count(int k) { put16(b_, static_cast<std::uint32_t>(k)); }
  std::uint32_t item_offset(int slot) const { return get16(b_ + 2 + 2 * slot); }
  void set_item_offset(int slot, std::uint32_t off) { put16(b_ + 2 + 2 * slot, off); }
  std::uint8_t* item(int slot) const { return b_ + item_offset(slot); }
  std::uint32_t child(int slot) const { return get32(item(slot)); }
  void set_child(int slot, std::uint32_t ref) { put32(item(slot), ref); }
  std::uint32_t recno(int slot) const { return get32(item(slot) + 4); }
  std::string_view key(int slot) const {
    return {reinterpret_cast<const char*>(item(slot) + 8), static_cast<std::size_t>(key_length_)};
  }
  bool is_leaf() const { return child(0) == 0; }

  // Empties the page: no keys, items laid out in slot order, zeros.
  void format() {
    std::memset(b_, 0, kBlockSize);
    for (int i = 0; i <= max_keys_; ++i)
      set_item_offset(i, items_start(max_keys_) + static_cast<std::uint32_t>(i * item_size_));
  }

  // Checks what a page read from a file must satisfy before it is used:
  // count within MaxKeys, every slot's item inside the page, children all
  // zero (leaf) or all set. Lays the items out afresh (slot order) when the
  // offset table is not a permutation of the item places, so that changes
  // can take free items from slots past the count. False when unusable.
  bool validate_and_normalize();

  // Inserts an item at `slot`, moving later slots (the last child too) up.
  // REQUIRES: count() < max_keys.
  void insert(int slot, std::uint32_t child, std::uint32_t recno, const std::uint8_t* key);
  // Removes the item at `slot` (slot < count), moving later slots down.
  void erase(int slot);

  // Raw items of slots [0, count] (the last child's item included), in
  // slot order, each item_size bytes.
  void gather(std::vector<std::uint8_t>& out) const;
  // Formats the page with `n` keys from `items` (n + 1 items, the last one
  // giving the last child only).
  void assign(const std::uint8_t* items, int n);

  int max_keys() const { return max_keys_; }
  int item_size() const { return item_size_; }

 private:
  std::uint8_t* b_;
  int max_keys_;
  int key_length_;
  int item_size_;
};

// Items of two neighbouring pages and their separator, in key order: the
// left page's keys, the separator (carrying the left page's last child),
// the right page's keys and the right page's last child.
struct Combined {
  std::vector<std::uint8_t> bytes;
  int item_size = 0;
  int size() const { return static_cast<int>(bytes.size()) / item_size; }
  std::uint8_t* at(int i) { return bytes.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(item_size); }
};

Combined combine(const PageView& left, const std::uint8_t* separator, const PageView& right);

// Splits combined items (ending with the last-child item) into the left
// page (`left_keys` keys), a separator and the right page; the separator's
// child becomes the left page's last child. Writes the separator's record
// number and key into `parent_item` (whose child stays the left page).
void distribute(Combined& c, int left_keys, PageView& left, PageView& right,
                std::uint8_t* parent_item);

}  // namespace rz::tables::ntx
