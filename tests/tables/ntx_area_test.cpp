// Index files kept current by a work area: random appends, key changes,
// deletions, packs and reopenings on a table with three indexes (text,
// text of two fields, number), against a model of each index's order.
// After every step each index file is checked (every record in it once,
// with the key its record gives) and walked in key order.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "support/memory_file.h"
#include "support/ntx_util.h"
#include "support/scripted_error_prompt.h"
#include "support/temp_drives.h"
#include "tables/ntx/ntx_key.h"
#include "tables/workspace.h"

namespace rz::tables {
namespace {

using test::KeyRec;

struct Rec {
  std::string kod;  // C(6)
  std::string nev;  // C(12)
  double ossz = 0;  // N(8,2)
  bool deleted = false;
};

constexpr int kIndexes = 3;
const char* const kFiles[kIndexes] = {"I1.NTX", "I2.NTX", "I3.NTX"};
const char* const kKeys[kIndexes] = {"KOD", "NEV+KOD", "OSSZ"};

std::string key_of(const Rec& r, int index) {
  switch (index) {
    case 0: return test::padded(r.kod, 6);
    case 1: return test::padded(r.nev, 12) + test::padded(r.kod, 6);
    default: {
      std::string k;
      encode_key(Value::Number(r.ossz, 8, 2), KeyFormat{KeyType::number, 8, 2, false}, k);
      return k;
    }
  }
}

class NtxArea : public ::testing::Test {
 protected:
  NtxArea() {
    drives_.make_dir("C:\\DATA");
    drives_.reset_location('C', "\\DATA");
    db_.set_default_dir("\\DATA");
  }

  void open_table() {
    ASSERT_TRUE(db_.DBUSEAREA(true, "T", {}, false));
    for (const char* f : kFiles) db_.ORDLISTADD(f);
  }

  // Each index's order as the index must hold it: equal keys in the order
  // they went in.
  void rebuild_model() {
    for (auto& m : order_) m.clear();
    for (std::uint32_t n = 1; n <= recs_.size(); ++n)
      for (int i = 0; i < kIndexes; ++i) order_[i].emplace(key_of(recs_[n - 1], i), n);
  }
  void move_in_model(std::uint32_t n, const Rec& before) {
    for (int i = 0; i < kIndexes; ++i) {
      const std::string old_key = key_of(before, i), new_key = key_of(recs_[n - 1], i);
      if (old_key == new_key) continue;
      auto range = order_[i].equal_range(old_key);
      for (auto it = range.first; it != range.second; ++it)
        if (it->second == n) {
          order_[i].erase(it);
          break;
        }
      order_[i].emplace(new_key, n);
    }
  }

  void expect_indexes_right() {
    db_.DBCOMMIT();
    for (int i = 0; i < kIndexes; ++i) {
      SCOPED_TRACE(kFiles[i]);
      auto bytes = std::make_shared<std::string>(drives_.read_file(std::string("C:\\DATA\\") + kFiles[i]));
      std::vector<KeyRec> all;
      for (std::uint32_t n = 1; n <= recs_.size(); ++n) all.emplace_back(key_of(recs_[n - 1], i), n);
      const auto check = test::check_bytes(bytes, &all, static_cast<std::uint32_t>(recs_.size()));
      ASSERT_TRUE(check.ok()) << test::problems_text(check);
      test::ScriptedErrorPrompt p;
      auto ix = test::open_memory_index(bytes, p, platform::Share::exclusive,
                                        platform::Access::read_only);
      ASSERT_EQ(test::walk_forward(*ix), std::vector<KeyRec>(order_[i].begin(), order_[i].end()));
    }
    // The area walks the controlling (first) index without deleted records.
    std::vector<std::uint32_t> want, got;
    for (const auto& [k, n] : order_[0])
      if (!recs_[n - 1].deleted) want.push_back(n);
    for (db_.DBGOTOP(); !db_.EOF_(); db_.DBSKIP()) got.push_back(db_.RECNO());
    ASSERT_EQ(got, want);
  }

