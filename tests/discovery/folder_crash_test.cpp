// A data folder prepared with a crash at every point in turn: the process
// dies at the n-th write, flush, rename or delete, and what it wrote since
// each file's last flush is lost (the crash model of platform/fs.h). The
// next run, without a crash, must bring the folder to the very state a run
// that never crashed leaves, with every index file matching its table and
// no file left over; it says so in the log when it found a conversion cut
// short.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "conversion/public_space_types.h"
#include "recovery/replacement_journal.h"
#include "discovery/batch_processing.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "run/run.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "support/cp852_text.h"
#include "support/prepared_folder.h"
#include "support/run_harness.h"
#include "support/scripted_error_prompt.h"
#include "support/temp_drives.h"
#include "tables/workspace.h"

namespace rz::discovery {
namespace {

using test::FolderFiles;

constexpr const char* kLog = "C:\\RIREZODO\\CRASH.LOG";

// What dies with the process; the drives outlive it.
using Session = test::RunSession;

struct Outcome {
  FolderFiles files;
  bool crashed = false;
  bool left_early = false;
  std::string log;
  std::vector<std::string> index_problems;
};

std::string upper_journal() {
  std::string name = recovery::kJournalFile;
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// Prepares the folder holding `start`, answering "i" to the marking
// question, with the process dying at the `crash_at`-th point (0: never).
Outcome prepare(const FolderFiles& start, int crash_at) {
  Outcome out;
  test::TempDrives drives("CD", 'C', "\\RIREZODO");
  test::restore_folder(drives, start);
  drives.write_file("D:\\TQEXE\\START.BAT", "SET CLP_PATH=D:\\DATA\r\n");
  {
    auto s = std::make_unique<Session>();
    s->device.push_key('i');
    run::create_log(s->run, kLog);
    platform::clear_faults();
    if (crash_at > 0) platform::inject_fault(platform::Fault::crash, crash_at);
    try {
      FKONVERTAL(s->run, "START.BAT", "D:\\TQEXE", conversion::FKOZTERULETEK());
      s->db.DBCLOSEALL();  // as main() does on every way out
    } catch (const platform::Crash&) {
    } catch (const ProgramExit&) {
      out.left_early = true;
    }
    out.crashed = platform::crashed();
    platform::inject_fault(platform::Fault::crash, 0);
    // After a crash the session goes without closing anything: every write
    // it still tries is refused.
    if (!out.crashed) run::close_log(s->run);
  }
  out.files = test::folder_snapshot();
  platform::clear_faults();
  out.log = drives.read_file(kLog);
  Session check;
  out.index_problems = test::index_problems(out.files, check.db);
  return out;
}

// Whether the log holds a text (given in UTF-8).
bool logged(const std::string& log, const char* utf8) {
  return log.find(run::HU852(test::cp852(utf8))) != std::string::npos;
}

TEST(FolderCrash, ACrashAnywhereIsSettledByTheNextRun) {
  const FolderFiles start = test::sample_data_folder();
  const Outcome reference = prepare(start, 0);
  ASSERT_FALSE(reference.crashed);
  ASSERT_FALSE(reference.left_early);
  ASSERT_TRUE(reference.index_problems.empty()) << reference.index_problems.front();
  ASSERT_NE(reference.files.at("I_TVEVO.DBF"), start.at("I_TVEVO.DBF"));
  ASSERT_EQ(reference.files.size(), start.size()) << "the run itself leaves files behind";

  int points = 0, finished = 0, undone = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "crash at point " << n);
    const Outcome crashed = prepare(start, n);
    if (!crashed.crashed) {
      // The run got past its last point: every point was tried.
      EXPECT_EQ(crashed.files, reference.files);
      break;
    }
    ++points;
    const bool journal = crashed.files.count(upper_journal()) != 0;

    const Outcome next = prepare(crashed.files, 0);
    ASSERT_FALSE(next.crashed);
    EXPECT_FALSE(next.left_early);
    for (const std::string& p : next.index_problems) ADD_FAILURE() << p;
    for (const auto& [name, bytes] : next.files) {
      const auto want = reference.files.find(name);
      if (want == reference.files.end()) {
        std::string there;
        for (const auto& [n2, b2] : crashed.files) there += n2 + " ";
        ADD_FAILURE() << name << " is left in the folder; after the crash: " << there << "\n" << next.log;
      } else {
        EXPECT_TRUE(bytes == want->second) << name << " differs from a run that never crashed";
      }
    }
    for (const auto& [name, bytes] : reference.files) EXPECT_EQ(next.files.count(name), 1u) << name << " is gone";
    EXPECT_EQ(logged(next.log, "megszakadt átalakítása"), journal) << "a line about the conversion cut short, only with a journal:\n" << next.log;
    if (journal) {
      if (logged(next.log, "megszakadt átalakítása a napló szerint befejezve.")) ++finished;
      if (logged(next.log, "megszakadt átalakítása visszavonva, a tábla változatlan!")) ++undone;
    }
    if (HasFailure()) return;  // one broken point is enough to look at
  }
  // Crashes came while staging (undone) and while replacing (finished).
  RecordProperty("crash_points", points);
  EXPECT_GT(points, 50);
  EXPECT_GT(finished, 0);
  EXPECT_GT(undone, 0);
}

}  // namespace
}  // namespace rz::discovery
