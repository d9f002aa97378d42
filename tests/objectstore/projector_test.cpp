/*
 * Tests for TProjector, which manages a tree of folders, notes and service objects kept as cells
 * in a base file. Most tests use the ProjectorTest fixture: it opens a projector over an in-memory
 * base, reads the ROOT folder, and offers helpers that fail the test whenever a call leaves error
 * text. After a refused call, the tests usually check two things: Codes() must equal exactly the
 * expected list, and base.FileBytes() must be unchanged, which shows the call was rolled back.
 * Later groups damage stored sections directly through ReadStored/WriteStored, or wrap the cell
 * store so that reads or writes throw.
 */
#include <gtest/gtest.h>

#include <functional>

#include "objectstore/error_codes.h"
#include "objectstore/hooks.h"
#include "storage/errors.h"
#include "platform/cp1251.h"
#include "test_base.h"

namespace pelinor {
namespace {

using testing::ReadStored;
using testing::SectionOf;
using testing::WriteStored;

class ProjectorTest : public ::testing::Test {
 protected:
  // The ASSERT stops the test before GetRootZIP runs if the base did not open, so no test works on
  // an unopened projector.
  void SetUp() override {
    p = base.OpenProjector();
    ASSERT_TRUE(p->Ready());
    p->GetRootZIP(root);
  }
  // The old projector is destroyed before the new one is constructed, so the two never exist over
  // the same base at once; what the tests read afterwards comes only from what was stored.
  void Reopen() {
    p.reset();
    p = base.OpenProjector();
    ASSERT_TRUE(p->Ready());
  }
  // Uses EXPECT rather than ASSERT, so a failed create is reported but the test goes on with
  // whatever ZIP CreateFolder left in z.
  TZIP Folder(const TZIP& parent, const std::string& name) {
    TZIP z;
    p->CreateFolder(parent, name, z);
    EXPECT_EQ(p->ErrorText(), "");
    return z;
  }
  // The ancestor defaults to _NoZIP, which makes a plain note; passing an existing note makes the
  // new one its continuation.
  TZIP Note(const TZIP& folder, const std::string& name, const TZIP& ancestor = _NoZIP) {
    TZIP z;
    p->CreateNote(folder, ancestor, name, z);
    EXPECT_EQ(p->ErrorText(), "");
    return z;
  }
  // The const_cast is needed because GetZIPs is only callable on a non-const list; the list itself
  // is not changed.
  std::vector<std::uint32_t> Names(const TZIPList& list) {
    std::vector<std::uint32_t> names;
    for (const TZIP& z : const_cast<TZIPList&>(list).GetZIPs()) names.push_back(ZIPName(z));
    return names;
  }
  TObjectProperties Properties(const TZIP& z) {
    TObjectProperties props;
    p->GetProperties(z, props);
    EXPECT_EQ(p->ErrorText(), "");
    return props;
  }
  std::vector<TErrorCode> Codes() { return p->Errors().Codes(); }
  // Builds the one-line form the tests expect from ErrorText, "E" followed by the code, a space
  // and the code's message, so expectations need not spell out message texts.
  std::string Line(TErrorCode code) { return "E" + std::to_string(code) + " " + GetMessage(code); }

  // Memory-backed base whose fs and FileBytes() let tests open projectors and compare raw file
  // contents before and after a call.
  testing::TMemoryBase base;
  std::unique_ptr<TProjector> p;
  TZIP root;
};

// On a fresh base ROOT takes name code 1 and leaves the counter at 1, so the first folder made
// gets code 2.
TEST_F(ProjectorTest, NewBaseHasItsRootFolder) {
  EXPECT_EQ(root.CellType, kCellFolder);
  EXPECT_EQ(ZIPName(root), 1u);
  EXPECT_EQ(p->Global()->Record().NameCounter, 1);
  std::string name, name2;
  p->GetNames(root, name, name2);
  EXPECT_EQ(name, "ROOT");
  // parent is given a non-empty value first, so IsNoZIP below shows GetParent actually wrote the
  // empty ZIP for ROOT.
  TZIP parent = MakeZIP(kCellNote, 1, 0);
  p->GetParent(root, parent);
  EXPECT_TRUE(IsNoZIP(parent));
  EXPECT_EQ(ZIPName(Folder(root, "A")), 2u);
  EXPECT_EQ(p->ErrorText(), "");
}

TEST_F(ProjectorTest, ReopenedBaseKeepsItsIdentity) {
  TGUID guid{};
  p->GetBaseGUID(guid);
  const TZIP a = Folder(root, "A");
  Reopen();
  TGUID again{};
  p->GetBaseGUID(again);
  EXPECT_EQ(guid, again);
  TZIP root_again;
  p->GetRootZIP(root_again);
  EXPECT_TRUE(SameZIP(root, root_again));
  // The name counter is stored, not rebuilt: after reopening, B gets the code just after A's.
  EXPECT_EQ(ZIPName(Folder(root, "B")), ZIPName(a) + 1);
}

TEST(ProjectorOpenTest, ConfirmHookDecidesWhetherAMissingBaseIsMade) {
  testing::TMemoryBase base;
  std::vector<std::string> asked;
  // The hook is global, so it is reset to nullptr below before the test ends; it sees the path
  // after the user name has been substituted.
  SetConfirmCreateHook([&](const std::string& file) {
    asked.push_back(file);
    return false;
  });
  try {
    // The hook refuses creation, so the constructor must throw EProjectOpenError carrying the
    // kCreateFailed message, and no file may appear.
    TProjector p("/bases/<username>-<username>.esf", "ann", false, base.fs);
    FAIL() << "opened without consent";
  } catch (const EProjectOpenError& e) {
    EXPECT_EQ(std::string(e.what()), GetMessage(err::kCreateFailed));
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"/bases/ann-ann.esf"}));
  EXPECT_FALSE(base.fs.exists("/bases/ann-ann.esf"));
  SetConfirmCreateHook(nullptr);  // the default answers yes
  TProjector made("/bases/<username>-<username>.esf", "ann", false, base.fs);
  EXPECT_TRUE(made.Ready());
  EXPECT_EQ(made.FileName(), "/bases/ann-ann.esf");
  EXPECT_TRUE(base.fs.exists("/bases/ann-ann.esf"));
}

