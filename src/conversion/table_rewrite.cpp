#include "conversion/table_rewrite.h"

#include "base/text_rules.h"
#include "recovery/replacement_journal.h"
#include "conversion/staged_files.h"
#include "platform/fs.h"
#include "run/run.h"
#include "tables/workspace.h"

namespace rz::conversion {
namespace {

using tables::Workspace;

// Letters, digits and "_" of a field name, tested by hand: the C library's
// classification would follow the locale and add to the Windows program's
// imports.
bool identifier_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// An index file of the table whose key names a changed field.
struct Affected {
  std::string file;  // as listed
};

// The listed index files whose keys name one of `fields`, read over the
// copy open in the current area. False when a key cannot be read: then it
// cannot be told whether the index needs rebuilding.
bool affected_indexes(Workspace& db, const std::vector<platform::DirEntry>& listed,
                      const std::vector<std::string>& fields, std::vector<Affected>& out) {
  for (const platform::DirEntry& entry : listed) {
    db.ORDLISTCLEAR();
    db.ORDLISTADD(db.in_default_dir(entry.name));
    const std::string key = db.INDEXKEY();
    db.ORDLISTCLEAR();
    if (key.empty()) return false;
    if (key_names_field(key, fields)) out.push_back({entry.name});
  }
  return true;
}

// Rebuilds each affected index file from a copy of it over the copy of the
// table open in the current area, which keeps its stored key length, unique
// flag and condition.
bool rebuild_indexes(Workspace& db, const std::vector<Affected>& affected, const Staged& staged) {
  for (std::size_t i = 0; i < affected.size(); ++i) {
    if (platform::copy_file(db.in_default_dir(affected[i].file), staged.index_path(i)) != 0) return false;
    db.ORDLISTCLEAR();
    db.ORDLISTADD(Staged::index_name(i));
    const bool opened = !db.INDEXKEY().empty();
    if (opened) db.ORDLISTREBUILD();
    db.ORDLISTCLEAR();
    if (!opened) return false;
  }
  return true;
}

}  // namespace

bool key_names_field(std::string_view key, const std::vector<std::string>& fields) {
  std::size_t i = 0;
  while (i < key.size()) {
    if (!identifier_char(key[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < key.size() && identifier_char(key[end])) ++end;
    const std::string word = ascii_upper(key.substr(i, end - i));
    for (const std::string& f : fields) {
      if (word == ascii_upper(f)) return true;
    }
    i = end;
  }
  return false;
}

Rewrite rewrite_table(run::Run& run, std::string_view table, const std::vector<std::string>& fields,
                      const std::function<bool()>& change) {
  Workspace& db = run.db;
  const std::string name(table);
  const std::string target = db.in_default_dir(name + ".dbf");
  const std::vector<platform::DirEntry> listed = platform::list_dir(db.in_default_dir(name + "*.NTX"), false);

  Rewrite result;
  std::vector<Affected> affected;
  Staged staged(db, listed.size());
  const bool staged_all = [&] {
    if (!staged.begin(name)) return false;
    if (platform::copy_file(target, staged.table_path()) != 0) return false;
    if (!open_staged_alias(db, kStagedTable)) return false;
    if (!affected_indexes(db, listed, fields, affected)) return false;
    db.DBGOTOP();
    if (!change()) {
      result.outcome = Rewrite::Outcome::abandoned;
      return false;
    }
    db.DBSELECTAREA(kStagedAlias);
    db.DBCOMMIT();
    if (!rebuild_indexes(db, affected, staged)) return false;
    close_staged_alias(db);
    std::vector<recovery::Replacement> replacements{{kStagedFile, name + ".dbf"}};
    for (std::size_t i = 0; i < affected.size(); ++i)
      replacements.push_back({Staged::index_name(i) + ".ntx", affected[i].file});
    return staged.commit(name, replacements);
  }();
  if (!staged_all) {
    staged.discard();
    return result;
  }

  // The table goes first: until it is in place, nothing has changed.
  if (recovery::put_in_place(staged.table_path(), target) != 0) {
    staged.discard();
    return result;
  }
  result.outcome = Rewrite::Outcome::replaced;
  for (std::size_t i = 0; i < affected.size(); ++i) {
    if (recovery::put_in_place(staged.index_path(i), db.in_default_dir(affected[i].file)) != 0) {
      result.indexes_left.push_back(affected[i].file);
    } else {
      ++result.indexes_rebuilt;
    }
  }
  if (!result.indexes_left.empty()) staged.keep_for_next_run();
  staged.discard();
  return result;
}

}  // namespace rz::conversion
