// Building an index's tree from scratch, bottom-up:
//  - the pairs come sorted (stable, so equal keys stay in record order);
//  - one page per level is under construction; a full page is finished
//    (its last child is the page just finished below it), written at the
//    end of the file and replaced by an empty one, and the pair goes one
//    level up as separator;
//  - at the end the open pages are written from the leaves up, the top one
//    is the root; a short rightmost page takes keys from its left sibling
//    so that the left keeps (left + right + 1) / 2 of them.
#include <array>
#include <cstring>
#include <memory>

#include "tables/ntx/external_sort.h"
#include "tables/ntx/ntx.h"
#include "tables/ntx/ntx_page.h"

namespace rz::tables {

using ntx::kBlockSize;
using ntx::PageView;

void NtxIndex::build_reset() {
  if (read_only()) ntx_internal_error("index build on a file opened read-only");
  if (updates_ > 0) ntx_internal_error("index build inside an update");
  pager_.forget_changes();  // the old tree goes as a whole
  pager_.clear();
  taken_from_free_.clear();
  tree_changed();
  pos_state_ = PosState::none;
  path_steps_.clear();
  lock_write();
  if (header_on_disk_) {
    // Until the new header is written the old root must not be followed
    // into pages that are being rewritten: a reader finds root 0 and stops.
    std::array<std::uint8_t, 4> zero{};
    pager_.write_header(4, zero.data(), zero.size());
  }
  pager_.start_over(header_on_disk_);
  header_.type |= ntx::kTypeWritten;
  header_.counter = 0;
  header_.root = 0;
  header_.free_page = 0;
  header_dirty_ = false;
}

namespace {

// The page under construction at one level of the build.
struct LevelPage {
  std::array<std::uint8_t, kBlockSize> bytes{};
  std::uint32_t offset = 0;  // 0 until written
};

// Writes pages that mostly follow each other in one go.
class PageWriter {
 public:
  explicit PageWriter(NtxPager& pager) : pager_(pager) {}
  bool write(std::uint32_t offset, const std::uint8_t* page) {
    if (!pending_.empty() && offset != start_ + pending_.size() && !flush()) return false;
    if (pending_.empty()) start_ = offset;
    pending_.insert(pending_.end(), page, page + kBlockSize);
    return pending_.size() < kFlushBytes || flush();
  }
  bool flush() {
    if (pending_.empty()) return true;
    const bool ok = pager_.write_pages(static_cast<std::uint32_t>(start_), pending_.data(),
                                       pending_.size() / kBlockSize);
    pending_.clear();
    return ok;
  }

