// The pager under the index tree: what reaches the file and when, pages
// added at the end, references that cannot name a page, and the counting
// of nested locks.
#include "tables/ntx/ntx_pager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/memory_file.h"
#include "support/scripted_error_prompt.h"
#include "tables/ntx/ntx_key.h"
#include "tables/ntx/ntx_page.h"

namespace rz::tables {
namespace {

using ntx::kBlockSize;

constexpr int kKeyLength = 10;
const int kMaxKeys = ntx_max_keys(kKeyLength);

// A header block of zeros followed by `pages` empty pages.
std::shared_ptr<std::string> file_of(int pages) {
  auto bytes = std::make_shared<std::string>(kBlockSize, '\0');
  for (int i = 0; i < pages; ++i) {
    std::string page(kBlockSize, '\0');
    ntx::PageView(reinterpret_cast<std::uint8_t*>(page.data()), kMaxKeys, kKeyLength).format();
    bytes->append(page);
  }
  return bytes;
}

struct Fixture {
  explicit Fixture(std::shared_ptr<std::string> b, platform::Share share = platform::Share::exclusive)
      : bytes(std::move(b)) {
    auto f = std::make_unique<test::MemoryFile>(bytes);
    file = f.get();
    pager = std::make_unique<NtxPager>("C:\\TEST.NTX", std::move(f), share, prompt);
    pager->set_layout(kMaxKeys, kKeyLength, false);
  }
  std::shared_ptr<std::string> bytes;
  test::MemoryFile* file = nullptr;
  test::ScriptedErrorPrompt prompt;
  std::unique_ptr<NtxPager> pager;
};

TEST(NtxPager, ChangedPagesReachTheFileOnlyWhenWrittenAndForgottenOnesNever) {
  Fixture fx(file_of(2));
  const std::string before = *fx.bytes;
  NtxPage& a = fx.pager->load(2 * kBlockSize);
  NtxPage& b = fx.pager->load(kBlockSize);
  ntx::PageView(a.bytes.data(), kMaxKeys, kKeyLength).set_count(1);
  ntx::PageView(b.bytes.data(), kMaxKeys, kKeyLength).set_count(2);
  fx.pager->mark_dirty(a);
  fx.pager->mark_dirty(b);
  fx.pager->mark_dirty(a);  // once is enough
  EXPECT_EQ(*fx.bytes, before);
  // Loaded again, a page comes from the cache, changes and all.
  EXPECT_EQ(&fx.pager->load(2 * kBlockSize), &a);
  fx.pager->write_dirty();
  EXPECT_EQ(static_cast<unsigned char>((*fx.bytes)[kBlockSize]), 2);
  EXPECT_EQ(static_cast<unsigned char>((*fx.bytes)[2 * kBlockSize]), 1);
  EXPECT_FALSE(a.dirty);
  EXPECT_FALSE(b.dirty);

  const std::string written = *fx.bytes;
  ntx::PageView(a.bytes.data(), kMaxKeys, kKeyLength).set_count(3);
  fx.pager->mark_dirty(a);
  fx.pager->forget_changes();
  fx.pager->write_dirty();
  EXPECT_EQ(*fx.bytes, written);
  fx.pager->drop();  // nothing unwritten: allowed
  EXPECT_TRUE(fx.prompt.asked.empty());
}

TEST(NtxPager, NewPagesGoAtTheEndOfWhatOthersWrote) {
  Fixture fx(file_of(1));
  fx.pager->grow_to_file_length();
  EXPECT_EQ(fx.pager->blocks(), 2u);
  NtxPage& p = fx.pager->append();
  EXPECT_EQ(p.ref, 2 * kBlockSize);
  // Another program grew the file meanwhile: its pages are not handed out.
  fx.bytes->append(3 * kBlockSize, '\0');
  fx.pager->grow_to_file_length();
  EXPECT_EQ(fx.pager->reserve_end(), 5 * kBlockSize);
  EXPECT_EQ(fx.pager->blocks(), 6u);
  // Starting over cuts the file back to its header.
  fx.pager->start_over(true);
  EXPECT_EQ(fx.bytes->size(), kBlockSize);
  EXPECT_EQ(fx.pager->reserve_end(), kBlockSize);
}

TEST(NtxPager, ALargeFileNamesItsPagesByBlockNumber) {
  Fixture fx(file_of(2));
  fx.pager->set_layout(kMaxKeys, kKeyLength, true);
  EXPECT_EQ(fx.pager->page_ref(2 * kBlockSize), 2u);
  NtxPage& p = fx.pager->load(2);
  ntx::PageView(p.bytes.data(), kMaxKeys, kKeyLength).set_count(1);
  fx.pager->mark_dirty(p);
  fx.pager->write_dirty();
  EXPECT_EQ(static_cast<unsigned char>((*fx.bytes)[2 * kBlockSize]), 1);
}

TEST(NtxPager, ReferencesThatNameNoPageEndTheProgramOnThePrompt) {
  auto bad_page = file_of(2);
  (*bad_page)[kBlockSize] = static_cast<char>(kMaxKeys + 1);  // more keys than fit
  const struct {
    const char* what;
    std::shared_ptr<std::string> bytes;
    std::uint32_t ref;
    int error;
  } cases[] = {
      {"the header's block", file_of(2), 0, 1012},
      {"inside a block", file_of(2), kBlockSize + 8, 1012},
      {"past the end", file_of(2), 3 * kBlockSize, 1010},
      {"a malformed page", bad_page, kBlockSize, 1012},
  };
  for (const auto& c : cases) {
    Fixture fx(c.bytes);
    EXPECT_THROW(fx.pager->load(c.ref), ProgramExit) << c.what;
    ASSERT_EQ(fx.prompt.asked.size(), 1u) << c.what;
    EXPECT_EQ(fx.prompt.asked[0].number, c.error) << c.what;
    EXPECT_EQ(fx.prompt.asked[0].subject, "C:\\TEST.NTX") << c.what;
  }
}

TEST(NtxPager, ASharedFileLocksOnceForNestedLocksAndAnExclusiveOneNever) {
  Fixture shared(file_of(1), platform::Share::shared);
  EXPECT_TRUE(shared.pager->lock_read());
  EXPECT_FALSE(shared.pager->lock_read());  // nested: only counted
  EXPECT_EQ(shared.file->locks_taken, 1);
  // A write lock is a new lock (the header must be read again) ...
  EXPECT_TRUE(shared.pager->lock_write());
  EXPECT_FALSE(shared.pager->lock_write());
  EXPECT_FALSE(shared.pager->unlock_write());
  // ... and so is the read lock taken again after it.
  EXPECT_TRUE(shared.pager->unlock_write());
  EXPECT_EQ(shared.file->locks_taken, 3);
  shared.pager->unlock_read();
  shared.pager->unlock_read();
  EXPECT_TRUE(shared.pager->lock_read());
  shared.pager->abandon_locks();
  EXPECT_TRUE(shared.pager->lock_read());  // the count started over

  Fixture exclusive(file_of(1));
  EXPECT_FALSE(exclusive.pager->lock_read());
  EXPECT_FALSE(exclusive.pager->lock_write());
  EXPECT_FALSE(exclusive.pager->unlock_write());
  EXPECT_EQ(exclusive.file->locks_taken, 0);
}

}  // namespace
}  // namespace rz::tables
