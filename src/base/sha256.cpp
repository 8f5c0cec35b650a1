/*
 * Computes SHA-256 incrementally. update gathers bytes into a 64-byte buffer and hands each full
 * block, or runs of whole blocks straight from the caller's memory, to the chosen block function.
 * hex appends the padding and bit length, runs the final one or two blocks and prints the state
 * words. sha256_hex and sha256_file each drive one Sha256, over a string or over a file read in
 * 256 KiB pieces.
 */
#include "base/sha256.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/fs.h"

namespace rz {
namespace {

// 2^18 bytes, so 256 KiB per read.
constexpr std::size_t kFileBlock = std::size_t{1} << 18;

}  // namespace

Sha256::Sha256() : Sha256(sha256_blocks_fastest()) {}

// The standard's initial hash values.
Sha256::Sha256(Sha256Blocks blocks)
    : blocks_(blocks),
      h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::update(const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  total_ += n;
  // Tops up a partly filled buffer first; if the new bytes do not complete it, nothing is hashed
  // yet.
  if (used_ > 0) {
    const std::size_t take = std::min(n, buf_.size() - used_);
    std::memcpy(buf_.data() + used_, p, take);
    used_ += take;
    p += take;
    n -= take;
    if (used_ < buf_.size()) return;
    blocks_(h_.data(), buf_.data(), 1);
    used_ = 0;
  }
  // Whole blocks straight from the caller's bytes.
  const std::size_t whole = n / buf_.size();
  if (whole > 0) blocks_(h_.data(), p, whole);
  p += whole * buf_.size();
  n -= whole * buf_.size();
  std::memcpy(buf_.data(), p, n);
  used_ = n;
}

std::string Sha256::hex() {
  const std::uint64_t bits = total_ * 8;
  // The padding: 0x80, zeros up to 56 bytes into a block, the length in bits.
  buf_[used_++] = 0x80;
  // Example: 60 pending bytes become 61 with 0x80, leaving no room for the 8-byte length, so this
  // block is zero-filled and hashed first.
  if (used_ > 56) {
    std::fill(buf_.begin() + static_cast<std::ptrdiff_t>(used_), buf_.end(), std::uint8_t{0});
    blocks_(h_.data(), buf_.data(), 1);
    used_ = 0;
  }
  std::fill(buf_.begin() + static_cast<std::ptrdiff_t>(used_), buf_.begin() + 56, std::uint8_t{0});
  // The bit length is stored big-endian in the last 8 bytes.
  for (int i = 0; i < 8; ++i) buf_[56 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  blocks_(h_.data(), buf_.data(), 1);
  used_ = 0;
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (const std::uint32_t word : h_) {
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(word >> shift) & 0xF];
  }
  return out;
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 sha;
  sha.update(bytes);
  return sha.hex();
}

bool sha256_file(std::string_view path, std::uint64_t& size, std::string& hex) {
  platform::OpenResult r = platform::open_file(path, platform::Share::shared, platform::Access::read_only);
  if (!r.file) return false;
  Sha256 sha;
  std::unique_ptr<char[]> buf(new char[kFileBlock]);
  std::uint64_t offset = 0;
  for (;;) {
    const std::size_t got = r.file->read_at(offset, buf.get(), kFileBlock);
    if (got == 0) break;
    sha.update(buf.get(), got);
    offset += got;
  }
  // A short read ends the loop early; size and hex are set only on success.
  if (offset != r.file->length()) return false;  // a read failed on the way
  size = offset;
  hex = sha.hex();
  return true;
}

}  // namespace rz
