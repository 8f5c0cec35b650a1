// Backups of a folder before the run changes it, their manifests (also
// what a run records before each change), the free space check, and undo:
// byte-identical files with their time stamps, the refusal for a folder
// used since, a second undo restoring nothing, and the undo of a run cut
// short, told from later work by what it recorded.
#include "recovery/backup_set.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "recovery/manifest.h"
#include "base/sha256.h"
#include "recovery/undo.h"
#include "platform/fs.h"
#include "platform/testing.h"
#include "support/temp_drives.h"

namespace rz::recovery {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolder = "D:\\ADAT\\CEG1";
const std::vector<std::string> kPatterns = {"I_TVEVO.DBF", "I_TVEVO*.NTX", "I_VEFOM*.*"};

class Backups : public ::testing::Test {
 public:
  Backups() {
    put("I_TVEVO.DBF", std::string(3000, 'T') + "\x1A");
    put("I_TVEVO.NTX", std::string(1024, 'N'));
    put("I_TVEVO2.NTX", std::string(2048, 'M'));
    put("I_SZAMF.DBF", "invoices, never touched");
    // Time stamps from the past, to the nanosecond where the host keeps them.
    int n = 0;
    for (const char* name : {"I_TVEVO.DBF", "I_TVEVO.NTX", "I_TVEVO2.NTX"}) {
      fs::last_write_time(host(name), test::file_time_at(1600000000 + 3600 * n++) +
                                          std::chrono::nanoseconds(123456700));
    }
  }
  ~Backups() override { platform::testing::inject_free_space(-1); }

  fs::path host(std::string_view name) const { return drives.host(std::string(kFolder) + "\\" + std::string(name)); }
  void put(std::string_view name, std::string_view bytes) const {
    drives.write_file(std::string(kFolder) + "\\" + std::string(name), bytes);
  }
  std::string get(std::string_view name) const { return drives.read_file(std::string(kFolder) + "\\" + std::string(name)); }
  fs::file_time_type stamp(std::string_view name) const { return fs::last_write_time(host(name)); }

  // What a run does to the folder: rewrites the table and an index, removes
  // one index, creates a form file.
  void change_folder() const {
    put("I_TVEVO.DBF", std::string(4000, 'X'));
    put("I_TVEVO.NTX", std::string(1024, 'Y'));
    fs::remove(host("I_TVEVO2.NTX"));
    put("I_VEFOM1.FRM", "new form");
  }

