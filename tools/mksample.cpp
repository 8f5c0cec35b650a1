// mksample: writes a realistic sample installation of the invoicing
// application, for trying the program out and for end-to-end tests.
//
//   mksample --into DIR [--customers N] [--partners N] [--seed S]
//   DOSDRIVES=DIR mksample [--customers N] [--partners N] [--seed S]
//
// DIR is the folder that is to hold the drives, as DOSDRIVES names one: the
// sample goes onto its drives C: and D:, the folders "c:" and "d:" in it.
// With --into they are made when missing; with DOSDRIVES they must exist
// already and the working directory must lie inside one, as for any run.
// It writes:
//
//   C:\AUTOEXEC.BAT, C:\CONFIG.SYS          plain files, so C: is scanned
//   C:\TQEXE\ORTEX.BAT, CEG2.BAT, START.BAT  start-up batch files
//   C:\TQEXE\I_VEFOM.FRM, I_ANDEF ...        the application directory
//   C:\RIREZODO\                             the start directory: ANDEF,
//                                            TRDEF, TPDEF, OPDEF, form files
//   C:\ORTEX\CEG1, D:\ADAT\CEG2              company data folders
//   C:\ORTEX\CEG3                            a folder whose I_SZAMF is empty
//   D:\README.TXT, D:\TQEXE\ORTEX2.BAT       a second drive with a batch file
//                                            but no application directory
//
// The same seed gives the same files (the file dates aside). Tables and
// indexes are written with the system's own table code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/cp852_text.h"
#include "base/runtime_error.h"
#include "base/value.h"
#include "conversion/hungarian_text.h"
#include "platform/clock.h"
#include "platform/cp852.h"
#include "platform/fs.h"
#include "platform/host_files.h"
#include "platform/standard_streams.h"
#include "tables/workspace.h"

namespace {

using rz::FieldDesc;
using rz::Value;

// One line on standard error, after the tool's name.
void complain(const std::string& text) {
  rz::platform::write_text(rz::platform::Stream::error, "mksample: " + text + "\n");
}

// Table failures end the tool with the error text.
class FailingPrompt final : public rz::ErrorPrompt {
 public:
  rz::Choice ask(const rz::RuntimeError& error) override {
    std::string text = rz::platform::cp852_to_utf8(error.text());
    if (error.os_error) text += " (DOS Error " + std::to_string(error.os_error) + ")";
    complain(text);
    throw rz::ProgramExit{1};
  }
};

// A small deterministic generator (the same numbers on every platform).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 11);
  }
  // 0 .. n-1
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))]; }

 private:
  std::uint64_t state_;
};

std::string cp(std::string_view utf8) { return rz::cp852_from_utf8(utf8); }

const std::vector<std::string> kSurnames = {
    "Nagy", "Kovács", "Tóth", "Szabó", "Horváth", "Varga", "Kiss", "Molnár", "Németh", "Farkas",
    "Balogh", "Papp", "Takács", "Juhász", "Lakatos", "Mészáros", "Oláh", "Simon", "Rácz", "Fekete",
    "Szilágyi", "Török", "Fehér", "Balázs", "Gál", "Kis", "Szűcs", "Kocsis", "Orsós", "Pintér",
    "Fodor", "Szalai", "Sipos", "Magyar", "Lukács", "Gulyás", "Biró", "Király", "Katona", "Lászlo",
    "Jakab", "Bogdán", "Balog", "Sándor", "Boros", "Fazekas", "Kelemen", "Antal", "Somogyi", "Orosz",
    "Ötvös", "Ürögi", "Őri", "Éles", "Ábrahám", "Úri"};
const std::vector<std::string> kGivenNames = {
    "László", "István", "József", "János", "Zoltán", "Sándor", "Gábor", "Ferenc", "Attila", "Péter",
    "Tamás", "Zsolt", "Tibor", "András", "Csaba", "Imre", "Lajos", "György", "Balázs", "Róbert",
    "Mária", "Erzsébet", "Katalin", "Ilona", "Éva", "Anna", "Zsuzsanna", "Margit", "Judit", "Ágnes",
    "Andrea", "Erika", "Krisztina", "Ildikó", "Eszter", "Tünde", "Gyöngyi", "Őrs", "Ödön", "Ügyes"};
