// Test helper: writes a small table T.DBF (KOD C(6), five records) and its
// index T.NTX on "KOD" into the folder given as a Windows path, for the
// index checker's command-line test.
//
//   ntx_sample C:\some\folder
#include <cstdio>
#include <string>

#include "base/runtime_error.h"
#include "base/value.h"
#include "support/scripted_error_prompt.h"
#include "tables/workspace.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ntx_sample FOLDER\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "\\";
  rz::test::ScriptedErrorPrompt prompt;
  try {
    rz::tables::Workspace db(prompt);
    if (!db.DBCREATE(dir + "T", {{"KOD", 'C', 6, 0}})) return 1;
    if (!db.DBUSEAREA(true, dir + "T", {}, false)) return 1;
    for (const char* kod : {"V00005", "V00002", "V00009", "V00001", "V00002"}) {
      db.DBAPPEND();
      db.FIELDPUT("KOD", rz::Value::Text(kod));
    }
    if (!db.DBCREATEINDEX(dir + "T", "KOD")) return 1;
    db.DBCLOSEALL();
  } catch (const rz::ProgramExit& e) {
    return e.code;
  }
  return prompt.asked.empty() ? 0 : 1;
}
