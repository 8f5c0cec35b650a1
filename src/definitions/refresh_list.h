// What the start directory installs into an application directory: four
// definition tables whose records are replaced group by group, and three
// families of form files copied over the application's own.
#pragma once

#include <array>
#include <string_view>

namespace rz::definitions {

// The operation text that selects the record refresh; any other operation
// text is a file pattern appended to the file name.
inline constexpr std::string_view kRecordRefresh = "A";

struct RefreshEntry {
  std::string_view file;       // application file name, no extension
  std::string_view operation;  // kRecordRefresh, or a pattern such as "*.*"
  std::string_view source;     // start-directory table (record refresh only)
};

// The refresh list, in the order it is worked through.
inline constexpr std::array<RefreshEntry, 7> kRefreshList = {{
    {"I_ANDEF", kRecordRefresh, "ANDEF"},
    {"I_TRDEF", kRecordRefresh, "TRDEF"},
    {"I_TPDEF", kRecordRefresh, "TPDEF"},
    {"I_OPDEF", kRecordRefresh, "OPDEF"},
    {"I_VEFOM", "*.*", ""},
    {"I_KONTO", "*.*", ""},
    {"I_TRFOM", "*.*", ""},
}};

}  // namespace rz::definitions
