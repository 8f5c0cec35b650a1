// Reading the header and the failure paths: which files are refused as
// corrupt, what the header gives back, read and write errors, the read
// lock and what another writer's changes do to the cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/memory_file.h"
#include "support/ntx_util.h"
#include "support/scripted_error_prompt.h"
#include "tables/ntx/ntx_format.h"

namespace rz::tables {
namespace {

using test::Bytes;
using test::KeyRec;

// Little-endian 16-bit write, the byte order of the header and page fields.
void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// Low half at the lower address, as the header's 32-bit page offsets are read.
void put32(std::string& b, std::size_t at, unsigned v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// A built index of 100 keys (key length 10, so three levels are not needed
// but several pages are).
Bytes sample_index(int n = 100) {
  // Keys "N1001" to "N1100", padded to 10 bytes, are already in record order.
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  std::vector<KeyRec> pairs;
  for (int r = 1; r <= n; ++r) pairs.emplace_back(test::padded("N" + std::to_string(1000 + r), 10), r);
  auto ix = test::built_memory_index(bytes, 10, pairs, prompt);
  // Closed here, so each test opens the finished bytes afresh.
  ix->close();
  return bytes;
}

// Opens the bytes and walks them; returns the error numbers put to the prompt.
std::vector<int> open_and_walk(const std::string& file) {
  // A new prompt per call, so the error numbers returned come from this file alone.
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>(file);
  // Failures that end the program surface as ProgramExit with code 1; the error that caused them
  // is still recorded by the prompt.
  try {
    auto ix = test::open_memory_index(bytes, prompt);
    // Walking both ways makes every page be read, so a broken page anywhere is reached.
    test::walk_forward(*ix);
    test::walk_backward(*ix);
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  std::vector<int> numbers;
  // Each reported error must name the index layer and the file, and offer neither retry nor a
  // default.
  for (const auto& e : prompt.asked) {
    numbers.push_back(e.number);
    EXPECT_EQ(e.layer, "DBFNTX");
    EXPECT_EQ(e.subject, "C:\\TEST.NTX");
    EXPECT_FALSE(e.can_retry);
    EXPECT_FALSE(e.can_default);
  }
  return numbers;
}

// Only the header's type word and key text are changed; every page stays sound, so a refusal comes
// from the header alone.
TEST(NtxHeader, TypeFlagsAndKeyTextDecideWhetherTheFileIsRead) {
  const std::string good = *sample_index();
  struct Case { unsigned type; const char* key; bool accepted; } cases[] = {
      {0x0006, "KEYFIELD", true},  {0x0003, "KEYFIELD", true},  {0x0007, "KEYFIELD", true},
      {0x8006, "KEYFIELD", true},  {0x0106, "KEYFIELD", true},  {0x0002, "KEYFIELD", false},
      {0x0004, "KEYFIELD", false}, {0x0000, "KEYFIELD", false}, {0x0806, "KEYFIELD", false},
      {0x1006, "KEYFIELD", false}, {0x2006, "KEYFIELD", false}, {0x4006, "KEYFIELD", false},
      {0x0006, "", false},         {0x0006, "\x1F" "KEY", false}, {0x0006, " KEY", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.key);
    std::string file = good;
    put16(file, 0, c.type);
    // Clears the whole 256-byte key field from offset 22 first, so no tail of "KEYFIELD" survives
    // behind a shorter key.
    std::memset(file.data() + 22, 0, 256);
    std::memcpy(file.data() + 22, c.key, std::strlen(c.key));
    const auto errors = open_and_walk(file);
    if (c.accepted)
      EXPECT_TRUE(errors.empty());
    else
      EXPECT_EQ(errors, std::vector<int>{1012});
  }
}

TEST(NtxHeader, WhatTheHeaderGivesBack) {
  test::ScriptedErrorPrompt prompt;
  std::string file = *sample_index();
  const std::string key256(256, 'X');
  // Fills bytes 22 to 277 entirely; key_text still gives 256 bytes, so the field's end bounds the
  // text.
  std::memcpy(file.data() + 22, key256.data(), 256);  // no terminator
  // Byte 278, just past the key field, is the unique flag.
  file[278] = 1;                                      // unique
  // Type 0x0007 sets flag 0x0001, which makes the condition at offset 282 count.
  put16(file, 0, 0x0007);
  std::memcpy(file.data() + 282, "N>5\0", 4);
  std::memcpy(file.data() + 538, "CUSTOMERS\0", 10);
  auto bytes = std::make_shared<std::string>(file);
  auto ix = test::open_memory_index(bytes, prompt);
  EXPECT_EQ(ix->key_text(), key256);
  EXPECT_TRUE(ix->unique());
  EXPECT_FALSE(ix->descending());
  EXPECT_EQ(ix->condition(), "N>5");
  EXPECT_EQ(ix->name(), "CUSTOMERS");
  // Key length and MaxKeys come from the built header, which the edits above leave alone.
  EXPECT_EQ(ix->key_length(), 10);
  EXPECT_EQ(ix->max_keys(), 50);

  // Without flag 0x0001 the condition text is not used; a name starting
  // below code 32 gives way to the file name.
  put16(file, 0, 0x0006);
  // Any first byte below 32 rejects the stored name.
  file[538] = '\x05';
  bytes = std::make_shared<std::string>(file);
  ix = test::open_memory_index(bytes, prompt);
  EXPECT_EQ(ix->condition(), "");
  // The fallback name is the file name "C:\TEST.NTX" without its directory and extension.
  EXPECT_EQ(ix->name(), "TEST");
  EXPECT_TRUE(prompt.asked.empty());
}

TEST(NtxHeader, CreatedKeyTextOf256BytesIsStoredWhole) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  NtxCreateOptions options;
  // 259 bytes of key text; only the first 256 fit the field.
  options.key_text = std::string(256, 'K') + "CUT";
  options.key = KeyFormat{KeyType::character, 5, 0, false};
  auto ix = NtxIndex::attach_new(std::make_unique<test::MemoryFile>(bytes), "C:\\X.NTX",
                                 platform::Share::exclusive, options, prompt);
  // A build of no keys still writes the header and an empty root page.
  NtxBuilder(*ix, 0).finish();
  ix->close();
  EXPECT_EQ(bytes->substr(22, 256), std::string(256, 'K'));
  // The cut text does not spill into the unique flag at byte 278.
  EXPECT_EQ((*bytes)[278], '\0');
  ix = test::open_memory_index(bytes, prompt);
  EXPECT_EQ(ix->key_text(), std::string(256, 'K'));
}

TEST(NtxHeader, BrokenPagesEndInCorruptionOrReadError) {
  const std::string good = *sample_index();
  // Only the low two bytes of the root offset are read; the sample's root lies well below 65536.
  const std::uint32_t root = static_cast<unsigned char>(good[4]) |
                             (static_cast<unsigned char>(good[5]) << 8);
  struct Case {
    const char* what;
    void (*spoil)(std::string&, std::uint32_t root);
    // 1012 for a file whose contents are refused as corrupt, 1010 where reading fails, such as a
    // root past the end or a file cut inside block 0.
    int error;
  } cases[] = {
      {"count over MaxKeys", [](std::string& f, std::uint32_t r) { put16(f, r, 51); }, 1012},
      {"item offset outside the page",
       [](std::string& f, std::uint32_t r) { put16(f, r + 2, 1020); }, 1012},
      {"root not on a page boundary", [](std::string& f, std::uint32_t) { put32(f, 4, 1500); }, 1012},
      {"root 0", [](std::string& f, std::uint32_t) { put32(f, 4, 0); }, 1012},
      {"root past the end", [](std::string& f, std::uint32_t) { put32(f, 4, 1024 * 500); }, 1010},
      {"child pointing at the root (a loop)",
       [](std::string& f, std::uint32_t r) {
         // Slot 0's item offset; its first four bytes are the child page, here pointed back at the
         // root.
         const unsigned item = static_cast<unsigned char>(f[r + 2]) | (static_cast<unsigned char>(f[r + 3]) << 8);
         put32(f, r + item, r);
       },
       1012},
      {"children mixed with leaf slots",
       [](std::string& f, std::uint32_t r) {
         // Zeroes only the first child, so one slot looks like a leaf while the other slots still
         // have children.
         const unsigned item = static_cast<unsigned char>(f[r + 2]) | (static_cast<unsigned char>(f[r + 3]) << 8);
         put32(f, r + item, 0);
       },
       1012},
      {"file cut inside block 0", [](std::string& f, std::uint32_t) { f.resize(600); }, 1010},
      {"MaxKeys too large for a page", [](std::string& f, std::uint32_t) { put16(f, 18, 90); }, 1012},
      {"key length 0", [](std::string& f, std::uint32_t) { put16(f, 14, 0); }, 1012},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = good;
    c.spoil(file, root);
    // Each spoiled file gives exactly one error before the walk stops.
    EXPECT_EQ(open_and_walk(file), std::vector<int>{c.error});
  }
}

TEST(NtxHeader, KeysOutOfOrderAreCaught) {
  // Two leaf keys swapped: a walk notices the order going back.
  std::string file = *sample_index(20);  // one root leaf
  // The offset table starts at page byte 2, two bytes per slot: slot 0 at +2, slot 5 at +12.
  const unsigned item0 = static_cast<unsigned char>(file[1024 + 2]) | (static_cast<unsigned char>(file[1024 + 3]) << 8);
  const unsigned item5 = static_cast<unsigned char>(file[1024 + 12]) | (static_cast<unsigned char>(file[1024 + 13]) << 8);
  put16(file, 1024 + 2, item5);
  put16(file, 1024 + 12, item0);
  EXPECT_EQ(open_and_walk(file), std::vector<int>{1012});
  auto bytes = std::make_shared<std::string>(file);
  // The checker finds the same order fault without walking through the index.
  EXPECT_FALSE(test::check_bytes(bytes).ok());
}

TEST(NtxHeader, AShortWriteEndsTheProgramAndNothingMoreIsWritten) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = sample_index(30);
  auto file = std::make_unique<test::MemoryFile>(bytes);
  test::MemoryFile* raw = file.get();
  auto ix = NtxIndex::attach(std::move(file), "C:\\TEST.NTX", platform::Share::exclusive,
                             platform::Access::read_write, prompt);
  const std::string before = *bytes;
  // Zero writes allowed, so the add's first write fails and the program ends.
  raw->writes_before_failure = 0;
  EXPECT_THROW(ix->add(test::padded("A", 10), 99), ProgramExit);
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].number, 1011);
  EXPECT_EQ(prompt.asked[0].description, "Write error");
  EXPECT_EQ(prompt.asked[0].os_error, 112);
  // Failures lifted so close can run; the bytes still equal the image before the add, so the
  // failed add left nothing half written.
  raw->writes_before_failure = -1;
  ix->close();
  EXPECT_EQ(*bytes, before);
}

