// The summary counts what the run did once per real folder and table,
// however often and by whichever spelling the batch files reached them.
#include "run/run_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/cp852_text.h"
#include "support/temp_drives.h"

namespace rz::run {
namespace {

using test::cp852;

bool has_line(const RunSummary& s, const std::string& line) {
  const auto lines = s.lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class RunSummaryCounts : public ::testing::Test {
 protected:
  test::TempDrives drives_{"CD", 'C', "\\RIREZODO"};
  RunSummary s_;
};

TEST_F(RunSummaryCounts, AFolderReachedByTwoSpellingsCountsOnce) {
  s_.note_prepared(cp852("D:\\CéGEK\\áRVíZ"));
  s_.note_prepared(cp852("D:\\CÉGEK\\ÁRVÍZ"));
  s_.note_prepared("C:\\ORTEX\\CEG1");
  s_.note_prepared("c:\\ortex\\ceg1\\");
  EXPECT_EQ(s_.prepared_count(), 2);
  // The first spelling stands for the folder.
  EXPECT_EQ(s_.folders_prepared.front(), cp852("D:\\CéGEK\\áRVíZ"));
  EXPECT_TRUE(has_line(s_, cp852("Előkészített adatkönyvtárak: 2, kihagyva: 0")));
}

TEST_F(RunSummaryCounts, CustomersOfAFolderVisitedTwiceCountOnce) {
  s_.note_customers("C:\\ORTEX\\CEG1", 10);
  s_.note_customers("D:\\ADAT\\CEG2", 21);
  s_.note_customers("c:\\ortex\\ceg1", 10);  // visited again: found again
  s_.note_customers("D:\\ADAT\\CEG2", 0);    // visited again, marking declined
  EXPECT_EQ(s_.customers_marked(), 31);
}

TEST_F(RunSummaryCounts, APreparedFolderIsNeverListedAsSkipped) {
  struct Case {
    std::vector<std::string> left;      // noted as left alone, in order
    std::vector<std::string> prepared;  // prepared on some visit
    std::vector<std::string> skipped;   // what the summary lists
  } cases[] = {
      // A batch file stopped before CEG1, another one prepared it: before
      // or after the stop.
      {{"C:\\ORTEX\\CEG3", "C:\\ORTEX\\CEG1"}, {"C:\\ORTEX\\CEG1"}, {"C:\\ORTEX\\CEG3"}},
      {{"C:\\ORTEX\\CEG3", "c:\\ORTEX\\ceg1"}, {"C:\\ORTEX\\CEG1"}, {"C:\\ORTEX\\CEG3"}},
      // Left alone on two visits, by two spellings: listed once.
      {{cp852("D:\\CéGEK\\áRVíZ"), cp852("D:\\CÉGEK\\ÁRVÍZ")}, {}, {cp852("D:\\CéGEK\\áRVíZ")}},
      {{}, {"C:\\ORTEX\\CEG1"}, {}},
  };
  for (const Case& c : cases) {
    RunSummary s;
    s.drives = 1;
    s.batch_files = 1;
    for (const auto& f : c.left) s.folders_left.push_back({f, "ok"});
    for (const auto& f : c.prepared) s.note_prepared(f);
    std::vector<std::string> got;
    for (const auto& f : s.folders_skipped()) got.push_back(f.what);
    EXPECT_EQ(got, c.skipped);
    EXPECT_EQ(s.exit_code(), c.skipped.empty() ? kExitDone : kExitLeftUndone);
  }
}

TEST_F(RunSummaryCounts, ATableIsJudgedOnceAndLeftOncePerReason) {
  EXPECT_TRUE(s_.first_judgement(cp852("D:\\CÉGEK\\ÁRVÍZ\\I_TVEVO")));
  EXPECT_FALSE(s_.first_judgement(cp852("D:\\CéGEK\\áRVíZ\\I_TVEVO")));
  EXPECT_TRUE(s_.first_judgement(cp852("D:\\CÉGEK\\ÁRVÍZ\\I_PARTN")));
  s_.note_table_left("D:\\DATA\\I_TVEVO", "nem nyitható meg");
  s_.note_table_left("d:\\data\\I_TVEVO", "nem nyitható meg");
  s_.note_table_left("D:\\DATA\\I_TVEVO", "más ok");
  EXPECT_EQ(s_.tables_left.size(), 2u);
}

TEST_F(RunSummaryCounts, AnswersBackupsAndMissingSourcesAreListedBeforeTheOutcome) {
  s_.drives = 1;
  s_.batch_files = 1;
  s_.definition_sources_missing = true;
  s_.missing_sources = {"ANDEF.DBF", "I_KONTO*.*"};
  s_.answers = {cp852("A vezérlő könyvtár neve: TQEXE")};
  s_.backup_dirs = {"D:\\DATA\\RIREZODO.BAK\\20261217-081500"};
  const std::vector<std::string> expected = {cp852("Válaszok:"), cp852("  A vezérlő könyvtár neve: TQEXE"),
                                             cp852("Mentések:"), "  D:\\DATA\\RIREZODO.BAK\\20261217-081500"};
  EXPECT_EQ(s_.record_lines(), expected);
  EXPECT_EQ(s_.lines().back(), cp852("Eredmény: a futás végigért, de valami elmaradt (kilépési kód 2)"));
  EXPECT_TRUE(has_line(s_, cp852("Frissített definíciós táblák: 0 (a frissítés forrásai hiányoznak: "
                                 "ANDEF.DBF, I_KONTO*.*)")));
}

}  // namespace
}  // namespace rz::run
