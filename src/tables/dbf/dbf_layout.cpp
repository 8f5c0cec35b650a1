/*
 * Reads and writes the fixed parts of a table file: the header, the field descriptors, and the
 * record-length and record-count arithmetic built on them. parse_header and parse_descriptors fill
 * the Header and FieldInfo list the reader works from. write_header and new_table produce the
 * bytes of a rewrite or of a fresh, empty table. count_from_length and whole_for_change decide how
 * many records a file holds and whether it may be rewritten. A record is one flag byte plus the
 * field lengths, which ties field offsets to record_length.
 */
#include "tables/dbf/dbf_layout.h"

#include "base/cp852_text.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/little_endian.h"

namespace rz::tables::dbf {

namespace {

void put_date(std::uint8_t* p, platform::Date date) {
  // The year byte can only hold 1900 to 2155; others are clamped, so 2024 is stored as 124 and
  // 1850 as 0.
  p[0] = static_cast<std::uint8_t>(std::clamp(date.year - 1900, 0, 255));
  p[1] = static_cast<std::uint8_t>(date.month);
  p[2] = static_cast<std::uint8_t>(date.day);
}

}  // namespace

bool version_known(std::uint8_t version) {
  switch (version) {
    case 0x03: case 0x06: case 0x30: case 0x31: case 0x83:
    case 0x86: case 0xE5: case 0xE6: case 0xF5: case 0xF6:
      return true;
    default:
      return false;
  }
}

// Each version listed here is also accepted by version_known.
bool version_has_memo(std::uint8_t version) {
  switch (version) {
    case 0x83: case 0x86: case 0xE5: case 0xE6: case 0xF5: case 0xF6:
      return true;
    default:
      return false;
  }
}

bool parse_header(const std::uint8_t* bytes, Header& out) {
  // The raw bytes are copied even for an unknown version, so out is filled whatever this returns.
  std::memcpy(out.raw.data(), bytes, kHeaderSize);
  out.version = bytes[0];
  out.header_length = get16(bytes + 8);
  return version_known(out.version);
}

std::size_t descriptor_slots(std::uint32_t header_length) {
  // Partial slots are dropped: a header length of 130 gives (130 - 32) / 32 = 3 slots, the two
  // bytes left over being the terminator pair.
  return header_length < kHeaderSize ? 0 : (header_length - kHeaderSize) / kDescriptorSize;
}

DescriptorResult parse_descriptors(const std::uint8_t* bytes, std::size_t size,
                                   std::vector<FieldInfo>& out) {
  out.clear();
  // Offset 1 because byte 0 of every record is the flag byte.
  std::uint32_t offset = 1;
  // Only whole slots inside size are read; without a terminator every slot is taken as a field.
  for (std::size_t slot = 0; (slot + 1) * kDescriptorSize <= size; ++slot) {
    const std::uint8_t* d = bytes + slot * kDescriptorSize;
    if (d[0] == kTerminator) break;
    FieldInfo f;
    // Byte 10 counts as 0x00 whatever it holds.
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(kMaxNameLength) && d[n] != 0) ++n;
    f.desc.name.assign(reinterpret_cast<const char*>(d), n);
    char type = static_cast<char>(d[11]);
    switch (type) {
      case 'C':
        // A C length spans bytes 16 and 17, so it can exceed 255, and its decimals are always 0.
        f.desc.length = static_cast<int>(get16(d + 16));
        f.desc.decimals = 0;
        break;
      case 'N': case 'F':
        type = 'N';
        f.desc.length = d[16];
        f.desc.decimals = d[17];
        break;
      case 'D': case 'L':
        f.desc.length = d[16];
        f.desc.decimals = 0;
        break;
      default:
        // Returns at once, leaving out holding the fields read so far.
        return DescriptorResult::unknown_type;
    }
    f.desc.type = type;
    f.offset = offset;
    offset += static_cast<std::uint32_t>(f.desc.length);
    out.push_back(std::move(f));
  }
  return DescriptorResult::ok;
}

std::uint32_t record_length(const std::vector<FieldInfo>& fields) {
  std::uint32_t n = 1;
  for (const FieldInfo& f : fields) n += static_cast<std::uint32_t>(f.desc.length);
  return n;
}

