// ntxcheck: checks an index file and, given its table, that every record is
// in it exactly once with the key the record gives today.
//
//   ntxcheck INDEX.NTX [TABLE.DBF]
//
// The files are named as on this machine (build/sample/c:/ORTEX/CEG1/
// I_TVEVO1.NTX), or as the program names them (C:\ORTEX\CEG1\I_TVEVO1.NTX)
// through the drives of DOSDRIVES. Prints one line "ok: keys=N pages=N
// depth=N key=EXPR" and exits 0 for a sound file; lists the problems and
// exits 1 otherwise; exits 2 on wrong use or when a file cannot be opened or
// read. The index is read under its shared read lock, so it can be checked
// while the application uses it; an index with a condition is checked
// against the records the condition lets in.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime_error.h"
#include "platform/fs.h"
#include "platform/cp852.h"
#include "platform/host_files.h"
#include "platform/standard_streams.h"
#include "tables/ntx/ntx_check.h"
#include "tables/ntx/ntx_format.h"
#include "tables/ntx_table_check.h"
#include "tables/workspace.h"

namespace {

// One line on standard error, after the tool's name.
void complain(const std::string& text) {
  rz::platform::write_text(rz::platform::Stream::error, "ntxcheck: " + text + "\n");
}

// A table failure ends the tool with its text.
class FailingPrompt final : public rz::ErrorPrompt {
 public:
  rz::Choice ask(const rz::RuntimeError& error) override {
    complain(rz::platform::cp852_to_utf8(error.text()));
    throw rz::ProgramExit{2};
  }
};

int check(const std::string& index_path, const std::string& table_path) {
  auto opened = rz::platform::open_file(index_path, rz::platform::Share::shared,
                                        rz::platform::Access::read_only);
  if (!opened.file) {
    complain("cannot open " + index_path + " (error " + std::to_string(opened.error) + ")");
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
      complain(index_path + ": the header cannot be read");
      return 1;
    }
  } else {
    const rz::tables::NtxTableCheck checked = rz::tables::check_ntx_with_table(file, ws, table_path);
    if (!checked.result.header_read) {
      complain(index_path + ": the header cannot be read");
      return 1;
    }
    if (!checked.error.empty()) {
      complain(checked.error);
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

constexpr const char* kUsage =
    "usage: ntxcheck INDEX.NTX [TABLE.DBF]\n"
    "Checks an index file, and with its table that every record is in it once\n"
    "with the key the record gives today.\n"
    "Files are named as on this machine (build/sample/c:/ORTEX/CEG1/I_TVEVO1.NTX)\n"
    "or as Windows paths (C:\\ORTEX\\CEG1\\I_TVEVO1.NTX) through the drives of DOSDRIVES.\n"
    "Exit code: 0 the index is sound, 1 faults found, 2 wrong use or a file\n"
    "that cannot be opened or read.\n";

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2 || argc > 3 || argv[1][0] == '-' || (argc == 3 && argv[2][0] == '-')) {
    rz::platform::write_text(rz::platform::Stream::error, kUsage);
    return 2;
  }
  std::vector<std::string> paths(argv + 1, argv + argc);
  std::string error;
  if (std::all_of(paths.begin(), paths.end(), [](const std::string& p) { return rz::platform::is_host_path(p); })) {
    if (!rz::platform::map_host_files(paths, error)) {
      complain(error);
      return 2;
    }
  } else if (!rz::platform::init(error)) {
    complain(error);
    return 2;
  }
  try {
    return check(paths[0], paths.size() == 2 ? paths[1] : "");
  } catch (const rz::ProgramExit& e) {
    return e.code;
  }
}
