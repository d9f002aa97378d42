/*
 * Opens an object store base on a cell store, makes the ROOT folder and global record of a new
 * base, and carries out folder and note operations: listing, creating, moving, burying and
 * resurrecting. The operations that read or change objects first clear FErrors. They refuse when
 * the base is not ready or a ZIP has the wrong type, and load cells through OpenCell or StepCell.
 * They save the changed cells through SaveCell, then stamp the Modified time of the folders above
 * through TouchFolder. New objects take name codes from the NameCounter of the global record, so
 * every operation that makes one also saves FGlobal. Outcomes are reported as codes collected in
 * FErrors.
 */
#include "objectstore/pre_projector.h"

#include <set>
#include <utility>

#include "objectstore/error_codes.h"

namespace pelinor {
namespace {

// The name the ROOT folder of a new base gets.
constexpr const char* kRootFolderName = "ROOT";
// The mark SubstituteUserName replaces in a base's file name.
constexpr const char* kUserNameMark = "<username>";

// Identity of an object for the guards against loops in damaged trees.
std::pair<std::uint32_t, std::uint32_t> ObjectKey(const TZIP& z) {
  const std::uint32_t name = z.Name;  // copied: packed fields cannot be referenced
  // The name is paired with CellType in the upper 16 bits over Vers. Two ZIPs with the same name,
  // type and version therefore count as one object, whatever their other fields.
  return {name, (static_cast<std::uint32_t>(z.CellType) << 16) | z.Vers};
}

}  // namespace

// Replaces every mark: "/home/<username>/notes" with user "guest" gives "/home/guest/notes". The
// search runs over file_name, so a user name that holds the mark is not expanded again. A name
// with no mark comes back unchanged.
std::string SubstituteUserName(const std::string& file_name, const std::string& user_name) {
  std::string result;
  const std::string mark = kUserNameMark;
  std::size_t from = 0;
  for (std::size_t at; (at = file_name.find(mark, from)) != std::string::npos;) {
    result.append(file_name, from, at - from).append(user_name);
    from = at + mark.size();
  }
  return result.append(file_name, from);
}

// The base is opened, or a project made in it, at once; a failure shows only through IsReady.
TPreProjector::TPreProjector(std::unique_ptr<TCellStore> store, const std::string& file_name)
    : FDB(std::move(store)), FFileName(file_name) {
  OpenProject();
}

// Released in this order because FIO was made over the raw store pointer and FGlobal over FIO, so
// each must go before what it uses.
TPreProjector::~TPreProjector() {
  FGlobal.reset();
  FIO.reset();
  FDB.reset();
}

void TPreProjector::OpenProject() {
  FIO = std::make_unique<TIOController>(FDB.get());
  TZIP global = _GlobalZIP;
  FGlobal = TSectionVNClass::CreateIfExists(FIO.get(), global);
  // A base with no root ZIP and no read problems is taken as new and given a project. If making it
  // fails, the function returns before FReady is set.
  if (IsNoZIP(FGlobal->Record().RootZIP) && FGlobal->Errors().ProblemCount() == 0 &&
      FIO->Errors().ProblemCount() == 0) {
    if (!CreateProject()) return;
  }
  // Ready only when every part exists and neither the IO controller nor the global section reports
  // a problem.
  FReady = FDB && FIO && FGlobal && FIO->Errors().ProblemCount() == 0 &&
           FGlobal->Errors().ProblemCount() == 0;
}

// The ROOT folder and the first global record of a new base. Both are
// written in one transaction so a half-made project never reaches the file.
bool TPreProjector::CreateProject() {
  if (!FDB) return false;
  std::uint32_t name = 0;
  // The root takes the first name code, drawn from the counter in the global record that this
  // transaction saves.
  if (!NextName(name)) return false;
  FGlobal->Record().RootZIP = MakeZIP(kCellFolder, name, 0);
  TCell root;
  root.Settle(FIO.get(), FGlobal->Record().RootZIP);
  // A base whose global record was lost still holds its objects; making a
  // new project there would overwrite the first of them.
  if (root.SectionExist()) {
    FGlobal->Errors().Add(err::kProjectCreation);
    return false;
  }
  root.Folder().Record().Name = kRootFolderName;
  FDB->BeginTransaction();
  try {
    root.Save();
    // The global record, which holds the root ZIP and the advanced counter, is saved only after
    // the root saved without problems.
    if (root.Errors().ProblemCount() == 0) FGlobal->Save();
  } catch (...) {
    // An exception from either save undoes both before it passes on to the caller.
    FDB->Rollback();
    throw;
  }
  if (root.Errors().ProblemCount() > 0 || FGlobal->Errors().ProblemCount() > 0) {
    FDB->Rollback();
    return false;
  }
  FDB->Commit();
  return true;
}

// Each refused call adds kNotReady, so a caller that has not cleared FErrors may see it more than
// once.
bool TPreProjector::IsReady() {
  if (FReady && FDB && FIO && FGlobal) return true;
  FErrors.Add(err::kNotReady);
  return false;
}

// The transaction calls only pass through to the store, and only when the base is ready.
bool TPreProjector::BeginTransaction() {
  if (!IsReady()) return false;
  FDB->BeginTransaction();
  return true;
}

bool TPreProjector::CommitTransaction() {
  if (!IsReady()) return false;
  FDB->Commit();
  return true;
}

bool TPreProjector::RollbackTransaction() {
  if (!IsReady()) return false;
  FDB->Rollback();
  return true;
}

// The code's text followed by the short form of the ZIP, so the message names the object.
void TPreProjector::AddZIPError(TErrorCode code, const TZIP& z) {
  FErrors.AddMessage(code, GetMessage(code) + ", " + ZIPToShortText(z));
}

// A missing ZIP is reported as such before its type is checked; any type outside types gives
// kWrongObjectType.
bool TPreProjector::CheckZIP(const TZIP& z, std::initializer_list<std::uint8_t> types) {
  if (IsNoZIP(z)) {
    AddZIPError(err::kNoZIPGiven, z);
    return false;
  }
  for (std::uint8_t type : types) {
    if (z.CellType == type) return true;
  }
  AddZIPError(err::kWrongObjectType, z);
  return false;
}

bool TPreProjector::Readable(TCell& cell, TSections needed) {
  // The cell's own list holds the root section's problems and one summary
  // (20013) per child that failed; only the children asked for matter.
  const TError& errors = cell.Errors();
  for (int i = 0; i < errors.Count(); ++i) {
    // Severity below 2 is a failure or a refusal. Information codes and the per-child summaries do
    // not count here.
    if (errors.Code(i) != err::kChildLoad && Severity(errors.Code(i)) < 2) return false;
  }
  // Children not in needed may be damaged and still leave the cell readable.
  for (int secta = 1; secta < kRootSlots; ++secta) {
    if ((needed & Need(secta)) && cell.Child(secta).Errors().ProblemCount() > 0) return false;
  }
  return true;
}

// z is taken by reference, so callers hand in a copy of a const ZIP. An unreadable cell gives null
// and a kCellUnreadable entry naming z.
std::unique_ptr<TCell> TPreProjector::OpenCell(TZIP& z, TSections needed, TSections tails) {
  auto cell = TCell::CreateLoaded(FIO.get(), z, needed, tails);
  if (Readable(*cell, needed)) return cell;
  AddZIPError(err::kCellUnreadable, z);
  return nullptr;
}

bool TPreProjector::StepCell(TCell& cell, const TZIP& z, TSections needed) {
  // The problems of the object the cell held before are cleared, or they would make this one look
  // unreadable.
  cell.Errors().Clear();
  cell.Reload(z, needed);
  if (Readable(cell, needed)) return true;
  AddZIPError(err::kCellUnreadable, z);
  return false;
}

TCell* TPreProjector::ReadCell(const TZIP& z, TSections needed) {
  // One reader cell is made on first use and reused by every call. The pointer returned shows only
  // the latest object, and is null when that one could not be read.
  if (!reader_) {
    reader_ = std::make_unique<TCell>();
    reader_->Settle(FIO.get(), _NoZIP);
  }
  return StepCell(*reader_, z, needed) ? reader_.get() : nullptr;
}

bool TPreProjector::SaveCell(TCell& cell) {
  // Cleared first, so only this save's problems decide the result.
  cell.Errors().Clear();
  cell.Save();
  return cell.Errors().ProblemCount() == 0;
}

bool TPreProjector::NextName(std::uint32_t& name) {
  std::int32_t& counter = FGlobal->Record().NameCounter;
  // Only a counter in 0..kNameCounterLimit - 1 has a code left to give: at 41 the next name is 42
  // and the counter becomes 42. The change is made only in memory; the caller must save FGlobal
  // for it to last.
  if (counter >= kNameCounterLimit || counter < 0) {
    FErrors.Add(err::kNoNameCodes);
    return false;
  }
  name = static_cast<std::uint32_t>(++counter);
  return true;
}

bool TPreProjector::HasRoom(TCell& folder, int list) {
  // Any list other than kListNotes means the sub-folder list. TotalCount counts every item of the
  // list, across all its pages.
  const TSectionZIPClass& section = list == kListNotes ? folder.Notes() : folder.SubFolders();
  if (section.TotalCount() < static_cast<std::size_t>(kMaxFolderEntries)) return true;
  AddZIPError(err::kFolderFull, folder.ZIP());
  return false;
}

void TPreProjector::TouchFolder(const TZIP& folder) {
  // The time is taken once, so every folder up the chain gets the same Modified.
  const TDateTime now = platform::now();
  if (!CheckZIP(folder, {kCellFolder})) return;
  TCell cell;
  cell.Settle(FIO.get(), folder);
  std::set<std::pair<std::uint32_t, std::uint32_t>> touched;
  TZIP at = folder;
  // A damaged base may hold a cycle of parents; each folder is touched once.
  while (touched.insert(ObjectKey(at)).second) {
    // The walk stops at the first folder that cannot be read or saved; the folders below it keep
    // their new time.
    if (!StepCell(cell, at, kRootTable | kFolderRecord)) return;
    cell.Folder().Record().Modified = now;
    if (!SaveCell(cell)) {
      AddZIPError(err::kCannotModify, at);
      return;
    }
    // Each folder's context is its parent; a folder without one ends the walk.
    at = cell.GetContextZIP();
    if (IsNoZIP(at)) return;
  }
}

// Stamps the folder holding the cell's object, if it has one, and every folder above it.
void TPreProjector::TouchContainer(TCell& cell) {
  const TZIP container = cell.GetContextZIP();
  if (!IsNoZIP(container)) TouchFolder(container);
}

void TPreProjector::GetBaseGUID(TGUID& guid) {
  FErrors.Clear();
  if (!IsReady()) return;
  guid = FGlobal->Record().BaseGUID;
}

void TPreProjector::GetRootZIP(TZIP& z) {
  FErrors.Clear();
  z = _NoZIP;
  if (!IsReady()) return;
  z = FGlobal->Record().RootZIP;
}

void TPreProjector::CollectChildren(const TZIP& folder, bool recursive, int list,
                                    TZIPList& result) {
  TCell cell;
  cell.Settle(FIO.get(), folder);
  std::set<std::pair<std::uint32_t, std::uint32_t>> visited;
  // Sub-folder lists are loaded only when the walk goes down into them.
  const TSections needed = Need(list) | (recursive ? Need(kListSubFolders) : 0);
  // Depth first: a folder's own items, then the subtree of each sub-folder
  // in list order. The stack holds the sub-folders still to visit.
  std::vector<TZIP> pending{folder};
  while (!pending.empty()) {
    const TZIP at = pending.back();
    pending.pop_back();
    // Each object is visited once, so a cycle in a damaged tree ends. A folder that cannot be read
    // is skipped with its error left in FErrors, and the walk goes on.
    if (!visited.insert(ObjectKey(at)).second) continue;
    if (!StepCell(cell, at, needed)) continue;
    for (const TZIP& item : cell.List(list).GetZIPs()) result.Add(item);
    // Without recursion only the first folder's items are taken.
    if (!recursive) break;
    const std::vector<TZIP>& subs = cell.List(kListSubFolders).GetZIPs();
    // Pushed in reverse so the first sub-folder is popped first: sub-folders A, B, C are pushed as
    // C, B, A.
    pending.insert(pending.end(), subs.rbegin(), subs.rend());
  }
}

// The list returned is never null; on a refusal it is empty and FErrors says why.
std::unique_ptr<TZIPList> TPreProjector::GetChildren(const TZIP& folder, bool recursive,
                                                     std::uint8_t kind) {
  FErrors.Clear();
  auto result = std::make_unique<TZIPList>();
  if (!IsReady() || !CheckZIP(folder, {kCellFolder})) return result;
  // kind is the type of child wanted, which picks either the notes or the sub-folder list.
  if (kind != kCellNote && kind != kCellFolder) {
    AddZIPError(err::kNoSuchList, folder);
    return result;
  }
  CollectChildren(folder, recursive, kind == kCellNote ? kListNotes : kListSubFolders, *result);
  return result;
}

std::unique_ptr<TZIPList> TPreProjector::GetProgeny(const TZIP& note, bool recursive) {
  FErrors.Clear();
  auto result = std::make_unique<TZIPList>();
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return result;
  TCell cell;
  cell.Settle(FIO.get(), note);
  std::set<std::pair<std::uint32_t, std::uint32_t>> visited;
  std::vector<TZIP> pending{note};
  // The same depth-first walk as CollectChildren, over progeny lists: the note's progeny and then,
  // with recursion, their progeny in list order.
  while (!pending.empty()) {
    const TZIP at = pending.back();
    pending.pop_back();
    if (!visited.insert(ObjectKey(at)).second) continue;
    if (!StepCell(cell, at, Need(kListProgeny))) continue;
    const std::vector<TZIP>& progeny = cell.List(kListProgeny).GetZIPs();
    for (const TZIP& item : progeny) result->Add(item);
    if (!recursive) break;
    pending.insert(pending.end(), progeny.rbegin(), progeny.rend());
  }
  return result;
}

void TPreProjector::GetAncestor(const TZIP& note, TZIP& ancestor) {
  FErrors.Clear();
  ancestor = _NoZIP;
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return;
  TZIP z = note;
  // Only the note record is loaded; an unreadable note leaves ancestor empty.
  if (auto cell = OpenCell(z, kNoteRecord)) ancestor = cell->GetAncestorZIP();
}

void TPreProjector::GetParent(const TZIP& z, TZIP& parent) {
  FErrors.Clear();
  parent = _NoZIP;
  if (!IsReady()) return;
  if (IsNoZIP(z)) {
    AddZIPError(err::kNoZIPGiven, z);
    return;
  }
  // Other cell types have no parent here: the call gives no ZIP and no error.
  if (z.CellType != kCellNote && z.CellType != kCellFolder) return;
  TZIP at = z;
  if (auto cell = OpenCell(at, z.CellType == kCellNote ? kNoteRecord : kFolderRecord)) {
    parent = cell->GetContextZIP();
  }
}

void TPreProjector::CreateFolder(const TZIP& parent, const std::string& name, TZIP& new_zip) {
  MakeFolder(parent, {name}, new_zip);
}

// The true flag marks the name as UTF-8 rather than code page 1251.
void TPreProjector::CreateFolderUtf8(const TZIP& parent, const std::string& name, TZIP& new_zip) {
  MakeFolder(parent, {name, true}, new_zip);
}

void TPreProjector::MakeFolder(const TZIP& parent, TInText name, TZIP& new_zip) {
  FErrors.Clear();
  new_zip = _NoZIP;
  if (!IsReady() || !CheckZIP(parent, {kCellFolder})) return;
  TZIP parent_zip = parent;
  auto parent_cell = OpenCell(parent_zip, kRootTable | Need(kListSubFolders) | kFolderRecord,
                              Need(kListSubFolders));
  // A full sub-folder list refuses the call before a name code is taken.
  if (!parent_cell || !HasRoom(*parent_cell, kListSubFolders)) return;
  std::uint32_t code = 0;
  if (!NextName(code)) return;
  TCell folder;
  folder.Settle(FIO.get(), MakeZIP(kCellFolder, code, 0));
  PutText(folder, TExactField::FolderName, name);
  folder.Folder().Record().ParentZIP = parent_cell->ZIP();
  parent_cell->List(kListSubFolders).Add(folder.ZIP());
  FGlobal->Errors().Clear();
  // The global record goes first so the advanced counter is stored. The parent and then the new
  // folder are saved only while every earlier save succeeded.
  FGlobal->Save();
  const bool saved = FGlobal->Errors().ProblemCount() == 0 && SaveCell(*parent_cell) &&
                     SaveCell(folder);
  if (!saved) {
    AddZIPError(err::kCannotModify, folder.ZIP());
    return;
  }
  new_zip = folder.ZIP();
  // new_zip is set only when all three saves succeeded, and before the parent and the folders
  // above it are stamped.
  TouchFolder(parent_cell->ZIP());
}

void TPreProjector::CreateNote(const TZIP& folder_zip, const TZIP& ancestor_zip,
                               const std::string& name, TZIP& new_zip) {
  MakeNote(folder_zip, ancestor_zip, {name}, new_zip);
}

void TPreProjector::CreateNoteUtf8(const TZIP& folder_zip, const TZIP& ancestor_zip,
                                   const std::string& name, TZIP& new_zip) {
  MakeNote(folder_zip, ancestor_zip, {name, true}, new_zip);
}

void TPreProjector::MakeNote(const TZIP& folder_zip, const TZIP& ancestor_zip, TInText name,
                             TZIP& new_zip) {
  FErrors.Clear();
  new_zip = _NoZIP;
  if (!IsReady() || !CheckZIP(folder_zip, {kCellFolder})) return;
  // An empty ancestor ZIP makes a note that continues nothing; a given ancestor must be a note.
  const bool continues = !IsNoZIP(ancestor_zip);
  if (continues && !CheckZIP(ancestor_zip, {kCellNote})) return;
  TZIP at = folder_zip;
  auto folder = OpenCell(at, kRootTable | Need(kListNotes) | kFolderRecord, Need(kListNotes));
  if (!folder) return;
  std::unique_ptr<TCell> ancestor;
  if (continues) {
    TZIP ancestor_at = ancestor_zip;
    // The ancestor is loaded with its progeny list, to which the new note is added, and with the
    // text and attachments the note copies.
    ancestor = OpenCell(ancestor_at,
                        kRootTable | kNoteRecord | Need(kListProgeny) | kNoteText | kAttachments);
    if (!ancestor) return;
  }
  TCell note;
  FileNewNote(*folder, ancestor.get(), note, name, new_zip);
}

void TPreProjector::CreateNoteFrom(const TZIP& folder_zip, const TNoteContent& content,
                                   TZIP& new_zip) {
  std::vector<TZIP> made;
  // One content passed as a span of one; new_zip is no ZIP when nothing was made.
  CreateNotesFrom(folder_zip, std::span(&content, 1), made);
  new_zip = made.empty() ? _NoZIP : made.front();
}

namespace {

void FillNote(TCell& note, const TNoteContent& content) {
  TNoteRecord& record = note.Note().Record();
  record.Name = content.Name;
  record.Name2 = content.Name2;
  record.Topic = content.Topic;
  record.Participants = content.Participants;
  record.Created = content.Created;
  record.Modified = content.Modified;
  record.Expiry = content.Schedule.Expiry;
  record.Reminder = content.Schedule.Reminder;
  record.Category = content.Schedule.Category;
  note.NoteText().TextBody() = content.Text;
  TAttachmentsBody& attachments = note.Attach().Attachments();
  // Kinds and Datas are parallel lists: entry i of each describes attachment i.
  for (const TAttachment& item : content.Attachments) {
    attachments.Kinds.push_back(item.Kind);
    attachments.Datas.push_back(item.Data);
  }
  // Exact entries are applied after the fields because each is checked by EntryIsCurrent against
  // the value just filled in. Fields outside NoteName..Text are skipped.
  for (const TExactEntry& exact : content.Exact) {
    const auto field = static_cast<TExactField>(exact.Field);
    if (exact.Field < static_cast<std::uint8_t>(TExactField::NoteName) || exact.Field > static_cast<std::uint8_t>(TExactField::Text)) continue;
    const std::string& value = note.Field(field);
    if (EntryIsCurrent(exact, value)) note.ExactRecord(field).Set(field, exact.Text, value);
  }
}

}  // namespace

void TPreProjector::CreateNotesFrom(const TZIP& folder_zip, std::span<const TNoteContent> contents,
                                    std::vector<TZIP>& new_zips) {
  FErrors.Clear();
  new_zips.clear();
  if (!IsReady() || !CheckZIP(folder_zip, {kCellFolder})) return;
  // Every schedule is checked before any note is made, so one refused schedule means none is made.
  for (const TNoteContent& content : contents) {
    if (!ScheduleAllowed(content.Schedule)) return AddZIPError(err::kImpossibleProperty, folder_zip);
  }
  TZIP at = folder_zip;
  auto folder = OpenCell(at, kRootTable | Need(kListNotes) | kFolderRecord, Need(kListNotes));
  if (!folder) return;
  std::vector<TZIP> made;
  for (const TNoteContent& content : contents) {
    // Room is checked for each note, so a batch can stop part way when the folder fills.
    if (!HasRoom(*folder, kListNotes)) return;
    std::uint32_t code = 0;
    if (!NextName(code)) return;
    TCell note;
    note.Settle(FIO.get(), MakeZIP(kCellNote, code, 0));
    FillNote(note, content);
    note.Note().Record().FolderZIP = folder->ZIP();
    // Each note is saved before it is added to the folder's list; the global record and the folder
    // are saved once, after the loop.
    if (!SaveCell(note)) return AddZIPError(err::kCannotModify, note.ZIP());
    folder->List(kListNotes).Add(note.ZIP());
    made.push_back(note.ZIP());
  }
  FGlobal->Errors().Clear();
  FGlobal->Save();
  if (FGlobal->Errors().ProblemCount() != 0 || !SaveCell(*folder)) {
    // The error names the last note made, or the folder when none was made.
    return AddZIPError(err::kCannotModify, made.empty() ? folder_zip : made.back());
  }
  // new_zips is filled only when both the global record and the folder were saved.
  new_zips = std::move(made);
  TouchFolder(folder->ZIP());
}

// The note takes the next name code; a continuation also takes its
// ancestor's topic, participants, category, text and attachments.
void TPreProjector::FileNewNote(TCell& folder, TCell* ancestor, TCell& note, TInText name,
                                TZIP& new_zip) {
  if (!HasRoom(folder, kListNotes)) return;
  std::uint32_t code = 0;
  if (!NextName(code)) return;
  note.Settle(FIO.get(), MakeZIP(kCellNote, code, 0));
  PutText(note, TExactField::NoteName, name);
  TNoteRecord& record = note.Note().Record();
  record.FolderZIP = folder.ZIP();
  folder.List(kListNotes).Add(note.ZIP());
  bool saved = true;
  if (ancestor) {
    // The continuation is added to the ancestor's progeny. It takes the ancestor's category, text
    // body and attachments, and its exact texts of topic, participants and text.
    ancestor->List(kListProgeny).Add(note.ZIP());
    record.AncestorZIP = ancestor->ZIP();
    const TNoteRecord& from = ancestor->Note().Record();
    record.Category = from.Category;
    note.NoteText().TextBody() = ancestor->NoteText().TextBody();
    for (TExactField field : {TExactField::Topic, TExactField::Participants, TExactField::Text}) {
      note.CopyText(*ancestor, field);
    }
    note.Attach().Attachments() = ancestor->Attach().Attachments();
    // Saves run ancestor, global record, folder, note; each runs only when all the saves before it
    // succeeded.
    saved = SaveCell(*ancestor);
  }
  FGlobal->Errors().Clear();
  if (saved) FGlobal->Save();
  saved = saved && FGlobal->Errors().ProblemCount() == 0 && SaveCell(folder) && SaveCell(note);
  if (!saved) {
    AddZIPError(err::kCannotModify, note.ZIP());
    return;
  }
  new_zip = note.ZIP();
  TouchFolder(folder.ZIP());
}

void TPreProjector::MoveObject(const TZIP& object_zip, const TZIP& dest_zip) {
  FErrors.Clear();
  if (!IsReady()) return;
  // When both ZIPs are missing, the error names the object.
  if (IsNoZIP(object_zip) || IsNoZIP(dest_zip)) {
    AddZIPError(err::kNoZIPGiven, IsNoZIP(object_zip) ? object_zip : dest_zip);
    return;
  }
  if (!CheckZIP(dest_zip, {kCellFolder})) return;
  if (SameZIP(object_zip, FGlobal->Record().RootZIP)) {
    AddZIPError(err::kRootFolder, object_zip);
    return;
  }
  if (SameZIP(object_zip, dest_zip)) {
    AddZIPError(err::kIntoItself, object_zip);
    return;
  }
  // Only folders and notes live in folders.
  if (!CheckZIP(object_zip, {kCellFolder, kCellNote})) return;
  const bool is_folder = object_zip.CellType == kCellFolder;
  if (is_folder) {
    TZIPList below;
    // The whole sub-folder subtree is read first. An unreadable part stops the move, and a
    // destination inside the subtree would make a loop.
    CollectChildren(object_zip, true, kListSubFolders, below);
    if (FErrors.ProblemCount() > 0) return;
    if (below.IndexOf(dest_zip) >= 0) {
      AddZIPError(err::kIntoSubfolder, object_zip);
      return;
    }
  }
  TZIP at = object_zip;
  auto object = OpenCell(at, kRootTable | (is_folder ? kFolderRecord : kNoteRecord));
  if (!object) return;
  TZIP old_zip = object->GetContextZIP();
  // The object is already in the destination: nothing is done and no error is added.
  if (SameZIP(old_zip, dest_zip)) return;
  const int list = is_folder ? kListSubFolders : kListNotes;
  TZIP dest_at = dest_zip;
  auto dest = OpenCell(dest_at, kRootTable | Need(list) | kFolderRecord, Need(list));
  if (!dest || !HasRoom(*dest, list)) return;
  // The present container must be a folder; anything else is reported as unreadable.
  if (IsNoZIP(old_zip) || old_zip.CellType != kCellFolder) {
    AddZIPError(err::kCellUnreadable, old_zip);
    return;
  }
  auto old_container = OpenCell(old_zip, kRootTable | Need(list) | kFolderRecord);
  if (!old_container) return;

  TZIPList& old_list = old_container->List(list);
  // An object missing from its container's list is reported, and the check after the edits then
  // stops before anything is saved.
  const int index = old_list.IndexOf(object->ZIP());
  if (index >= 0) {
    old_list.Delete(index);
  } else {
    AddZIPError(err::kCellUnreadable, object->ZIP());
  }
  dest->List(list).Add(object->ZIP());
  if (is_folder) {
    object->Folder().Record().ParentZIP = dest->ZIP();
  } else {
    object->Note().Record().FolderZIP = dest->ZIP();
  }
  if (FErrors.ProblemCount() > 0) return;
  // Saved as old container, object, destination. A failure skips the later saves and is reported
  // as kCannotModify.
  if (SaveCell(*old_container) && SaveCell(*object) && SaveCell(*dest)) {
    // The folder chains on both sides are stamped.
    TouchFolder(old_container->ZIP());
    TouchFolder(dest->ZIP());
  } else {
    AddZIPError(err::kCannotModify, object_zip);
  }
}

bool TPreProjector::IsNameUnique(const TZIP& folder, const std::string& name) {
  return NameIsUnique(folder, {name});
}

bool TPreProjector::IsNameUniqueUtf8(const TZIP& folder, const std::string& name) {
  return NameIsUnique(folder, {name, true});
}

// With UTF-8 the exact names are compared: two names 1251 cannot hold may
// have the same rendering.
bool TPreProjector::NameIsUnique(const TZIP& folder, TInText name) {
  // Only the folder's direct sub-folders and notes are compared, in the form that name gives.
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(folder, {kCellFolder})) return false;
  TZIPList subs, notes;
  CollectChildren(folder, false, kListSubFolders, subs);
  CollectChildren(folder, false, kListNotes, notes);
  if (FErrors.ProblemCount() > 0) return false;
  TCell cell;
  cell.Settle(FIO.get(), folder);
  for (const TZIP& z : subs.GetZIPs()) {
    // An unreadable child adds an error and the loop goes on; the final check then answers false.
    if (StepCell(cell, z, kFolderRecord) && TakeText(cell, TExactField::FolderName, name.Utf8) == name.Value) {
      return false;
    }
  }
  for (const TZIP& z : notes.GetZIPs()) {
    if (StepCell(cell, z, kNoteRecord) && TakeText(cell, TExactField::NoteName, name.Utf8) == name.Value) {
      return false;
    }
  }
  // True only when every child was read and none of them matched.
  return FErrors.ProblemCount() == 0;
}

