// The projector's refusals reach the user as the right message box.
#include <gtest/gtest.h>

#include "logic_fixture.h"

namespace pelinor::testing {
namespace {

class CheckErrorTest : public LogicTest {
 public:
  void SetUp() override {
    Open();
    a = Folder(Root(), "A");
    b = Folder(a, "B");
  }
  TZIP a, b;
};

TEST_F(CheckErrorTest, RefusalsShowTheirOwnTexts) {
  // act gets the fixture so a case can reach the logic, the projector and the helpers. title is
  // the dialog expected, and text is a prefix of that dialog's body.
  struct Case {
    const char* what;
    std::function<void(CheckErrorTest&)> act;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {"bury the root", [](CheckErrorTest& t) { t.logix->BuryObject(t.Root()); },
       "Неверное действие", "Операция неприменима к корневой папке\r\nхранилища заметок."},
      {"move a folder into itself",
       [](CheckErrorTest& t) {
         // The moves are made on the projector directly, so CheckError is what turns the refusal
         // into a message and returns true.
         t.P().MoveObject(t.a, t.a);
         EXPECT_TRUE(t.logix->CheckError());
       },
       "Неверное действие", "Невозможно переместить папку в саму себя."},
      {"move a folder into its sub-folder",
       [](CheckErrorTest& t) {
         t.P().MoveObject(t.a, t.b);
         EXPECT_TRUE(t.logix->CheckError());
       },
       "Неверное действие", "Невозможно переместить папку внутрь ее самой."},
      {"bury a folder with an unforgettable note",
       [](CheckErrorTest& t) {
         t.Note(t.b, "keep", 4);
         t.logix->BuryObject(t.a);
       },
       "Неверное действие",
       "В папке присутствуют заметки с типом\r\n\"Незабываемая\", такую папку удалить\r\nнельзя."},
      {"expiry on an unforgettable note",
       [](CheckErrorTest& t) {
         // SetNoteExpiry acts on the edited note, so this relies on Note leaving "keep" in the
         // edit buffer. This case adds a second "keep" note to B.
         t.Note(t.b, "keep", 4);
         t.logix->SetNoteExpiry(platform::now() + 1);
       },
       "Неверное действие",
       "По некоторым причинам к выбранному объекту\r\nневозможно написать продолжение."},
      {"any other failure",
       [](CheckErrorTest& t) {
         // No folder has this ZIP, so creation fails with a core error. NoZIP is returned and the
         // generic core-error box is expected.
         EXPECT_TRUE(IsNoZIP(t.logix->CreateFolder(MakeZIP(kCellFolder, 9999, 0), "x")));
       },
       "Ошибка ядра программы",
       "Ошибка в ядре программы !\r\nВ случае повторения обратитесь к разработчику\r\n\r\n"
       "ТЕКСТ ОШИБКИ ЯДРА:\n\rE20020 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.Expect(c.title);
    c.act(*this);
    dialogs.VerifyDone();
    ASSERT_FALSE(dialogs.shown.empty());
    // Only the start of the body is compared, so whatever follows the error code in the core-error
    // text may vary.
    EXPECT_EQ(dialogs.shown.back().text.substr(0, std::string(c.text).size()), c.text);
    // Cleared so that the next case's back() is its own message.
    dialogs.shown.clear();
  }
  // Nothing of it changed the tree.
  EXPECT_TRUE(logix->IsAlive(a));
  // The refused moves and buries left A alive and B still inside A.
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(b), a));
}

TEST_F(CheckErrorTest, SuccessShowsNothing) {
  // Right after opening, with no failed call, CheckError reports nothing and shows no box.
  EXPECT_FALSE(logix->CheckError());
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace pelinor::testing
