#include "tables/ntx/ntx.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/standard_streams.h"
#include "tables/ntx/ntx_page.h"

namespace rz::tables {

using ntx::kBlockSize;
using ntx::PageView;
using ntx::Combined;
using ntx::combine;
using ntx::distribute;
using ntx::get32;
using ntx::put32;

namespace {

// No index is deeper than this: even a tree of two keys per page holding
// four billion records stays under 33 levels. A deeper path is a loop.
constexpr std::size_t kMaxDepth = 64;

}  // namespace

void ntx_internal_error(std::string_view message) {
  platform::write_text(platform::Stream::error, "Internal error: " + std::string(message) + "\n");
  throw ProgramExit{1};
}

// ---- construction ---------------------------------------------------------

NtxIndex::NtxIndex(std::string path, std::unique_ptr<platform::File> file, platform::Share share,
                   platform::Access access, ErrorPrompt& errors)
    : access_(access), pager_(std::move(path), std::move(file), share, errors) {}

NtxIndex::~NtxIndex() {
  if (closed_) return;
  try {
    close();
  } catch (...) {
    // Leaving because of an earlier failure: the file is closed below by
    // its own destructor; nothing more is written.
  }
}

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& path, platform::Share share,
                                         platform::Access access, ErrorPrompt& errors,
                                         bool* sharing_violation) {
  if (sharing_violation) *sharing_violation = false;
  platform::OpenResult r;
  for (;;) {
    r = platform::open_file(path, share, access);
    if (r.file) break;
    if (r.sharing_violation) {
      if (sharing_violation) *sharing_violation = true;
      return nullptr;
    }
    RuntimeError e{"DBFNTX", 1003, "Open error", path, r.error, true, true};
    if (errors.ask(e) != Choice::retry) return nullptr;
  }
  return attach(std::move(r.file), path, share, access, errors);
}

std::unique_ptr<NtxIndex> NtxIndex::attach(std::unique_ptr<platform::File> file,
                                           const std::string& path, platform::Share share,
                                           platform::Access access,
                                           ErrorPrompt& errors) {
  std::unique_ptr<NtxIndex> ix(new NtxIndex(path, std::move(file), share, access, errors));
  ix->lock_read();
  try {
    ix->read_header_block();
  } catch (...) {
    ix->closed_ = true;
    throw;
  }
  ix->unlock_read();
  ix->pager_.grow_to_file_length();
  return ix;
}

std::unique_ptr<NtxIndex> NtxIndex::create(const std::string& path, platform::Share share,
                                           const NtxCreateOptions& options,
                                           ErrorPrompt& errors) {
  platform::OpenResult r;
  for (;;) {
    r = platform::create_file(path, share);
    if (r.file) break;
    RuntimeError e{"DBFNTX", 1006, "Create error", path, r.error, true, true};
    if (errors.ask(e) != Choice::retry) return nullptr;
  }
  return attach_new(std::move(r.file), path, share, options, errors);
}

std::unique_ptr<NtxIndex> NtxIndex::attach_new(std::unique_ptr<platform::File> file,
                                               const std::string& path, platform::Share share,
                                               const NtxCreateOptions& options,
                                               ErrorPrompt& errors) {
  std::unique_ptr<NtxIndex> ix(
      new NtxIndex(path, std::move(file), share, platform::Access::read_write, errors));
  if (options.key.length < 1 || options.key.length > kMaxKeyLength)
    ntx_internal_error("index key length out of range");
  ntx::Header& h = ix->header_;
  h = ntx::Header{};
  h.type = ntx::kTypeWritten;
  h.key_length = static_cast<std::uint16_t>(options.key.length);
  h.item_size = static_cast<std::uint16_t>(options.key.length + 8);
  h.decimals = static_cast<std::uint16_t>(std::max(options.key.decimals, 0));
  h.max_keys = static_cast<std::uint16_t>(ntx_max_keys(options.key.length));
  h.half_page = static_cast<std::uint16_t>(h.max_keys / 2);
  h.key_text = options.key_text.substr(0, ntx::kKeyTextSize);
  h.unique = options.unique;
  ix->key_ = options.key;
  ix->key_.descending = false;
  ix->item_size_ = options.key.length + 8;
  ix->pager_.set_layout(h.max_keys, options.key.length, false);
  ix->name_ = ntx::name_from_path(path);
  return ix;
}

