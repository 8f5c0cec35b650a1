// The bytes of an index file: 1024-byte blocks, little-endian numbers.
//
// Block 0, the header:
//   OFFSET SIZE  CONTENT
//        0    2  type flags (written 0x0006)
//        2    2  update counter, +1 at every header write
//        4    4  root page offset
//        8    4  first free page offset, 0 when none
//       12    2  item size = key length + 8
//       14    2  key length
//       16    2  key decimals
//       18    2  MaxKeys, keys per page
//       20    2  half page = MaxKeys / 2
//       22  256  key expression text, 0-terminated unless it fills all 256
//      278    1  unique flag          279  1  0
//      280    1  descending flag      281  1  0
//      282  256  condition text, 0-terminated (used with type flag 0x0001)
//      538   10  index name (used when it starts with a byte >= 32)
//      550    1  custom flag
//      551  473  zeros
//
// Every other block is a page:
//        0    2  number of keys k (0..MaxKeys)
//        2    2*(MaxKeys+1)  offset within the page of the item in each slot
//  2*MaxKeys+4   (MaxKeys+1) items: child page offset (4), record number (4),
//                key bytes. Slots 0..k-1 hold the keys in order; slot k only
//                the child after the last key. A newly formatted page has
//                its items in slot order.
// A free page has 0 keys; slot 0's child field links the next free page.
#pragma once

#include <cstdint>
#include <string>

#include "base/little_endian.h"

namespace rz::tables::ntx {

inline constexpr std::uint32_t kBlockSize = 1024;
// The byte whose lock guards an index shared with other programs.
inline constexpr std::uint64_t kLockOffset = 1000000000;

inline constexpr std::uint16_t kTypeCondition = 0x0001;
inline constexpr std::uint16_t kTypeWritten = 0x0006;
inline constexpr std::uint16_t kTypeLargeFile = 0x0200;  // pages by block number
inline constexpr std::uint16_t kTypeRefused = 0x7800;    // bits 0x0800..0x4000

inline constexpr int kKeyTextSize = 256;
inline constexpr int kNameSize = 10;

struct Header {
  std::uint16_t type = kTypeWritten;
  std::uint16_t counter = 0;
  std::uint32_t root = 0;
  std::uint32_t free_page = 0;
  std::uint16_t item_size = 0;
  std::uint16_t key_length = 0;
  std::uint16_t decimals = 0;
  std::uint16_t max_keys = 0;
  std::uint16_t half_page = 0;
  std::string key_text;   // at most 256 bytes
  bool unique = false;
  bool descending = false;
  std::string condition;  // as stored (empty when none)
  std::string name;       // as stored, at most 10 bytes (empty when none)
  bool custom = false;

  // True when the condition is in force (type flag and a usable text).
  bool has_condition() const;
};

// Reads block 0. False when it fails the reader's checks: refused type
// bits, a type without both 0x0002 and 0x0004 (0x0003 alone passes), an
// empty key text or one starting below code 32, or a key length / MaxKeys
// that no page can hold.
bool parse_header(const std::uint8_t* block, Header& out);

// Writes the whole block 0 (zeros where nothing is stored).
void serialize_header(const Header& h, std::uint8_t* block);

// Writes the first 12 bytes: type, counter, root, free page.
void serialize_header_prefix(const Header& h, std::uint8_t* prefix12);

// Byte offset where the items of a page start.
inline std::uint32_t items_start(int max_keys) { return 2u * static_cast<std::uint32_t>(max_keys) + 4u; }

// True when MaxKeys items of this key length fit into one page.
bool page_layout_fits(int key_length, int max_keys);

// The index name from a file path: the name without directory and
// extension, upper case, at most 10 characters.
std::string name_from_path(const std::string& path);

// The index code names the byte-order helpers as its own (ntx::get32).
using rz::get16;
using rz::get32;
using rz::put16;
using rz::put32;

}  // namespace rz::tables::ntx
