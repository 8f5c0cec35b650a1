// A random-access file held in memory, for index and table tests that look
// at exact bytes or need a file that fails on demand. The bytes outlive the
// file object (shared), so a test can read them after the code under test
// closed it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/fs.h"

namespace rz::test {

class MemoryFile final : public platform::File {
 public:
  explicit MemoryFile(std::shared_ptr<std::string> bytes = std::make_shared<std::string>())
      : bytes_(std::move(bytes)) {}

  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override;
  std::size_t write_at(std::uint64_t offset, const void* buf, std::size_t n) override;
  std::uint64_t length() override { return bytes_->size(); }
  int truncate(std::uint64_t length) override;
  int sync() override { return 0; }
  int lock(std::uint64_t, std::uint64_t, bool) override { ++locks_taken; return 0; }
  int try_lock(std::uint64_t, std::uint64_t, bool) override { return 0; }
  int unlock(std::uint64_t, std::uint64_t) override { return 0; }
  int close() override { return 0; }
  int last_error() const override { return last_error_; }

  const std::shared_ptr<std::string>& bytes() const { return bytes_; }
  // After this many more successful writes every write comes out short
  // (-1: never).
  int writes_before_failure = -1;
  int locks_taken = 0;

 private:
  std::shared_ptr<std::string> bytes_;
  int last_error_ = 0;
};

}  // namespace rz::test