TEST(ProjectorOpenTest, UserNameIsSubstitutedInOnePass) {
  EXPECT_EQ(SubstituteUserName("a<username>b<username>", "X"), "aXbX");
  // Substitution is a single pass: a replacement that itself contains the placeholder is not
  // scanned again, so "<username>" with "<username>" stays as it is.
  EXPECT_EQ(SubstituteUserName("<username>", "<username>"), "<username>");
  EXPECT_EQ(SubstituteUserName("plain", "X"), "plain");
}

TEST_F(ProjectorTest, NameCodesRunOut) {
  // The counter is set in memory only, at its limit, so the next create has no name code left to
  // hand out.
  p->Global()->Record().NameCounter = kNameCounterLimit;
  const auto before = base.FileBytes();
  // z starts as a real-looking ZIP so IsNoZIP below proves CreateFolder cleared it on failure.
  TZIP z = MakeZIP(kCellFolder, 5, 0);
  p->CreateFolder(root, "late", z);
  EXPECT_TRUE(IsNoZIP(z));
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kNoNameCodes}));
  EXPECT_EQ(p->ErrorText(), Line(err::kNoNameCodes));
  // Nothing reaches the file when the name code is refused.
  EXPECT_EQ(base.FileBytes(), before);
}

TEST_F(ProjectorTest, ChildrenComeDepthFirst) {
  const TZIP a = Folder(root, "A"), b = Folder(root, "B"), c = Folder(a, "C");
  const TZIP n1 = Note(c, "n1"), n2 = Note(root, "n2"), n3 = Note(b, "n3");
  // With recursion the folder list is a, b, c: c, which lies inside a, comes after b.
  EXPECT_EQ(Names(*p->GetChildren(root, true, kCellFolder)),
            (std::vector<std::uint32_t>{a.Name, b.Name, c.Name}));
  EXPECT_EQ(Names(*p->GetChildren(root, false, kCellFolder)),
            (std::vector<std::uint32_t>{a.Name, b.Name}));
  // The recursive note list puts ROOT's own note n2 first, then n1 from a's subtree (inside c),
  // then n3 from b.
  EXPECT_EQ(Names(*p->GetChildren(root, true, kCellNote)),
            (std::vector<std::uint32_t>{n2.Name, n1.Name, n3.Name}));
  // Asking a note for its children returns an empty list, not null, and records kWrongObjectType.
  auto none = p->GetChildren(n1, true, kCellNote);
  EXPECT_EQ(none->Count(), 0);
  EXPECT_EQ(p->ErrorText(), Line(err::kWrongObjectType));
}

TEST_F(ProjectorTest, MoveChecks) {
  const TZIP a = Folder(root, "A"), c = Folder(a, "C");
  struct Case {
    const char* what;
    TZIP object, dest;
    TErrorCode code;
  } cases[] = {
      {"into its own sub-folder", a, c, err::kIntoSubfolder},
      {"the ROOT folder", root, a, err::kRootFolder},
      {"into itself", a, a, err::kIntoItself},
      {"into a note", a, MakeZIP(kCellNote, 50, 0), err::kWrongObjectType},
      {"nothing", _NoZIP, a, err::kNoZIPGiven},
      {"into its current parent", c, a, 0},
  };
  const auto before = base.FileBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->MoveObject(c.object, c.dest);
    EXPECT_EQ(Codes(), c.code ? std::vector<TErrorCode>{c.code} : std::vector<TErrorCode>{});
    EXPECT_EQ(base.FileBytes(), before);
  }
}

TEST_F(ProjectorTest, MovingANoteAndAFolder) {
  const TZIP a = Folder(root, "A"), b = Folder(root, "B"), c = Folder(a, "C");
  const TZIP n = Note(a, "n");
  p->MoveObject(n, b);
  EXPECT_EQ(p->ErrorText(), "");
  // The note leaves a's direct note list and becomes b's only note, and GetParent reflects the
  // move.
  EXPECT_EQ(p->GetChildren(a, false, kCellNote)->Count(), 0);
  EXPECT_EQ(Names(*p->GetChildren(b, false, kCellNote)), (std::vector<std::uint32_t>{n.Name}));
  TZIP parent;
  p->GetParent(n, parent);
  EXPECT_TRUE(SameZIP(parent, b));
  p->MoveObject(c, b);
  EXPECT_EQ(p->ErrorText(), "");
  // After c moves from a to b, the recursive folder list keeps the same order, a, b, c.
  EXPECT_EQ(Names(*p->GetChildren(root, true, kCellFolder)),
            (std::vector<std::uint32_t>{a.Name, b.Name, c.Name}));
  EXPECT_EQ(Names(*p->GetChildren(b, false, kCellFolder)), (std::vector<std::uint32_t>{c.Name}));
  p->GetParent(c, parent);
  EXPECT_TRUE(SameZIP(parent, b));
}

