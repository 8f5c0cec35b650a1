/*
 * Writes the accepted rows of a review report into one partner table, in two passes. The first
 * pass opens the table under the alias JAVIT and checks every row against its record, in file
 * order. A row that passes becomes a Pending change, and the area is closed. The second pass hands
 * the pending changes to rewrite_table, whose callback checks each record once more in the copy
 * and puts the new values. If the rewrite does not replace the table, every row accepted in the
 * first pass is turned into a refusal, so the table gets all the changes or none.
 */
#include "conversion/review_apply.h"

#include <algorithm>
#include <set>

#include "base/cp852_text.h"
#include "base/text_rules.h"
#include "conversion/review_check.h"
#include "conversion/table_rewrite.h"
#include "platform/cp852.h"
#include "platform/fs.h"
#include "run/run.h"
#include "tables/workspace.h"

namespace rz::conversion {

namespace {

constexpr const char* kCheckAlias = "JAVIT";

using Kind = RowOutcome::Kind;

// What an accepted row writes into its record.
struct Pending {
  std::uint32_t record = 0;
  std::string check;                                   // the record's check when it was read
  std::vector<std::pair<std::size_t, std::string>> parts;  // part index, new value
  std::size_t row = 0;                                 // the outcome it belongs to
};

std::string column(std::size_t part) { return "'" + cp852_from_utf8(kPartColumns[part]) + "'"; }

// The table's fields of the parts and their widths.
struct PartFields {
  RecordFields positions;
  std::array<std::size_t, 7> widths{};
  std::array<std::string, 7> names;
};

// Positions are 1-based field numbers with 0 for a missing field, so position 12 reads its width
// from structure[11].
PartFields part_fields(tables::Workspace& db, const PartnerFields& fields) {
  PartFields f;
  f.positions = record_fields(db, fields);
  const std::vector<FieldDesc> structure = db.DBSTRUCT();
  for (std::size_t p = 0; p < kPartNames.size(); ++p) {
    f.names[p] = fields.prefix + std::string(kPartNames[p]);
    if (f.positions.parts[p] > 0) {
      f.widths[p] = static_cast<std::size_t>(structure[static_cast<std::size_t>(f.positions.parts[p] - 1)].length);
    }
  }
  return f;
}

// Why a changed part cannot be written; empty when it can.
std::string part_refusal(const PartFields& f, std::size_t p, const std::string& value) {
  // The first failing test decides the message: missing field, then length, then line break, then
  // date shape.
  if (f.positions.parts[p] == 0) return "a táblában nincs "_cp852 + f.names[p] + " mező"_cp852;
  // Code page 852 uses one byte per character, so byte size is the character count: 12 bytes
  // against a width of 10 is refused.
  if (value.size() > f.widths[p]) {
    return "a(z) "_cp852 + column(p) + " túl hosszú: "_cp852 + std::to_string(value.size()) +
           " karakter, a mezőbe "_cp852 + std::to_string(f.widths[p]) + " fér"_cp852;
  }
  if (value.find_first_of("\r\n") != std::string::npos) {
    return "a(z) "_cp852 + column(p) + " sortörést tartalmaz"_cp852;
  }
  if (looks_like_spreadsheet_date(platform::cp852_to_utf8(value))) {
    return "a(z) "_cp852 + column(p) + " dátumnak látszik ('"_cp852 + value +
           "'): a táblázatkezelő alakíthatta át, írja be újra szövegként"_cp852;
  }
  return {};
}

}  // namespace

bool is_partner_table(std::string_view name) {
  return equal_ignoring_case(name, "I_TVEVO") || equal_ignoring_case(name, "I_PARTN");
}

// Names are upper-cased before the duplicate test, so "i_tvevo" and "I_TVEVO" together give only
// "I_TVEVO.DBF" and "I_TVEVO*.NTX".
std::vector<std::string> review_backup_patterns(const std::vector<std::string>& tables) {
  std::vector<std::string> patterns;
  for (const std::string& table : tables) {
    if (!is_partner_table(table)) continue;
    const std::string name = ascii_upper(table);
    if (std::find(patterns.begin(), patterns.end(), name + ".DBF") != patterns.end()) continue;
    patterns.push_back(name + ".DBF");
    patterns.push_back(name + "*.NTX");
  }
  return patterns;
}

TableApply apply_review_rows(run::Run& run, std::string_view table_as_written,
                             const std::vector<const ReviewFileRow*>& rows) {
  tables::Workspace& db = run.db;
  TableApply result;
  // Every outcome starts as refused, the default of RowOutcome::Kind, until a branch below sets
  // it.
  result.outcomes.resize(rows.size());
  const auto refuse = [&result](std::size_t i, std::string reason) {
    result.outcomes[i].kind = Kind::refused;
    result.outcomes[i].reason = std::move(reason);
  };
  const auto refuse_all = [&](const std::string& reason) {
    for (std::size_t i = 0; i < rows.size(); ++i) refuse(i, reason);
    return result;
  };
  const std::string table = ascii_upper(table_as_written);
  if (!is_partner_table(table) || !platform::file_exists(db.in_default_dir(table + ".DBF"))) {
    return refuse_all("a tábla nem található"_cp852);
  }
  db.DBSELECTAREA(0);
  if (!db.DBUSEAREA(false, table, kCheckAlias, false, true)) {
    return refuse_all("a tábla nem nyitható meg (más program használja?)"_cp852);
  }
  const PartnerFields names = partner_fields(table);
  const PartFields fields = part_fields(db, names);
  // Without the first part field the table has not been extended; the area is closed before
  // refusing.
  if (fields.positions.parts[0] == 0) {
    db.DBCLOSEAREA();
    return refuse_all("a tábla még nincs előkészítve (nincs "_cp852 + fields.names[0] + " mezője)"_cp852);
  }

  std::vector<Pending> pending;
  std::set<std::uint32_t> changed_records;
  // Record numbers run from 1 to this count; it is read once, before any row is checked.
  const std::uint32_t count = db.LASTREC();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReviewFileRow& row = *rows[i];
    if (!row.refusal.empty()) {
      refuse(i, row.refusal);
      continue;
    }
    if (row.record == 0 || row.record > count) {
      refuse(i, "nincs '"_cp852 + row.record_text + "' számú rekord a táblában ("_cp852 + std::to_string(count) +
                    " rekord van)"_cp852);
      continue;
    }
    db.DBGOTO(row.record);
    if (db.DELETED()) {
      refuse(i, "a rekord törölve van"_cp852);
      continue;
    }
    const RecordTexts now = record_texts(db, fields.positions);
    Pending p{row.record, review_check(now), {}, i};
    for (std::size_t part = 0; part < row.parts.size(); ++part) {
      // Only parts the row gives that differ from the stored text become changes.
      if (row.parts[part] && *row.parts[part] != now.parts[part]) p.parts.emplace_back(part, *row.parts[part]);
    }
    // Tested before the check comparison, so a row that changes nothing is passed over even when
    // the record changed since the report.
    if (p.parts.empty()) {
      result.outcomes[i].kind = Kind::unchanged;
      continue;
    }
    if (p.check != row.check) {
      refuse(i, "a rekord a lista készítése óta megváltozott (az Ellenőrző nem egyezik)"_cp852);
      continue;
    }
    // The first row for a record wins; any later row for it is refused, even one that changes
    // different parts.
    if (changed_records.count(row.record) != 0) {
      refuse(i, "ugyanerre a rekordra egy korábbi sor már javítást ír"_cp852);
      continue;
    }
    std::string why;
    for (const auto& [part, value] : p.parts) {
      // Only the first refusal among the row's parts is kept.
      if (why.empty()) why = part_refusal(fields, part, value);
    }
    if (!why.empty()) {
      refuse(i, why);
      continue;
    }
    std::string& changes = result.outcomes[i].changes;
    for (const auto& [part, value] : p.parts) {
      if (!changes.empty()) changes += ", ";
      changes += cp852_from_utf8(kPartColumns[part]) + ": '" + value + "'";
    }
    result.outcomes[i].kind = Kind::applied;
    changed_records.insert(row.record);
    pending.push_back(std::move(p));
  }
  // Closed before the rewrite, which works on a copy of the table.
  db.DBCLOSEAREA();
  if (pending.empty()) return result;

