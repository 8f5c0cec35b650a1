// From the parsed command line to the run's settings: each option, in both
// spellings, and the defaults when it is not given.
#include "driver/start_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cp852_text.h"

namespace rz::driver {
namespace {

// Fails the test with the parser's error text if the arguments do not parse, but still returns the
// settings built from whatever options were parsed, so one failing case shows both problems.
run::RunSettings settings(const std::vector<std::string>& args) {
  const ParsedCommandLine parsed = parse_command_line(args);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return settings_of(parsed.options);
}

TEST(StartSettings, DefaultsWithoutOptions) {
  const run::RunSettings s = settings({});
  EXPECT_FALSE(s.unattended);
  EXPECT_EQ(s.control_dir, "TQEXE");
  EXPECT_EQ(s.empty_invoices, 'N');
  EXPECT_EQ(s.mark, 'I');
  EXPECT_EQ(s.log_dir, "");
  EXPECT_FALSE(s.detailed);
  // With no options at all, work_of chooses preparation; the work is read from the same parsed
  // options as the settings, not from the settings.
  EXPECT_EQ(work_of(parse_command_line({}).options), Work::prepare);
}

TEST(StartSettings, EachOptionInBothSpellings) {
  EXPECT_TRUE(settings({"--unattended"}).unattended);
  EXPECT_TRUE(settings({"/AUTO"}).unattended);
  EXPECT_EQ(settings({"--control-dir", "QEXE2"}).control_dir, "QEXE2");
  // Accented names reach the run in code page 852.
  EXPECT_EQ(settings({"/control-dir", "VEZÉRLŐ"}).control_dir, test::cp852("VEZÉRLŐ"));
  EXPECT_EQ(settings({"--empty-invoices", "I"}).empty_invoices, 'I');
  EXPECT_EQ(settings({"--empty-invoices", "N"}).empty_invoices, 'N');
  EXPECT_EQ(settings({"--mark", "N"}).mark, 'N');
  EXPECT_EQ(settings({"/MARK", "I"}).mark, 'I');
  EXPECT_EQ(settings({"--log-dir", "D:\\NAPLOK"}).log_dir, "D:\\NAPLOK");
  EXPECT_TRUE(settings({"--detailed"}).detailed);
  // /RESZLETES together with /AUTO sets both flags; options do not override each other.
  EXPECT_TRUE(settings({"/RESZLETES", "/AUTO"}).detailed);
}

// The work depends on the combination of options: undo with dry-run becomes undo_trial, dry-run
// alone becomes preview, apply-review with /PROBA becomes apply_review_trial, and --unattended
// alone stays prepare.
TEST(StartSettings, TheWorkToDo) {
  EXPECT_EQ(work_of(parse_command_line({"--undo"}).options), Work::undo);
  EXPECT_EQ(work_of(parse_command_line({"--undo", "--dry-run"}).options), Work::undo_trial);
  EXPECT_EQ(work_of(parse_command_line({"/undo", "/PROBA"}).options), Work::undo_trial);
  EXPECT_EQ(work_of(parse_command_line({"--unattended"}).options), Work::prepare);
  EXPECT_EQ(work_of(parse_command_line({"--dry-run"}).options), Work::preview);
  EXPECT_EQ(work_of(parse_command_line({"/AUTO", "/proba"}).options), Work::preview);
  EXPECT_EQ(work_of(parse_command_line({"--apply-review", "J.CSV"}).options), Work::apply_review);
  EXPECT_EQ(work_of(parse_command_line({"/JAVITAS", "J.CSV", "/PROBA"}).options), Work::apply_review_trial);
  // /AUTO given before --apply-review leaves the work as apply_review.
  const auto review = parse_command_line({"/AUTO", "--apply-review", "C:\\JAVÍTOTT.CSV"}).options;
  EXPECT_EQ(work_of(review), Work::apply_review);
  // The review file name is compared as converted bytes, not in its UTF-8 spelling.
  EXPECT_EQ(settings_of(review).review_file, "C:\\JAV\xD6TOTT.CSV");
}

}  // namespace
}  // namespace rz::driver
