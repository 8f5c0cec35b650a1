/*
 * Settles a conversion cut short in the data folder through its journal and reports how in a
 * single progress line; the boolean result is false only when the settlement is stuck, telling the
 * caller to leave the folder alone.
 */
#include "conversion/interrupted_conversion.h"

#include <string>

#include "base/cp852_text.h"
#include "run/run.h"
#include "tables/workspace.h"

namespace rz::conversion {

using recovery::Settled;
using recovery::Settlement;

bool settle_interrupted_conversion(run::Run& run) {
  return report_settlement(run, recovery::settle_journal(run.db.default_dir()));
}

bool report_settlement(run::Run& run, const Settlement& s) {
  // A settlement that names no table gets a generic subject instead of a file name.
  const std::string table = s.table.empty() ? std::string("A tábla"_cp852) : s.table + ".DBF";
  switch (s.how) {
    // No journal means nothing was cut short: no line is written.
    case Settled::no_journal:
      return true;
    case Settled::finished:
      run.FTCMOZI(table + " megszakadt átalakítása a napló szerint befejezve."_cp852);
      return true;
    case Settled::undone:
      run.FTCMOZI(table + " megszakadt átalakítása visszavonva, a tábla változatlan!"_cp852);
      return true;
    case Settled::stuck:
      run.FTCMOZI(table + " megszakadt átalakítása nem fejezhető be, a mappa kimarad!!"_cp852);
      return false;
  }
  // Reached only by a value outside the four cases, which counts as settled.
  return true;
}

}  // namespace rz::conversion
