// The random-access file of fs.h over a Windows file handle: share modes are
// the handle's own, byte-range locks are LockFileEx locks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/fs.h"

namespace rz::platform::detail {

class Win32File final : public File {
 public:
  // REQUIRES: h is an open handle; the file takes it over.
  explicit Win32File(HANDLE h) : h_(h) {}
  ~Win32File() override;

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
  int range_lock(std::uint64_t offset, std::uint64_t length, bool exclusive, bool wait);
  int fail() { return last_error_ = static_cast<int>(GetLastError()); }

  HANDLE h_;
  int last_error_ = 0;
};

// The last error as an error number.
inline int last_error() { return static_cast<int>(GetLastError()); }

// Writes all of `data` to the handle (counting one write operation).
int write_all(HANDLE h, const void* data, std::size_t n);

// The local date and time of a file time.
void local_time_of(const FILETIME& ft, Date& date, int& hour, int& minute, int& second);

}  // namespace rz::platform::detail