  test::TempDrives drives_{"C", 'C', ""};
  test::ScriptedErrorPrompt prompt_;
  Workspace db_{prompt_};
  std::vector<Rec> recs_;
  std::multimap<std::string, std::uint32_t> order_[kIndexes];
};

TEST_F(NtxArea, RandomChangesKeepEveryIndexRight) {
#ifdef _WIN32
  // The checks read the index files while the table holds them exclusively,
  // which Windows share modes refuse to another open of the same process.
  GTEST_SKIP() << "reads index files held exclusively";
#endif
  ASSERT_TRUE(db_.DBCREATE("T", {{"KOD", 'C', 6, 0}, {"NEV", 'C', 12, 0}, {"OSSZ", 'N', 8, 2}}));
  ASSERT_TRUE(db_.DBUSEAREA(true, "T", {}, false));
  for (int i = 0; i < kIndexes; ++i) ASSERT_TRUE(db_.DBCREATEINDEX(kFiles[i], kKeys[i]));
  db_.DBCLOSEAREA();
  open_table();

  std::mt19937 rng(11);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const char* names[] = {"KOVACS", "NAGY", "SZABO", "T\xA2TH", "HORV\xB5TH"};
  auto random_rec = [&] {
    Rec r;
    r.kod = "A" + std::to_string(pick(12));
    r.nev = names[pick(5)];
    r.ossz = (pick(401) - 200) / 4.0;
    return r;
  };
  auto put = [&](const Rec& r) {
    db_.FIELDPUT("KOD", Value::Text(r.kod));
    db_.FIELDPUT("NEV", Value::Text(r.nev));
    db_.FIELDPUT("OSSZ", Value::Number(r.ossz, 8, 2));
  };

  int packs = 0, reopens = 0, changes = 0;
  for (int step = 0; step < 250; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int op = pick(100);
    if (op < 40 || recs_.empty()) {  // append
      const Rec r = random_rec();
      db_.DBAPPEND();
      put(r);
      recs_.push_back(r);
      for (int i = 0; i < kIndexes; ++i)
        order_[i].emplace(key_of(r, i), static_cast<std::uint32_t>(recs_.size()));
    } else if (op < 75) {  // change one or all fields of a record
      const auto n = static_cast<std::uint32_t>(pick(static_cast<int>(recs_.size())) + 1);
      const Rec before = recs_[n - 1];
      Rec& r = recs_[n - 1];
      const Rec fresh = random_rec();
      db_.DBGOTO(n);
      switch (pick(4)) {
        case 0: r.kod = fresh.kod; db_.FIELDPUT("KOD", Value::Text(r.kod)); break;
        case 1: r.nev = fresh.nev; db_.FIELDPUT("NEV", Value::Text(r.nev)); break;
        case 2: r.ossz = fresh.ossz; db_.FIELDPUT("OSSZ", Value::Number(r.ossz, 8, 2)); break;
        default: r.kod = fresh.kod; r.nev = fresh.nev; r.ossz = fresh.ossz; put(r); break;
      }
      move_in_model(n, before);
      ++changes;
    } else if (op < 90) {  // delete: no key changes
      const auto n = static_cast<std::uint32_t>(pick(static_cast<int>(recs_.size())) + 1);
      db_.DBGOTO(n);
      db_.DBDELETE();
      recs_[n - 1].deleted = true;
    } else if (op < 95) {  // pack: records renumbered, indexes rebuilt
      db_.DBPACK();
      std::vector<Rec> kept;
      for (const Rec& r : recs_)
        if (!r.deleted) kept.push_back(r);
      recs_ = kept;
      rebuild_model();
      ++packs;
    } else {  // close and open again
      db_.DBCLOSEAREA();
      open_table();
      ++reopens;
    }
    expect_indexes_right();
    ASSERT_TRUE(prompt_.asked.empty());
  }
  // The run went through every kind of step.
  EXPECT_GT(packs, 0);
  EXPECT_GT(reopens, 0);
  EXPECT_GT(changes, 0);
  EXPECT_GT(recs_.size(), 20u);
}

}  // namespace
}  // namespace rz::tables