  // Rows refused in the first pass keep their own reasons; only the pending ones are refused here,
  // and their change text is cleared.
  const auto give_up = [&](const std::string& reason) {
    for (const Pending& p : pending) {
      refuse(p.row, reason);
      result.outcomes[p.row].changes.clear();
    }
    return result;
  };
  // Each field name appears once, in the order the changes first name it.
  std::vector<std::string> written;
  for (const Pending& p : pending) {
    for (const auto& change : p.parts) {
      const std::string& name = fields.names[change.first];
      if (std::find(written.begin(), written.end(), name) == written.end()) written.push_back(name);
    }
  }
  bool changed_meanwhile = false;
  const Rewrite rewrite = rewrite_table(run, table, written, [&] {
    // The copy is open in the current area: the same records, checked once
    // more, since the table was closed for a moment.
    const RecordFields copy = record_fields(db, names);
    for (const Pending& p : pending) {
      db.DBGOTO(p.record);
      if (db.DELETED() || review_check(record_texts(db, copy)) != p.check) {
        // Set only on a deleted record or a failed check, not when FIELDPUT fails, so it picks
        // which message give_up reports.
        changed_meanwhile = true;
        return false;
      }
      for (const auto& [part, value] : p.parts) {
        if (!db.FIELDPUT(copy.parts[part], Value::Text(value))) return false;
      }
    }
    return true;
  });
  // Any outcome other than replaced leaves the table unchanged, so all pending rows are refused.
  if (rewrite.outcome != Rewrite::Outcome::replaced) {
    return give_up(changed_meanwhile ? "a tábla az ellenőrzés közben megváltozott, semmi sem íródott be"_cp852
                                     : "a tábla írása nem sikerült, a tábla változatlan"_cp852);
  }
  result.indexes_rebuilt = rewrite.indexes_rebuilt;
  result.indexes_left = rewrite.indexes_left;
  return result;
}

}  // namespace rz::conversion
