// An in-memory work area for tests of key expressions: a structure, one
// record buffer, other areas reachable by alias, and a record number and
// LAST_REC answer set by the test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/dbf/record_context.h"

namespace rz::tables {

class FakeRecord final : public RecordContext {
 public:
  // A blank record of the structure.
  explicit FakeRecord(const std::vector<FieldDesc>& structure);
  FakeRecord(const FakeRecord&) = delete;
  FakeRecord& operator=(const FakeRecord&) = delete;

  // Replaces the structure (and blanks the record).
  void restructure(const std::vector<FieldDesc>& structure);
  // Stores a field's bytes, cut or padded with blanks to the field length.
  // REQUIRES: the structure has the field.
  void set(std::string_view name, std::string_view bytes);
  // Blanks in every field, " " as flag byte.
  void blank();
  // Makes `other` reachable as `alias` (letter case ignored).
  void add_alias(std::string alias, RecordContext& other);

  std::uint32_t current_recno = 1;           // RECNO()
  std::uint32_t last_rec_answer = 1;         // what last_rec returns
  std::vector<Value> last_rec_keys;          // every key last_rec was given

  int field_index(std::string_view name) const override;
  int field_count() const override { return static_cast<int>(fields_.size()); }
  const FieldInfo& field(int index) const override { return fields_[static_cast<std::size_t>(index)]; }
  const std::uint8_t* record() override { return record_.data(); }
  RecordContext* by_alias(std::string_view alias) override;
  std::uint32_t recno() override { return current_recno; }
  std::uint32_t last_rec(const Value& key) override;

 private:
  std::vector<FieldInfo> fields_;
  std::vector<std::uint8_t> record_;
  std::vector<std::pair<std::string, RecordContext*>> aliases_;
};

}  // namespace rz::tables
