// Settling a conversion cut short: what the journal in the data folder says,
// and what of the staged files is there, decide between finishing the
// replacements and erasing what was staged. The user's files are never
// touched when the conversion is undone.
#include "recovery/replacement_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "recovery/backup_set.h"
#include "recovery/manifest.h"
#include "base/sha256.h"
#include "platform/fs.h"
#include "support/temp_drives.h"

namespace rz::recovery {
namespace {

constexpr const char* kDir = "C:\\DATA";

class JournalSettling : public ::testing::Test {
 protected:
  JournalSettling() {
    drives_.write_file(at("I_TVEVO.DBF"), "old table");
    drives_.write_file(at("I_TVEVO1.NTX"), "old index");
    drives_.write_file(at("I_SZAMF.DBF"), "invoices");
  }
  static std::string at(const std::string& name) { return std::string(kDir) + "\\" + name; }
  std::string read(const std::string& name) const { return drives_.read_file(at(name)); }
  bool there(const std::string& name) const { return drives_.exists(at(name)); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(drives_.host(kDir))) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Stages a new table and index and commits the journal for them.
  void stage_and_commit() {
    ASSERT_EQ(journal_staging(kDir, "I_TVEVO"), 0);
    drives_.write_file(at("tvevo.dbf"), "new table");
    drives_.write_file(at("tvevo1.ntx"), "new index");
    ASSERT_EQ(journal_commit(kDir, "I_TVEVO", {{"tvevo.dbf", "I_TVEVO.DBF"}, {"tvevo1.ntx", "I_TVEVO1.NTX"}}), 0);
  }

