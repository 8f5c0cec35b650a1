// The places of a run's record (the log and the address review report)
// before the run changes anything. An administrator's run (unattended, or
// with a log folder given) whose log or report has no place ends with exit
// code 1, a line naming the place and the reason, and every file and folder
// as it was; an operator's run goes on without its log and its summary says
// so. Read-only places are real ones (support/read_only_place.h).
#include "driver/record_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/program.h"
#include "platform/fs.h"
#include "run/log_code_page.h"
#include "support/cp852_text.h"
#include "support/hold_file_child.h"
#include "support/read_only_place.h"
#include "support/run_harness.h"
#include "support/table_builder.h"
#include "support/two_folder_installation.h"

namespace rz::driver {
namespace {

namespace fs = std::filesystem;
using test::cp852;
using test::RawTable;

constexpr int kEnter = 13;
constexpr std::int64_t kLate = 10'000'000;
constexpr const char* kLog = "C:\\RIREZODO\\VevOdedivozeRuvaviriro.LOG";

void write_installation(test::RunHarness& h) {
  RawTable customers({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
  customers.row({"12", "Kiss Bt.", cp852("Petőfi utca 12")}).row({"13", "Nagy Kft.", cp852("Fő tér 1")});
  RawTable partners({{"R_KOD", 'N', 5}, {"R_UTCAN", 'C', 40}});
  partners.row({"1", cp852("Kossuth tér 1")});
  ASSERT_TRUE(test::write_two_folder_installation(h.drives, h.db, customers, partners));
  test::stamp_files_long_ago(h.drives);
}

// Every file and folder under the drives: bytes and time stamps, folders'
// time stamps too.
std::map<std::string, std::pair<std::string, fs::file_time_type>> everything(const test::TempDrives& drives) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> out;
  for (const auto& [name, entry] : test::host_tree(drives)) {
    const fs::path host = drives.base() / name;
    out[name] = {entry.bytes, fs::last_write_time(host)};
  }
  return out;
}

// What makes a place read-only in a case: none, or a host path below the
// drives' folder.
struct Fault {
  const char* title;
  const char* log_dir;  // "" = the start directory
  std::function<void(const test::TempDrives&)> prepare;
  const char* read_only;  // a Windows path made read-only, or nullptr
  const char* held;       // a Windows path another process holds, or nullptr
  const char* place;      // named in the line
  const char* reason;     // UTF-8; nullptr: the read-only reason
};

const std::vector<Fault>& faults() {
  static const std::vector<Fault> cases = {
      {"log folder on a missing drive", "Q:\\NAPLO", nullptr, nullptr, nullptr, "Q:\\NAPLO", "nincs Q: meghajtó"},
      {"log folder that cannot be made", "D:\\NINCS\\NAPLO", nullptr, nullptr, nullptr, "D:\\NINCS\\NAPLO",
       "a mappa nem létezik"},
      {"a file where the log folder would be", "D:\\NAPLO",
       [](const test::TempDrives& d) { d.write_file("D:\\NAPLO", "x"); }, nullptr, nullptr, "D:\\NAPLO",
       "egy fájl van a helyén"},
      {"log folder read-only", "D:\\NAPLO", [](const test::TempDrives& d) { d.make_dir("D:\\NAPLO"); },
       "D:\\NAPLO", nullptr, "D:\\NAPLO", nullptr},
      {"log folder to be made in a read-only folder", "D:\\RO\\NAPLO",
       [](const test::TempDrives& d) { d.make_dir("D:\\RO"); }, "D:\\RO", nullptr, "D:\\RO\\NAPLO", nullptr},
      {"an earlier log read-only", "D:\\NAPLO",
       [](const test::TempDrives& d) { d.write_file("D:\\NAPLO\\VevOdedivozeRuvaviriro.LOG", "earlier"); },
       "D:\\NAPLO\\VevOdedivozeRuvaviriro.LOG", nullptr, "D:\\NAPLO\\VevOdedivozeRuvaviriro.LOG", nullptr},
      {"an earlier log held by another program", "D:\\NAPLO",
       [](const test::TempDrives& d) { d.write_file("D:\\NAPLO\\VevOdedivozeRuvaviriro.LOG", "earlier"); },
       nullptr, "D:\\NAPLO\\VevOdedivozeRuvaviriro.LOG", "D:\\NAPLO\\VevOdedivozeRuvaviriro.LOG",
       "egy másik program használja"},
      {"report read-only", "D:\\NAPLO",
       [](const test::TempDrives& d) { d.write_file("D:\\NAPLO\\RIREZODO_CIMEK.CSV", "earlier"); },
       "D:\\NAPLO\\RIREZODO_CIMEK.CSV", nullptr, "D:\\NAPLO\\RIREZODO_CIMEK.CSV", nullptr},
      {"report place taken by a folder", "D:\\NAPLO",
       [](const test::TempDrives& d) { d.make_dir("D:\\NAPLO\\RIREZODO_CIMEK.CSV"); }, nullptr, nullptr,
       "D:\\NAPLO\\RIREZODO_CIMEK.CSV", "egy mappa van a helyén"},
      {"start directory read-only", "", nullptr, "C:\\RIREZODO", nullptr, "C:\\RIREZODO", nullptr},
  };
  return cases;
}

void run_fault(const Fault& c, bool unattended) {
  test::RunHarness h("CD", 'C', "\\RIREZODO");
  write_installation(h);
  if (c.prepare) c.prepare(h.drives);
  std::vector<std::string> echoed;
  h.run.settings.unattended = unattended;
  h.run.settings.log_dir = c.log_dir;
  h.run.settings.echo = [&echoed](std::string_view line) { echoed.emplace_back(line); };
  if (!unattended) h.device.push_key(kEnter);

  std::unique_ptr<test::ReadOnlyPlace> read_only;
  if (c.read_only != nullptr) {
    read_only = std::make_unique<test::ReadOnlyPlace>(h.drives.host(c.read_only));
    if (!read_only->made()) {
      std::cout << "skipped: " << c.title << ": " << read_only->why_not() << "\n";
      return;
    }
  }
  std::unique_ptr<test::HoldFileChild> holder;
  if (c.held != nullptr) {
    holder = std::make_unique<test::HoldFileChild>(
        std::initializer_list<std::string>{"open", h.drives.host(c.held).string(), "exclusive"}, h.drives.base());
    ASSERT_TRUE(holder->wait_ready());
  }
  const auto before = everything(h.drives);
  // Without an operator no key is read; with one, a key to read the line.
  if (!unattended) h.device.push_key(' ');

  EXPECT_EQ(run_program(h.run), 1);

  const std::string reason =
      c.reason != nullptr ? cp852(c.reason)
                          : cp852(read_only->read_only_medium() ? "csak olvasható" : "hozzáférés megtagadva (5)");
  const std::string line = "'" + std::string(c.place) + cp852("' nem írható (") + reason +
                           cp852("): a futás nem kezdődik el, semmi sem változott!");
  ASSERT_FALSE(echoed.empty());
  EXPECT_EQ(echoed.back(), line);
  EXPECT_EQ(h.screen.row_text(22).substr(0, 40), line.substr(0, 40));
  EXPECT_EQ(everything(h.drives), before);
  EXPECT_EQ(h.device.keys_left(), 0u);
  if (holder) {
    holder->release();
    EXPECT_EQ(holder->wait(), 0);
  }
}

TEST(RecordPlaces, AnAdministratorsRunWithoutAPlaceForItsRecordChangesNothing) {
  for (const Fault& c : faults()) {
    SCOPED_TRACE(c.title);
    run_fault(c, true);
  }
}

// An operator's run with a log folder given is an administrator's run too.
TEST(RecordPlaces, ALogFolderGivenAtTheConsoleIsCheckedAlike) {
  for (const Fault& c : faults()) {
    if (*c.log_dir == '\0') continue;
    SCOPED_TRACE(c.title);
    run_fault(c, false);
  }
}

// An operator's run without options keeps going without a log it cannot
// create; the summary on the screen says so, and the exit code is 2. The
// definition sources of a read-only start directory are read all the same.
TEST(RecordPlaces, AnOperatorsRunGoesOnWithoutItsLogAndSaysSo) {
  test::RunHarness h("CD", 'C', "\\RIREZODO");
  write_installation(h);
  test::ReadOnlyPlace read_only(h.drives.host("C:\\RIREZODO"));
  if (!read_only.made()) GTEST_SKIP() << read_only.why_not();
  // Enter at the prompt; after the drive scan, I to marking D:\DATA, I to
  // preparing D:\LEER and to marking it; the final key.
  h.device.push_key(kEnter);
  h.device.push_key('I', 100'000);
  h.device.push_key('I', 200'000);
  h.device.push_key('I', 300'000);
  h.device.push_key(' ', kLate);

  EXPECT_EQ(run_program(h.run), 2);

  EXPECT_FALSE(h.drives.exists(kLog));
  EXPECT_EQ(h.device.keys_left(), 0u);
  EXPECT_EQ(h.run.summary.prepared_count(), 2);
  const std::string reason = cp852(read_only.read_only_medium() ? "csak olvasható" : "hozzáférés megtagadva (5)");
  ASSERT_EQ(h.run.summary.records_unwritten.size(), 2u);
  EXPECT_EQ(h.run.summary.records_unwritten[0].what, kLog);
  EXPECT_EQ(h.run.summary.records_unwritten[0].reason, reason);
  EXPECT_EQ(h.run.summary.records_unwritten[1].what, "C:\\RIREZODO\\RIREZODO_CIMEK.CSV");
  // The summary's lines stay on the screen: the two, then the outcome.
  EXPECT_EQ(h.screen.row_text(20).substr(0, 60),
            (cp852("Nem írható: ") + kLog + " (" + reason + ")").substr(0, 60));
  EXPECT_EQ(h.screen.row_text(22).substr(0, 40),
            cp852("Eredmény: a futás végigért, de valami elmaradt (kilépési kód 2)").substr(0, 40));
}

TEST(RecordPlaces, ReasonsInWords) {
  test::RunHarness h("CD", 'C', "\\RIREZODO");
  h.drives.make_dir("D:\\DIR");
  struct Case {
    const char* path;
    int error;
    const char* reason;
  };
  for (const Case& c : {Case{"Q:\\X\\A.LOG", 3, "nincs Q: meghajtó"}, Case{"D:\\NINCS\\A.LOG", 3, "a mappa nem létezik"},
                        Case{"D:\\DIR", 5, "egy mappa van a helyén"}, Case{"D:\\A.LOG", 5, "hozzáférés megtagadva (5)"},
                        Case{"D:\\A.LOG", 19, "csak olvasható (19)"},
                        Case{"D:\\A.LOG", 32, "egy másik program használja (32)"},
                        Case{"D:\\A.LOG", 112, "nincs elég hely (112)"}, Case{"D:\\A.LOG", 39, "nincs elég hely (39)"},
                        Case{"D:\\A.LOG", 206, "túl hosszú az útvonal (206)"}, Case{"D:\\A.LOG", 1234, "hiba (1234)"}}) {
    EXPECT_EQ(place_reason(c.path, c.error), cp852(c.reason)) << c.path << " " << c.error;
  }
}

}  // namespace
}  // namespace rz::driver
