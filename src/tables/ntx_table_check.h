// An index file checked against its table: the checker (ntx_check.h) given
// the key every record gives today, through the key expression and the
// condition stored in the index header.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs.h"
#include "tables/ntx/ntx_check.h"

namespace rz::tables {

class Workspace;

struct NtxTableCheck {
  NtxCheckResult result;
  // Why the table side could not be checked ("" when it was): the header
  // cannot be read, the key or condition does not compile, the table does
  // not open.
  std::string error;

  bool ok() const { return error.empty() && result.ok(); }
};

// Checks the open index file `index` against the table at `table_path`,
// opened shared and read-only in a new work area of `ws` and closed again.
// Failures of the table layer go to `ws`'s error prompt.
NtxTableCheck check_ntx_with_table(platform::File& index, Workspace& ws, std::string_view table_path);

}  // namespace rz::tables
