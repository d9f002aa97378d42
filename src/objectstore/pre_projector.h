// TPreProjector: the object store's working API over one base. It opens or
// creates the base and its project (the ROOT folder), hands out internal
// name codes, and performs the structural operations on the folder tree and
// the property operations of notes. TProjector (projector.h) wraps every
// operation in a transaction and keeps the text of the last call's errors;
// the application logic only ever uses a TProjector.
//
// Every operation clears the error list first and records codes instead of
// raising; only exceptions of the engine while writing escape (and the
// constructor's). Objects are opened for each call and released after it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "objectstore/cell.h"
#include "objectstore/cell_store.h"
#include "objectstore/exact_text.h"
#include "objectstore/io_controller.h"
#include "objectstore/section_classes.h"
#include "objectstore/section_head.h"
#include "objectstore/terror.h"
#include "objectstore/zip_list.h"
#include "platform/file_system.h"

namespace pelinor {

using TGUID = std::array<std::uint8_t, 16>;

// Raised by the constructor when the base cannot be opened or created.
class EProjectOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Raised by the constructor that takes a file name for an encrypted base.
class ESealedBaseError : public EProjectOpenError {
 public:
  using EProjectOpenError::EProjectOpenError;
};

struct TAttachment {
  std::uint8_t Kind = 2;
  std::string Data;
  friend bool operator==(const TAttachment&, const TAttachment&) = default;
};

// A note's schedule, read and written as one record, so that no call can
// take the two times in the wrong order. Build it with the field names:
// TNoteSchedule{.Reminder = r, .Expiry = e, .Category = c}.
struct TNoteSchedule {
  TDateTime Reminder = 0;     // 0 = none
  TDateTime Expiry = 0;       // 0 = none
  std::uint8_t Category = 2;  // 1..4
  friend bool operator==(const TNoteSchedule&, const TNoteSchedule&) = default;
};

// Everything GetProperties gives at once. A folder has no topic,
// participants, expiry or reminder and category 255.
struct TObjectProperties {
  std::string Name, Name2, Topic, Participants;
  TDateTime Created = 0, Modified = 0, Buried = 0, Expiry = 0, Reminder = 0;
  std::uint8_t Category = 0;

  TNoteSchedule Schedule() const { return {.Reminder = Reminder, .Expiry = Expiry, .Category = Category}; }
};

// A whole note, to be made in one call: what CreateNote followed by
// SetAttachments, SetNoteText, SetSchedule, SetNames, SetTopic and SetTimes
// would leave, without the ancestor and burial.
// The 1251 fields carry the renderings of texts 1251 cannot hold; Exact
// carries those texts (the current ones only), so that a note copied
// through it keeps them. An entry whose field here no longer holds its
// rendering is not made. NoteContentText and SetNoteContentText read and
// write the texts in UTF-8.
struct TNoteContent {
  std::string Name, Name2, Topic, Participants;
  TDateTime Created = 0, Modified = 0;
  TNoteSchedule Schedule;
  TNoteTextBody Text;
  std::vector<TAttachment> Attachments;
  std::vector<TExactEntry> Exact{};
};

// A note field of a content in UTF-8 (NoteName, NoteName2, Topic,
// Participants, Text), and setting one from UTF-8.
std::string NoteContentText(const TNoteContent& content, TExactField field);
void SetNoteContentText(TNoteContent& content, TExactField field, std::string_view text);

// A folder lists at most this many notes, and as many sub-folders: a list
// longer than one section goes into pages (paged_list.h), and this is what
// a full directory of full pages holds, more than a base of 2 GiB can. One
// more is refused with 20053.
inline constexpr int kMaxFolderEntries = static_cast<int>(kMaxListItems);

inline constexpr std::uint8_t kCategoryUnforgettable = 4;
inline constexpr std::uint8_t kFolderCategory = 255;
// Name codes stop here; no folder or note can be created past it.
inline constexpr std::int32_t kNameCounterLimit = 2147483637;

class TPreProjector {
 public:
  // Opens the base FileName ("<username>" replaced by UserName), creating it
  // when missing: without CreateIfMissing the confirm-create hook is asked
  // first. Raises EProjectOpenError (message of 30040) when the hook refuses,
  // ESealedBaseError for an encrypted base (which needs its key: open its
  // store with OpenBaseFile and TSealedCellStore), and the engine's
  // exceptions when the file cannot be opened.
  TPreProjector(const std::string& file_name, const std::string& user_name,
                bool create_if_missing,
                platform::FileSystem& fs = platform::posix_file_system());
  // Works on a store that is already open; file_name is the base's, for
  // the reports.
  explicit TPreProjector(std::unique_ptr<TCellStore> store, const std::string& file_name = {});
  virtual ~TPreProjector();
  TPreProjector(const TPreProjector&) = delete;
  TPreProjector& operator=(const TPreProjector&) = delete;

