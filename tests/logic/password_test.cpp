/*
 * Checks that a password survives being scrambled into four stored strings, and that a base's
 * password is stored correctly. EncodePassword gives four strings: the first, second and fourth
 * must be equal, of even length and free of the plain password. DecodePassword must still recover
 * the password when any one of the four is damaged or empty. The fixture tests open the base
 * through LogicTest and queue the prompt's answer with dialogs.ExpectPassword, so each reopen uses
 * one queued answer.
 */
#include <gtest/gtest.h>

#include "logic_fixture.h"
#include "platform/fault_file_system.h"

namespace pelinor::testing {
namespace {

// Cases cover one and two characters, odd length, Cyrillic passed through W, raw bytes, and text
// that embeds the scrambling key with and without extra characters around it.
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

// An empty password encodes to four empty strings and decodes back to an empty one.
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

// The window sends capitals; the command-line tool sends what the file
// holds. Either opens a base whatever case its password was given in.
TEST_F(PasswordTest, LettersOfThePasswordCompareWithoutRegardToCase) {
  const struct {
    const char* kept;
    const char* typed;
    bool opens;
  } cases[] = {{"тайна-7x", "ТАЙНА-7X", true},
               {"ТАЙНА-7X", "тайна-7x", true},
               {"ЁЛКА", "ёлка", true},
               {"тайна", "тайна2", false},
               {"тайна", "тайно", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kept) + " / " + c.typed);
    Open();
    logix->SetPassword(W(c.kept));
    dialogs.ExpectPassword(W(c.typed));
    if (c.opens) {
      Open();
      EXPECT_EQ(logix->GetPassword(), W(c.kept));  // kept as it was given
    } else {
      // A wrong password makes the TGUILogix constructor throw EAccessDenied after the message.
      // The kept password is then queued so the base reopens and its password can be cleared for
      // the next case.
      dialogs.Expect("Пароль неверен");
      logix.reset();
      EXPECT_THROW(TGUILogix(kBase, "", false, dialogs, {}, NoBackup(), fs), EAccessDenied);
      dialogs.ExpectPassword(W(c.kept));
      Open();
    }
    logix->SetPassword("");
  }
}

// FaultFileSystem wraps the fixture's file system and fails write number writes()+1, which is the
// next write. SetPassword must report that failure, and a later reopen still asks for and keeps
// the old password.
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
