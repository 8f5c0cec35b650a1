#include "run/run_summary.h"

#include "base/cp852_text.h"

namespace rz::run {

namespace {

// Messages are written readably here and kept in code page 852 inside.

std::string n(int value) { return std::to_string(value); }

}  // namespace

int RunSummary::exit_code() const {
  const bool undone = drives == 0 || batch_files == 0 || !folders_left.empty() ||
                      !tables_left.empty() || definition_tables_left > 0 ||
                      definition_sources_missing || defaults_answered > 0 || report_failed ||
                      !records_unwritten.empty();
  return undone ? kExitLeftUndone : kExitDone;
}

std::string RunSummary::outcome_text() const {
  if (exit_code() == kExitDone) return "Eredmény: minden adatkönyvtár elkészült (kilépési kód 0)"_cp852;
  return "Eredmény: a futás végigért, de valami elmaradt (kilépési kód 2)"_cp852;
}

std::vector<std::string> RunSummary::lines() const {
  std::vector<std::string> out;
  out.push_back("");
  out.push_back("*** Összesítés ***"_cp852);
  out.push_back("Megvizsgált drive-ok: "_cp852 + n(drives) + ", beolvasott parancsfájlok: "_cp852 +
                n(batch_files));
  out.push_back("Előkészített adatkönyvtárak: "_cp852 + n(folders_prepared) + ", kihagyva: "_cp852 +
                n(static_cast<int>(folders_left.size())));
  for (const auto& f : folders_left) out.push_back("  " + f.what + ": " + f.reason);
  out.push_back("Bővített táblák: "_cp852 + n(tables_extended) + ", bontott: "_cp852 + n(tables_split) +
                ", már bontott: "_cp852 + n(tables_already_split) + ", kihagyva: "_cp852 +
                n(static_cast<int>(tables_left.size())));
  for (const auto& f : tables_left) out.push_back("  " + f.what + ": " + f.reason);
  out.push_back("Újraépített indexfájlok: "_cp852 + n(indexes_rebuilt) +
                ", megjelölt vevők: "_cp852 + n(customers_marked));
  std::string definitions = "Frissített definíciós táblák: "_cp852 + n(definition_tables_refreshed);
  if (definition_tables_left > 0) definitions += ", kimaradt: "_cp852 + n(definition_tables_left);
  if (definition_sources_missing) definitions += " (a frissítés forrásai hiányoznak)"_cp852;
  out.push_back(definitions);
  if (defaults_answered > 0) {
    out.push_back("Hibaüzenetre Default válasz: "_cp852 + n(defaults_answered));
  }
  if (report_failed) {
    out.push_back("Ellenőrizendő címek: a lista nem írható! "_cp852 + report_path);
  } else {
    std::string report = "Ellenőrizendő címek: "_cp852 + n(static_cast<int>(review_rows.size())) + " sor, "_cp852 + report_path;
    out.push_back(report);
    if (review_rows.replaced_bytes() > 0) {
      out.push_back("  ebből olvashatatlan karakter: "_cp852 + n(review_rows.replaced_bytes()));
    }
  }
  if (detailed) {
    out.push_back("Részletesen bontott címek: "_cp852 + n(addresses_detailed) + ", ebből ellenőrizendő: "_cp852 +
                  n(addresses_detailed_to_check));
  }
  for (const auto& r : records_unwritten) out.push_back("Nem írható: "_cp852 + r.what + " (" + r.reason + ")");
  out.push_back(outcome_text());
  return out;
}

}  // namespace rz::run