TEST_F(ProjectorTest, BuryingAFolderWithAnUnforgettableNoteIsRefused) {
  const TZIP a = Folder(root, "A"), c = Folder(a, "C");
  const TZIP n = Note(c, "keep");
  // Category 4 here makes the note unforgettable; ContainsUnforgettable finds it two levels down,
  // under c inside a.
  p->SetSchedule(n, {.Category = 4});
  ASSERT_EQ(p->ErrorText(), "");
  EXPECT_TRUE(p->ContainsUnforgettable(a));
  const auto before = base.FileBytes();
  p->Bury(a);
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kUnforgettable}));
  EXPECT_EQ(base.FileBytes(), before);
  p->Bury(root);
  // ROOT also holds the unforgettable note, and that code is reported rather than kRootFolder.
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kUnforgettable}));  // checked before ROOT
  const TZIP empty = Folder(root, "E");
  p->Bury(empty);
  EXPECT_EQ(p->ErrorText(), "");
  // Buried holds a time, so any value above zero marks the folder as buried; Resurrect sets it
  // back to 0.
  EXPECT_GT(Properties(empty).Buried, 0);
  p->Resurrect(empty);
  EXPECT_EQ(Properties(empty).Buried, 0);
  p->Resurrect(root);
  // ROOT cannot be resurrected; this is refused with kRootFolder.
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kRootFolder}));
}

TEST_F(ProjectorTest, BuryingANoteTouchesEveryFolderAbove) {
  const TZIP a = Folder(root, "A"), c = Folder(a, "C"), other = Folder(root, "O");
  const TZIP n = Note(c, "n");
  const TDateTime other_modified = Properties(other).Modified;
  // Taking the clock before and after Bury gives a window that the buried time and each touched
  // Modified time must fall within.
  const TDateTime before = platform::now();
  p->Bury(n);
  const TDateTime after = platform::now();
  ASSERT_EQ(p->ErrorText(), "");
  const TDateTime buried = Properties(n).Buried;
  EXPECT_GE(buried, before);
  EXPECT_LE(buried, after);
  // Each folder on the path from the note up to ROOT (c, then a, then ROOT) gets a new Modified
  // time, while the sibling folder O keeps its old one.
  for (const TZIP& f : {c, a, root}) {
    SCOPED_TRACE(ZIPName(f));
    EXPECT_GE(Properties(f).Modified, before);
    EXPECT_LE(Properties(f).Modified, after);
  }
  EXPECT_EQ(Properties(other).Modified, other_modified);
  // The only note is buried, so ROOT holds no live notes until it is resurrected.
  EXPECT_TRUE(p->ContainsLiveNotes(root) == false);
  p->Resurrect(n);
  EXPECT_TRUE(p->ContainsLiveNotes(root));
}

TEST_F(ProjectorTest, ContinuationTakesOverContentButNotSchedule) {
  const TZIP f = Folder(root, "F");
  const TZIP a = Note(f, "first");
  p->SetTopic(a, "topic", "who");
  p->SetNames(a, "first", "second name");
  p->SetNoteText(a, 1, "text\r\nline");
  p->SetAttachments(a, {{2, "x"}, {3, "yz"}});
  p->SetSchedule(a, {.Reminder = 44990, .Expiry = 45000, .Category = 3});
  ASSERT_EQ(p->ErrorText(), "");
  // b is made as a continuation of a: it takes a's topic, participants, category, text and
  // attachments, but not the second name, expiry or reminder.
  const TZIP b = Note(f, "next", a);
  const TObjectProperties props = Properties(b);
  EXPECT_EQ(props.Name, "next");
  EXPECT_EQ(props.Name2, "");
  EXPECT_EQ(props.Topic, "topic");
  EXPECT_EQ(props.Participants, "who");
  EXPECT_EQ(props.Category, 3);
  EXPECT_EQ(props.Expiry, 0);
  EXPECT_EQ(props.Reminder, 0);
  std::uint8_t format = 0;
  std::string text;
  p->GetNoteText(b, format, text);
  EXPECT_EQ(format, 1);
  EXPECT_EQ(text, "text\r\nline");
  std::vector<TAttachment> items;
  p->GetAttachments(b, items);
  EXPECT_EQ(items, (std::vector<TAttachment>{{2, "x"}, {3, "yz"}}));
  TZIP ancestor;
  p->GetAncestor(b, ancestor);
  EXPECT_TRUE(SameZIP(ancestor, a));
  // Without recursion GetProgeny lists only direct continuations; with recursion it follows the
  // chain a → b → c.
  EXPECT_EQ(Names(*p->GetProgeny(a, false)), (std::vector<std::uint32_t>{b.Name}));
  const TZIP c = Note(f, "third", b);
  EXPECT_EQ(Names(*p->GetProgeny(a, true)), (std::vector<std::uint32_t>{b.Name, c.Name}));
}

