/*
 * Stands between the tree and one index file: pages come through a cache keyed by file offset, are
 * read and checked once when first loaded, are marked dirty when changed and are written back
 * sorted by offset. New pages are placed at end_offset_, which only grows unless start_over resets
 * it. The lock on one byte serves both reads and writes, with nesting counted; lock_read and
 * lock_write return true only when the lock was newly taken, telling the caller to reread the
 * header. Every file failure asks the error prompt and then throws ProgramExit.
 */
#include "tables/ntx/ntx_pager.h"

#include <algorithm>
#include <thread>

#include "tables/ntx/ntx.h"
#include "tables/ntx/ntx_page.h"

namespace rz::tables {

using ntx::kBlockSize;

namespace {

// Clean pages beyond this many are dropped between operations.
constexpr std::size_t kCacheLimit = 65536;  // 64 MB

std::uint64_t whole_blocks(std::uint64_t length) {
  // Rounds up to a whole block: a length of 1500 gives 2048.
  return (length + kBlockSize - 1) / kBlockSize * kBlockSize;
}

}  // namespace

NtxPager::NtxPager(std::string path, std::unique_ptr<platform::File> file, platform::Share share,
                   ErrorPrompt& errors)
    : path_(std::move(path)), file_(std::move(file)), share_(share), errors_(errors) {}

// ---- failures -----------------------------------------------------------------

void NtxPager::fail_quit(int number, const char* description, int os_error) {
  // The prompt is always followed by the throw, whatever answer it gets.
  RuntimeError e{"DBFNTX", number, description, path_, os_error, false, false};
  errors_.ask(e);
  throw ProgramExit{1};
}

void NtxPager::fail_read() { fail_quit(1010, "Read error", file_->last_error()); }
void NtxPager::fail_write() { fail_quit(1011, "Write error", file_->last_error()); }
void NtxPager::report_corruption() { fail_quit(1012, "Corruption detected", 0); }

void NtxPager::set_layout(int max_keys, int key_length, bool large_file) {
  max_keys_ = max_keys;
  key_length_ = key_length;
  large_file_ = large_file;
}

// ---- the header block -----------------------------------------------------------

void NtxPager::read_header(std::uint8_t* block) {
  if (file_->read_at(0, block, kBlockSize) != kBlockSize) fail_read();
}

void NtxPager::write_header(std::size_t at, const std::uint8_t* bytes, std::size_t n) {
  if (file_->write_at(at, bytes, n) != n) fail_write();
}

// ---- pages ------------------------------------------------------------------------

std::uint32_t NtxPager::page_offset(std::uint32_t ref) const {
  if (!large_file_) return ref;
  const std::uint64_t off = static_cast<std::uint64_t>(ref) * kBlockSize;
  // A block number whose offset would pass 32 bits maps to 1, which load refuses as lying inside
  // the header block.
  return off > 0xFFFFFFFFull ? 1 : static_cast<std::uint32_t>(off);  // 1: refused below
}

std::uint32_t NtxPager::page_ref(std::uint32_t offset) const {
  // In a large file a reference is a block number; otherwise it is the byte offset itself.
  return large_file_ ? offset / kBlockSize : offset;
}

NtxPage& NtxPager::load(std::uint32_t ref) {
  const std::uint32_t off = page_offset(ref);
  // Refuses reference 0, any page inside block 0, and any offset off a block boundary.
  if (ref == 0 || off < kBlockSize || off % kBlockSize != 0) report_corruption();
  auto it = cache_.find(off);
  // A cached page is returned as is, without another check or read.
  if (it != cache_.end()) return *it->second;
  // Pages are held by unique_ptr, so returned references survive the map growing; they do not
  // survive drop, clear or trim removing the entry.
  auto page = std::make_unique<NtxPage>();
  page->ref = ref;
  if (file_->read_at(off, page->bytes.data(), kBlockSize) != kBlockSize) fail_read();
  ntx::PageView v(page->bytes.data(), max_keys_, key_length_);
  // Normalising rewrites only the cached bytes; the page is not marked dirty for it.
  if (!v.validate_and_normalize()) report_corruption();
  NtxPage& p = *page;
  cache_.emplace(off, std::move(page));
  return p;
}

NtxPage& NtxPager::append() {
  const std::uint32_t off = reserve_end();
  // Offset 0 from reserve_end means the file is full; block 0 is never a page.
  if (off == 0) report_corruption();
  auto page = std::make_unique<NtxPage>();
  page->ref = page_ref(off);
  NtxPage& p = *page;
  cache_[off] = std::move(page);
  return p;
}

void NtxPager::mark_dirty(NtxPage& page) {
  // The flag keeps each offset in dirty_pages_ at most once.
  if (page.dirty) return;
  page.dirty = true;
  dirty_pages_.push_back(page_offset(page.ref));
}

void NtxPager::write_dirty() {
  std::sort(dirty_pages_.begin(), dirty_pages_.end());
  for (std::uint32_t off : dirty_pages_) {
    auto it = cache_.find(off);
    // A dirty page must still be cached; trim keeps dirty pages for this.
    if (it == cache_.end()) ntx_internal_error("changed index page missing from the cache");
    if (file_->write_at(off, it->second->bytes.data(), kBlockSize) != kBlockSize) fail_write();
    it->second->dirty = false;
  }
  dirty_pages_.clear();
}

void NtxPager::forget_changes() {
  for (std::uint32_t off : dirty_pages_) {
    auto it = cache_.find(off);
    if (it != cache_.end()) it->second->dirty = false;
  }
  dirty_pages_.clear();
}

void NtxPager::drop() {
  if (!dirty_pages_.empty()) ntx_internal_error("index page cache dropped with unwritten pages");
  cache_.clear();
}

void NtxPager::clear() { cache_.clear(); }

void NtxPager::trim() {
  if (cache_.size() <= kCacheLimit) return;
  // Dropping only clean pages keeps every entry of dirty_pages_ findable by write_dirty.
  for (auto it = cache_.begin(); it != cache_.end();)
    it = it->second->dirty ? std::next(it) : cache_.erase(it);
}

// ---- pages past the cache -----------------------------------------------------------

std::uint32_t NtxPager::reserve_end() {
  // Refuses a page that would end past 4 GiB, the reach of a 32-bit offset.
  if (end_offset_ + kBlockSize > 0xFFFFFFFFull) return 0;
  const auto off = static_cast<std::uint32_t>(end_offset_);
  end_offset_ += kBlockSize;
  return off;
}

bool NtxPager::write_pages(std::uint32_t offset, const std::uint8_t* pages, std::size_t count) {
  const std::size_t n = count * kBlockSize;
  return file_->write_at(offset, pages, n) == n;
}

void NtxPager::start_over(bool cut) {
  // Truncates only a file longer than its header block.
  if (cut && file_->length() > kBlockSize && file_->truncate(kBlockSize) != 0) fail_write();
  end_offset_ = kBlockSize;
}

void NtxPager::grow_to_file_length() {
  // The maximum keeps pages already reserved here but not yet written.
  end_offset_ = std::max<std::uint64_t>(end_offset_, whole_blocks(file_->length()));
}

// ---- locks ------------------------------------------------------------------------

bool NtxPager::lock_read() {
  // The count goes up even when false is returned, so nested reads and reads under a write lock
  // still need their unlock_read.
  if (!shared() || read_locks_++ > 0 || write_locks_ > 0) return false;
  if (lock_kept_) {
    // Within 20 ms of taking it, a kept lock is simply used again and false tells the caller no
    // header reread is needed.
    if (std::chrono::steady_clock::now() - locked_at_ < std::chrono::milliseconds(kReadHoldMs)) {
      lock_kept_ = false;  // held all along: nobody can have changed the file
      return false;
    }
    let_go_kept_lock();
    // A writer of another program may be waiting just for this moment.
    std::this_thread::yield();
  }
  if (int err = file_->lock(ntx::kLockOffset, 1, false)) {
    // The count is cleared before the quit so that close does not unlock a lock never taken.
    read_locks_ = 0;
    fail_quit(1010, "Read error", err);
  }
  locked_at_ = std::chrono::steady_clock::now();
  return true;
}

void NtxPager::unlock_read() {
  if (!shared() || read_locks_ == 0) return;
  if (--read_locks_ == 0 && write_locks_ == 0) {
    if (read_runs_ > 0) {
      // Inside a run of reads the last unlock keeps the lock held instead of releasing it.
      lock_kept_ = true;
      return;
    }
    file_->unlock(ntx::kLockOffset, 1);
  }
}

void NtxPager::let_go_kept_lock() {
  if (!lock_kept_) return;
  lock_kept_ = false;
  file_->unlock(ntx::kLockOffset, 1);
}

void NtxPager::begin_reads() { ++read_runs_; }

void NtxPager::end_reads() {
  // The zero check stops an unmatched end_reads from going negative; only the outermost end lets
  // go of a kept lock.
  if (read_runs_ == 0 || --read_runs_ > 0) return;
  let_go_kept_lock();
}

bool NtxPager::lock_write() {
  if (!shared() || write_locks_++ > 0) return false;
  // A held shared lock is released before the exclusive one is requested on the same byte.
  if (read_locks_ > 0) file_->unlock(ntx::kLockOffset, 1);  // no upgrade in place
  let_go_kept_lock();
  if (int err = file_->lock(ntx::kLockOffset, 1, true)) {
    write_locks_ = 0;
    fail_quit(1011, "Write error", err);
  }
  return true;
}

bool NtxPager::unlock_write() {
  if (!shared() || write_locks_ == 0) return false;
  if (--write_locks_ > 0) return false;
  file_->unlock(ntx::kLockOffset, 1);
  // Reads still counted under the write lock need the shared lock back; true tells the caller to
  // reread the header.
  if (read_locks_ > 0 && file_->lock(ntx::kLockOffset, 1, false) == 0) {
    locked_at_ = std::chrono::steady_clock::now();
    return true;
  }
  return false;
}

void NtxPager::abandon_locks() {
  // Read and write locks share one byte, so one unlock covers both.
  if (shared() && (write_locks_ > 0 || read_locks_ > 0)) file_->unlock(ntx::kLockOffset, 1);
  write_locks_ = 0;
  read_locks_ = 0;
}

void NtxPager::close() {
  // A kept read lock counts too, since it is still held on the file.
  if (shared() && (write_locks_ > 0 || read_locks_ > 0 || lock_kept_))
    file_->unlock(ntx::kLockOffset, 1);
  write_locks_ = read_locks_ = 0;
  lock_kept_ = false;
  cache_.clear();
  file_->close();
}

}  // namespace rz::tables