  virtual bool IsReady();
  virtual bool BeginTransaction();
  virtual bool CommitTransaction();
  virtual bool RollbackTransaction();
  virtual void AddZIPError(TErrorCode code, const TZIP& z);
  // Sets Modified of the folder and of every folder above it; does not
  // clear the error list.
  virtual void TouchFolder(const TZIP& folder);

  virtual void GetBaseGUID(TGUID& guid);
  virtual void GetRootZIP(TZIP& z);
  // Kind 2 sub-folders, Kind 1 notes; depth first when recursive. The list
  // belongs to the caller.
  virtual std::unique_ptr<TZIPList> GetChildren(const TZIP& folder, bool recursive,
                                                std::uint8_t kind);
  virtual std::unique_ptr<TZIPList> GetProgeny(const TZIP& note, bool recursive);
  virtual void GetAncestor(const TZIP& note, TZIP& ancestor);
  virtual void GetParent(const TZIP& z, TZIP& parent);
  virtual void CreateFolder(const TZIP& parent, const std::string& name, TZIP& new_zip);
  virtual void CreateNote(const TZIP& folder, const TZIP& ancestor, const std::string& name,
                          TZIP& new_zip);
  // Makes a whole note in folder at once: one save of the note and the
  // folder and one touch, where the calls it stands for save and touch
  // six times. A schedule SetSchedule would refuse is reported as an
  // impossible property and nothing is made.
  virtual void CreateNoteFrom(const TZIP& folder, const TNoteContent& content, TZIP& new_zip);
  // Makes many whole notes in one folder, in order: the folder's list, the
  // name counter and the folder's times are written once for all of them.
  // new_zips receives the notes made; empty when anything failed.
  virtual void CreateNotesFrom(const TZIP& folder, std::span<const TNoteContent> contents,
                               std::vector<TZIP>& new_zips);
  virtual void MoveObject(const TZIP& object, const TZIP& dest);
  virtual bool IsNameUnique(const TZIP& folder, const std::string& name);
  virtual bool ContainsLiveNotes(const TZIP& folder);
  virtual bool ContainsUnforgettable(const TZIP& folder);
  virtual void Bury(const TZIP& z);
  virtual void Resurrect(const TZIP& z);
  virtual void NotImplemented();

