// Folding 1251 bytes by table gives what folding their UTF-8 gives.
#include "logic/fold_1251.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "logic/text_compare.h"
#include "platform/cp1251.h"

namespace pelinor::testing {
namespace {

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// Every byte and every pair of bytes: two 1251 texts fold alike by table
// exactly when their UTF-8 folds alike, and a text folds character by
// character, so substrings of folded 1251 texts are folded substrings.
TEST(Fold1251, EveryPairOfBytesFoldsAsItsUtf8Does) {
  std::array<std::string, 256> folded;
  for (int b = 0; b < 256; ++b) {
    folded[b] = FoldCase(platform::cp1251_to_utf8(Byte(b)));
    ASSERT_EQ(FoldedAs1251(folded[b]), Fold1251(Byte(b))) << "byte " << b;
  }
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      ASSERT_EQ(Fold1251(Byte(a)) == Fold1251(Byte(b)), folded[a] == folded[b]) << a << " " << b;
      ASSERT_EQ(FoldCase(platform::cp1251_to_utf8(Byte(a) + Byte(b))), folded[a] + folded[b]) << a << " " << b;
    }
  }
}

// A folded needle in the bytes of a folded 1251 text, or none when no 1251
// text holds it.
TEST(Fold1251, NeedlesInBytesOrNone) {
  struct Case {
    const char* what;
    const char* needle;
    const char* bytes;  // UTF-8 of the bytes; nullptr: none
  } cases[] = {
      {"Cyrillic with ё", "ЁЛКА", "ёлка"},
      {"sharp s folds to ss", "Straße", "strasse"},
      {"long s folds to s", "ſ", "s"},
      {"Greek mu is what the micro sign folds to", "Μ", "µ"},
      {"decomposed й composes", "и\u0306", "й"},
      {"Chinese", "你好", nullptr},
      {"a mark alone", "\u0306", nullptr},
      {"Turkish dotted capital I folds to i and a dot", "İ", nullptr},
      {"Greek final sigma", "ς", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = FoldedAs1251(FoldCase(c.needle));
    ASSERT_EQ(bytes.has_value(), c.bytes != nullptr);
    if (bytes) {
      EXPECT_EQ(*bytes, platform::utf8_to_cp1251(c.bytes));
    }
  }
}

}  // namespace
}  // namespace pelinor::testing
