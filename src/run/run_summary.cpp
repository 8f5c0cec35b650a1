/*
 * Collects what each step of a run notes about folders, tables, customers and definition tables,
 * and turns it into the exit code, the summary lines and the log-only record. Paths are compared
 * with platform::same_path throughout, so the note_ methods keep one entry per real folder or
 * table however it was spelled. The counting, filtering and summing queries then work on those
 * entries. lines() and exit_code() both go through folders_skipped(), so a folder prepared on any
 * visit counts as done in both.
 */
#include "run/run_summary.h"

#include <algorithm>

#include "base/cp852_text.h"
#include "platform/fs.h"

namespace rz::run {

namespace {

// Messages are written readably here and kept in code page 852 inside.

std::string n(int value) { return std::to_string(value); }
// The size_t overload lets container sizes such as skipped.size() be printed without a cast.
std::string n(std::size_t value) { return std::to_string(value); }

// A path matches when same_path says it names the same place, not when the strings are equal.
bool among(const std::vector<std::string>& paths, std::string_view path) {
  return std::any_of(paths.begin(), paths.end(),
                     [&](const std::string& p) { return platform::same_path(p, path); });
}

}  // namespace

void RunSummary::note_prepared(std::string_view folder) {
  if (!among(folders_prepared, folder)) folders_prepared.emplace_back(folder);
}

void RunSummary::note_customers(std::string_view folder, int count) {
  // One entry per folder keeps the largest count of any visit: 5 then 7 leaves 7, and 7 then 5
  // also leaves 7, so customers_marked() never counts a folder twice.
  for (auto& [where, most] : customers_found) {
    if (platform::same_path(where, folder)) {
      most = std::max(most, count);
      return;
    }
  }
  customers_found.emplace_back(std::string(folder), count);
}

bool RunSummary::first_judgement(std::string_view table) {
  // A second call for the same table, by any spelling, returns false and notes nothing.
  if (among(tables_judged, table)) return false;
  tables_judged.emplace_back(table);
  return true;
}

void RunSummary::note_table_left(std::string_view table, std::string_view reason) {
  for (const LeftAlone& t : tables_left) {
    // A duplicate needs both the same table and the same reason, so a table left for two different
    // reasons is listed twice.
    if (t.reason == reason && platform::same_path(t.what, table)) return;
  }
  tables_left.push_back({std::string(table), std::string(reason)});
}

int RunSummary::prepared_count() const { return static_cast<int>(folders_prepared.size()); }

std::vector<RunSummary::LeftAlone> RunSummary::folders_skipped() const {
  std::vector<LeftAlone> out;
  // Of every visit's notes, folders prepared on any visit are dropped, and of the rest only the
  // first note per folder is kept, in the order noted.
  for (const LeftAlone& f : folders_left) {
    if (among(folders_prepared, f.what)) continue;
    const bool listed = std::any_of(out.begin(), out.end(),
                                    [&](const LeftAlone& o) { return platform::same_path(o.what, f.what); });
    if (!listed) out.push_back(f);
  }
  return out;
}

int RunSummary::customers_marked() const {
  int total = 0;
  for (const auto& entry : customers_found) total += entry.second;
  return total;
}

int RunSummary::exit_code() const {
  // Any one of these marks the run as left undone, including finding no drive or reading no batch
  // file; this returns only kExitDone or kExitLeftUndone.
  const bool undone = drives == 0 || batch_files == 0 || !folders_skipped().empty() ||
                      !tables_left.empty() || definition_tables_left > 0 ||
                      definition_sources_missing || defaults_answered > 0 || report_failed ||
                      !records_unwritten.empty();
  return undone ? kExitLeftUndone : kExitDone;
}

std::string RunSummary::outcome_text() const {
  // The line is chosen by exit_code(), so the words and the code returned always agree.
  if (exit_code() == kExitDone) return "Eredmény: minden adatkönyvtár elkészült (kilépési kód 0)"_cp852;
  return "Eredmény: a futás végigért, de valami elmaradt (kilépési kód 2)"_cp852;
}

std::vector<std::string> RunSummary::lines() const {
  const std::vector<LeftAlone> skipped = folders_skipped();
  std::vector<std::string> out;
  out.push_back("");
  out.push_back("*** Összesítés ***"_cp852);
  out.push_back("Megvizsgált drive-ok: "_cp852 + n(drives) + ", beolvasott parancsfájlok: "_cp852 +
                n(batch_files));
  out.push_back("Előkészített adatkönyvtárak: "_cp852 + n(prepared_count()) + ", kihagyva: "_cp852 +
                n(skipped.size()));
  for (const auto& f : skipped) out.push_back("  " + f.what + ": " + f.reason);
  out.push_back("Bővített táblák: "_cp852 + n(tables_extended) + ", bontott: "_cp852 + n(tables_split) +
                ", már bontott: "_cp852 + n(tables_already_split) + ", kihagyva: "_cp852 +
                n(tables_left.size()));
  for (const auto& f : tables_left) out.push_back("  " + f.what + ": " + f.reason);
  out.push_back("Újraépített indexfájlok: "_cp852 + n(indexes_rebuilt) +
                ", megjelölt vevők: "_cp852 + n(customers_marked()));
  std::string definitions = "Frissített definíciós táblák: "_cp852 + n(definition_tables_refreshed);
  if (definition_tables_left > 0) definitions += ", kimaradt: "_cp852 + n(definition_tables_left);
  if (definition_sources_missing) {
    std::string names;
    // The first name is led by a colon and the rest by commas: names A and B give ": A, B". With
    // no names known, the parenthesis holds only the text.
    for (const std::string& m : missing_sources) names += (names.empty() ? ": " : ", ") + m;
    definitions += " (a frissítés forrásai hiányoznak"_cp852 + names + ")";
  }
  out.push_back(definitions);
  if (defaults_answered > 0) {
    out.push_back("Hibaüzenetre Default válasz: "_cp852 + n(defaults_answered));
  }
  // For a failed report only its path is shown; the row count and the replaced-byte count appear
  // only for a written report.
  if (report_failed) {
    out.push_back("Ellenőrizendő címek: a lista nem írható! "_cp852 + report_path);
  } else {
    std::string report = "Ellenőrizendő címek: "_cp852 + n(review_rows.size()) + " sor, "_cp852 + report_path;
    out.push_back(report);
    if (review_rows.replaced_bytes() > 0) {
      out.push_back("  ebből olvashatatlan karakter: "_cp852 + n(review_rows.replaced_bytes()));
    }
  }
  if (detailed) {
    out.push_back("Részletesen bontott címek: "_cp852 + n(addresses_detailed) + ", ebből ellenőrizendő: "_cp852 +
                  n(addresses_detailed_to_check));
  }
  // These come after the rest and before the outcome, which keeps the outcome line last.
  for (const auto& r : records_unwritten) out.push_back("Nem írható: "_cp852 + r.what + " (" + r.reason + ")");
  out.push_back(outcome_text());
  return out;
}

std::vector<std::string> RunSummary::record_lines() const {
  std::vector<std::string> out;
  // Each heading appears only with entries under it; with no answers and no backups the result is
  // empty.
  if (!answers.empty()) {
    out.push_back("Válaszok:"_cp852);
    for (const std::string& a : answers) out.push_back("  " + a);
  }
  if (!backup_dirs.empty()) {
    out.push_back("Mentések:"_cp852);
    for (const std::string& dir : backup_dirs) out.push_back("  " + dir);
  }
  return out;
}

}  // namespace rz::run
