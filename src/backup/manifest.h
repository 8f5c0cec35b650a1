// The manifest of one backup folder ("MANIFEST.TXT"): which files the run
// saved there, and what it left in their place.
//
// A text file, one entry per line (CR LF), fields separated by a tab, the
// file name last (names are code page 852 bytes, as listed):
//   RIREZODO-MENTES 1                         first line: format and version
//   MAPPA <folder>                            the folder the files belong to
//   MINTA <pattern>                           a name pattern the run may touch
//   MENTVE <size> <sha256> <name>             saved before the first change
//   UTANA <size> <sha256> <name>              a saved file as the run left it
//   HIANYZIK <name>                           a saved file the run removed
//   UJ <size> <sha256> <name>                 a file the run created
//   KESZ                                      the run's record is complete
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rz::backup {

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

}  // namespace rz::backup
