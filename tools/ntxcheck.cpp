// ntxcheck: checks an index file and, given its table, that every record is
// in it exactly once with the key the record gives today.
//
//   [DOSDRIVES=DIR] ntxcheck INDEX.NTX [TABLE.DBF]
//
// Paths are the program's own (C:\ORTEX\CEG1\I_TVEVO1.NTX). Prints one line
// "ok: keys=N pages=N depth=N key=EXPR" and exits 0 for a sound file; lists
// the problems and exits 1 otherwise; exits 2 when a file cannot be read.
// The index is read under its shared read lock, so it can be checked while
// the application uses it; an index with a condition is checked against
// the records the condition lets in.
#include <cstdio>
#include <string>

#include "base/runtime_error.h"
#include "platform/fs.h"
#include "tables/ntx/ntx_check.h"
#include "tables/ntx/ntx_format.h"
#include "tables/ntx_table_check.h"
#include "tables/workspace.h"

namespace {

// A table failure ends the tool with its text.
class FailingPrompt final : public rz::ErrorPrompt {
 public:
  rz::Choice ask(const rz::RuntimeError& error) override {
    std::fprintf(stderr, "ntxcheck: %s\n", error.text().c_str());
    throw rz::ProgramExit{2};
  }
};

int check(const std::string& index_path, const std::string& table_path) {
  auto opened = rz::platform::open_file(index_path, rz::platform::Share::shared,
                                        rz::platform::Access::read_only);
  if (!opened.file) {
    std::fprintf(stderr, "ntxcheck: cannot open %s (error %d)\n", index_path.c_str(), opened.error);
    return 2;
  }
  rz::platform::File& file = *opened.file;
  file.lock(rz::tables::ntx::kLockOffset, 1, false);
  struct Unlock {
    rz::platform::File& f;
    ~Unlock() { f.unlock(rz::tables::ntx::kLockOffset, 1); }
  } unlock{file};
  FailingPrompt prompt;
  rz::tables::Workspace ws(prompt);
  rz::tables::NtxCheckResult result;
  if (table_path.empty()) {
    result = rz::tables::check_ntx(file);
    if (!result.header_read) {
      std::fprintf(stderr, "ntxcheck: %s: the header cannot be read\n", index_path.c_str());
      return 1;
    }
  } else {
    const rz::tables::NtxTableCheck checked = rz::tables::check_ntx_with_table(file, ws, table_path);
    if (!checked.result.header_read) {
      std::fprintf(stderr, "ntxcheck: %s: the header cannot be read\n", index_path.c_str());
      return 1;
    }
    if (!checked.error.empty()) {
      std::fprintf(stderr, "ntxcheck: %s\n", checked.error.c_str());
      return 2;
    }
    result = checked.result;
  }
  if (!result.ok()) {
    std::printf("%s: %llu problem(s)\n", index_path.c_str(),
                static_cast<unsigned long long>(result.problem_count));
    for (const std::string& p : result.problems) std::printf("  %s\n", p.c_str());
    return 1;
  }
  std::printf("ok: keys=%llu pages=%llu depth=%d key=%s\n", static_cast<unsigned long long>(result.keys),
              static_cast<unsigned long long>(result.pages), result.depth, result.header.key_text.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: [DOSDRIVES=DIR] ntxcheck INDEX.NTX [TABLE.DBF]\n");
    return 2;
  }
  std::string error;
  if (!rz::platform::init(error)) {
    std::fprintf(stderr, "ntxcheck: %s\n", error.c_str());
    return 2;
  }
  try {
    return check(argv[1], argc == 3 ? argv[2] : "");
  } catch (const rz::ProgramExit& e) {
    return e.code;
  }
}
