// Opens an index made of arbitrary bytes and works on it: walks it both
// ways, seeks, adds and removes a few keys, and runs the checker. Every
// malformed file must end in the prompt's corruption or read-error path
// (rz::ProgramExit here), never in a crash, a hang or a read outside
// the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/runtime_error.h"
#include "tables/ntx/ntx.h"
#include "tables/ntx/ntx_check.h"

namespace {

// The fuzz input as a file; writes go to a copy of it.
class InputFile final : public rz::platform::File {
 public:
  explicit InputFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t got = std::min<std::size_t>(n, bytes_.size() - offset);
    std::memcpy(buf, bytes_.data() + offset, got);
    return got;
  }
  std::size_t write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (offset + n > (1u << 20)) return 0;  // keeps a runaway writer small
    if (bytes_.size() < offset + n) bytes_.resize(offset + n);
    std::memcpy(bytes_.data() + offset, buf, n);
    return n;
  }
  std::uint64_t length() override { return bytes_.size(); }
  int truncate(std::uint64_t length) override {
    bytes_.resize(length);
    return 0;
  }
  int sync() override { return 0; }
  int lock(std::uint64_t, std::uint64_t, bool) override { return 0; }
  int try_lock(std::uint64_t, std::uint64_t, bool) override { return 0; }
  int unlock(std::uint64_t, std::uint64_t) override { return 0; }
  int close() override { return 0; }
  int last_error() const override { return 0; }

 private:
  std::string bytes_;
};

// Only the two errors a malformed file may give.
class StrictPrompt final : public rz::ErrorPrompt {
 public:
  rz::Choice ask(const rz::RuntimeError& e) override {
    if (e.number != 1012 && e.number != 1010) __builtin_trap();
    throw rz::ProgramExit{1};
  }
};

void work(const std::string& bytes, rz::platform::Share share) {
  StrictPrompt prompt;
  try {
    auto ix = rz::tables::NtxIndex::attach(std::make_unique<InputFile>(bytes), "FUZZ.NTX", share,
                                           rz::platform::Access::read_write, prompt);
    const std::size_t len = static_cast<std::size_t>(ix->key_length());
    for (bool on = ix->first(); on; on = ix->next()) {
    }
    for (bool on = ix->last(); on; on = ix->prev()) {
    }
    std::string probe = bytes.substr(bytes.size() / 2, len);
    probe.resize(len, ' ');
    bool found = false;
    ix->seek(probe, &found);
    ix->seek(probe.substr(0, len / 2), &found);
    ix->next();
    ix->prev();
    for (std::uint32_t i = 0; i < 8; ++i) {
      probe[i % len] = static_cast<char>(probe[i % len] + 1);
      ix->add(probe, i + 1);
    }
    ix->remove(probe, 8);
    ix->locate(probe, 7);
    ix->remove(probe, 7);
    ix->close();
  } catch (const rz::ProgramExit&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  work(bytes, rz::platform::Share::exclusive);
  if (size % 2 == 0) work(bytes, rz::platform::Share::shared);
  InputFile file(bytes);
  rz::tables::NtxCheckOptions opt;
  opt.max_listed = 5;
  rz::tables::check_ntx(file, opt);
  return 0;
}
