/*
 * Reads and writes the header block of an index file and holds the small checks on it.
 * parse_header decodes every field from its fixed offset, then refuses the block by its type bits,
 * its key text and whether the page layout fits a block. serialize_header zeroes the whole block
 * before storing the fields, so unstored bytes, the gaps at 279 and 281 and the ends of short
 * texts all come out as zeros. serialize_header_prefix writes only the first 12 bytes: type,
 * counter, root and free page.
 */
#include "tables/ntx/ntx_format.h"

#include <cstring>

namespace rz::tables::ntx {

namespace {

// A 0-terminated text field of `size` bytes (no terminator when full).
std::string read_text(const std::uint8_t* p, std::size_t size) {
  // Stops at the first zero or at `size`, so a text that fills all 256 bytes keeps every byte and
  // needs no terminator.
  std::size_t n = 0;
  while (n < size && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

void write_text(std::uint8_t* p, std::size_t size, const std::string& t) {
  // Copies at most `size` bytes and writes no terminator; the zeros after a shorter text come from
  // the memset in serialize_header.
  std::memcpy(p, t.data(), t.size() < size ? t.size() : size);
}

}  // namespace

bool Header::has_condition() const {
  return (type & kTypeCondition) != 0 && !condition.empty() &&
         static_cast<unsigned char>(condition[0]) >= 32;
}

bool page_layout_fits(int key_length, int max_keys) {
  if (key_length < 1 || max_keys < 2) return false;
  // Offset table of 2 * (MaxKeys + 1) bytes plus the 2-byte count, then MaxKeys + 1 items of
  // key_length + 8 bytes; for key length 10 and MaxKeys 50 that is 104 + 51 * 18 = 1022 bytes,
  // which fits.
  const long need = 2L * max_keys + 4 + (static_cast<long>(max_keys) + 1) * (key_length + 8);
  return need <= static_cast<long>(kBlockSize);
}

bool parse_header(const std::uint8_t* b, Header& h) {
  h = Header{};
  h.type = get16(b + 0);
  h.counter = get16(b + 2);
  h.root = get32(b + 4);
  h.free_page = get32(b + 8);
  h.item_size = get16(b + 12);
  h.key_length = get16(b + 14);
  h.decimals = get16(b + 16);
  h.max_keys = get16(b + 18);
  h.half_page = get16(b + 20);
  h.key_text = read_text(b + 22, kKeyTextSize);
  h.unique = b[278] != 0;
  h.descending = b[280] != 0;
  h.condition = read_text(b + 282, kKeyTextSize);
  h.name = read_text(b + 538, kNameSize);
  h.custom = b[550] != 0;

  if (h.type & kTypeRefused) return false;
  // Both 0x0002 and 0x0004 must be set, whatever else is; the only other type accepted is exactly
  // 0x0003.
  if ((h.type & 0x0006) != 0x0006 && h.type != 0x0003) return false;
  if (h.key_text.empty() || static_cast<unsigned char>(h.key_text[0]) < 32) return false;
  // Beyond the header's own rules: a layout no page can hold would send
  // every page access out of the block.
  if (!page_layout_fits(h.key_length, h.max_keys)) return false;
  return true;
}

void serialize_header_prefix(const Header& h, std::uint8_t* p) {
  put16(p + 0, h.type);
  put16(p + 2, h.counter);
  put32(p + 4, h.root);
  put32(p + 8, h.free_page);
}

void serialize_header(const Header& h, std::uint8_t* b) {
  std::memset(b, 0, kBlockSize);
  serialize_header_prefix(h, b);
  put16(b + 12, h.item_size);
  put16(b + 14, h.key_length);
  put16(b + 16, h.decimals);
  put16(b + 18, h.max_keys);
  put16(b + 20, h.half_page);
  write_text(b + 22, kKeyTextSize, h.key_text);
  b[278] = h.unique ? 1 : 0;
  b[280] = h.descending ? 1 : 0;
  write_text(b + 282, kKeyTextSize, h.condition);
  write_text(b + 538, kNameSize, h.name);
  b[550] = h.custom ? 1 : 0;
}

std::string name_from_path(const std::string& path) {
  // "C:\DATA\cust.ntx" gives "CUST"; any of backslash, slash or colon ends the directory part.
  std::size_t start = path.find_last_of("\\/:");
  start = start == std::string::npos ? 0 : start + 1;
  std::string base = path.substr(start);
  const std::size_t dot = base.find_last_of('.');
  // dot > 0 keeps a name whose only dot is its first byte, such as ".ntx", whole.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  if (base.size() > static_cast<std::size_t>(kNameSize)) base.resize(kNameSize);
  // Only ASCII letters are raised; other bytes stay as they are.
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return base;
}

}  // namespace rz::tables::ntx
