// The edit buffer: new notes, continuations, saving and the schedule rules.
#include <gtest/gtest.h>

#include "logic_fixture.h"
#include "objectstore/section_head.h"
#include "platform/fault_file_system.h"

namespace pelinor::testing {
namespace {

// Each test opens a fresh base with folder A under the root; folder keeps it for the tests.
class NotesTest : public LogicTest {
 protected:
  void SetUp() override {
    Open();
    folder = Folder(Root(), "A");
  }
  // Loads the folder's notes into the edit buffer's list, with f as the list's place.
  void ShowFolder(const TZIP& f) {
    auto list = logix->GetFolderContents(f, kKindNotes);
    logix->SetNoteList(*list, f);
  }
  // Returns the name stored in the base, not the buffer's one; the second name is dropped.
  std::string StoredName(const TZIP& z) {
    std::string name, name2;
    P().GetNames(z, name, name2);
    return U(name);
  }
  TZIP folder;
};

// Saving a new note must put it in the folder of the list shown, with every field written.
TEST_F(NotesTest, NewNoteIsStoredInTheCurrentFolderWithItsFields) {
  ShowFolder(folder);
  logix->NewNote(_NoZIP);
  // A fresh buffer is unchanged until a field is set, so leaving it would not ask to save.
  EXPECT_FALSE(logix->Changed());
  logix->SetNoteName(W("Покупки"));
  logix->SetNoteTopic(W("дом"));
  logix->SetNoteParticipants(W("я"));
  logix->SetNoteText(W("хлеб\r\nмолоко"));
  EXPECT_TRUE(logix->Changed());
  ASSERT_TRUE(logix->SaveNote());
  const TZIP z = logix->NoteZIP();
  EXPECT_FALSE(IsNoZIP(z));
  EXPECT_FALSE(logix->Changed());
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(z), folder));
  std::string text, name, topic, participants;
  logix->NewNote(_NoZIP);  // so the texts come from the base, not the buffer
  logix->GetNoteTexts(z, text, name, topic, participants);
  EXPECT_EQ(U(text), "хлеб\r\nмолоко");
  EXPECT_EQ(U(name), "Покупки");
  EXPECT_EQ(U(topic), "дом");
  EXPECT_EQ(U(participants), "я");
}

// The buffer in UTF-8: texts 1251 cannot hold are stored and read back
// exactly, a change of such a text alone is a change, a field edited in
// 1251 wins over its exact text, the others keep theirs.
TEST_F(NotesTest, TheBufferKeepsExactTextsThrough1251EditsAndContinuations) {
  // None of these texts fits in 1251: emoji, Chinese, Kazakh, Hebrew, polytonic Greek, a joined
  // family emoji and Japanese.
  const std::string name = "Привет 👋", topic = "你好", participants = "Сәлем, שלום",
                    text = "Ἀθῆναι 👩‍👩‍👧\r\nこんにちは";
  ShowFolder(folder);
  logix->NewNote(_NoZIP);
  logix->SetNoteNameUtf8(name);
  logix->SetNoteTopicUtf8(topic);
  logix->SetNoteParticipantsUtf8(participants);
  logix->SetNoteTextUtf8(text);
  // The 1251 view of the name renders the emoji as "?", while the saved note below keeps the exact
  // text.
  EXPECT_EQ(U(logix->NoteName()), "Привет ?");
  ASSERT_TRUE(logix->SaveNote());
  const TZIP z = logix->NoteZIP();
  EXPECT_EQ(StoredExactly(z), (TExactNote{name, topic, participants, text}));
  std::string read_text, read_name, read_topic, read_participants;
  // The first pass reads the note while it is still in the buffer; the second one clears the
  // buffer first, so the texts come from the base.
  for (const TZIP& from : {z, _NoZIP}) {  // from the buffer, then from the base
    if (IsNoZIP(from)) logix->NewNote(_NoZIP);
    logix->GetNoteTextsUtf8(z, read_text, read_name, read_topic, read_participants);
    EXPECT_EQ(read_text, text);
    EXPECT_EQ(read_name, name);
    EXPECT_EQ(read_topic, topic);
    EXPECT_EQ(read_participants, participants);
    EXPECT_EQ(logix->GetObjectNameUtf8(z), name);
  }

  // Another emoji alone changes the note; setting the same text does not.
  logix->GoToNote(0);
  ASSERT_TRUE(SameZIP(logix->NoteZIP(), z));
  // Setting the text it already has is not a change, while a text that differs only in characters
  // outside 1251 is one.
  logix->SetNoteTextUtf8(text);
  EXPECT_FALSE(logix->Changed());
  const std::string other_text = "Ἀθῆναι 🙂\r\nこんにちは";
  logix->SetNoteTextUtf8(other_text);
  EXPECT_TRUE(logix->Changed());
  ASSERT_TRUE(logix->SaveNote());
  EXPECT_EQ(StoredExactly(z), (TExactNote{name, topic, participants, other_text}));

  // The window edits the topic in 1251 and gives the other fields back as
  // it shows them: only the topic changes.
  logix->SetNoteName(logix->NoteName());
  logix->SetNoteTopic(W("дом"));
  logix->SetNoteText(logix->NoteText());
  ASSERT_TRUE(logix->SaveNote());
  EXPECT_EQ(StoredExactly(z), (TExactNote{name, "дом", participants, other_text}));

  // A continuation carries the exact name inside its own.
  logix->NewNote(z);
  ASSERT_TRUE(logix->SaveNote());
  EXPECT_EQ(logix->GetObjectNameUtf8(logix->NoteZIP()), " Продолжение к заметке \"" + name + "\"");
  logix->GetNoteTextsUtf8(logix->NoteZIP(), read_text, read_name, read_topic, read_participants);
  EXPECT_EQ(read_topic, "дом, продолжение");
}

