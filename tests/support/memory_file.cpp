/*
 * Serves reads and writes from a shared byte string that grows on write, and can fail writes after
 * a set count.
 */
#include "support/memory_file.h"

#include <cstring>

namespace rz::test {

std::size_t MemoryFile::read_at(std::uint64_t offset, void* buf, std::size_t n) {
  if (offset >= bytes_->size()) return 0;
  const auto at = static_cast<std::size_t>(offset);  // below the size: fits
  const std::size_t got = std::min<std::size_t>(n, bytes_->size() - at);
  std::memcpy(buf, bytes_->data() + at, got);
  return got;
}

std::size_t MemoryFile::write_at(std::uint64_t offset, const void* buf, std::size_t n) {
  // At 0 this write and every later one fail; a negative count never counts down.
  if (writes_before_failure == 0) {
    last_error_ = 112;  // disk full
    return 0;
  }
  if (writes_before_failure > 0) --writes_before_failure;
  // Tests keep their files small: every offset fits in memory.
  const auto at = static_cast<std::size_t>(offset);
  // A write past the end fills the gap with zeros: 4 bytes at offset 10 of a 2-byte file give 14
  // bytes, 2 to 9 zero.
  if (bytes_->size() < at + n) bytes_->resize(at + n, '\0');
  std::memcpy(bytes_->data() + at, buf, n);
  return n;
}

int MemoryFile::truncate(std::uint64_t length) {
  bytes_->resize(static_cast<std::size_t>(length), '\0');
  return 0;
}

}  // namespace rz::test
