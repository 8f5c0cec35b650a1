/*
 * Undoes a run. It draws the frame and takes the control directory, then opens a log of its own
 * and scans the drives. On each drive it gathers the application directory and the data folders
 * named by CLP_PATH in the control directory's batch files. Each folder is restored from its
 * newest backup and its result reported. The counts of restored and refused folders decide the
 * exit code.
 */
#include "driver/undo_run.h"


#include "recovery/undo.h"
#include "base/call_chain.h"
#include "base/cp852_text.h"
#include "base/runtime_error.h"
#include "base/text_rules.h"
#include "conversion/interrupted_conversion.h"
#include "recovery/replacement_journal.h"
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

// Compares ignoring case and keeps the first spelling seen, so the same folder reached twice is
// handled once.
void add_once(std::vector<std::string>& folders, const std::string& folder) {
  for (const auto& f : folders) {
    if (equal_ignoring_case(f, folder)) return;
  }
  folders.push_back(folder);
}

// Reports one folder's undo; false when the folder was refused or failed.
bool report(run::Run& run, const std::string& folder, const recovery::UndoResult& r) {
  using Outcome = recovery::UndoResult::Outcome;
  const std::string where = "'" + folder + "'";
  // True means the folder needs no further attention. Outcomes none and untouched report without
  // files, and only changed, unreadable and failed return false.
  switch (r.outcome) {
    case Outcome::none:
      run.FTCMOZI(where + ": nincs visszaállítható mentés"_cp852);
      return true;
    case Outcome::restored:
    case Outcome::would: {
      // `would` is the dry-run outcome: the same lines in the conditional form.
      const bool done = r.outcome == Outcome::restored;
      run.FTCMOZI(where + (done ? " visszaállítva ("_cp852 : " visszaállítható ("_cp852) + r.backup_dir + ")");
      for (const auto& name : r.restored) {
        run.FTCMOZI("   " + name + (done ? " visszaállítva"_cp852 : " visszaállna"_cp852));
      }
      for (const auto& name : r.erased) {
        run.FTCMOZI("   " + name + (done ? " törölve (a futás hozta létre)"_cp852
                                         : " törlődne (a futás hozta létre)"_cp852));
      }
      return true;
    }
    case Outcome::untouched:
      // "'D:\ADAT\CEG1': a futás a mentés közben megszakadt, itt nem változtatott semmit (...)"
      run.FTCMOZI(where + ": a futás a mentés közben megszakadt, itt nem változtatott semmit ("_cp852 +
                  r.backup_dir + ")");
      return true;
    case Outcome::changed:
      run.FTCMOZI("'" + folder + "\\" + r.file +
                  "' megváltozott a futás óta, a mappa nincs visszaállítva!!"_cp852);
      return false;
    case Outcome::unreadable:
      run.FTCMOZI("'" + r.file + "' nem olvasható, a mappa nincs visszaállítva!!"_cp852);
      return false;
    case Outcome::failed:
      run.FTCMOZI("'" + r.file + "' visszaállítása nem sikerült ("_cp852 + std::to_string(r.error) +
                  "), a mentés megmaradt!!"_cp852);
      return false;
  }
  // Reached only for a value outside the listed outcomes, which is then treated as a refusal.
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
    // Batch files without "SET CLP_PATH=" are skipped; the search runs on the text batch_text made
    // from the raw bytes.
    if (text.find("SET CLP_PATH=") == std::string::npos) continue;
    char completion_drive = drive;
    for (const auto& p : discovery::collect_clp_paths(text)) {
      // Each CLP_PATH entry is completed with the control directory's drive before being added
      // once.
      std::string folder = discovery::complete_path(p, completion_drive);
      add_once(folders, folder);
    }
  }
  return folders;
}

int run_undo(run::Run& run, bool dry_run) {
  CallFrame frame("RIREZODO");
  DriverState st = start_run_state(run.state);
  draw_frame(run, st.CMITTELEPIT);
  // A refused prompt ends the run with 0 when an operator is present (Esc); unattended, it reports
  // the refusal and returns 1.
  if (!ask_control_directory(run, st.CCSEREEXEDIR)) {
    if (!run.settings.unattended) return 0;
    report_refused_control_directory();
    return 1;
  }
  // Drops trailing blanks by cutting the name to RTRIM's length.
  st.CCSEREEXEDIR.resize(RTRIM(st.CCSEREEXEDIR).size());

  // The dry run has its own log name, so a trial never overwrites the log of a real undo.
  const std::string_view log_name = dry_run ? kUndoTrialLogName : kUndoLogName;
  run::create_log(run, log_folder(run) + "\\" + std::string(log_name));
  run.FTCMOZI(st.CMITTELEPIT + " * " + today_text() + "/" + now_time_text() + " *");
  run.FTCMOZI(dry_run ? "Visszaállítás próbája: semmi sem változik"_cp852
                      : "Visszaállítás a mentésekből"_cp852);
  run.FTCMOZI("");

  st.CDRIVELISTA = discovery::FDRIVELISTA(run, st.CCSEREEXEDIR);
  run.FTCMOZI("A vizsgálandó Drive-ok: '"_cp852 + st.CDRIVELISTA + "' " + std::to_string(st.CDRIVELISTA.size()) +
              " darab");
  run.FTCMOZI("");

  std::vector<std::string> folders;
  for (const char drive : st.CDRIVELISTA) {
    for (const auto& f : folders_of_drive(drive, st.CCSEREEXEDIR)) add_once(folders, f);
  }
  int restored = 0, refused = 0;
  for (const auto& folder : folders) {
    // A conversion the run left half done is settled first, as the next
    // run would settle it: then only whole files are put back.
    if (!dry_run && !recovery::newest_backup(folder).empty() &&
        !conversion::report_settlement(run, recovery::settle_journal(folder))) {
      ++refused;
      continue;
    }
    const recovery::UndoResult r = recovery::undo_folder(folder, dry_run);
    if (!report(run, folder, r)) {
      ++refused;
    } else if (r.outcome != recovery::UndoResult::Outcome::none) {
      ++restored;
    }
  }

  // A run cut short while it wrote its report may have left the temporary
  // file of that write beside the log.
  if (!dry_run) platform::erase_leftover_temp_files(log_folder(run));

  run.FTCMOZI("");
  // `nothing` holds only when every folder reported none, or when no folder was found.
  const bool nothing = restored == 0 && refused == 0;
  if (nothing) run.FTCMOZI("Nincs mit visszavonni: egyik mappában sincs visszaállítható mentés."_cp852);
  // "n mappa visszaállítva, m kimaradt" (or: "visszaállítható")
  run.FTCMOZI(std::to_string(restored) + (dry_run ? " mappa visszaállítható, "_cp852 : " mappa visszaállítva, "_cp852) +
              std::to_string(refused) + " kimaradt");
  if (dry_run) run.FTCMOZI("Próba volt: semmi sem változott."_cp852);
  run.FTCMOZI("*** " + today_text() + "/" + now_time_text() + " ***");
  run::close_log(run);
  end_of_run(run);
  // For example, two folders restored and one with none gives 0; all none gives 2; any refusal
  // gives 2.
  return refused > 0 || nothing ? 2 : 0;
}

// run_guarded turns the ways out of run_undo into an exit code.
int run_undo_program(run::Run& run, bool dry_run) noexcept {
  return run_guarded(run, [dry_run](run::Run& r) { return run_undo(r, dry_run); });
}

}  // namespace rz::driver
