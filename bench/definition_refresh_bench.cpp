// Refreshes an application directory whose I_ANDEF holds N records in
// groups of 10 from a start-directory ANDEF that redefines every fifth group
// and adds as many new ones, and reports the time of one whole refresh
// (group deletes through the index, pack, rebuild, append with the index
// kept current, form files) for several table sizes ("source" is the
// number of source records: half of them redefine groups, half are new).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "definitions/application_dir_refresh.h"
#include "run/run.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "platform/testing.h"
#include "base/value.h"
#include "support/scripted_error_prompt.h"
#include "tables/workspace.h"

namespace {

using rz::Value;

const std::vector<rz::FieldDesc> kFields = {
    {"AN_CSOP", 'C', 6, 0}, {"AN_SOR", 'N', 3, 0}, {"AN_SZOV", 'C', 60, 0}, {"AN_ERT", 'N', 12, 2}};

std::string group_name(int g) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "G%05d", g);
  return buf;
}

// A table of `groups` groups (every `step`-th from `first`) of 10 records.
void make_table(rz::tables::Workspace& db, const std::string& path, int first, int groups, int step,
                bool index) {
  db.DBCREATE(path + ".DBF", kFields);
  db.DBSELECTAREA(0);
  db.DBUSEAREA(false, path + ".DBF", "MAKE", false, false);
  for (int g = 0; g < groups; ++g) {
    for (int line = 1; line <= 10; ++line) {
      db.DBAPPEND();
      db.FIELDPUT("AN_CSOP", Value::Text(group_name(first + g * step)));
      db.FIELDPUT("AN_SOR", Value::Number(line, 3, 0));
      db.FIELDPUT("AN_SZOV", Value::Text("definition line of group " + std::to_string(g)));
      db.FIELDPUT("AN_ERT", Value::Number(g * 1.5, 12, 2));
    }
  }
  if (index) db.DBCREATEINDEX(path + ".NTX", "AN_CSOP+STR(AN_SOR,3)");
  db.DBCLOSEAREA();
}

}  // namespace

int main() {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("rzbench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(base / "c" / "UTIL");
  std::filesystem::create_directories(base / "c" / "TQEXE");
  if (!rz::platform::testing::set_drives({{'C', (base / "c").string()}}, 'C', "\\UTIL")) return 1;

  rz::platform::HeadlessDevice device;
  rz::console::Screen screen(device);
  rz::test::ScriptedErrorPrompt prompt;
  rz::tables::Workspace db(prompt);
  rz::run::Run run(screen, prompt, db);
  run.state.CTELEPDIR = "C:\\UTIL";
  db.set_default_dir("\\UTIL");

  rz::platform::write_file("C:\\TQEXE\\I_VEFOM.FRM", std::string(4000, 'F'));
  for (const char* name : {"I_VEFOM1.FRM", "I_KONTO.FRM", "I_TRFOM.FRM"})
    rz::platform::write_file(std::string("C:\\UTIL\\") + name, std::string(20000, 'x'));
  for (const char* name : {"TRDEF", "TPDEF", "OPDEF"}) {
    make_table(db, std::string("C:\\TQEXE\\I_") + name, 0, 20, 1, true);
    make_table(db, std::string("C:\\UTIL\\") + name, 0, 20, 1, false);
  }

  std::printf("%10s %10s %12s\n", "records", "source", "ms/refresh");
  for (const int groups : {100, 2000, 10000}) {
    double best = 1e18;
    for (int round = 0; round < 3; ++round) {
      make_table(db, "C:\\TQEXE\\I_ANDEF", 0, groups, 1, true);
      // Every fifth group redefined, and as many new groups after the last.
      make_table(db, "C:\\UTIL\\ANDEF", 0, groups * 2 / 5, 5, false);
      const auto start = std::chrono::steady_clock::now();
      const std::string result = rz::definitions::FEXEDIRMODOSITO(run, "C", "\\TQEXE");
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (result != "C:\\TQEXE" || !prompt.asked.empty()) {
        std::fprintf(stderr, "refresh failed\n");
        return 1;
      }
      if (ms < best) best = ms;
    }
    std::printf("%10d %10d %12.1f\n", groups * 10, groups * 2 / 5 * 10, best);
  }

  db.DBCLOSEALL();
  rz::platform::testing::reset_drives();
  std::filesystem::remove_all(base);
  return 0;
}
