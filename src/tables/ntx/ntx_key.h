// Index keys: how a value becomes the fixed-length byte string an index file
// orders by, how a stored key reads back, and the order of keys.
//
//   C  the text cut to the key length or padded with blanks
//   N  right-aligned in the key length with the key decimals, leading blanks
//      as "0"; a negative number has its "-" turned into "0" and then every
//      digit c of the key replaced by char(92 - c), so "-12" in 4 bytes is
//      ",,+*" and sorts before "0000"
//   D  YYYYMMDD, eight blanks for the empty date
//   L  "T" or "F"
//
// Keys compare as unsigned bytes, no collation. A search key shorter than
// the stored keys (texts only) equals every key it is a prefix of.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace rz::tables {

enum class KeyType : char { character = 'C', number = 'N', date = 'D', logical = 'L' };

// The shape of one index's keys.
struct KeyFormat {
  KeyType type = KeyType::character;
  int length = 0;    // bytes per key
  int decimals = 0;  // numeric keys only
  bool descending = false;
};

// Largest key length a page can hold (MaxKeys 2).
inline constexpr int kMaxKeyLength = 256;

// MaxKeys of a new index file: d = 1022 / (length + 10); d - 1, or d - 2
// when d is even and d - 1 > 2 (so that it is even where possible).
// REQUIRES: 1 <= key_length <= kMaxKeyLength.
int ntx_max_keys(int key_length);

// Key type, length and decimals a new index takes from its key's value on a
// blank record. False for a value that cannot be a key (nil). The length may
// come out 0 (an all-trimmed text); the caller reports that.
bool key_format_for(const Value& value, KeyFormat& out);

// Encodes a value as a stored key of exactly fmt.length bytes (numbers use
// fmt.decimals). False for a value that cannot be a key.
bool encode_key(const Value& value, const KeyFormat& fmt, std::string& out);

// Encodes a search value "as a key of its own kind": a text shorter than
// the key length stays short (it then matches every key it begins); other
// kinds are encoded whole. False for a value that cannot be a key.
bool encode_search_key(const Value& value, const KeyFormat& fmt, std::string& out);

// Reads a stored key back as a value of the index's key type.
Value decode_key(std::string_view key, const KeyFormat& fmt);

// Orders key `a` (possibly a shorter search key) against stored key `b`:
// < 0, 0, > 0 in index order (descending indexes invert). Bytes compare
// unsigned over the shorter length; then a shorter character key equals a
// longer one it begins unless `exact`, and otherwise the shorter is smaller.
int compare_keys(std::string_view a, std::string_view b, KeyType type, bool descending,
                 bool exact);

}  // namespace rz::tables
