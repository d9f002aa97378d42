// TGUILogix: the logic object of one open base. The windows do all their
// work with a base through it: it owns the projector of the object store,
// the edit buffer of the note being read or written, the current place with
// its list of notes, the reminder list, the deletion queue and the pocket,
// and it enforces the note and folder rules. Every projector failure is
// shown to the user by CheckError through the TUserDialogs it was given.
//
// What raises. The constructor raises ELogixOpenError (the base cannot be
// opened or created) or EAccessDenied (wrong password). Reading calls never
// raise: damage met while reading is told through the damaged-data notice
// and CheckError. Calls that write to the base never raise either: a change
// the file system refuses (a full or read-only disk, a folder gone) is told
// by CheckError with the file and the cause, nothing of it stays in the
// base, and the next change works once the cause is gone. ExportBase
// raises ELogixOpenError when the base cannot be opened again after the
// copy, leaving the object without a base; PrintNotes lets the canvas's
// exceptions through.
//
// Threads. A logic object, its projector and the dialogs it was given
// belong to the thread that made them (the main thread); no call may come
// from another thread. While a call shows a message box the thread runs the
// box's event loop: window events and timers that arrive then must not call
// the same logic object.
//
// The class is split over files by concern:
//   gui_logix_open.cpp    opening, the backup at opening, known topics
//   gui_logix_errors.cpp  CheckError
//   password.cpp          password scrambling and storage
//   gui_logix_protection.cpp  encrypting a base and opening it up again
//   gui_logix_notes.cpp   edit buffer, note properties, reminder and expiry
//   gui_logix_places.cpp  list navigation, burying, folders, places, pocket
//   gui_logix_lists.cpp   reminder list, deletion queue
//   gui_logix_changes.cpp the change reports to the listener, the sort facts
//   note_sort.cpp         SortNoteList
//   gui_logix_search.cpp  related notes, the search over the whole base
//   gui_logix_transfer.cpp  import from other programs, Markdown export
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "logic/backup_gate.h"
#include "logic/change_listener.h"
#include "logic/coming_reminders.h"
#include "logic/logic_texts.h"
#include "logic/markdown_export.h"
#include "logic/note_import.h"
#include "logic/note_search.h"
#include "logic/related_notes.h"
#include "logic/sealed_bases.h"
#include "logic/settings.h"
#include "logic/text_file_encoding.h"
#include "logic/user_dialogs.h"
#include "objectstore/projector.h"
#include "objectstore/zip_list.h"
#include "platform/file_system.h"

