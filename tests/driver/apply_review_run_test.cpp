// The apply of an edited review report, in-process on the two-folder
// installation after a real run: files as the spreadsheets save them, every
// reason a row is refused (and nothing of it written), a record changed
// between the report and the apply, the undo giving back every file with
// its time stamp, and the dry run changing nothing.
#include "driver/apply_review_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/text_rules.h"
#include "console/screen.h"
#include "console/unattended_error_prompt.h"
#include "driver/program.h"
#include "driver/undo_run.h"
#include "platform/headless/headless_device.h"
#include "run/log_code_page.h"
#include "support/cp852_text.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "support/two_folder_installation.h"
#include "tables/workspace.h"

namespace rz::driver {
namespace {

using test::cp852;
using test::RawTable;

constexpr const char* kReport = "C:\\RIREZODO\\RIREZODO_CIMEK.CSV";
constexpr const char* kEdited = "C:\\RIREZODO\\JAVITOTT.CSV";
constexpr const char* kLog = "C:\\RIREZODO\\RIREZODO_JAVITAS.LOG";
constexpr const char* kTrialLog = "C:\\RIREZODO\\RIREZODO_JAVITAS_PROBA.LOG";

// One run context without an operator on drives that outlive it.
struct Session {
  Session() {
    run.settings.unattended = true;
    run.settings.empty_invoices = 'I';
    run.settings.echo = [this](std::string_view line) { echoed.emplace_back(line); };
  }
  platform::HeadlessDevice device;
  console::Screen screen{device};
  console::UnattendedErrorPrompt errors{nullptr};
  tables::Workspace db{errors};
  run::Run run{screen, errors, db};
  std::vector<std::string> echoed;
};

// A stored record: its code, address and the three parts, trimmed.
struct Stored {
  std::string code, address, name, type, house;
  friend bool operator==(const Stored&, const Stored&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Stored& s) {
    return o << "{" << s.code << "|" << s.address << "|" << s.name << "|" << s.type << "|" << s.house << "}";
  }
};

std::string logged(const std::string& utf8) { return run::HU852(cp852(utf8)); }

// The two-folder installation prepared by a run: D:\DATA's customers
//   1  12 Budapest                 (no type)
//   2  13 Fő tér 174. 3. em. 12.   (house number cut)
//   3  15 Kossuth 5                (no type)
// (the deleted record is gone) and partners 1 Kossuth tér 1, 2 Pf. 307 (no
// type); D:\LEER the same customers. Every file is then stamped long ago.
class ApplyReview : public ::testing::Test {
 protected:
  ApplyReview() {
    RawTable customers({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
    customers.row({"12", "Kiss Bt.", "Budapest"})
        .row({"14", cp852("Régi Kft."), cp852("Ady Endre út 3")}, /*deleted=*/true)
        .row({"13", "Nagy Kft.", cp852("Fő tér 174. 3. em. 12.")})
        .row({"15", "Kis Kft.", "Kossuth 5"});
    RawTable partners({{"R_KOD", 'N', 5}, {"R_UTCAN", 'C', 40}});
    partners.row({"1", cp852("Kossuth tér 1")}).row({"2", "Pf. 307"});
    {
      Session s;
      EXPECT_TRUE(test::write_two_folder_installation(drives, s.db, customers, partners));
      EXPECT_EQ(run_program(s.run), 0);
    }
    // An index over a part: rebuilt when an apply changes that part.
    {
      Session s;
      EXPECT_TRUE(s.db.DBUSEAREA(true, "D:\\DATA\\I_TVEVO.DBF", "T", false, false));
      EXPECT_TRUE(s.db.DBCREATEINDEX("D:\\DATA\\I_TVEVO2.NTX", "S_KTNEV+S_HAZSZ"));
      s.db.DBCLOSEALL();
    }
    report = drives.read_file(kReport);
    test::stamp_files_long_ago(drives);
    prepared = files();
  }

  // Every file under the drives but the logs, the reports and the backups.
  std::map<std::string, test::HostEntry> files() const {
    auto all = test::host_tree(drives);
    std::erase_if(all, [](const auto& e) {
      return e.second.is_dir || e.first.ends_with(".LOG") || e.first.ends_with(".CSV") ||
             e.first.find("RIREZODO.BAK") != std::string::npos;
    });
    return all;
  }

  // The check of a record as the report gave it.
  std::string check(const char* folder, const char* table, int record) const {
    const std::string head = std::string("=\"") + folder + "\";" + table + ";=\"" + std::to_string(record) + "\";";
    std::string plain_head = std::string(folder) + ";" + table + ";=\"" + std::to_string(record) + "\";";
    std::size_t at = report.find("\r\n" + plain_head);
    if (at == std::string::npos) at = report.find("\r\n" + head);
    EXPECT_NE(at, std::string::npos) << folder << " " << table << " " << record;
    if (at == std::string::npos) return {};
    const std::size_t end = report.find("\r\n", at + 2);
    return report.substr(report.rfind(';', end) + 1, end - report.rfind(';', end) - 1);
  }

  // Applies `bytes` saved as C:\RIREZODO\JAVITOTT.CSV; the exit code.
  int apply(const std::string& bytes, bool dry_run = false) {
    drives.write_file(kEdited, bytes);
    return apply_file(kEdited, dry_run);
  }
  int apply_file(const std::string& file, bool dry_run = false) {
    Session s;
    s.run.settings.review_file = file;
    drives.reset_location('C', "\\RIREZODO");
    const int code = run_apply_review_program(s.run, dry_run);
    echoed = s.echoed;
    return code;
  }
  int undo() {
    Session s;
    drives.reset_location('C', "\\RIREZODO");
    return run_undo_program(s.run, false);
  }

  Stored stored(const char* table_file, std::uint32_t record) {
    Session s;
    EXPECT_TRUE(s.db.DBUSEAREA(true, table_file, "T", true, true));
    s.db.DBGOTO(record);
    const bool customers = std::string(table_file).find("I_TVEVO") != std::string::npos;
    const std::string p = customers ? "S_" : "R_";
    const auto text = [&](const std::string& field) {
      const Value v = s.db.FIELDGET(field);
      return std::string(ALLTRIM(v.is_number() ? std::to_string(static_cast<int>(v.number)) : v.text));
    };
    Stored out{text(customers ? "S_VEVOS" : "R_KOD"), text(customers ? "S_VECI2" : "R_UTCAN"), text(p + "KTNEV"),
               text(p + "KTJEL"), text(p + "HAZSZ")};
    s.db.DBCLOSEALL();
    return out;
  }

  std::string log() const { return drives.read_file(kLog); }

  test::TempDrives drives{"CD", 'C', "\\RIREZODO"};
  std::string report;
  std::map<std::string, test::HostEntry> prepared;
  std::vector<std::string> echoed;
};

const char* const kHeader = "Mappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok;Ellenőrző";

TEST_F(ApplyReview, TheRunsReportListsWhatTheInstallationCallsFor) {
  // The rows these tests edit, as the run wrote them.
  for (const char* row : {"D:\\DATA;I_TVEVO;=\"1\";=\"12\";Budapest;Budapest;;;nincs közterület-jelleg;",
                          "D:\\DATA;I_TVEVO;=\"2\";=\"13\";=\"Fő tér 174. 3. em. 12.\";Fő;tér;=\"174. 3. em\";levágva: házszám;",
                          "D:\\DATA;I_TVEVO;=\"3\";=\"15\";=\"Kossuth 5\";=\"Kossuth 5\";;;nincs közterület-jelleg;",
                          "D:\\DATA;I_PARTN;=\"2\";=\"2\";=\"Pf. 307\";=\"Pf. 307\";;;nincs közterület-jelleg;",
                          "D:\\LEER;I_TVEVO;=\"1\";=\"12\";Budapest;Budapest;;;nincs közterület-jelleg;"}) {
    EXPECT_NE(report.find(row), std::string::npos) << row << "\n" << report;
  }
}

// The corrections of three customers, a partner and a customer of the other
// folder, in the files the spreadsheets save: every part arrives.
TEST_F(ApplyReview, FilesAsTheSpreadsheetsSaveThem) {
  const std::string c1 = check("D:\\DATA", "I_TVEVO", 1), c2 = check("D:\\DATA", "I_TVEVO", 2),
                    c3 = check("D:\\DATA", "I_TVEVO", 3), p2 = check("D:\\DATA", "I_PARTN", 2),
                    l1 = check("D:\\LEER", "I_TVEVO", 1);
  // The rows as plain texts, the way Excel and an evaluating LibreOffice
  // save them.
  const std::string rows =
      "D:\\DATA;I_TVEVO;1;12;Budapest;Andrássy;út;5/2;nincs közterület-jelleg;" + c1 +
      "\r\nD:\\DATA;I_TVEVO;2;13;Fő tér 174. 3. em. 12.;Fő;tér;174;levágva: házszám;" + c2 +
      "\r\nD:\\DATA;I_TVEVO;3;15;Kossuth 5;Kossuth Lajos;utca;0012;nincs közterület-jelleg;" + c3 +
      "\r\nD:\\DATA;I_PARTN;2;2;Pf. 307;Pf.;postafiók;1-3;nincs közterület-jelleg;" + p2 +
      "\r\nD:\\LEER;I_TVEVO;1;12;Budapest;\"Vörösmarty tér 7, 2\";tér;;nincs közterület-jelleg;" + l1 + "\r\n";
  const auto lf = [](std::string s) {
    std::string out;
    for (char c : s)
      if (c != '\r') out += c;
    return out;
  };
  const auto with = [](std::string s, char separator) {
    for (char& c : s) c = c == ';' ? separator : c;
    return s;
  };
  const auto windows1250 = [](std::string s) {
    for (const auto& [letter, byte] : {std::pair{"á", '\xE1'}, {"é", '\xE9'}, {"í", '\xED'}, {"ó", '\xF3'},
                                       {"ö", '\xF6'}, {"ő", '\xF5'}, {"ú", '\xFA'}, {"ü", '\xFC'}, {"ű", '\xFB'},
                                       {"Ö", '\xD6'}, {"Ő", '\xD5'}}) {
      for (std::size_t at; (at = s.find(letter)) != std::string::npos;) s.replace(at, 2, 1, byte);
    }
    return s;
  };
  const auto utf16le = [](const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      char32_t ch = b;
      if (b >= 0xC0) {
        ch = static_cast<char32_t>(((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        i += 2;
      } else {
        ++i;
      }
      out += static_cast<char>(ch & 0xFF);
      out += static_cast<char>(ch >> 8);
    }
    return out;
  };
  // LibreOffice keeping the formulas as text quotes them when saving.
  std::string formulas = rows;
  for (const char* cell : {"5/2", "174", "0012", "1-3"}) {
    const std::string plain = std::string(";") + cell + ";";
    formulas.replace(formulas.find(plain), plain.size(), std::string(";\"=\"\"") + cell + "\"\"\";");
  }
  // A reordered file: the person moved columns, added one and took out
  // Kód and Ok.
  std::string reordered = "Ellenőrző;Házszám;Megjegyzés;Jellege;Közterület neve;Rekord;Tábla;Mappa;Eredeti cím\r\n";
  reordered += c1 + ";5/2;kész;út;Andrássy;1;I_TVEVO;D:\\DATA;Budapest\r\n";
  reordered += c2 + ";174;;tér;Fő;2;I_TVEVO;D:\\DATA;\"Fő tér\r\n174. 3. em. 12.\"\r\n";
  reordered += c3 + ";0012;;utca;Kossuth Lajos;3;I_TVEVO;D:\\DATA;Kossuth 5\r\n";
  reordered += p2 + ";1-3;;postafiók;Pf.;2;I_PARTN;D:\\DATA;Pf. 307\r\n";
  reordered += l1 + ";;;tér;\"Vörösmarty tér 7, 2\";1;I_TVEVO;D:\\LEER;Budapest\r\n";

  const std::string header = kHeader;
  const std::pair<const char*, std::string> saved[] = {
      {"Excel, CSV UTF-8", "\xEF\xBB\xBF" + header + "\r\n" + rows},
      {"Excel, CSV (pontosvesszővel tagolt)", windows1250(header + "\r\n" + rows)},
      {"Excel, Unicode szöveg", utf16le(with(header + "\r\n" + rows, '\t'))},
      {"LibreOffice, formulas as text", lf(header + "\n" + formulas)},
      {"LibreOffice, comma separated", lf(with(header + "\r\n" + rows, ','))},
      {"reordered, extra column, line end in a cell", reordered},
  };
  for (const auto& [name, bytes] : saved) {
    SCOPED_TRACE(name);
    // Backups are named by the second they are made in, and an undone one
    // keeps its name with a mark: each file's backups get a second of their
    // own.
    const auto second = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::this_thread::sleep_until(second + std::chrono::milliseconds(1050));
    ASSERT_EQ(apply(bytes), 0) << log();
    EXPECT_EQ(stored("D:\\DATA\\I_TVEVO.DBF", 1), (Stored{"12", "Budapest", cp852("Andrássy"), cp852("út"), "5/2"}));
    EXPECT_EQ(stored("D:\\DATA\\I_TVEVO.DBF", 2), (Stored{"13", cp852("Fő tér 174. 3. em. 12."), cp852("Fő"), cp852("tér"), "174"}));
    EXPECT_EQ(stored("D:\\DATA\\I_TVEVO.DBF", 3), (Stored{"15", "Kossuth 5", "Kossuth Lajos", "utca", "0012"}));
    EXPECT_EQ(stored("D:\\DATA\\I_PARTN.DBF", 2), (Stored{"2", "Pf. 307", "Pf.", cp852("postafiók"), "1-3"}));
    EXPECT_EQ(stored("D:\\LEER\\I_TVEVO.DBF", 1), (Stored{"12", "Budapest", cp852("Vörösmarty tér 7, 2"), cp852("tér"), ""}));
    const std::string l = log();
    EXPECT_NE(l.find(logged("'D:\\DATA' I_TVEVO 1. rekord: beírva (Közterület neve: 'Andrássy', Jellege: 'út', Házszám: '5/2')")),
              std::string::npos) << l;
    EXPECT_NE(l.find(logged("A lista sorai: 5, beírva: 5, változatlan: 0, elutasítva: 0")), std::string::npos) << l;
    EXPECT_NE(l.find(logged("Újraépített indexfájlok: 1")), std::string::npos) << l;
    // The index over the name and house number knows the new values.
    {
      Session s;
      ASSERT_TRUE(s.db.DBUSEAREA(true, "D:\\DATA\\I_TVEVO.DBF", "T", true, true));
      s.db.ORDLISTADD("D:\\DATA\\I_TVEVO2.NTX");
      EXPECT_TRUE(s.db.DBSEEK(Value::Text(cp852("Kossuth Lajos") + std::string(17, ' ') + "0012")));
      EXPECT_EQ(s.db.RECNO(), 3u);
      s.db.DBCLOSEALL();
    }
    // Applied once more: every row is what is stored, nothing is written.
    const auto after = files();
    ASSERT_EQ(apply(bytes), 0) << log();
    EXPECT_NE(log().find(logged("A lista sorai: 5, beírva: 0, változatlan: 5, elutasítva: 0")), std::string::npos);
    EXPECT_EQ(files(), after);
    // Each apply is one step back: the prepared installation for the next
    // file.
    ASSERT_EQ(undo(), 0) << drives.read_file("C:\\RIREZODO\\RIREZODO_VISSZA.LOG");
    ASSERT_EQ(files(), after);
    ASSERT_EQ(undo(), 0) << drives.read_file("C:\\RIREZODO\\RIREZODO_VISSZA.LOG");
    ASSERT_EQ(files(), prepared);
  }
}

// Every reason a row is refused, with its message; nothing of a refused row
// is written, and the exit code is 2.
TEST_F(ApplyReview, RowsRefusedWithTheirReasons) {
  const std::string c1 = check("D:\\DATA", "I_TVEVO", 1), c3 = check("D:\\DATA", "I_TVEVO", 3),
                    p2 = check("D:\\DATA", "I_PARTN", 2);
  // D:\LEER's first customer is deleted in the application since.
  {
    Session s;
    ASSERT_TRUE(s.db.DBUSEAREA(true, "D:\\LEER\\I_TVEVO.DBF", "T", false, false));
    s.db.DBGOTO(1);
    s.db.DBDELETE();
    s.db.DBCLOSEALL();
  }
  const std::string l1 = check("D:\\LEER", "I_TVEVO", 1);
  test::stamp_files_long_ago(drives);
  const auto before = files();
  struct Case {
    std::string row;
    const char* logged;
  };
  const Case cases[] = {
      {"D:\\DATA;I_TVEVO;1;;;Andrássy;út;5;;BBBBBBBB", "'D:\\DATA' I_TVEVO 1. rekord: elutasítva, a rekord a lista "
                                                        "készítése óta megváltozott (az Ellenőrző nem egyezik)"},
      {"D:\\NINCS;I_TVEVO;1;;;Andrássy;út;5;;" + c1, "'D:\\NINCS' I_TVEVO 1. rekord: elutasítva, a mappa nem található"},
      {"ADAT;I_TVEVO;1;;;Andrássy;út;5;;" + c1, "'ADAT' I_TVEVO 1. rekord: elutasítva, a mappa nem található"},
      {"D:\\DATA;I_VEVO;1;;;Andrássy;út;5;;" + c1, "'D:\\DATA' I_VEVO 1. rekord: elutasítva, a tábla nem található"},
      {"D:\\DATA;I_SZAMF;1;;;Andrássy;út;5;;" + c1, "'D:\\DATA' I_SZAMF 1. rekord: elutasítva, a tábla nem található"},
      {"D:\\DATA;I_TVEVO;9;;;Andrássy;út;5;;" + c1,
       "'D:\\DATA' I_TVEVO 9. rekord: elutasítva, nincs '9' számú rekord a táblában (3 rekord van)"},
      {"D:\\DATA;I_TVEVO;egy;;;Andrássy;út;5;;" + c1,
       "'D:\\DATA' I_TVEVO egy. rekord: elutasítva, nincs 'egy' számú rekord a táblában (3 rekord van)"},
      {"D:\\LEER;I_TVEVO;1;;;Andrássy;út;5;;" + l1, "'D:\\LEER' I_TVEVO 1. rekord: elutasítva, a rekord törölve van"},
      {"D:\\DATA;I_TVEVO;1;;;Andrássy;út;12345678901;;" + c1,
       "'D:\\DATA' I_TVEVO 1. rekord: elutasítva, a(z) 'Házszám' túl hosszú: 11 karakter, a mezőbe 10 fér"},
      {"D:\\DATA;I_TVEVO;1;;;" + std::string(31, 'A') + ";út;5;;" + c1,
       "'D:\\DATA' I_TVEVO 1. rekord: elutasítva, a(z) 'Közterület neve' túl hosszú: 31 karakter, a mezőbe 30 fér"},
      {"D:\\DATA;I_TVEVO;1;;;Andrássy;út;5 €;;" + c1,
       "'D:\\DATA' I_TVEVO 1. rekord: elutasítva, a(z) 'Házszám' oszlopban olyan karakter áll, amelyet a tábla nem "
       "tud tárolni"},
      {"D:\\DATA;I_TVEVO;1;;;Andrássy;út;2026.05.02;;" + c1,
       "'D:\\DATA' I_TVEVO 1. rekord: elutasítva, a(z) 'Házszám' dátumnak látszik ('2026.05.02'): a táblázatkezelő "
       "alakíthatta át, írja be újra szövegként"},
      {"D:\\DATA;I_TVEVO;3;;;Kossuth;út;máj.02;;" + c3,
       "'D:\\DATA' I_TVEVO 3. rekord: elutasítva, a(z) 'Házszám' dátumnak látszik ('máj.02'): a táblázatkezelő "
       "alakíthatta át, írja be újra szövegként"},
      {"D:\\DATA;I_PARTN;2;;;\"Pf.\n307\";postafiók;;;" + p2,
       "'D:\\DATA' I_PARTN 2. rekord: elutasítva, a(z) 'Közterület neve' sortörést tartalmaz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_EQ(apply(std::string(kHeader) + "\r\n" + c.row + "\r\n"), 2) << log();
    EXPECT_NE(log().find(logged(c.logged) + " (a lista 2. sora)"), std::string::npos) << log();
    EXPECT_NE(log().find(logged("A lista sorai: 1, beírva: 0, változatlan: 0, elutasítva: 1")), std::string::npos);
    EXPECT_NE(log().find(logged("Eredmény: nem minden javítás íródott be, lásd az elutasított sorokat (kilépési kód 2)")),
              std::string::npos);
    EXPECT_EQ(files(), before);
  }
}

TEST_F(ApplyReview, ASecondRowForARecordAnEarlierRowChangedIsRefused) {
  const std::string c1 = check("D:\\DATA", "I_TVEVO", 1);
  const std::string text = std::string(kHeader) + "\r\nD:\\DATA;I_TVEVO;1;;;Andrássy;út;5;;" + c1 +
                           // The same as the first: passed over.
                           "\r\nD:\\DATA;I_TVEVO;1;;;Budapest;;;;" + c1 +
                           "\r\nD:\\DATA;I_TVEVO;1;;;Andrássy;út;7;;" + c1 + "\r\n";
  ASSERT_EQ(apply(text), 2);
  EXPECT_EQ(stored("D:\\DATA\\I_TVEVO.DBF", 1), (Stored{"12", "Budapest", cp852("Andrássy"), cp852("út"), "5"}));
  const std::string l = log();
  EXPECT_NE(l.find(logged("'D:\\DATA' I_TVEVO 1. rekord: elutasítva, ugyanerre a rekordra egy korábbi sor már "
                          "javítást ír (a lista 4. sora)")),
            std::string::npos)
      << l;
  EXPECT_NE(l.find(logged("A lista sorai: 3, beírva: 1, változatlan: 1, elutasítva: 1")), std::string::npos) << l;
}

// The application changed the record after the report was made: its row is
// refused, and the others of the same table are still written.
TEST_F(ApplyReview, ARecordChangedSinceTheReportIsRefused) {
  const std::string c1 = check("D:\\DATA", "I_TVEVO", 1), c3 = check("D:\\DATA", "I_TVEVO", 3);
  {
    Session s;
    ASSERT_TRUE(s.db.DBUSEAREA(true, "D:\\DATA\\I_TVEVO.DBF", "T", false, false));
    s.db.DBGOTO(1);
    s.db.FIELDPUT("S_VECI2", Value::Text("Budapest, Alkotmány utca 3"));
    s.db.DBCLOSEALL();
  }
  const std::string text = std::string(kHeader) + "\r\nD:\\DATA;I_TVEVO;1;;;Andrássy;út;5;;" + c1 +
                           "\r\nD:\\DATA;I_TVEVO;3;;;Kossuth Lajos;utca;5;;" + c3 + "\r\n";
  ASSERT_EQ(apply(text), 2);
  EXPECT_EQ(stored("D:\\DATA\\I_TVEVO.DBF", 1), (Stored{"12", "Budapest, Alkotmány utca 3", "Budapest", "", ""}));
  EXPECT_EQ(stored("D:\\DATA\\I_TVEVO.DBF", 3), (Stored{"15", "Kossuth 5", "Kossuth Lajos", "utca", "5"}));
  EXPECT_NE(log().find(logged("'D:\\DATA' I_TVEVO 1. rekord: elutasítva, a rekord a lista készítése óta "
                              "megváltozott (az Ellenőrző nem egyezik) (a lista 2. sora)")),
            std::string::npos)
      << log();
}

// Every folder the report names is saved before the apply, also one where
// nothing changes (D:\LEER here), so that the undo goes back one step in
// each of them.
TEST_F(ApplyReview, UndoGivesBackEveryFileWithItsTimeStamp) {
  const std::string c1 = check("D:\\DATA", "I_TVEVO", 1), p2 = check("D:\\DATA", "I_PARTN", 2),
                    l1 = check("D:\\LEER", "I_TVEVO", 1);
  ASSERT_EQ(apply(std::string(kHeader) + "\r\nD:\\DATA;I_TVEVO;1;;;Andrássy;út;5;;" + c1 +
                  "\r\nD:\\DATA;I_PARTN;2;;;Pf.;postafiók;307;;" + p2 +
                  "\r\nD:\\LEER;I_TVEVO;1;;;Budapest;;;;" + l1 + "\r\n"),
            0);
  EXPECT_NE(files(), prepared);
  EXPECT_NE(log().find(logged("A lista sorai: 3, beírva: 2, változatlan: 1, elutasítva: 0")), std::string::npos);
  ASSERT_EQ(undo(), 0);
  EXPECT_EQ(files(), prepared);
  // A second undo goes back before the run.
  ASSERT_EQ(undo(), 0);
  EXPECT_EQ(drives.read_file("D:\\DATA\\I_TVEVO.DBF").find("S_KTNEV"), std::string::npos);
  EXPECT_EQ(drives.read_file("D:\\LEER\\I_TVEVO.DBF").find("S_KTNEV"), std::string::npos);
}

TEST_F(ApplyReview, TheDryRunChangesNothingAndForeseesTheExitCode) {
  const std::string c1 = check("D:\\DATA", "I_TVEVO", 1);
  const auto tree = test::host_tree(drives);
  const std::string good = std::string(kHeader) + "\r\nD:\\DATA;I_TVEVO;1;;;Andrássy;út;5;;" + c1 + "\r\n";
  drives.write_file(kEdited, good);
  auto with_file = test::host_tree(drives);
  ASSERT_EQ(apply_file(kEdited, true), 0);
  auto after = test::host_tree(drives);
  const std::string trial_log = drives.read_file(kTrialLog);
  after.erase("c/RIREZODO/RIREZODO_JAVITAS_PROBA.LOG");
  std::erase_if(after, [](const auto& e) { return e.first.ends_with("RIREZODO_JAVITAS_PROBA.LOG"); });
  EXPECT_EQ(after, with_file);
  EXPECT_FALSE(drives.exists(kLog));
  EXPECT_NE(trial_log.find(logged("'D:\\DATA' I_TVEVO 1. rekord: beírható (Közterület neve: 'Andrássy', Jellege: 'út', "
                                  "Házszám: '5')")),
            std::string::npos)
      << trial_log;
  EXPECT_NE(trial_log.find(logged("Próba volt: semmi sem változott.")), std::string::npos);
  // With a refused row the dry run ends as the apply would.
  drives.write_file(kEdited, good + "D:\\DATA;I_TVEVO;9;;;A;út;5;;" + c1 + "\r\n");
  with_file = test::host_tree(drives);
  ASSERT_EQ(apply_file(kEdited, true), 2);
  after = test::host_tree(drives);
  std::erase_if(after, [](const auto& e) { return e.first.ends_with("RIREZODO_JAVITAS_PROBA.LOG"); });
  std::erase_if(with_file, [](const auto& e) { return e.first.ends_with("RIREZODO_JAVITAS_PROBA.LOG"); });
  EXPECT_EQ(after, with_file);
  (void)tree;
}

TEST_F(ApplyReview, AFileThatIsNoReportIsRefusedWhole) {
  const std::string old_report = "\xEF\xBB\xBFMappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok\r\n"
                                 "D:\\DATA;I_TVEVO;1;12;Budapest;Andrássy;út;5;nincs közterület-jelleg\r\n";
  EXPECT_EQ(apply(old_report), 1);
  EXPECT_NE(log().find(logged("Az 1. sorból hiányzik az 'Ellenőrző' oszlop: ez egy korábbi változat címlistája. "
                              "Készítsen friss listát próbafuttatással (RIREZODO --dry-run), és abban javítson!")),
            std::string::npos)
      << log();
  EXPECT_NE(log().find(logged("Eredmény: a lista nem olvasható be, semmi sem változott (kilépési kód 1)")),
            std::string::npos);
  EXPECT_EQ(apply_file("C:\\RIREZODO\\NINCS.CSV"), 1);
  EXPECT_NE(log().find(logged("A címlista nem olvasható (2): C:\\RIREZODO\\NINCS.CSV")), std::string::npos) << log();
  EXPECT_EQ(files(), prepared);
}

// A report of the detailed split (--detailed): its four more columns are
// read back and written with the other parts, and the next detailed run
// keeps the parts so set and lists those records no more.
TEST_F(ApplyReview, TheFourMoreColumnsOfADetailedReportAreApplied) {
  const auto detailed_run = [this] {
    Session s;
    s.run.settings.detailed = true;
    drives.reset_location('C', "\\RIREZODO");
    return run_program(s.run);
  };
  const auto parts = [](const char* table_file, std::uint32_t record) {
    Session s;
    EXPECT_TRUE(s.db.DBUSEAREA(true, table_file, "T", true, true));
    s.db.DBGOTO(record);
    std::vector<std::string> out;
    for (const char* field : {"S_KTNEV", "S_KTJEL", "S_HAZSZ", "S_EPLET", "S_LPHAZ", "S_SZINT", "S_AJTOS"}) {
      out.emplace_back(ALLTRIM(s.db.FIELDGET(field).text));
    }
    s.db.DBCLOSEALL();
    return out;
  };
  ASSERT_EQ(detailed_run(), 0);
  report = drives.read_file(kReport);
  const std::string header =
      "Mappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Épület;Lépcsőház;Emelet;Ajtó;Ok;Ellenőrző";
  ASSERT_TRUE(report.starts_with("\xEF\xBB\xBF" + header + "\r\n")) << report;
  for (const char* row : {"D:\\DATA;I_TVEVO;=\"1\";=\"12\";Budapest;Budapest;;;;;;;nincs közterület-jelleg;",
                          "D:\\DATA;I_TVEVO;=\"3\";=\"15\";=\"Kossuth 5\";=\"Kossuth 5\";;;;;;;nincs közterület-jelleg;"}) {
    EXPECT_NE(report.find(row), std::string::npos) << row << "\n" << report;
  }
  const std::string c1 = check("D:\\DATA", "I_TVEVO", 1), c3 = check("D:\\DATA", "I_TVEVO", 3);
  // As Excel saves it: plain texts, and a column of the person's own.
  const std::string edited =
      "\xEF\xBB\xBF" + header + ";Megjegyzés\r\n" +
      "D:\\DATA;I_TVEVO;1;12;Budapest;Andrássy;út;5;B;II;3;12;nincs közterület-jelleg;" + c1 + ";kész\r\n" +
      "D:\\DATA;I_TVEVO;3;15;Kossuth 5;Kossuth Lajos;utca;5;;;földszint;;nincs közterület-jelleg;" + c3 + ";\r\n";
  ASSERT_EQ(apply(edited), 0) << log();
  EXPECT_NE(log().find(logged("A lista sorai: 2, beírva: 2, változatlan: 0, elutasítva: 0")), std::string::npos)
      << log();
  const std::vector<std::string> first = {cp852("Andrássy"), cp852("út"), "5", "B", "II", "3", "12"};
  const std::vector<std::string> third = {"Kossuth Lajos", "utca", "5", "", "", cp852("földszint"), ""};
  EXPECT_EQ(parts("D:\\DATA\\I_TVEVO.DBF", 1), first);
  EXPECT_EQ(parts("D:\\DATA\\I_TVEVO.DBF", 3), third);

  // Parts set by the apply stay, and with a name and a type they need no
  // look.
  ASSERT_EQ(detailed_run(), 0);
  EXPECT_EQ(parts("D:\\DATA\\I_TVEVO.DBF", 1), first);
  EXPECT_EQ(parts("D:\\DATA\\I_TVEVO.DBF", 3), third);
  const std::string next = drives.read_file(kReport);
  EXPECT_EQ(next.find("D:\\DATA;I_TVEVO;=\"1\";"), std::string::npos) << next;
  EXPECT_EQ(next.find("D:\\DATA;I_TVEVO;=\"3\";"), std::string::npos) << next;
  EXPECT_NE(next.find("D:\\LEER;I_TVEVO;=\"1\";=\"12\";Budapest;Budapest;;;;;;;nincs közterület-jelleg;"),
            std::string::npos)
      << next;
}

}  // namespace
}  // namespace rz::driver
