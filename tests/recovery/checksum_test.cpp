// The journal's file checksum: the same bytes give the same sum however they
// are cut into pieces, and the damage a crash or a foreign file brings (a
// torn end, a changed byte, blocks in another order) changes it.
#include "recovery/checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rz::recovery {
namespace {

// Feeds the bytes to one Checksum in slices of piece bytes, with a shorter last slice. For
// example, 100 bytes in pieces of 32 are added as 32, 32, 32 and 4. Empty input makes no add call
// at all.
Digest sum_in_pieces(const std::string& bytes, std::size_t piece) {
  Checksum sum;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    sum.add(bytes.data() + at, std::min(piece, bytes.size() - at));
  }
  return sum.digest();
}

// A fixed linear congruential sequence whose 32-bit state wraps; each byte is the top 8 bits of
// the state, so a given n always yields the same bytes.
std::string sample_bytes(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

TEST(Checksum, DoesNotDependOnHowTheBytesArrive) {
  // Sizes on either side of 32 and of 65536, plus 0 and 1, so slice boundaries fall before, on and
  // after those lengths.
  for (const std::size_t size : {0u, 1u, 31u, 32u, 33u, 100u, 65536u + 7u}) {
    SCOPED_TRACE(size);
    const std::string bytes = sample_bytes(size);
    // A piece one longer than the input sends everything in a single add, which is the reference
    // the sliced sums must match.
    const Digest whole = sum_in_pieces(bytes, bytes.size() + 1);
    EXPECT_EQ(whole.size, size);
    for (const std::size_t piece : {1u, 5u, 32u, 40u, 4096u}) {
      EXPECT_EQ(sum_in_pieces(bytes, piece), whole) << "pieces of " << piece;
    }
  }
}

TEST(Checksum, TellsADamagedFileFromTheWholeOne) {
  const std::string whole = sample_bytes(70000);
  // Every damaged copy below is also summed in 65536-byte pieces, so only the bytes differ.
  const Digest expected = sum_in_pieces(whole, 65536);
  std::vector<std::pair<const char*, std::string>> damaged;
  damaged.push_back({"torn at a block edge", whole.substr(0, 65536)});
  damaged.push_back({"torn by one byte", whole.substr(0, whole.size() - 1)});
  std::string zeroed = whole;
  std::fill(zeroed.begin() + 4096, zeroed.begin() + 8192, '\0');
  damaged.push_back({"a page of zeros", zeroed});
  for (const std::size_t at : {0u, 17u, 32u, 40000u, 69999u}) {
    std::string one = whole;
    one[at] = static_cast<char>(one[at] ^ 0x01);
    damaged.push_back({"one bit changed", one});
  }
  std::string swapped = whole;
  // Bytes 0-31 trade places with bytes 32-63: the same bytes in another order, which an
  // order-blind sum would not notice.
  std::swap_ranges(swapped.begin(), swapped.begin() + 32, swapped.begin() + 32);
  damaged.push_back({"two blocks swapped", swapped});
  std::string words = whole;
  // Bytes 0-7 trade places with bytes 8-15, so the reordering stays inside the first 32 bytes.
  std::swap_ranges(words.begin(), words.begin() + 8, words.begin() + 8);
  damaged.push_back({"two words of a block swapped", words});
  for (const auto& [what, bytes] : damaged) {
    EXPECT_NE(sum_in_pieces(bytes, 65536), expected) << what;
  }
}

}  // namespace
}  // namespace rz::recovery
