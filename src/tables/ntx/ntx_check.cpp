/*
 * Checks an index file offline and reports what is wrong with it, holding the whole file in
 * memory. The run parses and tests the header, then walks the tree from the root and marks each
 * block it reaches, follows the free chain over the same marks, and reports blocks that neither
 * reached. When the options give a key for each record, it also compares the keys found in the
 * tree with the table. Every finding is counted in the result and the first ones are kept as text;
 * the file is only read.
 */
#include "tables/ntx/ntx_check.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "tables/ntx/ntx_key.h"

namespace rz::tables {

using ntx::get16;
using ntx::get32;
using ntx::kBlockSize;

namespace {

// Bounds the walk's stack: a page below this many levels is reported and not entered, so a cycle
// of child references cannot grow the stack without end.
constexpr int kMaxDepth = 64;

class Checker {
 public:
  Checker(platform::File& file, const NtxCheckOptions& options, NtxCheckResult& result)
      : file_(file), opt_(options), r_(result) {}

  void run();

 private:
  // Every problem is counted, but only the first max_listed are kept as text, so a badly broken
  // file still gives an exact count.
  void problem(std::string text) {
    ++r_.problem_count;
    if (r_.problems.size() < opt_.max_listed) r_.problems.push_back(std::move(text));
  }
  bool check_header();
  // Offset of a page reference, or 0 (with a problem) when it cannot be one.
  std::uint32_t page_at(std::uint32_t ref, const std::string& where);
  const std::uint8_t* page(std::uint32_t off) { return data_.data() + off; }
  // Validates a page's own layout; false when its items cannot be read.
  bool page_usable(std::uint32_t off);
  void walk_tree();
  void walk_free_chain();
  void find_lost_pages();
  void check_table_side();
  void see_key(std::string_view key, std::uint32_t recno, std::uint32_t off, int slot);

