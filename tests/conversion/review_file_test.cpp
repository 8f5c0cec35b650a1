/*
 * Tests read_review_file, which reads back a review list after a person has edited it in a
 * spreadsheet. It detects the encoding and the separator, finds columns by their header names and
 * unwraps ="..." cells. It returns the rows with their texts in code page 852, or a whole-file
 * error. utf16 and windows1250 rebuild the bytes that different spreadsheets save, and expect_rows
 * compares each parsed row with an Expected. Further tests cover trimming, record numbers, per-row
 * refusals, error texts, formula cells and date-like texts.
 */
#include "conversion/review_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/text_file_encoding.h"
#include "platform/cp852_table.h"
#include "support/cp852_text.h"

namespace rz::conversion {
namespace {

using test::cp852;

// UTF-8 as UTF-16 with its byte-order mark, as Excel's "Unicode szöveg".
std::string utf16(std::string_view utf8, bool little_endian) {
  // The byte-order mark comes first, and the reader must name the encoding UTF-16LE or UTF-16BE
  // from it.
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  const auto put = [&](char32_t unit) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out += little_endian ? lo : hi;
    out += little_endian ? hi : lo;
  };
  // There is no increment in this loop because next_utf8 moves i past each decoded character.
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t ch = 0;
    if (!platform::next_utf8(utf8, i, ch)) throw std::invalid_argument("test text");
    // Characters above the 16-bit range become a surrogate pair. For U+1F600 the subtraction
    // leaves 0xF600, so the units are 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (ch >= 0x10000) {
      put(0xD800 + ((ch - 0x10000) >> 10));
      put(0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      put(ch);
    }
  }
  return out;
}

// The Hungarian letters of a UTF-8 text in Windows-1250, as a Hungarian
// Excel saves "CSV (pontosvesszővel tagolt)".
std::string windows1250(std::string_view utf8) {
  // Only these twelve letters are converted, and every other byte is copied unchanged.
  static const std::pair<const char*, char> kLetters[] = {
      {"á", '\xE1'}, {"é", '\xE9'}, {"í", '\xED'}, {"ó", '\xF3'}, {"ö", '\xF6'}, {"ő", '\xF5'},
      {"ú", '\xFA'}, {"ü", '\xFC'}, {"ű", '\xFB'}, {"Á", '\xC1'}, {"É", '\xC9'}, {"Ő", '\xD5'}};
  std::string out(utf8);
  for (const auto& [letter, byte] : kLetters) {
    // Each listed letter is two bytes in UTF-8 and is replaced by one byte. The loop repeats until
    // no copy of that letter is left.
    for (std::size_t at; (at = out.find(letter)) != std::string::npos;) out.replace(at, 2, 1, byte);
  }
  return out;
}

// line is the file line on which the row begins, so a line end inside a quoted cell moves later
// rows down.
struct Expected {
  int line;
  const char* folder;
  std::uint32_t record;
  const char* check;
  std::vector<const char*> parts;  // the three report columns; nullptr: column missing
};

// Every row must carry table I_TVEVO and no refusal. Expected texts are converted to code page 852
// before comparing, because that is how the reader returns them.
void expect_rows(const ReviewFile& f, const std::vector<Expected>& want, const std::string& name) {
  ASSERT_EQ(f.error, "") << name;
  ASSERT_EQ(f.rows.size(), want.size()) << name;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const ReviewFileRow& got = f.rows[i];
    const Expected& w = want[i];
    EXPECT_EQ(got.line, w.line) << name << " row " << i;
    EXPECT_EQ(got.folder, cp852(w.folder)) << name << " row " << i;
    EXPECT_EQ(got.table, "I_TVEVO") << name << " row " << i;
    EXPECT_EQ(got.record, w.record) << name << " row " << i;
    EXPECT_EQ(got.check, w.check) << name << " row " << i;
    EXPECT_EQ(got.refusal, "") << name << " row " << i;
    for (std::size_t p = 0; p < 7; ++p) {
      // Seven part slots are checked, and slots beyond w.parts count as missing. An empty string
      // differs from nullptr: it means the column exists but the cell is blank.
      const char* part = p < w.parts.size() ? w.parts[p] : nullptr;
      if (part == nullptr) {
        EXPECT_FALSE(got.parts[p].has_value()) << name << " row " << i << " part " << p;
      } else {
        // value_or keeps a missing part from throwing, so the failure shows <missing>.
        EXPECT_EQ(got.parts[p].value_or("<missing>"), cp852(part)) << name << " row " << i << " part " << p;
      }
    }
  }
}