std::string NtxIndex::condition() const {
  return header_.has_condition() ? header_.condition : std::string();
}

void NtxIndex::report_corruption() { pager_.report_corruption(); }

// ---- header -----------------------------------------------------------------

void NtxIndex::read_header_block() {
  std::array<std::uint8_t, kBlockSize> b{};
  pager_.read_header(b.data());
  ntx::Header h;
  if (!ntx::parse_header(b.data(), h)) report_corruption();
  const bool first = header_.key_length == 0;
  if (!first && (h.key_length != header_.key_length || h.max_keys != header_.max_keys))
    report_corruption();  // another index altogether: our keys would not fit it
  if (first || h.counter != header_.counter || h.type != header_.type || h.root != header_.root) {
    pager_.drop();
    tree_changed();
  }
  header_ = h;
  key_.length = h.key_length;
  key_.decimals = h.decimals;
  key_.descending = h.descending;
  item_size_ = h.key_length + 8;
  pager_.set_layout(h.max_keys, h.key_length, (h.type & ntx::kTypeLargeFile) != 0);
  if (first) name_ = (!h.name.empty() && static_cast<unsigned char>(h.name[0]) >= 32)
                         ? h.name
                         : ntx::name_from_path(path());
  header_on_disk_ = true;
  if (h.root == 0) report_corruption();
}

void NtxIndex::write_header_whole() {
  ++header_.counter;
  std::array<std::uint8_t, kBlockSize> b{};
  ntx::serialize_header(header_, b.data());
  pager_.write_header(0, b.data(), kBlockSize);
  header_dirty_ = false;
}

void NtxIndex::write_header_prefix() {
  ++header_.counter;
  std::array<std::uint8_t, 12> b{};
  ntx::serialize_header_prefix(header_, b.data());
  pager_.write_header(0, b.data(), b.size());
  header_dirty_ = false;
}

// ---- locks ------------------------------------------------------------------

void NtxIndex::lock_read() {
  if (pager_.lock_read()) refresh_after_lock(false);
}

void NtxIndex::unlock_read() { pager_.unlock_read(); }

void NtxIndex::begin_reads() { pager_.begin_reads(); }

void NtxIndex::end_reads() { pager_.end_reads(); }

void NtxIndex::lock_write() {
  if (pager_.lock_write()) refresh_after_lock(true);
}

void NtxIndex::unlock_write() {
  if (pager_.unlock_write()) refresh_after_lock(false);
}

void NtxIndex::refresh_after_lock(bool writing) {
  if (!header_on_disk_) return;  // a new file until its first build
  read_header_block();
  if (writing) pager_.grow_to_file_length();
}

// ---- pages ------------------------------------------------------------------

NtxIndex::Page& NtxIndex::allocate() {
  Page* p;
  if (header_.free_page != 0) {
    const std::uint32_t ref = header_.free_page;
    p = &load(ref);
    PageView v(p->bytes.data(), header_.max_keys, key_.length);
    // A free page has no keys, and a chain that comes back to a page it
    // gave already would hand out a page in use.
    if (v.count() != 0 || !taken_from_free_.insert(ref).second) report_corruption();
    header_.free_page = v.child(0);
    header_dirty_ = true;
  } else {
    p = &pager_.append();
  }
  PageView(p->bytes.data(), header_.max_keys, key_.length).format();
  mark_dirty(*p);
  return *p;
}

void NtxIndex::release(Page& page) {
  PageView v(page.bytes.data(), header_.max_keys, key_.length);
  v.format();
  v.set_child(0, header_.free_page);
  header_.free_page = page.ref;
  taken_from_free_.erase(page.ref);
  header_dirty_ = true;
  mark_dirty(page);
}

