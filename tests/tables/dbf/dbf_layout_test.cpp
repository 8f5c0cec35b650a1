// The table file layout and the field encodings, on bytes in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tables/dbf/dbf_field.h"
#include "tables/dbf/dbf_layout.h"

namespace rz::tables::dbf {
namespace {

// Builds one 32-byte field descriptor. Bytes 16 and 17 are given raw, so a test can spell a
// character length as low and high byte; an 11-character name fills the name bytes with no zero
// after it.
std::vector<std::uint8_t> descriptor(const char* name, char type, int b16, int b17) {
  std::vector<std::uint8_t> d(32, 0);
  std::memcpy(d.data(), name, std::min<std::size_t>(std::strlen(name), 11));
  d[11] = static_cast<std::uint8_t>(type);
  d[16] = static_cast<std::uint8_t>(b16);
  d[17] = static_cast<std::uint8_t>(b17);
  return d;
}

std::vector<std::uint8_t> join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// All 256 byte values are tried, so version_known must accept exactly the ten listed; the memo
// check then splits those ten six to four.
TEST(DbfVersion, AcceptsExactlyTheKnownVersionBytes) {
  const std::vector<int> known = {0x03, 0x06, 0x30, 0x31, 0x83, 0x86, 0xE5, 0xE6, 0xF5, 0xF6};
  for (int v = 0; v < 256; ++v) {
    const bool expected = std::find(known.begin(), known.end(), v) != known.end();
    EXPECT_EQ(version_known(static_cast<std::uint8_t>(v)), expected) << "version " << v;
  }
  for (int v : {0x83, 0x86, 0xE5, 0xE6, 0xF5, 0xF6}) EXPECT_TRUE(version_has_memo(static_cast<std::uint8_t>(v)));
  for (int v : {0x03, 0x06, 0x30, 0x31}) EXPECT_FALSE(version_has_memo(static_cast<std::uint8_t>(v)));
}

TEST(DbfDescriptors, ReadsFieldsOffsetsAndSixteenBitCharacterLengths) {
  // The bytes 0x2C and 0x01 read as 0x012C = 300 for a character field. Offsets start after the
  // flag byte: 1, then 1+300 = 301, 301+12 = 313 and 313+8 = 321, giving a record length of 321+1
  // = 322.
  const auto bytes = join({descriptor("NAME", 'C', 0x2C, 0x01), descriptor("PRICE", 'F', 12, 2),
                           descriptor("BORN", 'D', 8, 0), descriptor("OK", 'L', 1, 0),
                           std::vector<std::uint8_t>{0x0D, 0x00}});
  std::vector<FieldInfo> fields;
  ASSERT_EQ(parse_descriptors(bytes.data(), bytes.size(), fields), DescriptorResult::ok);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].desc, (FieldDesc{"NAME", 'C', 300, 0}));
  EXPECT_EQ(fields[1].desc, (FieldDesc{"PRICE", 'N', 12, 2}));  // F is listed as N
  EXPECT_EQ(fields[2].desc, (FieldDesc{"BORN", 'D', 8, 0}));
  EXPECT_EQ(fields[3].desc, (FieldDesc{"OK", 'L', 1, 0}));
  EXPECT_EQ(fields[0].offset, 1u);
  EXPECT_EQ(fields[1].offset, 301u);
  EXPECT_EQ(fields[2].offset, 313u);
  EXPECT_EQ(fields[3].offset, 321u);
  EXPECT_EQ(record_length(fields), 322u);
}

// With no 0x0D, parsing stops at the end of the buffer. The 11 name bytes are read as only the
// first 10.
TEST(DbfDescriptors, WithoutTerminatorEverySlotIsAFieldAndByteTenIsIgnored) {
  auto name11 = descriptor("ABCDEFGHIJK", 'C', 3, 0);  // byte 10 holds 'K'
  const auto bytes = join({name11, descriptor("B", 'N', 5, 0)});
  std::vector<FieldInfo> fields;
  ASSERT_EQ(parse_descriptors(bytes.data(), bytes.size(), fields), DescriptorResult::ok);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].desc.name, "ABCDEFGHIJ");
  EXPECT_EQ(fields[1].desc.name, "B");
}