const std::vector<std::string> kCompanyWords = {
    "Alföld", "Duna", "Tisza", "Mátra", "Bakony", "Pannon", "Hungária", "Zöldség", "Gyümölcs",
    "Építő", "Fém", "Fa", "Műanyag", "Kereskedelmi", "Szolgáltató", "Informatikai", "Szállítmányozó",
    "Ügyviteli", "Élelmiszer", "Őrség", "Kert", "Autó", "Villamos", "Könyvelő", "Nyomda"};
const std::vector<std::string> kCompanyForms = {"Kft.", "Bt.", "Zrt.", "Kkt.", "Nyrt.", "e.v.",
                                                "Szövetkezet", "Kft", "BT"};
struct Town {
  const char* postcode;
  const char* name;
};
const std::vector<Town> kTowns = {
    {"1011", "Budapest"},      {"1055", "Budapest"},   {"1117", "Budapest"},  {"1173", "Budapest"},
    {"4025", "Debrecen"},      {"6720", "Szeged"},     {"3525", "Miskolc"},   {"7621", "Pécs"},
    {"9021", "Győr"},          {"4400", "Nyíregyháza"}, {"6000", "Kecskemét"}, {"8000", "Székesfehérvár"},
    {"9700", "Szombathely"},   {"5000", "Szolnok"},    {"2800", "Tatabánya"}, {"3300", "Eger"},
    {"8900", "Zalaegerszeg"},  {"7400", "Kaposvár"},   {"5600", "Békéscsaba"}, {"2400", "Dunaújváros"},
    {"8200", "Veszprém"},      {"3100", "Salgótarján"}, {"7100", "Szekszárd"}, {"2600", "Vác"},
    {"8360", "Keszthely"},     {"6500", "Baja"},       {"2500", "Esztergom"}, {"8600", "Siófok"}};
const std::vector<std::string> kStreetNames = {
    "Petőfi", "Kossuth", "Rákóczi", "Ady Endre", "Dózsa György", "Jókai", "Arany János", "Széchenyi",
    "Béke", "Szabadság", "Fő", "Kölcsey", "Vörösmarty", "Bajcsy-Zsilinszky", "Deák Ferenc", "Hunyadi",
    "Táncsics Mihály", "Bartók Béla", "Kodály Zoltán", "Móricz Zsigmond", "Alkotmány", "Határ",
    "Szent István", "Attila", "Erkel Ferenc", "Liszt Ferenc", "Zrínyi", "Árpád", "Tavasz", "Virág",
    "Rózsa", "Akácfa", "Kert", "Malom", "Iskola", "Templom", "Temető", "Gyár", "Vasút", "Ipar",
    "Öreg", "Új", "Kis", "Nagy", "Alsó", "Felső", "Hegyalja", "Erdő", "Szőlő", "Dankó"};
// Type words as people write them: canonical, abbreviated, capitalised,
// unknown to the splitter ("Utca", "tere" forms) and none at all.
const std::vector<std::string> kTypeWords = {
    "utca", "utca", "utca", "u.", "u.", "út", "útja", "tér", "körút", "krt.", "köz", "sor",
    "fasor", "dűlő", "sétány", "lakótelep", "park", "rakpart", "lejtő", "liget", "UTCA", "U.",
    "Utca", "Út", "ut", "ltp.", "sugárút", "határút", "tanya", "telep", "major", "part"};

std::string house_number(Random& r) {
  std::string n = std::to_string(1 + r.below(180));
  switch (r.below(12)) {
    case 0: return n + "/A";
    case 1: return n + ". II/4";
    case 2: return n + "/B fsz. 2";
    case 3: return n + ". 3. em. 12.";
    case 4: return n + "-" + std::to_string(std::stoi(n) + 2);
    case 5: return n + ". B ép. 1. lh.";
    default: return n + ".";
  }
}

std::string street_address(Random& r) {
  const std::string name = r.pick(kStreetNames);
  const int form = r.below(20);
  if (form == 0) return "Pf. " + std::to_string(100 + r.below(900));  // a post-office box
  if (form == 1) return "Hrsz. " + std::to_string(100 + r.below(5000));
  if (form == 2) return name + " " + r.pick(kTypeWords);              // no house number
  if (form == 3) return " " + name + " " + r.pick(kTypeWords) + " " + house_number(r);  // leading blank
  if (form == 4) return name + "  " + r.pick(kTypeWords) + " " + house_number(r);       // two blanks
  if (form == 5) return name + " " + std::to_string(1 + r.below(99));                   // no type word
  return name + " " + r.pick(kTypeWords) + " " + house_number(r);
}

