#include "conversion/staged_files.h"

#include "platform/fs.h"
#include "tables/workspace.h"

namespace rz::conversion {
namespace {

void erase_if_there(const std::string& path) {
  if (platform::file_exists(path)) platform::erase_file(path);
}

}  // namespace

bool open_staged_alias(tables::Workspace& db, std::string_view file, bool read_only) {
  db.DBSELECTAREA(0);
  return db.DBUSEAREA(false, file, kStagedAlias, false, read_only);
}

void close_staged_alias(tables::Workspace& db) {
  if (db.area_of(kStagedAlias) != 0) {
    db.DBSELECTAREA(kStagedAlias);
    db.DBCLOSEAREA();
  }
}

Staged::~Staged() {
  try {
    discard();
  } catch (...) {
    // Leaving anyway (the process is going): nothing more can be done.
  }
}

bool Staged::begin(std::string_view table) {
  const int err = recovery::journal_staging(db_.default_dir(), table);
  journaled_ = err != platform::kErrFileExists;
  // A journal already there is no failure of the disk: no words for it.
  error_ = journaled_ ? err : 0;
  return err == 0;
}

bool Staged::commit(std::string_view table, const std::vector<recovery::Replacement>& replacements) {
  error_ = recovery::journal_commit(db_.default_dir(), table, replacements);
  return error_ == 0;
}

std::string Staged::index_path(std::size_t i) const { return db_.in_default_dir(index_name(i) + ".ntx"); }

std::string Staged::table_path() const { return db_.in_default_dir(kStagedFile); }

void Staged::discard() {
  try {
    close_staged_alias(db_);
  } catch (...) {
    // Closing failed on the way out: the file is erased all the same.
  }
  if (kept_) return;
  erase_if_there(table_path());
  for (std::size_t i = 0; i < indexes_; ++i) erase_if_there(index_path(i));
  if (journaled_) recovery::journal_erase(db_.default_dir());
  journaled_ = false;
}

}  // namespace rz::conversion
