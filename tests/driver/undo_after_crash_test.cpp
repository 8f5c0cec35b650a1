// Undo after a run cut short: a whole unattended run (the application
// directory's refresh and a data folder's preparation) with the process
// dying at the n-th write, flush, rename or delete, for every n in turn,
// once by a power failure (the crash model of platform/fs.h: what was
// written since a file's last flush is lost) and once killed (every write
// stays: the tables changed in place are never flushed, so only this shows
// a change in place stopped half way). The undo that follows must give back
// every file as it was before the run, bytes and time stamps, and leave
// nothing the run made (staged tables, the journal, temporary files, new
// form files). And undo steps back one run at a time: a rerun after the
// crash, then two undos, give back the state before the crashed run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "driver/program.h"
#include "driver/undo_run.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "platform/testing.h"
#include "run/run.h"
#include "support/prepared_folder.h"
#include "support/scripted_error_prompt.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "support/two_folder_installation.h"
#include "tables/workspace.h"

namespace rz::driver {
namespace {

using test::RawTable;

// A run context without an operator, as main() wires one for /AUTO; it
// dies with the process, the drives outlive it.
struct Session {
  Session() {
    run.settings.unattended = true;
    run.settings.empty_invoices = 'I';
    run.settings.mark = 'I';
  }
  platform::HeadlessDevice device;
  console::Screen screen{device};
  test::ScriptedErrorPrompt errors;  // answers Default where it may (quietly)
  tables::Workspace db{errors};
  run::Run run{screen, errors, db};
};

// A definition table (CSOP, SOR, SZOV) of `rows` groups of two lines each.
RawTable definitions(const std::string& tag, int groups) {
  RawTable t({{"CSOP", 'C', 4}, {"SOR", 'N', 3}, {"SZOV", 'C', 12}});
  for (int g = 1; g <= groups; ++g) {
    for (int line = 1; line <= 2; ++line) {
      t.row({"G" + std::to_string(g), std::to_string(line), tag + std::to_string(g * 10 + line)}, g == 2 && line == 1);
    }
  }
  return t;
}

// D:\TQEXE: the application directory (four definition tables with their
// index files, a form file) with a batch file naming D:\DATA, the sample
// data folder; C:\RIREZODO, the start directory: the definition sources and
// form files, one of them new to the application. Every file stamped long
// ago.
void write_installation(test::TempDrives& drives) {
  static const test::FolderFiles data = test::sample_data_folder(24);  // made on drives of its own
  drives.reset_location('C', "\\RIREZODO");
  test::restore_folder(drives, data);
  drives.write_file("C:\\IO.SYS", "x");  // the drive scan looks at drives with a file in the root
  drives.write_file("D:\\README.TXT", "x");
  drives.write_file("D:\\TQEXE\\START.BAT", "SET CLP_PATH=D:\\DATA\r\n");
  drives.write_file("D:\\TQEXE\\I_VEFOM.FRM", "the application's form");
  drives.write_file("D:\\TQEXE\\I_KONTO.TXT", "the application's account plan");
  drives.write_file("C:\\RIREZODO\\I_VEFOM.FRM", "the new form");
  drives.write_file("C:\\RIREZODO\\I_VEFOM2.FRM", "a form the application lacks");
  drives.write_file("C:\\RIREZODO\\I_KONTO.TXT", "the new account plan");
  drives.write_file("C:\\RIREZODO\\I_TRFOM.FRM", "a transfer form");
  Session s;
  for (const char* name : {"ANDEF", "TRDEF", "TPDEF", "OPDEF"}) {
    const std::string table = std::string("D:\\TQEXE\\I_") + name;
    drives.write_file(table + ".DBF", definitions("old", 3).bytes());
    drives.write_file(std::string("C:\\RIREZODO\\") + name + ".DBF", definitions("new", 2).bytes());
    ASSERT_TRUE(s.db.DBUSEAREA(true, table + ".DBF", "MAKE", false, false)) << table;
    ASSERT_TRUE(s.db.DBCREATEINDEX(table + ".NTX", "CSOP+STR(SOR,3)")) << table;
    s.db.DBCLOSEALL();
  }
  test::stamp_files_long_ago(drives);
}

// Every file under the drives but the backups and the run's logs and
// reports, which an undo keeps: bytes and last-write time.
std::map<std::string, test::HostEntry> files_of(test::TempDrives& drives) {
  auto files = test::host_tree(drives);
  std::erase_if(files, [](const auto& e) {
    const std::string& rel = e.first;
    return e.second.is_dir || rel.find("RIREZODO.BAK") != std::string::npos || rel.ends_with(".LOG") ||
           rel.ends_with(".CSV");
  });
  return files;
}

// The differences between two states of the drives, one line each.
std::string differences(const std::map<std::string, test::HostEntry>& want,
                        const std::map<std::string, test::HostEntry>& got) {
  std::string out;
  for (const auto& [name, entry] : want) {
    const auto it = got.find(name);
    if (it == got.end()) {
      out += name + ": gone\n";
    } else if (it->second.bytes != entry.bytes) {
      out += name + ": bytes differ\n";
    } else if (it->second.written != entry.written) {
      out += name + ": time stamp differs\n";
    }
  }
  for (const auto& [name, entry] : got) {
    if (want.count(name) == 0) out += name + ": left over\n";
  }
  return out;
}

enum class Death { power_failure, killed };

// A crash point no run reaches.
constexpr int kNever = 1000000;

// A run with the process dying at the `crash_at`-th point (0: never). True
// when it died; `points`: how many points the run passed.
bool run_with_crash(test::TempDrives& drives, int crash_at, Death death = Death::power_failure,
                    int* points = nullptr) {
  bool crashed = false;
  {
    Session s;
    drives.reset_location('C', "\\RIREZODO");
    platform::clear_faults();
    platform::testing::crash_keeps_writes(death == Death::killed);
    if (crash_at > 0) platform::inject_fault(platform::Fault::crash, crash_at);
    (void)run_program(s.run);  // every way out is handled there, the crash too
    crashed = platform::crashed();
    if (points != nullptr) *points = platform::fault_count(platform::Fault::crash);
    // The session goes while every write it still tries is refused.
  }
  platform::clear_faults();
  return crashed;
}

int undo(test::TempDrives& drives) {
  Session s;
  drives.reset_location('C', "\\RIREZODO");
  return run_undo_program(s.run, false);
}

bool any_backup(test::TempDrives& drives) {
  for (const auto& [name, entry] : test::host_tree(drives)) {
    // A folder in a RIREZODO.BAK, not set aside (no "." in its name).
    const bool backup = name.find("RIREZODO.BAK/") != std::string::npos;
    if (entry.is_dir && backup && name.find('.', name.rfind('/')) == std::string::npos) return true;
  }
  return false;
}

// The crash points of a whole run: all of them natively, a spread few under
// Wine, where each run takes much longer.
std::vector<int> crash_points(int points) {
  std::vector<int> out;
#ifdef _WIN32
  constexpr int kSample = 12;
  for (int k = 1; k <= kSample; ++k) out.push_back(points * k / (kSample + 1));
#else
  for (int n = 1; n <= points; ++n) out.push_back(n);
#endif
  return out;
}

// Puts the test's drives into memory where the host has a memory file
// system: each of the many runs flushes its files often, and here the crash
// model, not the device, decides what a crash keeps. (Base of the fixture,
// so that it comes before the drives are made.)
struct DrivesInMemory {
  DrivesInMemory() {
#ifndef _WIN32
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
#endif
  }
};

class UndoAfterCrash : public ::testing::Test, DrivesInMemory {
 protected:
  UndoAfterCrash() {
    write_installation(drives);
    original = files_of(drives);
  }
  // The points of a whole run, counted on a run whose crash is armed (so
  // that every file's writes count) but never comes.
  int count_points() {
    int points = 0;
    const bool crashed = run_with_crash(drives, kNever, Death::power_failure, &points);
    EXPECT_FALSE(crashed);
    // The run changed the application directory and the data folder.
    const auto done = files_of(drives);
    for (const char* changed : {"D:\\DATA\\I_TVEVO.DBF", "D:\\TQEXE\\I_ANDEF.DBF"}) {
      EXPECT_NE(done.at(key_of(changed)).bytes, original.at(key_of(changed)).bytes) << changed;
    }
    EXPECT_EQ(done.count(key_of("D:\\TQEXE\\I_VEFOM2.FRM")), 1u);
    return points;
  }
  // The key of a Windows path in files_of.
  std::string key_of(std::string_view path) const {
    return std::filesystem::relative(drives.host(path), drives.base()).generic_string();
  }
  // The drives back as they were before the run (backups gone too).
  void start_over() {
    std::filesystem::remove_all(drives.host("D:\\DATA"));
    std::filesystem::remove_all(drives.host("D:\\TQEXE"));
    std::filesystem::remove_all(drives.host("C:\\RIREZODO"));
    for (const auto& [name, entry] : original) {
      const auto path = drives.base() / name;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << entry.bytes;
      std::filesystem::last_write_time(path, entry.written);
    }
    ASSERT_EQ(differences(original, files_of(drives)), "");
  }