std::string person_or_company(Random& r) {
  if (r.chance(55)) return r.pick(kSurnames) + " " + r.pick(kGivenNames);
  std::string s = r.pick(kCompanyWords);
  if (r.chance(40)) s += " " + r.pick(kCompanyWords);
  return s + " " + r.pick(kCompanyForms);
}

std::string tax_number(Random& r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08u-%d-%02d", r.next() % 100000000u, 1 + r.below(5), 1 + r.below(20));
  return buf;
}

rz::platform::Date some_date(Random& r, int from_year) {
  return {from_year + r.below(2026 - from_year + 1), 1 + r.below(12), 1 + r.below(28)};
}

class Writer {
 public:
  explicit Writer(rz::tables::Workspace& ws) : ws_(ws) {}

  void dir(const std::string& path) {
    // Every directory on the way, one level at a time.
    for (std::size_t i = 3; i <= path.size(); ++i) {
      if (i == path.size() || path[i] == '\\') {
        const std::string part = path.substr(0, i);
        if (!rz::platform::dir_exists(part)) make_dir(part);
      }
    }
  }

  void file(const std::string& path, std::string_view bytes) {
    if (int e = rz::platform::write_file(path, bytes)) fail("cannot write " + path, e);
  }

  // Creates a table, fills it through `fill` and creates its indexes.
  template <class Fill>
  void table(const std::string& path, const std::vector<FieldDesc>& fields, Fill fill,
             const std::vector<std::pair<std::string, std::string>>& indexes) {
    if (!ws_.DBCREATE(path, fields)) fail("cannot create " + path, 0);
    if (!ws_.DBUSEAREA(true, path, "SAMPLE", false, false)) fail("cannot open " + path, 0);
    fill(ws_);
    for (const auto& [file, key] : indexes) {
      if (!ws_.DBCREATEINDEX(file, key)) fail("cannot index " + file, 0);
    }
    ws_.DBCLOSEAREA();
  }

  [[noreturn]] static void fail(const std::string& what, int error) {
    complain(error ? what + " (error " + std::to_string(error) + ")" : what);
    throw rz::ProgramExit{1};
  }

 private:
  static void make_dir(const std::string& path);
  rz::tables::Workspace& ws_;
};

}  // namespace

void Writer::make_dir(const std::string& path) {
  if (int e = rz::platform::make_dir(path)) fail("cannot create directory " + path, e);
}

