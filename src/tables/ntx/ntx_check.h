// The index checker: reads an index file on its own (no prompt, no cache)
// and lists every problem it finds, for tests after each change and for the
// people who look after the data (tools/ntxcheck).
//
// It checks the header against the reader's rules and the writer's form,
// every page reachable from the root (key count, item offsets inside the
// page, children all set or all clear, child offsets inside the file, all
// leaves at one depth, no page reached twice), the order of all keys in an
// in-order walk, the free-page chain (free pages hold no keys, no loop, not
// also in the tree), pages neither in the tree nor free, and, when given the
// table side, that every record is in the index exactly once with the key
// its record gives today.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "tables/ntx/ntx_format.h"

namespace rz::tables {

struct NtxCheckOptions {
  // The table side: the number of records, and the key record n (1-based)
  // gives now. key_of returns false for a record that does not belong in
  // the index (its condition is false). Without key_of only the file is
  // checked.
  std::uint32_t record_count = 0;
  std::function<bool(std::uint32_t recno, std::string& key)> key_of;
  // Stops listing after this many problems (the count goes on).
  std::size_t max_listed = 200;
};

struct NtxCheckResult {
  bool header_read = false;     // block 0 could be read and parsed
  ntx::Header header;
  std::uint64_t keys = 0;       // keys reached in the tree
  std::uint64_t pages = 0;      // pages in the tree
  std::uint64_t free_pages = 0; // pages on the free chain
  int depth = 0;                // levels, 1 for a root-only tree
  std::uint64_t problem_count = 0;
  std::vector<std::string> problems;  // the first max_listed of them

  bool ok() const { return problem_count == 0; }
};

// Checks an open index file.
NtxCheckResult check_ntx(platform::File& file, const NtxCheckOptions& options = {});

}  // namespace rz::tables
