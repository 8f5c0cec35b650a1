// A data folder prepared with a failure injected at every point in turn: the
// n-th open, write, flush, rename or lock fails as if the operating system
// had refused it, and the error prompt is answered as far as it lets the run
// go on. After each such run the customer and partner tables are either
// untouched or completely converted, open cleanly, and have sound index
// files; a second run without failures brings the folder to the very state
// a run without failures leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "conversion/public_space_types.h"
#include "discovery/batch_processing.h"
#include "run/progress_log.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "platform/testing.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"
#include "support/table_builder.h"
#include "tables/ntx_table_check.h"

namespace rz::discovery {
namespace {

using platform::Fault;
using test::cp852;
using test::RawTable;
using Files = std::map<std::string, std::string>;  // upper-case name -> bytes

constexpr const char* kFolder = "D:\\DATA";
constexpr const char* kLog = "C:\\RIREZODO\\FAULTS.LOG";

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string in_folder(const std::string& name) { return std::string(kFolder) + "\\" + name; }

// Every file of the data folder, the hidden ones too (a copy's leftovers),
// read straight from the host.
Files snapshot() {
  Files out;
  const std::string host = platform::testing::host_path(kFolder);
  for (const auto& entry : std::filesystem::directory_iterator(host)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    out[upper(entry.path().filename().string())] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

void restore(test::RunHarness& h, const Files& files) {
  h.drives.make_dir(kFolder);
  for (const auto& [name, bytes] : files) h.drives.write_file(in_folder(name), bytes);
}

const char* const kAddresses[] = {
    "Petőfi utca 12",         "Kossuth Lajos tér 3/a", "Fő út 1.",       "",
    "Váci u. 19",             "Rákóczi körút 5 II/3",  "Dózsa György út", "Arany János utca 7-9",
    "Széchenyi rakpart 10.",  "Hunyadi tér 2",
};
const char* const kNames[] = {"Kiss Bt.", "Nagy Kft.", "Öreg Ház Zrt.", "Ács és Társa", "Éden Kft."};

// The folder as the application leaves it: customers not yet extended (with
// deleted records and three index files, one calling HUNGKEY), partners
// extended but never split, invoices for some of the customers.
Files pristine_folder() {
  test::RunHarness h{"CD", 'C', "\\RIREZODO"};
  RawTable customers({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 30}, {"S_VECI2", 'C', 40}});
  for (int i = 1; i <= 40; ++i) {
    customers.row({std::to_string(i), cp852(kNames[i % 5]) + " " + std::to_string(i),
                   cp852(kAddresses[i % 10])},
                  /*deleted=*/i % 7 == 0);
  }
  RawTable partners({{"R_KOD", 'N', 5},   {"R_UTCAN", 'C', 40}, {"R_KERUL", 'C', 6},
                     {"R_KTNEV", 'C', 30}, {"R_KTJEL", 'C', 20}, {"R_HAZSZ", 'C', 10},
                     {"R_EPLET", 'C', 10}, {"R_LPHAZ", 'C', 10}, {"R_SZINT", 'C', 15},
                     {"R_AJTOS", 'C', 10}});
  for (int i = 1; i <= 12; ++i)
    partners.row({std::to_string(i), cp852(kAddresses[(i * 3) % 10]), "", "", "", "", "", "", "", ""},
                 /*deleted=*/i == 5);
  RawTable invoices({{"SZ_SZAM", 'C', 8}, {"SZ_VEVOS", 'N', 6}});
  for (int i = 1; i <= 40; i += 3) invoices.row({"A" + std::to_string(i), std::to_string(i)});

  h.drives.make_dir(kFolder);
  h.drives.write_file(in_folder("I_TVEVO.DBF"), customers.bytes());
  h.drives.write_file(in_folder("I_PARTN.DBF"), partners.bytes());
  h.drives.write_file(in_folder("I_SZAMF.DBF"), invoices.bytes());
  auto& db = h.db;
  db.set_default_dir(kFolder);
  const auto index = [&db](const char* table, const char* file, const char* key) {
    db.DBSELECTAREA(0);
    ASSERT_TRUE(db.DBUSEAREA(false, table, "IX", false));
    ASSERT_TRUE(db.DBCREATEINDEX(file, key));
    db.DBCLOSEAREA();
  };
  index("I_TVEVO", "I_TVEVO1", "STR(S_VEVOS,5)");
  index("I_TVEVO", "I_TVEVO2", "UPPER(S_VENEV)");
  index("I_TVEVO", "I_TVEVO3", "PADR(HUNGKEY(S_VENEV),40)");
  index("I_PARTN", "I_PARTN1", "STR(R_KOD,5)");
  index("I_SZAMF", "I_SZAMFV", "'K'+STR(SZ_VEVOS,4)+SZ_SZAM");
  return snapshot();
}

struct Outcome {
  Files files;
  bool hit = false;          // the armed operation was reached
  bool left_early = false;   // the run ended at an error prompt
  std::vector<std::string> index_problems;  // "FILE: problem" of every index file
};

bool is_index_of(const std::string& name, const std::string& table) {
  return name.starts_with(table) && name.ends_with(".NTX");
}

// Prepares the folder holding `start` once, with `fault` armed, answering
// "i" to the marking question; then checks every index file of the two
// tables against its table.
Outcome prepare(const Files& start, std::optional<std::pair<Fault, int>> fault) {
  Outcome out;
  test::RunHarness h{"CD", 'C', "\\RIREZODO"};
  conversion::FKOZTERULETEK(h.run.state);
  restore(h, start);
  h.drives.write_file("D:\\TQEXE\\START.BAT", "SET CLP_PATH=D:\\DATA\r\n");
  h.device.push_key('i');
  run::create_log(h.run, kLog);
  platform::clear_faults();
  if (fault) platform::inject_fault(fault->first, fault->second);
  try {
    FKONVERTAL(h.run, "START.BAT", "D:\\TQEXE");
  } catch (const ProgramExit&) {
    out.left_early = true;
  }
  if (fault) out.hit = platform::fault_count(fault->first) >= fault->second;
  platform::clear_faults();
  h.db.DBCLOSEALL();  // as main() does on every way out
  run::close_log(h.run);

  out.files = snapshot();
  for (const auto& [name, bytes] : out.files) {
    for (const char* table : {"I_TVEVO", "I_PARTN"}) {
      if (!is_index_of(name, table)) continue;
      auto opened = platform::open_file(in_folder(name), platform::Share::shared, platform::Access::read_only);
      if (!opened.file) {
        out.index_problems.push_back(name + ": does not open");
        continue;
      }
      const tables::NtxTableCheck c =
          tables::check_ntx_with_table(*opened.file, h.db, in_folder(std::string(table) + ".DBF"));
      if (!c.error.empty()) out.index_problems.push_back(name + ": " + c.error);
      for (const std::string& p : c.result.problems) out.index_problems.push_back(name + ": " + p);
    }
  }
  return out;
}

// The customer table with every invoicing mark (S_KERUL) blanked: a run cut
// short while marking leaves some customers marked, which the next run
// finishes.
std::string without_marks(const std::string& table) {
  const test::RawView v = test::read_raw(table);
  std::size_t offset = 1, length = 0;
  for (const test::RawField& f : v.fields) {
    if (f.name == "S_KERUL") {
      length = static_cast<std::size_t>(f.length);
      break;
    }
    offset += static_cast<std::size_t>(f.length);
  }
  std::string out = table;
  if (length == 0) return out;
  for (std::size_t r = 0; r < v.records.size(); ++r) {
    const std::size_t at = v.header_length + r * v.record_length + offset;
    if (at + length <= out.size()) out.replace(at, length, std::string(length, ' '));
  }
  return out;
}

class FolderFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pristine_ = new Files(pristine_folder());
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
