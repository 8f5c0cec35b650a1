#include "conversion/partner_table.h"

#include <cstdint>
#include <string>
#include <vector>

#include "console/error_prompt.h"
#include "console/screen.h"
#include "conversion/address_splitter.h"
#include "conversion/trim.h"
#include "driver/run.h"
#include "platform/fs.h"
#include "tables/keyexpr.h"
#include "tables/workspace.h"

// The steps for one table:
//  1. choose the prefix and the address field; rename the added fields;
//  2. open the table exclusively as "tvevo", take its structure, list its
//     index files (table name + "*.NTX");
//  3. without prefix + "KTNEV": read every index file's key first, then
//     write the extended table as "tvevo.dbf", check it, and only then put it
//     in place of the old file in one step; re-create every index file;
//  4. with prefix + "KTNEV" already filled somewhere: nothing to do;
//  5. split every visible record's address into the three new fields.
// Whatever fails before the replacement leaves the old table and its index
// files exactly as they were.

namespace rz::conversion {
namespace {

using tables::Value;
using tables::Workspace;

constexpr const char* kTempAlias = "tvevo";
constexpr const char* kTempTable = "tvevo";
constexpr const char* kTempFile = "tvevo.dbf";

// A file of the default table directory (where the workspace resolves names).
std::string in_default_dir(const Workspace& db, std::string_view name) {
  std::string dir = db.default_dir();
  if (dir.empty()) return std::string(name);
  if (dir.back() != '\\' && dir.back() != ':') dir += '\\';
  return dir + std::string(name);
}

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Opens `file` exclusively, read-write, as "tvevo" in a free area.
bool open_exclusive(Workspace& db, std::string_view file, bool read_only = false) {
  db.DBSELECTAREA(0);
  return db.DBUSEAREA(false, file, kTempAlias, false, read_only);
}

void close_temp_area(Workspace& db) {
  if (db.area_of(kTempAlias) != 0) {
    db.DBSELECTAREA(kTempAlias);
    db.DBCLOSEAREA();
  }
}

std::uint32_t count_visible(Workspace& db) {
  std::uint32_t n = 0;
  db.DBEVAL([&n] { ++n; });
  return n;
}

std::uint32_t count_filled(Workspace& db, const std::string& field) {
  std::uint32_t n = 0;
  db.DBEVAL([&] {
    if (!EMPTY(db.FIELDGET(field).text)) ++n;
  });
  return n;
}

// An index file of the table and how it is made again after the extension.
struct IndexPlan {
  std::string file;  // as listed
  std::string key;
  // Rebuilt in place (stored key length, unique flag and condition kept)
  // instead of created anew: keys calling HUNGKEY, and keys that give an
  // empty text on a blank record, which a new index cannot take.
  bool rebuild = false;
};

bool key_is_empty_on_blank_record(Workspace& db, const std::string& key) {
  const auto expr = tables::KeyExpr::compile(key);
  if (!expr) return false;  // creation reports the syntax error itself
  db.DBGOTO(db.LASTREC() + 1);
  tables::RecordContext* ctx = db.context();
  if (ctx == nullptr) return false;
  const Value v = expr->evaluate(*ctx, db.errors());
  db.DBGOTOP();
  return v.is_text() && v.text.empty();
}

// Reads the key of every listed index file while the old table is open.
// False (with a progress line) when one cannot be opened.
bool plan_indexes(driver::Run& run, std::string_view table,
                  const std::vector<platform::DirEntry>& listed, std::vector<IndexPlan>& plans) {
  Workspace& db = run.db;
  for (const platform::DirEntry& entry : listed) {
    db.ORDLISTCLEAR();
    db.ORDLISTADD(entry.name);
    IndexPlan plan{entry.name, db.INDEXKEY(), false};
    db.ORDLISTCLEAR();
    if (plan.key.empty()) {
      run.FTCMOZI(std::string(table) + ".DBF -> " + entry.name +
                  " nem nyithat\xA2 meg, a t\xA0" "bla kimarad!!");
      return false;
    }
    plan.rebuild = lower_ascii(plan.key).find("hungkey") != std::string::npos ||
                   key_is_empty_on_blank_record(db, plan.key);
    plans.push_back(std::move(plan));
  }
  db.DBGOTOP();
  return true;
}

// Writes "tvevo.dbf" with the extended structure and the visible records of
// the table, and checks it on disk. False when anything failed; the
// temporary file is then gone again.
bool write_extended_copy(driver::Run& run, std::string_view table, std::uint32_t visible,
                         const std::string& ktnev) {
  Workspace& db = run.db;
  const auto give_up = [&] {
    close_temp_area(db);
    platform::erase_file(in_default_dir(db, kTempFile));
    return false;
  };
  try {
    if (!db.DBCREATE(kTempTable, run.state.AVEVOSTRU)) return give_up();
    if (!open_exclusive(db, kTempTable)) return give_up();
    if (!db.DBAPP(table) && visible > 0) return give_up();
    const bool copied = db.LASTREC() == visible && count_visible(db) == visible;
    db.DBCOMMIT();
    db.DBCLOSEAREA();
    if (!copied) return give_up();
    // What reached the file, read back: every record and the new fields.
    if (!open_exclusive(db, kTempTable, true)) return give_up();
    const bool complete = db.LASTREC() == visible && count_visible(db) == visible &&
                          db.FIELDPOS(ktnev) != 0;
    db.DBCLOSEAREA();
    if (!complete) return give_up();
    return true;
  } catch (...) {
    // Leaving the program (Quit at an error prompt): no half-written
    // temporary table stays behind; the old table was never touched.
    try {
      give_up();
    } catch (...) {
    }
    throw;
  }
}

void recreate_indexes(driver::Run& run, std::string_view table,
                      const std::vector<IndexPlan>& plans) {
  Workspace& db = run.db;
  for (const IndexPlan& plan : plans) {
    db.ORDLISTCLEAR();
    db.ORDLISTADD(plan.file);
    const std::string key = db.INDEXKEY();
    db.ORDLISTCLEAR();
    if (key.empty()) {
      run.FTCMOZI(std::string(table) + ".DBF -> " + plan.file + " nem nyithat\xA2 meg, kimarad!!");
      continue;
    }
    run.FTCMOZI(std::string(table) + ".DBF -> " + plan.file + " \xA3jra \x82p\xA1t\x82se (" + key +
                ")");
    if (plan.rebuild) {
      db.ORDLISTADD(plan.file);
      db.ORDLISTREBUILD();
    } else {
      db.DBCREATEINDEX(plan.file, key);
    }
    db.ORDLISTCLEAR();
  }
}

// Adds the missing fields. Returns false when the table was left as it was
// (reported); true with the extended table open as "tvevo".
bool extend(driver::Run& run, std::string_view table, const std::string& ktnev,
            const std::vector<platform::DirEntry>& listed) {
  Workspace& db = run.db;
  driver::RunState& st = run.state;
  const std::string name(table);

  std::vector<IndexPlan> plans;
  if (!plan_indexes(run, table, listed, plans)) {
    db.DBCLOSEAREA();
    return false;
  }
  const std::uint32_t visible = count_visible(db);
  db.DBCLOSEAREA();

  run.FTCMOZI(name + ".DBF strukt\xA3ra b\x8Bv\xA1t\x82se " +
              std::to_string(st.AVEVOSTRUBOVITES.size()) + " darab mez\x8Bvel ...");
  for (const tables::FieldDesc& added : st.AVEVOSTRUBOVITES) {
    bool present = false;
    for (const tables::FieldDesc& f : st.AVEVOSTRU) {
      if (upper_ascii(f.name) == upper_ascii(added.name)) present = true;
    }
    if (!present) st.AVEVOSTRU.push_back(added);
  }

  const bool written = write_extended_copy(run, table, visible, ktnev);
  const int replaced = written ? platform::replace_file(in_default_dir(db, kTempFile),
                                                        in_default_dir(db, name + ".dbf"))
                               : -1;
  if (replaced != 0) {
    if (written) platform::erase_file(in_default_dir(db, kTempFile));
    run.FTCMOZI(name + ".DBF strukt\xA3ra b\x8Bv\xA1t\x82se nem siker\x81lt, a t\xA0" "bla v\xA0ltozatlan!");
    return false;
  }
  run.FTCMOZI("Strukt\xA3ra b\x8Bv\xA1t\x82s k\x82sz!");

  if (!open_exclusive(db, table)) {
    run.FTCMOZI(name + ".DBF nem nyithat\xA2 meg, kimarad!!");
    return false;
  }
  recreate_indexes(run, table, plans);
  return true;
}

void split_addresses(driver::Run& run, const PartnerFields& fields) {
  Workspace& db = run.db;
  console::Screen& screen = run.screen;
  driver::RunState& st = run.state;
  const std::string ktnev = fields.prefix + "KTNEV";
  const std::string ktjel = fields.prefix + "KTJEL";
  const std::string hazsz = fields.prefix + "HAZSZ";
  AddressSplitter splitter(screen, st);
  db.DBGOTOP();
  while (!db.EOF_()) {
    const std::string address(RTRIM(db.FIELDGET(fields.address).text));
    screen.SCROLL(kEchoRow, 1, kEchoRow, 79);
    screen.DEVPOS(kEchoRow, 1);
    screen.DEVOUT(address);
    splitter.FBONT(address);
    db.FIELDPUT(ktnev, Value::Text(st.CUTCANEVE));
    db.FIELDPUT(ktjel, Value::Text(st.CKOZTERJELLEG));
    db.FIELDPUT(hazsz, Value::Text(st.CHAZSZAM));
    db.DBSKIP(1);
  }
  screen.SCROLL(kEchoRow, 0, kEchoRow, 79);
  screen.DEVPOS(kEchoRow, 0);
}

}  // namespace

PartnerFields partner_fields(std::string_view table) {
  if (table.starts_with("I_TVEVO")) return {"S_", "S_VECI2"};
  return {"R_", "R_UTCAN"};
}

bool FVEVOPARTNSTRUK(driver::Run& run, std::string_view table) {
  console::CallFrame frame("FVEVOPARTNSTRUK");
  Workspace& db = run.db;
  driver::RunState& st = run.state;
  const std::string name(table);
  const PartnerFields fields = partner_fields(table);
  for (tables::FieldDesc& f : st.AVEVOSTRUBOVITES) f.name = fields.prefix + f.name.substr(2);
  const std::string ktnev = fields.prefix + "KTNEV";

  if (!open_exclusive(db, table)) {
    run.FTCMOZI(name + ".DBF nem nyithat\xA2 meg, kimarad!!");
    return true;
  }
  st.AVEVOSTRU = db.DBSTRUCT();
  db.DBGOTOP();
  const std::vector<platform::DirEntry> listed =
      platform::list_dir(in_default_dir(db, name + "*.NTX"), true);

  // Only tables of plain fields are rewritten: a memo or binary field would
  // lose its companion file's contents in the copy.
  for (const tables::FieldDesc& f : st.AVEVOSTRU) {
    if (f.type != 'C' && f.type != 'N' && f.type != 'D' && f.type != 'L') {
      db.DBCLOSEAREA();
      run.FTCMOZI(name + ".DBF " + f.name + " mez\x8Bje nem kezelhet\x8B, kimarad!!");
      return true;
    }
  }
  if (db.FIELDPOS(fields.address) == 0) {
    db.DBCLOSEAREA();
    run.FTCMOZI(name + ".DBF-ben nincs " + fields.address + " mez\x8B, kimarad!!");
    return true;
  }

  if (db.FIELDPOS(ktnev) == 0) {
    if (!extend(run, table, ktnev, listed)) return true;
  } else if (count_filled(db, ktnev) > 0) {
    db.DBCLOSEAREA();
    return true;
  }

  split_addresses(run, fields);
  db.DBCLOSEAREA();
  return true;
}

}  // namespace rz::conversion