namespace pelinor {

struct TPrintFont;
class TPrintCanvas;
class TTransferDialogs;
class TStagedBackup;
struct TNewProtection;

// A note's times, schedule and category as the windows see them: the
// schedule's Reminder, Expiry and Category (TNoteSchedule of the object
// store), and its times.
struct TNoteProperties : TNoteSchedule {
  TDateTime Created = 0;
  TDateTime Modified = 0;
  TDateTime Buried = 0;  // 0 = alive
};

// One object's data while a list is sorted; Key holds the sort key.
// What sorting takes of an object. Kept by the logic from the walk over
// every note at opening and from each sort, so that showing a big folder
// again does not read every record of it; forgotten for every object the
// logic changes.
struct TSortFacts {
  std::string Name, Topic;  // 1251
  TDateTime Created = 0, Modified = 0, Buried = 0, Reminder = 0;
  std::uint8_t Category = 0;
  // The collation keys of the exact name and topic, joined by a zero byte
  // (a key holds none); made when the object is first sorted by them, so
  // that opening a base makes none.
  std::string Keys;
  std::size_t NameKeySize = 0;  // where the zero byte stands in Keys
};

// True when the object a (with its facts) must come before b in a list
// sorted by sort_by, in the order the repeated exchange of neighbours would
// give.
bool SortsBefore(const TZIP& a, const TSortFacts& fa, const TZIP& b, const TSortFacts& fb,
                 std::uint8_t sort_by, bool descending);

struct TAttr {
  TZIP ZIP;
  std::string Name, Topic, Participants;
  TDateTime Created = 0, Modified = 0, Buried = 0, Reminder = 0, Expiry = 0;
  std::uint8_t Category = 0;
  std::string Key;
};

// Places that are not folders of the base: the reminder list, the deletion
// queue, the place above the root folder and the pocket.
inline constexpr TZIP RemindersZIP{0, kCellFolder, 0, 65000, 0, 0};
inline constexpr TZIP RecycleZIP{0, kCellFolder, 0, 65001, 0, 0};
inline constexpr TZIP TopZIP{0, kCellFolder, 0, 65002, 0, 0};
inline constexpr TZIP PocketZIP{0, kCellFolder, 0, 65003, 0, 0};
// The two markers of a scan list (the whole tree in pre-order): the entries
// after a down marker are children of the entry before it, until the
// matching up marker. Never equal to an object of a base.
inline constexpr TZIP ScanDownZIP{0, kCellFolder, 0, 65004, 0, 0};
inline constexpr TZIP ScanUpZIP{0, kCellFolder, 0, 65005, 0, 0};
// The service object whose name and topic strings hold the scrambled password.
inline constexpr TZIP PasswordZIP{0, kCellService, 1, 200, 0, 0};

bool IsVirtualPlace(const TZIP& z);
// A folder of the base or a virtual place (not _NoZIP, not a note).
inline bool IsFolder(const TZIP& z) { return !IsNoZIP(z) && z.CellType == kCellFolder; }

// The choices of the print and export dialog.
inline constexpr int kOutputNote = 1;
inline constexpr int kOutputList = 2;
inline constexpr int kOutputPocket = 3;

inline constexpr std::uint8_t kKindNotes = 1;
inline constexpr std::uint8_t kKindFolders = 2;

// Sort keys of SortNoteList.
enum TSortBy : std::uint8_t {
  kSortNone = 0,
  kSortCategoryName = 1,
  kSortNameTopic = 2,
  kSortTopicName = 3,
  kSortModified = 4,
  kSortCreated = 5,
  kSortReminder = 6,
};

// Why a command on the pocket is refused: the message to show (Quiet: one
// the user may switch off), or Told when a failure was told already.
struct TPocketRefusal {
  const TMessage* Message = nullptr;
  bool Quiet = false;
  bool Told = false;
  explicit operator bool() const { return Message != nullptr || Told; }
};

// The base could not be opened or created (message in 1251, saying why when
// the cause is known).
class ELogixOpenError : public std::runtime_error {
 public:
  enum class TCause {
    Failed,    // any other failure (msg::kOpenFailed)
    InUse,     // another program holds the base (msg::kBaseInUse)
    ReadOnly,  // the base may not be written (msg::kBaseReadOnly)
  };
  explicit ELogixOpenError(const std::string& message, TCause cause = TCause::Failed)
      : std::runtime_error(message), cause_(cause) {}
  TCause Cause() const { return cause_; }

 private:
  TCause cause_;
};
// The user gave a wrong password.
class EAccessDenied : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What an opening reads besides what it opens.
enum class TOpenLists : std::uint8_t {
  Build,  // the reminder list, the deletion queue and the known topics: every note
  Skip,   // none of them, for a command that works on a few objects of a large base
};

class TGUILogix {
 public:
  // Opens the base in file_name ("<username>" replaced by user_name), or
  // creates it when create_new. Takes a backup of the file as it was before
  // this opening (when the settings ask for it and the right password was
  // given), then builds the reminder list, the deletion queue and the known
  // topics (unless lists is Skip; BuildReminderList and BuildDeletionQueue
  // still work then). Raises ELogixOpenError or EAccessDenied; the dialogs
  // must outlive the object. A base another program holds raises
  // ELogixOpenError with msg::kBaseInUse, whenever the opening meets it,
  // with no message shown before; a base that may not be written (a
  // read-only file or disk) raises it with msg::kBaseReadOnly. A backup that
  // fails is told only once the base is open. An encrypted base asks its
  // password (and checks the key it makes) before anything of the notes is
  // read, unless key, the key it was last open with, still fits it.
  TGUILogix(const std::string& file_name, const std::string& user_name, bool create_new,
            TUserDialogs& dialogs, const TSettingsRec& settings = {},
            const TInterfaceSettings& options = {},
            platform::FileSystem& fs = platform::posix_file_system(),
            TOpenLists lists = TOpenLists::Build,
            const std::shared_ptr<const TSealKey>& key = nullptr);
  ~TGUILogix();
  TGUILogix(const TGUILogix&) = delete;
  TGUILogix& operator=(const TGUILogix&) = delete;