  test::TempDrives drives{"CD", 'C', "\\RIREZODO"};
  std::map<std::string, test::HostEntry> original;
};

TEST_F(UndoAfterCrash, EveryFileComesBackAfterACrashAtAnyPoint) {
  const int points = count_points();
  ASSERT_GT(points, 200);
  int undone = 0;
  for (const Death death : {Death::power_failure, Death::killed}) {
    for (const int n : crash_points(points)) {
      SCOPED_TRACE(testing::Message() << (death == Death::killed ? "killed" : "power failure") << " at point " << n
                                      << " of " << points);
      start_over();
      ASSERT_TRUE(run_with_crash(drives, n, death));
      const bool backed_up = any_backup(drives);
      const int code = undo(drives);
      EXPECT_EQ(code, backed_up ? 0 : 2);
      const std::string diff = differences(original, files_of(drives));
      EXPECT_EQ(diff, "");
      if (!diff.empty()) {
        ADD_FAILURE() << "undo log:\n" << drives.read_file("C:\\RIREZODO\\RIREZODO_VISSZA.LOG");
        return;  // one broken point is enough to look at
      }
      if (backed_up) ++undone;
    }
  }
  RecordProperty("crash_points", points);
  EXPECT_GT(undone, 0);
}

TEST_F(UndoAfterCrash, ARerunAfterACrashThenTwoUndosGiveBackTheStateBeforeTheCrashedRun) {
  const int points = count_points();
  for (const int k : {1, 3, 5, 7}) {
    const int n = points * k / 8;
    SCOPED_TRACE(testing::Message() << "crash at point " << n << " of " << points);
    start_over();
    ASSERT_TRUE(run_with_crash(drives, n, k % 4 == 1 ? Death::killed : Death::power_failure));
    ASSERT_FALSE(run_with_crash(drives, 0));
    EXPECT_EQ(undo(drives), 0);
    EXPECT_EQ(undo(drives), 0);
    EXPECT_EQ(differences(original, files_of(drives)), "");
    // Nothing is left to undo: the undo says so.
    EXPECT_EQ(undo(drives), 2);
    const std::string log = drives.read_file("C:\\RIREZODO\\RIREZODO_VISSZA.LOG");
    EXPECT_NE(log.find("Nincs mit visszavonni"), std::string::npos) << log;
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace rz::driver
