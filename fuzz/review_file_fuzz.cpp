// Edited review reports of any bytes: reading must end, and what it reads
// must keep its promises (a whole file refused with a reason, or rows
// whose texts are trimmed code page 852 and whose lines lie in the file).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "conversion/review_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const rz::conversion::ReviewFile f = rz::conversion::read_review_file(bytes);
  if (!f.error.empty() && !f.rows.empty()) std::abort();
  if (f.error.empty() && f.separator != ';' && f.separator != ',' && f.separator != '\t') std::abort();
  int previous = 1;
  for (const auto& row : f.rows) {
    if (row.line <= previous || static_cast<std::size_t>(row.line) > size + 1) std::abort();
    previous = row.line;
    for (const auto& part : row.parts) {
      if (!part) continue;
      if (!part->empty() && (part->front() == ' ' || part->back() == ' ')) std::abort();
      rz::conversion::looks_like_spreadsheet_date(*part);
    }
    if (row.record != 0 && row.record_text.find_first_not_of("0123456789") != std::string::npos) std::abort();
  }
  return 0;
}
