// Places, folders, burying, the pocket and the icons.
#include <gtest/gtest.h>

#include "logic_fixture.h"

namespace pelinor::testing {
namespace {

// Each test starts from a freshly opened base that holds folder A at the root and folder B inside
// A.
class PlacesTest : public LogicTest {
 protected:
  void SetUp() override {
    Open();
    a = Folder(Root(), "A");
    b = Folder(a, "B");
  }
  // Gets the location text of a place by handing the logic an empty note list for that place, then
  // converts it with U.
  std::string Location(const TZIP& place) {
    TZIPList none;
    logix->SetNoteList(none, place);
    return U(logix->GetFolderLocationText());
  }
  TZIP a, b;
};

// Folders in the store show their path below the root, joined by backslashes. The root and each
// virtual place show a fixed name instead.
TEST_F(PlacesTest, LocationTextNamesThePlaceOrItsPath) {
  const TZIP c = Folder(b, "C");
  struct Case {
    TZIP place;
    const char* text;
  };
  const Case cases[] = {
      {c, "A\\B\\C"},
      {b, "A\\B"},
      {a, "A"},
      {Root(), "корневая папка"},
      {RemindersZIP, "список напоминаний"},
      {RecycleZIP, "очередь на удаление"},
      {PocketZIP, "карман"},
      {TopZIP, "список разделов"},
      {_NoZIP, "< вне папки >"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(Location(k.place), k.text);
  }
}

// The root and the virtual places sit under TopZIP, which has no parent itself; neither does
// _NoZIP.
TEST_F(PlacesTest, ParentsOfPlaces) {
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(b), a));
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(a), Root()));
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(Root()), TopZIP));
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(PocketZIP), TopZIP));
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(RemindersZIP), TopZIP));
  EXPECT_TRUE(IsNoZIP(logix->GetParentFolder(TopZIP)));
  EXPECT_TRUE(IsNoZIP(logix->GetParentFolder(_NoZIP)));
}

// A reminder set just before now makes BuildReminderList pick up the note. Contents are split by
// kind: the reminder list and the pocket return notes and folders separately, and a note has no
// contents.
TEST_F(PlacesTest, ContentsOfVirtualPlaces) {
  const TZIP n = Note(a, "n");
  logix->SetNoteReminder(platform::now() - 1);
  logix->BuildReminderList();
  ASSERT_EQ(logix->ReminderList().Count(), 1);
  EXPECT_EQ(logix->GetFolderContents(RemindersZIP, kKindNotes)->Count(), 1);
  EXPECT_EQ(logix->GetFolderContents(RemindersZIP, kKindFolders)->Count(), 0);
  EXPECT_EQ(logix->GetFolderContents(RecycleZIP, kKindNotes)->Count(), 0);
  EXPECT_EQ(logix->GetFolderContents(TopZIP, kKindNotes)->Count(), 0);
  EXPECT_EQ(logix->GetFolderContents(n, kKindNotes)->Count(), 0);

  logix->AddToPocket(b);
  logix->AddToPocket(n);
  auto notes = logix->GetFolderContents(PocketZIP, kKindNotes);
  auto folders = logix->GetFolderContents(PocketZIP, kKindFolders);
  ASSERT_EQ(notes->Count(), 1);
  ASSERT_EQ(folders->Count(), 1);
  EXPECT_TRUE(SameZIP(notes->GetZIPs()[0], n));
  EXPECT_TRUE(SameZIP(folders->GetZIPs()[0], b));

  auto children = logix->GetFolderContents(a, kKindFolders);
  ASSERT_EQ(children->Count(), 1);
  EXPECT_TRUE(SameZIP(children->GetZIPs()[0], b));
}

// The target's own pocket entry is refused with one message, but A before it and n after it still
// move. So B's path becomes T\A\B.
TEST_F(PlacesTest, PocketIsMovedAndAFailureDoesNotStopTheRest) {
  const TZIP n = Note(Root(), "n");
  const TZIP target = Folder(Root(), "T");
  logix->AddToPocket(a);
  logix->AddToPocket(target);  // moving the target into itself is refused
  logix->AddToPocket(n);
  dialogs.Expect("Неверное действие");
  logix->InsertPocketInto(target);
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(a), target));
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(n), target));
  EXPECT_EQ(logix->Pocket().Count(), 3);  // emptied by the window, not here
  EXPECT_EQ(Location(b), "T\\A\\B");
}

// AddToPocket returns null when it accepts an object, and the refusal message otherwise; here only
// the first note and B are taken.
TEST_F(PlacesTest, PocketTakesEachObjectOfTheStoreOnce) {
  const TZIP n = Note(a, "n");
  struct Case {
    const char* what;
    TZIP z;
    const TMessage* refusal;
  };
  const Case cases[] = {
      {"a note", n, nullptr},
      {"a folder", b, nullptr},
      {"the same note again", n, &msg::kAlreadyInPocket},
      {"the root folder", Root(), &msg::kCannotPocket},
      {"a virtual place", RemindersZIP, &msg::kCannotPocket},
      {"nothing", _NoZIP, &msg::kCannotPocket},
  };
  for (const Case& c : cases) EXPECT_EQ(logix->AddToPocket(c.z), c.refusal) << c.what;
  EXPECT_EQ(logix->Pocket().Count(), 2);
  logix->RemoveFromPocket(n);
  EXPECT_FALSE(logix->InPocket(n));
  EXPECT_TRUE(logix->InPocket(b));
}

