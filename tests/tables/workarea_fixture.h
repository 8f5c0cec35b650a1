// A work-area test: temporary drive C: with the folder C:\DATA current and
// set as the default directory, a scripted error prompt and a Workspace.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "support/scripted_error_prompt.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "tables/workspace.h"

namespace rz::test {

class AreaTest : public ::testing::Test {
 protected:
  AreaTest() {
    drives.make_dir("C:\\DATA");
    drives.reset_location('C', "\\DATA");
    db.set_default_dir("\\DATA");
  }

  void put(std::string_view name, const std::string& bytes) {
    drives.write_file("C:\\DATA\\" + std::string(name), bytes);
  }
  void put(std::string_view name, const RawTable& table) { put(name, table.bytes()); }
  std::string file(std::string_view name) const { return drives.read_file("C:\\DATA\\" + std::string(name)); }
  RawView view(std::string_view name) const { return read_raw(file(name)); }

  // Errors asked so far, as "LAYER/NUMBER: subject" lines.
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const auto& e : prompt.asked) out.push_back(e.layer + "/" + std::to_string(e.number) + ": " + e.subject);
    return out;
  }

  // Text of a character field of the current record, trailing blanks kept.
  std::string text(std::string_view field) { return db.FIELDGET(field).text; }
  double number(std::string_view field) { return db.FIELDGET(field).number; }

  TempDrives drives{"C", 'C', ""};
  test::ScriptedErrorPrompt prompt;
  tables::Workspace db{prompt};
};

// A small customer table: CODE N(4), NAME C(10), BORN D, OK L.
inline RawTable customers() {
  RawTable t({{"CODE", 'N', 4, 0}, {"NAME", 'C', 10, 0}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}});
  return t;
}

}  // namespace rz::test
