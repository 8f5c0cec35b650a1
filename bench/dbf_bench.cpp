// Records per second of the table layer's bulk paths on 100,000 records of
// 300 bytes: append-from copying whole records (same structure), append-from
// copying field by field (the target has more fields), and pack (every third
// record deleted).
//
//   build/native/dbf_bench [records]
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "platform/fs.h"
#include "platform/testing.h"
#include "support/scripted_error_prompt.h"
#include "tables/workspace.h"

namespace {

using rz::FieldDesc;
using rz::tables::Workspace;

// The widths add up to 299 bytes. With the one-byte deletion flag, each record is 300 bytes, and
// fill() writes the fields byte for byte in this same order.
const std::vector<FieldDesc> kSource = {{"NAME", 'C', 100, 0}, {"ADDR", 'C', 150, 0}, {"CODE", 'N', 10, 0},
                                        {"AMOUNT", 'N', 12, 2}, {"DAY", 'D', 8, 0},   {"OK", 'L', 1, 0},
                                        {"NOTE", 'C', 18, 0}};

// Cuts the text to n bytes, then pads it to exactly n. Numbers are aligned to the right and texts
// to the left, so pad("12", 5, true) gives "   12" and pad("ab", 4, false) gives "ab  ".
std::string pad(std::string s, std::size_t n, bool right) {
  if (s.size() > n) s.resize(n);
  return right ? std::string(n - s.size(), ' ') + s : s + std::string(n - s.size(), ' ');
}

// Writes the source table's records straight after its header.
void fill(const std::string& host, int records, int deleted_every) {
  std::string body;
  // Reserves room for every record plus the one closing byte added after the loop.
  body.reserve(static_cast<std::size_t>(records) * 300 + 1);
  char num[32];
  for (int i = 1; i <= records; ++i) {
    // The deletion flag: '*' on every deleted_every-th record, so a value of 3 marks records 3, 6,
    // 9 and so on. A value of 0 marks none.
    body += (deleted_every && i % deleted_every == 0) ? '*' : ' ';
    body += pad("Customer " + std::to_string(i), 100, false);
    body += pad(std::to_string(i % 977) + " Kossuth Lajos utca " + std::to_string(i % 211), 150, false);
    body += pad(std::to_string(i), 10, true);
    std::snprintf(num, sizeof num, "%.2f", i * 1.25);
    body += pad(num, 12, true);
    // Seven fixed characters plus the last digit of i fill the eight-byte date field.
    body += "2024051" + std::to_string(i % 10);
    body += (i % 2) ? 'T' : 'F';
    body += pad("note", 18, false);
  }
  body += '\x1A';
  std::FILE* f = std::fopen(host.c_str(), "r+b");
  std::fseek(f, 0, SEEK_END);
  // Steps back one byte from the end, so the body overwrites the table's last byte and the body's
  // own 0x1A becomes the new last byte.
  std::fseek(f, std::ftell(f) - 1, SEEK_SET);  // over the end mark
  std::fwrite(body.data(), 1, body.size(), f);
  std::fclose(f);
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void report(const char* what, int records, double secs) {
  std::printf("%-28s %8d records %8.3f s %12.0f records/s\n", what, records, secs, records / secs);
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
  char dir[] = "/tmp/dbf_bench_XXXXXX";
  // mkdtemp replaces the XXXXXX in place and creates the folder, so dir then holds the real path.
  if (!mkdtemp(dir)) return 1;
  // Maps drive C to the temporary folder, so names such as "C:\\SRC.dbf" resolve inside it.
  if (!rz::platform::testing::set_drives({{'C', dir}}, 'C', "")) return 1;
  rz::test::ScriptedErrorPrompt prompt;
  {
    Workspace db(prompt);
    db.DBCREATE("SRC", kSource);
    // Runs after DBCREATE, because fill opens the existing file and appends behind the header that
    // DBCREATE wrote.
    fill(rz::platform::testing::host_path("C:\\SRC.dbf"), records, 0);

    db.DBCREATE("WHOLE", kSource);
    db.DBUSEAREA(true, "WHOLE", {}, false);
    auto t0 = std::chrono::steady_clock::now();
    db.DBAPP("SRC");
    db.DBCLOSEAREA();
    report("append-from, whole records", static_cast<int>(records), seconds_since(t0));

    std::vector<FieldDesc> wider = kSource;
    // One extra field makes the target's structure differ from SRC, which forces the
    // field-by-field copy.
    wider.push_back({"EXTRA", 'C', 5, 0});
    db.DBCREATE("FIELDS", wider);
    db.DBUSEAREA(true, "FIELDS", {}, false);
    t0 = std::chrono::steady_clock::now();
    db.DBAPP("SRC");
    db.DBCLOSEAREA();
    report("append-from, field by field", records, seconds_since(t0));

    db.DBCREATE("PACKED", kSource);
    fill(rz::platform::testing::host_path("C:\\PACKED.dbf"), records, 3);
    db.DBUSEAREA(true, "PACKED", {}, false);
    t0 = std::chrono::steady_clock::now();
    db.DBPACK();
    db.DBCLOSEAREA();
    report("pack (1 in 3 deleted)", records, seconds_since(t0));
    // The scripted prompt collects errors instead of asking. Only the first one is printed.
    if (!prompt.asked.empty()) std::printf("errors: %s\n", prompt.asked.front().text().c_str());
  }
  // Drives are unmapped before the folder they point to is removed.
  rz::platform::testing::reset_drives();
  std::filesystem::remove_all(dir);
  return 0;
}
