#include "definitions/definition_table.h"

#include <memory>
#include <string>
#include <vector>

#include "base/cp852_text.h"
#include "base/path_join.h"
#include "base/runtime_error.h"
#include "definitions/group_key.h"
#include "discovery/location.h"
#include "tables/keyexpr/keyexpr.h"
#include "tables/dbf/record_context.h"
#include "tables/workspace.h"

namespace rz::definitions {

namespace {

constexpr std::string_view kAppAlias = "DEF";
constexpr std::string_view kSourceAlias = "AppAlias";

// Hungarian article of a name: "az" before a vowel, "a" otherwise.
std::string article(std::string_view name) {
  const char c = name.empty() ? ' ' : name.front();
  switch (c) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u':
      return "az";
    default:
      return "a";
  }
}

// "Nem tudtam megnyitni (kizárólagosan) az I_ANDEF.DBF fájlt !!?? C:\TQEXE"
void report_not_opened(run::Run& run, std::string_view how, std::string_view file,
                       std::string_view where) {
  std::string line = "Nem tudtam megnyitni ";
  if (!how.empty()) line.append("(").append(how).append(") ");
  line.append(article(file)).append(" ").append(file);
  line.append(" fájlt !!?? "_cp852).append(where);
  run.FTCMOZI(line);
}

std::string current_location() {
  return std::string(1, platform::current_drive()) + ":" + discovery::DIRNAME();
}

// The area numbers of the two tables, closed in the order they were opened.
struct OpenAreas {
  tables::Workspace& db;
  int app = 0;
  int source = 0;

  void close_source() {
    if (source == 0) return;
    db.DBSELECTAREA(source);
    db.DBCLOSEAREA();
    source = 0;
  }
  void close_all() {
    close_source();
    if (app == 0) return;
    db.DBSELECTAREA(app);
    db.DBCLOSEAREA();
    app = 0;
  }
};

// Evaluates the group key on the current record of an area.
void group_value(run::Run& run, const tables::KeyExpr& key, int area, Value& out) {
  run.db.DBSELECTAREA(area);
  key.evaluate(*run.db.context(), run.errors, out);
}

// Opens the application's table alone, with its index as the controlling
// one, and compiles the group key from the index key. Null, reported on
// the progress line, when the table, its index or the key does not do.
std::unique_ptr<tables::KeyExpr> open_application_table(run::Run& run, const std::string& app_file,
                                                        OpenAreas& areas) {
  tables::Workspace& db = run.db;
  db.DBSELECTAREA(0);
  if (!db.DBUSEAREA(false, app_file, kAppAlias, /*shared=*/false, /*read_only=*/false)) {
    report_not_opened(run, "kizárólagosan"_cp852, app_file + ".DBF", current_location());
    return nullptr;
  }
  areas.app = db.SELECT();
  db.ORDLISTADD(app_file);
  const std::string index_key = db.INDEXKEY();
  if (index_key.empty()) {
    report_not_opened(run, "", app_file + ".NTX", current_location());
    return nullptr;
  }
  const std::string group_text = group_key_text(index_key);
  std::unique_ptr<tables::KeyExpr> group_key = tables::KeyExpr::compile(group_text);
  if (!group_key) {
    run.FTCMOZI("Nem értelmezhető "_cp852 + article(app_file) + " " + app_file +
                ".NTX kulcsa: '" + group_text + "' !!?? " + current_location());
  }
  return group_key;
}

// Opens the start directory's table for reading only: others may read it
// too, and a read-only start directory or share serves as well. False,
// reported on the progress line, when it cannot be opened.
bool open_source_table(run::Run& run, const RefreshEntry& entry, const std::string& source_path,
                       OpenAreas& areas) {
  tables::Workspace& db = run.db;
  db.DBSELECTAREA(0);
  if (!db.DBUSEAREA(false, source_path, kSourceAlias, /*shared=*/true, /*read_only=*/true)) {
    report_not_opened(run, "olvasásra"_cp852, std::string(entry.source) + ".DBF",
                      run.state.CTELEPDIR);
    return false;
  }
  areas.source = db.SELECT();
  return true;
}

// Marks deleted, for every run of equal group values in the source, the
// application's records of that group. REQUIRES: the source is not empty
// and stands on its first record.
void delete_replaced_groups(run::Run& run, const tables::KeyExpr& group_key, const OpenAreas& areas) {
  tables::Workspace& db = run.db;
  Value group;
  Value value;
  for (;;) {
    group_value(run, group_key, areas.source, group);

    db.DBSELECTAREA(areas.app);
    if (db.DBSEEK(group)) {
      for (;;) {
        if (db.EOF_()) break;
        group_value(run, group_key, areas.app, value);
        if (!group_value_equals(value, group)) break;
        db.DBDELETE();
        db.DBSKIP(1);
      }
    }

    db.DBSELECTAREA(areas.source);
    for (;;) {
      if (db.EOF_()) break;
      group_value(run, group_key, areas.source, value);
      if (!group_value_equals(value, group)) break;
      db.DBSKIP(1);
    }
    if (db.EOF_()) break;
  }
}

// Removes the deleted records for good, rebuilds the index and appends the
// source's records.
void install_source(run::Run& run, const std::string& source_path, const OpenAreas& areas) {
  tables::Workspace& db = run.db;
  db.DBSELECTAREA(areas.app);
  db.DBPACK();
  db.ORDLISTREBUILD();
  db.DBAPP(source_path);
}

}  // namespace

bool refresh_definition_table(run::Run& run, const RefreshEntry& entry) {
  const std::string app_file(entry.file);
  const std::string source_path = join_path(run.state.CTELEPDIR, std::string(entry.source) + ".DBF");
  // The table and its index file are changed in place: the run's backup
  // knows it before they are opened, so an undo takes them as the run's
  // whatever a stop half way left in them.
  const std::vector<std::string> changed = {run.db.in_default_dir(app_file + ".DBF"),
                                            run.db.in_default_dir(app_file + ".NTX")};
  if (const int err = run.backups.record_changing(changed); err != 0) {
    run.FTCMOZI(app_file + " változása nem rögzíthető a mentésben ("_cp852 + std::to_string(err) +
                "), kimarad!!");
    return false;
  }
  const auto recorded = [&run, &changed](bool result) {
    run.backups.record_changed(changed);
    return result;
  };
  OpenAreas areas{run.db};

  const std::unique_ptr<tables::KeyExpr> group_key = open_application_table(run, app_file, areas);
  if (!group_key || !open_source_table(run, entry, source_path, areas)) {
    areas.close_all();
    return recorded(false);
  }
  run.db.DBGOTOP();
  if (run.db.EOF_()) {
    // Nothing to install: the blank group value of the end position would
    // match (and delete) the application's blank-keyed records.
    areas.close_all();
    return recorded(true);
  }
  delete_replaced_groups(run, *group_key, areas);
  areas.close_source();
  install_source(run, source_path, areas);
  areas.close_all();
  return recorded(true);
}

}  // namespace rz::definitions