namespace {

void put(rz::tables::Workspace& ws, const char* field, const std::string& text) {
  ws.FIELDPUT(field, Value::Text(text));
}
void put(rz::tables::Workspace& ws, const char* field, double n, int width, int decimals) {
  ws.FIELDPUT(field, Value::Number(n, width, decimals));
}

const std::vector<FieldDesc> kCustomerFields = {
    {"S_VEVOS", 'N', 5, 0}, {"S_VENEV", 'C', 40, 0}, {"S_VEIRSZ", 'C', 4, 0},
    {"S_VECI1", 'C', 25, 0}, {"S_VECI2", 'C', 40, 0}, {"S_ADOSZ", 'C', 13, 0},
    {"S_TELEF", 'C', 15, 0}, {"S_HITEL", 'N', 10, 2}, {"S_ROGZ", 'D', 8, 0},
    {"S_AKTIV", 'L', 1, 0}};
const std::vector<FieldDesc> kPartnerFields = {
    {"R_KOD", 'N', 5, 0},   {"R_NEV", 'C', 40, 0},  {"R_IRSZ", 'C', 4, 0},
    {"R_VAROS", 'C', 25, 0}, {"R_UTCAN", 'C', 40, 0}, {"R_ADOSZ", 'C', 13, 0}};
const std::vector<FieldDesc> kInvoiceFields = {
    {"S_SZSZAM", 'C', 10, 0}, {"S_VEVOS", 'N', 5, 0}, {"S_DATUM", 'D', 8, 0},
    {"S_OSSZEG", 'N', 12, 2}, {"S_FIZMOD", 'C', 1, 0}};

// The customer code of customer number i. Most codes fit four digits; a few
// do not, and their invoices cannot be found through the four-digit key.
// Codes stay within the five places of the code field.
int customer_code(int i) { return (i == 7 || i % 97 == 0) && i < 90000 ? 10000 + i : i; }

void customers(Writer& w, const std::string& folder, int count, Random& r) {
  w.table(folder + "\\I_TVEVO.DBF", kCustomerFields, [&](rz::tables::Workspace& ws) {
    for (int i = 1; i <= count; ++i) {
      ws.DBAPPEND();
      put(ws, "S_VEVOS", customer_code(i), 5, 0);
      put(ws, "S_VENEV", cp(person_or_company(r)));
      const Town& t = kTowns[static_cast<std::size_t>(r.below(static_cast<int>(kTowns.size())))];
      put(ws, "S_VEIRSZ", t.postcode);
      put(ws, "S_VECI1", cp(t.name));
      put(ws, "S_VECI2", cp(street_address(r)));
      put(ws, "S_ADOSZ", tax_number(r));
      put(ws, "S_TELEF", "06-" + std::to_string(20 + r.below(80)) + "-" + std::to_string(1000000 + r.below(8999999)));
      put(ws, "S_HITEL", r.below(5000) * 100.0, 10, 2);
      ws.FIELDPUT("S_ROGZ", Value::DateV(some_date(r, 1998)));
      ws.FIELDPUT("S_AKTIV", Value::Logical(r.chance(90)));
      if (i % 13 == 0) ws.DBDELETE();  // customers deleted in the application
    }
  }, {{folder + "\\I_TVEVO1.NTX", "STR(S_VEVOS,5)"},
      {folder + "\\I_TVEVO2.NTX", "UPPER(S_VENEV)"},
      {folder + "\\I_TVEVO3.NTX", "PADR(HUNGKEY(S_VENEV),40)"}});
}

void partners(Writer& w, const std::string& folder, int count, Random& r) {
  w.table(folder + "\\I_PARTN.DBF", kPartnerFields, [&](rz::tables::Workspace& ws) {
    for (int i = 1; i <= count; ++i) {
      ws.DBAPPEND();
      put(ws, "R_KOD", i, 5, 0);
      put(ws, "R_NEV", cp(person_or_company(r)));
      const Town& t = kTowns[static_cast<std::size_t>(r.below(static_cast<int>(kTowns.size())))];
      put(ws, "R_IRSZ", t.postcode);
      put(ws, "R_VAROS", cp(t.name));
      put(ws, "R_UTCAN", cp(street_address(r)));
      put(ws, "R_ADOSZ", tax_number(r));
      if (i % 11 == 0) ws.DBDELETE();
    }
  }, {{folder + "\\I_PARTN1.NTX", "STR(R_KOD,5)"}, {folder + "\\I_PARTN2.NTX", "UPPER(R_NEV)"}});
}

void invoices(Writer& w, const std::string& folder, int customers_count, int count, Random& r) {
  w.table(folder + "\\I_SZAMF.DBF", kInvoiceFields, [&](rz::tables::Workspace& ws) {
    for (int i = 1; i <= count; ++i) {
      ws.DBAPPEND();
      char number[16];
      std::snprintf(number, sizeof number, "SZ%06d", i);
      put(ws, "S_SZSZAM", number);
      // Invoices go to the first half of the customers, so that some are
      // marked and some are not.
      const int customer = 1 + r.below(customers_count / 2 + 1);
      put(ws, "S_VEVOS", customer_code(customer), 5, 0);
      ws.FIELDPUT("S_DATUM", Value::DateV(some_date(r, 2015)));
      put(ws, "S_OSSZEG", (1000 + r.below(900000)) / 1.0, 12, 2);
      put(ws, "S_FIZMOD", r.chance(70) ? "A" : "K");
      if (i % 17 == 0) ws.DBDELETE();  // cancelled invoices
    }
  }, {{folder + "\\I_SZAMFV.NTX", "\"K\"+STR(S_VEVOS,4)+DTOS(S_DATUM)"},
      {folder + "\\I_SZAMF1.NTX", "S_SZSZAM"}});
}

struct DefTable {
  const char* name;  // without the I_ prefix
  std::vector<FieldDesc> fields;
  const char* key;
};

// The definition tables: a group field first, so that the group key (the
// key's first part) names runs of records.
const std::vector<DefTable> kDefTables = {
    {"ANDEF", {{"A_CSOP", 'C', 4, 0}, {"A_KOD", 'C', 6, 0}, {"A_NEV", 'C', 30, 0}, {"A_ERTEK", 'N', 10, 2}},
     "A_CSOP+A_KOD"},
    {"TRDEF", {{"T_TIP", 'C', 2, 0}, {"T_SOR", 'N', 3, 0}, {"T_SZOVEG", 'C', 40, 0}},
     "T_TIP+STR(T_SOR,3)"},
    {"TPDEF", {{"P_KOD", 'C', 3, 0}, {"P_NEV", 'C', 30, 0}, {"P_SZAZ", 'N', 5, 2}}, "P_KOD"},
    {"OPDEF", {{"O_CSOP", 'C', 6, 0}, {"O_NEV", 'C', 20, 0}, {"O_JOG", 'L', 1, 0}},
     "UPPER(O_CSOP)+O_NEV"},
};

void def_records(rz::tables::Workspace& ws, const DefTable& t, const std::vector<std::string>& groups,
                 const std::string& tag, Random& r) {
  int n = 0;
  for (const std::string& g : groups) {
    const int per_group = 2 + r.below(4);
    for (int i = 1; i <= per_group; ++i) {
      ws.DBAPPEND();
      ++n;
      const std::string first = t.fields[0].name;
      put(ws, first.c_str(), g);
      const FieldDesc& second = t.fields[1];
      if (second.type == 'N') put(ws, second.name.c_str(), i, second.length, 0);
      else put(ws, second.name.c_str(), cp(tag + " " + std::to_string(i)));
      const FieldDesc& third = t.fields[2];
      if (third.type == 'C') put(ws, third.name.c_str(), cp(tag + " " + g + " " + std::to_string(n)));
      if (t.fields.size() > 3) put(ws, t.fields[3].name.c_str(), r.below(10000) / 100.0, 10, 2);
      if (third.type == 'N') put(ws, third.name.c_str(), r.below(2700) / 100.0, 5, 2);
      if (t.fields.size() == 3 && t.fields[2].type == 'L') ws.FIELDPUT(t.fields[2].name, Value::Logical(true));
    }
  }
}

}  // namespace

