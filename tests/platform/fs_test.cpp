// The file system seam on temporary drives: drives and current directories,
// name resolution, the listing, whole files, random-access files, share
// modes within one process, temporary files and bad input.
#include "platform/fs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/clock.h"
#include "support/temp_drives.h"

namespace rz::platform {
namespace {

namespace fs = std::filesystem;

// Gathers the names of the listed entries and sorts them, so each comparison with an expected
// vector does not depend on the order list_dir returns entries in.
std::vector<std::string> names_of(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// The names actually stored in a host folder.
std::vector<std::string> stored_names(const fs::path& dir) {
  std::vector<std::string> names;
  // Reads the host folder with std::filesystem instead of the platform layer, so the result shows
  // the spelling really stored rather than what case-blind resolution reports; sorting removes the
  // iteration order.
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// C, D and E are mapped, with C current at \UTIL; F and '@' lie outside the map, and a lower-case
// letter finds its drive.
TEST(Drives, ExistOnlyWhereMappedAndKeepADirectoryEach) {
  test::TempDrives drives("CDE", 'C', "\\UTIL");
  drives.make_dir("D:\\DATA\\CEG1");
  EXPECT_TRUE(drive_exists('C'));
  EXPECT_TRUE(drive_exists('d'));
  EXPECT_FALSE(drive_exists('F'));
  EXPECT_FALSE(drive_exists('@'));
  EXPECT_EQ(current_drive(), 'C');
  // current_dir gives the directory without drive letter or leading backslash; a drive never
  // changed, or not mapped, gives the empty string.
  EXPECT_EQ(current_dir('C'), "UTIL");
  EXPECT_EQ(current_dir('D'), "");
  EXPECT_EQ(current_dir('F'), "");

  // A refused change_drive leaves the current drive where it was.
  EXPECT_FALSE(change_drive('F'));
  EXPECT_EQ(current_drive(), 'C');
  ASSERT_TRUE(change_drive('d'));
  EXPECT_EQ(current_drive(), 'D');
  // The trailing backslash is dropped, but the letter case of the argument is kept although the
  // stored folders are upper case.
  ASSERT_EQ(change_dir("\\data\\ceg1\\"), 0);
  EXPECT_EQ(current_dir('D'), "data\\ceg1");  // kept as given, like Windows does
  // Each drive remembers its own directory across drive changes.
  ASSERT_TRUE(change_drive('C'));
  EXPECT_EQ(current_dir('C'), "UTIL");
  EXPECT_EQ(current_dir('D'), "data\\ceg1");
  // A path with a drive but no backslash is relative to that drive's directory.
  drives.write_file("D:\\DATA\\CEG1\\I_SZAMF.DBF", "x");
  // "D:I_SZAMF.DBF" resolves against D's remembered data\ceg1 while C is current; in the next line
  // ".." climbs out of CEG1 and back in, matched without regard to case.
  EXPECT_TRUE(file_exists("D:I_SZAMF.DBF"));
  EXPECT_TRUE(file_exists("d:..\\CEG1\\i_szamf.dbf"));
  // change_dir on another drive's path changes that drive's directory only.
  ASSERT_EQ(change_dir("D:\\DATA"), 0);
  // Giving a path on D changes D's directory but not the current drive.
  EXPECT_EQ(current_drive(), 'C');
  EXPECT_EQ(current_dir('D'), "DATA");
  // A lone backslash goes to the current drive's root, which current_dir reports as empty.
  ASSERT_EQ(change_dir("\\"), 0);
  EXPECT_EQ(current_dir('C'), "");
}

TEST(Drives, ChangeDirReportsWindowsErrorNumbers) {
  test::TempDrives drives("CD", 'C', "\\UTIL");
  drives.write_file("C:\\UTIL\\FILE.TXT", "x");
  // A missing last component gives file-not-found, a missing folder above it path-not-found; a
  // file, an unmapped drive, the empty string and a name with a bar each give their own number.
  struct Case {
    const char* path;
    int error;
  } cases[] = {
      {"C:\\NOPE", kErrFileNotFound},
      {"C:\\NOPE\\DEEPER", kErrPathNotFound},
      {"C:\\UTIL\\FILE.TXT", kErrDirectory},
      {"Q:\\", kErrPathNotFound},
      {"", kErrPathNotFound},
      {"C:\\BAD|NAME", 123},
  };
  for (const auto& c : cases) EXPECT_EQ(change_dir(c.path), c.error) << c.path;
  // After every refused change_dir the directory is still UTIL, so failures change nothing.
  EXPECT_EQ(current_dir('C'), "UTIL");
}

// The folders are stored as Data\Ceg1, so each lookup below has to match them in another case.
TEST(Resolution, FindsExistingNamesWithoutRegardToCaseAndCreatesAsGiven) {
  test::TempDrives drives("C", 'C');
  drives.write_file("C:\\Data\\Ceg1\\I_TVEVO.DBF", "old");
  std::string got;
  ASSERT_TRUE(read_file("c:\\DATA\\ceg1\\i_tvevo.dbf", got));
  EXPECT_EQ(got, "old");
  // Writing through another spelling reuses the stored entry.
  ASSERT_EQ(write_file("C:\\DATA\\CEG1\\i_TvEvO.dBf", "new"), 0);
  // One entry under the original spelling: write_file reused it rather than adding i_TvEvO.dBf
  // beside it.
  EXPECT_EQ(stored_names(drives.host("C:\\Data\\Ceg1")), std::vector<std::string>{"I_TVEVO.DBF"});
  EXPECT_EQ(drives.read_file("C:\\Data\\Ceg1\\I_TVEVO.DBF"), "new");
  // A new file keeps the name as given, in the stored directory.
  OpenResult r = create_file("c:\\data\\ceg1\\tvevo.dbf", Share::exclusive);
  ASSERT_TRUE(r.file) << r.error;
  EXPECT_EQ(stored_names(drives.host("C:\\Data\\Ceg1")), (std::vector<std::string>{"I_TVEVO.DBF", "tvevo.dbf"}));
  EXPECT_TRUE(dir_exists("C:\\DATA"));
  // dir_exists is false for a file and file_exists false for a folder; the root counts as a
  // folder.
  EXPECT_FALSE(dir_exists("C:\\DATA\\CEG1\\I_TVEVO.DBF"));
  EXPECT_TRUE(dir_exists("C:\\"));
  EXPECT_FALSE(file_exists("C:\\DATA"));
}

TEST(Directories, MakeDirCreatesOneLevelAndAcceptsWhatIsThere) {
  test::TempDrives drives("C", 'C');
  drives.write_file("C:\\FILE", "");
  EXPECT_EQ(make_dir("c:\\temp"), 0);
  EXPECT_EQ(stored_names(drives.root('C')), (std::vector<std::string>{"FILE", "temp"}));
  // An existing folder in any case, and the root, count as made.
  EXPECT_EQ(make_dir("C:\\TEMP"), 0);  // already there, in another case
  EXPECT_EQ(make_dir("C:\\"), 0);
  // An existing file of that name makes the call fail.
  EXPECT_NE(make_dir("C:\\FILE"), 0);
  // A missing parent is not made along the way.
  EXPECT_EQ(make_dir("C:\\NO\\DEEPER"), kErrPathNotFound);
  EXPECT_NE(make_dir("Q:\\X"), 0);
  EXPECT_TRUE(dir_exists("C:\\Temp"));
}

// A dot at the start of a name hides it here; DIR.BAT is a folder matching the pattern and is
// listed only when folders are asked for.
TEST(Listing, ReturnsPlainFilesAndOnRequestDirectoriesButNeverHiddenOnes) {
  test::TempDrives drives("CD", 'C', "\\TQEXE");
  drives.write_file("C:\\TQEXE\\START.BAT", "12345");
  drives.write_file("C:\\TQEXE\\other.bat", "");
  drives.write_file("C:\\TQEXE\\README", "");
  drives.write_file("C:\\TQEXE\\.hidden.bat", "");
  drives.make_dir("C:\\TQEXE\\DIR.BAT");
  drives.make_dir("C:\\TQEXE\\.git");

  // Matching ignores case: *.BAT finds other.bat.
  EXPECT_EQ(names_of(list_dir("C:\\TQEXE\\*.BAT", false)), (std::vector<std::string>{"START.BAT", "other.bat"}));
  EXPECT_EQ(names_of(list_dir("c:\\tqexe\\*.bat", true)),
            (std::vector<std::string>{"DIR.BAT", "START.BAT", "other.bat"}));
  // *.* also matches README, a name without an extension.
  EXPECT_EQ(names_of(list_dir("C:\\TQEXE\\*.*", false)),
            (std::vector<std::string>{"README", "START.BAT", "other.bat"}));
  // A pattern without drive or folder, and "C:START.BAT" with a drive only, both use C's current
  // directory \TQEXE.
  EXPECT_EQ(names_of(list_dir("*.bat", false)), (std::vector<std::string>{"START.BAT", "other.bat"}));
  EXPECT_EQ(names_of(list_dir("C:START.BAT", false)), std::vector<std::string>{"START.BAT"});

  // Sizes, directories of size 0, and the last-write date.
  LocalTime t = now();
  // Every file was written moments before, so each entry's year is compared with the year now()
  // gives.
  for (const auto& e : list_dir("C:\\TQEXE\\*.BAT", true)) {
    if (e.name == "START.BAT") {
      // START.BAT holds "12345", five bytes.
      EXPECT_EQ(e.size, 5u);
    }
    if (e.name == "DIR.BAT") {
      EXPECT_TRUE(e.is_dir);
      EXPECT_EQ(e.size, 0u);
    }
    EXPECT_EQ(e.date.year, t.date.year) << e.name;
  }

  // A root holding only directories and hidden files has no plain files.
  drives.make_dir("D:\\ONLYDIR");
  drives.write_file("D:\\.profile", "");
  // D: holds only ONLYDIR and .profile: without folders nothing is listed, with them only ONLYDIR,
  // the hidden file never.
  EXPECT_TRUE(list_dir("D:\\*.*", false).empty());
  EXPECT_EQ(list_dir("D:\\*.*", true).size(), 1u);
}

TEST(Listing, GivesAnEmptyListForWhatCannotBeListed) {
  test::TempDrives drives("C", 'C');
  drives.write_file("C:\\A\\FILE.TXT", "");
  const char* patterns[] = {
      "C:\\MISSING\\*.*", "Q:\\*.*", "C:\\A\\", "C:\\A\\FILE.TXT\\*.*", "C:\\A*\\*.*", "", "   ", "C:\\A\\<>",
  };
  // Each pattern gives an empty list rather than failing: a missing folder, an unmapped drive, no
  // name part, a file used as a folder, a wildcard in a folder, blank text and characters not
  // allowed in names.
  for (const char* p : patterns) EXPECT_TRUE(list_dir(p, true).empty()) << p;
}

// A source another program writes while it is copied gives no copy: the
// target stays as it was and the copy says the file is held.
TEST(WholeFiles, CopyRefusesASourceWrittenMeanwhile) {
  // at = 10 overwrites a byte inside the source; at = source.size() extends it by one byte.
  struct Case {
    const char* what;
    std::uint64_t at;  // where the other program writes one byte
  };
  // 600 * 1024 = 614400 bytes.
  const std::string source(600 * 1024, 'x');  // several copy blocks
  for (const Case c : {Case{"in place", 10}, Case{"appended", source.size()}}) {
    SCOPED_TRACE(c.what);
    // Fresh drives for each case, with C:\W current so bare names land there.
    test::TempDrives drives("C", 'C', "\\W");
    ASSERT_EQ(write_file("SRC.DBF", source), 0);
    ASSERT_EQ(write_file("DST.DBF", "old"), 0);
    // The in-place case leaves the size unchanged, so afterwards only the bytes and the last-write
    // time differ; the time is first set 48 hours back.
    fs::last_write_time(drives.host("C:\\W\\SRC.DBF"), fs::file_time_type::clock::now() - std::chrono::hours(48));
    bool written = false;
    // The callback runs while the copy is under way; the written flag makes it write only on its
    // first call.
    const int error = copy_file("SRC.DBF", "DST.DBF", [&](const char*, std::size_t) {
      if (written) return;
      written = true;
      // This open must succeed, so copy_file's own handle on the source allows another writer.
      OpenResult other = open_file("SRC.DBF", Share::shared, Access::read_write);
      ASSERT_TRUE(other.file);
      ASSERT_EQ(other.file->write_at(c.at, "y", 1), 1u);
    });
    EXPECT_TRUE(written);
    // The copy ends with a sharing violation and the target still reads "old".
    EXPECT_EQ(error, kErrSharingViolation);
    EXPECT_EQ(drives.read_file("C:\\W\\DST.DBF"), "old");
  }
  // Unwritten, the same source is copied whole.
  test::TempDrives drives("C", 'C', "\\W");
  ASSERT_EQ(write_file("SRC.DBF", source), 0);
  EXPECT_EQ(copy_file("SRC.DBF", "DST.DBF", [](const char*, std::size_t) {}), 0);
  EXPECT_EQ(drives.read_file("C:\\W\\DST.DBF"), source);
}

TEST(WholeFiles, RenameNeverReplacesButCopyAndReplaceDo) {
  test::TempDrives drives("CD", 'C', "\\W");
  ASSERT_EQ(write_file("A.TXT", "aaa"), 0);
  ASSERT_EQ(write_file("B.TXT", "bbb"), 0);

  // "b.txt" matches the stored B.TXT without regard to case, so rename refuses with 183.
  EXPECT_EQ(rename_file("A.TXT", "b.txt"), 183);  // the target exists
  EXPECT_EQ(rename_file("NONE.TXT", "C.TXT"), kErrFileNotFound);
  ASSERT_EQ(rename_file("A.TXT", "C.TXT"), 0);
  EXPECT_FALSE(file_exists("A.TXT"));
  // Only the letter case changes.
  ASSERT_EQ(rename_file("C.TXT", "c.txt"), 0);
  EXPECT_EQ(stored_names(drives.host("C:\\W")), (std::vector<std::string>{"B.TXT", "c.txt"}));

  // Copy replaces and keeps the last-write time; across drives too.
  fs::last_write_time(drives.host("C:\\W\\B.TXT"), fs::file_time_type::clock::now() - std::chrono::hours(48));
  ASSERT_EQ(copy_file("B.TXT", "c.txt"), 0);
  ASSERT_EQ(copy_file("B.TXT", "D:\\B.TXT"), 0);
  EXPECT_EQ(drives.read_file("C:\\W\\c.txt"), "bbb");
  EXPECT_EQ(drives.read_file("D:\\B.TXT"), "bbb");
  // Host times compared: the copy onto D carries over the source's time set 48 hours back.
  EXPECT_EQ(fs::last_write_time(drives.host("D:\\B.TXT")), fs::last_write_time(drives.host("C:\\W\\B.TXT")));
  Date d1, d2;
  int h, m, s;
  // h, m and s are filled but not checked; only the dates are compared.
  ASSERT_TRUE(file_time("D:\\B.TXT", d1, h, m, s));
  ASSERT_TRUE(file_time("C:\\W\\B.TXT", d2, h, m, s));
  EXPECT_EQ(d1, d2);
  EXPECT_FALSE(file_time("C:\\W\\NONE", d1, h, m, s));
  EXPECT_EQ(copy_file("NONE.TXT", "X.TXT"), kErrFileNotFound);
  // A missing target folder is not made: path-not-found.
  EXPECT_EQ(copy_file("B.TXT", "C:\\NODIR\\X.TXT"), kErrPathNotFound);

  // Replace: the target has the new bytes, the replacement's name is gone.
  ASSERT_EQ(write_file("NEW.TMP", "replacement"), 0);
  // "b.txt" finds B.TXT, and the listing below keeps the stored spelling B.TXT.
  ASSERT_EQ(replace_file("NEW.TMP", "b.txt"), 0);
  EXPECT_FALSE(file_exists("NEW.TMP"));
  EXPECT_EQ(drives.read_file("C:\\W\\B.TXT"), "replacement");
  EXPECT_EQ(stored_names(drives.host("C:\\W")), (std::vector<std::string>{"B.TXT", "c.txt"}));
  // Replacing a missing target simply names the file.
  ASSERT_EQ(write_file("NEW.TMP", "x"), 0);
  // With no target, replace_file just renames NEW.TMP to FRESH.TXT.
  ASSERT_EQ(replace_file("NEW.TMP", "FRESH.TXT"), 0);
  EXPECT_EQ(drives.read_file("C:\\W\\FRESH.TXT"), "x");

  // The atomic write: the whole new contents under the old name, made where
  // missing, a name without a folder in the current directory, nothing left
  // beside it.
  ASSERT_EQ(write_file_atomic("b.txt", "atomic"), 0);
  EXPECT_EQ(drives.read_file("C:\\W\\B.TXT"), "atomic");
  // No backslash after the drive, so the file lands in C's current \W; empty contents still make
  // the file.
  ASSERT_EQ(write_file_atomic("C:NEWER.TXT", ""), 0);
  EXPECT_TRUE(drives.exists("C:\\W\\NEWER.TXT"));
  EXPECT_EQ(drives.read_file("C:\\W\\NEWER.TXT"), "");
  ASSERT_EQ(write_file_atomic("C:\\W\\NEWER.TXT", "second"), 0);
  EXPECT_EQ(drives.read_file("C:\\W\\NEWER.TXT"), "second");
  EXPECT_EQ(write_file_atomic("C:\\NODIR\\X.TXT", "x"), kErrPathNotFound);
  // Only the four expected names remain, so the atomic writes left no other file in \W.
  EXPECT_EQ(stored_names(drives.host("C:\\W")), (std::vector<std::string>{"B.TXT", "FRESH.TXT", "NEWER.TXT", "c.txt"}));
  EXPECT_EQ(erase_file("NEWER.TXT"), 0);

  EXPECT_EQ(erase_file("FRESH.TXT"), 0);
  EXPECT_EQ(erase_file("FRESH.TXT"), kErrFileNotFound);
  // A folder is not erased: access denied.
  EXPECT_EQ(erase_file("C:\\W"), kErrAccessDenied);  // a directory
  // got starts as "stale" to show that a failed read empties it and fills the error given.
  std::string got = "stale";
  int error = 0;
  EXPECT_FALSE(read_file("FRESH.TXT", got, &error));
  EXPECT_EQ(error, kErrFileNotFound);
  EXPECT_TRUE(got.empty());
}

TEST(RandomAccessFiles, ReadWriteLengthTruncate) {
  test::TempDrives drives("C", 'C');
  OpenResult c = create_file("C:\\T.DBF", Share::exclusive);
  ASSERT_TRUE(c.file) << c.error;
  // Writing three bytes at offset 10 of an empty file makes it 13 bytes long, the gap read back as
  // zero bytes.
  ASSERT_EQ(c.file->write_at(10, "abc", 3), 3u);
  EXPECT_EQ(c.file->length(), 13u);
  char buf[20] = {};
  EXPECT_EQ(c.file->read_at(0, buf, sizeof buf), 13u);  // short at the end
  EXPECT_EQ(std::string(buf + 10, 3), "abc");
  EXPECT_EQ(buf[0], '\0');
  // Cut to 11 bytes, only the "a" at offset 10 stays of the three.
  EXPECT_EQ(c.file->truncate(11), 0);
  EXPECT_EQ(c.file->length(), 11u);
  // A read starting past the end returns 0 bytes rather than failing.
  EXPECT_EQ(c.file->read_at(100, buf, 4), 0u);
  EXPECT_EQ(c.file->sync(), 0);
  EXPECT_EQ(c.file->close(), 0);
  // A second close also returns 0.
  EXPECT_EQ(c.file->close(), 0);
  EXPECT_EQ(c.file->write_at(0, "x", 1), 0u);  // after close: refused, no crash

  // create_file empties an existing file.
  OpenResult again = create_file("c:\\t.dbf", Share::shared);
  ASSERT_TRUE(again.file);
  EXPECT_EQ(again.file->length(), 0u);

  OpenResult ro = open_file("C:\\T.DBF", Share::shared, Access::read_only);
  ASSERT_TRUE(ro.file) << ro.error;
  // A write through a read-only handle moves no bytes and sets a nonzero last_error.
  EXPECT_EQ(ro.file->write_at(0, "x", 1), 0u);
  EXPECT_NE(ro.file->last_error(), 0);

  OpenResult missing = open_file("C:\\NONE.DBF", Share::shared, Access::read_write);
  EXPECT_FALSE(missing.file);
  EXPECT_EQ(missing.error, kErrFileNotFound);
  // A missing file is no sharing violation.
  EXPECT_FALSE(missing.sharing_violation);
  OpenResult dir = open_file("C:\\", Share::shared, Access::read_only);
  EXPECT_FALSE(dir.file);
}

// Within one process an exclusive handle refuses every other open, shared or exclusive, and the
// whole-file operations too.
TEST(ShareModes, ExclusiveAndSharedOpensExcludeEachOther) {
  test::TempDrives drives("C", 'C');
  drives.write_file("C:\\I_TVEVO.DBF", "data");
  {
    OpenResult held = open_file("C:\\I_TVEVO.DBF", Share::exclusive, Access::read_write);
    ASSERT_TRUE(held.file);
    for (Share s : {Share::shared, Share::exclusive}) {
      // The lower-case spelling resolves to the same file, so the hold applies to it.
      OpenResult other = open_file("C:\\i_tvevo.dbf", s, Access::read_only);
      EXPECT_FALSE(other.file);
      EXPECT_EQ(other.error, kErrSharingViolation);
      EXPECT_TRUE(other.sharing_violation);
    }
    std::string got;
    int error = 0;
    EXPECT_FALSE(read_file("C:\\I_TVEVO.DBF", got, &error));
    EXPECT_EQ(error, kErrSharingViolation);
    EXPECT_EQ(write_file("C:\\I_TVEVO.DBF", "clobber"), kErrSharingViolation);
    EXPECT_EQ(erase_file("C:\\I_TVEVO.DBF"), kErrSharingViolation);
    EXPECT_EQ(create_file("C:\\I_TVEVO.DBF", Share::exclusive).error, kErrSharingViolation);
  }
  EXPECT_EQ(drives.read_file("C:\\I_TVEVO.DBF"), "data");  // refused opens left it untouched
  OpenResult a = open_file("C:\\I_TVEVO.DBF", Share::shared, Access::read_only);
  OpenResult b = open_file("C:\\I_TVEVO.DBF", Share::shared, Access::read_write);
  ASSERT_TRUE(a.file);
  ASSERT_TRUE(b.file);
  // Two shared opens live side by side, but an exclusive open is refused while either is held.
  EXPECT_EQ(open_file("C:\\I_TVEVO.DBF", Share::exclusive, Access::read_write).error, kErrSharingViolation);
  // One handle is closed, the other released by resetting its pointer; both ways free the file for
  // the exclusive open.
  a.file->close();
  b.file.reset();
  EXPECT_TRUE(open_file("C:\\I_TVEVO.DBF", Share::exclusive, Access::read_write).file);
}

TEST(ByteRangeLocks, TryLockSeesOtherHandlesLocks) {
  test::TempDrives drives("C", 'C');
  drives.write_file("C:\\I.NTX", std::string(1024, '\0'));
  OpenResult a = open_file("C:\\I.NTX", Share::shared, Access::read_only);
  OpenResult b = open_file("C:\\I.NTX", Share::shared, Access::read_only);
  ASSERT_TRUE(a.file && b.file);
  // Locks at offset 1000000000, far past the 1024-byte file, so a locked range need not lie inside
  // the file.
  constexpr std::uint64_t kAt = 1000000000;
  ASSERT_EQ(a.file->lock(kAt, 1, false), 0);
  // The last argument false takes a shared lock, true an exclusive one.
  EXPECT_EQ(b.file->try_lock(kAt, 1, false), 0);  // readers share
  EXPECT_EQ(b.file->unlock(kAt, 1), 0);
  EXPECT_EQ(b.file->try_lock(kAt, 1, true), kErrLockViolation);
  EXPECT_EQ(b.file->try_lock(kAt + 1, 1, true), 0);  // another byte is free
  EXPECT_EQ(b.file->unlock(kAt + 1, 1), 0);
  ASSERT_EQ(a.file->unlock(kAt, 1), 0);
  EXPECT_EQ(b.file->try_lock(kAt, 1, true), 0);
  // While b holds the exclusive lock, even a's shared try_lock is refused.
  EXPECT_EQ(a.file->try_lock(kAt, 1, false), kErrLockViolation);
}

TEST(TempFiles, AreUniqueAndExclusive) {
  test::TempDrives drives("C", 'C', "\\WORK");
  std::set<std::string> paths;
  std::vector<TempFile> files;
  for (int i = 0; i < 40; ++i) {
    TempFile t = create_temp_file("C:\\WORK");
    ASSERT_TRUE(t.file) << t.error;
    // set::insert reports false for a duplicate, so each of the 40 paths must be new.
    EXPECT_TRUE(paths.insert(t.path).second) << t.path;
    EXPECT_TRUE(file_exists(t.path)) << t.path;
    files.push_back(std::move(t));
  }
  EXPECT_EQ(stored_names(drives.host("C:\\WORK")).size(), 40u);
  // A temporary file is held exclusively while its handle is open.
  EXPECT_EQ(open_file(files[0].path, Share::shared, Access::read_only).error, kErrSharingViolation);
  for (auto& t : files) {
    // Closed first, since an exclusive hold makes erase fail with a sharing violation.
    t.file->close();
    EXPECT_EQ(erase_file(t.path), 0);
  }
  EXPECT_TRUE(stored_names(drives.host("C:\\WORK")).empty());

  // Without a folder: nameless, usable, and gone once closed.
  TempFile anon = create_temp_file();
  ASSERT_TRUE(anon.file) << anon.error;
  // The nameless file has an empty path.
  EXPECT_TRUE(anon.path.empty());
  ASSERT_EQ(anon.file->write_at(0, "sortrun", 7), 7u);
  char buf[7];
  EXPECT_EQ(anon.file->read_at(0, buf, 7), 7u);
  EXPECT_EQ(std::string(buf, 7), "sortrun");

  // A folder that is missing gives no file.
  EXPECT_FALSE(create_temp_file("C:\\MISSING").file);
}

TEST(BadInput, EveryOperationReturnsAnError) {
  test::TempDrives drives("C", 'C');
  // The length 6 keeps the embedded NUL; the others are an unmapped drive, a digit as drive, a
  // 400-character name, a 300-character folder, wildcards, a network path, a missing folder and a
  // quote.
  const std::string bad[] = {
      "", "   ", "Q:\\X", "1:\\X", "C:\\" + std::string(400, 'x'), "C:\\A\\" + std::string(300, 'y') + "\\B",
      "C:\\X?Y", "C:\\X*", std::string("C:\\X\0Y", 6), "\\\\server\\share\\x", "C:\\MISSING\\X", "C:\\a\"b",
  };
  for (const auto& p : bad) {
    std::string out;
    EXPECT_FALSE(read_file(p, out)) << p;
    EXPECT_NE(erase_file(p), 0) << p;
    EXPECT_NE(rename_file(p, "C:\\NEW"), 0) << p;
    EXPECT_NE(copy_file(p, "C:\\NEW"), 0) << p;
    EXPECT_FALSE(file_exists(p)) << p;
    EXPECT_FALSE(open_file(p, Share::shared, Access::read_only).file) << p;
    EXPECT_NE(change_dir(p), 0) << p;
    EXPECT_NE(write_file(p, "x"), 0) << p;
    EXPECT_FALSE(create_file(p, Share::exclusive).file) << p;
    EXPECT_NE(copy_file("C:\\NEW", p), 0) << p;
  }
  // No operation above made C:\NEW, neither as rename nor as copy target.
  EXPECT_FALSE(file_exists("C:\\NEW"));
}

TEST(Clock, GivesAPlausibleDateAndAMonotonicClock) {
  LocalTime t = now();
  EXPECT_GE(t.date.year, 2024);
  EXPECT_TRUE(t.date.month >= 1 && t.date.month <= 12);
  EXPECT_TRUE(t.date.day >= 1 && t.date.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour < 24);
  std::int64_t a = monotonic_ms();
  sleep_ms(30);
  // 29 leaves 1 ms below the 30 slept.
  EXPECT_GE(monotonic_ms() - a, 29);
}

TEST(ProgramPath, NamesAFileWithALastWriteTime) {
  std::string p = program_path();
  ASSERT_FALSE(p.empty());
  Date d;
  int h = -1, m = -1, s = -1;
  // program_path names the running test binary, whose file has a last-write time and a non-empty
  // date.
  EXPECT_TRUE(file_time(p, d, h, m, s)) << p;
  EXPECT_FALSE(d.empty());
}

}  // namespace
}  // namespace rz::platform