TEST(NtxHeader, SharedIndexLocksAndSeesAnotherWritersChanges) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = sample_index(100);
  auto reader_file = std::make_unique<test::MemoryFile>(bytes);
  test::MemoryFile* reader_raw = reader_file.get();
  // Reader and writer are two handles on one shared byte buffer, like two programs on one file.
  auto reader = NtxIndex::attach(std::move(reader_file), "C:\\TEST.NTX", platform::Share::shared,
                                 platform::Access::read_only, prompt);
  auto writer = NtxIndex::attach(std::make_unique<test::MemoryFile>(bytes), "C:\\TEST.NTX",
                                 platform::Share::shared, platform::Access::read_write, prompt);
  bool found = false;
  ASSERT_TRUE(reader->seek("N1050", &found));
  ASSERT_TRUE(found);
  // Locks counted after the reader's first seek, to see later whether rereading took more.
  const int locks = reader_raw->locks_taken;
  EXPECT_GT(locks, 0);

  const std::uint16_t counter = writer->update_counter();
  // The 60 adds are bracketed as one update, so the counter rises by exactly one.
  writer->begin_update();
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(writer->add(test::padded("M" + std::to_string(i), 10), 500 + i));
  writer->end_update();
  // One update, one header write in a shared index.
  EXPECT_EQ(writer->update_counter(), static_cast<std::uint16_t>(counter + 1));

  // The reader's cached pages are stale; the changed counter drops them.
  ASSERT_TRUE(reader->seek("M1", &found));
  EXPECT_TRUE(found);
  // "M1" is the add of i = 1, record 500 + 1.
  EXPECT_EQ(reader->recno(), 501u);
  // 100 built keys plus the writer's 60.
  EXPECT_EQ(test::walk_forward(*reader).size(), 160u);
  EXPECT_GT(reader_raw->locks_taken, locks);
  EXPECT_TRUE(prompt.asked.empty());
}

TEST(NtxHeader, ExclusiveIndexTakesNoLocks) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = sample_index(100);
  auto file = std::make_unique<test::MemoryFile>(bytes);
  test::MemoryFile* raw = file.get();
  auto ix = NtxIndex::attach(std::move(file), "C:\\TEST.NTX", platform::Share::exclusive,
                             platform::Access::read_write, prompt);
  test::walk_forward(*ix);
  ASSERT_TRUE(ix->add(test::padded("A", 10), 1000));
  // Neither the walk nor the add took a lock in exclusive mode.
  EXPECT_EQ(raw->locks_taken, 0);
}

}  // namespace
}  // namespace rz::tables
