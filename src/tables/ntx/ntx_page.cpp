#include "tables/ntx/ntx_page.h"

#include <array>

namespace rz::tables::ntx {

bool PageView::validate_and_normalize() {
  const int k = count();
  if (k > max_keys_) return false;
  const std::uint32_t start = items_start(max_keys_);
  const std::uint32_t last_place = kBlockSize - static_cast<std::uint32_t>(item_size_);
  bool permutation = true;
  std::array<bool, kBlockSize> seen{};
  for (int i = 0; i <= max_keys_; ++i) {
    const std::uint32_t off = item_offset(i);
    const bool inside = off >= start && off <= last_place;
    if (!inside) {
      if (i <= k) return false;  // a used slot pointing outside the page
      permutation = false;
      continue;
    }
    if ((off - start) % static_cast<std::uint32_t>(item_size_) != 0 || seen[off]) permutation = false;
    seen[off] = true;
  }
  const bool leaf = child(0) == 0;
  for (int i = 1; i <= k; ++i)
    if ((child(i) == 0) != leaf) return false;
  if (!permutation) {
    std::vector<std::uint8_t> items;
    gather(items);
    assign(items.data(), k);
  }
  return true;
}

void PageView::insert(int slot, std::uint32_t child_ref, std::uint32_t rec,
                      const std::uint8_t* key_bytes) {
  const int k = count();
  const std::uint32_t free_off = item_offset(k + 1);
  for (int i = k + 1; i > slot; --i) set_item_offset(i, item_offset(i - 1));
  set_item_offset(slot, free_off);
  std::uint8_t* it = b_ + free_off;
  put32(it, child_ref);
  put32(it + 4, rec);
  std::memcpy(it + 8, key_bytes, static_cast<std::size_t>(key_length_));
  set_count(k + 1);
}

void PageView::erase(int slot) {
  const int k = count();
  const std::uint32_t off = item_offset(slot);
  for (int i = slot; i < k; ++i) set_item_offset(i, item_offset(i + 1));
  set_item_offset(k, off);
  set_count(k - 1);
}

void PageView::gather(std::vector<std::uint8_t>& out) const {
  const int k = count();
  out.resize(static_cast<std::size_t>(k + 1) * static_cast<std::size_t>(item_size_));
  for (int i = 0; i <= k; ++i)
    std::memcpy(out.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(item_size_),
                item(i), static_cast<std::size_t>(item_size_));
}

void PageView::assign(const std::uint8_t* items, int n) {
  // Copy first: `items` may point into this very page.
  std::vector<std::uint8_t> copy(items, items + static_cast<std::size_t>(n + 1) *
                                                    static_cast<std::size_t>(item_size_));
  format();
  std::memcpy(b_ + items_start(max_keys_), copy.data(), copy.size());
  // The last child's item holds only a child: no record number or key.
  std::uint8_t* last = b_ + items_start(max_keys_) +
                       static_cast<std::size_t>(n) * static_cast<std::size_t>(item_size_);
  std::memset(last + 4, 0, static_cast<std::size_t>(item_size_ - 4));
  set_count(n);
}

Combined combine(const PageView& left, const std::uint8_t* separator, const PageView& right) {
  Combined c;
  c.item_size = left.item_size();
  std::vector<std::uint8_t> l, r;
  left.gather(l);
  right.gather(r);
  const std::size_t is = static_cast<std::size_t>(c.item_size);
  c.bytes.reserve(l.size() + r.size());
  c.bytes.insert(c.bytes.end(), l.begin(), l.end() - static_cast<std::ptrdiff_t>(is));
  // The separator with the left page's last child in front of it.
  const std::size_t sep_at = c.bytes.size();
  c.bytes.insert(c.bytes.end(), separator, separator + is);
  std::memcpy(c.bytes.data() + sep_at, l.data() + l.size() - is, 4);
  c.bytes.insert(c.bytes.end(), r.begin(), r.end());
  return c;
}

// Splits combined items (ending with the last-child item) into the left
// page (`left_keys` keys), a separator and the right page; the separator's
// child becomes the left page's last child. Writes the separator's record
// number and key into `parent_item` (whose child stays the left page).
void distribute(Combined& c, int left_keys, PageView& left, PageView& right,
                std::uint8_t* parent_item) {
  const int total_keys = c.size() - 1;
  std::uint8_t* sep = c.at(left_keys);
  std::vector<std::uint8_t> left_items(c.at(0), c.at(left_keys + 1));
  // The separator's item becomes the left page's last-child item.
  std::memcpy(parent_item + 4, sep + 4, static_cast<std::size_t>(c.item_size - 4));
  left.assign(left_items.data(), left_keys);
  right.assign(c.at(left_keys + 1), total_keys - left_keys - 1);
}

}  // namespace rz::tables::ntx
