/*
 * Parses the command line against one table of option rules, kOptions, which also builds the usage
 * text. Each rule holds up to three names and a function that returns a reference to the Options
 * field its value goes to, so no option needs code of its own. parse_command_line stops at the
 * first error and returns it with the options set up to that point. version_text adds the build
 * date taken from __DATE__.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/text_rules.h"

namespace rz::driver {

namespace {

enum class Kind { flag, text, yes_no };

// One option: its names without the leading "--" or "/" (lower case; every
// name works in both spellings), whether it takes a value, and where it goes.
struct OptionRule {
  std::array<std::string_view, 3> names;
  Kind kind;
  // Where the value goes (one of the three, after `kind`).
  bool& (*flag)(Options&) = nullptr;
  std::optional<std::string>& (*text)(Options&) = nullptr;
  std::optional<bool>& (*yes_no)(Options&) = nullptr;
  // Shown after the option's name in the usage text and in "missing value" errors.
  std::string_view value_name;  // in the usage text
  std::string_view hungarian;
  std::string_view english;
};

// names[0] is the spelling the usage text shows after "--". A non-empty names[1] is shown in upper
// case after "/". Empty names never match. The order of the entries is the order of the usage
// text.
const OptionRule kOptions[] = {
    {{"help", "?", "h"}, Kind::flag, [](Options& o) -> bool& { return o.help; }, nullptr, nullptr, "",
     "ez a leírás", "this text"},
    {{"version", ""}, Kind::flag, [](Options& o) -> bool& { return o.version; }, nullptr, nullptr, "",
     "a program változata és fordítási dátuma", "version and build date"},
    {{"dry-run", "proba"}, Kind::flag, [](Options& o) -> bool& { return o.dry_run; }, nullptr, nullptr, "",
     "próbafuttatás: mindent megnéz, semmit nem változtat; napló: RIREZODO_PROBA.LOG",
     "preview: reads everything, changes nothing; log RIREZODO_PROBA.LOG"},
    {{"unattended", "auto"}, Kind::flag, [](Options& o) -> bool& { return o.unattended; }, nullptr, nullptr, "",
     "felügyelet nélküli futás, billentyűre nem vár",
     "unattended run, waits for no key"},
    {{"control-dir", ""}, Kind::text, nullptr, [](Options& o) -> std::optional<std::string>& { return o.control_dir; }, nullptr, "NÉV",
     "a vezérlő könyvtár neve (alapértelmezés: TQEXE)",
     "name of the control directory (default TQEXE)"},
    {{"empty-invoices", ""}, Kind::yes_no, nullptr, nullptr, [](Options& o) -> std::optional<bool>& { return o.empty_invoices; }, "I|N",
     "számla nélküli adatkönyvtárat is előkészít-e",
     "prepare a data folder that has no invoices"},
    {{"mark", ""}, Kind::yes_no, nullptr, nullptr, [](Options& o) -> std::optional<bool>& { return o.mark; }, "I|N",
     "megjelölje-e a számlázott vevőket",
     "mark the customers that have invoices"},
    {{"log-dir", ""}, Kind::text, nullptr, [](Options& o) -> std::optional<std::string>& { return o.log_dir; }, nullptr, "KÖNYVTÁR",
     "ide írja a naplót és a címlistát",
     "folder for the log and the address report"},
    {{"no-backup", ""}, Kind::flag, [](Options& o) -> bool& { return o.no_backup; }, nullptr, nullptr, "",
     "nem készít biztonsági másolatot a lecserélt fájlokról",
     "no backup of the files replaced"},
    {{"undo", ""}, Kind::flag, [](Options& o) -> bool& { return o.undo; }, nullptr, nullptr, "",
     "visszaállítja a legutóbbi futás előtti állapotot",
     "restore the files as they were before the last run"},
    {{"apply-review", "javitas"}, Kind::text, nullptr, [](Options& o) -> std::optional<std::string>& { return o.apply_review; }, nullptr, "FÁJL",
     "a táblázatkezelőben javított címlista (RIREZODO_CIMEK.CSV) beírása a táblákba; napló: RIREZODO_JAVITAS.LOG",
     "write the corrections of the edited address report into the tables; log RIREZODO_JAVITAS.LOG"},
    {{"detailed", "reszletes"}, Kind::flag, [](Options& o) -> bool& { return o.detailed; }, nullptr, nullptr, "",
     "részletes címbontás: épület, lépcsőház, emelet, ajtó is; a közterület-jelleget úgy keresi, ahogy az ember olvassa",
     "detailed address split: building, staircase, floor and door too; type words found as a person reads them"},
};

// The match is exact, and callers lower-case the name first, so every name in kOptions must be
// lower case. An empty name returns null at once, so "--" or "/" alone never matches an empty
// slot.
const OptionRule* find_option(const std::string& name) {
  if (name.empty()) return nullptr;
  for (const auto& option : kOptions) {
    for (auto n : option.names) {
      if (!n.empty() && n == name) return &option;
    }
  }
  return nullptr;
}

// "I" (igen) or "N" (nem) in either case.
std::optional<bool> yes_no_value(std::string_view v) {
  std::string l = ascii_lower(v);
  if (l == "i") return true;
  if (l == "n") return false;
  return std::nullopt;
}

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  Options& o = result.options;
  // Each option with a value as first given (the argument or arguments as
  // typed, and the value as taken), to refuse it given again differently.
  struct Given {
    std::string typed;
    std::string value;
  };
  std::map<const OptionRule*, Given> given;
  // Arguments are read left to right; the first error is returned at once and the arguments after
  // it are not looked at.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string body;
    bool slash = false;
    // "-h" is the only one-dash form; any other argument starting with "-" but not "--" is an
    // unknown argument.
    if (arg == "-h" || arg == "-H") {
      body = "help";
    } else if (arg.rfind("--", 0) == 0) {
      body = arg.substr(2);
    } else if (arg.rfind("/", 0) == 0) {
      body = arg.substr(1);
      slash = true;
    } else {
      result.error = "Ismeretlen paraméter / unknown argument: " + arg;
      return result;
    }
    // An attached value: "--name=value", "/name:value" or "/name=value".
    std::optional<std::string> attached;
    // For the slash form, the first of "=" or ":" splits the value off: "/log-dir:C:\LOG" gives
    // "C:\LOG", because the split is at the first colon. std::min works because npos is the
    // largest size_t.
    std::size_t sep = body.find('=');
    if (slash) sep = std::min(sep, body.find(':'));
    if (sep != std::string::npos) {
      attached = body.substr(sep + 1);
      body.resize(sep);
    }
    // The name is lower-cased first, so "/PROBA" finds "proba".
    const OptionRule* option = find_option(ascii_lower(body));
    if (option == nullptr) {
      result.error = "Ismeretlen kapcsoló / unknown option: " + arg;
      return result;
    }
    if (option->kind == Kind::flag) {
      if (attached) {
        result.error = "Ennek a kapcsolónak nincs értéke / this option takes no value: " + arg;
        return result;
      }
      // Flags are not recorded in `given`, so repeating one is always accepted.
      option->flag(o) = true;
      continue;
    }
    std::string value;
    if (attached) {
      value = *attached;
    } else if (i + 1 < args.size()) {
      // The next argument is taken even when it looks like an option: "--log-dir --mark" sets
      // log_dir to "--mark".
      value = args[++i];
    } else {
      result.error = "Hiányzó érték / missing value: " + arg + " " + std::string(option->value_name);
      return result;
    }
    // The option as typed, its value once: "--mark=X", "--mark X".
    const std::string typed = attached ? arg : arg + " " + value;
    std::string taken;
    if (option->kind == Kind::yes_no) {
      auto yn = yes_no_value(value);
      if (!yn) {
        result.error = "Az érték I vagy N lehet / the value must be I or N: " + typed;
        return result;
      }
      option->yes_no(o) = *yn;
      // The recorded value is normalised, so "--mark i" and "/MARK:I" count as the same value
      // given twice.
      taken = *yn ? "I" : "N";
    } else {
      // A value of only blanks and tabs is refused; any other value is kept as typed, surrounding
      // blanks included.
      if (value.find_first_not_of(" \t") == std::string::npos) {
        result.error = "Hiányzó érték / missing value: " + arg + " " + std::string(option->value_name);
        return result;
      }
      option->text(o) = value;
      taken = value;
    }
    // Given twice alike is harmless; given twice differently, which one the
    // administrator meant cannot be known.
    const auto [earlier, first] = given.try_emplace(option, Given{typed, taken});
    if (!first && earlier->second.value != taken) {
      result.error = "Kétszer, eltérő értékkel / given twice with different values: " + earlier->second.typed +
                     ", " + typed;
      return result;
    }
  }
  // This check runs only after every argument parsed, so the error comes with all the options
  // filled in.
  if (o.undo && o.apply_review) {
    result.error = "Az --undo és az --apply-review nem adható meg együtt / --undo and --apply-review cannot be combined";
  }
  return result;
}

std::string usage_text() {
  std::string t =
      "RIREZODO - az Ortex számlázó adatainak előkészítése az adatszolgáltatáshoz\n"
      "(prepares the invoicing application's data for the tax authority's rules)\n"
      "\n"
      "Használat / usage: RIREZODO [kapcsolók / options]\n"
      "A kapcsolók --név és /NÉV alakban is írhatók / options: --name or /name\n"
      "\n";
  for (const auto& option : kOptions) {
    std::string head = "  --" + std::string(option.names[0]);
    if (!option.value_name.empty()) head += " " + std::string(option.value_name);
    t += head;
    // Help gets a fixed list of its other spellings; an option with only one name shows just the
    // "--" form.
    if (option.names[0] == "help") {
      t += ", -h, /H, /?";
    } else if (!option.names[1].empty()) {
      t += ", /" + ascii_upper(option.names[1]);
    }
    t += "\n      " + std::string(option.hungarian) + "\n      " + std::string(option.english) + "\n";
  }
  t +=
      "\n"
      "Kilépési kód / exit code:\n"
      "  0  minden adatkönyvtár elkészült / every data folder was prepared\n"
      "  2  a futás végigért, de valami elmaradt / the run finished, something was left undone\n"
      "  1  kilépés, megszakítás vagy indítási hiba / quit, cancel or start-up failure\n";
  return t;
}

std::string usage_hint() {
  return "Súgó / help: RIREZODO --help\n";
}

namespace {

// The compiler's build date ("Mmm dd yyyy") as yyyy-mm-dd.
std::string build_date() {
  // __DATE__ pads a day below 10 with a space, such as " 5", which becomes "05". An unmatched
  // month would stay 0 and print as "00".
  const std::string d = __DATE__;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = 0;
  for (int m = 0; m < 12; ++m) {
    if (d.compare(0, 3, kMonths[m]) == 0) month = m + 1;
  }
  std::string day = d.substr(4, 2);
  if (day[0] == ' ') day[0] = '0';
  std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
  return d.substr(7, 4) + "-" + mm + "-" + day;
}

}  // namespace

std::string version_text() {
  return std::string("RIREZODO ") + RZ_VERSION + ", " + build_date() + "\n";
}

}  // namespace rz::driver
