// The manifest of one backup folder ("MANIFEST.TXT"): which files the run
// saved there, what it wrote while it worked, and what it left in their
// place.
//
// A text file, one entry per line (CR LF), fields separated by a tab, the
// file name last (names are code page 852 bytes, as listed):
//   RIREZODO-MENTES 1                         first line: format and version
//   MAPPA <folder>                            the folder the files belong to
//   MINTA <pattern>                           a name pattern the run may touch
//   MENTVE <size> <sha256> <name>             saved before the first change
//   IRVA <size> <sha256> <name>               contents the run puts in place of
//                                             (or as) the file: recorded before
//                                             it does so
//   VALTOZIK <name>                           the run is changing the file in
//                                             place (until an IRVA line for it)
//   UTANA <size> <sha256> <name>              a saved file as the run left it
//   HIANYZIK <name>                           a saved file the run removed
//   UJ <size> <sha256> <name>                 a file the run created
//   KESZ                                      the run's record is complete
//
// While the run works, the manifest holds the MENTVE, IRVA and VALTOZIK
// lines, rewritten whole and flushed before each change they record, so a
// run cut short anywhere leaves a record of everything it may have done.
// Once the run is over, the IRVA and VALTOZIK lines give way to the UTANA,
// HIANYZIK and UJ lines and KESZ: a finished manifest has the same lines as
// the first version of this format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rz::recovery {

inline constexpr std::string_view kManifestName = "MANIFEST.TXT";

struct FileSum {
  std::string name;  // as listed in the folder
  std::uint64_t size = 0;
  std::string sha256;  // 64 hexadecimal digits
  friend bool operator==(const FileSum&, const FileSum&) = default;
};

struct Manifest {
  std::string folder;                 // "D:\ADAT\CEG1"
  std::vector<std::string> patterns;  // "I_TVEVO*.NTX"
  std::vector<FileSum> saved;
  // Written while the run works (a name may have several IRVA lines: each
  // contents the run gave it):
  std::vector<FileSum> written;       // IRVA
  std::vector<std::string> changing;  // VALTOZIK
  // Written when the run has finished with the folder:
  bool complete = false;
  std::vector<FileSum> after;         // saved files still there
  std::vector<std::string> removed;   // saved files no longer there
  std::vector<FileSum> created;       // files the run made

  friend bool operator==(const Manifest&, const Manifest&) = default;
};

std::string format_manifest(const Manifest& m);
// False when `text` is no manifest (first line, a field or a number wrong).
bool parse_manifest(std::string_view text, Manifest& m);

}  // namespace rz::recovery
