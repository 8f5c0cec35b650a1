/*
 * Runs the checks made before a run changes anything: operating-system run locks on the start
 * directory and on each drive's control directory, and a look at whether the start directory holds
 * the sources the definition refresh installs. Locks come back to the caller through output
 * parameters, so they stay held for as long as the caller keeps them. control_directories is
 * shared by the locking and by confirm_definition_sources. The confirmation asks only when a
 * refresh is due and a table source is missing. It writes its outcome into run.refresh_definitions
 * and run.summary.
 */
#include "driver/start_guards.h"

#include "console/question_window.h"
#include "console/window.h"
#include "definitions/refresh_list.h"
#include "base/cp852_text.h"
#include "base/path_join.h"
#include "platform/cp852.h"
#include "platform/fs.h"

namespace rz::driver {

namespace {

// Every drive's control directory that exists ("C:\TQEXE").
std::vector<std::string> control_directories(const std::string& name) {
  std::vector<std::string> dirs;
  // Only drives C to Z are scanned, and a drive that does not exist is skipped before its
  // directory is probed.
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (!platform::drive_exists(letter)) continue;
    const std::string dir = std::string(1, letter) + ":\\" + name;
    if (platform::dir_exists(dir)) dirs.push_back(dir);
  }
  return dirs;
}

// The start directory's file a definition table's records come from.
std::string table_source_file(const definitions::RefreshEntry& entry) { return std::string(entry.source) + ".DBF"; }

}  // namespace

// Locks the full path of the current directory on the current drive, which is taken to be the
// start directory.
bool lock_start_directory(std::unique_ptr<platform::RunLock>& lock, std::string& message) {
  const char drive = platform::current_drive();
  const std::string dir = std::string(1, drive) + ":\\" + platform::current_dir(drive);
  platform::RunLockResult taken = platform::lock_for_run(dir);
  // Only a lock held by another run stops the run; any other outcome goes on, and then `lock` may
  // receive a null pointer.
  if (taken.outcome == platform::LockOutcome::held_elsewhere) {
    message = "A RIREZODO már fut ebben a könyvtárban: " + platform::cp852_to_utf8(dir) +
              " / already running in this directory";
    return false;
  }
  lock = std::move(taken.lock);
  return true;
}

bool lock_control_directories(run::Run& run, const std::string& CCSEREEXEDIR,
                              std::vector<std::unique_ptr<platform::RunLock>>& locks) {
  // Stops at the first directory another run holds; locks taken before it stay in `locks` until
  // the caller drops them.
  for (const std::string& dir : control_directories(CCSEREEXEDIR)) {
    platform::RunLockResult taken = platform::lock_for_run(dir);
    if (taken.outcome == platform::LockOutcome::held_elsewhere) {
      run.FTCMOZI("A(z) "_cp852 + dir +
                  " könyvtáron már dolgozik egy másik RIREZODO, kilépek!"_cp852);
      return false;
    }
    // A directory that could not be locked at all yields no lock and is simply not kept.
    if (taken.lock) locks.push_back(std::move(taken.lock));
  }
  return true;
}

std::vector<std::string> missing_definition_sources(const std::string& start_dir) {
  std::vector<std::string> missing;
  for (const definitions::RefreshEntry& entry : definitions::kRefreshList) {
    // A record refresh needs the file "<source>.DBF"; every other entry names a family (file plus
    // operation) that counts as missing only when listing it matches nothing.
    if (entry.operation == definitions::kRecordRefresh) {
      const std::string file = table_source_file(entry);
      if (!platform::file_exists(join_path(start_dir, file))) missing.push_back(file);
    } else {
      const std::string family = std::string(entry.file) + std::string(entry.operation);
      if (platform::list_dir(join_path(start_dir, family), false).empty()) missing.push_back(family);
    }
  }
  return missing;
}

// The question when definition sources are missing; true for "I".
static bool ask_to_go_on_without_sources(run::Run& run, const std::string& names) {
  console::Screen& s = run.screen;
  console::Windows windows = run.windows();
  const console::QuestionWindow question{
      9, 2, 14, 78,
      {"A kezdő könyvtárból ("_cp852 + run.state.CTELEPDIR + ") hiányzik a frissítéshez:"_cp852,
       names.substr(0, 72), "Folytassam a definíciós táblák frissítése nélkül? (I/N)"_cp852}};
  // The answer starts as "N", so Esc or a failed prompt both mean not to go on.
  std::string answer = "N";
  return console::ask_yes_no(s, windows, question, "cValasz", answer) && answer == "I";
}

bool confirm_definition_sources(run::Run& run, const std::string& CCSEREEXEDIR) {
  const run::RunState& st = run.state;
  bool refresh_due = false;
  for (const std::string& dir : control_directories(CCSEREEXEDIR)) {
    // A refresh is due when any control directory holds i_vefom.* files; the scan does not stop
    // early, but the result is the same.
    if (!platform::list_dir(dir + "\\i_vefom.*", true).empty()) refresh_due = true;
  }
  if (!refresh_due) return true;
  const std::vector<std::string> missing = missing_definition_sources(st.CTELEPDIR);
  // Only a missing table stops the refresh: a form-file family may be
  // absent, its refresh then copies what there is.
  bool table_missing = false;
  for (const definitions::RefreshEntry& entry : definitions::kRefreshList) {
    if (entry.operation != definitions::kRecordRefresh) continue;
    // A missing name counts only when it equals a record-refresh entry's table file; family names
    // never match here.
    for (const std::string& m : missing) table_missing = table_missing || m == table_source_file(entry);
  }
  if (!table_missing) return true;

  // Without an operator the run goes on without the refresh; the summary
  // names the missing sources and the outcome is "something undone".
  if (!run.settings.unattended) {
    std::string names;
    // Names are joined with ", "; the window shows only their first 72 characters.
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    const bool go_on = ask_to_go_on_without_sources(run, names);
    run.summary.answers.push_back(std::string("Folytassam a definíciós táblák frissítése nélkül? "_cp852) +
                                  (go_on ? "I" : "N"));
    if (!go_on) return false;
  }
  // Reached both unattended and after "I": the refresh is switched off, and the summary keeps
  // every missing name, families included.
  run.refresh_definitions = false;
  run.summary.definition_sources_missing = true;
  run.summary.missing_sources = missing;
  return true;
}

}  // namespace rz::driver
