/*
 * Writes the corrections of an edited review report into the tables. run_apply_review reads the
 * file and groups its rows by folder and then by table. It hands each folder to Apply, which
 * switches into the folder, settles an interrupted conversion, backs up the named tables and
 * writes each table's rows through apply_review_rows. Apply reports every row, and its counters
 * feed the summary and the exit code. run_apply_review_program runs this under run_guarded. For a
 * dry run, it first turns on preview mode, turns off backups and starts a preview of its own.
 */
#include "driver/apply_review_run.h"

#include <exception>
#include <memory>
#include <vector>

#include "base/call_chain.h"
#include "base/clock_text.h"
#include "base/cp852_text.h"
#include "base/text_rules.h"
#include "conversion/address_report.h"
#include "conversion/interrupted_conversion.h"
#include "recovery/replacement_journal.h"
#include "conversion/review_apply.h"
#include "conversion/review_file.h"
#include "discovery/location.h"
#include "driver/program.h"
#include "platform/fs.h"
#include "platform/preview.h"
#include "platform/standard_streams.h"
#include "run/folder_backup.h"
#include "run/progress_log.h"
#include "tables/workspace.h"

namespace rz::driver {

namespace {

using conversion::ReviewFileRow;
using conversion::RowOutcome;

// In a preview the trial log name is used, so a dry run never overwrites the log of the last real
// apply.
std::string apply_log_path(run::Run& run) {
  return log_folder(run) + "\\" + std::string(run.settings.preview ? kApplyTrialLogName : kApplyLogName);
}

// The rows of one table of one folder, in the order of the file.
struct TableRows {
  std::string table;
  std::vector<const ReviewFileRow*> rows;
};
struct FolderRows {
  std::string folder;
  std::vector<TableRows> tables;
};

// A folder as the report names it, without a closing backslash (but "C:\").
std::string folder_path(std::string_view folder) {
  std::string out(folder);
  while (out.size() > 3 && out.back() == '\\') out.pop_back();
  return out;
}

// Only "X:\..." counts; a folder like "\DATA" or "DATA" would depend on the current drive, so
// Apply::folder refuses it.
bool is_absolute_folder(std::string_view folder) {
  return folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\';
}

// Folders and tables are matched ignoring case and keep the order in which they first appear; rows
// keep file order. The row pointers point into `rows`, so the result is valid only while that
// vector lives unchanged.
std::vector<FolderRows> by_folder_and_table(const std::vector<ReviewFileRow>& rows) {
  std::vector<FolderRows> folders;
  for (const ReviewFileRow& row : rows) {
    const std::string folder = folder_path(row.folder);
    FolderRows* f = nullptr;
    for (auto& known : folders) {
      if (equal_ignoring_case(known.folder, folder)) f = &known;
    }
    // f is looked up again for every row, so emplace_back growing `folders` never leaves a stale
    // pointer behind.
    if (f == nullptr) f = &folders.emplace_back(FolderRows{folder, {}});
    TableRows* t = nullptr;
    for (auto& known : f->tables) {
      if (equal_ignoring_case(known.table, row.table)) t = &known;
    }
    if (t == nullptr) t = &f->tables.emplace_back(TableRows{row.table, {}});
    t->rows.push_back(&row);
  }
  return folders;
}

// Counts row outcomes over all folders of one apply; folder() reports each row exactly once, so
// applied, unchanged and refused add up to the report's rows.
class Apply {
 public:
  explicit Apply(run::Run& run) : run_(run), trial_(run.settings.preview) {}

  // One line per row written or refused.
  void report(const std::string& folder, const std::string& table, const ReviewFileRow& row, const RowOutcome& o) {
    const std::string where = "'" + folder + "' " + table + " " + row.record_text + ". rekord: ";
    switch (o.kind) {
      case RowOutcome::Kind::applied:
        ++applied_;
        run_.FTCMOZI(where + (trial_ ? "beírható ("_cp852 : "beírva ("_cp852) + o.changes + ")");
        break;
      case RowOutcome::Kind::unchanged:
        // Unchanged rows are counted but write no line.
        ++unchanged_;
        break;
      case RowOutcome::Kind::refused:
        ++refused_;
        run_.FTCMOZI(where + "elutasítva, "_cp852 + o.reason + " (a lista "_cp852 + std::to_string(row.line) +
                     ". sora)");
        break;
    }
  }