  virtual void GetNoteText(const TZIP& note, std::uint8_t& format, std::string& text);
  // A whole note in one read: what CreateNoteFrom takes, and when it was
  // buried (0 when alive).
  virtual void GetNoteContent(const TZIP& note, TNoteContent& content, TDateTime& buried);
  virtual void SetNoteText(const TZIP& note, std::uint8_t format, const std::string& text);
  virtual void GetAttachments(const TZIP& note, std::vector<TAttachment>& items);
  virtual void SetAttachments(const TZIP& note, const std::vector<TAttachment>& items);
  virtual void AddAttachment(const TZIP& note, const TAttachment& item);
  virtual void GetNames(const TZIP& z, std::string& name, std::string& name2);
  virtual void SetNames(const TZIP& z, const std::string& name, const std::string& name2);
  virtual void GetTopic(const TZIP& z, std::string& topic, std::string& participants);
  virtual void SetTopic(const TZIP& z, const std::string& topic, const std::string& participants);
  virtual void GetTimes(const TZIP& z, TDateTime& created, TDateTime& modified, TDateTime& buried);
  virtual void SetTimes(const TZIP& z, TDateTime created, TDateTime modified, TDateTime buried);
  virtual void SetAncestor(const TZIP& ancestor, const TZIP& note);
  virtual void GetProperties(const TZIP& z, TObjectProperties& properties);
  virtual void GetSchedule(const TZIP& note, TNoteSchedule& schedule);
  virtual void SetSchedule(const TZIP& note, const TNoteSchedule& schedule);
  virtual void SetCategory(const TZIP& note, std::uint8_t category);

  // The same calls with their texts in UTF-8: what 1251 cannot hold is kept
  // exactly (exact_text.h) and read back while the 1251 field still holds
  // its rendering; otherwise the 1251 field is read, converted. This is the
  // one place where texts cross between UTF-8 and 1251.
  virtual void CreateFolderUtf8(const TZIP& parent, const std::string& name, TZIP& new_zip);
  virtual void CreateNoteUtf8(const TZIP& folder, const TZIP& ancestor, const std::string& name,
                              TZIP& new_zip);
  virtual bool IsNameUniqueUtf8(const TZIP& folder, const std::string& name);
  virtual void GetNoteTextUtf8(const TZIP& note, std::uint8_t& format, std::string& text);
  virtual void SetNoteTextUtf8(const TZIP& note, std::uint8_t format, const std::string& text);
  virtual void GetNamesUtf8(const TZIP& z, std::string& name, std::string& name2);
  virtual void SetNamesUtf8(const TZIP& z, const std::string& name, const std::string& name2);
  virtual void GetTopicUtf8(const TZIP& z, std::string& topic, std::string& participants);
  virtual void SetTopicUtf8(const TZIP& z, const std::string& topic, const std::string& participants);
  virtual void GetPropertiesUtf8(const TZIP& z, TObjectProperties& properties);

  // IsReady without recording anything.
  bool Ready() const { return FReady && FDB && FIO && FGlobal; }
  TError& Errors() { return FErrors; }
  const std::string& FileName() const { return FFileName; }
  const std::string& UserName() const { return FUserName; }
  TIOController* IO() const { return FIO.get(); }
  TSectionVNClass* Global() const { return FGlobal.get(); }
  TCellStore* Store() const { return FDB.get(); }
  // The caller is about to read most objects of the base: the store may
  // prepare for it.
  void PrepareToReadAll() {
    if (FDB) FDB->PrepareToReadAll();
  }

 protected:
  // A text as a caller gives it: 1251 bytes, or UTF-8 for the ...Utf8 calls.
  struct TInText {
    std::string_view Value;
    bool Utf8 = false;
  };
  // Sections an operation needs, as a bit per section number.
  using TSections = unsigned;
  static constexpr TSections Need(int secta) { return 1u << secta; }
  // Operations that save an object read its root table too; reading
  // operations go straight to the sections they use.
  static constexpr TSections kRootTable = 1u << 0;
  static constexpr TSections kFolderRecord = 1u << 1;
  static constexpr TSections kNoteRecord = 1u << 4;
  static constexpr TSections kNoteText = 1u << 6;
  static constexpr TSections kAttachments = 1u << 7;