// A note made in one call is stored as the calls it stands for store it.
TEST_F(ProjectorTest, WholeNoteInOneCallMatchesTheCallsItStandsFor) {
  const TZIP f = Folder(root, "F");
  const TNoteContent content{"name", "second", "topic", "who", 44000.5, 44100.25,
                             {.Reminder = 44990, .Expiry = 45000, .Category = 3},
                             {1, "text\r\nline"}, {{2, "x"}, {3, "yz"}}};
  // The note is made with an empty name and filled by separate calls; CreateNoteFrom must then
  // store the same bytes in one call.
  const TZIP a = Note(f, "");
  p->SetAttachments(a, content.Attachments);
  p->SetNoteText(a, content.Text.Format, content.Text.Text);
  p->SetSchedule(a, content.Schedule);
  p->SetNames(a, content.Name, content.Name2);
  p->SetTopic(a, content.Topic, content.Participants);
  p->SetTimes(a, content.Created, content.Modified, 0);
  ASSERT_EQ(p->ErrorText(), "");
  TZIP b;
  p->CreateNoteFrom(f, content, b);
  ASSERT_EQ(p->ErrorText(), "");
  EXPECT_EQ(Names(*p->GetChildren(f, false, kCellNote)), (std::vector<std::uint32_t>{a.Name, b.Name}));
  // A note's folder record (section 1) holds nothing of the note, only the
  // time its cell object was made, which may lie a second apart.
  for (std::uint8_t s = 2; s < 8; ++s) {
    SCOPED_TRACE(int{s});
    EXPECT_EQ(ReadStored(*p->Store(), SectionOf(a, s)), ReadStored(*p->Store(), SectionOf(b, s)));
  }

  // The same content, but with the unforgettable category alongside an expiry, is refused as a
  // whole: no ZIP is returned and the folder still holds two notes.
  TNoteContent unforgettable_with_expiry = content;
  unforgettable_with_expiry.Schedule.Category = kCategoryUnforgettable;
  TZIP refused;
  p->CreateNoteFrom(f, unforgettable_with_expiry, refused);
  EXPECT_TRUE(IsNoZIP(refused));
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kImpossibleProperty}));
  EXPECT_EQ(p->GetChildren(f, false, kCellNote)->Count(), 2);
}

// Notes made many at once in one folder: in order, after what the folder
// held, each read back whole as it was given; a batch with one refused
// schedule makes nothing.
TEST_F(ProjectorTest, NotesMadeTogetherReadBackWhole) {
  const TZIP f = Folder(root, "F");
  const TZIP first = Note(f, "first");
  std::vector<TNoteContent> batch(3);
  for (int i = 0; i < 3; ++i) {
    // Each batch entry differs in its name, its times and its text length (0, 40 and 80 'x'
    // characters); entries 0 and 1 have one attachment of 0 and 1 'a' characters.
    batch[i] = {"n" + std::to_string(i), "", "topic", "who", 44000.0 + i, 44100.0 + i,
                {.Reminder = 0, .Expiry = 45000, .Category = 1}, {1, std::string(i * 40, 'x')},
                {{2, std::string(i, 'a')}}};
  }
  // The third note is given no attachments, so an empty list must also read back whole.
  batch[2].Attachments.clear();
  std::vector<TZIP> made;
  TNoteContent refused = batch[1];
  refused.Schedule.Category = kCategoryUnforgettable;
  const auto before = base.FileBytes();
  // One refused entry makes the whole batch fail: made stays empty and the file is unchanged, even
  // though the first entry on its own is valid.
  p->CreateNotesFrom(f, std::vector{batch[0], refused}, made);
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kImpossibleProperty}));
  EXPECT_EQ(base.FileBytes(), before);

  p->CreateNotesFrom(f, batch, made);
  ASSERT_EQ(p->ErrorText(), "");
  ASSERT_EQ(made.size(), 3u);
  // New notes follow the note the folder already held, in batch order.
  EXPECT_EQ(Names(*p->GetChildren(f, false, kCellNote)),
            (std::vector<std::uint32_t>{first.Name, made[0].Name, made[1].Name, made[2].Name}));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TNoteContent back;
    // buried starts at 1 so that reading 0 back proves GetNoteContent wrote it.
    TDateTime buried = 1;
    p->GetNoteContent(made[i], back, buried);
    ASSERT_EQ(p->ErrorText(), "");
    EXPECT_EQ(buried, 0);
    EXPECT_EQ(back.Name, batch[i].Name);
    EXPECT_EQ(back.Created, batch[i].Created);
    EXPECT_EQ(back.Schedule, batch[i].Schedule);
    EXPECT_EQ(back.Text.Text, batch[i].Text.Text);
    EXPECT_EQ(back.Attachments, batch[i].Attachments);
    TZIP parent;
    p->GetParent(made[i], parent);
    EXPECT_TRUE(SameZIP(parent, f));
  }
  // Burying one note of the batch must then show up as a non-zero buried time through the same
  // read.
  p->Bury(made[1]);
  TNoteContent back;
  TDateTime buried = 0;
  p->GetNoteContent(made[1], back, buried);
  EXPECT_NE(buried, 0);
}

