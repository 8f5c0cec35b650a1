// Writing the corrections of an edited review report into one table of the
// current data folder. Every row is checked against the record it names
// first: a row is written only into a record that is still the one the
// report described (its check), that exists and is not deleted, with parts
// that fit their fields, are code page 852 text and do not look like a
// date a spreadsheet made. A row whose parts are what is stored already is
// passed over; a second row for a record an earlier row changed is refused.
// The rows that pass are written in one rewrite of the table, so a table is
// either changed by all of them or by none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/review_file.h"

namespace rz::run {
struct Run;
}

namespace rz::conversion {

struct RowOutcome {
  enum class Kind { applied, unchanged, refused };
  Kind kind = Kind::refused;
  std::string reason;   // refused: why (code page 852)
  std::string changes;  // applied: "Házszám: '5/2'", joined with ", " (code page 852)
};

struct TableApply {
  std::vector<RowOutcome> outcomes;  // one per row, in the rows' order
  int indexes_rebuilt = 0;
  // Rebuilt, but not put in place (the journal keeps them for the next run).
  std::vector<std::string> indexes_left;
};

// Checks `rows` (all of them naming `table`, in the order of the file)
// against the table in the current data folder and writes those that change
// something. A run's preview writes into its private copies only.
// REQUIRES: the data folder is the current and the default table directory
// (FLIBCHANGE made it so), its backup is made (review_backup_patterns); no area holds the alias
// "JAVIT".
TableApply apply_review_rows(run::Run& run, std::string_view table, const std::vector<const ReviewFileRow*>& rows);

// The tables an apply writes: the customer and the partner table.
bool is_partner_table(std::string_view name);

// The files of a data folder the apply may change, for the tables a report
// names there (each table and its index files, as a run saves them).
std::vector<std::string> review_backup_patterns(const std::vector<std::string>& tables);

}  // namespace rz::conversion
