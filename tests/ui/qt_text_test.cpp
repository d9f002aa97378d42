// The one crossing of text between the base and the widgets.
#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "ui/common/qt_text.h"

namespace pelinor::testing {
namespace {

TEST(QtText, EveryByteOf1251SurvivesTheWidgets) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToBase(FromBase(all)), all);
}

TEST(QtText, NoteTextKeepsCrLfInTheBaseAndNewlinesInTheEditor) {
  const std::string stored = platform::utf8_to_cp1251("Первая\r\nвторая\r\n\r\nконец");
  const QString shown = NoteTextFromBase(stored);
  EXPECT_EQ(shown, QString::fromUtf8("Первая\nвторая\n\nконец"));
  EXPECT_EQ(NoteTextToBase(shown), stored);
  // Lone breaks from other writers are shown as line breaks and stored as CR LF.
  EXPECT_EQ(NoteTextFromBase("a\nb\rc"), QString("a\nb\nc"));
  EXPECT_EQ(NoteTextToBase(QString("a\r\nb\rc\n")), "a\r\nb\r\nc\r\n");
}

TEST(QtText, ACharacterOutsideTheBaseBecomesAQuestionMark) {
  EXPECT_EQ(ToBase(QString::fromUtf8("a😀b")), "a?b");
}

TEST(QtText, FilePathsKeepEveryCharacter) {
  const std::string path = "/home/анна/中文 😀/Pel!.esf";
  EXPECT_EQ(FromFilePath(path), QString::fromUtf8("/home/анна/中文 😀/Pel!.esf"));
  EXPECT_EQ(ToFilePath(FromFilePath(path)), path);
}

}  // namespace
}  // namespace pelinor::testing
