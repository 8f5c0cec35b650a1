// Rewriting records of a table that already has its fields: the records
// are changed in a copy of the table (record numbers and deleted records as
// they are, so index files over unchanged fields stay valid), the index
// files whose keys name a changed field are rebuilt beside it, and the copy
// and those index files take the old ones' places through the folder's
// replacement journal, so that a rewrite cut short anywhere is finished or
// undone by the next run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::run {
struct Run;
}

namespace rz::conversion {

struct Rewrite {
  enum class Outcome {
    replaced,   // the rewritten table is in place
    abandoned,  // `change` gave it up: nothing changed
    failed,     // something failed before the table was in place: nothing changed
  };
  Outcome outcome = Outcome::failed;
  int indexes_rebuilt = 0;                 // rebuilt and in place
  std::vector<std::string> indexes_left;   // rebuilt, but could not be put in place
};

// True when the key expression `key` names one of `fields` (letter case
// ignored; a field of another area, "alias->field", counts too).
bool key_names_field(std::string_view key, const std::vector<std::string>& fields);

// Rewrites records of `table` (a table name without extension, in the
// default table directory: the folder FLIBCHANGE made current). `change` runs with the copy open exclusively
// in the current area; it navigates and assigns fields itself, and returns
// false to give the rewrite up. Index files "<table>*.NTX" whose key names
// one of `fields` are rebuilt.
// REQUIRES: the table is not open in any area, and no area holds "tvevo".
Rewrite rewrite_table(run::Run& run, std::string_view table, const std::vector<std::string>& fields,
                      const std::function<bool()>& change);

}  // namespace rz::conversion
