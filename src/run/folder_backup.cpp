#include "run/folder_backup.h"

#include "base/cp852_text.h"

namespace rz::run {

bool backup_before_change(Run& run, std::string_view folder, const std::vector<std::string>& patterns) {
  const backup::Protection p = run.backups.protect(folder, patterns);
  using Outcome = backup::Protection::Outcome;
  if (p.outcome == Outcome::saved || p.outcome == Outcome::off) return true;
  if (p.outcome == Outcome::short_space) {
    // "'D:\ADAT\CEG1' mappában kevés a szabad hely a mentéshez (... bájt kell, ... van), a mappa kimarad!!"
    run.FTCMOZI("'" + std::string(folder) + "' mappában kevés a szabad hely a mentéshez ("_cp852 +
                std::to_string(p.needed) + " bájt kell, "_cp852 + std::to_string(p.free) +
                " van), a mappa kimarad!!");
    run.summary.folders_left.push_back({std::string(folder), "kevés a szabad hely a mentéshez"_cp852});
  } else {
    // "'D:\ADAT\CEG1\I_TVEVO.DBF' mentése nem sikerült (5), a mappa kimarad!!"
    run.FTCMOZI("'" + p.file + "' mentése nem sikerült ("_cp852 + std::to_string(p.error) +
                "), a mappa kimarad!!");
    run.summary.folders_left.push_back({std::string(folder), "'"_cp852 + p.file + "' mentése nem sikerült"_cp852});
  }
  return false;
}

}  // namespace rz::run
