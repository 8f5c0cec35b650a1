// Tables read by Debian's python3-dbfread, a DBF reader written apart from
// this system, for the POSIX tests that check what another program reads.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace rz::test {

// True when /usr/bin/python3 can import dbfread.
inline bool dbfread_available() {
  return std::filesystem::exists("/usr/bin/python3") &&
         std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
}

// What the reader makes of a table: "count N version V", the fields, one
// line per record and "deleted N"; or its error. Texts are decoded
// strictly with `encoding`, or, when it is empty, by the table's code page
// mark. `scratch` is a folder for the reader's script.
inline std::string dbfread_listing(const std::string& host_path, const std::filesystem::path& scratch,
                                   std::string_view encoding = "cp852") {
  static constexpr const char* kReader = R"PY(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding=(sys.argv[2] or None), char_decode_errors='strict')
print('count', t.header.numrecords, 'version', t.header.dbversion)
print('fields', ' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
for r in t:
    print('|'.join('%s=%s' % (k, ascii(v)) for k, v in r.items()))
print('deleted', len(list(t.deleted)))
)PY";
  const std::filesystem::path script = scratch / "read_dbf.py";
  std::ofstream(script) << kReader;
  const std::string cmd = "/usr/bin/python3 '" + script.string() + "' '" + host_path + "' '" +
                          std::string(encoding) + "' 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

}  // namespace rz::test
