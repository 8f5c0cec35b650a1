/*
 * Turns the bytes of one field of a record into a Value and back, switching on the field's type
 * letter. Both directions start at record + field.offset and use exactly field.desc.length bytes.
 * Unknown types decode to an empty Value and are refused when encoding.
 */
#include "tables/dbf/dbf_field.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/date_bytes.h"
#include "base/number_format.h"

namespace rz::tables::dbf {

void decode_field(const FieldInfo& field, const std::uint8_t* record, Value& out) {
  const std::uint8_t* p = record + field.offset;
  const auto len = static_cast<std::size_t>(field.desc.length);
  switch (field.desc.type) {
    case 'C':
      out.kind = Value::Kind::text;
      // Kept whole, trailing blanks included; nothing is trimmed.
      out.text.assign(reinterpret_cast<const char*>(p), len);
      return;
    case 'N':
      out.kind = Value::Kind::number;
      out.number = read_number(std::string_view(reinterpret_cast<const char*>(p), len));
      // The field's width and decimals travel with the number read.
      out.width = field.desc.length;
      out.decimals = field.desc.decimals;
      return;
    case 'D':
      date_from_bytes(std::string_view(reinterpret_cast<const char*>(p), len), out);
      return;
    case 'L':
      out.kind = Value::Kind::logical;
      // Any other first byte, a blank among them, and a zero-length field read false.
      out.logical = len >= 1 && (p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y');
      return;
    default:
      // Resetting means a reused out keeps nothing from an earlier field.
      out = Value{};
      return;
  }
}

Value decode_field(const FieldInfo& field, const std::uint8_t* record) {
  Value v;
  decode_field(field, record, v);
  return v;
}

EncodeResult encode_field(const FieldInfo& field, const Value& value, std::uint8_t* record) {
  std::uint8_t* p = record + field.offset;
  const auto len = static_cast<std::size_t>(field.desc.length);
  switch (field.desc.type) {
    case 'C': {
      if (!value.is_text()) return EncodeResult::wrong_kind;
      const std::size_t n = std::min(len, value.text.size());
      std::memcpy(p, value.text.data(), n);
      // Longer text is cut to the field and shorter text is blank-padded: "AB" in a 5-byte field
      // becomes "AB" followed by three blanks.
      std::memset(p + n, ' ', len - n);
      return EncodeResult::ok;
    }
    case 'N':
      if (!value.is_number()) return EncodeResult::wrong_kind;
      // A false from format_number is reported as too_wide.
      return format_number(value.number, field.desc.length, field.desc.decimals,
                           reinterpret_cast<char*>(p))
                 ? EncodeResult::ok
                 : EncodeResult::too_wide;
    case 'D': {
      if (!value.is_date()) return EncodeResult::wrong_kind;
      char buf[8];
      write_date_bytes(value, buf);
      // A date carried as stored goes back whole, whatever the field's width.
      const std::string_view bytes =
          value.text.empty() ? std::string_view(buf, sizeof buf) : std::string_view(value.text);
      // Either form is cut or blank-padded to the field length, as for C.
      const std::size_t n = std::min(len, bytes.size());
      std::memcpy(p, bytes.data(), n);
      std::memset(p + n, ' ', len - n);
      return EncodeResult::ok;
    }
    case 'L':
      if (!value.is_logical()) return EncodeResult::wrong_kind;
      // A zero-length field is left untouched and still reports ok.
      if (len > 0) {
        p[0] = value.logical ? 'T' : 'F';
        std::memset(p + 1, ' ', len - 1);
      }
      return EncodeResult::ok;
    default:
      // Nothing is written for an unknown type.
      return EncodeResult::wrong_kind;
  }
}

}  // namespace rz::tables::dbf