void write_header(const Header& read, platform::Date date, std::uint32_t count,
                  std::uint32_t rec_length, std::uint8_t* out) {
  // Starting from the bytes read keeps the reserved bytes and the code page mark; the writes below
  // overwrite the rest.
  std::memcpy(out, read.raw.data(), kHeaderSize);
  out[0] = kVersionPlain;
  put_date(out + 1, date);
  put32(out + 4, count);
  put16(out + 8, read.header_length);
  put16(out + 10, rec_length);
  out[28] = static_cast<std::uint8_t>(read.raw[28] & 0x01);
}

std::uint32_t record_length(const std::vector<FieldDesc>& fields) {
  std::uint32_t n = 1;
  for (const FieldDesc& f : fields) n += static_cast<std::uint32_t>(f.length);
  return n;
}

std::string new_table(const std::vector<FieldDesc>& fields, platform::Date date, const Header* kept) {
  // One 32-byte slot for the header and one per field, plus the 0x0D 0x00 pair: two fields give 32
  // * 3 + 2 = 98.
  const std::uint32_t header_length = static_cast<std::uint32_t>(kHeaderSize * (fields.size() + 1) + 2);
  // One byte more for the end-of-file mark; the zero fill gives names their 0x00 padding and
  // unused bytes their zeros.
  std::string out(header_length + 1, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  const std::uint32_t rec_length = record_length(fields);
  if (kept != nullptr) {
    // Reserved bytes 12..27, code page mark 29, reserved 30..31.
    std::memcpy(p + 12, kept->raw.data() + 12, 16);
    std::memcpy(p + 29, kept->raw.data() + 29, 3);
  }
  p[0] = kVersionPlain;
  put_date(p + 1, date);
  put32(p + 4, 0);
  put16(p + 8, header_length);
  put16(p + 10, rec_length);
  std::uint8_t* d = p + kHeaderSize;
  for (const FieldDesc& f : fields) {
    std::memcpy(d, f.name.data(), std::min<std::size_t>(f.name.size(), kMaxNameLength));
    d[11] = static_cast<std::uint8_t>(f.type);
    // A C length is written as 16 bits over bytes 16 and 17; other types keep length and decimals
    // in one byte each.
    if (f.type == 'C') {
      put16(d + 16, static_cast<std::uint32_t>(f.length));
    } else {
      d[16] = static_cast<std::uint8_t>(f.length);
      d[17] = static_cast<std::uint8_t>(f.decimals);
    }
    d += kDescriptorSize;
  }
  d[0] = kTerminator;
  d[1] = 0x00;
  // With no records, the end-of-file mark follows the header directly.
  p[header_length] = kEndOfFile;
  return out;
}

std::uint32_t count_from_length(std::uint64_t file_length, std::uint32_t header_length,
                                std::uint32_t rec_length) {
  // The zero check also prevents a division by zero.
  if (file_length <= header_length || rec_length == 0) return 0;
  // A partial record is dropped: header 98, record length 19 and a 156-byte file give 58 / 19 = 3,
  // with one byte left over.
  const std::uint64_t n = (file_length - header_length) / rec_length;
  // Record numbers are 32-bit; the end position needs one more.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max() - 1));
}

bool whole_for_change(const Header& header, const std::vector<FieldInfo>& fields, const FileEdges& edges,
                      const char** why) {
  const auto fails = [why](const char* check) {
    if (why != nullptr) *why = check;
    return false;
  };
  // The checks run in this order, and the first to fail is the one reported through why.
  if (edges.terminator != kTerminator) return fails("a mezőleírások végjele hiányzik"_cp852);
  const std::uint32_t rec_length = record_length(fields);
  if (get16(header.raw.data() + 10) != rec_length) {
    return fails("a fejléc rekordhossza nem egyezik a mezőkével"_cp852);
  }
  const std::uint32_t stated = get32(header.raw.data() + 4);
  // A file with more records than the header states passes; only fewer fails.
  if (count_from_length(edges.length, header.header_length, rec_length) < stated) {
    return fails("kevesebb rekord van benne, mint amennyit a fejléc mond"_cp852);
  }
  if (edges.after_records != kEndOfFile) return fails("csonka az utolsó rekord"_cp852);
  return true;
}

}  // namespace rz::tables::dbf