TEST(DbfDescriptors, UnknownTypeLetterIsRefused) {
  for (char type : {'M', 'B', 'G', 'I', 'c', '\0'}) {
    // The first field is valid, so the refusal comes from the second field's letter; lower-case
    // 'c' and a zero byte are refused like the rest.
    const auto bytes = join({descriptor("A", 'C', 3, 0), descriptor("X", type, 10, 0)});
    std::vector<FieldInfo> fields;
    EXPECT_EQ(parse_descriptors(bytes.data(), bytes.size(), fields), DescriptorResult::unknown_type)
        << "type " << int(type);
  }
}

TEST(DbfLayout, NewTableIsHeaderDescriptorsTerminatorAndEndMark) {
  const std::string t = new_table({{"LONGFIELDNAME", 'C', 300, 0}, {"N", 'N', 7, 2}}, Date{2026, 12, 16});
  // Header, two descriptors, the terminator pair and the 0x1A end mark, with no records: 32 * 3 +
  // 2 + 1 = 99.
  ASSERT_EQ(t.size(), 32u * 3 + 2 + 1);
  const auto* p = reinterpret_cast<const std::uint8_t*>(t.data());
  EXPECT_EQ(p[0], 0x03);
  EXPECT_EQ(p[1], 126);
  EXPECT_EQ(p[2], 12);
  EXPECT_EQ(p[3], 16);
  EXPECT_EQ(p[4] | p[5] | p[6] | p[7], 0);            // no records
  EXPECT_EQ(p[8] | (p[9] << 8), 98);                   // 32 * 3 + 2
  EXPECT_EQ(p[10] | (p[11] << 8), 1 + 300 + 7);
  for (int i = 12; i < 32; ++i) EXPECT_EQ(p[i], 0) << i;
  // The name is cut to 10 characters, and byte 10 is zero.
  EXPECT_EQ(std::string(t.data() + 32, 11), std::string("LONGFIELDN\0", 11));  // cut to 10
  EXPECT_EQ(p[32 + 11], 'C');
  EXPECT_EQ(p[32 + 16], 0x2C);
  EXPECT_EQ(p[32 + 17], 0x01);
  EXPECT_EQ(p[64 + 11], 'N');
  EXPECT_EQ(p[64 + 16], 7);
  EXPECT_EQ(p[64 + 17], 2);
  EXPECT_EQ(p[96], 0x0D);
  EXPECT_EQ(p[97], 0x00);
  EXPECT_EQ(p[98], 0x1A);
}

TEST(DbfLayout, RewrittenHeaderKeepsReservedBytesAndCodePageAndOnlyTheIndexFlag) {
  std::uint8_t in[32];
  for (int i = 0; i < 32; ++i) in[i] = static_cast<std::uint8_t>(0x40 + i);
  in[0] = 0x83;
  in[8] = 0x62;
  in[9] = 0x01;  // header length 354
  in[28] = 0xFF;
  Header h;
  // The input is version 0x83 with header length 0x0162 = 354 and byte 28 set to 0xFF. The rest
  // are filler bytes 0x40+i, to show which are copied.
  ASSERT_TRUE(parse_header(in, h));
  std::uint8_t out[32];
  write_header(h, Date{2001, 2, 3}, 70000, 0x1234, out);
  EXPECT_EQ(out[0], 0x03);
  EXPECT_EQ(out[1], 101);
  EXPECT_EQ(out[2], 2);
  EXPECT_EQ(out[3], 3);
  EXPECT_EQ(out[4] | (out[5] << 8) | (out[6] << 16) | (out[7] << 24), 70000);
  EXPECT_EQ(out[8] | (out[9] << 8), 354);
  EXPECT_EQ(out[10] | (out[11] << 8), 0x1234);
  for (int i = 12; i < 28; ++i) EXPECT_EQ(out[i], in[i]) << i;
  // Of byte 28, only the lowest bit survives, so 0xFF is written as 0x01. The version is forced to
  // 0x03, and count, header length and record length come from the arguments.
  EXPECT_EQ(out[28], 0x01);
  EXPECT_EQ(out[29], in[29]);
  EXPECT_EQ(out[30], in[30]);
  EXPECT_EQ(out[31], in[31]);
}

