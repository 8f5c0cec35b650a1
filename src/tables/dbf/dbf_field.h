// Field values as stored in a record, code page 852 bytes as they are:
//   C  the bytes, trailing blanks included; written cut or blank-padded
//   N  leading blanks, sign, digits, point, decimals; blank reads as 0;
//      written right-aligned with the field's decimals, "*" when too wide
//   D  YYYYMMDD, eight blanks for the empty date; bytes that are neither
//      read as a date carried as stored and are written back as they were
//      (base/date_bytes.h)
//   L  "T", "t", "Y", "y" read true; written "T" or "F"
#pragma once

#include <cstdint>
#include <string>

#include "tables/dbf/record_context.h"
#include "base/value.h"

namespace rz::tables::dbf {

// The value of a field in a record (`record` points at the flag byte).
Value decode_field(const FieldInfo& field, const std::uint8_t* record);
// The same into `out`, reusing its text capacity.
void decode_field(const FieldInfo& field, const std::uint8_t* record, Value& out);

enum class EncodeResult { ok, wrong_kind, too_wide };

// Writes a value into its field of a record. A value of the wrong kind leaves
// the field unchanged; a number too wide fills it with "*".
EncodeResult encode_field(const FieldInfo& field, const Value& value, std::uint8_t* record);

}  // namespace rz::tables::dbf
