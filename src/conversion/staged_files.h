// The files a rewrite of a table writes beside the user's ones before
// anything of the table changes: the new table ("tvevo.dbf") and its new
// index files ("tvevo1.ntx", ...), announced by the folder's replacement
// journal. Whatever is still staged when a `Staged` goes out of scope (a
// failure, or leaving the program from an error prompt) is erased with the
// journal, so only the user's own files stay behind; unless the replacements
// have begun and could not all be made: then everything stays for the next
// run to finish. The files and the journal are those of the default table
// directory: the folder FLIBCHANGE made current.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "recovery/replacement_journal.h"

namespace rz::tables {
class Workspace;
}

namespace rz::conversion {

// The alias and file name of the staged table.
inline constexpr const char* kStagedAlias = "tvevo";
inline constexpr const char* kStagedTable = "tvevo";
inline constexpr const char* kStagedFile = "tvevo.dbf";

// Opens `file` exclusively as "tvevo" in a free area (read-write unless
// `read_only`). True when open.
bool open_staged_alias(tables::Workspace& db, std::string_view file, bool read_only = false);
// Closes the area of "tvevo" when there is one.
void close_staged_alias(tables::Workspace& db);

class Staged {
 public:
  // `indexes`: how many index files are staged beside the table.
  Staged(tables::Workspace& db, std::size_t indexes) : db_(db), indexes_(indexes) {}
  ~Staged();
  Staged(const Staged&) = delete;
  Staged& operator=(const Staged&) = delete;

  // Before anything is staged. Refused while the journal of a rewrite that
  // could not be finished is still there: that one is the next run's.
  bool begin(std::string_view table);
  // Everything staged: flushed and recorded for the replacements.
  bool commit(std::string_view table, const std::vector<recovery::Replacement>& replacements);
  // The error number of the journal's step that failed last (0 when none).
  int error() const { return error_; }
  // A replacement was refused after others were made.
  void keep_for_next_run() { kept_ = true; }

  // The staged index file standing for the i-th index file (the work areas
  // add ".ntx").
  static std::string index_name(std::size_t i) { return kStagedTable + std::to_string(i + 1); }
  std::string index_path(std::size_t i) const;
  std::string table_path() const;

  // Erases whatever staged file is still there (one put in place is not),
  // and then the journal.
  void discard();

 private:
  tables::Workspace& db_;
  std::size_t indexes_;
  bool journaled_ = false;
  bool kept_ = false;
  int error_ = 0;
};

}  // namespace rz::conversion
