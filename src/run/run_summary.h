// What a run did, counted by the steps as they go, for the summary at the
// end of the log and on the end screen, and for the exit code: 0 when every
// data folder found was prepared, 2 when the run finished but left something
// undone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/review_rows.h"

namespace rz::run {

inline constexpr int kExitDone = 0;
inline constexpr int kExitEndedEarly = 1;  // Quit, cancel, start-up failure
inline constexpr int kExitLeftUndone = 2;

// One record of a split table that needs a look by hand, for the address
// review report, before it is written as a line of it. Texts in code page
// 852 as stored; reasons in UTF-8.
struct ReviewRow {
  std::string folder;   // the data folder, a Windows path
  std::string table;    // I_TVEVO or I_PARTN
  std::uint32_t record = 0;
  std::string code;     // customer or partner code, trimmed
  std::string address;  // the address as it stood, trimmed
  std::string name, type, house;  // the three parts as written, trimmed
  std::string reasons;  // joined with ", "
  std::string check{};  // the record's check when the row was noted (letters and digits)
  // The other four parts as written, trimmed: in the report of a detailed
  // split only.
  std::string building{}, staircase{}, floor{}, door{};
};

struct RunSummary {
  struct LeftAlone {
    std::string what;    // data folder or table (code page 852)
    std::string reason;  // code page 852
  };

  int drives = 0;                   // drives holding the control directory
  int batch_files = 0;              // start-up batch files read
  // Noted per visit, counted per real folder: a folder reached twice in a
  // run, by any spelling (platform::same_path), counts once, and a folder
  // prepared on one visit is not listed as left alone on another.
  std::vector<std::string> folders_prepared;  // first spelling of each
  std::vector<LeftAlone> folders_left;        // every visit's, as noted
  int tables_extended = 0;          // fields added (and addresses split)
  int tables_split = 0;             // addresses split: the extended ones too
  int tables_already_split = 0;     // an earlier run split them
  std::vector<std::string> tables_judged;  // "C:\ADAT\I_TVEVO": in the report already
  std::vector<LeftAlone> tables_left;
  int indexes_rebuilt = 0;
  // Customers found with invoices, per folder (first spelling): the most
  // one visit found, so that a folder visited twice counts its customers once.
  std::vector<std::pair<std::string, int>> customers_found;
  int definition_tables_refreshed = 0;
  int definition_tables_left = 0;
  bool definition_sources_missing = false;
  std::vector<std::string> missing_sources;  // their names, when known
  ReviewRows review_rows;           // the review report's lines
  std::string report_path;          // empty when no report was written
  bool report_failed = false;       // the report could not be written
  // The log or the report that could not be written, with the reason in
  // words; the run went on without it.
  std::vector<LeftAlone> records_unwritten;
  int defaults_answered = 0;        // run-time errors answered with Default
  // The detailed split (--detailed): whether the run split so, how many
  // addresses it split in detail and how many of them still need a look.
  bool detailed = false;
  int addresses_detailed = 0;
  int addresses_detailed_to_check = 0;
  // The answers given, in order, each as a line (code page 852): the
  // control directory, every question's I or N (or Esc).
  std::vector<std::string> answers;
  std::vector<std::string> backup_dirs;  // the backup folders the run made

  // A data folder (or the folder of a table) the run prepared on this visit.
  void note_prepared(std::string_view folder);
  // `count` customers with invoices found in `folder` on one visit.
  void note_customers(std::string_view folder, int count);
  // True the first time a table ("C:\ADAT\I_TVEVO") is judged for the
  // report in this run, by any spelling; it is noted then.
  bool first_judgement(std::string_view table);
  // Notes a table left as it was, once per table and reason.
  void note_table_left(std::string_view table, std::string_view reason);

  // The real folders prepared.
  int prepared_count() const;
  // The folders left alone: never prepared in the run, each once (the first
  // reason noted), in the order first noted.
  std::vector<LeftAlone> folders_skipped() const;
  // Customers found, every folder once.
  int customers_marked() const;

  // The exit code of a run that went to its end.
  int exit_code() const;
  // The summary lines (code page 852), the outcome in words last.
  std::vector<std::string> lines() const;
  // The record for the log only, written before the outcome line: the
  // answers given and the backup folders made (code page 852).
  std::vector<std::string> record_lines() const;
  // The outcome in words (code page 852).
  std::string outcome_text() const;
};

}  // namespace rz::run