TEST_F(ProjectorTest, ScheduleRules) {
  const TZIP n = Note(root, "n");
  struct Case {
    std::uint8_t category;
    TDateTime expiry, reminder;
    bool allowed;
  } cases[] = {
      {4, 10, 0, false}, {4, 0, 11, true},  {2, 10, 11, false}, {2, 0, 11, true},
      {0, 0, 0, false},  {5, 0, 0, false},  {1, 10, 9, true},   {3, 10, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.category} << " " << c.expiry << " " << c.reminder);
    const auto before = base.FileBytes();
    const TNoteSchedule set{.Reminder = c.reminder, .Expiry = c.expiry, .Category = c.category};
    p->SetSchedule(n, set);
    if (c.allowed) {
      EXPECT_EQ(p->ErrorText(), "");
      TNoteSchedule stored;
      p->GetSchedule(n, stored);
      EXPECT_EQ(stored, set);
    } else {
      EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kImpossibleProperty}));
      // A refused schedule leaves the file untouched.
      EXPECT_EQ(base.FileBytes(), before);
    }
  }
  // Folders carry no schedule; setting one on ROOT gives kWrongObjectType.
  p->SetSchedule(root, {});
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kWrongObjectType}));
}

TEST_F(ProjectorTest, CategoryDefaults) {
  const TZIP n = Note(root, "n");
  TNoteSchedule s;
  const TDateTime now = platform::now();
  // SetCategory fills in defaults relative to now: category 1 sets an expiry 30 days ahead and no
  // reminder, and category 4 sets a reminder 7 days ahead and no expiry.
  p->SetCategory(n, 1);
  ASSERT_EQ(p->ErrorText(), "");
  p->GetSchedule(n, s);
  EXPECT_NEAR(s.Expiry, now + 30, 0.01);
  EXPECT_EQ(s.Reminder, 0);
  p->SetCategory(n, 4);
  p->GetSchedule(n, s);
  EXPECT_EQ(s.Expiry, 0);
  EXPECT_NEAR(s.Reminder, now + 7, 0.01);
  // Category 2 leaves a schedule equal to a default-constructed TNoteSchedule.
  p->SetCategory(n, 2);
  p->GetSchedule(n, s);
  EXPECT_EQ(s, TNoteSchedule{});
}

// A projector whose SetSchedule succeeds and then records an error, so the
// inner transaction commits while the outer SetCategory must roll back.
class FailAfterSchedule : public TProjector {
 public:
  using TProjector::TProjector;
  // SetSchedule is overridden and the override takes effect inside SetCategory, so SetCategory
  // calls it virtually.
  void SetSchedule(const TZIP& note, const TNoteSchedule& schedule) override {
    TProjector::SetSchedule(note, schedule);
    if (fail) Errors().Add(err::kCannotModify);
  }
  bool fail = false;
};

TEST(ProjectorNestingTest, SetCategoryCommitsOrRollsBackAsAWhole) {
  testing::TMemoryBase base;
  TZIP root, n;
  {
    // The block scope destroys p before the base is reopened below.
    FailAfterSchedule p(testing::kBaseFile, "u", true, base.fs);
    p.GetRootZIP(root);
    p.CreateNote(root, _NoZIP, "n", n);
    p.SetCategory(n, 3);
    EXPECT_EQ(p.ErrorText(), "");
    const auto committed = base.FileBytes();
    p.fail = true;
    // The inner SetSchedule has committed, but the error it adds afterwards makes the outer
    // SetCategory fail, and the file goes back to the bytes after the category-3 call.
    p.SetCategory(n, 1);
    EXPECT_EQ(p.ErrorText(), "E20031 " + GetMessage(err::kCannotModify));
    EXPECT_EQ(base.FileBytes(), committed);
    TNoteSchedule s;
    p.GetSchedule(n, s);
    EXPECT_EQ(s.Category, 3);
    p.fail = false;
    p.SetCategory(n, 4);
    EXPECT_EQ(p.ErrorText(), "");
  }
  // After reopening, the stored category is 4 with a reminder, as the category-4 default gives.
  TProjector reopened(testing::kBaseFile, "u", true, base.fs);
  TNoteSchedule s;
  reopened.GetSchedule(n, s);
  EXPECT_EQ(s.Category, 4);
  EXPECT_GT(s.Reminder, 0);
}

TEST_F(ProjectorTest, SetCategoryOfAnUnreadableNoteRollsBack) {
  const TZIP n = Note(root, "n");
  // Damage the note's folder: the schedule is set, touching fails.
  auto folder_record = ReadStored(*p->Store(), SectionOf(root, 1));
  folder_record[30] ^= 1;
  WriteStored(*p->Store(), SectionOf(root, 1), folder_record);
  const auto before = base.FileBytes();
  p->SetCategory(n, 1);
  EXPECT_NE(p->ErrorText(), "");
  EXPECT_EQ(base.FileBytes(), before);
  TNoteSchedule s;
  p->GetSchedule(n, s);
  // A fresh note reads back category 2, so the category-1 change, with its expiry, was undone in
  // full.
  EXPECT_EQ(s.Category, 2);
}

