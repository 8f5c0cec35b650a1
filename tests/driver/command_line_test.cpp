/*
 * Tests the command-line parser and the usage, hint and version texts. Each case feeds a list of
 * argument strings to parse_command_line and compares the resulting Options with a default Options
 * that has only the expected members set, so any stray member change fails the test. Error cases
 * check only that the message names the offending argument, fits on one line and ends with the
 * expected tail.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace rz::driver {
namespace {

// Returns the options even when parsing fails. The failure is recorded as non-fatal with the
// parser's message, so every case in a loop still reports itself.
Options parsed_ok(const std::vector<std::string>& args) {
  auto r = parse_command_line(args);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.options;
}

TEST(CommandLine, NoArgumentsIsAPlainRun) {
  // The empty list must yield exactly a default-constructed Options; every other expectation
  // builds on that baseline.
  EXPECT_EQ(parsed_ok({}), Options{});
}

// Every option in both spellings and in any letter case sets its member and
// nothing else.
TEST(CommandLine, EachFlagInBothSpellings) {
  struct Case {
    std::vector<std::string> spellings;
    // A pointer to a bool member lets one table drive every flag, whatever its spelling.
    bool Options::*member;
  };
  const Case cases[] = {
      {{"--help", "/help", "/HELP", "--Help", "-h", "-H", "/H", "/h", "/?"}, &Options::help},
      {{"--version", "/version", "/VERSION", "--VERSION"}, &Options::version},
      {{"--dry-run", "/dry-run", "/PROBA", "/proba", "--proba", "--DRY-RUN"}, &Options::dry_run},
      {{"--unattended", "/unattended", "/AUTO", "/auto", "--auto"}, &Options::unattended},
      {{"--no-backup", "/NO-BACKUP", "/no-backup"}, &Options::no_backup},
      {{"--undo", "/UNDO", "/Undo"}, &Options::undo},
      {{"--detailed", "/RESZLETES", "/reszletes", "--reszletes", "/DETAILED"}, &Options::detailed},
  };
  for (const auto& c : cases) {
    for (const auto& s : c.spellings) {
      Options expected;
      // Only the named member is set, so equality with the parse result proves the spelling
      // touches nothing else.
      expected.*(c.member) = true;
      EXPECT_EQ(parsed_ok({s}), expected) << s;
    }
  }
}

TEST(CommandLine, ValuesAsNextArgumentOrAttached) {
  struct Case {
    std::vector<std::string> args;
    Options expected;
  };
  // The generic lambda deduces the member and value types. Path cases wrap their literals in
  // std::string so the assigned value is a string, not a pointer to char.
  auto with = [](auto member, auto value) {
    Options o;
    o.*member = value;
    return o;
  };
  const Case cases[] = {
      {{"--control-dir", "ORTEX"}, with(&Options::control_dir, std::string("ORTEX"))},
      {{"/CONTROL-DIR", "tqexe2"}, with(&Options::control_dir, std::string("tqexe2"))},
      {{"--control-dir=ÜGYFÉL"}, with(&Options::control_dir, std::string("ÜGYFÉL"))},
      {{"/control-dir:ORTEX"}, with(&Options::control_dir, std::string("ORTEX"))},
      {{"--log-dir", "\\\\server\\logs"}, with(&Options::log_dir, std::string("\\\\server\\logs"))},
      {{"/LOG-DIR:C:\\LOGS"}, with(&Options::log_dir, std::string("C:\\LOGS"))},
      {{"--empty-invoices", "I"}, with(&Options::empty_invoices, true)},
      {{"/EMPTY-INVOICES", "n"}, with(&Options::empty_invoices, false)},
      {{"--mark", "i"}, with(&Options::mark, true)},
      {{"--mark=N"}, with(&Options::mark, false)},
      {{"/MARK:I"}, with(&Options::mark, true)},
      {{"--apply-review", "JAVITOTT.CSV"}, with(&Options::apply_review, std::string("JAVITOTT.CSV"))},
      {{"/JAVITAS", "C:\\CIMEK.CSV"}, with(&Options::apply_review, std::string("C:\\CIMEK.CSV"))},
      {{"/javitas:C:\\CIMEK.CSV"}, with(&Options::apply_review, std::string("C:\\CIMEK.CSV"))},
      {{"--apply-review=Címlista javítva.csv"}, with(&Options::apply_review, std::string("Címlista javítva.csv"))},
  };
  for (const auto& c : cases) {
    // Only the first argument is streamed on failure, since it is the option being tried.
    EXPECT_EQ(parsed_ok(c.args), c.expected) << c.args[0];
  }
}

TEST(CommandLine, SeveralOptionsTogether) {
  Options expected;
  expected.unattended = true;
  expected.dry_run = true;
  expected.control_dir = "TQEXE";
  expected.mark = false;
  expected.empty_invoices = true;
  // Mixes slash and double-dash spellings with separate and attached values; the members left
  // unset must stay at their defaults.
  EXPECT_EQ(parsed_ok({"/AUTO", "--control-dir", "TQEXE", "--mark", "N", "/PROBA",
                       "--empty-invoices=I"}),
            expected);
}

// A command line that is not understood names the argument at fault.
TEST(CommandLine, ErrorsNameTheArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  // A lone option that needs a value is named itself. A separate value that is refused, as in
  // "--mark yes", is named on its own. A valid option after an invalid one, or after one it
  // conflicts with, is still the one named.
  const Case cases[] = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"/X"}, "/X"},
      {{"-x"}, "-x"},
      {{"TQEXE"}, "TQEXE"},
      {{"--mark"}, "--mark"},
      {{"--control-dir"}, "--control-dir"},
      {{"/LOG-DIR"}, "/LOG-DIR"},
      {{"--empty-invoices"}, "--empty-invoices"},
      {{"--control-dir="}, "--control-dir="},
      {{"--mark", "yes"}, "yes"},
      {{"--mark=igen"}, "--mark=igen"},
      {{"--undo=I"}, "--undo=I"},
      {{"--apply-review"}, "--apply-review"},
      {{"/JAVITAS"}, "/JAVITAS"},
      {{"--undo", "--apply-review", "X.CSV"}, "--apply-review"},
      {{"--help", "--bogus"}, "--bogus"},
      {{"--version", "--"}, "--"},
  };
  for (const auto& c : cases) {
    auto r = parse_command_line(c.args);
    ASSERT_FALSE(r.ok()) << c.named;
    EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    // The message must hold no newline, so it fits on one screen or log line.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
  }
}

// A wrong value is named once, as typed; an option given twice is taken
// when both say the same and refused, naming both, when they differ.
TEST(CommandLine, WrongAndRepeatedValues) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // the whole message after its words; "" when accepted
  };
  const Case cases[] = {
      {{"--mark=X"}, ": --mark=X"},
      {{"/MARK:X"}, ": /MARK:X"},
      {{"--mark", "X"}, ": --mark X"},
      {{"--mark", "I", "--mark", "N"}, ": --mark I, --mark N"},
      {{"--mark=I", "/MARK:n"}, ": --mark=I, /MARK:n"},
      {{"--empty-invoices", "I", "--empty-invoices=N"}, ": --empty-invoices I, --empty-invoices=N"},
      {{"--control-dir", "TQEXE", "--control-dir", "ORTEX"}, ": --control-dir TQEXE, --control-dir ORTEX"},
      {{"--log-dir=C:\\A", "--log-dir=C:\\B"}, ": --log-dir=C:\\A, --log-dir=C:\\B"},
      {{"--mark", "I", "/MARK:i"}, ""},
      {{"--control-dir", "TQEXE", "--control-dir=TQEXE"}, ""},
      {{"/AUTO", "--unattended", "/auto"}, ""},
  };
  for (const auto& c : cases) {
    const auto r = parse_command_line(c.args);
    // An empty expected tail marks a case that must parse.
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << c.args[0] << ": " << r.error;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.args[0];
    // Only the tail is compared, so the wording before the colon may change. For example "--mark
    // I" then "--mark N" must end with ": --mark I, --mark N": both given as typed, in order,
    // joined by a comma.
    EXPECT_TRUE(r.error.ends_with(c.error)) << r.error;
  }
  // Given twice alike, the value is the one given.
  EXPECT_EQ(parse_command_line({"--mark", "N", "--mark=n"}).options.mark, false);
}

TEST(CommandLine, UsageTextListsEveryOptionInHungarianAndEnglish) {
  const std::string t = usage_text();
  for (const char* needle :
       {"--help, -h, /H, /?", "--version", "--dry-run, /PROBA", "--unattended, /AUTO",
        "--control-dir NÉV", "--empty-invoices I|N", "--mark I|N", "--log-dir KÖNYVTÁR",
        "--no-backup", "--undo", "--apply-review FÁJL, /JAVITAS", "RIREZODO_JAVITAS.LOG", "próbafuttatás", "preview: reads everything, changes nothing",
        "Kilépési kód"}) {
    // Each needle is a plain substring search, so layout and line breaks between the entries are
    // free.
    EXPECT_NE(t.find(needle), std::string::npos) << needle;
  }
  EXPECT_EQ(t.back(), '\n');
  EXPECT_NE(usage_hint().find("--help"), std::string::npos);
}

TEST(CommandLine, VersionTextHasVersionAndIsoBuildDate) {
  const std::string v = version_text();
  // The whole text must match: the name, a three-part version, a comma, an ISO date of the form
  // 20yy-mm-dd and exactly one trailing newline.
  EXPECT_TRUE(std::regex_match(v, std::regex("RIREZODO [0-9]+\\.[0-9]+\\.[0-9]+, 20[0-9]{2}-[01][0-9]-[0-3][0-9]\n"))) << v;
}

}  // namespace
}  // namespace rz::driver
