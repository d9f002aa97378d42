// The characters code page 1251 cannot hold: which, how many "?" they make,
// and the one text that names them.
#include <gtest/gtest.h>

#include "logic/outside_base.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

TEST(OutsideBase, NamesEachCharacterOnceAndCountsEveryQuestionMark) {
  const struct {
    const char* name;
    std::string text;
    std::u32string distinct;
    std::string code_points;
  } cases[] = {
      {"all in the code page", "Привет — №1 «ok» Ёё €", U"", ""},
      {"empty", "", U"", ""},
      {"repeated, in order of first appearance", "a😀b中😀c", U"😀中", "U+1F600, U+4E2D"},
      {"a letter of another alphabet", "Ελλάδα", U"Ελάδα", "U+0395, U+03BB, U+03AC, U+03B4, U+03B1"},
      {"a malformed byte", "ok\xFFok", U"\uFFFD", "U+FFFD"},
      {"a sequence cut at the end", "ab\xE4\xB8", U"\uFFFD", "U+FFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TOutsideBase outside = CharactersOutsideBase(c.text);
    EXPECT_EQ(outside.Distinct, c.distinct);
    EXPECT_EQ(CodePoints(outside.Distinct), c.code_points);
    // The count is the number of "?" the conversion into the base makes.
    const std::string stored = platform::utf8_to_cp1251(c.text);
    int marks = 0;
    for (const char ch : stored) marks += ch == '?';
    EXPECT_EQ(outside.Count, marks) << stored;
  }
}

TEST(OutsideBase, OneTextNamesTheCharacters) {
  EXPECT_EQ(OutsideBaseText(U"😀中"), "Знаки, которых нет в кодировке базы (1251), сохраняются как «?»: U+1F600, U+4E2D.");
}

}  // namespace
}  // namespace pelinor
