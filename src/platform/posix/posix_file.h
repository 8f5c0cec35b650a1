// The random-access file of fs.h over a POSIX descriptor. Share modes are
// whole-file flock() locks; byte-range locks are open-file-description locks,
// which do not interfere with them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fs.h"

namespace rz::platform::detail {

class PosixFile final : public File {
 public:
  // REQUIRES: fd is open; the file takes it over.
  PosixFile(int fd, bool read_only) : fd_(fd), read_only_(read_only) {}
  ~PosixFile() override;

  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override;
  std::size_t write_at(std::uint64_t offset, const void* buf, std::size_t n) override;
  std::uint64_t length() override;
  int truncate(std::uint64_t length) override;
  int sync() override;
  int lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override;
  int try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override;
  int unlock(std::uint64_t offset, std::uint64_t length) override;
  int close() override;
  int last_error() const override { return last_error_; }

 private:
  int range_lock(std::uint64_t offset, std::uint64_t length, short type, bool wait);

  // Exclusive range locks need a descriptor open for writing; a read-only
  // file takes them on a second description of the same file.
  int write_lock_fd();

  int fd_;
  bool read_only_;
  int lock_fd_ = -1;
  int last_error_ = 0;
};

// Opens `host` with open(2) flags and takes the share lock. Returns the
// descriptor, or -1 with `error` set (32 when another holder conflicts).
int open_shared(const std::string& host, int flags, Share share, int& error);

// Writes all of `data` to fd (counting one write operation). 0 or error.
int write_all(int fd, const void* data, std::size_t n);

// True when another open of `host` holds a share lock that an exclusive
// open would conflict with.
bool held_elsewhere(const std::string& host);

// Flushes the directory that holds `host` (after a rename or create).
void sync_parent_dir(const std::string& host);

}  // namespace rz::platform::detail
