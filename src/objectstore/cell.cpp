/*
 * Holds one stored object as a root table (section 0) plus seven child sections, with the UTF-8
 * exact-text record kept beside them. Settle points the root and each child at their cell
 * addresses. Each child's ZIP is the root's ZIP with Secta set to the child's number and its
 * handle looked up in FTable. LoadSections reads a chosen set of sections and remembers the rest
 * in skipped_; Save writes only what was read and carries the skipped sections' handles over from
 * the stored table. The two exact-text groups are read on first use and written at each Save,
 * dropping entries whose 1251 field no longer matches. Child failures are not thrown but collected
 * in FErrors as 20012, 20013 and 20014.
 */
#include "objectstore/cell.h"

#include "objectstore/error_codes.h"
#include "platform/cp1251.h"

namespace pelinor {

TCell::TCell() {
  // Binds the three list sections to lists owned by this cell, so their contents live inside the
  // cell object.
  FNotes.SetList(&FNoteList);
  FSubFolders.SetList(&FSubFolderList);
  FProgeny.SetList(&FProgenyList);
}

TCell::~TCell() = default;

std::unique_ptr<TCell> TCell::CreateLoaded(TIOController* io, TZIP& z, TSectionSet sections,
                                           TSectionSet tails) {
  auto cell = std::make_unique<TCell>();
  // Settle must come before the load so the root and its children know their cell addresses.
  cell->Settle(io, z);
  cell->LoadSections(sections, tails);
  // z is overwritten with the cell's ZIP as it stands after the load.
  z = cell->ZIP();
  return cell;
}

// Any number outside 1..6 falls to the attachment section, so 0 or 8 return FAttach as well.
TSectionClass& TCell::Child(int secta) {
  switch (secta) {
    case 1: return FFolder;
    case 2: return FSubFolders;
    case 3: return FNotes;
    case 4: return FNote;
    case 5: return FProgeny;
    case 6: return FNoteText;
    default: return FAttach;
  }
}

void TCell::Settle(TIOController* io, TZIP zip) {
  // A section address is cut back to its object's root address (Secta 0, no handle), so settling
  // through a child's ZIP settles the whole object.
  if (zip.Secta != 0) {
    zip.Secta = 0;
    zip.Handle = 0;
  }
  // The references of another object's sections mean nothing here.
  if (!SameZIP(zip, FZIP)) {
    FTable.Handles.fill(0);
    // Besides the handles, the unread-section mask and both cached exact-text groups are reset, so
    // nothing of the previous object is reused.
    skipped_ = 0;
    exact_names_.Forget();
    exact_text_.Forget();
  }
  TSectionRootClass::Settle(io, zip);
  // Child i gets the root's ZIP with Secta i and whatever handle the root table holds for slot i.
  for (int i = 1; i < kRootSlots; ++i) {
    TSectionClass& child = Child(i);
    child.Errors().Clear();
    TZIP child_zip = zip;
    child_zip.Secta = static_cast<std::uint8_t>(i);
    LookupHandle(child_zip, FTable);
    child.Settle(io, child_zip);
    // A child's settle failure is not fatal: it is recorded on the cell with the child's ZIP, and
    // the loop goes on to the next section.
    if (child.Errors().ProblemCount() > 0) {
      FErrors.AddMessage(err::kChildSettle, GetMessage(err::kChildSettle) + " ZIP used: " +
                                                ZIPToText(child.ZIP()));
    }
  }
}

void TCell::LoadSections(TSectionSet sections, TSectionSet tails) {
  for (int list : {kListSubFolders, kListNotes, kListProgeny}) {
    // Tail-only mode is set or cleared for each of the three lists on every call, so a flag from
    // an earlier load never lingers.
    ListSection(list)->SetTailOnly((tails & SectionBit(list)) != 0);
  }
  if (sections & SectionBit(0)) {
    TSectionRootClass::Load();
    Settle(FIO, FZIP);  // the children take the references just read
  }
  // Example: sections 0x11 (root and section 4) gives skipped_ 0xEE, so below only the note record
  // is read and sections 1, 2, 3, 5, 6 and 7 stay untouched.
  skipped_ = ~sections & kAllSections;
  // Cached exact-text groups are dropped so they are read again against the freshly loaded fields.
  exact_names_.Forget();
  exact_text_.Forget();
  for (int i = 1; i < kRootSlots; ++i) {
    if (skipped_ & SectionBit(i)) continue;
    TSectionClass& child = Child(i);
    child.Errors().Clear();
    child.Load();
    if (child.Errors().ProblemCount() == 0) {
      // A child read without problems writes its handle back into the root table; a failed one
      // leaves its table entry as it was.
      StoreHandle(child.ZIP(), FTable);
    } else {
      FErrors.AddMessage(err::kChildLoad, GetMessage(err::kChildLoad) + " Own ZIP : " +
                                              ZIPToText(FZIP) + " Child ZIP : " +
                                              ZIPToText(child.ZIP()));
    }
  }
  // The root's own handle is stored last, after every child has been handled.
  StoreHandle(FZIP, FTable);
  NoticePartialObject();
}

// Every save writes all eight sections, so an object with only some of them
// is damaged even when each one present reads well.
void TCell::NoticePartialObject() {
  // Without an IO controller there is nowhere to report damage.
  if (!FIO) return;
  const bool root_read = !(skipped_ & SectionBit(0));
  int read = root_read ? 1 : 0;
  int missing = root_read && Missing() ? 1 : 0;
  for (int i = 1; i < kRootSlots; ++i) {
    if (skipped_ & SectionBit(i)) continue;
    ++read;
    missing += Child(i).Missing() ? 1 : 0;
  }
  // With nothing missing, every section that was read was present.
  if (missing == 0) return;
  // Only the root table tells an object never written from one that lost
  // sections; it is read here when the load itself went without it.
  const bool partial = missing < read || (!root_read && SectionExist());
  if (partial) FIO->NotifyDamagedData(FZIP);
}

void TCell::Save() {
  // The root table is rewritten from what is stored, never guessed.
  if (skipped_ & SectionBit(0)) {
    // Reading the skipped root table supplies the stored handles that unread sections must keep.
    TSectionRootClass::Load();
    skipped_ &= ~SectionBit(0);
  }
  // The stored handles are copied before the table is cleared, so unread sections can get theirs
  // back below.
  const TRootTable loaded = FTable;
  FTable.Handles.fill(0);
  // Settling with the cleared table re-derives every child's ZIP from it. Each entry is then
  // filled again in the loop, either from the copy or after the child's save.
  Settle(FIO, FZIP);
  for (int i = 1; i < kRootSlots; ++i) {
    TSectionClass& child = Child(i);
    if (skipped_ & SectionBit(i)) {
      FTable.Handles[i] = loaded.Handles[i];
      continue;
    }
    child.Errors().Clear();
    // A section that was stored but failed to read, and is not marked corrupt, is left unwritten
    // so its bytes survive. It still records 20014 and enters the table with handle 0.
    const bool keep_stored = child.LoadFailed() && !child.Corrupt();
    if (!keep_stored) child.Save();
    TZIP saved = child.ZIP();
    if (keep_stored || child.Errors().ProblemCount() > 0) {
      FErrors.AddMessage(err::kChildSave, GetMessage(err::kChildSave) + " Own ZIP : " +
                                              ZIPToText(FZIP) + " Child ZIP : " +
                                              ZIPToText(saved));
      saved.Handle = 0;
    }
    StoreHandle(saved, FTable);
  }
  // The exact-text record is saved after the children, whose fields it is checked against. Its
  // failure does not stop the root table from being written.
  if (!SaveExactTexts()) {
    FErrors.AddMessage(err::kChildSave, GetMessage(err::kChildSave) + " Own ZIP : " + ZIPToText(FZIP) +
                                            " exact-text record");
  }
  // The root handle and then the root table itself are written last, once every child's handle is
  // in FTable.
  StoreHandle(FZIP, FTable);
  TSectionRootClass::Save();
}

namespace {

// Maps an exact-text field to the section holding its 1251 value: 1 for the folder record, 4 for
// the note record, 6 for the note text. An unknown value gives 0.
int SectionOfField(std::uint8_t field) {
  switch (static_cast<TExactField>(field)) {
    case TExactField::FolderName:
    case TExactField::FolderName2: return 1;
    case TExactField::NoteName:
    case TExactField::NoteName2:
    case TExactField::Topic:
    case TExactField::Participants: return 4;
    case TExactField::Text: return 6;
  }
  return 0;
}

}  // namespace

// Text, and any value outside the enum, falls through to the note's text body.
std::string& TCell::Field(TExactField field) {
  switch (field) {
    case TExactField::FolderName: return FFolder.Record().Name;
    case TExactField::FolderName2: return FFolder.Record().Name2;
    case TExactField::NoteName: return FNote.Record().Name;
    case TExactField::NoteName2: return FNote.Record().Name2;
    case TExactField::Topic: return FNote.Record().Topic;
    case TExactField::Participants: return FNote.Record().Participants;
    case TExactField::Text: break;
  }
  return FNoteText.TextBody().Text;
}

// Only Text is kept at kExactTextKey; every other field shares the names group.
TExactTextRecord& TCell::Group(std::uint8_t field) {
  return ExactHeadKeyOf(field) == kExactTextKey ? exact_text_ : exact_names_;
}

TExactTextRecord& TCell::ExactRecord(TExactField field) {
  TExactTextRecord& group = Group(static_cast<std::uint8_t>(field));
  // A group is read on first use only; without an IO controller it is returned unread.
  if (!group.Loaded() && FIO) group.Load(*FIO, FZIP);
  return group;
}

std::string TCell::ExactRecordProblem() {
  std::string problem;
  // NoteName and Text stand for the two groups, so both groups are read and reported. Example:
  // only the text's group damaged gives "the text's group: " followed by its problem.
  for (TExactField field : {TExactField::NoteName, TExactField::Text}) {
    const std::string& group = ExactRecord(field).Problem();
    if (group.empty()) continue;
    if (!problem.empty()) problem += "; ";
    problem += (field == TExactField::Text ? "the text's group: " : "the names' group: ") + group;
  }
  return problem;
}

std::string TCell::Utf8Text(TExactField field) {
  const std::string& value = Field(field);
  // A field with no "?" cannot be a rendering, so the record is not read and the field is
  // converted straight from 1251.
  if (MayHoldExactText(value)) {
    const TExactEntry* entry = ExactRecord(field).Find(field);
    // A stale entry, whose length or hash no longer matches the field, is ignored and the 1251
    // field wins.
    if (entry && EntryIsCurrent(*entry, value)) return entry->Text;
  }
  return platform::cp1251_to_utf8(value);
}

void TCell::SetUtf8Text(TExactField field, std::string_view text) {
  std::string rendering = platform::utf8_to_cp1251(text);
  // The exact text is kept only when it is valid UTF-8 that 1251 cannot hold; otherwise any entry
  // for the field is erased.
  if (IsValidUtf8(text) && !platform::fits_cp1251(text)) {
    ExactRecord(field).Set(field, std::string(text), rendering);
  } else {
    ExactRecord(field).Erase(field);
  }
  // The field takes the same rendering the entry was made from, so the entry is current for it.
  Field(field) = std::move(rendering);
}

void TCell::CopyText(TCell& from, TExactField field) {
  // The field is copied first so that the source's entry is checked against the very value now
  // held here.
  Field(field) = from.Field(field);
  const std::string& value = Field(field);
  const TExactEntry* entry =
      MayHoldExactText(value) ? from.ExactRecord(field).Find(field) : nullptr;
  // Only an entry current in the source is carried over; otherwise this cell's entry for the field
  // is erased, so no stale text is left behind.
  if (entry && EntryIsCurrent(*entry, value)) {
    ExactRecord(field).Set(field, entry->Text, value);
  } else {
    ExactRecord(field).Erase(field);
  }
}

std::vector<TExactEntry> TCell::CurrentExactTexts() {
  std::vector<TExactEntry> current;
  // Walks field values 1..7. Fields whose section was not read or failed to read are skipped,
  // because their value cannot confirm an entry.
  for (std::uint8_t f = 1; f <= static_cast<std::uint8_t>(TExactField::Text); ++f) {
    const auto field = static_cast<TExactField>(f);
    // Only a field holding a "?" can be the rendering of an exact text.
    if (!FieldKnown(f) || !MayHoldExactText(Field(field))) continue;
    const TExactEntry* entry = ExactRecord(field).Find(field);
    if (entry && EntryIsCurrent(*entry, Field(field))) current.push_back(*entry);
  }
  return current;
}

bool TCell::FieldKnown(std::uint8_t field) {
  const int secta = SectionOfField(field);
  // False for field values without a section, for sections left unread by the last load, and for
  // sections whose read failed.
  return secta != 0 && !(skipped_ & SectionBit(secta)) && !Child(secta).LoadFailed();
}

// An entry whose field was read and no longer holds its rendering was made
// stale by a reader that knows only 1251: it goes. Entries of fields not
// read (or of a newer writer) stay as they are.
bool TCell::SaveExactTexts() {
  if (!FIO) return true;
  // An entry is kept when its field's value is unknown or still matches; only entries of known
  // fields that changed are dropped.
  const auto keep = [this](const TExactEntry& e) {
    return !FieldKnown(e.Field) || EntryIsCurrent(e, Field(static_cast<TExactField>(e.Field)));
  };
  // The names group is saved into its own variable first, so a failure there does not skip saving
  // the text group.
  const bool names = exact_names_.Save(*FIO, FZIP, keep);
  return exact_text_.Save(*FIO, FZIP, keep) && names;
}

void TCell::Reload(const TZIP& z, TSectionSet sections) {
  // More sections of the object in hand (a note's text after its record):
  // its sections are settled at their addresses already.
  if (FIO == nullptr || IsNoZIP(z) || !SameZIP(z, FZIP)) {
    // Comparing problem counts before and after shows whether this Settle added problems; if it
    // did, nothing is loaded.
    const int before = FErrors.ProblemCount();
    Settle(FIO, z);
    if (FErrors.ProblemCount() > before) return;
  }
  // Tails default to none here, so every list is read whole.
  LoadSections(sections);
}

TZIP TCell::GetContextZIP() const {
  // Other cell types have no context and give _NoZIP.
  switch (FZIP.CellType) {
    case kCellNote: return FNote.Record().FolderZIP;
    case kCellFolder: return FFolder.Record().ParentZIP;
    default: return _NoZIP;
  }
}

TZIP TCell::GetAncestorZIP() const {
  return FZIP.CellType == kCellNote ? FNote.Record().AncestorZIP : _NoZIP;
}

TSectionZIPClass* TCell::ListSection(int list) {
  switch (list) {
    case kListSubFolders: return &FSubFolders;
    case kListNotes: return &FNotes;
    case kListProgeny: return &FProgeny;
    default: return nullptr;
  }
}

TZIPList& TCell::List(int list) { return *ListSection(list)->List(); }

int TCell::ListCount(int list) {
  TSectionZIPClass* section = ListSection(list);
  // An unknown list number records 20022. A section whose list is null counts as empty.
  if (section == nullptr) {
    FErrors.Add(err::kNoSuchList);
    return 0;
  }
  return section->List() ? section->List()->Count() : 0;
}

TZIP TCell::ListItem(int list, int index) {
  TSectionZIPClass* section = ListSection(list);
  if (section == nullptr) {
    FErrors.Add(err::kNoSuchList);
    return _NoZIP;
  }
  // Indices run from 0 to count−1. Example: with 3 items, index 3 records 10013 and gives _NoZIP.
  if (index < 0 || index >= ListCount(list)) {
    FErrors.Add(err::kNoSuchListItem);
    return _NoZIP;
  }
  return section->List()->GetZIPs()[index];
}

}  // namespace pelinor
