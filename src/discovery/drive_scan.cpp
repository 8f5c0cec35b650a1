/*
 * Finds the drives C: to Z: that hold start-up batch files, in two passes. The first counts the
 * plain files at each drive's root with DIREX and keeps the drives that show any. The second looks
 * only on those drives for "*.BAT" entries in the control directory and keeps the letters in drive
 * order.
 */
#include "base/call_chain.h"
#include "base/cp852_text.h"
#include "discovery/drive_scan.h"

#include <vector>

#include "base/runtime_error.h"
#include "base/text_rules.h"
#include "platform/fs.h"

namespace rz::discovery {

int DIREX(std::string_view dir) {
  std::string path(RTRIM(dir));
  // The backslash is added only when missing, so "C:" and "C:\" both become "C:\*.*".
  if (path.empty() || path.back() != '\\') path += '\\';
  return static_cast<int>(platform::list_dir(path + "*.*", false).size());
}

std::string FDRIVELISTA(run::Run& run, std::string_view name) {
  CallFrame frame("FDRIVELISTA");
  std::string result;
  std::string candidates;

  // n runs from 3 to 26, so letter 64 + n runs from 'C' (67) to 'Z' (90); A: and B: are never
  // probed.
  for (int n = 3; n <= 26; ++n) {
    const char letter = static_cast<char>(64 + n);
    if (!run.settings.unattended) run.screen.INKEY(0.1);
    const int count = DIREX(std::string{letter, ':', '\\'});
    if (count > 0) {
      run.FTCMOZI("'" + std::string(1, letter) + "'-on " + std::to_string(count) +
                  " elemet látok!"_cp852);
      candidates += letter;
    }
  }

  for (const char letter : candidates) {
    if (!run.settings.unattended) run.screen.INKEY(0.1);
    const std::string pattern = std::string{letter, ':', '\\'} + std::string(name) + "\\*.BAT";
    run.FTCMOZI("Directory( \"" + pattern + "\",\"D\" ) parancs BATCH-eket keres");
    const auto count = platform::list_dir(pattern, true).size();
    if (count > 0) result += letter;
    run.FTCMOZI("'" + pattern + "' Ennyi parancsot találtam="_cp852 + std::to_string(count) +
                " / '" + result + "'");
  }
  return result;
}

}  // namespace rz::discovery
