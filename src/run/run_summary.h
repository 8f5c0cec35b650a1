// What a run did, counted by the steps as they go, for the summary at the
// end of the log and on the end screen, and for the exit code: 0 when every
// data folder found was prepared, 2 when the run finished but left something
// undone.
#pragma once

#include <cstdint>
#include <string>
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
  std::string check;    // the record's check when the row was noted (letters and digits)
};

struct RunSummary {
  struct LeftAlone {
    std::string what;    // data folder or table (code page 852)
    std::string reason;  // code page 852
  };

  int drives = 0;                   // drives holding the control directory
  int batch_files = 0;              // start-up batch files read
  int folders_prepared = 0;
  std::vector<LeftAlone> folders_left;
  int tables_extended = 0;          // fields added and addresses split
  int tables_split = 0;             // fields there but empty: addresses split
  int tables_already_split = 0;     // an earlier run split them
  std::vector<std::string> tables_judged;  // "C:\ADAT\I_TVEVO": in the report already
  std::vector<LeftAlone> tables_left;
  int indexes_rebuilt = 0;
  int customers_marked = 0;
  int definition_tables_refreshed = 0;
  int definition_tables_left = 0;
  bool definition_sources_missing = false;
  ReviewRows review_rows;           // the review report's lines
  std::string report_path;          // empty when no report was written
  bool report_failed = false;       // the report could not be written
  int defaults_answered = 0;        // run-time errors answered with Default

  // The exit code of a run that went to its end.
  int exit_code() const;
  // The summary lines (code page 852), the outcome in words last.
  std::vector<std::string> lines() const;
  // The outcome in words (code page 852).
  std::string outcome_text() const;
};

}  // namespace rz::run
