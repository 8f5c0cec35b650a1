/*
 * Checks that put16/put32 store unsigned values lowest byte first and that get16/get32 read them
 * back. The cases reach both ends of the range, and a top bit set does not spread as a sign.
 */
#include "base/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace rz {
namespace {

TEST(LittleEndian, LowestByteFirstAcrossTheWholeRange) {
  struct Case {
    std::uint32_t value;
    std::array<std::uint8_t, 4> bytes;
  };
  // Each case is checked both ways: 0x12345678 is stored as 78 56 34 12, and those bytes read back
  // as 0x12345678.
  const Case cases[] = {
      {0x00000000u, {0x00, 0x00, 0x00, 0x00}},
      {0x12345678u, {0x78, 0x56, 0x34, 0x12}},
      {0x0000FFFFu, {0xFF, 0xFF, 0x00, 0x00}},
      {0x00008000u, {0x00, 0x80, 0x00, 0x00}},
      {0x80000000u, {0x00, 0x00, 0x00, 0x80}},  // top bit: no sign spreads
      {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 4> out{};
    put32(out.data(), c.value);
    EXPECT_EQ(out, c.bytes) << std::hex << c.value;
    EXPECT_EQ(get32(c.bytes.data()), c.value) << std::hex << c.value;
    // get16 reads only the first two bytes, so it gives the low half: 0x12345678 reads as 0x5678.
    EXPECT_EQ(get16(c.bytes.data()), c.value & 0xFFFFu) << std::hex << c.value;
  }
}

TEST(LittleEndian, Put16WritesTwoBytesOnlyAndDropsTheHighHalf) {
  // Filled with 0xAA so that any write past the two bytes would show in bytes 2 and 3.
  std::array<std::uint8_t, 4> out{0xAA, 0xAA, 0xAA, 0xAA};
  // 0x0001ABCD does not fit in 16 bits; only 0xABCD is stored, as CD AB.
  put16(out.data(), 0x0001ABCDu);
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xCD, 0xAB, 0xAA, 0xAA}));
  EXPECT_EQ(get16(out.data()), 0xABCDu);
}

}  // namespace
}  // namespace rz
