// Evaluations per second of typical customer-index keys over a table of
// in-memory records: UPPER(S_VENEV)+STR(S_VEVOS,4), HUNGKEY(S_VENEV) and a
// plain field, each evaluated into one reused key value.
//
//   keyexpr_bench [records] [rounds]
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "support/scripted_error_prompt.h"
#include "tables/keyexpr/keyexpr.h"
#include "tables/dbf/record_context.h"

namespace {

using rz::tables::FieldInfo;
using rz::tables::RecordContext;
using rz::Value;

// Records of S_VENEV C(40) and S_VEVOS N(4); the current one is chosen by
// the loop.
class Table final : public RecordContext {
 public:
  // Each record is 45 bytes: byte 0 is left blank, S_VENEV takes bytes 1 to 40, and S_VEVOS takes
  // bytes 41 to 44, matching the offsets given here.
  explicit Table(int count) {
    fields_.push_back(FieldInfo{{"S_VENEV", 'C', 40, 0}, 1});
    fields_.push_back(FieldInfo{{"S_VEVOS", 'N', 4, 0}, 41});
    const char* names[] = {"Kov\xA0" "cs P\x82ter", "Szab\xA2 \x90va", "nagy \x8Bszk\xA0r kft.",
                           "T\xA2th \x82s T\xA0rsa Bt.", "\x99rd\x94gh Zolt\xA0n"};
    for (int i = 0; i < count; ++i) {
      std::string rec(45, ' ');
      // Names cycle through the five texts by i % 5 and carry the record number, so i = 7 gives
      // the third text followed by " 7".
      const std::string name = std::string(names[i % 5]) + " " + std::to_string(i);
      rec.replace(1, name.size(), name);
      const std::string code = std::to_string(i % 10000);
      // The code is right-aligned in the last four bytes. For example, i = 12345 writes "2345" at
      // bytes 41 to 44, and i = 7 writes "7" at byte 44.
      rec.replace(45 - code.size(), code.size(), code);
      records_.push_back(rec);
    }
  }
  // Sets the record that record() and recno() report until the next call.
  void go(std::size_t i) { current_ = i; }

  // A linear search over the two fields. A name that is not found gives -1.
  int field_index(std::string_view name) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].desc.name == name) return static_cast<int>(i);
    return -1;
  }
  int field_count() const override { return static_cast<int>(fields_.size()); }
  const FieldInfo& field(int i) const override { return fields_[static_cast<std::size_t>(i)]; }
  // Points into the current record's string, with no copy made.
  const std::uint8_t* record() override {
    return reinterpret_cast<const std::uint8_t*>(records_[current_].data());
  }
  RecordContext* by_alias(std::string_view) override { return nullptr; }
  // Record numbers are 1-based: record 0 in the vector is recno 1.
  std::uint32_t recno() override { return static_cast<std::uint32_t>(current_ + 1); }
  std::uint32_t last_rec(const Value&) override { return 1; }
  std::size_t size() const { return records_.size(); }

 private:
  std::vector<FieldInfo> fields_;
  std::vector<std::string> records_;
  std::size_t current_ = 0;
};

void run(const char* text, Table& table, int rounds) {
  rz::test::ScriptedErrorPrompt prompt;
  auto expr = rz::tables::KeyExpr::compile(text);
  // compile yields nothing for a text it cannot parse, and the bench then stops.
  if (!expr) {
    std::fprintf(stderr, "does not compile: %s\n", text);
    std::exit(1);
  }
  // One Value is reused for every evaluation, so evaluate overwrites it each time.
  Value key;
  std::size_t checksum = 0;
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpu_start = std::clock();
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      table.go(i);
      expr->evaluate(table, prompt, key);
      // Folds each key's length and first byte into a sum that gets printed, which makes every
      // result used.
      checksum += key.text.size() + static_cast<unsigned char>(key.text.empty() ? 0 : key.text[0]);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  // With the defaults, 500 rounds of 10000 records give 5,000,000 evaluations.
  const double evals = static_cast<double>(rounds) * static_cast<double>(table.size());
  // CPU time as well: on a shared machine the wall clock also counts waiting.
  std::printf("%-40s %6.2f M/s wall, %6.2f M/s CPU (%.0f ns CPU each; checksum %zu)\n", text,
              evals / seconds / 1e6, evals / cpu / 1e6, cpu / evals * 1e9, checksum);
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 500;
  // At least one record is always built, even when the argument is zero or not a number.
  Table table(records > 0 ? records : 1);
  std::printf("%d records x %d rounds\n", records, rounds);
  run("UPPER(S_VENEV)+STR(S_VEVOS,4)", table, rounds);
  run("HUNGKEY(S_VENEV)", table, rounds);
  run("S_VENEV", table, rounds);
  run("STR(S_VEVOS,4)+DTOS(STOD('20240101'))", table, rounds);
  return 0;
}