void NtxIndex::tree_changed() { ++generation_; }

// ---- updates, flush, close ------------------------------------------------------

void NtxIndex::begin_update() {
  if (read_only()) ntx_internal_error("change to an index opened read-only");
  if (updates_++ == 0) {
    lock_write();
    changed_ = false;
  }
}

void NtxIndex::end_update() {
  if (updates_ == 0) ntx_internal_error("index update ended twice");
  if (updates_ > 1) {
    --updates_;
    return;
  }
  if (!broken_) {
    pager_.write_dirty();
    if (header_dirty_ || (shared() && changed_)) write_header_prefix();
  }
  updates_ = 0;
  unlock_write();
}

void NtxIndex::abandon_update() {
  // A change was cut short: its pages may be half moved. Write none of it.
  broken_ = true;
  pager_.forget_changes();
  pager_.clear();
  tree_changed();
  updates_ = 0;
  pager_.abandon_locks();
}

void NtxIndex::flush() {
  if (broken_ || read_only() || closed_) return;
  if (updates_ > 0) return;  // end_update writes
  pager_.write_dirty();
  if (header_dirty_) write_header_prefix();
}

void NtxIndex::close() {
  if (closed_) return;
  closed_ = true;
  if (!broken_ && !read_only()) {
    updates_ = 0;
    pager_.write_dirty();
    if (header_dirty_) write_header_prefix();
  }
  pager_.close();
}

// ---- walking the tree ---------------------------------------------------------------

void NtxIndex::check_depth(std::size_t depth) {
  if (depth > kMaxDepth) report_corruption();
}

// From the page `ref` down its first children to a leaf, then onto the
// first key at or after that place.
bool NtxIndex::descend_first(std::uint32_t ref) {
  for (;;) {
    check_depth(path_steps_.size() + 1);
    Page& p = load(ref);
    PageView v(p.bytes.data(), header_.max_keys, key_.length);
    path_steps_.push_back({ref, 0});
    if (v.is_leaf()) break;
    ref = v.child(0);
  }
  return settle_forward();
}

// From the page `ref` down its last children to a leaf, then onto the last
// key before that place.
bool NtxIndex::descend_last(std::uint32_t ref) {
  for (;;) {
    check_depth(path_steps_.size() + 1);
    Page& p = load(ref);
    PageView v(p.bytes.data(), header_.max_keys, key_.length);
    path_steps_.push_back({ref, v.count()});
    if (v.is_leaf()) break;
    ref = v.child(v.count());
  }
  return settle_backward();
}

// A slot past a page's last key moves on to the separator of the nearest
// parent that has one. False (path empty) when no key follows.
bool NtxIndex::settle_forward() {
  while (!path_steps_.empty()) {
    const PathStep& s = path_steps_.back();
    PageView v(load(s.page).bytes.data(), header_.max_keys, key_.length);
    if (s.slot < v.count()) return true;
    path_steps_.pop_back();
  }
  return false;
}

// Moves onto the key before the top slot: in the same page, or the
// separator before the child in the nearest parent. False (path empty) when
// there is none.
bool NtxIndex::settle_backward() {
  while (!path_steps_.empty()) {
    PathStep& s = path_steps_.back();
    if (s.slot > 0) {
      --s.slot;
      return true;
    }
    path_steps_.pop_back();
  }
  return false;
}

bool NtxIndex::step_next() {
  PathStep& s = path_steps_.back();
  PageView v(load(s.page).bytes.data(), header_.max_keys, key_.length);
  ++s.slot;
  if (!v.is_leaf()) return descend_first(v.child(s.slot));
  return settle_forward();
}

bool NtxIndex::step_prev() {
  PathStep& s = path_steps_.back();
  PageView v(load(s.page).bytes.data(), header_.max_keys, key_.length);
  if (!v.is_leaf()) return descend_last(v.child(s.slot));
  return settle_backward();
}

