#include "driver/undo_run.h"

#include <cstdio>

#include "backup/undo.h"
#include "base/call_chain.h"
#include "base/runtime_error.h"
#include "discovery/batch_paths.h"
#include "discovery/drive_scan.h"
#include "base/clock_text.h"
#include "driver/control_dir_prompt.h"
#include "run/progress_log.h"
#include "driver/program.h"
#include "platform/fs.h"
#include "tables/workspace.h"

namespace rz::driver {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_folder(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

void add_once(std::vector<std::string>& folders, const std::string& folder) {
  for (const auto& f : folders) {
    if (same_folder(f, folder)) return;
  }
  folders.push_back(folder);
}

// Reports one folder's undo; false when the folder was refused or failed.
bool report(run::Run& run, const std::string& folder, const backup::UndoResult& r) {
  using Outcome = backup::UndoResult::Outcome;
  const std::string where = "'" + folder + "'";
  switch (r.outcome) {
    case Outcome::none:
      run.FTCMOZI(where + ": nincs vissza\xA0ll\xA1that\xA2 ment\x82s");
      return true;
    case Outcome::restored:
    case Outcome::would: {
      const bool done = r.outcome == Outcome::restored;
      run.FTCMOZI(where + (done ? " vissza\xA0ll\xA1tva (" : " vissza\xA0ll\xA1that\xA2 (") + r.backup_dir + ")");
      for (const auto& name : r.restored) {
        run.FTCMOZI("   " + name + (done ? " vissza\xA0ll\xA1tva" : " vissza\xA0llna"));
      }
      for (const auto& name : r.erased) {
        run.FTCMOZI("   " + name + (done ? " t\x94r\x94lve (a fut\xA0s hozta l\x82tre)"
                                         : " t\x94rl\x8B" "dne (a fut\xA0s hozta l\x82tre)"));
      }
      return true;
    }
    case Outcome::changed:
      run.FTCMOZI("'" + folder + "\\" + r.file +
                  "' megv\xA0ltozott a fut\xA0s \xA2ta, a mappa nincs vissza\xA0ll\xA1tva!!");
      return false;
    case Outcome::incomplete:
      run.FTCMOZI("'" + r.file + "' nem teljes (a fut\xA0s nem fejez\x8B" "d\x94tt be), a mappa nincs vissza\xA0ll\xA1tva!!");
      return false;
    case Outcome::failed:
      run.FTCMOZI("'" + r.file + "' vissza\xA0ll\xA1t\xA0sa nem siker\x81lt (" + std::to_string(r.error) +
                  "), a ment\x82s megmaradt!!");
      return false;
  }
  return false;
}

}  // namespace

std::vector<std::string> folders_of_drive(char drive, const std::string& name) {
  std::vector<std::string> folders;
  const std::string control_dir = std::string(1, drive) + ":\\" + name;
  // The application directory: the one a run refreshes.
  if (!platform::list_dir(control_dir + "\\i_vefom.*", true).empty()) add_once(folders, control_dir);
  for (const auto& batch : platform::list_dir(control_dir + "\\*.bat", true)) {
    std::string raw;
    platform::read_file(control_dir + "\\" + batch.name, raw);
    const std::string text = discovery::batch_text(raw);
    if (text.find("SET CLP_PATH=") == std::string::npos) continue;
    char completion_drive = drive;
    for (const auto& p : discovery::collect_clp_paths(text)) {
      std::string folder = discovery::complete_path(p, completion_drive);
      add_once(folders, folder);
    }
  }
  return folders;
}

int run_undo(run::Run& run, bool dry_run) {
  CallFrame frame("RIREZODO");
  run::RunState& st = run.state;
  start_run_state(st);
  draw_frame(run);
  if (!ask_control_directory(run)) {
    if (!run.settings.unattended) return 0;
    std::fputs("RIREZODO: a vezerlo konyvtar neve ures vagy \\ jelet tartalmaz\n", stderr);
    return 1;
  }
  while (!st.CCSEREEXEDIR.empty() && st.CCSEREEXEDIR.back() == ' ') st.CCSEREEXEDIR.pop_back();

  const std::string_view log_name = dry_run ? kUndoTrialLogName : kUndoLogName;
  run::create_log(run, log_folder(run) + "\\" + std::string(log_name));
  run.FTCMOZI(st.CMITTELEPIT + " * " + today_text() + "/" + now_time_text() + " *");
  // "Visszaállítás a mentésekből" / "... próbája: semmi sem változik"
  run.FTCMOZI(dry_run ? "Vissza\xA0ll\xA1t\xA0s pr\xA2" "b\xA0ja: semmi sem v\xA0ltozik"
                      : "Vissza\xA0ll\xA1t\xA0s a ment\x82sekb\x8Bl");
  run.FTCMOZI("");

  st.CDRIVELISTA = discovery::FDRIVELISTA(run, st.CCSEREEXEDIR);
  run.FTCMOZI("A vizsg\xA0land\xA2 Drive-ok: '" + st.CDRIVELISTA + "' " + std::to_string(st.CDRIVELISTA.size()) +
              " darab");
  run.FTCMOZI("");

  std::vector<std::string> folders;
  for (const char drive : st.CDRIVELISTA) {
    for (const auto& f : folders_of_drive(drive, st.CCSEREEXEDIR)) add_once(folders, f);
  }
  int restored = 0, refused = 0;
  for (const auto& folder : folders) {
    const backup::UndoResult r = backup::undo_folder(folder, dry_run);
    if (!report(run, folder, r)) {
      ++refused;
    } else if (r.outcome != backup::UndoResult::Outcome::none) {
      ++restored;
    }
  }

  run.FTCMOZI("");
  // "n mappa visszaállítva, m kimaradt" (or: "visszaállítható")
  run.FTCMOZI(std::to_string(restored) + (dry_run ? " mappa vissza\xA0ll\xA1that\xA2, " : " mappa vissza\xA0ll\xA1tva, ") +
              std::to_string(refused) + " kimaradt");
  if (dry_run) run.FTCMOZI("Pr\xA2" "ba volt: semmi sem v\xA0ltozott.");
  run.FTCMOZI("*** " + today_text() + "/" + now_time_text() + " ***");
  run::close_log(run);
  end_of_run(run);
  return refused > 0 ? 2 : 0;
}

int run_undo_program(run::Run& run, bool dry_run) noexcept {
  return run_guarded(run, [dry_run](run::Run& r) { return run_undo(r, dry_run); });
}

}  // namespace rz::driver
