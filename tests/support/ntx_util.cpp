/*
 * Puts NtxIndex over a MemoryFile that shares a Bytes string, so a test can build an index, reopen
 * the very same bytes under another NtxIndex, walk them in key order and run check_ntx on them.
 * Every index is attached under the same name, C:\TEST.NTX.
 */
#include "support/ntx_util.h"

#include <algorithm>
#include <map>

#include "support/memory_file.h"

namespace rz::test {

using tables::NtxIndex;

std::unique_ptr<NtxIndex> new_memory_index(const Bytes& bytes, int key_length,
                                           ErrorPrompt& prompt, bool unique,
                                           platform::Share share) {
  // Cleared first, so reused Bytes start an empty file.
  bytes->clear();
  tables::NtxCreateOptions options;
  options.key_text = "KEYFIELD";
  options.key = tables::KeyFormat{tables::KeyType::character, key_length, 0, false};
  options.unique = unique;
  return NtxIndex::attach_new(std::make_unique<MemoryFile>(bytes), "C:\\TEST.NTX", share, options,
                              prompt);
}

std::unique_ptr<NtxIndex> built_memory_index(const Bytes& bytes, int key_length,
                                             const std::vector<KeyRec>& pairs,
                                             ErrorPrompt& prompt, bool unique) {
  auto ix = new_memory_index(bytes, key_length, prompt, unique);
  // Pairs go in in the given order; finish completes the build before the index is returned.
  tables::NtxBuilder b(*ix, pairs.size());
  for (const auto& [k, r] : pairs) b.add(k, r);
  b.finish();
  return ix;
}

std::unique_ptr<NtxIndex> open_memory_index(const Bytes& bytes, ErrorPrompt& prompt,
                                            platform::Share share, platform::Access access) {
  return NtxIndex::attach(std::make_unique<MemoryFile>(bytes), "C:\\TEST.NTX", share, access,
                          prompt);
}

std::string padded(std::string_view text, int length) {
  // Example: padded("ABC", 5) gives "ABC  ", and padded("ABCDEF", 4) gives "ABCD".
  std::string s(text.substr(0, static_cast<std::size_t>(length)));
  s.resize(static_cast<std::size_t>(length), ' ');
  return s;
}

std::vector<KeyRec> walk_forward(NtxIndex& index) {
  std::vector<KeyRec> out;
  for (bool on = index.first(); on; on = index.next())
    out.emplace_back(std::string(index.key()), index.recno());
  return out;
}

std::vector<KeyRec> walk_backward(NtxIndex& index) {
  std::vector<KeyRec> out;
  for (bool on = index.last(); on; on = index.prev())
    out.emplace_back(std::string(index.key()), index.recno());
  // Reversed so that the result compares equal to walk_forward's.
  std::reverse(out.begin(), out.end());
  return out;
}

tables::NtxCheckResult check_bytes(const Bytes& bytes, const std::vector<KeyRec>* expected,
                                   std::uint32_t record_count) {
  MemoryFile file(bytes);
  tables::NtxCheckOptions opt;
  std::map<std::uint32_t, std::string> by_rec;
  if (expected) {
    std::uint32_t highest = 0;
    for (const auto& [k, r] : *expected) {
      // A duplicate record number keeps the last key given; expected {("A",3),("B",7)} makes
      // record_count 7 and key_of(5) false.
      by_rec[r] = k;
      highest = std::max(highest, r);
    }
    opt.record_count = record_count != 0 ? record_count : highest;
    // key_of refers to by_rec by reference and is only called inside check_ntx below, while by_rec
    // still exists.
    opt.key_of = [&](std::uint32_t n, std::string& key) {
      auto it = by_rec.find(n);
      if (it == by_rec.end()) return false;
      key = it->second;
      return true;
    };
  }
  return tables::check_ntx(file, opt);
}

std::string problems_text(const tables::NtxCheckResult& result) {
  std::string s;
  for (const auto& p : result.problems) s += p + "\n";
  return s;
}

}  // namespace rz::test
