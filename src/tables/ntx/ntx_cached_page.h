// A page as the index keeps it in its cache.
#pragma once

#include <array>
#include <cstdint>

#include "tables/ntx/ntx.h"

namespace rz::tables {

struct NtxIndex::Page {
  std::uint32_t ref = 0;  // as the file refers to it
  bool dirty = false;     // changed since read or last written
  std::array<std::uint8_t, ntx::kBlockSize> bytes{};
};

}  // namespace rz::tables
