#include "base/call_chain.h"
#include "base/cp852_text.h"
#include "conversion/partner_table.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error_words.h"
#include "base/path_join.h"
#include "base/runtime_error.h"
#include "console/screen.h"
#include "conversion/address_report.h"
#include "conversion/address_splitter.h"
#include "conversion/detailed_table_split.h"
#include "base/text_rules.h"
#include "recovery/replacement_journal.h"
#include "conversion/staged_files.h"
#include "conversion/table_rewrite.h"
#include "run/run.h"
#include "platform/fs.h"
#include "tables/keyexpr/keyexpr.h"
#include "tables/workspace.h"

// The steps for one table:
//  1. choose the prefix and the address field;
//  2. open the table exclusively as "tvevo", take its structure, list its
//     index files (table name + "*.NTX");
//  3. without prefix + "KTNEV": read every index file's key first; write the
//     table extended by the added fields (named with the prefix) as
//     "tvevo.dbf", split every record's address there and check it; write
//     each new index file beside the old one; only then put the table, and
//     after it the index files, in place (the folder's journal makes the
//     replacements one step across a crash);
//  4. with prefix + "KTNEV" already filled somewhere: nothing to do;
//  5. with prefix + "KTNEV" empty everywhere: split the addresses in a copy
//     of the table and put it in place.
// Whatever fails before the table is put in place leaves the old table and
// its index files exactly as they were, and a converted table is never half
// split: a run cut short anywhere is finished by the next one.

