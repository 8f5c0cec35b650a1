// Opens a table file made of arbitrary bytes and walks it: structure, every
// field of every record forward, a few records backward, then (opened for
// writing) an append, a deletion and a pack. Nothing may crash, hang or read
// out of bounds; a file that cannot be opened must have ended in the
// corruption report, and every failure goes through the error prompt.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "platform/fs.h"
#include "platform/testing.h"
#include "support/scripted_error_prompt.h"
#include "tables/work_area.h"
#include "tables/workspace.h"

namespace {

using rz::ProgramExit;
using rz::test::ScriptedErrorPrompt;
using rz::Value;
using rz::tables::Workspace;

constexpr const char* kTable = "C:\\FUZZ.DBF";
constexpr int kMaxSteps = 3000;

bool setup() {
  static char dir[] = "/tmp/dbf_fuzz_XXXXXX";
  if (!mkdtemp(dir)) abort();
  if (!rz::platform::testing::set_drives({{'C', dir}}, 'C', "")) abort();
  return true;
}

void check(bool ok) {
  if (!ok) abort();
}

void walk(Workspace& db) {
  // Fields by position: names in a broken file may be anything.
  rz::tables::WorkArea& area = *db.current();
  const auto fields = db.DBSTRUCT();
  int steps = 0;
  for (db.DBGOTOP(); !db.EOF_() && steps < kMaxSteps; db.DBSKIP(), ++steps) {
    check(db.RECNO() >= 1 && db.RECNO() <= db.LASTREC());
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
      const Value v = area.get(i);
      const auto& f = fields[static_cast<std::size_t>(i)];
      if (f.type == 'C') check(v.is_text() && v.text.size() == static_cast<std::size_t>(f.length));
    }
  }
  if (steps < kMaxSteps) check(db.EOF_() && db.RECNO() == db.LASTREC() + 1);
  for (int i = 0; i < 5 && !db.BOF(); ++i) db.DBSKIP(-1);
  db.DBGOBOTTOM();
  db.DBGOTO(db.LASTREC() / 2 + 1);
}

void change(Workspace& db) {
  const auto fields = db.DBSTRUCT();
  db.DBGOTOP();
  db.DBDELETE();
  db.DBAPPEND();
  if (!fields.empty()) {
    rz::tables::WorkArea& area = *db.current();
    switch (fields.front().type) {
      case 'C': area.put(0, Value::Text("fuzz")); break;
      case 'N': area.put(0, Value::Number(1, 10, 0)); break;
      case 'D': area.put(0, Value::DateV({2024, 1, 2})); break;
      default: area.put(0, Value::Logical(true)); break;
    }
  }
  db.DBPACK();
  walk(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = setup();
  (void)ready;
  if (rz::platform::write_file(kTable, std::string_view(reinterpret_cast<const char*>(data), size)) != 0) abort();
  for (bool writable : {false, true}) {
    ScriptedErrorPrompt prompt;  // Default where offered, else Quit
    try {
      Workspace db(prompt);
      const bool used = db.DBUSEAREA(true, kTable, {}, false, !writable);
      if (!used) {
        check(!prompt.asked.empty() && prompt.asked.back().number == 1012);
        return 0;
      }
      if (writable) change(db);
      else walk(db);
      db.DBCLOSEALL();
    } catch (const ProgramExit&) {
      // Ended through the prompt: a read error, or a table that may not be
      // written.
      check(!prompt.asked.empty());
      const int n = prompt.asked.back().number;
      check(n == 1010 || n == 1025);
    }
  }
  return 0;
}
