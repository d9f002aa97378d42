#include <gtest/gtest.h>

#include "logic_fixture.h"
#include "platform/fault_file_system.h"

namespace pelinor::testing {
namespace {

TEST(PasswordScramblingTest, PasswordsSurviveEncodeAndDecode) {
  const std::string cases[] = {"a", "ab", "secret", "odd12", W("Пароль"), "with space ;",
                               std::string("\xFE\xFF\x01", 3),
                               // contains the suffix key of the scrambling
                               "xyFcRbUoKsWeIqAhNzLtGmXdJpVkE;rYnSfCwTuHgBjx",
                               "yFcRbUoKsWeIqAhNzLtGmXdJpVkE;rYnSfCwTuHgBjA"};
  for (const std::string& password : cases) {
    SCOPED_TRACE(password);
    const auto s = EncodePassword(password);
    EXPECT_EQ(s[0], s[1]);
    EXPECT_EQ(s[0], s[3]);
    EXPECT_EQ(s[0].size() % 2, 0u);
    EXPECT_EQ(s[0].find(password), std::string::npos) << "stored in the clear";
    EXPECT_EQ(DecodePassword(s[0], s[1], s[2], s[3]), password);
  }
}

TEST(PasswordScramblingTest, OneDamagedCopyDoesNotChangeThePassword) {
  const auto s = EncodePassword("secret");
  const std::string bad = "garbage";
  EXPECT_EQ(DecodePassword(bad, s[1], s[2], s[3]), "secret");
  EXPECT_EQ(DecodePassword(s[0], bad, s[2], s[3]), "secret");
  EXPECT_EQ(DecodePassword(s[0], s[1], bad, s[3]), "secret");
  EXPECT_EQ(DecodePassword(s[0], s[1], s[2], bad), "secret");
  EXPECT_EQ(DecodePassword(s[0], s[1], s[2], ""), "secret");
}

TEST(PasswordScramblingTest, EmptyPasswordIsFourEmptyStrings) {
  for (const std::string& s : EncodePassword("")) EXPECT_TRUE(s.empty());
  EXPECT_EQ(DecodePassword("", "", "", ""), "");
  EXPECT_EQ(DecodePassword("x", "", "", ""), "");  // too short to hold the keys
}

class PasswordTest : public LogicTest {};

TEST_F(PasswordTest, StoredPasswordIsReadBackAndRemovedByEmpty) {
  Open();
  EXPECT_EQ(logix->GetPassword(), "");
  logix->SetPassword(W("тайна"));
  EXPECT_EQ(logix->GetPassword(), W("тайна"));
  logix->SetPassword("");
  EXPECT_EQ(logix->GetPassword(), "");
  // Removing the password lets the base open without a prompt.
  Open();
  EXPECT_EQ(dialogs.password_prompts, 0);
}

TEST_F(PasswordTest, FailedWriteIsReportedAndKeepsTheOldPassword) {
  {
    platform::FaultFileSystem faulty(fs);
    TGUILogix opened(kBase, "", true, dialogs, {}, NoBackup(), faulty);
    opened.SetPassword("old");
    faulty.FailWriteAt(faulty.writes() + 1);
    dialogs.Expect("Операция не выполнена");
    opened.SetPassword("new");
    dialogs.VerifyDone();
  }
  dialogs.ExpectPassword("old");
  Open();
  EXPECT_EQ(logix->GetPassword(), "old");
}

}  // namespace
}  // namespace pelinor::testing