  test::TempDrives drives{"CD", 'C', "\\RIREZODO"};
};

TEST_F(Backups, CopiesAreByteIdenticalWithTimeStampsAndTheManifestListsThem) {
  BackupSet set;
  const Protection p = set.protect(kFolder, kPatterns);
  ASSERT_EQ(p.outcome, Protection::Outcome::saved);
  ASSERT_EQ(set.stamp().size(), 15u);
  EXPECT_EQ(p.backup_dir, std::string(kFolder) + "\\RIREZODO.BAK\\" + set.stamp());

  std::string text;
  ASSERT_TRUE(platform::read_file(p.backup_dir + "\\MANIFEST.TXT", text));
  Manifest m;
  ASSERT_TRUE(parse_manifest(text, m));
  EXPECT_EQ(m.folder, kFolder);
  EXPECT_FALSE(m.complete);
  ASSERT_EQ(m.saved.size(), 3u);
  for (const FileSum& s : m.saved) {
    const std::string copy = drives.read_file(p.backup_dir + "\\" + s.name);
    EXPECT_EQ(copy, get(s.name)) << s.name;
    EXPECT_EQ(s.size, copy.size());
    EXPECT_EQ(s.sha256, sha256_hex(copy));
    EXPECT_EQ(fs::last_write_time(drives.host(p.backup_dir + "\\" + s.name)), stamp(s.name)) << s.name;
  }
  // Only what the patterns name is saved.
  EXPECT_FALSE(drives.exists(p.backup_dir + "\\I_SZAMF.DBF"));

  // A second call for the folder in the same run saves nothing again; a new
  // pattern adds its files to the same backup.
  put("I_TRDEF.DBF", "definitions");
  const Protection again = set.protect(kFolder, {"I_TVEVO.DBF", "I_TRDEF.DBF"});
  ASSERT_EQ(again.outcome, Protection::Outcome::saved);
  EXPECT_EQ(again.backup_dir, p.backup_dir);
  ASSERT_TRUE(platform::read_file(p.backup_dir + "\\MANIFEST.TXT", text));
  ASSERT_TRUE(parse_manifest(text, m));
  ASSERT_EQ(m.saved.size(), 4u);
  EXPECT_EQ(m.saved[3].name, "I_TRDEF.DBF");
}

TEST_F(Backups, AFileOfManyCopyBlocksIsSavedWholeUnderItsDigest) {
  // The original is hashed block by block as it is copied: the manifest's
  // digest is the whole file's, the copy the whole file.
  std::string table(1300007, '\0');
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>(i * 13 + (i >> 12));
  put("I_TVEVO.DBF", table);
  BackupSet set;
  const Protection p = set.protect(kFolder, {"I_TVEVO.DBF"});
  ASSERT_EQ(p.outcome, Protection::Outcome::saved);
  std::string text;
  ASSERT_TRUE(platform::read_file(p.backup_dir + "\\MANIFEST.TXT", text));
  Manifest m;
  ASSERT_TRUE(parse_manifest(text, m));
  EXPECT_EQ(m.saved, (std::vector<FileSum>{{"I_TVEVO.DBF", table.size(), sha256_hex(table)}}));
  EXPECT_EQ(drives.read_file(p.backup_dir + "\\I_TVEVO.DBF"), table);
}

TEST_F(Backups, FinishRecordsWhatTheRunLeft) {
  BackupSet set;
  const Protection p = set.protect(kFolder, kPatterns);
  ASSERT_EQ(p.outcome, Protection::Outcome::saved);
  change_folder();
  set.finish();
  std::string text;
  ASSERT_TRUE(platform::read_file(p.backup_dir + "\\MANIFEST.TXT", text));
  Manifest m;
  ASSERT_TRUE(parse_manifest(text, m));
  EXPECT_TRUE(m.complete);
  ASSERT_EQ(m.after.size(), 2u);
  EXPECT_EQ(m.after[0], (FileSum{"I_TVEVO.DBF", 4000, sha256_hex(std::string(4000, 'X'))}));
  EXPECT_EQ(m.after[1], (FileSum{"I_TVEVO.NTX", 1024, sha256_hex(std::string(1024, 'Y'))}));
  EXPECT_EQ(m.removed, std::vector<std::string>{"I_TVEVO2.NTX"});
  ASSERT_EQ(m.created.size(), 1u);
  EXPECT_EQ(m.created[0], (FileSum{"I_VEFOM1.FRM", 8, sha256_hex("new form")}));
}

TEST_F(Backups, TooLittleSpaceLeavesTheFolderAlone) {
  platform::testing::inject_free_space(5000);  // the files need 6073 bytes and the reserve
  BackupSet set;
  const Protection p = set.protect(kFolder, kPatterns);
  EXPECT_EQ(p.outcome, Protection::Outcome::short_space);
  EXPECT_EQ(p.free, 5000u);
  EXPECT_EQ(p.needed, 3001u + 1024u + 2048u + kSpaceReserve);
  EXPECT_FALSE(drives.exists(std::string(kFolder) + "\\RIREZODO.BAK"));
  // Enough space: the same set saves.
  platform::testing::inject_free_space(static_cast<std::int64_t>(p.needed));
  EXPECT_EQ(set.protect(kFolder, kPatterns).outcome, Protection::Outcome::saved);
}

TEST_F(Backups, TurnedOffSavesNothing) {
  BackupSet set;
  set.set_enabled(false);
  EXPECT_EQ(set.protect(kFolder, kPatterns).outcome, Protection::Outcome::off);
  set.finish();
  EXPECT_FALSE(drives.exists(std::string(kFolder) + "\\RIREZODO.BAK"));
}

TEST_F(Backups, AFailedCopyIsReported) {
  BackupSet set;
  platform::inject_fault(platform::Fault::flush, 2);  // the second file's copy
  const Protection p = set.protect(kFolder, kPatterns);
  EXPECT_EQ(p.outcome, Protection::Outcome::failed);
  EXPECT_NE(p.error, 0);
  EXPECT_NE(p.file.find("I_TVEVO"), std::string::npos);
}

TEST_F(Backups, UndoGivesBackEveryFileWithItsTimeStampsAndRemovesCreatedOnes) {
  const std::string original_table = get("I_TVEVO.DBF");
  const auto original_stamp = stamp("I_TVEVO.DBF");
  const auto original_stamp2 = stamp("I_TVEVO2.NTX");
  std::string backup_dir;
  {
    BackupSet set;
    backup_dir = set.protect(kFolder, kPatterns).backup_dir;
    change_folder();
    set.finish();
  }

  // A dry run says what it would do and changes nothing.
  const UndoResult dry = undo_folder(kFolder, true);
  EXPECT_EQ(dry.outcome, UndoResult::Outcome::would);
  EXPECT_EQ(dry.restored, (std::vector<std::string>{"I_TVEVO.DBF", "I_TVEVO.NTX", "I_TVEVO2.NTX"}));
  EXPECT_EQ(dry.erased, std::vector<std::string>{"I_VEFOM1.FRM"});
  EXPECT_EQ(get("I_TVEVO.DBF"), std::string(4000, 'X'));
  EXPECT_TRUE(drives.exists(backup_dir));

  const UndoResult r = undo_folder(kFolder, false);
  ASSERT_EQ(r.outcome, UndoResult::Outcome::restored) << r.file;
  EXPECT_EQ(r.backup_dir, backup_dir);
  EXPECT_EQ(get("I_TVEVO.DBF"), original_table);
  EXPECT_EQ(get("I_TVEVO.NTX"), std::string(1024, 'N'));
  EXPECT_EQ(get("I_TVEVO2.NTX"), std::string(2048, 'M'));
  EXPECT_EQ(stamp("I_TVEVO.DBF"), original_stamp);
  EXPECT_EQ(stamp("I_TVEVO2.NTX"), original_stamp2);
  EXPECT_FALSE(drives.exists(std::string(kFolder) + "\\I_VEFOM1.FRM"));
  EXPECT_EQ(get("I_SZAMF.DBF"), "invoices, never touched");
  // The backup folder is kept under a name a later undo passes over.
  EXPECT_FALSE(drives.exists(backup_dir));
  EXPECT_TRUE(drives.exists(backup_dir + ".VISSZAVONVA\\MANIFEST.TXT"));

  const UndoResult second = undo_folder(kFolder, false);
  EXPECT_EQ(second.outcome, UndoResult::Outcome::none);
  EXPECT_EQ(get("I_TVEVO.DBF"), original_table);
}

// The backup folder names of the seconds around now, as a run stamps them.
std::vector<std::string> stamps_around_now() {
  std::vector<std::string> out;
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now - 1; t <= now + 3; ++t) {
    const std::tm local = *std::localtime(&t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    out.push_back(buf);
  }
  return out;
}

TEST_F(Backups, ARunInTheSecondOfAnUndoneOneTakesANameItsOwnUndoCanSetAside) {
  // Undone backups of every second the run may stamp, as a run and its undo
  // within one second leave them.
  const std::string parent = std::string(kFolder) + "\\RIREZODO.BAK";
  ASSERT_EQ(platform::make_dir(parent), 0);
  for (const std::string& s : stamps_around_now()) {
    ASSERT_EQ(platform::make_dir(parent + "\\" + s + ".VISSZAVONVA"), 0);
  }
  const std::string original_table = get("I_TVEVO.DBF");
  std::string backup_dir;
  {
    BackupSet set;
    backup_dir = set.protect(kFolder, kPatterns).backup_dir;
    change_folder();
    set.finish();
  }
  EXPECT_EQ(backup_dir, parent + "\\" + std::string(backup_dir.substr(parent.size() + 1, 15)) + "-2");

  const UndoResult r = undo_folder(kFolder, false);
  ASSERT_EQ(r.outcome, UndoResult::Outcome::restored) << r.file << " " << r.error;
  EXPECT_EQ(get("I_TVEVO.DBF"), original_table);
  EXPECT_TRUE(drives.exists(backup_dir + ".VISSZAVONVA\\MANIFEST.TXT"));
}

TEST_F(Backups, UndoRefusesAFolderChangedSinceTheRun) {
  std::string backup_dir;
  {
    BackupSet set;
    backup_dir = set.protect(kFolder, kPatterns).backup_dir;
    change_folder();
    set.finish();
  }
  // The application was used after the run: one table changed.
  put("I_TVEVO.NTX", std::string(1024, 'Z'));
  const UndoResult r = undo_folder(kFolder, false);
  EXPECT_EQ(r.outcome, UndoResult::Outcome::changed);
  EXPECT_EQ(r.file, "I_TVEVO.NTX");
  // Nothing was touched, and the backup stays for a later decision.
  EXPECT_EQ(get("I_TVEVO.DBF"), std::string(4000, 'X'));
  EXPECT_TRUE(drives.exists(std::string(kFolder) + "\\I_VEFOM1.FRM"));
  EXPECT_TRUE(drives.exists(backup_dir + "\\MANIFEST.TXT"));

  // Each kind of change since is caught: a removed file back, a created one
  // changed.
  put("I_TVEVO.NTX", std::string(1024, 'Y'));
  put("I_TVEVO2.NTX", "made again");
  EXPECT_EQ(undo_folder(kFolder, true).file, "I_TVEVO2.NTX");
  fs::remove(host("I_TVEVO2.NTX"));
  put("I_VEFOM1.FRM", "edited form");
  EXPECT_EQ(undo_folder(kFolder, true).file, "I_VEFOM1.FRM");
}

// A run cut short: its manifest has no end, only what the run recorded
// before each change. Each case changes the folder as such a run may have
// left it; the undo either gives back the originals (bytes and time
// stamps) and erases what the run made, or refuses the file named.
struct CutShortCase {
  const char* what;
  std::function<void(BackupSet&, const Backups&)> run;
  const char* refused;  // nullptr: restored
};

class CutShort : public Backups, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(CutShort, UndoTellsTheRunsOwnChangesFromOthers) {
  const CutShortCase& c = GetParam();
  SCOPED_TRACE(c.what);
  const auto before = test::host_tree(drives);
  std::string backup_dir;
  {
    BackupSet set;
    backup_dir = set.protect(kFolder, kPatterns).backup_dir;
    c.run(set, *this);
    // No finish(): the run was cut off.
  }
  std::string text;
  ASSERT_TRUE(platform::read_file(backup_dir + "\\MANIFEST.TXT", text));
  EXPECT_EQ(text.find("KESZ"), std::string::npos);