constexpr const char* kUsage =
    "usage: mksample --into DIR [--customers N] [--partners N] [--seed S]\n"
    "       DOSDRIVES=DIR mksample [--customers N] [--partners N] [--seed S]\n"
    "Writes a sample installation of the invoicing application onto the drives\n"
    "C: and D: of DIR (its folders \"c:\" and \"d:\", made by --into when missing).\n"
    "  --customers N   customers of the largest company (2 to 99999; 40)\n"
    "  --partners N    partners (1 to 99999; 15)\n"
    "  --seed S        the same seed gives the same files (1)\n"
    "Exit code: 0 written, 1 a file could not be written, 2 wrong use.\n";

// Makes DIR/c: and DIR/d: the drives C: and D:, creating them when missing.
bool use_drives_in(const std::string& dir, std::string& error) {
  std::vector<std::pair<char, std::string>> drives;
  for (const char letter : {'c', 'd'}) {
    std::error_code ec;
    const std::string folder = (std::filesystem::absolute(dir, ec) / std::string{letter, ':'}).string();
    if (!ec) std::filesystem::create_directories(folder, ec);
    if (ec) {
      error = "cannot make " + folder + ": " + ec.message();
      return false;
    }
    drives.emplace_back(static_cast<char>(letter - 'a' + 'A'), folder);
  }
  return rz::platform::use_host_drives(drives, error);
}

