// Internal to the platform: the copies of a preview (preview.h). Path
// resolution passes every result through overlay_view; the operations that
// change a file or folder first set it aside, so that the change lands on
// the private copy; erasing records that a real file is gone; listings are
// merged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/drives_internal.h"
#include "platform/fs.h"

namespace rz::platform::detail {

// The view of a path through the preview: a private copy when there is one,
// missing when erased in the preview, otherwise the real entry; a missing
// name is placed among the private copies. Without a preview `real` as it is.
HostPath overlay_view(HostPath real);

// True when `hp` names a real file or folder that a preview must not change:
// the caller sets it aside before changing it, or leaves it alone.
bool kept_real(const HostPath& hp);

// True in a preview for a file named to stay real (the preview's own log
// and report): changes to it land on the drive.
bool stays_real(std::string_view path);

enum class Aside {
  contents,   // the file is copied with its contents and time stamp
  name_only,  // only its place is made: the file is about to be replaced
};
// In a preview, moves `hp` onto the private copies (a folder becomes a
// private folder of its own). Returns 0 or the error number. Without a
// preview, or for a path already private or exempt, nothing happens.
int set_aside(HostPath& hp, Aside how);

// After `abs` was erased or renamed away: in a preview, a real file of that
// name is hidden from now on.
void note_gone(const AbsPath& abs);

// Adds the private entries of the listed folder to `entries` (taken from
// the folder `dir` with `mask`): a private file replaces a real one of the
// same name, erased names are dropped.
void merge_listing(const HostPath& dir, std::string_view mask, bool include_dirs,
                   std::vector<DirEntry>& entries);

// ---- written once per operating system ----

// Lists the plain files (and directories when `include_dirs`) of a host
// folder whose names match `mask`; hidden and system entries never.
std::vector<DirEntry> os_list(const std::string& host_dir, std::string_view mask, bool include_dirs);
// Makes a fresh private folder in the system's temporary folder; false when
// it cannot.
bool os_make_private_dir(std::string& host);
// Makes one host folder; 0 when made or there already.
int os_make_host_dir(const std::string& host);
// Copies a host file with its last-write time. Returns 0 or the error
// number.
int os_copy_host_file(const std::string& from, const std::string& to);
// Removes a host folder with everything in it.
void os_remove_tree(const std::string& host);
// An existing host path with its last name spelled as stored (a path may
// name it in another letter case).
std::string os_stored_spelling(const std::string& host);
// The separator of host paths.
char os_separator();

}  // namespace rz::platform::detail