bool NtxIndex::set_from_path() {
  if (path_steps_.empty()) {
    pos_state_ = PosState::end;
    cur_key_.clear();
    cur_recno_ = 0;
    return false;
  }
  const PathStep& s = path_steps_.back();
  PageView v(load(s.page).bytes.data(), header_.max_keys, key_.length);
  cur_key_.assign(v.key(s.slot));
  cur_recno_ = v.recno(s.slot);
  pos_state_ = PosState::key;
  path_generation_ = generation_;
  return true;
}

// Lower bound in one page: the first slot whose key is not less than
// `search` (or, with `after_equal`, greater than it).
static int find_slot(const PageView& v, std::string_view search, const KeyFormat& key,
                     bool after_equal) {
  int lo = 0, hi = v.count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int c = compare_keys(search, v.key(mid), key.type, key.descending, after_equal);
    if (after_equal ? c >= 0 : c > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

bool NtxIndex::seek_path(std::string_view search, bool after_equal, bool* found) {
  path_steps_.clear();
  std::uint32_t ref = header_.root;
  for (;;) {
    check_depth(path_steps_.size() + 1);
    Page& p = load(ref);
    PageView v(p.bytes.data(), header_.max_keys, key_.length);
    const int slot = find_slot(v, search, key_, after_equal);
    path_steps_.push_back({ref, slot});
    if (v.is_leaf()) break;
    ref = v.child(slot);
  }
  const bool at_key = settle_forward();
  if (found) {
    *found = false;
    if (at_key) {
      const PathStep& s = path_steps_.back();
      PageView v(load(s.page).bytes.data(), header_.max_keys, key_.length);
      *found = compare_keys(search, v.key(s.slot), key_.type, key_.descending, false) == 0;
    }
  }
  return at_key;
}

bool NtxIndex::locate_path(std::string_view key, std::uint32_t recno) {
  bool found = false;
  if (!seek_path(key, false, &found)) return false;
  std::vector<PathStep> first_path = path_steps_;
  std::uint64_t steps = 0;
  while (found) {
    const PathStep& s = path_steps_.back();
    PageView v(load(s.page).bytes.data(), header_.max_keys, key_.length);
    if (compare_keys(key, v.key(s.slot), key_.type, key_.descending, true) != 0) break;
    if (v.recno(s.slot) == recno) return true;
    if (past_possible_keys(++steps)) report_corruption();
    if (!step_next()) break;
  }
  path_steps_ = std::move(first_path);
  return false;
}

bool NtxIndex::past_possible_keys(std::uint64_t steps) {
  const auto possible = [this] {
    return pager_.blocks() * static_cast<std::uint64_t>(header_.max_keys) + 1;
  };
  if (steps <= possible()) return false;
  pager_.grow_to_file_length();
  return steps > possible();
}

// Re-finds the path of the current key after the tree changed under it.
// True when it stands on the same pair again; otherwise on the first key
// not less than it (or the end).
bool NtxIndex::restore_path() {
  if (path_generation_ == generation_ && !path_steps_.empty()) return true;
  const bool same = locate_path(cur_key_, cur_recno_);
  path_generation_ = generation_;
  return same;
}

void NtxIndex::count_step(std::string_view before, bool forward) {
  if (past_possible_keys(++walk_steps_)) report_corruption();
  // Keys in the order of the walk, or the file is not a tree.
  const PathStep& s = path_steps_.back();
  PageView v(load(s.page).bytes.data(), header_.max_keys, key_.length);
  const int c = compare_keys(v.key(s.slot), before, key_.type, key_.descending, true);
  if (forward ? c < 0 : c > 0) report_corruption();
}

// ---- reading operations ---------------------------------------------------------------

template <typename F>
auto NtxIndex::with_read_lock(F&& f) {
  if (updates_ == 0) pager_.trim();
  lock_read();
  try {
    auto r = f();
    unlock_read();
    return r;
  } catch (...) {
    unlock_read();
    throw;
  }
}

bool NtxIndex::first() {
  return with_read_lock([&] {
    path_steps_.clear();
    walk_steps_ = 0;
    descend_first(header_.root);
    return set_from_path();
  });
}

bool NtxIndex::last() {
  return with_read_lock([&] {
    path_steps_.clear();
    walk_steps_ = 0;
    descend_last(header_.root);
    return set_from_path();
  });
}

bool NtxIndex::next() {
  return with_read_lock([&] {
    if (pos_state_ == PosState::end) return false;
    if (pos_state_ == PosState::none) {
      path_steps_.clear();
      walk_steps_ = 0;
      descend_first(header_.root);
      return set_from_path();
    }
    if (!restore_path()) return set_from_path();  // ours is gone: the next one is here
    const std::string before = cur_key_;
    if (!step_next()) return set_from_path();
    count_step(before, true);
    return set_from_path();
  });
}

bool NtxIndex::prev() {
  return with_read_lock([&] {
    if (pos_state_ != PosState::key) {
      path_steps_.clear();
      walk_steps_ = 0;
      descend_last(header_.root);
      return set_from_path();
    }
    const std::string before = cur_key_;
    if (!restore_path() && path_steps_.empty()) {
      // Ours is gone and nothing follows it: the previous key is the last.
      descend_last(header_.root);
      return set_from_path();
    }
    std::vector<PathStep> saved = path_steps_;
    if (!step_prev()) {
      path_steps_ = std::move(saved);  // stays on the first key
      set_from_path();
      return false;
    }
    count_step(before, false);
    return set_from_path();
  });
}

bool NtxIndex::seek(std::string_view search, bool* found) {
  search = search.substr(0, static_cast<std::size_t>(key_.length));
  return with_read_lock([&] {
    walk_steps_ = 0;
    bool f = false;
    seek_path(search, false, &f);
    if (found) *found = f;
    return set_from_path();
  });
}

bool NtxIndex::locate(std::string_view key, std::uint32_t recno) {
  return with_read_lock([&] {
    walk_steps_ = 0;
    const bool same = locate_path(key, recno);
    set_from_path();
    return same;
  });
}

// ---- adding keys ------------------------------------------------------------

bool NtxIndex::add(std::string_view key, std::uint32_t recno) {
  begin_update();
  bool added;
  try {
    added = add_locked(key, recno);
    end_update();
  } catch (...) {
    abandon_update();
    throw;
  }
  return added;
}

bool NtxIndex::add_locked(std::string_view key, std::uint32_t recno) {
  if (key.size() != static_cast<std::size_t>(key_.length))
    ntx_internal_error("key of the wrong length added to an index");
  tree_changed();  // the position's path is re-found after any change
  if (header_.unique) {
    bool found = false;
    seek_path(key, false, &found);
    if (found) return false;
  }
  // After the last equal key: in each page the first slot whose key is
  // greater than the new one.
  std::vector<PathStep> path;
  std::uint32_t ref = header_.root;
  for (;;) {
    check_depth(path.size() + 1);
    PageView v(load(ref).bytes.data(), header_.max_keys, key_.length);
    const int slot = find_slot(v, key, key_, true);
    path.push_back({ref, slot});
    if (v.is_leaf()) break;
    ref = v.child(slot);
  }
  tree_changed();
  changed_ = true;
  insert_up(path, path.size() - 1, 0, recno, reinterpret_cast<const std::uint8_t*>(key.data()));
  return true;
}

// Puts the item (child, recno, key) into the page at path[level], at its
// slot; a full page first shares with a neighbour, else it splits and the
// separator goes one level up, and a split root grows the tree by a level.
void NtxIndex::insert_up(std::vector<PathStep>& path, std::size_t level, std::uint32_t child,
                         std::uint32_t recno, const std::uint8_t* key) {
  const std::size_t is = static_cast<std::size_t>(item_size_);
  for (;;) {
    Page& page = load(path[level].page);
    PageView v(page.bytes.data(), header_.max_keys, key_.length);
    if (v.count() < header_.max_keys) {
      v.insert(path[level].slot, child, recno, key);
      mark_dirty(page);
      return;
    }
    std::vector<std::uint8_t> item(is);
    put32(item.data(), child);
    put32(item.data() + 4, recno);
    std::memcpy(item.data() + 8, key, is - 8);
    if (level > 0 && share_with_neighbour(path, level, item)) return;

    std::vector<std::uint8_t> sep = split(page, path[level].slot, item);
    if (level == 0) {
      grow_root(page, sep);
      return;
    }
    --level;
    child = get32(sep.data());
    recno = get32(sep.data() + 4);
    // `key` must outlive the next round.
    split_key_.assign(sep.begin() + 8, sep.end());
    key = split_key_.data();
  }
}

// Room in the neighbour under the same parent: the two pages and their
// separator share the keys with the new item evenly. False when the
// neighbour is full too (or there is none).
bool NtxIndex::share_with_neighbour(std::vector<PathStep>& path, std::size_t level,
                                    const std::vector<std::uint8_t>& item) {
  const int max = header_.max_keys;
  const std::size_t is = static_cast<std::size_t>(item_size_);
  Page& page = load(path[level].page);
  PageView v(page.bytes.data(), max, key_.length);
  Page& parent = load(path[level - 1].page);
  PageView pv(parent.bytes.data(), max, key_.length);
  const int ps = path[level - 1].slot;
  const bool right_side = ps < pv.count();
  if (!right_side && ps == 0) return false;
  const int sep_slot = right_side ? ps : ps - 1;
  Page& sib = load(pv.child(right_side ? ps + 1 : ps - 1));
  if (&sib == &page) report_corruption();
  PageView sv(sib.bytes.data(), max, key_.length);
  if (sv.count() + v.count() > 2 * max - 2) return false;
  Page& left = right_side ? page : sib;
  Page& right = right_side ? sib : page;
  PageView lv(left.bytes.data(), max, key_.length);
  PageView rv(right.bytes.data(), max, key_.length);
  Combined c = combine(lv, pv.item(sep_slot), rv);
  const int at = right_side ? path[level].slot : lv.count() + 1 + path[level].slot;
  c.bytes.insert(c.bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(at) * is),
                 item.begin(), item.end());
  distribute(c, (c.size() - 1) / 2, lv, rv, pv.item(sep_slot));
  mark_dirty(left);
  mark_dirty(right);
  mark_dirty(parent);
  return true;
}

// Splits a full page with the new item at `slot`: the first
// (MaxKeys + 1) / 2 keys into a new page, the next as separator, the rest
// stay. Returns the separator's item, its child the new page.
std::vector<std::uint8_t> NtxIndex::split(Page& page, int slot, const std::vector<std::uint8_t>& item) {
  const int max = header_.max_keys;
  const std::size_t is = static_cast<std::size_t>(item_size_);
  PageView v(page.bytes.data(), max, key_.length);
  std::vector<std::uint8_t> items;
  v.gather(items);
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(slot) * is),
               item.begin(), item.end());
  const int half = (max + 1) / 2;
  Page& fresh = allocate();
  PageView fv(fresh.bytes.data(), max, key_.length);
  const std::uint8_t* sep = items.data() + static_cast<std::size_t>(half) * is;
  std::vector<std::uint8_t> sep_item(sep, sep + is);
  fv.assign(items.data(), half);  // the separator's item gives its last child
  v.assign(items.data() + static_cast<std::size_t>(half + 1) * is, max - half);
  mark_dirty(fresh);
  mark_dirty(page);
  put32(sep_item.data(), fresh.ref);
  return sep_item;
}