TEST_F(ProjectorTest, AncestorLinks) {
  // c continues b and d continues c, giving the chain b → c → d; a continues nothing.
  const TZIP a = Note(root, "a"), b = Note(root, "b"), c = Note(root, "c", b);
  const TZIP d = Note(root, "d", c);
  struct Case {
    const char* what;
    TZIP ancestor, note;
    TErrorCode code;
  } cases[] = {
      {"already continues another", a, c, err::kHasAncestor},
      {"itself", b, b, err::kInheritanceLoop},
      {"its own continuation", d, b, err::kInheritanceLoop},
      {"a folder", root, a, err::kWrongObjectType},
      {"nothing", _NoZIP, a, err::kNoZIPGiven},
      {"a folder and nothing", root, _NoZIP, err::kNoZIPGiven},
      {"a missing note", MakeZIP(kCellNote, 999, 0), a, err::kCellUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = base.FileBytes();
    p->SetAncestor(c.ancestor, c.note);
    EXPECT_EQ(Codes(), (std::vector<TErrorCode>{c.code}));
    EXPECT_EQ(base.FileBytes(), before);
  }
  const TDateTime modified = Properties(a).Modified;
  // a becomes d's continuation, so b's full progeny grows to c, d, a. Linking leaves a's Modified
  // time as it was.
  p->SetAncestor(d, a);
  EXPECT_EQ(p->ErrorText(), "");
  EXPECT_EQ(Names(*p->GetProgeny(b, true)), (std::vector<std::uint32_t>{c.Name, d.Name, a.Name}));
  EXPECT_EQ(Properties(a).Modified, modified);
}

TEST_F(ProjectorTest, FailedCallLeavesOneLineOfText) {
  const auto before = base.FileBytes();
  TZIP z;
  // Folder 77 was never created, so creating inside it fails with kCellUnreadable and writes
  // nothing.
  p->CreateFolder(MakeZIP(kCellFolder, 77, 0), "x", z);
  EXPECT_EQ(p->ErrorText(), Line(err::kCellUnreadable));
  EXPECT_EQ(base.FileBytes(), before);
  // The next successful call starts with a clean error list, so the earlier text is gone.
  Folder(root, "ok");
  EXPECT_EQ(p->ErrorText(), "");
}

TEST_F(ProjectorTest, ErrorTextTakesTheNewestThreeProblems) {
  // Of these six codes the expected text keeps only 20046, 30029 and 20020, joined by CRLF; 10004,
  // 10013 and the oldest code, 20040, do not appear.
  for (TErrorCode c : {20040, 10004, 20046, 30029, 10013, 20020}) p->Errors().Add(c);
  EXPECT_EQ(p->GetErrorText(), Line(20046) + "\r\n" + Line(30029) + "\r\n" + Line(20020));
  p->Errors().Clear();
  EXPECT_EQ(p->GetErrorText(), "");
  // NotImplemented records kNotImplemented as the only code.
  p->NotImplemented();
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kNotImplemented}));
}

TEST_F(ProjectorTest, FolderProperties) {
  const TZIP a = Folder(root, "A");
  p->SetNames(a, "A", "alias");
  const TObjectProperties props = Properties(a);
  // A folder reports kFolderCategory, an empty topic, empty participants and no expiry, but keeps
  // a second name.
  EXPECT_EQ(props.Category, kFolderCategory);
  EXPECT_EQ(props.Topic, "");
  EXPECT_EQ(props.Participants, "");
  EXPECT_EQ(props.Name2, "alias");
  EXPECT_EQ(props.Expiry, 0);
  // SetTimes stores the three values exactly as given, even values this small.
  p->SetTimes(a, 1, 2, 3);
  TDateTime created, modified, buried;
  p->GetTimes(a, created, modified, buried);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(modified, 2);
  EXPECT_EQ(buried, 3);
}

TEST_F(ProjectorTest, NamesAreUniquePerFolder) {
  const TZIP a = Folder(root, "A");
  Note(root, "n");
  Note(a, "deep");
  // Only the folder's direct children count: "deep", which lies in A, does not clash in ROOT, and
  // "a" differs from "A". A folder that does not exist gives false.
  EXPECT_FALSE(p->IsNameUnique(root, "A"));
  EXPECT_FALSE(p->IsNameUnique(root, "n"));
  EXPECT_TRUE(p->IsNameUnique(root, "deep"));
  EXPECT_TRUE(p->IsNameUnique(root, "a"));
  EXPECT_FALSE(p->IsNameUnique(MakeZIP(kCellFolder, 99, 0), "x"));
}

TEST_F(ProjectorTest, ServiceObjectIsMadeOnFirstNames) {
  const TZIP service = MakeZIP(kCellService, 1000, 0);
  std::string name = "unchanged", name2;
  // Service object 1000 does not exist yet, so reading its names fails and name keeps its old
  // value.
  p->GetNames(service, name, name2);
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kCellUnreadable}));
  EXPECT_EQ(name, "unchanged");
  // SetNames creates the service object; after that its names read back and SetTopic on it
  // succeeds.
  p->SetNames(service, "secret", "x");
  ASSERT_EQ(p->ErrorText(), "");
  p->GetNames(service, name, name2);
  EXPECT_EQ(name, "secret");
  p->SetTopic(service, "t", "p");
  EXPECT_EQ(p->ErrorText(), "");
}