// These are the ten column names the report writes. The reader finds columns by name, not by
// position.
const char* const kHeader =
    "Mappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok;Ellenőrző";

// The same two rows as the report writes them and as the spreadsheets save
// them again.
TEST(ReviewFile, FilesAsTheSpreadsheetsSaveThem) {
  const std::vector<Expected> two_rows = {
      {2, "C:\\ÉVES", 7, "BKR3ZT7M", {"Fő", "tér", "5/2"}},
      {3, "C:\\ÉVES", 12, "ZX2R8M0D", {"Vörösmarty", "tér", "0012"}},
  };
  // Cells the report wraps as ="..." must come back unwrapped, for example ="0012" as 0012 with
  // its leading zeros. The second row has an empty Kód and a quoted Ok cell that holds a comma.
  const std::string report = std::string("\xEF\xBB\xBF") + kHeader +
                             "\r\nC:\\ÉVES;I_TVEVO;=\"7\";=\"1007\";=\"Fő tér 5/2\";Fő;tér;=\"5/2\";nincs;BKR3ZT7M"
                             "\r\nC:\\ÉVES;I_TVEVO;=\"12\";;\"=\"\"Vörösmarty tér 0012, fsz\"\"\";Vörösmarty;tér;=\"0012\";"
                             "\"levágva: név, levágva: házszám\";ZX2R8M0D\r\n";
  // What the spreadsheets make of it once the formulas are evaluated: plain
  // texts.
  const std::string plain = std::string(kHeader) +
                            "\nC:\\ÉVES;I_TVEVO;7;1007;Fő tér 5/2;Fő;tér;5/2;nincs;BKR3ZT7M"
                            "\nC:\\ÉVES;I_TVEVO;12;;Vörösmarty tér 0012, fsz;Vörösmarty;tér;0012;\"levágva: név, levágva: házszám\";ZX2R8M0D\n";
  std::string tabs = plain;
  for (char& c : tabs) c = c == ';' ? '\t' : c;
  std::string crlf_tabs;
  for (const char c : tabs) crlf_tabs += c == '\n' ? std::string("\r\n") : std::string(1, c);
  struct Case {
    const char* name;
    std::string bytes;
    const char* encoding;
    char separator;
  };
  // Each case names the encoding and separator the reader must report, and all cases must yield
  // the same two rows.
  const Case cases[] = {
      {"the report as written", report, "UTF-8", ';'},
      // LibreOffice without evaluating formulas keeps ="..." as text and
      // quotes it when saving; its lines end in LF, without a mark.
      {"LibreOffice, formulas as text",
       std::string(kHeader) +
           "\nC:\\ÉVES;I_TVEVO;\"=\"\"7\"\"\";\"=\"\"1007\"\"\";\"=\"\"Fő tér 5/2\"\"\";Fő;tér;\"=\"\"5/2\"\"\";nincs;BKR3ZT7M"
           "\nC:\\ÉVES;I_TVEVO;\"=\"\"12\"\"\";;\"=\"\"Vörösmarty tér 0012, fsz\"\"\";Vörösmarty;tér;\"=\"\"0012\"\"\";"
           "levágva: név, levágva: házszám;ZX2R8M0D;\n",
       "UTF-8", ';'},
      {"LibreOffice, formulas evaluated", plain, "UTF-8", ';'},
      {"Excel, CSV (pontosvesszővel tagolt)", windows1250(plain), "Windows-1250", ';'},
      {"Excel, CSV UTF-8", "\xEF\xBB\xBF" + plain, "UTF-8", ';'},
      {"Excel, Unicode szöveg", utf16(crlf_tabs, true), "UTF-16LE", '\t'},
      {"UTF-16 big endian", utf16(tabs, false), "UTF-16BE", '\t'},
      {"comma separated",
       std::string("Mappa,Tábla,Rekord,Kód,Eredeti cím,Közterület neve,Jellege,Házszám,Ok,Ellenőrző") +
           "\r\nC:\\ÉVES,I_TVEVO,7,1007,Fő tér 5/2,Fő,tér,5/2,nincs,BKR3ZT7M"
           "\r\nC:\\ÉVES,I_TVEVO,12,,\"Vörösmarty tér 0012, fsz\",Vörösmarty,tér,0012,\"levágva: név, levágva: házszám\",ZX2R8M0D",
       "UTF-8", ','},
  };
  for (const auto& c : cases) {
    const ReviewFile f = read_review_file(c.bytes);
    EXPECT_EQ(f.encoding, c.encoding) << c.name;
    EXPECT_EQ(f.separator, c.separator) << c.name;
    expect_rows(f, two_rows, c.name);
  }
}

