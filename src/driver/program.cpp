#include "base/call_chain.h"
#include "base/cp852_text.h"
#include "driver/program.h"

#include <exception>
#include <string>

#include "base/call_chain.h"
#include "base/clock_text.h"
#include "base/runtime_error.h"
#include "base/text_rules.h"
#include "conversion/address_report.h"
#include "conversion/public_space_types.h"
#include "definitions/application_dir_refresh.h"
#include "discovery/batch_processing.h"
#include "discovery/drive_scan.h"
#include "discovery/location.h"
#include "driver/control_dir_prompt.h"
#include "driver/record_places.h"
#include "driver/start_guards.h"
#include "run/progress_log.h"
#include "platform/fs.h"
#include "platform/standard_streams.h"
#include "tables/workspace.h"

namespace rz::driver {

// "Ortex számlázás NAV-os előkészítése"
const char* const kTitle = "Ortex számlázás NAV-os előkészítése"_cp852;
const char* const kPreviewFirstLine = "Előkészítés próbája: semmi sem változik"_cp852;
const char* const kPreviewLastLine = "Próba volt: semmi sem változott."_cp852;

namespace {

constexpr const char* kFallbackLogCopy = "c:\\temp\\VevOdedivozeRuvaviriro.LOG";


// Copies the closed log; a failed copy goes to the run-time error prompt
// (Retry copies again, Default gives this copy up, Quit ends the run).
void copy_log(run::Run& run, const std::string& source, const std::string& target) {
  for (;;) {
    std::string data;
    int error = 0;
    RuntimeError failure;
    if (!platform::read_file(source, data, &error)) {
      failure = {"BASE", 2011, "Open error", source, error, true, true};
    } else if ((error = platform::write_file_atomic(target, data)) != 0) {
      failure = {"BASE", 2012, "Create error", target, error, true, true};
    } else {
      return;
    }
    if (run.errors.ask(failure) != Choice::retry) return;
  }
}

// Writes the address review report beside the log, in one step (the old
// report or the whole new one). A report that cannot be written is a line
// of its own and leaves the run's outcome at "something undone".
void write_review_report(run::Run& run) {
  run::RunSummary& sum = run.summary;
  sum.report_path = report_path(run);
  if (const int error = conversion::write_review_report(sum.report_path, sum.review_rows, run.settings.detailed);
      error != 0) {
    sum.report_failed = true;
    sum.records_unwritten.push_back({sum.report_path, place_reason(sum.report_path, error)});
  }
}

}  // namespace

void draw_frame(run::Run& run, const std::string& title) {
  console::Screen& s = run.screen;
  s.SETMODE(25, 80);
  s.SCROLL();
  s.SETPOS(0, 0);
  s.DEVPOS(1, 0);
  s.DEVOUT(title);
  // The date at start-up; it is not updated during the run.
  s.DEVPOS(1, 70);
  s.DEVOUT(today_text());
  s.DISPBOX(2, 0, 2, 79, 2);
  s.DISPBOX(23, 0, 23, 79, 2);
}

std::string log_folder(run::Run& run) {
  const std::string& dir = run.settings.log_dir;
  if (dir.empty()) return run.state.CTELEPDIR;
  platform::make_dir(dir);
  std::string out = dir;
  while (out.size() > 1 && out.back() == '\\' && out[out.size() - 2] != ':') out.pop_back();
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

std::string log_file_path(run::Run& run) {
  return log_folder(run) + "\\" + std::string(run.settings.preview ? run::kPreviewLogName : run::kLogName);
}

std::string report_path(run::Run& run) {
  return log_folder(run) + "\\" +
         std::string(run.settings.preview ? conversion::kPreviewReportName : conversion::kReportName);
}

void end_of_run(run::Run& run) {
  // Without an operator there is nobody to call or to wait for.
  if (run.settings.unattended) return;
  run.screen.TONE(650, 3);
  run.screen.INKEY(0);
}

void process_drive(run::Run& run, DriverState& st, char drive) {
  st.CDRIVE = std::string(1, drive);
  const std::string control_dir = st.CDRIVE + ":\\" + st.CCSEREEXEDIR;
  st.ABATCHEK = platform::list_dir(control_dir + "\\*.bat", true);
  run.summary.batch_files += static_cast<int>(st.ABATCHEK.size());
  run.FTCMOZI("");
  run.FTCMOZI(control_dir + "-ban a Batchek száma="_cp852 + std::to_string(st.ABATCHEK.size()));
  if (!st.ABATCHEK.empty()) {
    st.CRET = definitions::FEXEDIRMODOSITO(run, st.CDRIVE, "\\" + st.CCSEREEXEDIR);
    if (!st.CRET.empty()) {
      bool listed = false;
      for (const auto& dir : st.AEXEDIRKATALOGUS) {
        if (dir.compare(0, st.CRET.size(), st.CRET) == 0) listed = true;
      }
      if (!listed) st.AEXEDIRKATALOGUS.push_back(st.CRET);
    }
    // The listing may change while batch files are processed; work on the
    // list taken above.
    const auto batches = st.ABATCHEK;
    for (const auto& entry : batches) discovery::FKONVERTAL(run, entry.name, control_dir, st.AKTJELLEG);
  }
  run.FTCMOZI(control_dir + " feldolgozva");
  run.FTCMOZI("");
}

DriverState start_run_state(run::RunState& state) {
  DriverState d;
  d.CCURDRV = std::string(1, platform::current_drive());
  d.CMITTELEPIT = kTitle;
  d.CEXE = platform::program_path();
  int hour = 0, minute = 0, second = 0;
  if (!platform::file_time(d.CEXE, d.CEXEDATE, hour, minute, second)) d.CEXEDATE = {};
  d.CEXETIME = time_text(hour, minute);
  state.CTELEPDIR = d.CCURDRV + ":" + discovery::DIRNAME();
  return d;
}

int RIREZODO(run::Run& run) {
  CallFrame frame("RIREZODO");
  DriverState st = start_run_state(run.state);
  draw_frame(run, st.CMITTELEPIT);

  if (!ask_control_directory(run, st.CCSEREEXEDIR)) {
    if (!run.settings.unattended) return run::kExitDone;
    report_refused_control_directory();
    return run::kExitEndedEarly;
  }
  st.CCSEREEXEDIR.resize(RTRIM(st.CCSEREEXEDIR).size());
  run.summary.answers.push_back("A vezérlő könyvtár neve: "_cp852 + st.CCSEREEXEDIR);

  // Nothing is touched yet, not even by the run locks: an administrator's
  // run that cannot keep its record ends here.
  if (!record_places_ready(run, log_file_path(run), report_path(run))) return run::kExitEndedEarly;

  // Held until the run ends: no second run works on the same application
  // directories meanwhile.
  std::vector<std::unique_ptr<platform::RunLock>> locks;
  if (!lock_control_directories(run, st.CCSEREEXEDIR, locks)) {
    if (!run.settings.unattended) run.screen.INKEY(0);
    return run::kExitEndedEarly;
  }
  if (!confirm_definition_sources(run, st.CCSEREEXEDIR)) return run::kExitLeftUndone;

  st.AKTJELLEG = conversion::FKOZTERULETEK();

  // Nothing has changed yet; the log is created now (looked at once more).
  const std::string log_path = log_file_path(run);
  if (!open_run_record(run, log_path, report_path(run))) return run::kExitEndedEarly;
  if (run.settings.preview) run.FTCMOZI(kPreviewFirstLine);
  run.FTCMOZI(st.CMITTELEPIT + " * " + today_text() + "/" + now_time_text() + " *");
  run.FTCMOZI(st.CEXE + " " + date_text(st.CEXEDATE) + "/" + st.CEXETIME, false);
  run.FTCMOZI("");

  st.CDRIVELISTA = discovery::FDRIVELISTA(run, st.CCSEREEXEDIR);
  run.summary.drives = static_cast<int>(st.CDRIVELISTA.size());
  run.FTCMOZI("A vizsgálandó Drive-ok: '"_cp852 + st.CDRIVELISTA + "' " +
              std::to_string(st.CDRIVELISTA.size()) + " darab");
  run.FTCMOZI("");

  for (const char drive : st.CDRIVELISTA) process_drive(run, st, drive);

  run.FTCMOZI("");
  run.FTCMOZI("Az előkészítés befejezve! <ENTER>"_cp852);
  run.FTCMOZI("*** " + today_text() + "/" + now_time_text() + " ***");
  write_review_report(run);
  run.summary.defaults_answered = run.errors.defaults_given();
  run.summary.detailed = run.settings.detailed;
  run.summary.backup_dirs = run.backups.backup_dirs();
  // The summary on the screen and in the log, the outcome last; the record
  // of answers and backups goes to the log only, before the outcome.
  const std::vector<std::string> summary = run.summary.lines();
  for (std::size_t i = 0; i + 1 < summary.size(); ++i) run.FTCMOZI(summary[i]);
  for (const std::string& line : run.summary.record_lines()) run::log_line(run, line);
  run.FTCMOZI(summary.back());
  if (run.settings.preview) run.FTCMOZI(kPreviewLastLine);
  run::close_log(run);

  if (st.AEXEDIRKATALOGUS.empty()) {
    copy_log(run, log_path, kFallbackLogCopy);
  } else {
    for (const auto& dir : st.AEXEDIRKATALOGUS) copy_log(run, log_path, dir + "\\" + std::string(run::kLogName));
  }

  end_of_run(run);
  // An error answered with Default while the log was copied counts too.
  run.summary.defaults_answered = run.errors.defaults_given();
  return run.summary.exit_code();
}

void close_everything(run::Run& run, int& code) noexcept {
  try {
    run.db.DBCLOSEALL();
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (...) {
    code = 1;
  }
  run::close_log(run);
  // Every table is closed: the manifests record what the run left.
  try {
    run.backups.finish();
  } catch (...) {
    // A manifest left without its record only makes an undo refuse.
  }
}

int run_program(run::Run& run) noexcept { return run_guarded(run, RIREZODO); }

int run_guarded(run::Run& run, const std::function<int(run::Run&)>& body) noexcept {
  int code = 1;
  // A run that ends early says so as its log's last line, with the time.
  const auto ended = [&run](const char* how) {
    try {
      run::log_line(run, how + today_text() + "/" + now_time_text() + " ***");
    } catch (...) {
      // The log is only a record: the run ends all the same.
    }
  };
  try {
    code = body(run);
  } catch (const ProgramExit& e) {
    code = e.code;
    ended("*** A futás a hibaüzenetnél Quit választással véget ért: "_cp852);
  } catch (const console::Cancelled&) {
    // "Cancelled at: ..." is already on standard error.
    code = 1;
    ended("*** A futást megszakították (Alt+C, Ctrl+Break vagy az ablak bezárása): "_cp852);
  } catch (const std::exception& e) {
    platform::write_text(platform::Stream::error, std::string("\nUnrecoverable error: ") + e.what() + "\n");
    code = 1;
  } catch (...) {
    code = 1;
  }
  close_everything(run, code);
  return code;
}

}  // namespace rz::driver