  // Shows the projector's last error; true when there was one (also when no
  // base is open).
  bool CheckError();

  // Who is told of each change the logic makes (nullptr: nobody). The
  // listener must outlive the object or be replaced before it goes.
  void SetChangeListener(TChangeListener* listener) { FListener = listener; }
  // For changes made through Projector() directly (an import from another
  // program's notes): forgets what was read of the objects and tells the
  // listener that folder changed with everything below it.
  void ObjectsChangedIn(const TZIP& folder);

  // The password: empty removes it. A base that is not encrypted keeps a
  // scrambled password in place, as it always did (protection Scrambled);
  // Encrypted seals its contents with a key made from the password. Every
  // change to, from or between encryptions writes the base anew beside it
  // and reopens it (base_protection.h): the edited note and the lists stay
  // as they are; a failure is told and leaves the base as it was. Raises
  // ELogixOpenError, leaving the object without a base, when the base cannot
  // be opened again afterwards.
  void SetPassword(const std::string& password, TProtection protection = TProtection::Scrambled);
  // The scrambled password; empty when there is none (an encrypted base
  // keeps none: its key checks the password).
  std::string GetPassword();
  // Whether the base's contents are sealed.
  bool Encrypted() const { return FSealKey != nullptr; }
  // The key of an encrypted base (null for another), for the commands that
  // close the base and open it again: the squeeze.
  const std::shared_ptr<const TSealKey>& SealKey() const { return FSealKey; }

  // The distinct topics of the notes of the base, collected at opening.
  const std::vector<std::string>& KnownTopics() const { return FKnownTopics; }
  // Adds a topic a note was saved with, unless it is known (exact compare).
  void AddKnownTopic(const std::string& topic);

  // --- Edit buffer ---------------------------------------------------------
  // Starts a new, unsaved note; a continuation of ancestor unless _NoZIP.
  void NewNote(const TZIP& ancestor);
  // Starts a new note that SaveNote stores in folder: folder becomes the
  // current place, with an empty list (its notes are not read).
  void NewNoteIn(const TZIP& folder);
  // Stores the buffer; true when it was stored. A field too long for the
  // base is reported and the buffer kept unchanged.
  bool SaveNote();
  // Drops the changes of the buffer: a stored note is read again, a new one
  // starts over.
  void DiscardChanges();
  void SetNoteName(const std::string& s);
  void SetNoteTopic(const std::string& s);
  void SetNoteParticipants(const std::string& s);
  void SetNoteText(const std::string& s);
  void GetNoteTexts(const TZIP& z, std::string& text, std::string& name, std::string& topic,
                    std::string& participants);
  TNoteProperties GetNoteProperties(const TZIP& z);
  void SetNoteProperties(const TZIP& z, TNoteProperties properties);
  // Set the edited note's reminder or expiry; a time the note's schedule
  // cannot take is refused with the message of the refusal.
  void SetNoteReminder(TDateTime time);
  void SetNoteExpiry(TDateTime time);
  // Why the edited note cannot take this reminder or expiry time; nullptr
  // when it can.
  const TMessage* ReminderRefusal(TDateTime time) const;
  const TMessage* ExpiryRefusal(TDateTime time) const;

