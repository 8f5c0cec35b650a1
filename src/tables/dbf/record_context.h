// What key expressions need of a work area: its fields, the bytes of its
// current record, other areas by alias, and the few area operations that
// expression functions call (RECNO, LAST_REC). The work area
// (tables/work_area.h) and the index check's record of a table block
// (tables/work_area_index.cpp) implement it; the key-expression compiler
// (tables/keyexpr/keyexpr.h) only uses it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/value.h"

namespace rz::tables {

struct FieldInfo {
  FieldDesc desc;       // name, type, length, decimals
  std::uint32_t offset; // of the field's bytes in the record (flag byte is offset 0)
};

class RecordContext {
 public:
  virtual ~RecordContext() = default;

  // Field number (0-based) of a name, compared without regard to letter case;
  // -1 when the area has no such field.
  virtual int field_index(std::string_view name) const = 0;
  virtual int field_count() const = 0;
  virtual const FieldInfo& field(int index) const = 0;
  // The current record's bytes (flag byte first). At the end position a blank
  // record. Valid until the area moves or changes.
  virtual const std::uint8_t* record() = 0;
  // Another open area by alias (without regard to case); null when none.
  virtual RecordContext* by_alias(std::string_view alias) = 0;
  // The current record number (RECNO()).
  virtual std::uint32_t recno() = 0;
  // LAST_REC(key): soft seek in the controlling index for the key, soft seek
  // off afterwards, skip back one record, return the record number.
  virtual std::uint32_t last_rec(const Value& key) = 0;
};

}  // namespace rz::tables
