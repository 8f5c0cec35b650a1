/*
 * Builds table files byte by byte and takes them apart again without the table layer. RawTable
 * keeps the field list and the records as already formatted strings. row() formats one record, and
 * bytes() joins header, descriptors, terminator, records, end mark and trailer; the public fields
 * let a test write headers that disagree with the records. read_raw() parses the same layout into
 * a RawView, and field_bytes() cuts one field out of one of its records. All multi-byte numbers
 * are little-endian.
 */
#include "support/table_builder.h"

#include <cstring>
#include <stdexcept>

namespace rz::test {

namespace {

// Writes the low byte first; only the low 16 bits of v are stored.
void put16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t get16(const std::string& s, std::size_t at) {
  return static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 8);
}

std::uint32_t get32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  // Reads from byte at+3 down to byte at, so the byte at `at` ends up lowest.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

RawTable::RawTable(std::vector<RawField> fields) : fields_(std::move(fields)) {}

std::uint32_t RawTable::header_length() const {
  // The 32-byte file header, 32 bytes per descriptor, the 0x0D terminator and one more byte, then
  // the padding. Two fields give 32 * 3 + 2 = 98.
  return static_cast<std::uint32_t>(32 * (fields_.size() + 1) + 2 + static_cast<std::size_t>(header_padding));
}

std::uint32_t RawTable::record_length() const {
  // One byte for the deletion flag plus every field's length: NAME C 10 and QTY N 5 give 16.
  std::uint32_t n = 1;
  for (const RawField& f : fields_) n += static_cast<std::uint32_t>(f.length);
  return n;
}

RawTable& RawTable::row(const std::vector<std::string>& values, bool deleted) {
  if (values.size() != fields_.size()) throw std::invalid_argument("RawTable::row: wrong number of values");
  std::string rec(1, deleted ? '*' : ' ');
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const auto len = static_cast<std::size_t>(fields_[i].length);
    std::string v = values[i].substr(0, len);
    // C, D and L values are padded on the right and the rest on the left, so "2.5" in N 5 becomes
    // "  2.5". The substr above has already cut the value, so len - v.size() cannot underflow.
    const bool left = fields_[i].type == 'C' || fields_[i].type == 'D' || fields_[i].type == 'L';
    rec += left ? v + std::string(len - v.size(), ' ') : std::string(len - v.size(), ' ') + v;
  }
  records_.push_back(rec);
  return *this;
}

std::string RawTable::bytes() const {
  // The header is zero-filled to its full length, so the byte after the terminator and any
  // header_padding stay 0.
  std::string s(header_length(), '\0');
  s[0] = static_cast<char>(version);
  s[1] = 124;  // 2024-05-17
  s[2] = 5;
  s[3] = 17;
  // stated_count lets a test write a header count that differs from the records actually appended.
  put32(s, 4, stated_count.value_or(static_cast<std::uint32_t>(records_.size())));
  put16(s, 8, header_length());
  put16(s, 10, record_length());
  std::size_t d = 32;
  for (const RawField& f : fields_) {
    // Names are copied up to 11 bytes; shorter ones end on a zero byte left by the fill.
    for (std::size_t i = 0; i < f.name.size() && i < 11; ++i) s[d + i] = f.name[i];
    s[d + 11] = f.type;
    // A character field's length spans bytes 16 and 17, so lengths over 255 fit. Other types keep
    // the length in byte 16 and the decimals in byte 17.
    if (f.type == 'C') {
      put16(s, d + 16, static_cast<std::uint32_t>(f.length));
    } else {
      s[d + 16] = static_cast<char>(f.length);
      s[d + 17] = static_cast<char>(f.decimals);
    }
    d += 32;
  }
  s[d] = 0x0D;
  for (const std::string& r : records_) s += r;
  if (end_mark) s += '\x1A';
  return s + trailer;
}

RawView read_raw(const std::string& s) {
  if (s.size() < 32) throw std::invalid_argument("read_raw: no header");
  RawView v;
  v.version = static_cast<std::uint8_t>(s[0]);
  v.year = 1900 + static_cast<std::uint8_t>(s[1]);
  v.month = static_cast<std::uint8_t>(s[2]);
  v.day = static_cast<std::uint8_t>(s[3]);
  v.stated_count = get32(s, 4);
  v.header_length = get16(s, 8);
  v.record_length = get16(s, 10);
  v.flags = static_cast<std::uint8_t>(s[28]);
  v.code_page = static_cast<std::uint8_t>(s[29]);
  std::uint32_t reclen = 1;
  // Descriptors are read until the 0x0D terminator, the stated header length or the end of the
  // bytes, whichever comes first.
  for (std::size_t d = 32; d + 32 <= v.header_length && d + 32 <= s.size() && s[d] != 0x0D; d += 32) {
    RawField f;
    f.name = std::string(s.c_str() + d, strnlen(s.c_str() + d, 11));
    f.type = s[d + 11];
    if (f.type == 'C') {
      f.length = static_cast<int>(get16(s, d + 16));
    } else {
      f.length = static_cast<std::uint8_t>(s[d + 16]);
      f.decimals = static_cast<std::uint8_t>(s[d + 17]);
    }
    // The record length used below is summed from the descriptors; the header's record_length
    // plays no part in splitting.
    reclen += static_cast<std::uint32_t>(f.length);
    v.fields.push_back(f);
  }
  // Records start at the stated header length, so padding is skipped. A final partial record is
  // left for tail.
  std::size_t at = v.header_length;
  while (at + reclen <= s.size()) {
    v.records.push_back(s.substr(at, reclen));
    at += reclen;
  }
  // The tail is usually the 0x1A end mark plus any trailer. When the stated header length lies
  // past the end of the bytes, the tail is empty.
  v.tail = at <= s.size() ? s.substr(at) : std::string();
  return v;
}

std::string field_bytes(const RawView& view, std::size_t record, std::size_t index) {
  std::size_t at = 1;
  // Offsets start at 1 after the flag byte and add the lengths of the fields before. For NAME C 10
  // and QTY N 5, field 1 starts at 11. records.at throws for a record past the end.
  for (std::size_t i = 0; i < index; ++i) at += static_cast<std::size_t>(view.fields[i].length);
  return view.records.at(record).substr(at, static_cast<std::size_t>(view.fields.at(index).length));
}

}  // namespace rz::test