 private:
  static constexpr std::size_t kFlushBytes = 64 * 1024;
  NtxPager& pager_;
  std::vector<std::uint8_t> pending_;
  std::uint64_t start_ = 0;
};

}  // namespace

void NtxIndex::build_from(ExternalSorter& sorted) {
  sorted.finish();
  const int max = header_.max_keys;
  const std::size_t klen = static_cast<std::size_t>(key_.length);
  PageWriter writer(pager_);
  std::vector<std::unique_ptr<LevelPage>> levels;
  auto fresh_level = [&] {
    auto lp = std::make_unique<LevelPage>();
    PageView(lp->bytes.data(), max, key_.length).format();
    return lp;
  };
  auto write_level = [&](LevelPage& lp) {
    if (lp.offset == 0) {
      lp.offset = pager_.reserve_end();
      if (lp.offset == 0) ntx_internal_error("index file too large");
    }
    if (!writer.write(lp.offset, lp.bytes.data())) pager_.fail_write();
  };
  levels.push_back(fresh_level());

  std::string_view key;
  std::uint32_t recno = 0;
  std::string previous;
  bool have_previous = false;
  while (sorted.next(key, recno)) {
    if (header_.unique) {
      if (have_previous && key == std::string_view(previous)) continue;
      previous.assign(key);
      have_previous = true;
    }
    std::uint32_t child = 0;
    std::size_t level = 0;
    for (; level < levels.size(); ++level) {
      PageView v(levels[level]->bytes.data(), max, key_.length);
      if (v.count() < max) break;
      v.set_child(max, child);
      write_level(*levels[level]);
      child = pager_.page_ref(levels[level]->offset);
      levels[level] = fresh_level();
    }
    if (level == levels.size()) levels.push_back(fresh_level());
    PageView v(levels[level]->bytes.data(), max, key_.length);
    const int k = v.count();
    v.set_child(k, child);
    ntx::put32(v.item(k) + 4, recno);
    std::memcpy(v.item(k) + 8, key.data(), klen);
    v.set_count(k + 1);
  }

  bool short_page = false;
  PageView(levels[0]->bytes.data(), max, key_.length)
      .set_child(PageView(levels[0]->bytes.data(), max, key_.length).count(), 0);
  for (std::size_t level = 0; level < levels.size(); ++level) {
    write_level(*levels[level]);
    if (level + 1 < levels.size()) {
      PageView up(levels[level + 1]->bytes.data(), max, key_.length);
      up.set_child(up.count(), pager_.page_ref(levels[level]->offset));
      if (PageView(levels[level]->bytes.data(), max, key_.length).count() < max / 2)
        short_page = true;
    }
  }
  if (!writer.flush()) pager_.fail_write();
  header_.root = pager_.page_ref(levels.back()->offset);
  header_.free_page = 0;
  if (short_page) build_rebalance_right_edge();
  header_.counter = 0;  // a rebuilt file's first header write stores 1
  write_header_whole();
  header_on_disk_ = true;
  unlock_write();
}

void NtxIndex::build_rebalance_right_edge() {
  const int max = header_.max_keys;
  std::uint32_t ref = header_.root;
  for (std::size_t depth = 0;; ++depth) {
    check_depth(depth + 1);
    Page& parent = load(ref);
    PageView pv(parent.bytes.data(), max, key_.length);
    const int k = pv.count();
    if (pv.is_leaf() || k == 0) break;
    Page& right = load(pv.child(k));
    PageView rv(right.bytes.data(), max, key_.length);
    if (rv.count() < max / 2) {
      Page& left = load(pv.child(k - 1));
      PageView lv(left.bytes.data(), max, key_.length);
      ntx::Combined c = ntx::combine(lv, pv.item(k - 1), rv);
      ntx::distribute(c, (lv.count() + rv.count() + 1) / 2, lv, rv, pv.item(k - 1));
      mark_dirty(left);
      mark_dirty(right);
      mark_dirty(parent);
    }
    ref = pv.child(k);
  }
  pager_.write_dirty();
}

// ---- NtxBuilder -------------------------------------------------------------------

struct NtxBuilder::Impl {
  Impl(NtxIndex& ix, std::uint64_t expected)
      : index(ix),
        sorter(static_cast<std::size_t>(ix.key_length()), ix.descending(), expected) {}
  NtxIndex& index;
  ExternalSorter sorter;
  bool finished = false;
};

NtxBuilder::NtxBuilder(NtxIndex& index, std::uint64_t expected_pairs)
    : impl_(std::make_unique<Impl>(index, expected_pairs)) {
  index.build_reset();
}

NtxBuilder::~NtxBuilder() {
  if (!impl_->finished) {
    // Given up half way (an error on the way out): nothing more is written.
    impl_->index.abandon_update();
  }
}

void NtxBuilder::add(std::string_view key, std::uint32_t recno) {
  if (key.size() != static_cast<std::size_t>(impl_->index.key_length()))
    ntx_internal_error("key of the wrong length given to an index build");
  impl_->sorter.add(key, recno);
}

void NtxBuilder::finish() {
  if (impl_->finished) ntx_internal_error("index build finished twice");
  impl_->finished = true;
  try {
    impl_->index.build_from(impl_->sorter);
  } catch (...) {
    impl_->index.abandon_update();
    throw;
  }
}

}  // namespace rz::tables