  platform::File& file_;
  const NtxCheckOptions& opt_;
  NtxCheckResult& r_;
  std::vector<std::uint8_t> data_;
  std::uint64_t blocks_ = 0;
  // A block gets one mark for its first visit, so a page reached twice (a shared or cyclic child,
  // a free page also in the tree) is found by its mark.
  std::vector<std::uint8_t> state_;  // per block: 0 unseen, 1 tree, 2 free
  int max_keys_ = 0;
  int key_length_ = 0;
  int item_size_ = 0;
  bool large_ = false;
  std::string previous_key_;
  bool have_previous_ = false;
  std::vector<std::string> stored_;        // key per record number (table side)
  std::vector<std::uint32_t> times_seen_;  // per record number
};

// Returns false when the tree cannot be walked. A layout that does not fit a page stops at once,
// because each later check reads items through max_keys and key_length. Item size, half page and
// decimals are only reported: the walk takes the item size from the key length.
bool Checker::check_header() {
  const ntx::Header& h = r_.header;
  bool usable = true;
  if (h.type & ntx::kTypeRefused) {
    problem("header: type flags " + std::to_string(h.type) + " have a refused bit (0x0800-0x4000)");
    usable = false;
  }
  // Accepted are flags with both 0x0002 and 0x0004 set, or exactly 0x0003.
  if ((h.type & 0x0006) != 0x0006 && h.type != 0x0003) {
    problem("header: type flags " + std::to_string(h.type) + " lack 0x0002 and 0x0004");
    usable = false;
  }
  if (h.key_text.empty() || static_cast<unsigned char>(h.key_text[0]) < 32) {
    problem("header: key expression text is empty or starts with a control character");
    usable = false;
  }
  if (!ntx::page_layout_fits(h.key_length, h.max_keys)) {
    problem("header: " + std::to_string(h.max_keys) + " keys of length " +
            std::to_string(h.key_length) + " do not fit a page");
    return false;
  }
  if (h.item_size != h.key_length + 8)
    problem("header: item size " + std::to_string(h.item_size) + ", expected " +
            std::to_string(h.key_length + 8));
  if (h.half_page != h.max_keys / 2)
    problem("header: half page " + std::to_string(h.half_page) + ", expected " +
            std::to_string(h.max_keys / 2));
  if (h.decimals > h.key_length)
    problem("header: " + std::to_string(h.decimals) + " decimals in a key of length " +
            std::to_string(h.key_length));
  return usable;
}

// In a large file a reference counts blocks; otherwise it is a byte offset. Offset 0 is the header
// and is refused, so 0 can mark a failure. A byte offset must also fall on a block boundary inside
// the file.
std::uint32_t Checker::page_at(std::uint32_t ref, const std::string& where) {
  const std::uint64_t off = large_ ? static_cast<std::uint64_t>(ref) * kBlockSize : ref;
  if (off == 0 || off % kBlockSize != 0 || off / kBlockSize >= blocks_) {
    problem(where + ": page reference " + std::to_string(ref) +
            " is not a page of the file");
    return 0;
  }
  return static_cast<std::uint32_t>(off);
}

// A page with k keys has k + 1 slots; the last holds only a child. Each slot's offset must leave a
// whole item inside the page. Sorted offsets closer than one item overlap. Slot 0's child decides
// whether the page is a leaf, and every other slot must agree.
bool Checker::page_usable(std::uint32_t off) {
  const std::uint8_t* p = page(off);
  const std::string where = "page " + std::to_string(off);
  const int k = get16(p);
  if (k > max_keys_) {
    problem(where + ": " + std::to_string(k) + " keys, more than " + std::to_string(max_keys_));
    return false;
  }
  const std::uint32_t start = ntx::items_start(max_keys_);
  std::vector<std::uint32_t> used;
  for (int i = 0; i <= k; ++i) {
    const std::uint32_t o = get16(p + 2 + 2 * i);
    if (o < start || o + static_cast<std::uint32_t>(item_size_) > kBlockSize) {
      problem(where + ": slot " + std::to_string(i) + " item offset " + std::to_string(o) +
              " is outside the items");
      return false;
    }
    used.push_back(o);
  }
  std::sort(used.begin(), used.end());
  for (std::size_t i = 1; i < used.size(); ++i)
    if (used[i] - used[i - 1] < static_cast<std::uint32_t>(item_size_)) {
      problem(where + ": items at " + std::to_string(used[i - 1]) + " and " +
              std::to_string(used[i]) + " overlap");
      return false;
    }
  const bool leaf = get32(p + get16(p + 2)) == 0;
  for (int i = 1; i <= k; ++i)
    if ((get32(p + get16(p + 2 + 2 * i)) == 0) != leaf) {
      problem(where + ": some slots have a child page and some do not");
      return false;
    }
  return true;
}

// Keys arrive in tree order, so each is compared with the one before it as bytes, in the header's
// direction. Only the first key seen for a record number is stored; times_seen_ counts every
// sighting for the table check.
void Checker::see_key(std::string_view key, std::uint32_t recno, std::uint32_t off, int slot) {
  ++r_.keys;
  const std::string where = "page " + std::to_string(off) + " slot " + std::to_string(slot);
  if (have_previous_) {
    const int c = compare_keys(previous_key_, key, KeyType::character, r_.header.descending, true);
    if (c > 0) problem(where + ": key out of order");
    if (c == 0 && r_.header.unique) problem(where + ": repeated key in a unique index");
  }
  previous_key_.assign(key);
  have_previous_ = true;
  if (recno == 0) {
    problem(where + ": record number 0");
    return;
  }
  if (!opt_.key_of) return;
  if (recno > opt_.record_count) {
    problem(where + ": record number " + std::to_string(recno) + " beyond the table's " +
            std::to_string(opt_.record_count) + " records");
    return;
  }
  if (times_seen_[recno]++ == 0) stored_[recno].assign(key);
}

// An in-order walk without recursion. For each slot the child before it is walked first, then the
// slot's key; slot k has no key, so reaching it pops the page. The first leaf reached sets the
// depth every other leaf must have.
void Checker::walk_tree() {
  struct Frame {
    std::uint32_t off;
    int slot;
    bool descended;  // the child before `slot` was walked
    int depth;
  };
  const std::uint32_t root = page_at(r_.header.root, "header root");
  if (root == 0) return;
  int leaf_depth = -1;
  std::vector<Frame> stack;
  auto enter = [&](std::uint32_t off, int depth) {
    if (depth > kMaxDepth) {
      problem("page " + std::to_string(off) + ": deeper than " + std::to_string(kMaxDepth) + " levels");
      return;
    }
    std::uint8_t& st = state_[off / kBlockSize];
    if (st != 0) {
      problem("page " + std::to_string(off) + ": reached a second time");
      return;
    }
    st = 1;
    ++r_.pages;
    if (!page_usable(off)) return;
    const int k = get16(page(off));
    if (k == 0 && off != root) problem("page " + std::to_string(off) + ": no keys (not the root)");
    stack.push_back({off, 0, false, depth});
  };
  enter(root, 1);
  while (!stack.empty()) {
    Frame& f = stack.back();
    const std::uint8_t* p = page(f.off);
    const int k = get16(p);
    const std::uint8_t* item = p + get16(p + 2 + 2 * f.slot);
    const std::uint32_t child = get32(item);
    if (!f.descended) {
      f.descended = true;
      if (child != 0) {
        const std::uint32_t c = page_at(child, "page " + std::to_string(f.off) + " slot " +
                                                   std::to_string(f.slot));
        if (c != 0) {
          const int d = f.depth + 1;
          enter(c, d);  // may move the stack: f is not used after this
        }
        // The top of the stack is read again: it is the new child, or this frame if the child was
        // refused, which then goes on to its key because descended is already set.
        continue;
      }
      if (leaf_depth < 0) leaf_depth = f.depth;
      // Checked at slot 0 only, so each leaf is reported once.
      if (f.slot == 0 && f.depth != leaf_depth)
        problem("page " + std::to_string(f.off) + ": leaf at depth " + std::to_string(f.depth) +
                ", other leaves at " + std::to_string(leaf_depth));
      r_.depth = std::max(r_.depth, f.depth);
    }
    if (f.slot < k) {
      see_key(std::string_view(reinterpret_cast<const char*>(item + 8),
                               static_cast<std::size_t>(key_length_)),
              get32(item + 4), f.off, f.slot);
      ++f.slot;
      f.descended = false;
    } else {
      stack.pop_back();
    }
  }
}

// Must run after walk_tree, whose marks show a free page that is also in the tree. The next link
// is the four bytes at slot 0's item. The chain ends at the first bad link, a loop or a tree page.
void Checker::walk_free_chain() {
  std::uint32_t ref = r_.header.free_page;
  while (ref != 0) {
    const std::uint32_t off = page_at(ref, "free chain");
    if (off == 0) return;
    std::uint8_t& st = state_[off / kBlockSize];
    if (st == 1) {
      problem("free page " + std::to_string(off) + ": also in the tree");
      return;
    }
    if (st == 2) {
      problem("free page " + std::to_string(off) + ": the free chain comes back to it");
      return;
    }
    st = 2;
    ++r_.free_pages;
    const std::uint8_t* p = page(off);
    if (get16(p) != 0) problem("free page " + std::to_string(off) + ": holds keys");
    const std::uint32_t o = get16(p + 2);
    if (o + 4 > kBlockSize) {
      problem("free page " + std::to_string(off) + ": slot 0 offset outside the page");
      return;
    }
    ref = get32(p + o);
  }
}

// Block 0 is the header and is not counted.
void Checker::find_lost_pages() {
  for (std::uint64_t b = 1; b < blocks_; ++b)
    if (state_[b] == 0)
      problem("page " + std::to_string(b * kBlockSize) + ": neither in the tree nor free");
}

// In a unique index a record with no entry is not a problem when its key is held by another
// record. For example, if records 3 and 7 both have key "AB" and only 3 is in the index, 7 is not
// reported.
void Checker::check_table_side() {
  if (!opt_.key_of) return;
  std::unordered_set<std::string> unique_keys;
  if (r_.header.unique)
    for (std::uint32_t n = 1; n <= opt_.record_count; ++n)
      if (times_seen_[n] > 0) unique_keys.insert(stored_[n]);
  std::string key;
  for (std::uint32_t n = 1; n <= opt_.record_count; ++n) {
    key.clear();
    const bool belongs = opt_.key_of(n, key);
    const std::string rec = "record " + std::to_string(n);
    if (times_seen_[n] > 1)
      problem(rec + ": in the index " + std::to_string(times_seen_[n]) + " times");
    if (!belongs) {
      if (times_seen_[n] > 0) problem(rec + ": in the index though its condition is false");
      continue;
    }
    if (times_seen_[n] == 0) {
      if (!(r_.header.unique && unique_keys.count(key)))
        problem(rec + ": not in the index (key \"" + key + "\")");
      continue;
    }
    if (stored_[n] != key)
      problem(rec + ": stored key \"" + stored_[n] + "\" differs from its key \"" + key + "\"");
  }
}

// Lengths over 32 bits are refused because page offsets are 32-bit. A trailing partial block is
// reported but ignored, since blocks_ rounds down.
void Checker::run() {
  const std::uint64_t len = file_.length();
  if (len < kBlockSize) {
    problem("file of " + std::to_string(len) + " bytes is shorter than its header");
    return;
  }
  if (len > 0xFFFFFFFFull) {
    problem("file longer than 4 GB");
    return;
  }
  data_.resize(static_cast<std::size_t>(len));
  if (file_.read_at(0, data_.data(), data_.size()) != data_.size()) {
    problem("the file cannot be read whole");
    return;
  }
  if (len % kBlockSize != 0)
    problem("file length " + std::to_string(len) + " is not a whole number of pages");
  blocks_ = len / kBlockSize;
  state_.assign(blocks_, 0);
  ntx::Header& h = r_.header;
  ntx::parse_header(data_.data(), h);  // the checks are repeated one by one below
  r_.header_read = true;
  if (!check_header()) return;
  max_keys_ = h.max_keys;
  key_length_ = h.key_length;
  item_size_ = h.key_length + 8;
  large_ = (h.type & ntx::kTypeLargeFile) != 0;
  if (opt_.key_of) {
    // One slot more than the record count, so a record number indexes directly; slot 0 stays
    // unused.
    stored_.assign(static_cast<std::size_t>(opt_.record_count) + 1, std::string());
    times_seen_.assign(static_cast<std::size_t>(opt_.record_count) + 1, 0);
  }
  walk_tree();
  walk_free_chain();
  find_lost_pages();
  check_table_side();
}

}  // namespace

// Each call builds a fresh checker, so results of earlier calls do not carry over.
NtxCheckResult check_ntx(platform::File& file, const NtxCheckOptions& options) {
  NtxCheckResult result;
  Checker(file, options, result).run();
  return result;
}

}  // namespace rz::tables