namespace rz::conversion {
namespace {

using tables::Workspace;

// Opens `file` exclusively, read-write, as "tvevo" in a free area.
bool open_exclusive(Workspace& db, std::string_view file, bool read_only = false) {
  return open_staged_alias(db, file, read_only);
}

// Notes a table (or index file) of the current data folder that the run
// leaves as it was; the words of the table layer's last failure follow the
// reason when there are any, else those of `os_error` (a file step's).
void left_alone(run::Run& run, std::string_view file, const std::string& reason, int os_error = 0) {
  std::string failure = run.db.failure();
  if (failure.empty() && os_error != 0) failure = error_in_words(os_error);
  run.summary.note_table_left(join_path(current_folder(), file),
                              failure.empty() ? reason : reason + " (" + failure + ")");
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
bool plan_indexes(run::Run& run, std::string_view table,
                  const std::vector<platform::DirEntry>& listed, std::vector<IndexPlan>& plans) {
  Workspace& db = run.db;
  for (const platform::DirEntry& entry : listed) {
    db.ORDLISTCLEAR();
    db.ORDLISTADD(entry.name);
    IndexPlan plan{entry.name, db.INDEXKEY(), false};
    db.ORDLISTCLEAR();
    if (plan.key.empty()) {
      run.FTCMOZI(std::string(table) + ".DBF -> " + entry.name +
                  " nem nyitható meg, a tábla kimarad!!"_cp852);
      return false;
    }
    plan.rebuild = ascii_lower(plan.key).find("hungkey") != std::string::npos ||
                   key_is_empty_on_blank_record(db, plan.key);
    plans.push_back(std::move(plan));
  }
  db.DBGOTOP();
  return true;
}

// Row 22 blank and the cursor at its start, as after the address echo.
void clear_echo_row(console::Screen& screen) {
  screen.SCROLL(kEchoRow, 0, kEchoRow, 79);
  screen.DEVPOS(kEchoRow, 0);
}

// Splits the address of every record of the table open in the current area
// and notes the records that need a look in the review list under `table`.
void split_addresses(run::Run& run, std::string_view table, const PartnerFields& fields,
                     const PublicSpaceTable& AKTJELLEG) {
  if (run.settings.detailed) return split_addresses_in_detail(run, table, fields, AKTJELLEG);
  Workspace& db = run.db;
  console::Screen& screen = run.screen;
  // Field positions looked up once for the whole table.
  const int address = db.FIELDPOS(fields.address);
  const int ktnev = db.FIELDPOS(fields.prefix + "KTNEV");
  const int ktjel = db.FIELDPOS(fields.prefix + "KTJEL");
  const int hazsz = db.FIELDPOS(fields.prefix + "HAZSZ");
  const ReviewTable review = review_table(run, table, fields);
  const PartWidths& widths = review.widths;
  AddressSplitter splitter(screen, AKTJELLEG);
  db.DBGOTOP();
  while (!db.EOF_()) {
    const std::string text(RTRIM(db.FIELDGET(address).text));
    screen.SCROLL(kEchoRow, 1, kEchoRow, 79);
    screen.DEVPOS(kEchoRow, 1);
    screen.DEVOUT(text);
    const AddressParts split = splitter.FBONT(text);
    db.FIELDPUT(ktnev, Value::Text(split.name));
    db.FIELDPUT(ktjel, Value::Text(split.type));
    db.FIELDPUT(hazsz, Value::Text(split.house));
    const AddressParts stored{split.name.substr(0, widths.name), split.type.substr(0, widths.type),
                              split.house.substr(0, widths.house)};
    note_for_review(run, review, text, stored, split);
    db.DBSKIP(1);
  }
  clear_echo_row(screen);
}

// Writes "tvevo.dbf" with the extended structure AVEVOSTRU and the visible
// records of the table, splits their addresses there, and checks what
// reached the disk. False when anything failed.
bool write_extended_copy(run::Run& run, std::string_view table, std::uint32_t visible,
                         const PartnerFields& fields, const std::vector<FieldDesc>& AVEVOSTRU,
                         const Workspace::Replacing& replacing, const PublicSpaceTable& AKTJELLEG) {
  Workspace& db = run.db;
  const std::string ktnev = fields.prefix + "KTNEV";
  if (!db.DBCREATE(kStagedTable, AVEVOSTRU, &replacing)) return false;
  if (!open_exclusive(db, kStagedTable)) return false;
  if (!db.DBAPP(table) && visible > 0) return false;
  if (db.LASTREC() != visible || count_visible(db) != visible) return false;
  split_addresses(run, table, fields, AKTJELLEG);
  db.DBCOMMIT();
  db.DBCLOSEAREA();
  // What reached the file, read back: every record and the new fields.
  if (!open_exclusive(db, kStagedTable, true)) return false;
  const bool complete =
      db.LASTREC() == visible && count_visible(db) == visible && db.FIELDPOS(ktnev) != 0;
  db.DBCLOSEAREA();
  return complete;
}

// Writes the new index files beside the old ones, over the converted table
// open as "tvevo". False when one could not be made.
bool stage_indexes(run::Run& run, std::string_view table, const std::vector<IndexPlan>& plans,
                   Staged& staged) {
  Workspace& db = run.db;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const IndexPlan& plan = plans[i];
    const std::string name = Staged::index_name(i);
    run.FTCMOZI(std::string(table) + ".DBF -> " + plan.file + " újra építése ("_cp852 +
                plan.key + ")");
    db.ORDLISTCLEAR();
    bool made = false;
    if (plan.rebuild) {
      // Rebuilt from a copy of the old file, which keeps its stored key
      // length, unique flag and condition.
      if (platform::copy_file(db.in_default_dir(plan.file), staged.index_path(i)) == 0) {
        db.ORDLISTADD(name);
        made = !db.INDEXKEY().empty();
        if (made) db.ORDLISTREBUILD();
      }
    } else {
      made = db.DBCREATEINDEX(name, plan.key);
    }
    db.ORDLISTCLEAR();
    if (!made) return false;
  }
  return true;
}

// Adds the missing fields to the table's structure AVEVOSTRU, splits the
// addresses and re-creates the index files: all of it is written beside the
// table first and put in place only when complete. Leaves no table open.
void extend(run::Run& run, std::string_view table, const PartnerFields& fields,
            std::vector<FieldDesc> AVEVOSTRU, const std::vector<platform::DirEntry>& listed,
            const PublicSpaceTable& AKTJELLEG) {
  Workspace& db = run.db;
  const std::string name(table);
  const std::vector<FieldDesc> AVEVOSTRUBOVITES = added_fields(fields.prefix);

  std::vector<IndexPlan> plans;
  if (!plan_indexes(run, table, listed, plans)) {
    db.DBCLOSEAREA();
    left_alone(run, table, "indexfájl nem nyitható meg"_cp852);
    return;
  }
  const std::uint32_t visible = count_visible(db);
  // The new table keeps the old one's code page mark and reserved bytes.
  const Workspace::Replacing replacing{name + ".DBF", *db.table_header()};
  db.DBCLOSEAREA();

  run.FTCMOZI(name + ".DBF struktúra bővítése "_cp852 +
              std::to_string(AVEVOSTRUBOVITES.size()) + " darab mezővel ..."_cp852);
  for (const FieldDesc& added : AVEVOSTRUBOVITES) {
    bool present = false;
    for (const FieldDesc& f : AVEVOSTRU) {
      if (ascii_upper(f.name) == ascii_upper(added.name)) present = true;
    }
    if (!present) AVEVOSTRU.push_back(added);
  }

  // The rows noted for a table that stays as it was are taken back.
  const run::ReviewRows::Mark rows_before = run.summary.review_rows.mark();
  const DetailedCounts counts_before(run.summary);
  Staged staged(db, plans.size());
  const auto unchanged = [&](int os_error = 0) {
    run.summary.review_rows.take_back(rows_before);
    counts_before.restore(run.summary);
    left_alone(run, table, "a bővítés nem sikerült"_cp852, os_error != 0 ? os_error : staged.error());
    run.FTCMOZI(name + ".DBF struktúra bővítése nem sikerült, a tábla változatlan!"_cp852);
  };
  if (!staged.begin(name) || !write_extended_copy(run, table, visible, fields, AVEVOSTRU, replacing, AKTJELLEG)) {
    staged.discard();
    return unchanged();
  }
  run.FTCMOZI("Struktúra bővítés kész!"_cp852);
  if (!open_exclusive(db, kStagedTable) || !stage_indexes(run, table, plans, staged)) {
    staged.discard();
    return unchanged();
  }
  close_staged_alias(db);
  std::vector<recovery::Replacement> replacements{{kStagedFile, name + ".dbf"}};
  for (std::size_t i = 0; i < plans.size(); ++i)
    replacements.push_back({Staged::index_name(i) + ".ntx", plans[i].file});
  if (!staged.commit(name, replacements)) {
    staged.discard();
    return unchanged();
  }

  // The table goes first: until it is in place, nothing has changed.
  if (const int error = recovery::put_in_place(staged.table_path(), db.in_default_dir(name + ".dbf")); error != 0) {
    staged.discard();
    return unchanged(error);
  }
  ++run.summary.tables_extended;
  if (run.summary.first_judgement(current_folder() + "\\" + name)) ++run.summary.tables_split;
  bool all_in_place = true;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    if (recovery::put_in_place(staged.index_path(i), db.in_default_dir(plans[i].file)) != 0) {
      run.FTCMOZI(name + ".DBF -> " + plans[i].file + " cseréje nem sikerült!!"_cp852);
      left_alone(run, plans[i].file, "az indexfájl cseréje nem sikerült"_cp852);
      all_in_place = false;
    } else {
      ++run.summary.indexes_rebuilt;
    }
  }
  if (!all_in_place) staged.keep_for_next_run();
  staged.discard();
  if (all_in_place) clear_echo_row(run.screen);
}

// A table that has the new fields, all empty: the addresses are split in a
// copy of the file (deleted records and record numbers as they are, so the
// index files stay valid), which then takes the table's place.
void split_in_copy(run::Run& run, std::string_view table, const PartnerFields& fields,
                   const PublicSpaceTable& AKTJELLEG) {
  const std::string name(table);
  const run::ReviewRows::Mark rows_before = run.summary.review_rows.mark();
  const DetailedCounts counts_before(run.summary);
  const std::vector<std::string> parts = part_field_names(fields, run.settings.detailed);
  const Rewrite r = rewrite_table(run, table, parts, [&] {
    split_addresses(run, table, fields, AKTJELLEG);
    return true;
  });
  if (r.outcome != Rewrite::Outcome::replaced) {
    run.summary.review_rows.take_back(rows_before);
    counts_before.restore(run.summary);
    left_alone(run, table, "a címek bontása nem sikerült"_cp852);
    run.FTCMOZI(name + ".DBF címeinek bontása nem sikerült, a tábla változatlan!"_cp852);
    return;
  }
  if (run.summary.first_judgement(current_folder() + "\\" + name)) ++run.summary.tables_split;
  run.summary.indexes_rebuilt += r.indexes_rebuilt;
  for (const std::string& file : r.indexes_left) {
    run.FTCMOZI(name + ".DBF -> " + file + " cseréje nem sikerült!!"_cp852);
    left_alone(run, file, "az indexfájl cseréje nem sikerült"_cp852);
  }
}

// A table an earlier run split, with --detailed: the records nobody edited
// are split again in detail, in place; every record is judged.
void split_again(run::Run& run, std::string_view table, const PartnerFields& fields,
                 const PublicSpaceTable& AKTJELLEG) {
  const std::string name(table);
  const run::ReviewRows::Mark rows_before = run.summary.review_rows.mark();
  const DetailedCounts counts_before(run.summary);
  const Rewrite r = split_again_in_detail(run, table, fields, AKTJELLEG);
  if (r.outcome == Rewrite::Outcome::failed) {
    run.summary.review_rows.take_back(rows_before);
    counts_before.restore(run.summary);
    left_alone(run, table, "a részletes bontás nem sikerült"_cp852);
    run.FTCMOZI(name + ".DBF címeinek részletes bontása nem sikerült, a tábla változatlan!"_cp852);
    return;
  }
  if (r.outcome != Rewrite::Outcome::replaced) return;
  run.FTCMOZI(name + ".DBF címei részletesen bontva"_cp852);
  run.summary.indexes_rebuilt += r.indexes_rebuilt;
  for (const std::string& file : r.indexes_left) {
    run.FTCMOZI(name + ".DBF -> " + file + " cseréje nem sikerült!!"_cp852);
    left_alone(run, file, "az indexfájl cseréje nem sikerült"_cp852);
  }
}

}  // namespace

