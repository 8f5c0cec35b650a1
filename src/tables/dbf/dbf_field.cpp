#include "tables/dbf/dbf_field.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/number_format.h"

namespace rz::tables::dbf {

namespace {

bool digits(const std::uint8_t* p, int n, int& out) {
  out = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    out = out * 10 + (p[i] - '0');
  }
  return true;
}

void put_digits(std::uint8_t* p, int n, int value) {
  for (int i = n - 1; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

Date decode_date(const std::uint8_t* bytes) {
  int y = 0, m = 0, d = 0;
  if (!digits(bytes, 4, y) || !digits(bytes + 4, 2, m) || !digits(bytes + 6, 2, d)) return {};
  if (y == 0 || m < 1 || m > 12 || d < 1 || d > 31) return {};
  return Date{y, m, d};
}

void decode_field(const FieldInfo& field, const std::uint8_t* record, Value& out) {
  const std::uint8_t* p = record + field.offset;
  const auto len = static_cast<std::size_t>(field.desc.length);
  switch (field.desc.type) {
    case 'C':
      out.kind = Value::Kind::text;
      out.text.assign(reinterpret_cast<const char*>(p), len);
      return;
    case 'N':
      out.kind = Value::Kind::number;
      out.number = read_number(std::string_view(reinterpret_cast<const char*>(p), len));
      out.width = field.desc.length;
      out.decimals = field.desc.decimals;
      return;
    case 'D':
      out.kind = Value::Kind::date;
      out.date = len >= 8 ? decode_date(p) : Date{};
      return;
    case 'L':
      out.kind = Value::Kind::logical;
      out.logical = len >= 1 && (p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y');
      return;
    default:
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
      std::memset(p + n, ' ', len - n);
      return EncodeResult::ok;
    }
    case 'N':
      if (!value.is_number()) return EncodeResult::wrong_kind;
      return format_number(value.number, field.desc.length, field.desc.decimals,
                           reinterpret_cast<char*>(p))
                 ? EncodeResult::ok
                 : EncodeResult::too_wide;
    case 'D': {
      if (!value.is_date()) return EncodeResult::wrong_kind;
      std::uint8_t buf[8];
      if (value.date.empty()) {
        std::memset(buf, ' ', 8);
      } else {
        put_digits(buf, 4, value.date.year);
        put_digits(buf + 4, 2, value.date.month);
        put_digits(buf + 6, 2, value.date.day);
      }
      const std::size_t n = std::min<std::size_t>(len, 8);
      std::memcpy(p, buf, n);
      std::memset(p + n, ' ', len - n);
      return EncodeResult::ok;
    }
    case 'L':
      if (!value.is_logical()) return EncodeResult::wrong_kind;
      if (len > 0) {
        p[0] = value.logical ? 'T' : 'F';
        std::memset(p + 1, ' ', len - 1);
      }
      return EncodeResult::ok;
    default:
      return EncodeResult::wrong_kind;
  }
}

}  // namespace rz::tables::dbf