// PocketInsertRefusal explains why the pocket cannot go into a folder, and an empty pocket gives
// kPocketEmpty marked Quiet. With A in the pocket, the target may not be A or lie below it, and it
// must be a folder of the store.
TEST_F(PlacesTest, PocketIsInsertedOnlyIntoAFolderOutsideIt) {
  EXPECT_EQ(logix->PocketInsertRefusal(Root()).Message, &msg::kPocketEmpty);
  EXPECT_TRUE(logix->PocketInsertRefusal(Root()).Quiet);
  logix->AddToPocket(a);
  const TZIP other = Folder(Root(), "O");
  const TZIP below = Folder(b, "C");
  struct Case {
    const char* what;
    TZIP folder;
    const TMessage* refusal;
  };
  const Case cases[] = {
      {"a folder beside", other, nullptr},
      {"the root", Root(), nullptr},
      {"a folder below a pocketed one", below, &msg::kPocketHoldsTarget},
      {"the pocketed folder itself", a, &msg::kPocketHoldsTarget},
      {"a virtual place", PocketZIP, &msg::kInsertOnlyIntoStore},
      {"a note", Note(other, "n"), &msg::kInsertOnlyIntoStore},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logix->PocketInsertRefusal(c.folder).Message, c.refusal) << c.what;
  }
}

// The pocket starts as x, b, y. Adding the found z, x without replacing moves x to the end after
// z, giving b, y, z, x. With replacing, the pocket holds only z, x.
TEST_F(PlacesTest, FoundNotesMoveToThePocketsEndInFoundOrder) {
  const TZIP x = Note(a, "x"), y = Note(a, "y"), z = Note(a, "z");
  logix->AddToPocket(x);
  logix->AddToPocket(b);
  logix->AddToPocket(y);
  TZIPList found;
  found.Add(z);
  found.Add(x);
  logix->AddFoundToPocket(found, false);
  const auto keys = [](const TZIPList& list) {
    TZIPList copy;
    copy.AddList(&list);
    std::vector<std::uint64_t> result;
    for (const TZIP& entry : copy.GetZIPs()) result.push_back(ZIPKey(entry));
    return result;
  };
  const auto keys_of = [](std::initializer_list<TZIP> zips) {
    std::vector<std::uint64_t> result;
    for (const TZIP& entry : zips) result.push_back(ZIPKey(entry));
    return result;
  };
  EXPECT_EQ(keys(logix->Pocket()), keys_of({b, y, z, x}));
  logix->AddFoundToPocket(found, true);
  EXPECT_EQ(keys(logix->Pocket()), keys_of({z, x}));
}

// Burying a note takes it out of the deletion queue and makes it dead, and resurrecting sets
// Buried back to zero. A folder buries and resurrects the same way.
TEST_F(PlacesTest, BuryAndResurrect) {
  const TZIP n = Note(a, "n");
  EXPECT_TRUE(logix->IsAlive(n));
  logix->DeletionQueue().Add(n);
  logix->BuryObject(n);
  EXPECT_FALSE(logix->IsAlive(n));
  EXPECT_NE(logix->Buried(), 0);  // the edited note was reloaded
  EXPECT_EQ(logix->DeletionQueue().Count(), 0);
  logix->ResurrectObject(n);
  EXPECT_TRUE(logix->IsAlive(n));
  EXPECT_EQ(logix->Buried(), 0);

  logix->BuryObject(b);
  EXPECT_FALSE(logix->IsAlive(b));
  logix->ResurrectObject(b);
  EXPECT_TRUE(logix->IsAlive(b));
  // A new note in the buffer is alive.
  logix->NewNote(_NoZIP);
  EXPECT_TRUE(logix->IsAlive(_NoZIP));
}

// A folder's new name takes effect at once. Renaming the edited note only marks the buffer changed
// until SaveNote, and NewNote then moves off the note so its name is read from the store.
TEST_F(PlacesTest, RenamingFoldersAndTheEditedNote) {
  logix->RenameObject(b, W("Б"));
  EXPECT_EQ(U(logix->GetObjectName(b)), "Б");
  const TZIP n = Note(a, "n");
  logix->RenameObject(n, W("новое"));
  EXPECT_TRUE(logix->Changed());  // stored with the next save
  ASSERT_TRUE(logix->SaveNote());
  logix->NewNote(_NoZIP);
  EXPECT_EQ(U(logix->GetObjectName(n)), "новое");
}

// For type 1, variant 1 gives 0 and variant 4 gives 3, each plus 6 when buried (4 buried gives 9);
// alternate or variants 0 and 5 give -1. For type 2, variants 0 and 1 give 4 and 5, plus 6 when
// buried. Variants 4 and 5 follow alternate instead of buried: 4 alternate gives 10, while 4
// buried gives 4. Type 3 gives -1.
TEST(ImageIndexTest, IconsOfNotesAndFolders) {
  struct Case {
    std::uint8_t type, variant;
    bool alternate;
    double buried;
    int index;
  };
  const Case cases[] = {
      {1, 1, false, 0, 0}, {1, 4, false, 0, 3},  {1, 1, false, 5, 6},  {1, 4, false, 5, 9},
      {1, 2, true, 0, -1}, {1, 0, false, 0, -1}, {1, 5, false, 0, -1}, {2, 0, false, 0, 4},
      {2, 0, false, 5, 10}, {2, 1, false, 0, 5}, {2, 1, false, 5, 11}, {2, 0, true, 0, -1},
      {2, 4, false, 5, 4}, {2, 4, true, 0, 10},  {2, 5, false, 0, 5},  {2, 5, true, 5, 11},
      {2, 2, false, 0, -1}, {3, 0, false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.type) << "/" << int(c.variant) << "/"
                                      << c.alternate << "/" << c.buried);
    EXPECT_EQ(GetObjectImageIndex(c.type, c.variant, c.alternate, c.buried), c.index);
  }
}

}  // namespace
}  // namespace pelinor::testing