TEST_F(NotesTest, FoldersWithExactNamesAreMadeComparedAndLocated) {
  const std::string outer = "Сәлем 👋", inner = "你好";
  const TZIP a = logix->CreateFolderUtf8(folder, outer);
  ASSERT_FALSE(IsNoZIP(a));
  // Uniqueness is judged on exact names: the same name is taken, but another emoji with the same
  // 1251 rendering is free.
  EXPECT_FALSE(logix->IsNameUniqueUtf8(folder, outer));
  EXPECT_TRUE(logix->IsNameUniqueUtf8(folder, "Сәлем 🙂"));  // the same rendering
  const TZIP b = logix->CreateFolderUtf8(a, inner);
  EXPECT_EQ(logix->GetObjectNameUtf8(b), inner);
  // The location starts at A below the root and joins the names with backslashes; the 1251 form
  // gives each character outside 1251 as "?".
  EXPECT_EQ(logix->GetLocationTextUtf8(b), "A\\" + outer + "\\" + inner);
  EXPECT_EQ(U(logix->GetLocationText(b)), "A\\С?лем ?\\??");
  EXPECT_EQ(logix->GetLocationTextUtf8(Root()), "корневая папка");
}

// A note saved without a name gets "<безымянная> № " followed by ZIPName of its own ZIP, and the
// buffer shows that name too.
TEST_F(NotesTest, UnnamedNoteGetsItsNumber) {
  ShowFolder(folder);
  logix->NewNote(_NoZIP);
  // A new note without a topic shows "<нет>" as its topic.
  EXPECT_EQ(U(logix->NoteTopic()), "<нет>");
  ASSERT_TRUE(logix->SaveNote());
  const TZIP z = logix->NoteZIP();
  EXPECT_EQ(StoredName(z), "<безымянная> № " + std::to_string(ZIPName(z)));
  EXPECT_EQ(U(logix->NoteName()), StoredName(z));
}

// A new note is saved at the position right after the current one: after note 2 of five it becomes
// note 3 of six.
TEST_F(NotesTest, NewNoteLandsRightAfterTheCurrentOne) {
  std::vector<TZIP> notes;
  for (int i = 0; i < 5; ++i) notes.push_back(Note(folder, "n" + std::to_string(i)));
  TZIPList list;
  for (const TZIP& z : notes) list.Add(z);
  logix->SetNoteList(list, folder);
  logix->GoToNote(2);
  logix->NewNote(_NoZIP);
  ASSERT_TRUE(logix->SaveNote());
  EXPECT_EQ(logix->NoteIndex(), 3);
  EXPECT_EQ(logix->NotePos(), 3);
  EXPECT_EQ(logix->NoteList().Count(), 6);
  EXPECT_EQ(logix->NoteList().IndexOf(logix->NoteZIP()), 3);

  // At the last position it is appended.
  logix->GoToNote(5);
  logix->NewNote(_NoZIP);
  ASSERT_TRUE(logix->SaveNote());
  EXPECT_EQ(logix->NoteIndex(), 6);
}

