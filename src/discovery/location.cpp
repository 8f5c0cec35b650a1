/*
 * Reads and switches the working location. DIRNAME gives the directory part of the current
 * location. FLIBCHANGE uses it to build the location it returns, which the caller passes back
 * later to return there. It splits a target into drive and directory, switches the drive first,
 * then points both the table default directory and the current directory at the same path.
 */
#include "discovery/location.h"

#include "platform/fs.h"
#include "tables/workspace.h"

namespace rz::discovery {

std::string DIRNAME() {
  return "\\" + platform::current_dir(platform::current_drive());
}

std::string FLIBCHANGE(run::Run& run, std::string_view target) {
  const char previous_drive = platform::current_drive();
  const std::string previous = std::string{previous_drive, ':'} + DIRNAME();

  const bool has_drive = target.size() >= 2 && target[1] == ':';
  const char target_drive = has_drive ? target[0] : previous_drive;

  std::string dir;
  const std::size_t slash = target.find('\\');
  if (slash != std::string_view::npos) {
    dir = target.substr(slash);
    // "D:\DATA\CEG1\" becomes "\DATA\CEG1"; a lone "\" is kept, since it is the root.
    if (dir.size() > 1 && dir.back() == '\\') dir.pop_back();
  } else if (has_drive && target.size() == 2) {
    // A bare drive ("D:", a data folder given as a drive's root): its root,
    // not whatever directory that drive happens to stand in.
    dir = "\\";
  } else {
    dir = target;
  }

  if (target_drive != previous_drive) {
    if (!platform::change_drive(target_drive)) {
      run.FTCMOZI("Nem siker\x81lt a '" + std::string(1, previous_drive) + "' -> '" +
                  std::string(1, target_drive) + "' drive csere!");
      // A failed drive switch leaves both the default directory and the current directory as they
      // were.
      return previous;
    }
  }

  // This is set before the current-directory change and whatever that change returns.
  run.db.set_default_dir(dir);
  if (const int error = platform::change_dir(dir); error != 0) {
    run.FTCMOZI("Nem siker\x81lt a '" + dir + "' k\x94nyvt\xA0r v\xA0lt\xA0s! (" +
                std::to_string(error) + ")");
  }
  return previous;
}

}  // namespace rz::discovery
