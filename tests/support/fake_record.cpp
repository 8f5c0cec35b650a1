/*
 * Implements RecordContext over one in-memory record buffer. restructure lays out the field
 * offsets and sizes the buffer, and set and blank write into it. The overrides answer from the
 * same fields_ and record_, so a key expression under test reads exactly the bytes the test
 * stored.
 */
#include "support/fake_record.h"

#include <algorithm>
#include <stdexcept>

namespace rz::tables {
namespace {

// Only ASCII a to z are folded to upper case, and the lengths must match.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
           return up(x) == up(y);
         });
}

}  // namespace

FakeRecord::FakeRecord(const std::vector<FieldDesc>& structure) { restructure(structure); }

void FakeRecord::restructure(const std::vector<FieldDesc>& structure) {
  fields_.clear();
  // Byte 0 is the flag byte, so fields start at 1: lengths 5 and 30 give offsets 1 and 6 and a
  // 36-byte record.
  std::uint32_t offset = 1;
  for (const FieldDesc& d : structure) {
    fields_.push_back(FieldInfo{d, offset});
    offset += static_cast<std::uint32_t>(d.length);
  }
  record_.assign(offset, ' ');
}

void FakeRecord::set(std::string_view name, std::string_view bytes) {
  const int i = field_index(name);
  if (i < 0) throw std::logic_error("FakeRecord::set: no field " + std::string(name));
  const FieldInfo& f = fields_[static_cast<std::size_t>(i)];
  for (int k = 0; k < f.desc.length; ++k)
    record_[f.offset + static_cast<std::uint32_t>(k)] =
        static_cast<std::uint8_t>(static_cast<std::size_t>(k) < bytes.size() ? bytes[static_cast<std::size_t>(k)] : ' ');
}

void FakeRecord::blank() { std::fill(record_.begin(), record_.end(), static_cast<std::uint8_t>(' ')); }

void FakeRecord::add_alias(std::string alias, RecordContext& other) {
  // Only a pointer to other is kept, so that area must outlive this record.
  aliases_.emplace_back(std::move(alias), &other);
}

int FakeRecord::field_index(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (same_name(fields_[i].desc.name, name)) return static_cast<int>(i);
  return -1;
}

RecordContext* FakeRecord::by_alias(std::string_view alias) {
  for (auto& [name, area] : aliases_)
    if (same_name(name, alias)) return area;
  return nullptr;
}

std::uint32_t FakeRecord::last_rec(const Value& key) {
  last_rec_keys.push_back(key);
  return last_rec_answer;
}

}  // namespace rz::tables