  void refuse_all(const FolderRows& f, const std::string& reason) {
    for (const TableRows& t : f.tables) {
      // Every row of every table in the folder is counted as refused, so the exit code becomes 2.
      for (const ReviewFileRow* row : t.rows) report(f.folder, t.table, *row, {RowOutcome::Kind::refused, reason, {}});
    }
  }

  void folder(const FolderRows& f) {
    if (!is_absolute_folder(f.folder) || !platform::dir_exists(f.folder)) {
      return refuse_all(f, "a mappa nem található"_cp852);
    }
    const std::string previous = discovery::FLIBCHANGE(run_, f.folder);
    // The destructor switches back on every return after the switch, including the refusals below.
    // `previous` is declared first, so it is destroyed after switch_back and the reference stays
    // valid.
    struct SwitchBack {
      run::Run& run;
      const std::string& previous;
      ~SwitchBack() { discovery::FLIBCHANGE(run, previous); }
    } switch_back{run_, previous};
    // A conversion cut short by a crash is settled first, as a run does.
    if (!conversion::settle_interrupted_conversion(run_)) {
      // When settling fails, nothing is backed up or written in this folder.
      return refuse_all(f, "a mappában egy megszakadt átalakítás vár befejezésre"_cp852);
    }
    // Saved before anything of the folder changes, also when nothing will:
    // every apply is one step back for the undo in each folder it names.
    std::vector<std::string> tables;
    for (const TableRows& t : f.tables) tables.push_back(t.table);
    const std::vector<std::string> patterns = conversion::review_backup_patterns(tables);
    // With no patterns, no backup is taken and writing goes on.
    if (!patterns.empty() && !run::backup_before_change(run_, conversion::current_folder(), patterns)) {
      return refuse_all(f, "a mappa mentése nem sikerült, semmi sem íródott be"_cp852);
    }
    for (const TableRows& t : f.tables) {
      const conversion::TableApply done = conversion::apply_review_rows(run_, t.table, t.rows);
      indexes_ += done.indexes_rebuilt;
      // done.outcomes is read index for index with t.rows, so it must hold one outcome per row.
      for (std::size_t i = 0; i < t.rows.size(); ++i) report(f.folder, t.table, *t.rows[i], done.outcomes[i]);
      // Each index left over counts toward the exit code 2.
      for (const std::string& index : done.indexes_left) {
        ++indexes_left_;
        run_.FTCMOZI("'" + f.folder + "' " + t.table + ".DBF -> " + index +
                     " cseréje nem sikerült, a következő futás befejezi!!"_cp852);
      }
    }
    // This runs before switch_back's destructor, so no table is open when the location is switched
    // back.
    run_.db.DBCLOSEALL();
  }

  int exit_code() const {
    // An error message that got its default answer also counts as left undone.
    const bool undone = refused_ > 0 || indexes_left_ > 0 || run_.errors.defaults_given() > 0;
    return undone ? run::kExitLeftUndone : run::kExitDone;
  }

  void summary(std::size_t rows) {
    run_.FTCMOZI("");
    run_.FTCMOZI("*** Összesítés ***"_cp852);
    run_.FTCMOZI("A lista sorai: "_cp852 + std::to_string(rows) + (trial_ ? ", beírható: "_cp852 : ", beírva: "_cp852) +
                 std::to_string(applied_) + ", változatlan: "_cp852 + std::to_string(unchanged_) +
                 ", elutasítva: "_cp852 + std::to_string(refused_));
    run_.FTCMOZI("Újraépített indexfájlok: "_cp852 + std::to_string(indexes_));
    if (run_.errors.defaults_given() > 0) {
      run_.FTCMOZI("Hibaüzenetre Default válasz: "_cp852 + std::to_string(run_.errors.defaults_given()));
    }
    run_.FTCMOZI(exit_code() == run::kExitDone
                     ? "Eredmény: minden javítás beírva (kilépési kód 0)"_cp852
                     : "Eredmény: nem minden javítás íródott be, lásd az elutasított sorokat (kilépési kód 2)"_cp852);
  }