TEST(DbfLayout, NewTableInPlaceOfAnotherKeepsItsReservedBytesAndCodePageMark) {
  Header old;
  for (std::size_t i = 0; i < 32; ++i) old.raw[i] = static_cast<std::uint8_t>(0x80 + i);
  const std::string t = new_table({{"A", 'C', 3, 0}}, Date{2026, 12, 16}, &old);
  const auto* p = reinterpret_cast<const std::uint8_t*>(t.data());
  EXPECT_EQ(p[0], 0x03);
  EXPECT_EQ(p[3], 16);
  EXPECT_EQ(p[4] | p[5] | p[6] | p[7], 0);
  // A single C 3 field gives a header length of 32 * 2 + 2 = 66 and a record length of 1 + 3 = 4.
  EXPECT_EQ(p[8] | (p[9] << 8), 66);
  EXPECT_EQ(p[10] | (p[11] << 8), 4);
  for (int i = 12; i < 28; ++i) EXPECT_EQ(p[i], old.raw[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(p[28], 0);  // no production index: none was written
  for (int i = 29; i < 32; ++i) EXPECT_EQ(p[i], old.raw[static_cast<std::size_t>(i)]) << i;
  // From the descriptors on, the file is the same as a table made without the old header.
  EXPECT_EQ(t.substr(32), new_table({{"A", 'C', 3, 0}}, Date{2026, 12, 16}).substr(32));
}

TEST(DbfLayout, RecordCountComesFromTheFileLength) {
  struct Case { std::uint64_t length; std::uint32_t header, record, count; };
  // The count is (length - header) / record, rounded down, and 0 when the file is shorter than its
  // header. 99 leaves one spare byte, giving 0; 117 gives 1 (nine bytes of a second record); 118
  // gives 2; and 10 gives 0.
  for (const Case& c : {Case{98, 98, 10, 0}, Case{99, 98, 10, 0}, Case{108, 98, 10, 1},
                        Case{109, 98, 10, 1}, Case{117, 98, 10, 1}, Case{118, 98, 10, 2},
                        Case{10, 98, 10, 0}})
    EXPECT_EQ(count_from_length(c.length, c.header, c.record), c.count) << c.length;
}

// ---- field values ----

FieldInfo field(char type, int length, int decimals = 0) { return FieldInfo{{"F", type, length, decimals}, 1}; }

std::string encoded(const FieldInfo& f, const Value& v, EncodeResult* result = nullptr) {
  // The buffer is filled with '#', so any byte the encoder leaves alone shows as '#'; byte 0
  // stands for the flag, and the field starts at offset 1.
  std::vector<std::uint8_t> rec(1 + static_cast<std::size_t>(f.desc.length), '#');
  EncodeResult r = encode_field(f, v, rec.data());
  if (result) *result = r;
  return std::string(rec.begin() + 1, rec.end());
}

Value decoded(const FieldInfo& f, const std::string& bytes) {
  // A leading blank takes the place of the flag byte, so the field lies at offset 1.
  const std::string rec = " " + bytes;
  return decode_field(f, reinterpret_cast<const std::uint8_t*>(rec.data()));
}

TEST(DbfField, CharacterIsCutOrPaddedAndReadWithTrailingBlanks) {
  // The value is cut from the right to six bytes; a byte such as 0xA0 is stored as given.
  EXPECT_EQ(encoded(field('C', 6), Value::Text("* ABCDEF")), "* ABCD");
  EXPECT_EQ(encoded(field('C', 6), Value::Text("\xA0rv")), "\xA0rv   ");
  EXPECT_EQ(encoded(field('C', 3), Value::Text("")), "   ");
  EXPECT_EQ(decoded(field('C', 5), "ab   ").text, "ab   ");
  const std::string long_text(300, 'x');
  EXPECT_EQ(encoded(field('C', 300), Value::Text(long_text + "yz")), long_text);
}

TEST(DbfField, NumbersAreRightAlignedWithTheFieldsDecimals) {
  struct Case { double n; int len, dec; const char* bytes; };
  // The field's decimals, not the value's, decide the format: -3.5 passed with 0 decimals is
  // written as " -3.50" in N 6,2.
  for (const Case& c : {Case{12, 4, 0, "  12"}, Case{-3.5, 6, 2, " -3.50"}, Case{0, 5, 1, "  0.0"},
                        Case{1234, 4, 0, "1234"}})
    EXPECT_EQ(encoded(field('N', c.len, c.dec), Value::Number(c.n, 10, 0)), c.bytes) << c.n;
  EncodeResult r{};
  // 12345 does not fit in four places, so the field is filled with '*' and too_wide is returned.
  EXPECT_EQ(encoded(field('N', 4), Value::Number(12345, 10, 0), &r), "****");
  EXPECT_EQ(r, EncodeResult::too_wide);
}

TEST(DbfField, NumbersReadBlankAsZeroAndStopAtTheFirstOtherCharacter) {
  struct Case { const char* bytes; double n; };
  // The leading number is read and the rest ignored: "12x45" gives 12, and "*****" gives 0.
  for (const Case& c : {Case{"     ", 0}, Case{"   12", 12}, Case{" -3.5", -3.5}, Case{"12x45", 12},
                        Case{"*****", 0}})
    EXPECT_DOUBLE_EQ(decoded(field('N', 5, 1), c.bytes).number, c.n) << c.bytes;
  const Value v = decoded(field('N', 7, 2), "   1.25");
  // Width and decimals of the read value come from the field, here 7 and 2.
  EXPECT_EQ(v.width, 7);
  EXPECT_EQ(v.decimals, 2);
}

TEST(DbfField, DatesAreEightDigitsOrEightBlanks) {
  EXPECT_EQ(encoded(field('D', 8), Value::DateV(Date{2024, 5, 7})), "20240507");
  EXPECT_EQ(encoded(field('D', 8), Value::DateV(Date{})), "        ");
  EXPECT_EQ(decoded(field('D', 8), "20240507").date, (Date{2024, 5, 7}));
  EXPECT_EQ(decoded(field('D', 8), "20240229").date, (Date{2024, 2, 29}));
  const Value blank = decoded(field('D', 8), "        ");
  EXPECT_TRUE(blank.date.empty());
  EXPECT_EQ(blank.text, "");
}

TEST(DbfField, DatesThatAreNoCalendarDateAreCarriedAsStored) {
  // These cover month 13, month 0, the 30th of February, the 29th of February in a non-leap year,
  // zeros, blanks and letters. Each reads as a date kind with an empty date, keeps its bytes in
  // text, and is written back unchanged.
  for (const char* bytes : {"20241300", "20240015", "20230230", "20230229", "00000000", "2024 5 7", "abcdefgh"}) {
    SCOPED_TRACE(bytes);
    const Value v = decoded(field('D', 8), bytes);
    ASSERT_TRUE(v.is_date());
    EXPECT_TRUE(v.date.empty());
    EXPECT_EQ(v.text, bytes);
    EXPECT_EQ(encoded(field('D', 8), v), bytes);
  }
  // A real date read again after a stored one leaves nothing of it behind.
  Value v = decoded(field('D', 8), "20241300");
  const std::string rec = " 20240507";
  // The three-argument form decodes into an existing value, whose stored text must be cleared once
  // the bytes form a real date.
  decode_field(field('D', 8), reinterpret_cast<const std::uint8_t*>(rec.data()), v);
  EXPECT_EQ(v.date, (Date{2024, 5, 7}));
  EXPECT_EQ(v.text, "");
}

TEST(DbfField, LogicalsReadTYAndWriteTF) {
  // Only T, t, Y and y read as true; any other byte, blank included, reads as false.
  for (const char* t : {"T", "t", "Y", "y"}) EXPECT_TRUE(decoded(field('L', 1), t).logical) << t;
  for (const char* f : {"F", "f", "N", " ", "?", "1"}) EXPECT_FALSE(decoded(field('L', 1), f).logical) << f;
  EXPECT_EQ(encoded(field('L', 1), Value::Logical(true)), "T");
  EXPECT_EQ(encoded(field('L', 1), Value::Logical(false)), "F");
}

TEST(DbfField, WrongKindLeavesTheFieldUnchanged) {
  struct Case { FieldInfo f; Value v; };
  // Each value's kind differs from its field's type, so encode_field must return wrong_kind and
  // leave every byte '#'.
  for (const Case& c : {Case{field('C', 3), Value::Number(1, 10, 0)}, Case{field('N', 3), Value::Text("1")},
                        Case{field('D', 8), Value::Text("20240101")}, Case{field('L', 1), Value{}},
                        Case{field('N', 3), Value::Logical(true)}}) {
    EncodeResult r{};
    const std::string out = encoded(c.f, c.v, &r);
    EXPECT_EQ(r, EncodeResult::wrong_kind);
    EXPECT_EQ(out, std::string(static_cast<std::size_t>(c.f.desc.length), '#'));
  }
}

}  // namespace
}  // namespace rz::tables::dbf
