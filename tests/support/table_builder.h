// Table files built and taken apart byte by byte, independently of the table
// layer, so that tests can hand it files the way the application writes them
// and check what it wrote:
//
//   rz::test::RawTable t({{"NAME", 'C', 10}, {"QTY", 'N', 5, 1}});
//   t.row({"Alma", "2.5"}).row({"Korte", "1.0"}, /*deleted=*/true);
//   drives.write_file("C:\\DATA\\T.DBF", t.bytes());
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz::test {

struct RawField {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

class RawTable {
 public:
  explicit RawTable(std::vector<RawField> fields);

  std::uint8_t version = 0x03;
  // The header's record count; the true count when not set.
  std::optional<std::uint32_t> stated_count;
  // Bytes between the terminator pair and the first record (inside the
  // header length).
  int header_padding = 0;
  // Whether the 0x1A end-of-file byte follows the last record.
  bool end_mark = true;
  // Bytes appended after everything (a torn last record, say).
  std::string trailer;

  // Adds a record from field texts: C and D left-aligned, N and others
  // right-aligned, each blank-padded or cut to its field's length.
  RawTable& row(const std::vector<std::string>& values, bool deleted = false);

  std::string bytes() const;
  std::uint32_t header_length() const;
  std::uint32_t record_length() const;

 private:
  std::vector<RawField> fields_;
  std::vector<std::string> records_;
};

// What a table file holds, read by hand.
struct RawView {
  std::uint8_t version = 0;
  int year = 0, month = 0, day = 0;  // last update (year in full)
  std::uint32_t stated_count = 0;
  std::uint32_t header_length = 0;
  std::uint32_t record_length = 0;
  std::uint8_t flags = 0;        // byte 28
  std::uint8_t code_page = 0;    // byte 29
  std::vector<RawField> fields;
  std::vector<std::string> records;  // whole records, flag byte first
  std::string tail;                  // bytes after the last whole record
};

// Takes a table file apart. REQUIRES: at least a 32-byte header.
RawView read_raw(const std::string& bytes);

// The bytes of field `index` of a record of a view.
std::string field_bytes(const RawView& view, std::size_t record, std::size_t index);

}  // namespace rz::test