  // The cell at z, or nullptr with 20020 recorded when it cannot be read
  // with the sections needed.
  // Lists in tails are read for appending only (TCell::CreateLoaded).
  std::unique_ptr<TCell> OpenCell(TZIP& z, TSections needed, TSections tails = 0);
  // Steps a cell object to z; false (20020 recorded) when unreadable.
  bool StepCell(TCell& cell, const TZIP& z, TSections needed);
  // The reading cell stepped to z with the sections needed; nullptr (20020
  // recorded) when unreadable. Only for calls that read and call nothing
  // else that could step it meanwhile.
  TCell* ReadCell(const TZIP& z, TSections needed);
  static bool Readable(TCell& cell, TSections needed);
  // Saves; false when the cell recorded any error.
  bool SaveCell(TCell& cell);
  // The common checks: empty ZIP (20040), then cell type (20046).
  bool CheckZIP(const TZIP& z, std::initializer_list<std::uint8_t> types);
  bool NextName(std::uint32_t& name);
  // False, with 20053 recorded, when the folder's list cannot take one more.
  bool HasRoom(TCell& folder, int list);
  // Touches the folder that holds the object, when it has one.
  void TouchContainer(TCell& cell);
  void CollectChildren(const TZIP& folder, bool recursive, int list, TZIPList& result);
  // True when the note at candidate is note itself or continues it,
  // directly or through other notes.
  bool ContinuesOrIs(const TZIP& candidate, const TZIP& note);
  // Files a new note (settled, filled) into its folder and saves both;
  // new_zip is set when that worked.
  void FileNewNote(TCell& folder, TCell* ancestor, TCell& note, TInText name, TZIP& new_zip);
  static void PutText(TCell& cell, TExactField field, TInText text);
  static std::string TakeText(TCell& cell, TExactField field, bool utf8);
  void MakeFolder(const TZIP& parent, TInText name, TZIP& new_zip);
  void MakeNote(const TZIP& folder, const TZIP& ancestor, TInText name, TZIP& new_zip);
  bool NameIsUnique(const TZIP& folder, TInText name);
  void ReadNoteText(const TZIP& note, std::uint8_t& format, std::string& text, bool utf8);
  void WriteNoteText(const TZIP& note, std::uint8_t format, TInText text);
  void ReadNames(const TZIP& z, std::string& name, std::string& name2, bool utf8);
  void WriteNames(const TZIP& z, TInText name, TInText name2);
  void ReadTopic(const TZIP& z, std::string& topic, std::string& participants, bool utf8);
  void WriteTopic(const TZIP& z, TInText topic, TInText participants);
  void ReadProperties(const TZIP& z, TObjectProperties& properties, bool utf8);
  // True at the first note below the folder that matches, and also when
  // anything could not be read.
  bool AnyNoteBelow(const TZIP& folder, const std::function<bool(const TNoteRecord&)>& match);

 private:
  void OpenProject();
  bool CreateProject();

  std::unique_ptr<TCellStore> FDB;
  std::unique_ptr<TIOController> FIO;
  // Stepped from object to object by the calls that only read records (a
  // sorted list reads every note's record: one cell object, not one each).
  std::unique_ptr<TCell> reader_;
  bool FReady = false;
  std::unique_ptr<TSectionVNClass> FGlobal;
  std::string FUserName;
  std::string FFileName;
  TError FErrors;
};

// Opens the engine's store of the base file file_name, creating the file
// when missing: without create_if_missing the confirm-create hook is asked
// first, and EProjectOpenError (message of 30040) raised when it refuses.
// The store is plain: an encrypted base's cells come out sealed
// (ReadSealHeader tells whether it is one).
std::unique_ptr<TCellStore> OpenBaseFile(const std::string& file_name, bool create_if_missing,
                                         platform::FileSystem& fs = platform::posix_file_system());

// Whether SetSchedule takes this schedule.
bool ScheduleAllowed(const TNoteSchedule& schedule);

// Replaces every "<username>" in file_name by user_name in one pass.
std::string SubstituteUserName(const std::string& file_name, const std::string& user_name);

}  // namespace pelinor
