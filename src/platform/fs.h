// The file system as the rest of the system sees it: Windows paths (drive
// letter, ':' and backslash-separated names, code page 852 bytes), a current
// drive with a current directory per drive, listings, whole files, and the
// random-access files that tables and index files live in.
//
// This header and clock.h / console_device.h are the only way the subsystems
// reach the operating system. Nothing above src/platform includes an OS
// header. On Linux the drives are folders (see README, "Drives on Linux").
//
// Error numbers are the operating system's on Windows; on Linux they are the
// nearest Windows numbers (2 file not found, 3 path not found, 5 access
// denied, 15 invalid drive, 32 sharing violation, 80 file exists, ...), so a
// "(DOS Error n)" line reads the same on both.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace rz::platform {

// Windows error numbers used by callers that must tell failures apart.
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrPathNotFound = 3;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrInvalidDrive = 15;
inline constexpr int kErrSharingViolation = 32;
inline constexpr int kErrLockViolation = 33;
inline constexpr int kErrFileExists = 80;
inline constexpr int kErrDirectory = 267;  // a file where a directory was named

// One entry of a directory listing (name as stored, no path).
struct DirEntry {
  std::string name;
  std::uint64_t size = 0;  // 0 for a directory
  Date date;               // last write, local time
  int hour = 0, minute = 0, second = 0;
  bool is_dir = false;
};

// ---- drives and directories ------------------------------------------------

// Takes the drives and the current drive and directory from the environment
// (on Linux: DOSDRIVES and the working directory). Call once at start; false
// with a message when the working directory lies on no drive. Without a call
// the first file operation takes them quietly (drive C: when none fits).
bool init(std::string& error);

// The current drive letter, upper case ('C'..'Z').
char current_drive();
// Makes the drive current; false when the drive does not exist.
bool change_drive(char letter);
// True when the drive exists (has a folder on Linux, a root on Windows).
bool drive_exists(char letter);
// The current directory of a drive: without the drive, without leading or
// trailing backslash ("" at the root). Empty for a drive that does not exist.
std::string current_dir(char drive);
// Changes the current directory (of the path's drive, or of the current drive
// when the path has none); the current drive stays. Returns 0 or the error
// number (2 missing, 3 missing on the way, 267 not a directory).
int change_dir(std::string_view path);
// Full path of the running program, as the operating system reports it.
std::string program_path();

// ---- names of files and folders --------------------------------------------

// A name (or path) with its letters folded as the file system compares
// them: a-z and the accented letters of code page 852 (á/Á, é/É ... ő/Ő,
// ű/Ű) taken as upper case, on both systems. The one folding rule of names.
std::string fold_name(std::string_view name);
// A path made absolute against the current drive and its current directory
// ("D:\ADAT\CEG2"): drive letter upper case, "." and ".." resolved, doubled
// separators and the trailing dots and blanks of names dropped, the names
// spelled as given. Empty when the path is malformed or too long.
std::string full_path(std::string_view path);
// The full path (as full_path) of the folder a file lies in ("D:\ADAT" for
// "\ADAT\I_TVEVO.DBF" on drive D, "D:\" in a root); empty when malformed.
std::string folder_of(std::string_view path);
// 0 when the file functions take `path`; otherwise the error number they
// give for it (3 empty, 123 a bad character, 206 too long). Touches no disk.
int path_error(std::string_view path);
// What two spellings of one file or folder have in common: the full path
// with its letters folded ("d:\cégek\árvíz\" and "\CÉGEK\ÁRVÍZ" on drive D
// give the same). A malformed path is only folded.
std::string path_key(std::string_view path);
// True when the two paths name the same file or folder by their spelling
// (path_key).
bool same_path(std::string_view a, std::string_view b);
// Last-write date and time (local) of a file; false when it cannot be read.
bool file_time(std::string_view path, Date& date, int& hour, int& minute, int& second);

// The directory listing: the last part of `pattern` may hold * and ?; names
// match without regard to letter case. Plain files only, or plain files and
// directories when `include_dirs`. Hidden and system files never. The file
// system's own order. A missing path or drive gives an empty list.
std::vector<DirEntry> list_dir(std::string_view pattern, bool include_dirs);

// ---- whole files -----------------------------------------------------------

// Reads a whole file; false (and `out` empty) when it cannot be read.
bool read_file(std::string_view path, std::string& out, int* error = nullptr);
// Creates or truncates a file and writes `data`. Returns 0 or the error number.
int write_file(std::string_view path, std::string_view data);
// Replaces a file's whole contents by `data` in one step: written to a
// temporary file beside it, flushed, then renamed over it, so that the file
// is at every moment either the old one or the whole new one (made when it
// does not exist). Returns 0 or the error number; no temporary file stays.
int write_file_atomic(std::string_view path, std::string_view data);
// The same with the contents written by `fill` into the new file, from
// offset 0 on (so that they need not be in memory at once); `fill` returns
// 0 or an error number.
class File;
int write_file_atomic_from(std::string_view path, const std::function<int(File&)>& fill);
// Returns 0 or the error number.
int erase_file(std::string_view path);
int rename_file(std::string_view from, std::string_view to);
// Copies a file, replacing the target; the copy keeps the last-write time.
// A source another program writes while it is copied (its size or
// last-write time changed) fails with 32 and leaves the target as it was.
// `each_block`, when given, sees every block of the source in order as it
// goes into the copy (a checksum taken on the way, without a second read).
// Returns 0 or the error number.
int copy_file(std::string_view from, std::string_view to,
              const std::function<void(const char*, std::size_t)>& each_block = {});