TEST_F(ProjectorTest, SetNamesDoesNotOverwriteADamagedObject) {
  const TZIP n = Note(root, "n");
  p->SetNoteText(n, 1, "keep me");
  auto record = ReadStored(*p->Store(), SectionOf(n, 4));
  // Damages one byte of the note's section 4. SetNames must then refuse with kCellUnreadable
  // rather than rewrite the object.
  record[40] ^= 0x10;
  WriteStored(*p->Store(), SectionOf(n, 4), record);
  const auto before = base.FileBytes();
  p->SetNames(n, "new", "");
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kCellUnreadable}));
  EXPECT_EQ(base.FileBytes(), before);
  std::uint8_t format;
  std::string text;
  p->GetNoteText(n, format, text);
  EXPECT_EQ(text, "keep me");  // the readable rest is still there
}

TEST_F(ProjectorTest, AttachmentsAndText) {
  const TZIP n = Note(root, "n");
  p->AddAttachment(n, {2, "one"});
  // The explicit length keeps the leading NUL byte in the attachment, and it must survive the
  // round trip.
  p->AddAttachment(n, {3, std::string("\0two", 4)});
  std::vector<TAttachment> items;
  p->GetAttachments(n, items);
  EXPECT_EQ(items, (std::vector<TAttachment>{{2, "one"}, {3, std::string("\0two", 4)}}));
  p->SetAttachments(n, {});
  p->GetAttachments(n, items);
  EXPECT_TRUE(items.empty());
  // Note text is stored in the cp1251 encoding; the converted string must read back unchanged.
  const std::string cyrillic = platform::utf8_to_cp1251("Съешь же ещё этих мягких булок");
  p->SetNoteText(n, 1, cyrillic);
  std::uint8_t format = 0;
  std::string text;
  p->GetNoteText(n, format, text);
  EXPECT_EQ(text, cyrillic);
  // A text too long for one section is refused and the old one stays.
  p->SetNoteText(n, 1, std::string(70000, 'x'));
  EXPECT_NE(p->ErrorText(), "");
  p->GetNoteText(n, format, text);
  EXPECT_EQ(text, cyrillic);
}

TEST_F(ProjectorTest, ChangesSurviveReopening) {
  const TZIP a = Folder(root, "A");
  const TZIP n = Note(a, "n");
  p->SetTopic(n, "t", "p");
  Reopen();
  EXPECT_EQ(Properties(n).Topic, "t");
  // After reopening, the recursive note list of ROOT finds the note inside A.
  EXPECT_EQ(Names(*p->GetChildren(root, true, kCellNote)), (std::vector<std::uint32_t>{n.Name}));
}

}  // namespace
}  // namespace pelinor

namespace pelinor {
namespace {

// What the projector leaves in a sound base is what reading every object in
// full and writing it back would leave: the sections an operation does not
// read are exactly as such a rewrite would make them.
TEST_F(ProjectorTest, StoredObjectsAreWhatAFullRewriteWouldLeave) {
  // The setup covers continuation, a move, a burial and a service object, so each kind of change
  // has left its mark before the rewrite.
  const TZIP a = Folder(root, "A"), b = Folder(a, "B");
  const TZIP n = Note(b, "n");
  p->SetNoteText(n, 1, "text");
  p->SetTopic(n, "t", "p");
  p->SetSchedule(n, {.Reminder = 45000, .Category = 3});
  const TZIP m = Note(a, "m", n);
  p->AddAttachment(m, {2, "x"});
  p->MoveObject(m, root);
  p->Bury(b);
  p->SetNames(MakeZIP(kCellService, 500, 0), "service", "");
  ASSERT_EQ(p->ErrorText(), "");
  const std::vector<TZIP> objects = {root, a, b, n, m, MakeZIP(kCellService, 500, 0)};
  auto stored = [&] {
    std::vector<std::vector<std::uint8_t>> all;
    for (const TZIP& z : objects) {
      // Collects all eight sections of every object, in object order, so index i % 8 gives the
      // section number.
      for (std::uint8_t s = 0; s < 8; ++s) all.push_back(ReadStored(*p->Store(), SectionOf(z, s)));
    }
    return all;
  };
  const auto before = stored();
  for (const TZIP& z : objects) {
    // A copy is taken because CreateLoaded is given at, not the constant loop element.
    TZIP at = z;
    // Each cell is loaded in full and saved straight back; both steps must leave no errors.
    auto cell = TCell::CreateLoaded(p->IO(), at);
    ASSERT_EQ(cell->Errors().Count(), 0);
    cell->Save();
    ASSERT_EQ(cell->Errors().Count(), 0);
  }
  // The root tables may learn their own reference now; nothing else moves.
  const auto after = stored();
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    // Section 0 of each object must keep its length and may differ only in its first 23 + 6 bytes;
    // every other section must be identical.
    if (i % 8 == 0) {
      ASSERT_EQ(before[i].size(), after[i].size());
      EXPECT_TRUE(std::equal(before[i].begin() + 23 + 6, before[i].end(), after[i].begin() + 23 + 6));
    } else {
      EXPECT_EQ(before[i], after[i]);
    }
  }
}

TEST_F(ProjectorTest, DamageInASectionNotUsedDoesNotBlockAChange) {
  const TZIP n = Note(root, "n");
  p->AddAttachment(n, {2, "data"});
  auto attachments = ReadStored(*p->Store(), SectionOf(n, 7));
  // Flips the last byte of the attachments section (section 7). SetTopic does not use that
  // section, so it must succeed and leave those damaged bytes exactly as they are.
  attachments.back() ^= 1;
  WriteStored(*p->Store(), SectionOf(n, 7), attachments);
  p->SetTopic(n, "still works", "");
  EXPECT_EQ(p->ErrorText(), "");
  EXPECT_EQ(ReadStored(*p->Store(), SectionOf(n, 7)), attachments);
  std::vector<TAttachment> items;
  p->GetAttachments(n, items);
  // Reading the damaged attachments is what finally reports kCellUnreadable.
  EXPECT_EQ(Codes(), (std::vector<TErrorCode>{err::kCellUnreadable}));
}

}  // namespace
}  // namespace pelinor