int main(int argc, char** argv) {
  int customers_count = 40, partners_count = 15;
  std::uint64_t seed = 1;
  std::string into;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--customers" && has_value) customers_count = std::atoi(argv[++i]);
    else if (a == "--partners" && has_value) partners_count = std::atoi(argv[++i]);
    else if (a == "--seed" && has_value) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--into" && has_value) into = argv[++i];
    else {
      rz::platform::write_text(rz::platform::Stream::error, kUsage);
      return 2;
    }
  }
  if (customers_count < 2 || partners_count < 1 || customers_count > 99999 || partners_count > 99999) {
    complain("2 to 99999 customers and 1 to 99999 partners");
    return 2;
  }
  std::string error;
  if (!into.empty() ? !use_drives_in(into, error) : !rz::platform::init(error)) {
    complain(error);
    return 2;
  }
  if (!rz::platform::drive_exists('C') || !rz::platform::drive_exists('D')) {
    complain("drives C: and D: are needed (folders \"c:\" and \"d:\" under DOSDRIVES)");
    return 2;
  }

  FailingPrompt prompt;
  rz::tables::Workspace ws(prompt);
  Writer w(ws);
  Random r(seed);
  try {
    // Drive roots: plain files, so that the drive scan looks at them.
    w.file("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS;C:\\ORTEX\r\n");
    w.file("C:\\CONFIG.SYS", "FILES=99\r\nBUFFERS=40\r\n");
    w.file("D:\\README.TXT", "Ortex adatok\r\n");

    // The control directory with its batch files, written the way users do.
    w.dir("C:\\TQEXE");
    w.file("C:\\TQEXE\\ORTEX.BAT",
           "@ECHO OFF\r\nREM Ortex sz\xA0ml\xA0z\xA0s ind\xA1t\xA0sa\r\nSET CLP_PATH=C:\\ORTEX\\CEG1\r\n"
           "CD \\ORTEX\r\nORTEX.EXE\r\n");
    w.file("C:\\TQEXE\\CEG2.BAT", "@echo off\r\nset clp_path=d:\\adat\\ceg2\\\r\nortex\r\n");
    w.file("C:\\TQEXE\\START.BAT",
           "@ECHO OFF\r\nIF \"%1\"==\"\" GOTO VEGE\r\nSET CLP_PATH=%1\r\nGOTO INDIT\r\n:VEGE\r\n"
           "REM SET CLP_PATH=C:\\ORTEX\\CEG3\r\nSET CLP_PATH=C:\\ORTEX\\CEG1\r\n:INDIT\r\nORTEX.EXE");
    w.dir("D:\\TQEXE");
    w.file("D:\\TQEXE\\ORTEX2.BAT", "SET CLP_PATH=\\ADAT\\CEG2\r\nORTEX.EXE\r\n\x1A");

    // The application directory: form files and definition tables.
    w.file("C:\\TQEXE\\I_VEFOM.FRM", "VEVOI FORM 1.0\r\n");
    w.file("C:\\TQEXE\\I_KONTO.TXT", "regi konto\r\n");
    for (const DefTable& t : kDefTables) {
      const std::string path = std::string("C:\\TQEXE\\I_") + t.name;
      w.table(path + ".DBF", t.fields, [&](rz::tables::Workspace& area) {
        def_records(area, t, {"A100", "B200", "C300", "Z900"}, "Régi", r);
        area.DBGOTO(2);
        area.DBDELETE();  // a record the application had deleted
      }, {{path + ".NTX", t.key}});
    }

    // The start directory: the new definitions and form files.
    w.dir("C:\\RIREZODO");
    for (const DefTable& t : kDefTables) {
      w.table(std::string("C:\\RIREZODO\\") + t.name + ".DBF", t.fields, [&](rz::tables::Workspace& area) {
        def_records(area, t, {"B200", "D400", "C300"}, "Új", r);
      }, {});
    }
    w.file("C:\\RIREZODO\\I_VEFOM.FRM", "VEVOI FORM 2.0 NAV\r\n");
    w.file("C:\\RIREZODO\\I_VEFOM2.FRM", "VEVOI FORM 2.0 NAV masodik\r\n");
    w.file("C:\\RIREZODO\\I_KONTO.TXT", "uj konto\r\n");
    w.file("C:\\RIREZODO\\I_TRFOM.FRM", "TERHELESI FORM\r\n");

    // Company data folders.
    w.dir("C:\\ORTEX\\CEG1");
    customers(w, "C:\\ORTEX\\CEG1", customers_count, r);
    partners(w, "C:\\ORTEX\\CEG1", partners_count, r);
    invoices(w, "C:\\ORTEX\\CEG1", customers_count, customers_count * 2, r);

    w.dir("D:\\ADAT\\CEG2");
    customers(w, "D:\\ADAT\\CEG2", customers_count / 2 + 2, r);
    invoices(w, "D:\\ADAT\\CEG2", customers_count / 2 + 2, customers_count, r);

    w.dir("C:\\ORTEX\\CEG3");
    customers(w, "C:\\ORTEX\\CEG3", customers_count / 4 + 2, r);
    invoices(w, "C:\\ORTEX\\CEG3", 2, 0, r);
  } catch (const rz::ProgramExit& e) {
    ws.DBCLOSEALL();
    return e.code;
  }
  ws.DBCLOSEALL();
  return 0;
}
