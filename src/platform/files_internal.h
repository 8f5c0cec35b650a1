// Internal to the platform implementations: the checks and names every file
// operation makes the same way on both operating systems, before the
// system's own call.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives_internal.h"
#include "platform/fs.h"

namespace rz::platform::detail {

// A failed open; access denied counts as a sharing violation (another
// program's hold shows as either).
OpenResult open_failed(int error);

// Resolves a path that must name an existing plain file. 0, or the path's
// own error, 2 when it is missing, 5 when it is a directory.
int resolve_file(std::string_view path, HostPath& hp);

// Resolves a path a file may be created or replaced at (in a preview: its
// place among the copies). 0, or the path's own error, 5 for a drive root
// or a directory.
int resolve_new_file(std::string_view path, HostPath& hp);

// Resolves an existing directory for temporary files. 0, or the path's own
// error, 3 when it is missing or no directory.
int resolve_dir(std::string_view path, HostPath& hp);

// Resolves the two paths of a directory rename: an existing directory and a
// new name where nothing lies yet. 0, or the path's own error, 3 when the
// directory is missing, 5 for a drive root as the new name, 80 when the new
// name is taken.
int resolve_dir_rename(std::string_view from, std::string_view to, HostPath& src, HostPath& dst);

// The folder and the name mask of a listing pattern ("C:\DATA\*.DBF"):
// false when nothing can match (no mask, or no such folder).
bool resolve_listing(std::string_view pattern, HostPath& dir, std::string_view& mask);

// The checks create_temp_file makes before the system's call: an injected
// fault; for a named folder, that it exists (in a preview: its place among
// the copies, `hp`) and the folder as the temporary file's Windows path
// begins (`win_dir`, ending in a separator). With no folder (the system's
// temporary folder) `hp` and `win_dir` stay empty. Returns 0 or the error.
int resolve_temp_dir(std::string_view dir, HostPath& hp, std::string& win_dir);

// The checks rename_file makes before the system's call: an injected fault;
// `from` an existing plain file not held against a rename (in a preview:
// moved among the copies, `src`); `to` resolved (`dst`), not a drive root.
// Returns 0 or the error.
int resolve_rename(std::string_view from, std::string_view to, HostPath& src, HostPath& dst);

// A name for a temporary file: 8.3 form, hard to guess, different per call.
std::string temp_file_name();

// The atomic write (write_file_atomic) with its contents given otherwise:
// `fill` writes them into the open temporary file (a copy streams them);
// `finish`, given the temporary file's path once it is closed, sets what the
// contents do not carry (a copy's time stamp). Each returns 0 or the error
// number; on any failure the temporary file is erased and the target is
// untouched.
int write_file_atomic_with(std::string_view path, const std::function<int(File&)>& fill,
                           const std::function<int(std::string_view)>& finish);

// ---- written once per operating system ----

// The names of the plain files of a host folder, hidden ones included;
// empty when it cannot be read.
std::vector<std::string> os_file_names(const std::string& host_dir);
// Erases a host file; true when it is gone.
bool os_erase_host_file(const std::string& host);
// True when two host paths name the same file.
bool os_same_file(const std::string& a, const std::string& b);
// True when another program holds `host` open and a rename over it would
// not stop for that (Linux; Windows refuses the rename itself).
bool os_held_against_rename(const std::string& host);
// Forces a host file's contents to the disk. Returns 0 or the error number.
int os_flush_host_file(const std::string& host);
// Renames `from` over `to` and makes the new entry durable. Returns 0 or
// the error number.
int os_rename_over(const std::string& from, const std::string& to);

}  // namespace rz::platform::detail