// The list's place is virtual (RemindersZIP), so the continuation is saved in the ancestor's
// folder B.
TEST_F(NotesTest, ContinuationFromAVirtualPlaceGoesToTheAncestorsFolder) {
  const TZIP b = Folder(folder, "B");
  const TZIP ancestor = Note(b, "План", 3, "текст");
  // The topic goes to the buffer, which still holds the ancestor; the continuation's topic below
  // shows that it was saved with it.
  logix->SetNoteTopic(W("работа"));
  ASSERT_TRUE(logix->SaveNote());
  TZIPList none;
  logix->SetNoteList(none, RemindersZIP);
  logix->NewNote(ancestor);
  // The continuation copies the ancestor's text and category, and builds its name and topic from
  // the ancestor's.
  EXPECT_EQ(U(logix->NoteName()), " Продолжение к заметке \"План\"");
  EXPECT_EQ(U(logix->NoteTopic()), "работа, продолжение");
  EXPECT_EQ(U(logix->NoteText()), "текст");
  EXPECT_EQ(logix->Category(), 3);
  ASSERT_TRUE(logix->SaveNote());
  const TZIP z = logix->NoteZIP();
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(z), b));
  EXPECT_TRUE(SameZIP(logix->AncestorZIP(), ancestor));
}

// With the list placed at TopZIP the note has no folder, so saving asks whether to use the root.
TEST_F(NotesTest, NoteWithoutPlaceAsksForTheRoot) {
  TZIPList none;
  logix->SetNoteList(none, TopZIP);
  logix->SetNoteName(W("куда?"));
  dialogs.Expect("Сохранение заметки", TMsgAnswer::No);
  // Answering No stores nothing and keeps the buffer changed, name included, so it can still be
  // saved later.
  EXPECT_FALSE(logix->SaveNote());
  EXPECT_TRUE(IsNoZIP(logix->NoteZIP()));
  EXPECT_EQ(U(logix->NoteName()), "куда?");
  EXPECT_TRUE(logix->Changed());
  EXPECT_EQ(logix->GetFolderContents(Root(), kKindNotes)->Count(), 0);

  dialogs.Expect("Сохранение заметки", TMsgAnswer::Yes);
  ASSERT_TRUE(logix->SaveNote());
  EXPECT_TRUE(SameZIP(logix->GetParentFolder(logix->NoteZIP()), Root()));
}

