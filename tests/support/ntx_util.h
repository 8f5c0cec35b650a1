// Index files in memory for the index tests: a new index over a memory
// file, reopening its bytes, walking it in key order, checking its bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime_error.h"
#include "tables/ntx/ntx.h"
#include "tables/ntx/ntx_check.h"

namespace rz::test {

using Bytes = std::shared_ptr<std::string>;
using KeyRec = std::pair<std::string, std::uint32_t>;

// A new, empty (not yet built) character index of `key_length` over `bytes`.
std::unique_ptr<tables::NtxIndex> new_memory_index(const Bytes& bytes, int key_length,
                                                   ErrorPrompt& prompt,
                                                   bool unique = false,
                                                   platform::Share share = platform::Share::exclusive);
// Builds a new index from (key, recno) pairs in the given order.
std::unique_ptr<tables::NtxIndex> built_memory_index(const Bytes& bytes, int key_length,
                                                     const std::vector<KeyRec>& pairs,
                                                     ErrorPrompt& prompt,
                                                     bool unique = false);
// Opens the index held in `bytes`.
std::unique_ptr<tables::NtxIndex> open_memory_index(
    const Bytes& bytes, ErrorPrompt& prompt,
    platform::Share share = platform::Share::exclusive,
    platform::Access access = platform::Access::read_write);
// `text` padded with blanks (or cut) to `length`.
std::string padded(std::string_view text, int length);
// Every (key, recno) from first() on with next().
std::vector<KeyRec> walk_forward(tables::NtxIndex& index);
// Every (key, recno) from last() on with prev(), in reverse.
std::vector<KeyRec> walk_backward(tables::NtxIndex& index);
// The checker over `bytes`; with `expected`, every record number of it must
// be in the index with its key, in a table of `record_count` records (the
// highest record number of `expected` when 0).
tables::NtxCheckResult check_bytes(const Bytes& bytes, const std::vector<KeyRec>* expected = nullptr,
                                   std::uint32_t record_count = 0);
// The problems of a check, one per line (for failure messages).
std::string problems_text(const tables::NtxCheckResult& result);

}  // namespace rz::test