  const UndoResult r = undo_folder(kFolder, false);
  if (c.refused != nullptr) {
    EXPECT_EQ(r.outcome, UndoResult::Outcome::changed);
    EXPECT_EQ(r.file, c.refused);
    EXPECT_TRUE(drives.exists(backup_dir + "\\MANIFEST.TXT"));
    return;
  }
  ASSERT_EQ(r.outcome, UndoResult::Outcome::restored) << r.file;
  auto after = test::host_tree(drives);
  std::erase_if(after, [](const auto& e) { return e.first.find("RIREZODO.BAK") != std::string::npos; });
  auto want = before;
  std::erase_if(want, [](const auto& e) { return e.first.find("RIREZODO.BAK") != std::string::npos; });
  for (const auto& [name, entry] : want) {
    if (entry.is_dir) continue;
    ASSERT_TRUE(after.count(name)) << name << " is gone";
    EXPECT_EQ(after.at(name).bytes, entry.bytes) << name;
    EXPECT_EQ(after.at(name).written, entry.written) << name;
  }
  for (const auto& [name, entry] : after) EXPECT_TRUE(want.count(name)) << name << " is left";
  EXPECT_TRUE(drives.exists(backup_dir + ".VISSZAVONVA"));
}

// A staged file beside the folder's files, as a conversion writes one.
std::string staged(const Backups& b, std::string_view bytes) {
  b.put("tvevo.dbf", bytes);
  return std::string(kFolder) + "\\tvevo.dbf";
}
void replace_from_staged(const Backups& b, std::string_view name) {
  fs::rename(b.host("tvevo.dbf"), b.host(name));
}

INSTANTIATE_TEST_SUITE_P(
    Backups, CutShort,
    ::testing::Values(
        CutShortCase{"nothing changed yet", [](BackupSet&, const Backups&) {}, nullptr},
        CutShortCase{"a replacement recorded, then made",
                     [](BackupSet& set, const Backups& b) {
                       const std::string s = staged(b, "new table");
                       ASSERT_EQ(set.record_replacing({{std::string(kFolder) + "\\I_TVEVO.DBF", s}}), 0);
                       replace_from_staged(b, "I_TVEVO.DBF");
                     },
                     nullptr},
        CutShortCase{"a replacement recorded, not made yet (the staged file goes with the journal)",
                     [](BackupSet& set, const Backups& b) {
                       const std::string s = staged(b, "new table");
                       ASSERT_EQ(set.record_replacing({{std::string(kFolder) + "\\I_TVEVO.DBF", s}}), 0);
                       fs::remove(b.host("tvevo.dbf"));
                     },
                     nullptr},
        CutShortCase{"two replacements of one file, the first left",
                     [](BackupSet& set, const Backups& b) {
                       // A name relative to the current folder, as the table layer gives it.
                       platform::change_drive('D');
                       ASSERT_EQ(platform::change_dir("\\ADAT\\CEG1"), 0);
                       ASSERT_EQ(set.record_replacing({{"I_TVEVO.NTX", staged(b, "first")}}), 0);
                       replace_from_staged(b, "I_TVEVO.NTX");
                       ASSERT_EQ(set.record_replacing({{"I_TVEVO.NTX", staged(b, "second")}}), 0);
                       fs::remove(b.host("tvevo.dbf"));
                       platform::change_drive('C');
                     },
                     nullptr},
        CutShortCase{"a change in place of two files stopped half way",
                     [](BackupSet& set, const Backups& b) {
                       ASSERT_EQ(set.record_changing({std::string(kFolder) + "\\I_TVEVO.DBF",
                                                      std::string(kFolder) + "\\I_TVEVO.NTX"}),
                                 0);
                       b.put("I_TVEVO.DBF", "half of a change");
                       b.put("I_TVEVO.NTX", "");
                       b.put("RZ0A1B2C.TMP", "an index build's temporary file");
                     },
                     nullptr},
        CutShortCase{"a form file recorded and made, another recorded only",
                     [](BackupSet& set, const Backups& b) {
                       b.put("SOURCE.FRM", "new form");
                       const std::string src = std::string(kFolder) + "\\SOURCE.FRM";
                       ASSERT_EQ(set.record_replacing({{std::string(kFolder) + "\\I_VEFOM1.FRM", src}}), 0);
                       ASSERT_EQ(set.record_replacing({{std::string(kFolder) + "\\I_VEFOM2.FRM", src}}), 0);
                       fs::copy_file(b.host("SOURCE.FRM"), b.host("I_VEFOM1.FRM"));
                       fs::remove(b.host("SOURCE.FRM"));
                     },
                     nullptr},
        CutShortCase{"a file no pattern names, saved when it is first recorded",
                     [](BackupSet& set, const Backups& b) {
                       ASSERT_EQ(set.record_changing({std::string(kFolder) + "\\I_SZAMF.DBF"}), 0);
                       b.put("I_SZAMF.DBF", "changed in place");
                       ASSERT_EQ(set.record_changed({std::string(kFolder) + "\\I_SZAMF.DBF"}), 0);
                     },
                     nullptr},
        CutShortCase{"a change nobody recorded",
                     [](BackupSet&, const Backups& b) { b.put("I_TVEVO2.NTX", "the application's work"); },
                     "I_TVEVO2.NTX"},
        CutShortCase{"a change in place, over, then the application's work",
                     [](BackupSet& set, const Backups& b) {
                       ASSERT_EQ(set.record_changing({std::string(kFolder) + "\\I_TVEVO.DBF"}), 0);
                       b.put("I_TVEVO.DBF", "marked");
                       ASSERT_EQ(set.record_changed({std::string(kFolder) + "\\I_TVEVO.DBF"}), 0);
                       b.put("I_TVEVO.DBF", "marked and used since");
                     },
                     "I_TVEVO.DBF"},
        CutShortCase{"a file the run made, then used",
                     [](BackupSet& set, const Backups& b) {
                       b.put("SOURCE.FRM", "new form");
                       ASSERT_EQ(set.record_replacing(
                                     {{std::string(kFolder) + "\\I_VEFOM1.FRM", std::string(kFolder) + "\\SOURCE.FRM"}}),
                                 0);
                       fs::remove(b.host("SOURCE.FRM"));
                       b.put("I_VEFOM1.FRM", "edited form");
                     },
                     "I_VEFOM1.FRM"},
        CutShortCase{"a saved file gone",
                     [](BackupSet&, const Backups& b) { fs::remove(b.host("I_TVEVO.NTX")); }, "I_TVEVO.NTX"}),
    [](const testing::TestParamInfo<CutShortCase>& c) { return "case" + std::to_string(c.index); });

TEST_F(Backups, TheReplacementHookFindsTheSetThatProtectsTheFolder) {
  BackupSet other;  // protects nothing
  const std::string s = staged(*this, "new table");
  EXPECT_EQ(record_replacing({{std::string(kFolder) + "\\I_TVEVO.DBF", s}}), 0);  // nobody protects it: no record
  std::string backup_dir;
  {
    BackupSet set;
    backup_dir = set.protect(kFolder, kPatterns).backup_dir;
    BackupSet newer;  // made later, protects nothing
    ASSERT_EQ(record_replacing({{std::string(kFolder) + "\\I_TVEVO.DBF", s}}), 0);
  }
  std::string text;
  ASSERT_TRUE(platform::read_file(backup_dir + "\\MANIFEST.TXT", text));
  Manifest m;
  ASSERT_TRUE(parse_manifest(text, m));
  EXPECT_EQ(m.written, (std::vector<FileSum>{{"I_TVEVO.DBF", 9, sha256_hex("new table")}}));
  // A set gone is asked no more.
  EXPECT_EQ(record_replacing({{std::string(kFolder) + "\\I_TVEVO.DBF", s}}), 0);
}

TEST_F(Backups, AFileHeldByAnotherProgramIsNeitherSavedNorRecorded) {
  BackupSet set;
  const std::string backup_dir = set.protect(kFolder, {"I_TVEVO.DBF"}).backup_dir;
  const std::string invoices = std::string(kFolder) + "\\I_SZAMF.DBF";
  platform::OpenResult holder = platform::open_file(invoices, platform::Share::exclusive, platform::Access::read_write);
  ASSERT_TRUE(holder.file);
  // The change itself fails on its own (the run opens what it changes
  // exclusively); the record neither fails nor names the file, which an
  // undo would otherwise take for one the run made.
  EXPECT_EQ(set.record_changing({invoices}), 0);
  EXPECT_EQ(set.record_replacing({{invoices, std::string(kFolder) + "\\I_TVEVO.NTX"}}), 0);
  EXPECT_EQ(set.record_changed({invoices}), 0);
  holder.file->close();
  std::string text;
  ASSERT_TRUE(platform::read_file(backup_dir + "\\MANIFEST.TXT", text));
  Manifest m;
  ASSERT_TRUE(parse_manifest(text, m));
  EXPECT_EQ(m.saved.size(), 1u);
  EXPECT_TRUE(m.written.empty());
  EXPECT_TRUE(m.changing.empty());
  EXPECT_FALSE(drives.exists(backup_dir + "\\I_SZAMF.DBF"));
}

TEST_F(Backups, ARunStoppedWhileSavingChangedNothingAndItsBackupIsSetAside) {
  // The folder made, a copy in it, no manifest yet.
  drives.write_file(std::string(kFolder) + "\\RIREZODO.BAK\\20261216-195400\\I_TVEVO.DBF", "half");
  EXPECT_EQ(undo_folder(kFolder, true).outcome, UndoResult::Outcome::untouched);
  EXPECT_TRUE(drives.exists(std::string(kFolder) + "\\RIREZODO.BAK\\20261216-195400"));
  EXPECT_EQ(undo_folder(kFolder, false).outcome, UndoResult::Outcome::untouched);
  EXPECT_TRUE(drives.exists(std::string(kFolder) + "\\RIREZODO.BAK\\20261216-195400.VISSZAVONVA"));
  EXPECT_EQ(get("I_TVEVO.DBF"), std::string(3000, 'T') + "\x1A");
  EXPECT_EQ(undo_folder(kFolder, false).outcome, UndoResult::Outcome::none);
}

TEST_F(Backups, AFinishedManifestOfTheFirstFormatStillUndoes) {
  // As the first version wrote it, after a run that rewrote the table.
  drives.write_file(std::string(kFolder) + "\\RIREZODO.BAK\\20261216-195400\\I_TVEVO.DBF", get("I_TVEVO.DBF"));
  const std::string original = get("I_TVEVO.DBF");
  put("I_TVEVO.DBF", "the run's table");
  const std::string manifest = "RIREZODO-MENTES\t1\r\nMAPPA\tD:\\ADAT\\CEG1\r\nMINTA\tI_TVEVO.DBF\r\n"
                               "MENTVE\t" + std::to_string(original.size()) + "\t" + sha256_hex(original) +
                               "\tI_TVEVO.DBF\r\nUTANA\t15\t" + sha256_hex("the run's table") +
                               "\tI_TVEVO.DBF\r\nKESZ\r\n";
  drives.write_file(std::string(kFolder) + "\\RIREZODO.BAK\\20261216-195400\\MANIFEST.TXT", manifest);
  const UndoResult r = undo_folder(kFolder, false);
  ASSERT_EQ(r.outcome, UndoResult::Outcome::restored) << r.file;
  EXPECT_EQ(get("I_TVEVO.DBF"), original);

  // And a finished manifest of this version is written with those lines only.
  Manifest m;
  ASSERT_TRUE(parse_manifest(manifest, m));
  m.written = {{"I_TVEVO.DBF", 1, std::string(64, 'e')}};
  m.changing = {"I_TVEVO.NTX"};
  EXPECT_EQ(format_manifest(m), manifest);
}

TEST_F(Backups, UndoTakesTheNewestBackupAndAStoppedUndoCanBeRepeated) {
  {
    BackupSet first;
    first.protect(kFolder, kPatterns);
    put("I_TVEVO.DBF", "first run");
    first.finish();
  }
  // A second run in the same second gets a folder of its own.
  std::string second_dir;
  {
    BackupSet second;
    second_dir = second.protect(kFolder, kPatterns).backup_dir;
    put("I_TVEVO.DBF", "second run");
    second.finish();
  }
  EXPECT_EQ(newest_backup(kFolder), second_dir);

  // The first file goes back, the second fails: a repeated undo finishes.
  platform::inject_fault(platform::Fault::flush, 2);
  EXPECT_EQ(undo_folder(kFolder, false).outcome, UndoResult::Outcome::failed);
  EXPECT_EQ(get("I_TVEVO.DBF"), "first run");
  const UndoResult again = undo_folder(kFolder, false);
  ASSERT_EQ(again.outcome, UndoResult::Outcome::restored) << again.file;
  EXPECT_EQ(again.backup_dir, second_dir);
  EXPECT_EQ(get("I_TVEVO.DBF"), "first run");
  // The next undo goes one run further back.
  EXPECT_EQ(undo_folder(kFolder, false).outcome, UndoResult::Outcome::restored);
  EXPECT_EQ(get("I_TVEVO.DBF"), std::string(3000, 'T') + "\x1A");
}

TEST(Manifest, FormatAndParseAgree) {
  Manifest m;
  m.folder = "C:\\TQEXE";
  m.patterns = {"I_ANDEF.DBF", "I_VEFOM*.*"};
  m.saved = {{"I_ANDEF.DBF", 12, std::string(64, 'a')}, {"NAME WITH BLANKS.FRM", 0, std::string(64, '0')}};
  Manifest parsed;
  ASSERT_TRUE(parse_manifest(format_manifest(m), parsed));
  EXPECT_EQ(parsed, m);
  // While the run works.
  m.written = {{"I_ANDEF.DBF", 14, std::string(64, 'd')}, {"I_ANDEF.DBF", 15, std::string(64, 'e')}};
  m.changing = {"I_ANDEF.NTX"};
  ASSERT_TRUE(parse_manifest(format_manifest(m), parsed));
  EXPECT_EQ(parsed, m);
  m.written.clear();
  m.changing.clear();
  m.complete = true;
  m.after = {{"I_ANDEF.DBF", 13, std::string(64, 'b')}};
  m.removed = {"OLD.FRM"};
  m.created = {{"I_VEFOM9.FRM", 3, std::string(64, 'c')}};
  ASSERT_TRUE(parse_manifest(format_manifest(m), parsed));
  EXPECT_EQ(parsed, m);
}

TEST(Manifest, DamagedTextIsRefused) {
  Manifest m;
  m.folder = "C:\\X";
  m.saved = {{"A.DBF", 1, std::string(64, 'a')}};
  const std::string good = format_manifest(m);
  Manifest out;
  for (const std::string& bad : {std::string(), std::string("RIREZODO-MENTES\t2\r\n"),
                                 good.substr(0, good.size() - 2), good + "MENTVE\t1x\t" + std::string(64, 'a') + "\tB\r\n",
                                 good + "MENTVE\t1\t" + std::string(63, 'a') + "\tB\r\n", good + "MASIK\tX\r\n",
                                 good + "KESZ\r\nMINTA\tX\r\n"}) {
    EXPECT_FALSE(parse_manifest(bad, out)) << bad;
  }
}

}  // namespace
}  // namespace rz::recovery
