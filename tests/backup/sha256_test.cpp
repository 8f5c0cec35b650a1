// SHA-256 against the published test vectors, fed whole and in pieces that
// cross the 64-byte block and the 56-byte padding boundaries.
#include "backup/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_drives.h"

namespace rz::backup {
namespace {

// A message with its expected digest as lowercase hex text.
struct Vector {
  std::string message;
  const char* digest;
};

// Known-answer pairs: the empty message, short ones, and a million 'a's hashed in one call.
const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, KnownVectorsWhole) {
  // On failure the message size is printed rather than the message, which can be a million bytes
  // long.
  for (const auto& v : kVectors) EXPECT_EQ(sha256_hex(v.message), v.digest) << v.message.size();
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  // Lengths around the padding (55, 56) and block (63, 64, 65) edges, fed in
  // pieces of every size from 1 to 70.
  for (const std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 128u, 200u}) {
    std::string message;
    // The letters cycle A to Z, so i = 27 gives 'B'.
    for (std::size_t i = 0; i < length; ++i) message += static_cast<char>('A' + i % 26);
    const std::string whole = sha256_hex(message);
    for (std::size_t piece = 1; piece <= 70; ++piece) {
      Sha256 sha;
      // substr shortens the last piece to what is left: length 55 in pieces of 20 is fed as 20, 20
      // and 15 bytes.
      for (std::size_t at = 0; at < length; at += piece) sha.update(std::string_view(message).substr(at, piece));
      EXPECT_EQ(sha.hex(), whole) << length << "/" << piece;
    }
  }
}

// The file digest must match the in-memory digest of the same bytes and report their count; a
// missing file returns false.
TEST(Sha256, FileDigestAndSize) {
  test::TempDrives drives("C", 'C');
  std::string bytes;
  // i * 7 wraps modulo 256 when cast, and since 7 is odd every byte value appears; 200000 bytes
  // span many 64-byte blocks.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  drives.write_file("C:\\DATA\\BIG.DBF", bytes);
  std::uint64_t size = 0;
  std::string hex;
  ASSERT_TRUE(sha256_file("C:\\DATA\\BIG.DBF", size, hex));
  EXPECT_EQ(size, bytes.size());
  EXPECT_EQ(hex, sha256_hex(bytes));
  // size and hex keep their earlier values here; only the false result is checked.
  EXPECT_FALSE(sha256_file("C:\\DATA\\MISSING.DBF", size, hex));
}

}  // namespace
}  // namespace rz::backup
