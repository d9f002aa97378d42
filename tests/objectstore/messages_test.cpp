/*
 * Checks the message table and the TError code list. GetMessage returns cp1251 text for a code in
 * the language set by SetMessageLanguage, and falls back to an unknown-code text or an
 * unsupported-language text. Severity sorts codes into three ranks. TError keeps added codes in
 * order with a two-way cursor, counts them by rank, trims itself to the newest codes when it
 * overflows, and passes each added code with its text to the hook set by SetMessageHook. Language
 * and hook are process-wide, so the fixture resets both after every test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "objectstore/error_codes.h"
#include "objectstore/hooks.h"
#include "objectstore/messages.h"
#include "objectstore/terror.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

// Restores the process-wide language and message hook after each test.
class MessagesTest : public ::testing::Test {
 protected:
  // Language and hook are shared by every test in the process; without this reset, a test that
  // switches to Russian or installs a capturing hook would change what later tests see.
  void TearDown() override {
    SetMessageLanguage(kLanguageEnglish);
    SetMessageHook(nullptr);
  }
  // GetMessage yields cp1251 bytes, so the text is turned into UTF-8 to compare it with the UTF-8
  // literals of the cases.
  static std::string Utf8(TErrorCode code) { return platform::cp1251_to_utf8(GetMessage(code)); }
};

TEST_F(MessagesTest, TextsInBothLanguages) {
  // Each case sets a language and expects one exact text. Code 20049 has a Russian text but no
  // English one, and 12345 and 30042 lie outside the table, so they get the unknown-code text.
  // Languages 2 and 7 are not supported, and the answer is then the same bilingual text whatever
  // the code.
  struct Case {
    TErrorCode code;
    std::uint8_t language;
    const char* text;
  } cases[] = {
      {0, kLanguageEnglish, "Ok"},
      {0, kLanguageRussian, "Оки"},
      {10013, kLanguageEnglish, "Request for unexisting ZIP list item"},
      {20019, kLanguageEnglish, "Function \"InheriteForProgeny\" was terminated with unknown error"},
      {20049, kLanguageRussian, "Заметки класса \"Unavoid\" не могут быть удалены"},
      {20049, kLanguageEnglish, "UNKNOWN ERROR/MESSAGE CODE"},
      {30041, kLanguageEnglish,
       "Not enough internal name codes and new folders/notes can not be created anyway"},
      {30011, kLanguageRussian, "Нетзвестный сбой при операции вставки CROWN"},
      {12345, kLanguageRussian, "НЕИЗВЕСТНЫЙ КОД ОШИБКИ ИЛИ СООБЩЕНИЯ"},
      {30042, kLanguageEnglish, "UNKNOWN ERROR/MESSAGE CODE"},
      {0, 2, "Not supported messages language ! Не поддерживаемый язык сообщений !"},
      {20040, 7, "Not supported messages language ! Не поддерживаемый язык сообщений !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetMessageLanguage(c.language);
    EXPECT_EQ(Utf8(c.code), c.text);
  }
}

TEST_F(MessagesTest, EveryCodeOfTheTableHasItsTexts) {
  // Code 0 plus the ranges 10001..10013, 20001..20052 and 30001..30041 make 1 + 13 + 52 + 41 =
  // 107, which the assertion checks so that a miscounted range fails at once.
  std::vector<TErrorCode> codes{0};
  for (TErrorCode c = 10001; c <= 10013; ++c) codes.push_back(c);
  for (TErrorCode c = 20001; c <= 20052; ++c) codes.push_back(c);
  for (TErrorCode c = 30001; c <= 30041; ++c) codes.push_back(c);
  ASSERT_EQ(codes.size(), 107u);
  const std::string unknown_en = "UNKNOWN ERROR/MESSAGE CODE";
  // Texts are compared as raw cp1251 bytes here, so the expected Russian text is converted from
  // UTF-8 instead of the answer being converted to UTF-8.
  const std::string unknown_ru = platform::utf8_to_cp1251("НЕИЗВЕСТНЫЙ КОД ОШИБКИ ИЛИ СООБЩЕНИЯ");
  for (TErrorCode code : codes) {
    SCOPED_TRACE(code);
    SetMessageLanguage(kLanguageRussian);
    EXPECT_NE(GetMessage(code), unknown_ru);
    SetMessageLanguage(kLanguageEnglish);
    // 20049 is the one table code without an English text, as the first test shows.
    if (code != 20049) {
      EXPECT_NE(GetMessage(code), unknown_en);
    }
  }
}

TEST_F(MessagesTest, Severities) {
  // The cases sit on both sides of each boundary: code 0 and codes up to 20000 are rank 2, 20001
  // to 30000 rank 1, 30001 to 40000 rank 0, and from 40001 up rank 2 again.
  struct Case {
    TErrorCode code;
    int severity;
  } cases[] = {{0, 2},     {10001, 2}, {10013, 2}, {20000, 2}, {20001, 1},
               {30000, 1}, {30001, 0}, {40000, 0}, {40001, 2}, {65535, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Severity(c.code), c.severity);
  }
}

TEST_F(MessagesTest, EmptyListAnswersNoItemsEverywhere) {
  // A fresh list holds no codes: every cursor call and LastError answer kNoItems.
  TError e;
  EXPECT_EQ(e.First(), err::kNoItems);
  EXPECT_EQ(e.Last(), err::kNoItems);
  EXPECT_EQ(e.Next(), err::kNoItems);
  EXPECT_EQ(e.Prior(), err::kNoItems);
  EXPECT_EQ(e.LastError(), err::kNoItems);
  EXPECT_EQ(e.ProblemCount(), 0);
}

TEST_F(MessagesTest, CursorWalksBothWays) {
  TError e;
  // Codes come back in the order they were added, not sorted, and stepping past either end answers
  // kNoItems.
  for (TErrorCode c : {20040, 10004, 30029}) e.Add(c);
  EXPECT_EQ(e.First(), 20040);
  EXPECT_EQ(e.Next(), 10004);
  EXPECT_EQ(e.Next(), 30029);
  EXPECT_EQ(e.Next(), err::kNoItems);
  EXPECT_EQ(e.Last(), 30029);
  EXPECT_EQ(e.Prior(), 10004);
  EXPECT_EQ(e.Prior(), 20040);
  EXPECT_EQ(e.Prior(), err::kNoItems);
}

TEST_F(MessagesTest, CountsBySeverity) {
  TError e;
  // By the ranks above, 30029 and 30001 are rank 0 (FatalCount 2), 20040 is rank 1 (ErrorCount 1),
  // and 10004 and 0 are rank 2 (MessageCount 2). ProblemCount is ranks 0 and 1 together, 2 + 1 =
  // 3.
  for (TErrorCode c : {20040, 10004, 30029, 30001, 0}) e.Add(c);
  EXPECT_EQ(e.FatalCount(), 2);
  EXPECT_EQ(e.ErrorCount(), 1);
  EXPECT_EQ(e.MessageCount(), 2);
  EXPECT_EQ(e.ProblemCount(), 3);
  EXPECT_TRUE(e.Contains(10004));
  EXPECT_FALSE(e.Contains(20041));
  // After Clear, Contains finds none of the codes added before.
  e.Clear();
  EXPECT_EQ(e.Count(), 0);
  EXPECT_FALSE(e.Contains(20040));
}

TEST_F(MessagesTest, LastErrorSkipsInformation) {
  TError e;
  // 20040 is rank 1 and 10004 rank 2; LastError passes over the newer rank-2 code and returns the
  // error.
  e.Add(20040);
  e.Add(10004);
  EXPECT_EQ(e.LastError(), 20040);
}

TEST_F(MessagesTest, OverflowKeepsTheNewestFour) {
  TError e;
  // All twenty codes 20001..20020 fit; the twenty-first add drops all but the newest four.
  for (TErrorCode c = 1; c <= 20; ++c) e.Add(20000 + c);
  EXPECT_EQ(e.Count(), 20);
  e.Add(20021);
  EXPECT_EQ(e.Codes(), (std::vector<TErrorCode>{20018, 20019, 20020, 20021}));
  // From then on the window is 24 codes.
  for (TErrorCode c = 22; c <= 41; ++c) e.Add(20000 + c);
  // The four kept plus the twenty added by the loop make 24, and the next add trims the list again
  // to the newest four, 20039..20042.
  EXPECT_EQ(e.Count(), 24);
  e.Add(20042);
  EXPECT_EQ(e.Codes(), (std::vector<TErrorCode>{20039, 20040, 20041, 20042}));
  EXPECT_EQ(e.Last(), 20042);
}

TEST_F(MessagesTest, HookGetsEveryCodeWithItsText) {
  std::vector<std::pair<TErrorCode, std::string>> seen;
  // The hook records each call so the test can check both the code and the text it was given.
  SetMessageHook([&](std::uint16_t code, const std::string& text) { seen.emplace_back(code, text); });
  TError e;
  e.Add(20040);
  // AddMessage hands the hook its own text instead of the table text.
  e.AddMessage(30029, "detail");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(TErrorCode{20040}, GetMessage(20040)));
  EXPECT_EQ(seen[1], std::make_pair(TErrorCode{30029}, std::string("detail")));
  // With the hook removed, Add still stores the code, but no further call is recorded, so seen
  // stays at two.
  SetMessageHook(nullptr);
  e.Add(20041);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace pelinor
