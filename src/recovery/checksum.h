// The checksums the replacement journal keeps of itself and of each staged
// file: 64 bits and the byte count, enough to tell a whole file from a torn
// or foreign one. Neither result depends on how the bytes are cut into
// pieces.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rz::recovery {

struct Digest {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  friend bool operator==(const Digest&, const Digest&) = default;
};

// Four lanes over 8-byte words, so that whole tables are summed at memory
// speed.
class Checksum {
 public:
  Checksum();
  void add(const char* p, std::size_t n);
  Digest digest() const;

 private:
  void add_block(const std::uint8_t* block);

  std::uint64_t lanes_[4];
  std::uint8_t tail_[32];
  std::size_t tail_size_ = 0;
  std::uint64_t size_ = 0;
};

// FNV-1a, one byte at a time: what journals of the first format used.
class ByteChecksum {
 public:
  void add(const char* p, std::size_t n);
  Digest digest() const { return {size_, hash_}; }

 private:
  std::uint64_t size_ = 0;
  std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace rz::recovery
