/*
 * Computes the two journal checksums. Checksum spreads each whole 32-byte block over four 64-bit
 * lanes, one 8-byte word per lane, and keeps any bytes short of a block in `tail_` until later
 * calls complete it, so the digest is the same however the input is cut. `digest` folds the byte
 * count, the lanes and the leftover tail into one value. ByteChecksum runs FNV-1a over each byte
 * in turn.
 */
#include "recovery/checksum.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"

namespace rz::recovery {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t mix(std::uint64_t acc, std::uint64_t word) {
  acc += word * kPrime2;
  acc = acc << 31 | acc >> 33;
  return acc * kPrime1;
}

}  // namespace

Checksum::Checksum() : lanes_{kPrime1, kPrime2, ~kPrime1, ~kPrime2}, tail_{} {}

void Checksum::add_block(const std::uint8_t* block) {
  for (int k = 0; k < 4; ++k) lanes_[k] = mix(lanes_[k], get64(block + 8 * k));
}

void Checksum::add(const char* p, std::size_t n) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
  size_ += n;
  // A partly filled tail is topped up first; if it is still short, the call ends there, e.g. 10
  // bytes held plus 5 added leaves 15 waiting.
  if (tail_size_ > 0) {
    const std::size_t take = std::min(n, sizeof tail_ - tail_size_);
    std::memcpy(tail_ + tail_size_, bytes, take);
    tail_size_ += take;
    bytes += take;
    n -= take;
    if (tail_size_ < sizeof tail_) return;
    add_block(tail_);
    tail_size_ = 0;
  }
  for (; n >= sizeof tail_; bytes += sizeof tail_, n -= sizeof tail_) add_block(bytes);
  std::memcpy(tail_, bytes, n);
  tail_size_ = n;
}

Digest Checksum::digest() const {
  std::uint64_t h = size_ * kPrime1;
  for (const std::uint64_t lane : lanes_) h = mix(h, lane) * kPrime2;
  // Tail bytes are folded in one by one, so input shorter than a block still changes the hash.
  for (std::size_t i = 0; i < tail_size_; ++i) h = (h ^ tail_[i]) * kPrime1;
  return {size_, h ^ (h >> 29)};
}

void ByteChecksum::add(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    hash_ ^= static_cast<unsigned char>(p[i]);
    hash_ *= 1099511628211ull;
  }
  size_ += n;
}

}  // namespace rz::recovery