  // --- Exact texts, in UTF-8 (gui_logix_exact.cpp) ---------------------------
  // The buffer keeps each field's exact text beside its 1251 rendering (the
  // fields above); the exact text counts only while the field still holds
  // its rendering, so a field set in 1251 afterwards wins. SaveNote stores
  // the exact texts, so texts 1251 cannot hold are kept.
  void SetNoteNameUtf8(const std::string& s);
  void SetNoteTopicUtf8(const std::string& s);
  void SetNoteParticipantsUtf8(const std::string& s);
  void SetNoteTextUtf8(const std::string& s);
  void GetNoteTextsUtf8(const TZIP& z, std::string& text, std::string& name, std::string& topic,
                        std::string& participants);
  std::string GetObjectNameUtf8(const TZIP& z);
  // Compares exact names (IsNameUnique).
  bool IsNameUniqueUtf8(const TZIP& folder, const std::string& name);
  TZIP CreateFolderUtf8(const TZIP& parent, const std::string& name);
  std::string GetLocationTextUtf8(const TZIP& place);
  // Reads what the tree and the list show of an object, with exact texts,
  // without telling the user about a failure (they draw many rows at a
  // time); false when it could not be read. The edited note answers from
  // the buffer.
  bool ReadObjectUtf8(const TZIP& z, TObjectProperties& properties);
  // The known topics (KnownTopics) as exact texts: a topic 1251 cannot hold
  // as the first note read or saved with it has it.
  std::vector<std::string> KnownTopicsUtf8() const;
  // Adds a topic a note was saved with (AddKnownTopic), keeping it exactly.
  void AddKnownTopicUtf8(const std::string& topic);
  // Renames like RenameObject, keeping the exact name.
  void RenameObjectUtf8(const TZIP& z, const std::string& name);
  // The edited note's fields (NoteName and the others) as exact texts.
  std::string NoteNameUtf8() const { return ExactText(FExact.Name, FNoteName); }
  std::string NoteTopicUtf8() const { return ExactText(FExact.Topic, FNoteTopic); }
  std::string NoteParticipantsUtf8() const { return ExactText(FExact.Participants, FNoteParticipants); }
  std::string NoteTextUtf8() const { return ExactText(FExact.Text, FNoteText); }

  // --- Current list --------------------------------------------------------
  // Copies the notes of list (folders are dropped) as the list of place.
  void SetNoteList(const TZIPList& list, const TZIP& place);
  void GoToNote(int index);
  void NextNote();
  void PrevNote();

  // --- Objects and places --------------------------------------------------
  void BuryObject(const TZIP& z);
  void ResurrectObject(const TZIP& z);
  bool IsAlive(const TZIP& z);
  void RenameObject(const TZIP& z, const std::string& name);
  std::string GetObjectName(const TZIP& z);
  // True when no note or folder directly in folder (buried ones included)
  // is named name exactly; false also after a reported failure.
  bool IsNameUnique(const TZIP& folder, const std::string& name);
  // The new folder, or _NoZIP when it could not be made.
  TZIP CreateFolder(const TZIP& parent, const std::string& name);
  TZIP GetRootFolder();
  TZIP GetParentFolder(const TZIP& z);
  // A new list: notes (kind 1) or folders (kind 2) of the place.
  std::unique_ptr<TZIPList> GetFolderContents(const TZIP& place, std::uint8_t kind);
  // Where the current place is, in words or as the path of folder names.
  std::string GetFolderLocationText();
  // The location text of any folder (the path below the root).
  std::string GetLocationText(const TZIP& place);
  // The folder and every folder below it; reports a failure (CheckError).
  std::unique_ptr<TZIPList> GetFolderTree(const TZIP& folder);

  // --- The pocket (gui_logix_pocket.cpp) -----------------------------------
  const TZIPList& Pocket() const { return FPocket; }
  bool InPocket(const TZIP& z) const;
  // Takes z into the pocket; the refusal when z cannot go there (the root,
  // a virtual place, nothing) or is there already.
  const TMessage* AddToPocket(const TZIP& z);
  void RemoveFromPocket(const TZIP& z);
  void ClearPocket();
  // Why the pocket's content cannot be moved into folder: an empty pocket,
  // a place that is not a folder of the store, a folder inside one of the
  // pocket's folders. Empty when it can.
  TPocketRefusal PocketInsertRefusal(const TZIP& folder);
  // Moves every object of the pocket into folder.
  void InsertPocketInto(const TZIP& folder);
  // Puts the notes a search found into the pocket (emptied first when
  // clear); found notes it held already move to its end, in found order.
  void AddFoundToPocket(const TZIPList& found, bool clear);

