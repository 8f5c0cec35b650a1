// Values of the table layer and of key expressions: text (code page 852
// bytes), number (with its display width and decimals), date (possibly
// empty, or carried as stored: see base/date_bytes.h), logical, or nil.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace rz {

using Date = platform::Date;

struct Value {
  enum class Kind : std::uint8_t { nil, text, number, date, logical };
  Kind kind = Kind::nil;
  std::string text;   // Kind::text; Kind::date: the bytes of a date carried as stored
  double number = 0;  // Kind::number
  int width = 0;      // Kind::number: display width (digits, sign and point)
  int decimals = 0;   // Kind::number
  Date date;          // Kind::date (the empty date when carried as stored)
  bool logical = false;

  static Value Text(std::string_view t) {
    Value v; v.kind = Kind::text; v.text = t; return v;
  }
  static Value Number(double n, int width, int decimals) {
    Value v; v.kind = Kind::number; v.number = n; v.width = width; v.decimals = decimals; return v;
  }
  static Value DateV(Date d) {
    Value v; v.kind = Kind::date; v.date = d; return v;
  }
  static Value Logical(bool b) {
    Value v; v.kind = Kind::logical; v.logical = b; return v;
  }
  bool is_text() const { return kind == Kind::text; }
  bool is_number() const { return kind == Kind::number; }
  bool is_date() const { return kind == Kind::date; }
  bool is_logical() const { return kind == Kind::logical; }
  bool is_nil() const { return kind == Kind::nil; }
};

// A field of a table: name (upper case, at most 10 characters), type letter
// ('C', 'N', 'D', 'L'), length and decimals. A structure list is a vector of
// these, in record order.
struct FieldDesc {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
  friend bool operator==(const FieldDesc&, const FieldDesc&) = default;
};

}  // namespace rz