// Each setter is reached through a member pointer, with the first size that must be refused:
// kMaxSectionBody for text and topic, and 50 less for the name.
TEST_F(NotesTest, TooLongFieldsAreRefusedAndTheBufferKept) {
  struct Case {
    const char* what;
    void (TGUILogix::*set)(const std::string&);
    std::size_t size;
  };
  const Case cases[] = {
      {"text", &TGUILogix::SetNoteText, kMaxSectionBody},
      {"name", &TGUILogix::SetNoteName, kMaxSectionBody - 50},
      {"topic", &TGUILogix::SetNoteTopic, kMaxSectionBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, so the count below sees only this case's notes.
    const TZIP f = Folder(Root(), c.what);
    ShowFolder(f);
    logix->NewNote(_NoZIP);
    const std::string long_value(c.size, 'x');
    (logix.get()->*c.set)(long_value);
    dialogs.Expect("Заметка не сохранена");
    EXPECT_FALSE(logix->SaveNote());
    dialogs.VerifyDone();
    // Besides its title, the refusal's text must tell the user to shorten the field.
    EXPECT_NE(dialogs.shown.back().text.find("Сократите"), std::string::npos);
    EXPECT_TRUE(IsNoZIP(logix->NoteZIP()));
    EXPECT_TRUE(logix->Changed());
    EXPECT_EQ(logix->GetFolderContents(f, kKindNotes)->Count(), 0) << "half a note stored";

    // A stored note keeps its old fields in the base, the long one in the buffer.
    const TZIP z = Note(f, "short", 2, "old");
    (logix.get()->*c.set)(long_value);
    dialogs.Expect("Заметка не сохранена");
    EXPECT_FALSE(logix->SaveNote());
    dialogs.VerifyDone();
    EXPECT_TRUE(logix->Changed());
    EXPECT_TRUE(logix->NoteText() == long_value || logix->NoteName() == long_value ||
                logix->NoteTopic() == long_value);
    std::string text, name, topic, participants;
    // The buffer is cleared first so the fields are read from the base, which must still hold the
    // old ones.
    logix->NewNote(_NoZIP);
    logix->GetNoteTexts(z, text, name, topic, participants);
    EXPECT_EQ(text, "old");
    EXPECT_EQ(name, "short");
    EXPECT_EQ(U(topic), "<нет>");
  }
  // The longest text that fits is stored whole.
  ShowFolder(folder);
  logix->NewNote(_NoZIP);
  // Five bytes below kMaxSectionBody fits, while the full kMaxSectionBody above was refused.
  logix->SetNoteText(std::string(kMaxSectionBody - 5, 'y'));
  ASSERT_TRUE(logix->SaveNote());
  EXPECT_EQ(logix->NoteText().size(), kMaxSectionBody - 5);
}

// When the base refuses a write of a new note, nothing of it stays: no ZIP, no list entry, no note
// in the folder. The buffer keeps the typed name.
TEST_F(NotesTest, RefusedWriteUndoesTheWholeSave) {
  ShowFolder(folder);
  logix->NewNote(_NoZIP);
  logix->SetNoteName(W("вечная"));
  TNoteProperties p = logix->GetNoteProperties(_NoZIP);
  p.Category = 4;
  logix->SetNoteProperties(_NoZIP, p);
  logix->SetNoteExpiry(platform::now() + 3);  // the base refuses this for category 4
  dialogs.Expect("Неверное действие");
  EXPECT_FALSE(logix->SaveNote());
  EXPECT_TRUE(IsNoZIP(logix->NoteZIP()));
  EXPECT_EQ(logix->NoteList().Count(), 0);
  EXPECT_EQ(logix->NoteIndex(), -1);
  EXPECT_EQ(U(logix->NoteName()), "вечная");
  EXPECT_EQ(logix->GetFolderContents(folder, kKindNotes)->Count(), 0) << "half a note stored";

  // Once the expiry is gone the same note is stored.
  logix->SetNoteExpiry(0);
  ASSERT_TRUE(logix->SaveNote());
  EXPECT_EQ(logix->NoteList().Count(), 1);
}

// A folder of as many notes as one section lists takes one more: the note
// is saved and listed last, where a full folder once refused it.
TEST_F(NotesTest, ANoteJoinsAFolderPastOneSection) {
  // The folder is filled with kMaxPlainListItems notes in batches of at most 500, and the count
  // comes from what each batch returns.
  const int plain = static_cast<int>(kMaxPlainListItems);
  for (int made = 0; made < plain;) {
    std::vector<TNoteContent> batch(std::min(500, plain - made));
    std::vector<TZIP> zips;
    P().CreateNotesFrom(folder, batch, zips);
    ASSERT_EQ(P().ErrorText(), "");
    made += static_cast<int>(zips.size());
  }
  // One more note past that count must be saved and listed last, so the folder holds plain + 1
  // notes.
  logix->NewNoteIn(folder);
  logix->SetNoteText(W("поместилась"));
  ASSERT_TRUE(logix->SaveNote());
  const auto listed = logix->GetFolderContents(folder, kKindNotes);
  ASSERT_EQ(listed->Count(), plain + 1);
  EXPECT_TRUE(SameZIP(listed->GetZIPs().back(), logix->NoteZIP()));
}

TEST_F(NotesTest, FailedWriteOfTheBaseLeavesNoNoteAndKeepsTheBuffer) {
  // The fixture's instance is dropped first, so the base can be opened again over the faulty file
  // system.
  logix.reset();
  {
    platform::FaultFileSystem faulty(fs);
    TGUILogix opened(kBase, "", false, dialogs, {}, NoBackup(), faulty);
    opened.SetNoteList(*opened.GetFolderContents(folder, kKindNotes), folder);
    opened.SetNoteText(W("важный текст"));
    // Only the next write fails, which is the first write of this save.
    faulty.FailWriteAt(faulty.writes() + 1);
    dialogs.Expect("Изменения не сохранены");
    EXPECT_FALSE(opened.SaveNote());
    EXPECT_TRUE(IsNoZIP(opened.NoteZIP()));
    EXPECT_EQ(opened.NoteList().Count(), 0);
    EXPECT_EQ(U(opened.NoteText()), "важный текст");
  }
  // The scope has closed the faulty instance, so reopening shows what actually reached the file:
  // no note.
  Open();
  EXPECT_EQ(logix->GetFolderContents(folder, kKindNotes)->Count(), 0);
}

// A reminder may not be later than the expiry; equal times pass, and a refused change leaves the
// old value after its message.
TEST_F(NotesTest, ReminderAndExpiryMustKeepTheirOrder) {
  Note(folder, "n");
  const TDateTime day = platform::date_of(platform::now()) + 10;
  logix->SetNoteExpiry(day);
  logix->SetNoteReminder(day);  // the same time is accepted
  EXPECT_EQ(logix->Reminder(), day);
  dialogs.Expect("Неверное время напоминания");
  logix->SetNoteReminder(day + 0.5);
  EXPECT_EQ(logix->Reminder(), day);
  dialogs.Expect("Неверный срок годности");
  logix->SetNoteExpiry(day - 0.5);
  EXPECT_EQ(logix->Expiry(), day);
  // What was accepted is in the base.
  const TNoteProperties stored = [&] {
    const TZIP z = logix->NoteZIP();
    logix->NewNote(_NoZIP);
    return logix->GetNoteProperties(z);
  }();
  EXPECT_EQ(stored.Expiry, day);
  EXPECT_EQ(stored.Reminder, day);
}

// Given a reminder two days after the expiry, the expiry is moved to the reminder, with a message.
// Category 4 then has the expiry removed with a second message, and the reminder and category are
// stored as given.
TEST_F(NotesTest, PropertiesAreCorrectedBeforeTheyAreStored) {
  const TZIP z = Note(folder, "n");
  const TDateTime day = platform::date_of(platform::now()) + 10;
  TNoteProperties p = logix->GetNoteProperties(z);
  p.Reminder = day + 2;
  p.Expiry = day;
  p.Category = 3;
  dialogs.Expect("Неверный срок годности");
  logix->SetNoteProperties(z, p);
  EXPECT_EQ(logix->Expiry(), day + 2);

  p.Category = 4;
  dialogs.Expect("Неверный срок годности");  // moved to the reminder
  dialogs.Expect("Неверный срок годности");  // then cancelled: unforgettable
  logix->SetNoteProperties(z, p);
  EXPECT_EQ(logix->Expiry(), 0);
  EXPECT_EQ(logix->Category(), 4);
  logix->NewNote(_NoZIP);
  const TNoteProperties stored = logix->GetNoteProperties(z);
  EXPECT_EQ(stored.Expiry, 0);
  EXPECT_EQ(stored.Reminder, day + 2);
  EXPECT_EQ(stored.Category, 4);
}

// The folder added to the list is dropped, leaving three notes. Moving back from the first note or
// on from the last stays where it is, so three NextNote calls from 0 end at 2.
TEST_F(NotesTest, NavigationWalksTheListAndStopsAtItsEnds) {
  std::vector<TZIP> notes;
  for (int i = 0; i < 3; ++i) notes.push_back(Note(folder, "n" + std::to_string(i)));
  auto list = logix->GetFolderContents(folder, kKindNotes);
  list->Add(folder);  // folders are dropped from the note list
  logix->SetNoteList(*list, folder);
  EXPECT_EQ(logix->NoteList().Count(), 3);
  EXPECT_EQ(logix->NoteIndex(), 0);
  logix->PrevNote();
  EXPECT_EQ(logix->NoteIndex(), 0);
  logix->NextNote();
  logix->NextNote();
  logix->NextNote();
  EXPECT_EQ(logix->NoteIndex(), 2);
  EXPECT_EQ(U(logix->NoteName()), "n2");

  // An empty list leaves no current note, and the buffer shows the unnamed default.
  TZIPList empty;
  logix->SetNoteList(empty, folder);
  EXPECT_TRUE(IsNoZIP(logix->NoteZIP()));
  EXPECT_EQ(U(logix->NoteName()), "<безымянная>");
}

}  // namespace
}  // namespace pelinor::testing