bool TPreProjector::AnyNoteBelow(const TZIP& folder,
                                 const std::function<bool(const TNoteRecord&)>& match) {
  FErrors.Clear();
  // Every doubt answers true: a bad call, an unreadable folder or note, or a real match.
  if (!IsReady() || !CheckZIP(folder, {kCellFolder})) return true;
  TZIPList notes;
  // The notes of all folders below count, not only the folder's own notes.
  CollectChildren(folder, true, kListNotes, notes);
  if (FErrors.ProblemCount() > 0) return true;
  TCell cell;
  cell.Settle(FIO.get(), folder);
  for (const TZIP& z : notes.GetZIPs()) {
    // What cannot be read might match: answer as if it did.
    if (!StepCell(cell, z, kNoteRecord) || match(cell.Note().Record())) return true;
  }
  return false;
}

bool TPreProjector::ContainsLiveNotes(const TZIP& folder) {
  // Buried holds the time of burial; 0 means the note is live.
  return AnyNoteBelow(folder, [](const TNoteRecord& n) { return n.Buried == 0; });
}

bool TPreProjector::ContainsUnforgettable(const TZIP& folder) {
  return AnyNoteBelow(folder,
                      [](const TNoteRecord& n) { return n.Category == kCategoryUnforgettable; });
}

