// SHA-256 against known answers, on each way of computing its blocks that
// this processor runs (the portable code always, the SHA extensions where
// present): the published test vectors, messages around the 55/56-byte
// padding and 64-byte block edges, a multi-megabyte message, the same
// messages fed in pieces, and the digest of a file.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_drives.h"

namespace rz {
namespace {

struct Vector {
  std::string message;
  const char* digest;
};

std::string repeated_a(std::size_t n) { return std::string(n, 'a'); }

// A message of several megabytes that is no multiple of the block length.
std::string big_message() {
  std::string m(5 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<char>((i * 7 + (i >> 11)) & 0xFF);
  return m;
}

const std::vector<Vector>& vectors() {
  static const std::vector<Vector> v = {
      // The published examples.
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {repeated_a(1000000), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // The padding fits the last block up to 55 bytes, takes another from
      // 56 on; block edges at 64 and 128.
      {repeated_a(55), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {repeated_a(56), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {repeated_a(57), "f13b2d724659eb3bf47f2dd6af1accc87b81f09f59f2b75e5c0bed6589dfe8c6"},
      {repeated_a(63), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {repeated_a(64), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {repeated_a(65), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {repeated_a(119), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {repeated_a(120), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
      {repeated_a(127), "c57e9278af78fa3cab38667bef4ce29d783787a2f731d4e12200270f0c32320a"},
      {repeated_a(128), "6836cf13bac400e9105071cd6af47084dfacad4e5e302c94bfed24e013afb73e"},
      {big_message(), "b189d22ed2287876052d00c1b65e0a9d5b367849a19f46f6cfa5e36960e51847"},
  };
  return v;
}

// Each way of computing the blocks, by name; null when this processor (or
// this build) has none of it.
struct Path {
  const char* name;
  Sha256Blocks blocks;
};

class Sha256Path : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    if (GetParam().blocks == nullptr) GTEST_SKIP() << "this processor has no SHA extensions";
  }
  Sha256 make() const { return Sha256(GetParam().blocks); }
};

TEST_P(Sha256Path, KnownAnswersWhole) {
  for (const Vector& v : vectors()) {
    Sha256 sha = make();
    sha.update(v.message);
    EXPECT_EQ(sha.size(), v.message.size());
    EXPECT_EQ(sha.hex(), v.digest) << v.message.size() << " bytes";
  }
}

TEST_P(Sha256Path, KnownAnswersInPieces) {
  // Pieces of every size up to 70 cross the block and padding edges
  // anywhere; the big message in pieces a file copy would give.
  for (const Vector& v : vectors()) {
    const std::size_t largest = v.message.size() > 100000 ? 0 : 70;
    for (std::size_t piece = 1; piece <= largest; ++piece) {
      Sha256 sha = make();
      for (std::size_t at = 0; at < v.message.size(); at += piece)
        sha.update(std::string_view(v.message).substr(at, piece));
      EXPECT_EQ(sha.hex(), v.digest) << v.message.size() << " bytes in pieces of " << piece;
    }
    for (const std::size_t piece : {std::size_t{1} << 18, std::size_t{65535}, std::size_t{100003}}) {
      Sha256 sha = make();
      for (std::size_t at = 0; at < v.message.size(); at += piece)
        sha.update(std::string_view(v.message).substr(at, piece));
      EXPECT_EQ(sha.hex(), v.digest) << v.message.size() << " bytes in pieces of " << piece;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachWay, Sha256Path,
                         ::testing::Values(Path{"portable", sha256_blocks_portable},
                                           Path{"sha_ni", sha256_blocks_sha_ni()}),
                         [](const ::testing::TestParamInfo<Path>& p) { return std::string(p.param.name); });

TEST(Sha256, TheFastestWayIsTakenByDefault) {
  const Sha256Blocks sha_ni = sha256_blocks_sha_ni();
  EXPECT_EQ(sha256_blocks_fastest(), sha_ni != nullptr ? sha_ni : sha256_blocks_portable);
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, FileDigestAndSize) {
  test::TempDrives drives("C", 'C');
  std::string bytes;
  for (int i = 0; i < 600000; ++i) bytes += static_cast<char>(i * 7);
  drives.write_file("C:\\DATA\\BIG.DBF", bytes);
  std::uint64_t size = 0;
  std::string hex;
  ASSERT_TRUE(sha256_file("C:\\DATA\\BIG.DBF", size, hex));
  EXPECT_EQ(size, bytes.size());
  EXPECT_EQ(hex, sha256_hex(bytes));
  EXPECT_FALSE(sha256_file("C:\\DATA\\MISSING.DBF", size, hex));
}

}  // namespace
}  // namespace rz
