// A data folder prepared with a failure injected at every point in turn: the
// n-th open, write, flush, rename or lock fails as if the operating system
// had refused it, and the error prompt is answered as far as it lets the run
// go on. After each such run the customer and partner tables are either
// untouched or completely converted, open cleanly, and have sound index
// files; a second run without failures brings the folder to the very state
// a run without failures leaves.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "conversion/public_space_types.h"
#include "discovery/batch_processing.h"
#include "run/progress_log.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "support/prepared_folder.h"
#include "support/run_harness.h"

namespace rz::discovery {
namespace {

using platform::Fault;
using test::FolderFiles;
using test::is_index_of;
using test::without_marks;
using Files = FolderFiles;

constexpr const char* kLog = "C:\\RIREZODO\\FAULTS.LOG";

struct Outcome {
  Files files;
  bool hit = false;          // the armed operation was reached
  bool left_early = false;   // the run ended at an error prompt
  std::vector<std::string> index_problems;  // "FILE: problem" of every index file
};

// Prepares the folder holding `start` once, with `fault` armed, answering
// "i" to the marking question; then checks every index file of the two
// tables against its table.
Outcome prepare(const Files& start, std::optional<std::pair<Fault, int>> fault) {
  Outcome out;
  test::RunHarness h{"CD", 'C', "\\RIREZODO"};
  test::restore_folder(h.drives, start);
  h.drives.write_file("D:\\TQEXE\\START.BAT", "SET CLP_PATH=D:\\DATA\r\n");
  h.device.push_key('i');
  run::create_log(h.run, kLog);
  platform::clear_faults();
  if (fault) platform::inject_fault(fault->first, fault->second);
  try {
    FKONVERTAL(h.run, "START.BAT", "D:\\TQEXE", conversion::FKOZTERULETEK());
  } catch (const ProgramExit&) {
    out.left_early = true;
  }
  if (fault) out.hit = platform::fault_count(fault->first) >= fault->second;
  platform::clear_faults();
  h.db.DBCLOSEALL();  // as main() does on every way out
  run::close_log(h.run);

  out.files = test::folder_snapshot();
  out.index_problems = test::index_problems(out.files, h.db);
  return out;
}

class FolderFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pristine_ = new Files(test::sample_data_folder());
    Outcome ref = prepare(*pristine_, std::nullopt);
    converted_ = new Files(ref.files);
  }
  static void TearDownTestSuite() {
    delete pristine_;
    delete converted_;
  }

  // What a run cut short by a failure may leave of one table: the old table
  // with its old index files, or the converted table (marks aside).
  static void expect_untouched_or_converted(const Outcome& o, const std::string& table, bool marked) {
    const std::string file = table + ".DBF";
    ASSERT_EQ(o.files.count(file), 1u) << file << " is gone";
    const std::string& now = o.files.at(file);
    if (now == pristine_->at(file)) {
      for (const auto& [name, bytes] : *pristine_) {
        if (is_index_of(name, table)) {
          EXPECT_EQ(o.files.at(name), bytes) << name << " changed beside an untouched table";
        }
      }
      return;
    }
    const std::string& done = converted_->at(file);
    if (marked) {
      EXPECT_EQ(without_marks(now), without_marks(done)) << file << " is neither untouched nor converted";
    } else {
      EXPECT_EQ(now, done) << file << " is neither untouched nor converted";
    }
  }

  static Files* pristine_;
  static Files* converted_;
};

Files* FolderFaults::pristine_ = nullptr;
Files* FolderFaults::converted_ = nullptr;

TEST_F(FolderFaults, ARunWithoutFailuresConvertsBothTables) {
  const Files& done = *converted_;
  EXPECT_NE(done.at("I_TVEVO.DBF").find("S_KTNEV"), std::string::npos);
  EXPECT_NE(done.at("I_TVEVO.DBF"), pristine_->at("I_TVEVO.DBF"));
  EXPECT_NE(done.at("I_PARTN.DBF"), pristine_->at("I_PARTN.DBF"));
  // Marks were set, and the invoices were only read.
  EXPECT_NE(done.at("I_TVEVO.DBF").find("* "), std::string::npos);
  EXPECT_EQ(done.at("I_SZAMF.DBF"), pristine_->at("I_SZAMF.DBF"));
  EXPECT_EQ(done.at("I_SZAMFV.NTX"), pristine_->at("I_SZAMFV.NTX"));
  // The same files as before: nothing staged is left behind.
  ASSERT_EQ(done.size(), pristine_->size());
  for (const auto& [name, bytes] : *pristine_) EXPECT_EQ(done.count(name), 1u) << name;
  const Outcome again = prepare(done, std::nullopt);
  EXPECT_TRUE(again.index_problems.empty()) << again.index_problems.front();
  EXPECT_EQ(again.files, done);
}

TEST_F(FolderFaults, AFailureAnywhereLeavesTablesWholeAndTheNextRunFinishes) {
  const struct {
    Fault kind;
    const char* name;
  } kinds[] = {{Fault::open, "open"},
               {Fault::write, "write"},
               {Fault::flush, "flush"},
               {Fault::rename, "rename"},
               {Fault::lock, "lock"}};
  int points = 0, left_early = 0, kept = 0;
  for (const auto& kind : kinds) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << kind.name << " #" << nth);
      const Outcome o = prepare(*pristine_, std::make_pair(kind.kind, nth));
      if (!o.hit) break;
      ++points;
      if (o.left_early) ++left_early;
      if (o.files.at("I_TVEVO.DBF") == pristine_->at("I_TVEVO.DBF")) ++kept;

      // Only the folder's own files: nothing staged stays behind.
      for (const auto& [name, bytes] : o.files)
        EXPECT_EQ(pristine_->count(name), 1u) << name << " was left in the folder";
      expect_untouched_or_converted(o, "I_TVEVO", /*marked=*/true);
      expect_untouched_or_converted(o, "I_PARTN", /*marked=*/false);
      EXPECT_EQ(o.files.at("I_SZAMF.DBF"), pristine_->at("I_SZAMF.DBF"));
      for (const std::string& p : o.index_problems) ADD_FAILURE() << p;

      const Outcome second = prepare(o.files, std::nullopt);
      for (const std::string& p : second.index_problems) ADD_FAILURE() << "after the second run: " << p;
      for (const auto& [name, bytes] : *converted_) {
        ASSERT_EQ(second.files.count(name), 1u) << name;
        EXPECT_TRUE(second.files.at(name) == bytes) << name << " differs after the second run";
      }
      if (HasFailure()) return;  // one broken point is enough to look at
    }
  }
  // The failures reached the conversion, some ended the run at the error
  // prompt, and some left the customer table as it was.
  EXPECT_GT(points, 0);
  EXPECT_GT(left_early, 0);
  EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace rz::discovery