TEST(ReviewFile, ColumnsByNameInAnyOrder) {
  // Reordered, one added by the person, Jellege taken out, a detailed part
  // column, a line end inside a cell, a row left empty and trailing cells.
  const std::string text =
      "Ok;Ellenőrző;Megjegyzés;Házszám;Rekord;Tábla;Mappa;Közterület neve;Emelet\r\n"
      "x;BKR3ZT7M;hívjam fel;1-3;2;I_TVEVO;C:\\A;\"Petőfi\r\nSándor\";2\r\n"
      ";;;;;;;;\r\n"
      "\"két\r\nsor\";ZX2R8M0D;;;3;I_TVEVO;C:\\A;;;;;\r\n";
  const ReviewFile f = read_review_file(text);
  expect_rows(f,
              {{2, "C:\\A", 2, "BKR3ZT7M", {"Petőfi\r\nSándor", nullptr, "1-3", nullptr, nullptr, "2", nullptr}},
               {5, "C:\\A", 3, "ZX2R8M0D", {"", nullptr, "", nullptr, nullptr, "", nullptr}}},
              "reordered");
}

TEST(ReviewFile, CellsAreTrimmedAndRecordNumbersChecked) {
  // Blanks around cells are trimmed, including around a formula cell. A record that is not a plain
  // number gives record 0 with its text kept in record_text, and an empty record also gives 0.
  const std::string text = std::string(kHeader) +
                           "\n C:\\A ;I_TVEVO; 7 ;;; Fő ;  tér;=\"12\" ;;BKR3ZT7M "
                           "\nC:\\A;I_TVEVO;7a;;;;;;;BKR3ZT7M"
                           "\nC:\\A;I_TVEVO;;;;;;;;BKR3ZT7M";
  const ReviewFile f = read_review_file(text);
  ASSERT_EQ(f.error, "");
  ASSERT_EQ(f.rows.size(), 3u);
  EXPECT_EQ(f.rows[0].folder, "C:\\A");
  EXPECT_EQ(f.rows[0].record, 7u);
  EXPECT_EQ(f.rows[0].parts[0], cp852("Fő"));
  EXPECT_EQ(f.rows[0].parts[1], cp852("tér"));
  EXPECT_EQ(f.rows[0].parts[2], "12");
  EXPECT_EQ(f.rows[0].check, "BKR3ZT7M");
  EXPECT_EQ(f.rows[1].record, 0u);
  EXPECT_EQ(f.rows[1].record_text, "7a");
  EXPECT_EQ(f.rows[2].record, 0u);
}

TEST(ReviewFile, ACharacterCodePage852LacksRefusesTheRow) {
  const std::string text = std::string(kHeader) +
                           "\nC:\\A;I_TVEVO;7;;;Fő;tér;12 €;;BKR3ZT7M"
                           "\nC:\\A;I_TVEVO;8;;Ĉ in an ignored column;Fő;tér;12;;BKR3ZT7M";
  const ReviewFile f = read_review_file(text);
  ASSERT_EQ(f.error, "");
  ASSERT_EQ(f.rows.size(), 2u);
  // The € has no place in code page 852, so the row is refused with a message naming the column,
  // and the character becomes ?. An unstorable character in a column the reader does not use
  // leaves the row accepted.
  EXPECT_EQ(f.rows[0].refusal, cp852("a(z) 'Házszám' oszlopban olyan karakter áll, amelyet a tábla nem tud tárolni"));
  EXPECT_EQ(f.rows[0].parts[2], "12 ?");
  EXPECT_EQ(f.rows[1].refusal, "");
}

