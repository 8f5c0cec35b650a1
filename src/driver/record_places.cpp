#include "driver/record_places.h"

#include "base/cp852_text.h"
#include "base/error_words.h"
#include "platform/fs.h"
#include "platform/preview.h"
#include "platform/volume.h"
#include "run/progress_log.h"

namespace rz::driver {

namespace {

// The folder part of a path ("" when it has none).
std::string folder_of(std::string_view path) {
  const std::size_t cut = path.find_last_of('\\');
  if (cut == std::string_view::npos) return {};
  if (cut == 2 && path.size() > 1 && path[1] == ':') return std::string(path.substr(0, 3));
  return std::string(path.substr(0, cut));
}

// The drive a path names ("Q:\NAPLO"), or the current one.
char drive_of(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    const char c = path[0];
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return c;
  }
  return platform::current_drive();
}

// True when the nearest existing folder of `path` lies on a volume that
// takes no writes.
bool on_read_only_volume(std::string_view path) {
  std::string at(path);
  // A file may be a read-only mount of its own.
  if (platform::file_exists(at)) return platform::read_only_volume(at);
  while (!at.empty() && !platform::dir_exists(at)) {
    const std::string up = folder_of(at);
    if (up == at) break;
    at = up;
  }
  return !at.empty() && platform::read_only_volume(at);
}

// The log's folder: there, or made when a log folder was given.
std::optional<PlaceFault> folder_fault(const std::string& folder) {
  if (folder.empty() || platform::dir_exists(folder)) return std::nullopt;
  if (platform::file_exists(folder)) return PlaceFault{folder, "egy fájl van a helyén"_cp852};
  // The folder was to be made with the log's path; once more, for the reason.
  const int error = platform::make_dir(folder);
  if (error == 0) return std::nullopt;
  return PlaceFault{folder, place_reason(folder, error)};
}

// A file to be written anew or replaced: not a folder, and when it is there,
// one that this program may write.
std::optional<PlaceFault> file_fault(const std::string& path) {
  if (platform::dir_exists(path)) return PlaceFault{path, "egy mappa van a helyén"_cp852};
  if (!platform::file_exists(path)) return std::nullopt;
  const platform::OpenResult opened = platform::open_file(path, platform::Share::shared, platform::Access::read_write);
  if (opened.file) return std::nullopt;
  return PlaceFault{path, place_reason(path, opened.error)};
}

// The report goes in by a new file beside it renamed over it: its folder
// must take a new file. The trial file is gone again at once.
std::optional<PlaceFault> new_file_fault(const std::string& report) {
  const std::string folder = folder_of(report);
  std::string trial;
  int error = 0;
  if (platform::preview_on()) {
    // A preview stages its report under this name, kept real with it.
    trial = report + ".TMP";
    platform::OpenResult made = platform::create_file(trial, platform::Share::exclusive);
    error = made.file ? 0 : made.error;
    if (!made.file) trial.clear();
  } else {
    platform::TempFile made = platform::create_temp_file(folder);
    error = made.file ? 0 : made.error;
    trial = made.path;
  }
  if (!trial.empty()) platform::erase_file(trial);
  if (error == 0) return std::nullopt;
  // The reason is the new file's; the place that refuses it, its folder.
  return PlaceFault{folder, place_reason(report, error)};
}

}  // namespace

std::string place_reason(std::string_view path, int error) {
  // What the path itself tells beyond the error number: which drive or
  // folder is missing, a folder where a file belongs, a read-only volume.
  switch (error) {
    case platform::kErrFileNotFound:
    case platform::kErrPathNotFound:
    case platform::kErrInvalidDrive:
    case 21:  // the device is not ready
      if (!platform::drive_exists(drive_of(path))) {
        return "nincs "_cp852 + std::string(1, drive_of(path)) + ": meghajtó"_cp852;
      }
      return "a mappa nem létezik"_cp852;
    case platform::kErrAccessDenied:
      if (platform::dir_exists(path)) return "egy mappa van a helyén"_cp852;
      if (on_read_only_volume(path)) return "csak olvasható"_cp852;
      break;
    case platform::kErrFileExists:
    case 183:  // already exists
    case platform::kErrDirectory:
      return "egy fájl van az útjában"_cp852;
    default:
      break;
  }
  return error_in_words(error);
}

bool record_required(const run::Run& run) { return run.settings.unattended || !run.settings.log_dir.empty(); }

std::optional<PlaceFault> record_place_fault(const std::string& log, const std::string& report) {
  if (auto fault = folder_fault(folder_of(log))) return fault;
  if (auto fault = file_fault(report)) return fault;
  if (auto fault = file_fault(log)) return fault;
  if (!platform::file_exists(report)) {
    if (auto fault = new_file_fault(report)) return fault;
  }
  return std::nullopt;
}

namespace {

// "'Q:\NAPLO' nem írható (nincs Q: meghajtó): a futás nem kezdődik el, semmi sem változott!"
bool refuse_run(run::Run& run, const PlaceFault& fault) {
  run.FTCMOZI("'" + fault.place + "' nem írható ("_cp852 + fault.reason +
              "): a futás nem kezdődik el, semmi sem változott!"_cp852);
  if (!run.settings.unattended) run.screen.INKEY(0);
  return false;
}

}  // namespace

bool record_places_ready(run::Run& run, const std::string& log, const std::string& report) {
  if (!record_required(run)) return true;
  if (const std::optional<PlaceFault> fault = record_place_fault(log, report)) return refuse_run(run, *fault);
  return true;
}

bool open_run_record(run::Run& run, const std::string& log, const std::string& report) {
  const bool required = record_required(run);
  std::optional<PlaceFault> fault;
  if (required) fault = record_place_fault(log, report);
  if (!fault) {
    const int error = run::create_log(run, log);
    if (error == 0) return true;
    fault = PlaceFault{log, place_reason(log, error)};
    if (!required) {
      // As it always did, the run goes on with its lines on the screen only.
      run.summary.records_unwritten.push_back({fault->place, fault->reason});
      return true;
    }
  }
  return refuse_run(run, *fault);
}

}  // namespace rz::driver
