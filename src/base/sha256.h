// SHA-256 (FIPS 180-4): the checksums of the backup manifests and of the
// files a run leaves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/sha256_blocks.h"

namespace rz {

class Sha256 {
 public:
  // Hashes with the fastest block function this processor runs.
  Sha256();
  // Hashes with the given one (the tests try each).
  explicit Sha256(Sha256Blocks blocks);
  // Adds bytes to the message.
  void update(const void* data, std::size_t n);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
  // The message length so far, in bytes.
  std::uint64_t size() const { return total_; }
  // The digest as 64 lower-case hexadecimal digits.
  // REQUIRES: called once; no update afterwards.
  std::string hex();

 private:
  Sha256Blocks blocks_;
  std::array<std::uint32_t, 8> h_;
  std::array<std::uint8_t, 64> buf_{};
  std::size_t used_ = 0;     // bytes waiting in buf_
  std::uint64_t total_ = 0;  // message length in bytes
};

// The digest of a byte string, in hexadecimal.
std::string sha256_hex(std::string_view bytes);

// Size and digest of a file, read in blocks; false when it cannot be read.
bool sha256_file(std::string_view path, std::uint64_t& size, std::string& hex);

}  // namespace rz