// The root split: a new root over the two halves, the separator its only key.
void NtxIndex::grow_root(Page& old_root, const std::vector<std::uint8_t>& sep) {
  const std::size_t is = static_cast<std::size_t>(item_size_);
  Page& root = allocate();
  PageView rv(root.bytes.data(), header_.max_keys, key_.length);
  std::vector<std::uint8_t> two(2 * is, 0);
  std::memcpy(two.data(), sep.data(), is);
  put32(two.data() + is, old_root.ref);
  rv.assign(two.data(), 1);
  header_.root = root.ref;
  header_dirty_ = true;
  mark_dirty(root);
}

// ---- removing keys -------------------------------------------------------------

bool NtxIndex::remove(std::string_view key, std::uint32_t recno) {
  begin_update();
  bool removed;
  try {
    removed = remove_locked(key, recno);
    end_update();
  } catch (...) {
    abandon_update();
    throw;
  }
  return removed;
}

bool NtxIndex::remove_locked(std::string_view key, std::uint32_t recno) {
  if (key.size() != static_cast<std::size_t>(key_.length))
    ntx_internal_error("key of the wrong length removed from an index");
  tree_changed();  // the position's path is re-found after any change
  if (!locate_path(key, recno)) return false;
  std::vector<PathStep> path = path_steps_;
  changed_ = true;
  const int max = header_.max_keys;
  Page& page = load(path.back().page);
  PageView v(page.bytes.data(), max, key_.length);
  const int slot = path.back().slot;
  if (v.is_leaf()) {
    v.erase(slot);
    mark_dirty(page);
    fix_underflow(path, path.size() - 1);
    return true;
  }
  // An inner key: the key before it (last of the left subtree's rightmost
  // leaf) takes its place, or the key after it when that leaf is empty.
  const std::size_t inner = path.size() - 1;
  for (int side = 0; side < 2; ++side) {
    path.resize(inner + 1);
    path[inner].slot = slot + side;
    std::uint32_t ref = v.child(slot + side);
    for (;;) {
      check_depth(path.size() + 1);
      PageView cv(load(ref).bytes.data(), max, key_.length);
      const int s = side == 0 ? cv.count() : 0;
      path.push_back({ref, s});
      if (cv.is_leaf()) break;
      ref = cv.child(s);
    }
    Page& leaf = load(path.back().page);
    PageView lv(leaf.bytes.data(), max, key_.length);
    if (lv.count() == 0) continue;
    const int take = side == 0 ? lv.count() - 1 : 0;
    path.back().slot = take;
    std::memcpy(v.item(slot) + 4, lv.item(take) + 4, static_cast<std::size_t>(item_size_ - 4));
    lv.erase(take);
    mark_dirty(page);
    mark_dirty(leaf);
    fix_underflow(path, path.size() - 1);
    return true;
  }
  report_corruption();
}

