#include "run/folder_backup.h"

#include "base/cp852_text.h"
#include "base/error_words.h"

namespace rz::run {

bool backup_before_change(Run& run, std::string_view folder, const std::vector<std::string>& patterns) {
  const recovery::Protection p = run.backups.protect(folder, patterns);
  using Outcome = recovery::Protection::Outcome;
  if (p.outcome == Outcome::saved || p.outcome == Outcome::off) return true;
  if (p.outcome == Outcome::short_space) {
    // "'D:\ADAT\CEG1' mappában kevés a szabad hely a mentéshez (... bájt kell, ... van), a mappa kimarad!!"
    run.FTCMOZI("'" + std::string(folder) + "' mappában kevés a szabad hely a mentéshez ("_cp852 +
                std::to_string(p.needed) + " bájt kell, "_cp852 + std::to_string(p.free) +
                " van), a mappa kimarad!!");
    run.summary.folders_left.push_back({std::string(folder), "kevés a szabad hely a mentéshez"_cp852});
  } else {
    // "'D:\ADAT\CEG1\I_TVEVO.DBF' mentése nem sikerült: egy másik program használja (32), a mappa kimarad!!"
    const std::string failed = "'" + p.file + "' mentése nem sikerült: "_cp852 + error_in_words(p.error);
    run.FTCMOZI(failed + ", a mappa kimarad!!");
    run.summary.folders_left.push_back({std::string(folder), failed});
  }
  return false;
}

}  // namespace rz::run