bool file_exists(std::string_view path);
// Creates one directory (its parent must exist). 0 when it was made or is
// there already; otherwise the error number.
int make_dir(std::string_view path);
bool dir_exists(std::string_view path);
// Replaces `target` by `replacement` in one step: at every moment the target
// is either the old or the new file. The replacement's name is gone after
// success. Returns 0 or the error number.
int replace_file(std::string_view replacement, std::string_view target);
// Flushes a folder's entries (names made, renamed or erased in it) to the
// device. Returns 0 or the error number.
int flush_dir(std::string_view path);
// Erases the temporary files that the operations here leave in a folder when
// the program dies in the middle of them (create_temp_file's names, a copy's
// passing file). Returns how many were erased.
int erase_leftover_temp_files(std::string_view dir);

// ---- random-access files (tables and index files) ---------------------------

enum class Share { shared, exclusive };
enum class Access { read_only, read_write };

// An open file. Closing happens in the destructor or through close().
class File {
 public:
  virtual ~File() = default;
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads up to n bytes at offset; returns the count read (short at the end).
  virtual std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) = 0;
  // Writes n bytes at offset; returns the count written (short on failure).
  virtual std::size_t write_at(std::uint64_t offset, const void* buf, std::size_t n) = 0;
  virtual std::uint64_t length() = 0;
  // Sets the end of the file. Returns 0 or the error number.
  virtual int truncate(std::uint64_t length) = 0;
  // Flushes to the device. Returns 0 or the error number.
  virtual int sync() = 0;
  // Byte-range locks, retried until granted. Returns 0 or the error number.
  virtual int lock(std::uint64_t offset, std::uint64_t length, bool exclusive) = 0;
  // One attempt only; returns kErrLockViolation when another process holds it.
  virtual int try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) = 0;
  virtual int unlock(std::uint64_t offset, std::uint64_t length) = 0;
  // Returns 0 or the error number of the close.
  virtual int close() = 0;
  // The last error number of this file (after a short read or write).
  virtual int last_error() const = 0;
};

struct OpenResult {
  std::unique_ptr<File> file;  // null on failure
  int error = 0;               // error number on failure
  bool sharing_violation = false;
};

// Opens an existing file. A sharing violation (another process holds the file
// in a conflicting mode) and a refused access are flagged apart from other
// errors.
OpenResult open_file(std::string_view path, Share share, Access access);
// Creates a file (replacing an existing one) for reading and writing.
OpenResult create_file(std::string_view path, Share share);

struct TempFile {
  std::unique_ptr<File> file;  // null on failure
  std::string path;            // remove with erase_file when done (if not empty)
  int error = 0;
};
// Creates a new, uniquely named file in `dir`, exclusive, read-write. With an
// empty `dir` the file lies in the system's temporary folder, has no name
// (`path` empty) and disappears when closed, also when the program dies.
TempFile create_temp_file(std::string_view dir = {});

// ---- fault injection (tests only) --------------------------------------------
// Built only with the tests (RZ_FAULT_INJECTION=1); the shipped programs
// have none of it.

enum class Fault { open, write, flush, rename, lock, crash };
#if RZ_FAULT_INJECTION
// Makes the n-th (1-based, counted from now) operation of a kind fail, as if
// the operating system had refused it. n = 0 disarms. Counting is per kind.
//
// `crash` is a power failure or a killed process instead: it counts every
// write (and cut of a file's length), flush (of a file or a folder), rename
// and delete together, and at the n-th one the process "dies" before that
// operation happens. The model:
//  - every write made since its file's last flush is undone (the file gets
//    back the contents and length it had at its last flush, or at its first
//    write since the crash was armed); files opened before arming are not
//    followed;
//  - names are durable at once: a file created, renamed or deleted stays
//    so (as on a file system that journals its directories in order), and
//    creating a file is durable empty;
//  - then `Crash` is thrown, and from then on every open, write, flush,
//    rename, delete and lock fails as refused, so whatever the unwinding
//    code tries (closing tables, erasing files) reaches nothing, until
//    clear_faults().
// When the crash point is reached while an exception is already unwinding,
// the process dies all the same but nothing more is thrown. A test may make
// the crash a killed process instead (testing.h, crash_keeps_writes): then
// no write is undone.
void inject_fault(Fault kind, int nth);
// Disarms every fault and ends a simulated crash.
void clear_faults();
// How many operations of a kind ran since the last clear (lets a test find
// every possible point to fail).
int fault_count(Fault kind);
// Thrown at the simulated crash.
struct Crash {};
// True from a simulated crash until clear_faults().
bool crashed();
#endif

}  // namespace rz::platform