void NtxIndex::fix_underflow(std::vector<PathStep>& path, std::size_t level) {
  const int max = header_.max_keys;
  for (;;) {
    Page& page = load(path[level].page);
    PageView v(page.bytes.data(), max, key_.length);
    if (level == 0) {
      // A root left without keys hands over to its only child.
      if (v.count() == 0 && !v.is_leaf()) {
        header_.root = v.child(0);
        release(page);
      }
      return;
    }
    if (v.count() >= max / 2) return;
    Page& parent = load(path[level - 1].page);
    PageView pv(parent.bytes.data(), max, key_.length);
    const int ps = path[level - 1].slot;
    if (pv.count() == 0) return;  // no neighbour under this parent
    const bool right_side = ps < pv.count();
    const int sep_slot = right_side ? ps : ps - 1;
    Page& sib = load(pv.child(right_side ? ps + 1 : ps - 1));
    if (&sib == &page) report_corruption();
    Page& left = right_side ? page : sib;
    Page& right = right_side ? sib : page;
    PageView lv(left.bytes.data(), max, key_.length);
    PageView rv(right.bytes.data(), max, key_.length);
    if (lv.is_leaf() != rv.is_leaf()) report_corruption();
    Combined c = combine(lv, pv.item(sep_slot), rv);
    const int keys = c.size() - 1;
    mark_dirty(parent);
    if (keys <= max) {
      // Merge into the right page; the left one goes to the free chain and
      // its separator leaves the parent.
      rv.assign(c.at(0), keys);
      mark_dirty(right);
      pv.erase(sep_slot);
      release(left);
      --level;
      continue;
    }
    distribute(c, (keys - 1) / 2, lv, rv, pv.item(sep_slot));
    mark_dirty(left);
    mark_dirty(right);
    return;
  }
}

}  // namespace rz::tables
