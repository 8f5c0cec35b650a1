#include "run/run_summary.h"

#include "platform/code_page_852.h"

namespace rz::run {

namespace {

// Messages are written readably here and kept in code page 852 inside.
std::string t(std::string_view utf8) { return platform::utf8_to_cp852(utf8); }

std::string n(int value) { return std::to_string(value); }

}  // namespace

int RunSummary::exit_code() const {
  const bool undone = drives == 0 || batch_files == 0 || !folders_left.empty() ||
                      !tables_left.empty() || definition_tables_left > 0 ||
                      definition_sources_missing || defaults_answered > 0 || report_failed;
  return undone ? kExitLeftUndone : kExitDone;
}

std::string RunSummary::outcome_text() const {
  if (exit_code() == kExitDone) return t("Eredmény: minden adatkönyvtár elkészült (kilépési kód 0)");
  return t("Eredmény: a futás végigért, de valami elmaradt (kilépési kód 2)");
}

std::vector<std::string> RunSummary::lines() const {
  std::vector<std::string> out;
  out.push_back("");
  out.push_back(t("*** Összesítés ***"));
  out.push_back(t("Megvizsgált drive-ok: ") + n(drives) + t(", beolvasott parancsfájlok: ") +
                n(batch_files));
  out.push_back(t("Előkészített adatkönyvtárak: ") + n(folders_prepared) + t(", kihagyva: ") +
                n(static_cast<int>(folders_left.size())));
  for (const auto& f : folders_left) out.push_back("  " + f.what + ": " + f.reason);
  out.push_back(t("Bővített táblák: ") + n(tables_extended) + t(", bontott: ") + n(tables_split) +
                t(", már bontott: ") + n(tables_already_split) + t(", kihagyva: ") +
                n(static_cast<int>(tables_left.size())));
  for (const auto& f : tables_left) out.push_back("  " + f.what + ": " + f.reason);
  out.push_back(t("Újraépített indexfájlok: ") + n(indexes_rebuilt) +
                t(", megjelölt vevők: ") + n(customers_marked));
  std::string definitions = t("Frissített definíciós táblák: ") + n(definition_tables_refreshed);
  if (definition_tables_left > 0) definitions += t(", kimaradt: ") + n(definition_tables_left);
  if (definition_sources_missing) definitions += t(" (a frissítés forrásai hiányoznak)");
  out.push_back(definitions);
  if (defaults_answered > 0) {
    out.push_back(t("Hibaüzenetre Default válasz: ") + n(defaults_answered));
  }
  if (report_failed) {
    out.push_back(t("Ellenőrizendő címek: a lista nem írható! ") + report_path);
  } else {
    std::string report = t("Ellenőrizendő címek: ") + n(static_cast<int>(review_rows.size())) + t(" sor, ") + report_path;
    out.push_back(report);
    if (report_replaced_bytes > 0) {
      out.push_back(t("  ebből olvashatatlan karakter: ") + n(report_replaced_bytes));
    }
  }
  out.push_back(outcome_text());
  return out;
}

}  // namespace rz::run