  test::TempDrives drives_{"C", 'C', ""};
  const std::vector<std::string> untouched_{"I_SZAMF.DBF", "I_TVEVO.DBF", "I_TVEVO1.NTX"};
};

TEST_F(JournalSettling, WithoutAJournalNothingIsDone) {
  drives_.write_file(at("tvevo.dbf"), "someone's");
  const Settlement s = settle_journal(kDir);
  EXPECT_EQ(s.how, Settled::no_journal);
  EXPECT_EQ(read("tvevo.dbf"), "someone's");
}

TEST_F(JournalSettling, ACommittedConversionIsFinishedFromWhateverPointItReached) {
  // Cut short before any replacement, after the table, after both (the
  // journal not yet erased).
  for (int replaced = 0; replaced <= 2; ++replaced) {
    SCOPED_TRACE(replaced);
    drives_.write_file(at("I_TVEVO.DBF"), "old table");
    drives_.write_file(at("I_TVEVO1.NTX"), "old index");
    stage_and_commit();
    if (replaced >= 1) {
      ASSERT_EQ(put_in_place(at("tvevo.dbf"), at("I_TVEVO.DBF")), 0);
      // The run went on with the table in place (marking it), the index
      // file still to be put in place.
      if (replaced == 1) drives_.write_file(at("I_TVEVO.DBF"), "new table, marked");
    }
    if (replaced >= 2) {
      ASSERT_EQ(put_in_place(at("tvevo1.ntx"), at("I_TVEVO1.NTX")), 0);
    }
    drives_.write_file(at("RZ12AB34.TMP"), "a leftover");
    const Settlement s = settle_journal(kDir);
    EXPECT_EQ(s.how, Settled::finished);
    EXPECT_EQ(s.table, "I_TVEVO");
    EXPECT_EQ(read("I_TVEVO.DBF"), replaced == 1 ? "new table, marked" : "new table");
    EXPECT_EQ(read("I_TVEVO1.NTX"), "new index");
    EXPECT_EQ(names(), untouched_);
  }
}

TEST_F(JournalSettling, AnythingLessThanAWholeCommittedSetIsUndone) {
  const struct {
    const char* what;
    bool journal_readable;
    void (*spoil)(const test::TempDrives&);
  } cases[] = {
      {"staged, not committed", true, [](const test::TempDrives& d) {
         std::filesystem::remove(d.host(at(kJournalFile)));
         EXPECT_EQ(journal_staging(kDir, "I_TVEVO"), 0);
       }},
      {"journal empty", false, [](const test::TempDrives& d) { d.write_file(at(kJournalFile), ""); }},
      {"journal torn", false, [](const test::TempDrives& d) {
         const std::string j = d.read_file(at(kJournalFile));
         d.write_file(at(kJournalFile), j.substr(0, j.size() - 3));
       }},
      {"last staged file gone, its target not what was staged", true,
       [](const test::TempDrives& d) { std::filesystem::remove(d.host(at("tvevo1.ntx"))); }},
      {"staged table torn", true, [](const test::TempDrives& d) { d.write_file(at("tvevo.dbf"), "new tab"); }},
      {"staged index changed", true, [](const test::TempDrives& d) { d.write_file(at("tvevo1.ntx"), "new indeX"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stage_and_commit();
    c.spoil(drives_);
    drives_.write_file(at("RZ12AB34.TMP"), "a leftover");
    const Settlement s = settle_journal(kDir);
    EXPECT_EQ(s.how, Settled::undone);
    EXPECT_EQ(s.table, c.journal_readable ? "I_TVEVO" : "");
    EXPECT_EQ(read("I_TVEVO.DBF"), "old table");
    EXPECT_EQ(read("I_TVEVO1.NTX"), "old index");
    EXPECT_EQ(names(), untouched_);
  }
}

// A journal an earlier version left, whose checksums were summed byte by
// byte (FNV-1a, written out here), is settled as it was meant: finished when
// the staged files are whole, undone when one is not.
TEST_F(JournalSettling, AJournalOfTheFirstFormatIsStillSettled) {
  const std::string first_format =
      "RIREZODO NAPLO 1\r\n"
      "TABLA I_TVEVO\r\n"
      "ALLAPOT COMMIT\r\n"
      "CSERE|tvevo.dbf|I_TVEVO.DBF|9|c6b25ae60a211905\r\n"
      "CSERE|tvevo1.ntx|I_TVEVO1.NTX|9|ec32ce0f732a7f59\r\n"
      "VEGE 4987f6bb6b9e2729\r\n";
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    drives_.write_file(at("I_TVEVO.DBF"), "old table");
    drives_.write_file(at("I_TVEVO1.NTX"), "old index");
    drives_.write_file(at("tvevo.dbf"), "new table");
    drives_.write_file(at("tvevo1.ntx"), whole ? "new index" : "new indeX");
    drives_.write_file(at(kJournalFile), first_format);
    const Settlement s = settle_journal(kDir);
    EXPECT_EQ(s.how, whole ? Settled::finished : Settled::undone);
    EXPECT_EQ(s.table, "I_TVEVO");
    EXPECT_EQ(read("I_TVEVO.DBF"), whole ? "new table" : "old table");
    EXPECT_EQ(read("I_TVEVO1.NTX"), whole ? "new index" : "old index");
    EXPECT_EQ(names(), untouched_);
  }
}

TEST_F(JournalSettling, AJournalLeftForTheNextRunIsNeverWrittenOver) {
  stage_and_commit();
  const std::string journal = read(kJournalFile);
  EXPECT_EQ(journal_staging(kDir, "I_PARTN"), 80);
  EXPECT_EQ(read(kJournalFile), journal);
  EXPECT_EQ(settle_journal(kDir).how, Settled::finished);
  EXPECT_EQ(journal_staging(kDir, "I_PARTN"), 0);
}

TEST_F(JournalSettling, TheCommitHasTheBackupRecordWhatEachTargetGets) {
  // Staged files of several read blocks and of one: the record holds their
  // sizes and SHA-256 digests, taken in the journal's one read of them.
  recovery::BackupSet set;
  ASSERT_EQ(set.protect(kDir, {"I_TVEVO.DBF", "I_TVEVO*.NTX"}).outcome, recovery::Protection::Outcome::saved);
  std::string table(700001, '\0');
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>(i * 31 + (i >> 10));
  ASSERT_EQ(journal_staging(kDir, "I_TVEVO"), 0);
  drives_.write_file(at("tvevo.dbf"), table);
  drives_.write_file(at("tvevo1.ntx"), "new index");
  ASSERT_EQ(journal_commit(kDir, "I_TVEVO", {{"tvevo.dbf", "I_TVEVO.DBF"}, {"tvevo1.ntx", "I_TVEVO1.NTX"}}), 0);

  std::string text;
  ASSERT_TRUE(platform::read_file(set.backup_dirs().at(0) + "\\MANIFEST.TXT", text));
  recovery::Manifest m;
  ASSERT_TRUE(recovery::parse_manifest(text, m));
  EXPECT_EQ(m.written, (std::vector<recovery::FileSum>{{"I_TVEVO.DBF", table.size(), sha256_hex(table)},
                                                     {"I_TVEVO1.NTX", 9, sha256_hex("new index")}}));
}

}  // namespace
}  // namespace rz::recovery
