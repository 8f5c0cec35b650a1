// The bytes of a table file: a 32-byte header, 32-byte field descriptors, a
// terminator, the records, an end-of-file mark. Numbers are little-endian.
//
// Header:
//   OFFSET SIZE  CONTENT
//        0    1  version byte (written 0x03: no memo fields)
//        1    3  date of last update: year - 1900, month, day
//        4    4  record count (written; readers take it from the file length)
//        8    2  header length: the first record starts here
//       10    2  record length (written; readers recompute it)
//       12   16  reserved
//       28    1  flags, bit 0: production index
//       29    1  code page mark
//       30    2  reserved
// Descriptor (from offset 32, one per field, a slot starting 0x0D ends them):
//        0   11  name, upper case, 0x00-padded (byte 10 always 0x00)
//       11    1  type letter C N D L (F read as N)
//       16    1  length (C: low byte)
//       17    1  decimals (C: high byte of the length)
// The creator writes 0x0D 0x00 after the last descriptor, both inside the
// header length. Records follow without gaps: a flag byte (' ' present, '*'
// deleted) and the field values. After the last record one 0x1A.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "tables/dbf/record_context.h"

namespace rz::tables::dbf {

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr std::uint8_t kTerminator = 0x0D;
inline constexpr std::uint8_t kEndOfFile = 0x1A;
inline constexpr std::uint8_t kVersionPlain = 0x03;
inline constexpr std::uint8_t kPresent = ' ';
inline constexpr std::uint8_t kDeleted = '*';
inline constexpr int kMaxNameLength = 10;
inline constexpr int kMaxCharLength = 65535;
inline constexpr int kMaxNumericLength = 255;
// Longest record the header's 16-bit record length can state.
inline constexpr std::uint32_t kMaxRecordLength = 65535;
// Most fields a header length (16 bits) can describe: 32 * (n + 1) + 2.
inline constexpr int kMaxFields = 2046;

// True for every version byte a reader accepts.
bool version_known(std::uint8_t version);
// True for the version bytes that announce a memo file beside the table.
bool version_has_memo(std::uint8_t version);

// What the header holds that a reader uses or a rewrite keeps.
struct Header {
  std::uint8_t version = kVersionPlain;
  std::uint32_t header_length = 0;
  std::array<std::uint8_t, kHeaderSize> raw{};  // as read, for the kept bytes
};

// Reads the 32 header bytes. False when the version byte is unknown.
bool parse_header(const std::uint8_t* bytes, Header& out);

enum class DescriptorResult { ok, unknown_type };

// Reads the descriptors from the bytes between offset 32 and the header
// length (`bytes` starts at offset 32). Fields get their record offsets
// (flag byte is offset 0); F fields are listed as N.
DescriptorResult parse_descriptors(const std::uint8_t* bytes, std::size_t size,
                                   std::vector<FieldInfo>& out);

// Number of descriptor slots the header length leaves room for.
std::size_t descriptor_slots(std::uint32_t header_length);

// 1 + the sum of the field lengths.
std::uint32_t record_length(const std::vector<FieldInfo>& fields);

// The header of a rewrite: version 0x03, the date, count, header and record
// length; reserved bytes and code page mark as read; of the flags only bit 0.
void write_header(const Header& read, platform::Date date, std::uint32_t count,
                  std::uint32_t record_length, std::uint8_t* out);

// 1 + the sum of the field lengths of a structure. REQUIRES: lengths
// checked (at most kMaxFields fields of at most kMaxCharLength bytes).
std::uint32_t record_length(const std::vector<FieldDesc>& fields);

// The whole beginning of a new, empty table: header, descriptors, 0x0D 0x00
// and the end-of-file byte. The reserved bytes and the code page mark are
// those of `kept` (the header of a table the new one replaces), zeros
// without. REQUIRES: fields already checked (names at most 10 bytes after
// cutting, lengths in range, record length at most kMaxRecordLength).
std::string new_table(const std::vector<FieldDesc>& fields, platform::Date date,
                      const Header* kept = nullptr);

// Record count of a file: whole records between the header and the end.
std::uint32_t count_from_length(std::uint64_t file_length, std::uint32_t header_length,
                                std::uint32_t record_length);

// The bytes of a file around its header and records that the reader itself
// does not use.
struct FileEdges {
  std::uint64_t length = 0;
  // The byte right after the last descriptor, when it lies inside the header
  // length (0 otherwise).
  std::uint8_t terminator = 0;
  // The first byte after the last whole record, when there is one.
  std::uint8_t after_records = kEndOfFile;
};

// Whether a table may be changed without losing what its file holds. The
// reader takes the record count from the file length and the record length
// from the descriptors, so it reads any file; but a rewrite keeps only what
// the reader sees. A file is whole when the descriptors end with the
// terminator inside the header length, the header's record length is that
// of the descriptors, the file holds at least the records the header counts,
// and after the last whole record comes nothing or the end-of-file mark (a
// torn record begins with its flag byte).
// REQUIRES: `header` read from a file of `edges.length` bytes, not shorter
// than the header length; `fields` its descriptors. When it is not, `why`
// (if given) receives the check that failed, in words (code page 852).
bool whole_for_change(const Header& header, const std::vector<FieldInfo>& fields, const FileEdges& edges,
                      const char** why = nullptr);

}  // namespace rz::tables::dbf
