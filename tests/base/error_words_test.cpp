/*
 * Checks that system error codes become Hungarian words ending in the code in parentheses. Codes
 * that share a meaning share the words: 32 and 33, or 39 and 112. A code with no words of its own,
 * such as 31, gets the general word. refused_in_words can reword a refused access as read-only.
 */
#include "base/error_words.h"

#include <gtest/gtest.h>

#include "support/cp852_text.h"

namespace rz {
namespace {

using test::cp852;

TEST(ErrorWords, TheFailuresAnAdministratorMeets) {
  struct Case {
    int error;
    const char* words;
  } cases[] = {
      {2, "nem található (2)"},
      {3, "a mappa nem található (3)"},
      {5, "hozzáférés megtagadva (5)"},
      {15, "nincs ilyen meghajtó (15)"},
      {19, "csak olvasható (19)"},
      {32, "egy másik program használja (32)"},
      {33, "egy másik program használja (33)"},
      {39, "nincs elég hely (39)"},
      {112, "nincs elég hely (112)"},
      {123, "hibás név (123)"},
      {206, "túl hosszú az útvonal (206)"},
      {267, "nem mappa (267)"},
      {31, "hiba (31)"},
  };
  // The expected words are written in UTF-8 and converted by test::cp852, since error_in_words
  // returns code page 852 bytes.
  for (const Case& c : cases) EXPECT_EQ(error_in_words(c.error), cp852(c.words)) << c.error;
}

// With true as the second argument, code 5 reads as read-only; other codes such as 32 keep their
// usual words either way.
TEST(ErrorWords, ARefusedAccessToAReadableFileIsReadOnly) {
  EXPECT_EQ(refused_in_words(5, true), cp852("csak olvasható (5)"));
  EXPECT_EQ(refused_in_words(5, false), cp852("hozzáférés megtagadva (5)"));
  EXPECT_EQ(refused_in_words(32, true), cp852("egy másik program használja (32)"));
}

}  // namespace
}  // namespace rz
