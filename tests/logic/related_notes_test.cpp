// The notes related to a note through continuation, as the logic hands them
// to the history dialog.
#include <gtest/gtest.h>

#include "logic/logic_fixture.h"

namespace pelinor::testing {
namespace {

class RelatedNotesTest : public LogicTest {
 protected:
  void SetUp() override { Open(); }

  std::vector<std::string> Names(const std::vector<TNoteEntry>& entries) {
    std::vector<std::string> names;
    for (const TNoteEntry& e : entries) names.push_back(e.Name);
    return names;
  }
};

TEST_F(RelatedNotesTest, AncestorsOldestFirstAndAChainThatLoopsEndsWhereItComesBack) {
  const TZIP a = Note(Root(), "А");
  const TZIP b = Note(Root(), "Б");
  const TZIP c = Note(Root(), "В");
  P().SetAncestor(a, b);
  P().SetAncestor(b, c);
  EXPECT_EQ(Names(logix->NoteAncestors(c)), (std::vector<std::string>{"А", "Б"}));
  EXPECT_EQ(Names(logix->NoteProgeny(a)), (std::vector<std::string>{"Б"}));
  EXPECT_EQ(logix->NoteEntry(c).Name, "В");

  // A damaged base: the oldest note continues the newest.
  P().SetAncestor(c, a);
  EXPECT_EQ(Names(logix->NoteAncestors(c)), (std::vector<std::string>{"А", "Б"}));
  P().SetAncestor(b, a);  // a note that continues one of its own continuations
  EXPECT_EQ(Names(logix->NoteAncestors(c)), (std::vector<std::string>{"А", "Б"}));
}

TEST_F(RelatedNotesTest, NamesAreExact) {
  const TZIP first = Note(Root(), "А");
  logix->NewNote(first);
  logix->SetNoteNameUtf8("Привет 👋 你好");
  ASSERT_TRUE(logix->SaveNote());
  const TZIP next = logix->NoteZIP();
  EXPECT_EQ(Names(logix->NoteProgeny(first)), (std::vector<std::string>{"Привет 👋 你好"}));
  EXPECT_EQ(logix->NoteEntry(next).Name, "Привет 👋 你好");
  EXPECT_EQ(Names(logix->NoteAncestors(next)), (std::vector<std::string>{"А"}));
}

}  // namespace
}  // namespace pelinor::testing
