/*
 * Turns values into the fixed-length byte keys an index file stores and orders, and reads them
 * back. key_format_for fixes type, length and decimals from a sample value; encode_key cuts, pads
 * or formats a value to exactly that length; encode_search_key leaves texts short so they match as
 * prefixes; decode_key undoes the numeric encoding; compare_keys orders keys bytewise. Encoding
 * and decoding of numbers must stay inverse: decode_key knows a negative key only by its leading
 * ','.
 */
#include "tables/ntx/ntx_key.h"

#include <algorithm>
#include <cstring>

#include "base/date_bytes.h"
#include "base/number_format.h"

namespace rz::tables {

int ntx_max_keys(int key_length) {
  // Length 10: d = 51, odd, MaxKeys 50. Length 8: d = 56, even, MaxKeys 54. Length 256: d = 3,
  // MaxKeys 2. Length 200: d = 4, even but d - 1 is not above 2, so MaxKeys 3.
  const int d = 1022 / (key_length + 10);
  if (d % 2 == 0 && d - 1 > 2) return d - 2;
  return d - 1;
}

bool key_format_for(const Value& value, KeyFormat& out) {
  out = KeyFormat{};
  switch (value.kind) {
    case Value::Kind::text:
      out.type = KeyType::character;
      out.length = static_cast<int>(std::min<std::size_t>(value.text.size(), kMaxKeyLength));
      return true;
    case Value::Kind::number:
      // The value's width already counts the point and the decimals.
      out.type = KeyType::number;
      // A width past kMaxKeyLength is cut to 256, like a text.
      out.length = std::min(value.width, kMaxKeyLength);
      out.decimals = value.decimals;
      return true;
    case Value::Kind::date:
      out.type = KeyType::date;
      out.length = 8;
      return true;
    case Value::Kind::logical:
      out.type = KeyType::logical;
      out.length = 1;
      return true;
    case Value::Kind::nil:
      break;
  }
  return false;
}

namespace {

void encode_number(double n, int length, int decimals, std::string& out) {
  format_number(n, length, decimals, out);
  std::size_t i = 0;
  while (i < out.size() && out[i] == ' ') out[i++] = '0';
  if (i < out.size() && out[i] == '-') {
    out[i] = '0';
    // Every digit is flipped, the zeros just written included, so larger magnitudes give smaller
    // bytes and negatives sort below all positives. Only digits change; a decimal point stays.
    for (char& c : out)
      if (c >= '0' && c <= '9') c = static_cast<char>(92 - c);
  }
}

}  // namespace

bool encode_key(const Value& value, const KeyFormat& fmt, std::string& out) {
  // A negative length is treated as 0.
  const std::size_t len = static_cast<std::size_t>(std::max(fmt.length, 0));
  switch (value.kind) {
    case Value::Kind::text:
      out.assign(value.text, 0, std::min(len, value.text.size()));
      // Pads a short text with blanks to the full key length; a longer one was already cut by
      // assign.
      out.resize(len, ' ');
      return true;
    case Value::Kind::number:
      encode_number(value.number, fmt.length, fmt.decimals, out);
      return true;
    case Value::Kind::date:
      out.resize(8);
      write_date_bytes(value, out.data());
      return true;
    case Value::Kind::logical:
      out.assign(1, value.logical ? 'T' : 'F');
      return true;
    case Value::Kind::nil:
      break;
  }
  out.clear();
  return false;
}

bool encode_search_key(const Value& value, const KeyFormat& fmt, std::string& out) {
  if (value.kind == Value::Kind::text) {
    const std::size_t len = static_cast<std::size_t>(std::max(fmt.length, 0));
    out.assign(value.text, 0, std::min(len, value.text.size()));
    return true;
  }
  return encode_key(value, fmt, out);
}

Value decode_key(std::string_view key, const KeyFormat& fmt) {
  switch (fmt.type) {
    case KeyType::character:
      return Value::Text(key);
    case KeyType::number: {
      std::string t(key);
      // 92 - c is its own inverse, and it maps '.' (46) to itself, so flipping every byte restores
      // the digits: ",,+*" gives "0012", then the first byte becomes '-', giving "-012", read as
      // -12.
      if (!t.empty() && t[0] == ',') {
        for (char& c : t) c = static_cast<char>(92 - c);
        t[0] = '-';
      }
      const ParsedNumber p = parse_number(t);
      // The width is the stored key's length, not the format's.
      return Value::Number(p.value, static_cast<int>(key.size()), fmt.decimals);
    }
    case KeyType::date:
      return date_from_bytes(key);
    case KeyType::logical:
      return Value::Logical(!key.empty() && key[0] == 'T');
  }
  return Value{};
}

int compare_keys(std::string_view a, std::string_view b, KeyType type, bool descending,
                 bool exact) {
  const std::size_t n = std::min(a.size(), b.size());
  // n == 0 skips memcmp when either key is empty.
  int r = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (r == 0 && a.size() != b.size()) {
    if (a.size() < b.size())
      r = (type == KeyType::character && !exact) ? 0 : -1;
    else
      r = 1;
  }
  // Normalised to -1, 0 or 1 before a descending index flips the sign.
  r = r < 0 ? -1 : (r > 0 ? 1 : 0);
  return descending ? -r : r;
}

}  // namespace rz::tables
