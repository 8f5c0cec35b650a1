#include "base/call_chain.h"
#include "base/text_rules.h"
#include "definitions/application_dir_refresh.h"

#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "definitions/definition_table.h"
#include "definitions/form_files.h"
#include "definitions/refresh_list.h"
#include "discovery/location.h"
#include "run/folder_backup.h"
#include "platform/fs.h"

namespace rz::definitions {

namespace {


// True when `drive`:`dir` ("C", "\TQEXE") is the current location.
bool standing_in(std::string_view drive, std::string_view dir) {
  if (drive.empty() || ascii_upper(drive.front()) != platform::current_drive()) return false;
  std::string_view wanted = dir;
  while (!wanted.empty() && wanted.front() == '\\') wanted.remove_prefix(1);
  while (!wanted.empty() && wanted.back() == '\\') wanted.remove_suffix(1);
  return equal_ignoring_case(platform::current_dir(platform::current_drive()), wanted);
}

// The application's files the refresh replaces, changes or adds to: each
// definition table with its index file, and the form-file families.
std::vector<std::string> refreshed_files() {
  std::vector<std::string> patterns;
  for (const RefreshEntry& entry : kRefreshList) {
    if (entry.operation == kRecordRefresh) {
      patterns.push_back(std::string(entry.file) + ".DBF");
      patterns.push_back(std::string(entry.file) + ".NTX");
    } else {
      patterns.push_back(std::string(entry.file) + std::string(entry.operation));
    }
  }
  return patterns;
}

}  // namespace

std::string FEXEDIRMODOSITO(run::Run& run, std::string_view CDRV, std::string_view CEXEDIR) {
  CallFrame frame("FEXEDIRMODOSITO");
  const std::string app_dir = std::string(CDRV) + ":" + std::string(CEXEDIR);

  // Only an application directory carries the "i_vefom" forms.
  if (platform::list_dir(app_dir + "\\i_vefom.*", /*include_dirs=*/true).empty()) return "";

  run.FTCMOZI("FEXEDIRMODOSITO / " + app_dir + " T=" + run.state.CTELEPDIR);

  const std::string previous = discovery::FLIBCHANGE(run, app_dir);
  if (!standing_in(CDRV, CEXEDIR)) {
    // The switch has reported why; bare table names would now name the
    // files of some other directory, so nothing is refreshed.
    discovery::FLIBCHANGE(run, previous);
    return "";
  }
  if (!run::backup_before_change(run, app_dir, refreshed_files())) {
    discovery::FLIBCHANGE(run, previous);
    return "";
  }

  for (const RefreshEntry& entry : kRefreshList) {
    if (!run.refresh_definitions) break;
    if (entry.operation == kRecordRefresh) {
      if (refresh_definition_table(run, entry)) {
        ++run.summary.definition_tables_refreshed;
      } else {
        ++run.summary.definition_tables_left;
      }
    } else {
      copy_file_family(run.state.CTELEPDIR, entry.file, entry.operation, app_dir);
    }
  }

  discovery::FLIBCHANGE(run, previous);
  run.FTCMOZI("FEXEDIRMODOSITO befejezve!");
  return app_dir;
}

}  // namespace rz::definitions