  // --- Lists ---------------------------------------------------------------
  void BuildReminderList();
  void BuildDeletionQueue();
  // Buries the expired notes of the deletion queue and empties it.
  void BuryExpiredNotes();
  // The notes whose reminder time, still ahead at opening or when it was
  // set, has come by now: each is returned once and joins the reminder list.
  std::vector<TZIP> TakeRemindersComingDue(TDateTime now);
  // Sorts list in place; without keep_buried, buried entries are dropped.
  void SortNoteList(TZIPList& list, std::uint8_t sort_by, bool descending, bool keep_buried);

  // What a print or an export covers: the edited note (kOutputNote), the
  // current list (kOutputList) or the pocket (kOutputPocket). The object
  // the command was given on must be in the note's or the list's choice,
  // else the choice is ambiguous and the result is nullptr; the pocket is
  // always clear.
  std::unique_ptr<TZIPList> OutputList(int choice, const TZIP& given) const;

  // --- Export, printing, whole-base copy (export_notes.cpp, print_notes.cpp,
  // export_base.cpp). Folders are dropped from list, which stays changed.
  // ExportNotes writes a new file in encoding; a file that exists is
  // continued in the encoding its text already has (in encoding while it
  // holds only ASCII).
  void ExportNotes(TZIPList* list, const std::string& file_name, TTextEncoding encoding);
  void PrintNotes(TZIPList* list, const TPrintFont& font, TPrintCanvas& canvas);
  // Closes the base, copies its file where the user confirms, reopens it.
  void ExportBase(const std::string& file_name, const std::string& user_name,
                  TTransferDialogs& transfer);
  // Brings the notes of the other base into this one (ImportNotes); the
  // notes added or updated join the pocket.
  void ImportFrom(TProjector& other, TTransferDialogs& transfer);

  // --- Related notes and the search (gui_logix_search.cpp) -----------------
  // Without a base: an entry with the ZIP alone, empty lists, nullptr.
  TNoteEntry NoteEntry(const TZIP& note);
  // The notes note continues, oldest first (AncestorEntries).
  std::vector<TNoteEntry> NoteAncestors(const TZIP& note);
  // The notes that continue note directly (ProgenyEntries).
  std::vector<TNoteEntry> NoteProgeny(const TZIP& note);
  // The matching notes of the whole base (SearchNotes), reporting
  // progress(done, total); notes that could not be read are announced.
  std::unique_ptr<TZIPList> FindNotes(const TSearchCriteria& criteria, const TSearchProgress& progress);

  // --- Other programs' notes (gui_logix_transfer.cpp) ---------------------
  // Brings the notes of source into a new folder under into (ImportForeign);
  // the notes written join the pocket, as after a synchronisation.
  TImportOutcome ImportForeignNotes(const TZIP& into, TForeignSource& source, int total,
                                    TTransferObserver* observer = nullptr);
  // Writes objects into dir as Markdown files (ExportMarkdown).
  TExportOutcome ExportMarkdownNotes(const std::vector<TZIP>& objects, const std::string& dir,
                                     TTransferObserver* observer = nullptr);

  // --- State for the windows ----------------------------------------------
  TProjector* Projector() const { return FProjector.get(); }
  // The settings in force: the copy the object was opened with, or the
  // records given to ShareSettings.
  const TSettingsRec& Settings() const { return *FSettings; }
  const TInterfaceSettings& Options() const { return *FOptions; }
  // From now on reads the caller's records instead of its own copy (and
  // keeps the print margins it corrects there): the program's settings, so
  // a change the window makes is in force at once and nothing is copied
  // back. The records must outlive the object.
  void ShareSettings(TSettingsRec& general, TInterfaceSettings& options) {
    FSettings = &general;
    FOptions = &options;
  }

  const TZIP& NoteZIP() const { return FNoteZIP; }
  const TZIP& AncestorZIP() const { return FAncestorZIP; }
  const TZIP& PlaceZIP() const { return FPlaceZIP; }
  int NotePos() const { return FNotePos; }
  int NoteIndex() const { return FNoteIndex; }
  const std::string& NoteText() const { return FNoteText; }
  const std::string& NoteName() const { return FNoteName; }
  const std::string& NoteTopic() const { return FNoteTopic; }
  const std::string& NoteParticipants() const { return FNoteParticipants; }
  const TNoteSchedule& Schedule() const { return FSchedule; }
  std::uint8_t Category() const { return FSchedule.Category; }
  TDateTime Expiry() const { return FSchedule.Expiry; }
  TDateTime Reminder() const { return FSchedule.Reminder; }
  TDateTime Created() const { return FCreated; }
  TDateTime Modified() const { return FModified; }
  TDateTime Buried() const { return FBuried; }
  const std::vector<TAttachment>& Attachments() const { return FAttachments; }
  bool Changed() const { return FChanged; }
  const TZIPList& NoteList() const { return FNoteList; }
  TZIPList& ReminderList() { return FReminderList; }
  TZIPList& DeletionQueue() { return FDeletionQueue; }