namespace pelinor {
namespace {

// The engine below the store, failing its writes on request.
class TFailingStore final : public TCellStore {
 public:
  // Wraps a real store and forwards every call to it. Only ReadCell and WriteCell can be made to
  // throw; transaction calls and cell-file calls always pass through.
  explicit TFailingStore(std::unique_ptr<TCellStore> store) : store_(std::move(store)) {}
  void BeginTransaction() override { store_->BeginTransaction(); }
  void Commit() override { store_->Commit(); }
  void Rollback() override { store_->Rollback(); }
  void ReadCell(TCellKeys keys, std::uint32_t& ref, std::vector<std::uint8_t>& content) override {
    if (fail_reads) throw EBankError("read failed");
    store_->ReadCell(keys, ref, content);
  }
  void WriteCell(TCellKeys keys, std::uint32_t& ref, const void* buffer,
                 std::uint32_t size) override {
    // The count is decremented before it is tested: with writes_left at 2, two writes pass and
    // every write after them throws.
    if (fail_writes && --writes_left < 0) throw EBankError("write failed");
    store_->WriteCell(keys, ref, buffer, size);
  }
  void ForEachCell(const TCellVisitor& visit) override { store_->ForEachCell(visit); }
  std::vector<std::uint8_t> OpenCellFile(TCellKeys keys) override { return store_->OpenCellFile(keys); }
  void SaveCellFile(TCellKeys keys, const void* buffer, std::uint32_t size) override {
    store_->SaveCellFile(keys, buffer, size);
  }
  bool fail_reads = false, fail_writes = false;
  int writes_left = 0;

 private:
  std::unique_ptr<TCellStore> store_;
};

TEST(ProjectorEngineTest, RaisingWriteRollsTheCallBackAndEndsItAsAFailure) {
  testing::TMemoryBase base;
  auto owned = std::make_unique<TFailingStore>(base.OpenStore());
  TFailingStore& store = *owned;
  TProjector p(std::move(owned));
  TZIP root, n;
  p.GetRootZIP(root);
  p.CreateNote(root, _NoZIP, "n", n);
  const auto before = base.FileBytes();
  store.fail_writes = true;
  store.writes_left = 2;  // the global record is written, then a write fails
  TZIP made = MakeZIP(kCellNote, 9, 0);
  // The throwing write is caught inside CreateNote. made, which was preset to a real-looking ZIP,
  // must come back empty.
  EXPECT_NO_THROW(p.CreateNote(root, _NoZIP, "m", made));
  EXPECT_TRUE(IsNoZIP(made));
  EXPECT_TRUE(p.IO()->Errors().Contains(err::kCellWriteException));
  // The IO layer keeps kCellWriteException, while the projector's text reports the file write
  // code; EngineFailure keeps the raw exception message.
  EXPECT_EQ(p.ErrorText(), "E30016 " + GetMessage(err::kFileWriteException));
  EXPECT_TRUE(p.EngineFailure().Failed);
  EXPECT_EQ(p.EngineFailure().Message, "write failed");
  // The rollback restores the file bytes, so the failed note does not appear among ROOT's notes.
  EXPECT_EQ(base.FileBytes(), before);
  store.fail_writes = false;
  EXPECT_EQ(p.GetChildren(root, false, kCellNote)->Count(), 1);
  p.CreateNote(root, _NoZIP, "m", made);
  EXPECT_EQ(p.ErrorText(), "");
  // The expected name is two past n, so the code taken by the failed call is not handed out again,
  // even though the file bytes were restored.
  EXPECT_EQ(ZIPName(made), ZIPName(n) + 2);  // the failed call's name code is skipped
}

TEST(ProjectorEngineTest, RaisingReadBecomesCodesAndANotice) {
  testing::TMemoryBase base;
  auto owned = std::make_unique<TFailingStore>(base.OpenStore());
  TFailingStore& store = *owned;
  TProjector p(std::move(owned));
  TZIP root;
  p.GetRootZIP(root);
  std::vector<std::string> notices;
  // The hook is global and is reset to nullptr right after the call; it receives text and caption
  // in cp1251 and converts them before checking.
  SetDamagedDataHook([&](const std::string& text, const std::string& caption) {
    notices.push_back(platform::cp1251_to_utf8(caption));
    // The notice text must name the object, and ROOT's name code is 1.
    EXPECT_NE(platform::cp1251_to_utf8(text).find("ZIP.Name: 1\r\n"), std::string::npos);
  });
  store.fail_reads = true;
  TObjectProperties props;
  // The read exception is turned into error codes and a notice; it does not escape GetProperties.
  EXPECT_NO_THROW(p.GetProperties(root, props));
  SetDamagedDataHook(nullptr);
  EXPECT_EQ(p.ErrorText(), "E20020 " + GetMessage(err::kCellUnreadable));
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices[0], "Данные в файле нарушены!");
}

}  // namespace
}  // namespace pelinor
