/*
 * Checks conversion between UTF-8 and code page 1251 and the page's upper-casing. Every non-zero
 * byte survives a round trip, Cyrillic letters and typographic signs map to single bytes, and each
 * character the page lacks or each malformed sequence becomes one '?'.
 */
#include "platform/cp1251.h"

#include <gtest/gtest.h>

using namespace pelinor::platform;

TEST(Cp1251, EveryByteRoundTrips) {
  std::string all;
  // Starts at 1, so the string holds no zero byte.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8_to_cp1251(cp1251_to_utf8(all)), all);
}

TEST(Cp1251, CyrillicAndPunctuation) {
  EXPECT_EQ(utf8_to_cp1251("Привет, Ёж №5 — «да»"),
            "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6 \xB9" "5 \x97 \xAB\xE4\xE0\xBB");
  EXPECT_EQ(cp1251_to_utf8("\xE7\xE0\xEC\xE5\xF2\xEA\xE0"), "заметка");
}

TEST(Cp1251, UnrepresentableCharactersBecomeOneQuestionMarkEach) {
  struct Case { const char* utf8; const char* cp1251; bool fits; } cases[] = {
      {"a\u4E2Db", "a?b", false},          // CJK
      {"\xF0\x9F\x98\x80!", "?!", false},  // emoji, four bytes
      {"\xFFx", "?x", true},               // malformed byte: no character at all
      {"\xD0", "?", true},                 // truncated sequence
      {"ok", "ok", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    // A four-byte emoji gives one '?', as do the stray byte 0xFF and the truncated lead byte 0xD0.
    EXPECT_EQ(utf8_to_cp1251(c.utf8), c.cp1251);
  }
  EXPECT_FALSE(fits_cp1251("\u4E2D"));
  EXPECT_TRUE(fits_cp1251("Ёлка"));
}

TEST(Cp1251, UpperCaseOfEveryLetterTheCodePageHolds) {
  const std::string lower = utf8_to_cp1251("abcz абвгдеёжзийклмнопрстуфхцчшщъыьэюя ђѓљњќћџўіґєјѕї");
  const std::string upper = utf8_to_cp1251("ABCZ АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ЂЃЉЊЌЋЏЎІҐЄЈЅЇ");
  EXPECT_EQ(cp1251_upper(lower), upper);
  // Upper-casing is idempotent: text already in capitals is left as it is.
  EXPECT_EQ(cp1251_upper(upper), upper);
  // Signs without a capital stay: digits, punctuation, µ, №, the unused 0x98.
  const std::string others = "09 ,.!?\xB5\xB9\x98\xA0";
  EXPECT_EQ(cp1251_upper(others), others);
}