PartnerFields partner_fields(std::string_view table) {
  if (table.starts_with("I_TVEVO")) return {"S_", "S_VECI2"};
  return {"R_", "R_UTCAN"};
}

std::vector<FieldDesc> added_fields(std::string_view prefix) {
  const std::string p(prefix);
  return {{p + "KERUL", 'C', 6, 0},  {p + "KTNEV", 'C', 30, 0}, {p + "KTJEL", 'C', 20, 0},
          {p + "HAZSZ", 'C', 10, 0}, {p + "EPLET", 'C', 10, 0}, {p + "LPHAZ", 'C', 10, 0},
          {p + "SZINT", 'C', 15, 0}, {p + "AJTOS", 'C', 10, 0}};
}

bool FVEVOPARTNSTRUK(run::Run& run, std::string_view table, const PublicSpaceTable& AKTJELLEG) {
  CallFrame frame("FVEVOPARTNSTRUK");
  Workspace& db = run.db;
  const std::string name(table);
  const PartnerFields fields = partner_fields(table);
  const std::string ktnev = fields.prefix + "KTNEV";

  if (!open_exclusive(db, table)) {
    left_alone(run, table, "nem nyitható meg"_cp852);
    const std::string& failure = db.failure();
    run.FTCMOZI(name + ".DBF nem nyitható meg"_cp852 + (failure.empty() ? "" : " (" + failure + ")") +
                ", kimarad!!");
    return true;
  }
  const std::vector<FieldDesc> AVEVOSTRU = db.DBSTRUCT();
  db.DBGOTOP();
  const std::vector<platform::DirEntry> listed =
      platform::list_dir(db.in_default_dir(name + "*.NTX"), true);

  // Only tables of plain fields are rewritten: a memo or binary field would
  // lose its companion file's contents in the copy.
  for (const FieldDesc& f : AVEVOSTRU) {
    if (f.type != 'C' && f.type != 'N' && f.type != 'D' && f.type != 'L') {
      db.DBCLOSEAREA();
      left_alone(run, table, f.name + " mezője nem kezelhető"_cp852);
      run.FTCMOZI(name + ".DBF " + f.name + " mezője nem kezelhető, kimarad!!"_cp852);
      return true;
    }
  }
  if (db.FIELDPOS(fields.address) == 0) {
    db.DBCLOSEAREA();
    left_alone(run, table, "nincs " + fields.address + " mező"_cp852);
    run.FTCMOZI(name + ".DBF-ben nincs " + fields.address + " mező, kimarad!!"_cp852);
    return true;
  }

  if (db.FIELDPOS(ktnev) == 0) {
    extend(run, table, fields, AVEVOSTRU, listed, AKTJELLEG);
  } else {
    const bool filled = count_filled(db, ktnev) > 0;
    // Split by an earlier run: judged for the review report all the same,
    // once per run (a folder may be named by several batch files, and
    // spelled differently in them).
    if (filled && run.summary.first_judgement(current_folder() + "\\" + name)) {
      ++run.summary.tables_already_split;
      if (run.settings.detailed) {
        db.DBCLOSEAREA();
        split_again(run, table, fields, AKTJELLEG);
        return true;
      }
      review_split_table(run, table, fields, AKTJELLEG);
    }
    db.DBCLOSEAREA();
    if (!filled) split_in_copy(run, table, fields, AKTJELLEG);
  }
  return true;
}

}  // namespace rz::conversion