 private:
  void RefuseWhatCannotBeOpened(const std::string& path);
  std::string FinishInterruptedChange(const std::string& file_name);
  // Waits for the opening's backup (with the progress while it waits),
  // gives it its name, and tells a backup that failed; nothing when none is
  // pending.
  void FinishOpeningBackup();
  // Opens the projector (asking the password of an encrypted base, or using
  // FSealKey when it fits); raises ELogixOpenError or EAccessDenied.
  void OpenProjector(const std::string& path, bool create_new);
  // Opens the base again after a command that closed it; raises
  // ELogixOpenError when it cannot, leaving the object without a base.
  void ReopenBase(const std::string& path);
  void CheckPassword();
  void Reprotect(TProtection protection, const std::string& password);
  void SealOpeningBackup(const TNewProtection& protection);

  void LoadNote(const TZIP& z);
  bool FieldsFitBase(const std::string& name2);
  TZIP FolderForNewNote(bool& stop);
  void InsertIntoNoteList(const TZIP& z);
  bool StoreBuffer(const TZIP& folder);
  bool WriteBuffer();
  // A buffer field in UTF-8: its exact text while the field holds that
  // text's rendering, the field itself otherwise.
  static std::string ExactText(const std::string& exact, const std::string& field);
  void SetExactField(std::string& field, std::string& exact, const std::string& utf8);
  // Keeps the exact topic of note when its rendering holds a "?".
  void KeepExactTopic(const TZIP& note, const std::string& rendering);
  void Rename(const TZIP& z, const std::string& name, bool utf8);
  void StoreSchedule();

  // What the walks over every note take of each note.
  struct TNoteFacts {
    TDateTime Reminder = 0, Expiry = 0, Buried = 0;
    const std::string* Topic = nullptr;  // nullptr: the note could not be read
  };
  // Hands every readable note of the base with its facts to visit, read
  // once; false after a reported error when the root cannot be read.
  using TNoteVisitor = std::function<void(const TZIP&, const TNoteFacts&)>;
  bool ForEachNote(const TNoteVisitor& visit);
  // True for an alive note whose reminder (or expiry) day has begun.
  static bool IsDue(const TNoteFacts& n, TDateTime due, TDateTime now);
  // Fills list with the due notes, sorted; the reminder list also watches
  // the reminders still ahead.
  void BuildDueList(TZIPList& list, bool by_reminder);
  void ReadListsAndTopics();
  // Watches a reminder set to a time still ahead; forgets a past or no one.
  void WatchReminder(const TZIP& note, TDateTime reminder);
  // In a walk over every note after the watch list was cleared: watches
  // an alive note whose reminder lies ahead.
  void WatchIfAhead(const TZIP& note, const TNoteFacts& n, TDateTime now);

  // The change reports: each forgets what was kept of the objects it
  // concerns, then tells the listener.
  void TellChanged(const TZIP& z);
  void TellAdded(const TZIP& z, const TZIP& folder);
  void TellBuried(const TZIP& z);
  void TellMoved(const TZIP& z, const TZIP& from, const TZIP& to);
  void TellPlace(const TZIP& place);
  // The location text of a place, its folder names read in 1251 or UTF-8.
  std::string LocationText(const TZIP& place, bool utf8);
  void TellBaseReplaced();

  void KeepSortFacts(const TZIP& z, const TObjectProperties& p);
  // The kept facts of z, read from the base when there are none; nullptr
  // after a failed read (the error is left for CheckError).
  TSortFacts* SortFactsOf(const TZIP& z);
  // Makes f.Keys of the object z when it has none; false after a failed
  // read of its exact texts. topic_keys keeps the key of each 1251 topic
  // met in one sort: a base has few topics and many notes.
  bool MakeSortKeys(const TZIP& z, TSortFacts& f, std::unordered_map<std::string, std::string>& topic_keys);