void TPreProjector::Bury(const TZIP& z) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(z, {kCellFolder, kCellNote, kCellService})) return;
  // Checked before the root. AnyNoteBelow clears FErrors itself, and a folder whose notes cannot
  // all be read is also refused as unforgettable.
  if (z.CellType == kCellFolder && TPreProjector::ContainsUnforgettable(z)) {
    AddZIPError(err::kUnforgettable, z);
    return;
  }
  if (SameZIP(z, FGlobal->Record().RootZIP)) {
    AddZIPError(err::kRootFolder, z);
    return;
  }
  const TDateTime now = platform::now();
  TZIP at = z;
  // Both records are asked for. The one changed follows the ZIP's type: anything but a folder is
  // changed through the note record.
  auto cell = OpenCell(at, kRootTable | kFolderRecord | kNoteRecord);
  if (!cell) return;
  if (z.CellType == kCellFolder) {
    cell->Folder().Record().Buried = now;
    cell->Folder().Record().Modified = now;
  } else {
    cell->Note().Record().Buried = now;
    cell->Note().Record().Modified = now;
  }
  if (!SaveCell(*cell)) {
    AddZIPError(err::kCannotModify, z);
    return;
  }
  // Stamps the container and every folder above it.
  TouchContainer(*cell);
}

void TPreProjector::Resurrect(const TZIP& z) {
  FErrors.Clear();
  // Resurrecting has no unforgettable check; only the root is refused.
  if (!IsReady() || !CheckZIP(z, {kCellFolder, kCellNote, kCellService})) return;
  if (SameZIP(z, FGlobal->Record().RootZIP)) {
    AddZIPError(err::kRootFolder, z);
    return;
  }
  TZIP at = z;
  auto cell = OpenCell(at, kRootTable | kFolderRecord | kNoteRecord);
  if (!cell) return;
  const TDateTime now = platform::now();
  if (z.CellType == kCellFolder) {
    // Setting Buried back to 0 marks the object live again.
    cell->Folder().Record().Buried = 0;
    cell->Folder().Record().Modified = now;
  } else {
    cell->Note().Record().Buried = 0;
    cell->Note().Record().Modified = now;
  }
  if (!SaveCell(*cell)) {
    AddZIPError(err::kCannotModify, z);
    return;
  }
  TouchContainer(*cell);
}

// Records kNotImplemented without clearing FErrors first.
void TPreProjector::NotImplemented() { FErrors.Add(err::kNotImplemented); }

}  // namespace pelinor
