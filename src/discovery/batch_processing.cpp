#include "base/call_chain.h"
#include "base/cp852_text.h"
#include "discovery/batch_processing.h"

#include <string>
#include <vector>

#include "base/error_words.h"
#include "base/runtime_error.h"
#include "conversion/invoice_marking.h"
#include "conversion/partner_table.h"
#include "conversion/interrupted_conversion.h"
#include "recovery/replacement_journal.h"
#include "discovery/batch_paths.h"
#include "discovery/invoicing_question.h"
#include "discovery/location.h"
#include "base/clock_text.h"
#include "platform/fs.h"
#include "run/folder_backup.h"
#include "tables/workspace.h"

namespace rz::discovery {

namespace {

std::string here() { return std::string(1, platform::current_drive()) + ":" + DIRNAME(); }

// A listing line of the folder's I_SZAMF files: the name padded with ten
// blanks and cut to 15 characters, the date and the size.
std::string listing_line(const platform::DirEntry& e) {
  std::string name = (e.name + std::string(10, ' ')).substr(0, 15);
  return name + " " + date_text(e.date) + " " + std::to_string(e.size);
}

// The folder the table layer takes bare table names from.
std::string table_folder(const tables::Workspace& db) {
  const std::string& dir = db.default_dir();
  if (dir.empty()) return here();
  if (dir.front() == '\\') return std::string(1, platform::current_drive()) + ":" + dir;
  return here() + "\\" + dir;
}

// A reason of the summary with the words of a failure after it, when known.
std::string with_reason(const std::string& what, const std::string& failure) {
  return failure.empty() ? what : what + " (" + failure + ")";
}

// Why a folder has no I_SZAMF to list: its path too long for the file
// functions, the folder missing, or no invoice table in it.
std::string no_invoice_table(const std::string& folder) {
  if (const int error = platform::path_error(folder + "\\I_SZAMF.DBF"); error != 0) {
    return "nincs I_SZAMF: "_cp852 + error_in_words(error);
  }
  if (!platform::dir_exists(folder)) {
    return "nincs I_SZAMF: "_cp852 + error_in_words(platform::kErrPathNotFound);
  }
  return "nincs I_SZAMF (nem lehet számlázás)"_cp852;
}

// The files the preparation of a folder may replace or change.
const std::vector<std::string> kFolderFiles = {"I_TVEVO.DBF", "I_TVEVO*.NTX", "I_PARTN.DBF", "I_PARTN*.NTX"};

enum class Outcome { done, ended_early };

// Prepares one data folder of a batch file: switches into it (FLIBCHANGE)
// for the steps that work in the current folder, and back. `answer` is the
// batch file's previous answer to the empty-table question.
Outcome prepare_folder(run::Run& run, const std::string& path, char& completion_drive, std::string& answer,
                       const conversion::PublicSpaceTable& AKTJELLEG) {
  tables::Workspace& db = run.db;
  const std::string folder = complete_path(path, completion_drive);

  run.FTCMOZI("A '" + folder + "' könyvtárat kezelem"_cp852);
  run.FTCMOZI("NewDrive='" + folder.substr(0, 1) + "'  NewPATH='" + folder.substr(2) + "'");
  run.FTCMOZI("aAktDir:=Directory( \"" + folder + "\\i_szamf*.*\",\"D\" )", false);
  const auto listing = platform::list_dir(folder + "\\i_szamf*.*", true);
  const auto left_alone = [&](const std::string& reason) {
    run.summary.folders_left.push_back({folder, reason});
    return Outcome::ended_early;
  };
  if (listing.empty()) {
    run.FTCMOZI("'" + folder + "\\I_SZAMF*.*'-ban nincs! (Nem lehet számlázás)"_cp852);
    return left_alone(no_invoice_table(folder));
  }
  for (const auto& entry : listing) run.FTCMOZI(listing_line(entry), false);

  const std::string previous = FLIBCHANGE(run, folder);
  // Every way out from here switches back and leaves no table open.
  struct SwitchBack {
    run::Run& run;
    const std::string& previous;
    ~SwitchBack() { FLIBCHANGE(run, previous); }
  } switch_back{run, previous};

  run.FTCMOZI("***** " + here() + " most itt állok!"_cp852);
  // A conversion cut short by a crash is settled before anything else.
  if (!conversion::settle_interrupted_conversion(run)) return Outcome::done;

  db.DBUSEAREA(true, "i_szamf", {}, true, false);
  if (!db.USED()) {
    run.FTCMOZI("Nem tudtam megnyitni (olvasásra) az I_SZAMF.DBF fájlt !!?? "_cp852 + here());
    return left_alone(with_reason("az I_SZAMF.DBF nem nyitható meg"_cp852, db.failure()));
  }
  if (db.LASTREC() == 0) {
    db.DBCLOSEAREA();
    const bool answered = ask_invoicing(run, folder, answer);
    if (!answered) return left_alone("nincs számla, a kérdés Esc-pel zárult"_cp852);
    if (answer == "N") return left_alone("nincs számla, a válasz N"_cp852);
  }
  db.DBCLOSEAREA();

  run.FTCMOZI("A '" + folder + "' mappa NAV-os előkészítése ..."_cp852);
  if (!run::backup_before_change(run, table_folder(db), kFolderFiles)) return Outcome::done;
  conversion::FVEVOPARTNSTRUK(run, "I_TVEVO", AKTJELLEG);
  if (platform::file_exists(db.in_default_dir("I_PARTN.DBF"))) {
    conversion::FVEVOPARTNSTRUK(run, "I_PARTN", AKTJELLEG);
  }

  db.DBUSEAREA(true, "i_tvevo", "tvevo", false, false);
  if (!db.USED()) {
    // The marking needs the customer table alone; without it the folder is
    // left after its extension, and the batch file goes on.
    const std::string reason = db.failure();
    run.FTCMOZI(with_reason("Nem tudtam megnyitni (írásra) az I_TVEVO.DBF fájlt"_cp852, reason) + " !!?? " +
                here());
    db.DBCLOSEALL();
    run.summary.folders_left.push_back(
        {folder, with_reason("az I_TVEVO.DBF nem nyitható meg"_cp852, reason) + ", a jelölés kimaradt"_cp852});
    return Outcome::done;
  }
  conversion::FERINTETTSEG(run);
  db.DBCLOSEALL();
  run.summary.note_prepared(folder);
  return Outcome::done;
}

}  // namespace

bool FKONVERTAL(run::Run& run, std::string_view file, std::string_view dir,
                const conversion::PublicSpaceTable& AKTJELLEG) {
  CallFrame frame("FKONVERTAL");
  const std::string path = std::string(dir) + "\\" + std::string(file);
  run.FTCMOZI(path + " parancsfájl kezelése"_cp852);

  std::string raw;
  platform::read_file(path, raw);  // a file that cannot be read counts as empty
  const std::string text = batch_text(raw);
  char completion_drive = dir.empty() ? platform::current_drive() : dir[0];
  if (text.find("SET CLP_PATH=") == std::string::npos) return false;

  std::string answer = " ";
  const auto paths = collect_clp_paths(text);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (prepare_folder(run, paths[i], completion_drive, answer, AKTJELLEG) == Outcome::ended_early) {
      // The batch file's later folders are not looked at (named as they
      // would have been completed; one prepared on another visit of the
      // run is not listed in the summary).
      char later_drive = completion_drive;
      for (std::size_t k = i + 1; k < paths.size(); ++k) {
        run.summary.folders_left.push_back(
            {complete_path(paths[k], later_drive), "kimaradt: a parancsfájl egy korábbi mappájánál megállt"_cp852});
      }
      return false;
    }
  }
  return true;
}

}  // namespace rz::discovery