TEST(ReviewFile, FilesRefusedWhole) {
  const std::string old_header = "Mappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok";
  struct Case {
    std::string bytes;
    const char* error;
  };
  // A file that lacks only Ellenőrző is treated as an earlier list and gets its own message.
  const Case cases[] = {
      {old_header + "\r\nC:\\A;I_TVEVO;7;;;;;;nincs\r\n",
       "Az 1. sorból hiányzik az 'Ellenőrző' oszlop: ez egy korábbi változat címlistája. Készítsen friss listát "
       "próbafuttatással (RIREZODO --dry-run), és abban javítson!"},
      {"Tábla;Rekord;Ellenőrző\r\n", "Nem címlista: az 1. sorból hiányzik a(z) 'Mappa' oszlop"},
      {"Mappa;Tábla;Ellenőrző\r\n", "Nem címlista: az 1. sorból hiányzik a(z) 'Rekord' oszlop"},
      {"Mappa;Tábla;Rekord;Ellenőrző;Házszám;Házszám\r\n",
       "Nem címlista: az 1. sorban kétszer szerepel a(z) 'Házszám' oszlop"},
      {"", "Nem címlista: az 1. sorban nincs oszlopelválasztó (; , vagy tabulátor)"},
      {"Ez egy levél, nem lista.\r\n", "Nem címlista: az 1. sorból hiányzik a(z) 'Mappa' oszlop"},
      {std::string(kHeader) + "\r\nC:\\A;I_TVEVO;7;;\"Fő tér\r\n\r\n12;;;;;X\r\n",
       "Hibás fájl: a(z) 2. sor 5. oszlopában kezdődő idézőjeles mező nincs lezárva"},
      {std::string(kHeader) + "\r\nC:\\A;I_TVEVO;7;;\"két\nsor\";\"Fő\"x;;;;X\r\n",
       "Hibás fájl: a(z) 3. sor 6. oszlopában a záró idézőjel után még szöveg áll"},
      {"\xEF\xBB\xBF" + std::string(kHeader) + "\r\nC:\\A;I_TVEVO;7;;\xC3;;;;;X\r\n",
       "Hibás fájl (UTF-8): a(z) 2. sor nem érvényes UTF-8 szöveg"},
      {std::string("\xFF\xFE" "M\0a", 5), "Hibás fájl (UTF-16LE): a fájl hossza páratlan, nem UTF-16 szöveg"},
      {windows1250(kHeader) + "\r\nC:\\A;I_TVEVO;7;;\x98;;;;;X\r\n",
       "Hibás fájl (Windows-1250): a(z) 2. sorban Windows-1250 kódlapon ismeretlen bájt áll"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_review_file(c.bytes).error, cp852(c.error)) << c.error;
  }
}

TEST(ReviewFile, FormulaCellsReadBack) {
  // Only a whole ="..." cell is unwrapped, after trimming, and a doubled quote inside it becomes
  // one. Other formulas, an unclosed one and a cell that starts with a quote are left as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"=\"1-3\"", "1-3"},       {" =\"0012\" ", "0012"}, {"=\"a\"\"b\"", "a\"b"},
      {"=\"\"", ""},             {"1-3", "1-3"},          {"=1+2", "=1+2"},
      {"=\"open", "=\"open"},    {"\"=\"", "\"=\""},
  };
  for (const auto& [cell, text] : cases) EXPECT_EQ(unwrap_formula_cell(cell), text) << cell;
}

TEST(ReviewFile, DatesASpreadsheetMade) {
  // Accepted forms include year-first and day-first numbers with ., - or /, and Hungarian or
  // English month abbreviations before or after the day.
  for (const char* date : {"2026.05.02", "2026.5.2.", "2026. 05. 02.", "2026-05-02", "2026/05/02", "02/05/2026",
                           "2.5.2026", "máj.02", "Máj. 2", "MÁJ.02", "jan.03", "márc.15", "szept.1", "2-May",
                           "02-máj", "May-02", "dec 24", "2026. máj. 2."}) {
    EXPECT_TRUE(looks_like_spreadsheet_date(date)) << date;
  }
  // House numbers, floors, street names, a full month name with a day and a month abbreviation
  // alone must not count as dates.
  for (const char* text : {"5/2", "1-3", "12/A", "0012", "174. 3. em", "Május 1.", "Május 1", "Jókai",
                           "Dec", "12-14", "3.", "1/2/3", "Mária", "Decsi 5", "Jan Hus 2"}) {
    EXPECT_FALSE(looks_like_spreadsheet_date(text)) << text;
  }
}

}  // namespace
}  // namespace rz::conversion