 private:
  run::Run& run_;
  bool trial_;
  int applied_ = 0, unchanged_ = 0, refused_ = 0, indexes_ = 0, indexes_left_ = 0;
};

// Any separator other than tab or comma is named as a semicolon.
const char* separator_name(char c) {
  if (c == '\t') return "tabulátor";
  return c == ',' ? "vessző" : "pontosvessző";
}

}  // namespace

int run_apply_review(run::Run& run) {
  CallFrame frame("RIREZODO");
  const DriverState st = start_run_state(run.state);
  draw_frame(run, st.CMITTELEPIT);
  const bool trial = run.settings.preview;
  const std::string& file = run.settings.review_file;

  run::create_log(run, apply_log_path(run));
  run.FTCMOZI(st.CMITTELEPIT + " * " + today_text() + "/" + now_time_text() + " *");
  run.FTCMOZI(trial ? "A javítások beírásának próbája: semmi sem változik"_cp852
                    : "A címlista javításainak beírása a táblákba"_cp852);
  run.FTCMOZI("Címlista: "_cp852 + file);
  run.FTCMOZI("");

  // Every way out goes through `end`: the closing lines, then close_log, then end_of_run; in a
  // preview the preview's last line is written first.
  const auto end = [&](int code) {
    if (trial) run.FTCMOZI(kPreviewLastLine);
    run.FTCMOZI("*** " + today_text() + "/" + now_time_text() + " ***");
    run::close_log(run);
    end_of_run(run);
    return code;
  };
  // This is reached before any folder is touched, so the exit code 1 means nothing changed.
  const auto refused_whole = [&](const std::string& why) {
    run.FTCMOZI(why);
    run.FTCMOZI("Eredmény: a lista nem olvasható be, semmi sem változott (kilépési kód 1)"_cp852);
    return end(run::kExitEndedEarly);
  };

  std::string bytes;
  int error = 0;
  if (!platform::read_file(file, bytes, &error)) {
    return refused_whole("A címlista nem olvasható ("_cp852 + std::to_string(error) + "): " + file);
  }
  const conversion::ReviewFile review = conversion::read_review_file(bytes);
  if (!review.error.empty()) return refused_whole(review.error);
  run.FTCMOZI(std::to_string(review.rows.size()) + " sor, kódolás: "_cp852 + review.encoding +
              ", elválasztó: "_cp852 + cp852_from_utf8(separator_name(review.separator)));

  Apply apply(run);
  // A refused folder does not stop the folders after it.
  for (const FolderRows& f : by_folder_and_table(review.rows)) apply.folder(f);
  apply.summary(review.rows.size());
  return end(apply.exit_code());
}

int run_apply_review_program(run::Run& run, bool dry_run) noexcept {
  if (!dry_run) return run_guarded(run, run_apply_review);
  // The preview is held until this function returns, so the guarded apply runs inside it.
  std::unique_ptr<platform::Preview> preview;
  try {
    // The preview flag is set before apply_log_path is called, so the path gets the trial log
    // name.
    run.settings.preview = true;
    run.backups.set_enabled(false);
    start_run_state(run.state);  // the start directory: the log's folder by default
    // The log's folder is made for real before the preview starts; the log
    // is the only file the dry run writes on a drive.
    const std::string log = apply_log_path(run);
    std::string error;
    preview = platform::start_preview({log}, error);
    if (!preview) {
      platform::write_text(platform::Stream::error,
                           "A próbafuttatás nem indítható / the dry run cannot start: " + error + "\n");
      return 1;
    }
  } catch (const std::exception&) {
    // Any exception while the dry run is set up gives exit code 1, without a message.
    return 1;
  }
  // Every table is closed on return, before the copies go with `preview`.
  return run_guarded(run, run_apply_review);
}

}  // namespace rz::driver