  TUserDialogs& FDialogs;
  TChangeListener* FListener = nullptr;
  std::unordered_map<std::uint64_t, TSortFacts> FSortFacts;
  // Every file operation of the logic and its projector passes it, so the
  // first change of the base waits for the opening's backup.
  TBackupGate FGate;
  platform::FileSystem& FFileSystem;  // FGate
  std::shared_ptr<const TSealKey> FSealKey;  // null: the base is not encrypted
  // The backup this opening made (empty when none) and the key it is
  // sealed with (null: not encrypted).
  std::string FOpeningBackup;
  std::shared_ptr<const TSealKey> FOpeningBackupKey;
  std::unique_ptr<TProjector> FProjector;
  // The opening's backup while it is copied. Declared after the projector,
  // so that it is ended before the projector lets the base go.
  std::unique_ptr<TStagedBackup> FPendingBackup;
  int FNotePos = -1;
  TZIP FPlaceZIP;
  TZIP FNoteZIP;
  TZIP FAncestorZIP;
  std::string FNoteText;
  std::string FNoteName;
  std::string FNoteTopic;
  std::string FNoteParticipants;
  // The exact texts of the four fields above (SetNoteNameUtf8).
  struct TBufferExact {
    std::string Name, Topic, Participants, Text;
  };
  TBufferExact FExact;
  TNoteSchedule FSchedule;
  TDateTime FCreated = 0;
  TDateTime FModified = 0;
  TDateTime FBuried = 0;
  std::vector<TAttachment> FAttachments;
  bool FChanged = false;
  TZIPList FNoteList;
  int FNoteIndex = -1;
  TZIPList FReminderList;
  TZIPList FDeletionQueue;
  TComingReminders FComingReminders;
  TZIPList FPocket;
  TSettingsRec FOwnSettings;
  TInterfaceSettings FOwnOptions;
  TSettingsRec* FSettings = &FOwnSettings;
  TInterfaceSettings* FOptions = &FOwnOptions;
  std::vector<std::string> FKnownTopics;
  // The exact texts of known topics that 1251 cannot hold, by rendering.
  std::unordered_map<std::string, std::string> FExactTopics;
};

// Password scrambling: four equal copies of the scrambled text, and back.
std::array<std::string, 4> EncodePassword(const std::string& password);
std::string DecodePassword(const std::string& s1, const std::string& s2, const std::string& s3,
                           const std::string& s4);
// The password of the base open in projector; empty when it has none.
std::string ReadPassword(TProjector& projector);
// Stores password scrambled in projector's base, in one change; false when
// that failed (nothing is told).
bool StoreScrambledPassword(TProjector& projector, const std::string& password);
// Whether a typed password opens a base that keeps `kept`. Letters compare
// without regard to case (code page 1251): the window's prompt turns what
// is typed into capitals, so a password given in small letters elsewhere
// (the command-line tool) must open with it, and the tool must accept what
// the window accepts.
bool PasswordMatches(const std::string& typed, const std::string& kept);

// Copies everything alive of the base file_name into a fresh file of the same
// name; the old file stays behind as a dated backup. Called while no logic
// object is open on the file; true when the squeeze completed. An encrypted
// base stays encrypted with the same key: key, when it fits, else the key
// of the password asked through dialogs.
bool SqueezeBase(const std::string& file_name, const std::string& user_name,
                 TUserDialogs& dialogs, platform::FileSystem& fs = platform::posix_file_system(),
                 const std::shared_ptr<const TSealKey>& key = nullptr);

// Whether another program holds the base open (so it cannot be opened for
// writing here). A missing or unreadable file is not "in use".
bool IsBaseInUse(const std::string& file_name,
                 platform::FileSystem& fs = platform::posix_file_system());

// Index into the tree and list image list; -1 = no image.
int GetObjectImageIndex(std::uint8_t cell_type, std::uint8_t variant, bool alternate,
                        TDateTime buried);

}  // namespace pelinor
