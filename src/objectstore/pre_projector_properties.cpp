// The property operations of notes and folders: text, attachments, names,
// topic, times, schedule, category and continuation links.
#include <set>

#include "objectstore/error_codes.h"
#include "objectstore/pre_projector.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

// Offset added to platform::now() by SetCategory to make the expiry of a category-1 note; the
// reminder offset below is used the same way for categories 3 and 4.
constexpr double kExpiryDaysOfCategory1 = 30;
constexpr double kReminderDaysOfCategories3And4 = 7;

}  // namespace

namespace {

// The attachments of a body as items; false when its two lists disagree.
bool ReadAttachments(const TAttachmentsBody& body, std::vector<TAttachment>& items) {
  // The kinds and the datas are parallel lists, paired by index. When their sizes differ, nothing
  // is appended and false is returned; items is only appended to, so callers that want it to hold
  // just this body pass an empty vector.
  if (body.Kinds.size() != body.Datas.size()) return false;
  for (std::size_t i = 0; i < body.Kinds.size(); ++i) items.push_back({body.Kinds[i], body.Datas[i]});
  return true;
}

}  // namespace

void TPreProjector::PutText(TCell& cell, TExactField field, TInText text) {
  // A UTF-8 text goes through the cell's own conversion, which can keep an exact entry for what
  // 1251 cannot hold. A 1251 text is stored in the field as given, with no conversion.
  if (text.Utf8) {
    cell.SetUtf8Text(field, text.Value);
  } else {
    cell.Field(field) = text.Value;
  }
}

std::string TPreProjector::TakeText(TCell& cell, TExactField field, bool utf8) {
  // The UTF-8 read prefers a current exact text and otherwise converts the 1251 field. The plain
  // read returns the 1251 bytes as stored.
  return utf8 ? cell.Utf8Text(field) : cell.Field(field);
}

std::string NoteContentText(const TNoteContent& content, TExactField field) {
  std::string_view value;
  // Only the five note fields a TNoteContent holds are mapped; any other field, such as a folder
  // name, yields an empty string.
  switch (field) {
    case TExactField::NoteName: value = content.Name; break;
    case TExactField::NoteName2: value = content.Name2; break;
    case TExactField::Topic: value = content.Topic; break;
    case TExactField::Participants: value = content.Participants; break;
    case TExactField::Text: value = content.Text.Text; break;
    default: return {};
  }
  // The first exact entry for this field that still matches the 1251 rendering wins. An entry left
  // stale by a later edit of the 1251 field is passed over, and the field is converted instead.
  for (const TExactEntry& e : content.Exact) {
    if (e.Field == static_cast<std::uint8_t>(field) && EntryIsCurrent(e, value)) return e.Text;
  }
  return platform::cp1251_to_utf8(value);
}

void SetNoteContentText(TNoteContent& content, TExactField field, std::string_view text) {
  std::string* value = nullptr;
  switch (field) {
    case TExactField::NoteName: value = &content.Name; break;
    case TExactField::NoteName2: value = &content.Name2; break;
    case TExactField::Topic: value = &content.Topic; break;
    case TExactField::Participants: value = &content.Participants; break;
    case TExactField::Text: value = &content.Text.Text; break;
    default: return;
  }
  *value = platform::utf8_to_cp1251(text);
  // The 1251 rendering is written first, so the entry made below records exactly the value that
  // EntryIsCurrent will later compare against. Older entries for the field are dropped, so at most
  // one is left.
  std::erase_if(content.Exact, [&](const TExactEntry& e) { return e.Field == static_cast<std::uint8_t>(field); });
  // An exact entry is added only when the text is valid UTF-8 that 1251 cannot hold. Text that
  // fits needs none, because converting the 1251 field back gives the same text.
  if (IsValidUtf8(text) && !platform::fits_cp1251(text)) {
    content.Exact.push_back(MakeExactEntry(field, std::string(text), *value));
  }
}

void TPreProjector::GetNoteText(const TZIP& note, std::uint8_t& format, std::string& text) {
  ReadNoteText(note, format, text, false);
}

void TPreProjector::GetNoteTextUtf8(const TZIP& note, std::uint8_t& format, std::string& text) {
  ReadNoteText(note, format, text, true);
}

void TPreProjector::ReadNoteText(const TZIP& note, std::uint8_t& format, std::string& text, bool utf8) {
  FErrors.Clear();
  // On a failed check or an unreadable cell, format and text keep whatever the caller passed in.
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return;
  // The reading cell is reused, as for the properties: a search reads the
  // texts of many notes, each right after the note's record.
  if (TCell* cell = ReadCell(note, kNoteText)) {
    // The format sits in the text body beside the text, so one section read gives both.
    format = cell->NoteText().TextBody().Format;
    text = TakeText(*cell, TExactField::Text, utf8);
  }
}

void TPreProjector::GetNoteContent(const TZIP& note, TNoteContent& content, TDateTime& buried) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return;
  // A copy is used because OpenCell takes the ZIP by reference.
  TZIP at = note;
  // One owned cell loads the record, text and attachment sections together. The shared reading
  // cell is not used, so GetNoteContent leaves it where it was.
  auto cell = OpenCell(at, kNoteRecord | kNoteText | kAttachments);
  if (!cell) return;
  const TNoteRecord& r = cell->Note().Record();
  // The initializer follows the declaration order of TNoteContent. Attachments starts empty and is
  // filled below; Exact takes only the current exact texts.
  content = TNoteContent{r.Name, r.Name2, r.Topic, r.Participants, r.Created, r.Modified,
                         {.Reminder = r.Reminder, .Expiry = r.Expiry, .Category = r.Category},
                         cell->NoteText().TextBody(), {}, cell->CurrentExactTexts()};
  buried = r.Buried;
  // When the attachment lists disagree, content still holds everything else, but its Attachments
  // stays empty and 20020 is recorded.
  if (!ReadAttachments(cell->Attach().Attachments(), content.Attachments))
    AddZIPError(err::kCellUnreadable, note);
}

void TPreProjector::SetNoteText(const TZIP& note, std::uint8_t format, const std::string& text) {
  WriteNoteText(note, format, {text});
}

void TPreProjector::SetNoteTextUtf8(const TZIP& note, std::uint8_t format, const std::string& text) {
  WriteNoteText(note, format, {text, true});
}

void TPreProjector::WriteNoteText(const TZIP& note, std::uint8_t format, TInText text) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return;
  TZIP at = note;
  // The root table is loaded because the cell is saved, and the note record because Modified is
  // stamped.
  auto cell = OpenCell(at, kRootTable | kNoteText | kNoteRecord);
  if (!cell) return;
  cell->NoteText().TextBody().Format = format;
  PutText(*cell, TExactField::Text, text);
  cell->Note().Record().Modified = platform::now();
  if (!SaveCell(*cell)) return AddZIPError(err::kCannotModify, note);
  // The folder is touched only after a successful save, so a failed write leaves the folders'
  // times alone.
  TouchContainer(*cell);
}

void TPreProjector::GetAttachments(const TZIP& note, std::vector<TAttachment>& items) {
  FErrors.Clear();
  // Cleared before any check, so every failure returns an empty list.
  items.clear();
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return;
  TZIP at = note;
  auto cell = OpenCell(at, kAttachments);
  if (cell && !ReadAttachments(cell->Attach().Attachments(), items))
    AddZIPError(err::kCellUnreadable, note);
}

void TPreProjector::SetAttachments(const TZIP& note, const std::vector<TAttachment>& items) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return;
  TZIP at = note;
  auto cell = OpenCell(at, kRootTable | kAttachments | kNoteRecord);
  if (!cell) return;
  TAttachmentsBody& body = cell->Attach().Attachments();
  // The body is rebuilt from scratch: the given items replace all attachments, and an empty vector
  // removes them all.
  body = TAttachmentsBody{};
  for (const TAttachment& item : items) {
    body.Kinds.push_back(item.Kind);
    body.Datas.push_back(item.Data);
  }
  cell->Note().Record().Modified = platform::now();
  if (!SaveCell(*cell)) return AddZIPError(err::kCannotModify, note);
  TouchContainer(*cell);
}

void TPreProjector::AddAttachment(const TZIP& note, const TAttachment& item) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return;
  TZIP at = note;
  auto cell = OpenCell(at, kRootTable | kAttachments | kNoteRecord);
  if (!cell) return;
  TAttachmentsBody& body = cell->Attach().Attachments();
  // Appending to lists of different lengths would pair the new kind with the wrong data, so the
  // note is reported as unreadable instead.
  if (body.Kinds.size() != body.Datas.size()) return AddZIPError(err::kCellUnreadable, note);
  body.Kinds.push_back(item.Kind);
  body.Datas.push_back(item.Data);
  cell->Note().Record().Modified = platform::now();
  if (!SaveCell(*cell)) return AddZIPError(err::kCannotModify, note);
  TouchContainer(*cell);
}

void TPreProjector::GetNames(const TZIP& z, std::string& name, std::string& name2) {
  ReadNames(z, name, name2, false);
}

void TPreProjector::GetNamesUtf8(const TZIP& z, std::string& name, std::string& name2) {
  ReadNames(z, name, name2, true);
}

void TPreProjector::ReadNames(const TZIP& z, std::string& name, std::string& name2, bool utf8) {
  FErrors.Clear();
  // A service cell is read like a note: its names come from the note record fields.
  if (!IsReady() || !CheckZIP(z, {kCellFolder, kCellNote, kCellService})) return;
  TZIP at = z;
  // Only the record that holds the names is read.
  auto cell = OpenCell(at, z.CellType == kCellFolder ? kFolderRecord : kNoteRecord);
  if (!cell) return;
  const bool folder = z.CellType == kCellFolder;
  name = TakeText(*cell, folder ? TExactField::FolderName : TExactField::NoteName, utf8);
  name2 = TakeText(*cell, folder ? TExactField::FolderName2 : TExactField::NoteName2, utf8);
}

namespace {

// True when no section of the object has ever been written.
bool NeverWritten(TCell& cell) {
  // A missing root alone is not enough; every child slot from 1 to kRootSlots - 1 must be missing
  // as well.
  if (!cell.Missing()) return false;
  for (int secta = 1; secta < kRootSlots; ++secta) {
    if (!cell.Child(secta).Missing()) return false;
  }
  return true;
}

}  // namespace

void TPreProjector::SetNames(const TZIP& z, const std::string& name, const std::string& name2) {
  WriteNames(z, {name}, {name2});
}

void TPreProjector::SetNamesUtf8(const TZIP& z, const std::string& name, const std::string& name2) {
  WriteNames(z, {name, true}, {name2, true});
}

void TPreProjector::WriteNames(const TZIP& z, TInText name, TInText name2) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(z, {kCellFolder, kCellNote, kCellService})) return;
  TZIP at = z;
  // Both records are requested because the cell type alone decides which one holds the names. The
  // root table is loaded because the cell is saved.
  auto cell = TCell::CreateLoaded(FIO.get(), at, kRootTable | kFolderRecord | kNoteRecord);
  if (!Readable(*cell, kFolderRecord | kNoteRecord)) {
    // Only an object that was never written is made here; what is left of a
    // damaged one is not overwritten.
    cell->Load();
    // A cell that is unreadable but has any written section is refused with 20020, so damaged data
    // is not overwritten.
    if (!NeverWritten(*cell)) return AddZIPError(err::kCellUnreadable, z);
    // A fresh, empty cell settled at z stands in for an object never written, so the save below
    // creates it.
    cell = std::make_unique<TCell>();
    cell->Settle(FIO.get(), z);
  }
  // Anything that is not a folder, including a service cell, gets the note name fields. Only these
  // have Modified stamped here.
  if (z.CellType == kCellFolder) {
    PutText(*cell, TExactField::FolderName, name);
    PutText(*cell, TExactField::FolderName2, name2);
  } else {
    PutText(*cell, TExactField::NoteName, name);
    PutText(*cell, TExactField::NoteName2, name2);
    cell->Note().Record().Modified = platform::now();
  }
  if (!SaveCell(*cell)) return AddZIPError(err::kCannotModify, z);
  // A folder touches itself and every folder above it; a note touches the folders above it; a
  // service cell touches nothing.
  if (z.CellType == kCellFolder) {
    TouchFolder(cell->ZIP());
  } else if (z.CellType == kCellNote) {
    TouchContainer(*cell);
  }
}

void TPreProjector::GetTopic(const TZIP& z, std::string& topic, std::string& participants) {
  ReadTopic(z, topic, participants, false);
}

void TPreProjector::GetTopicUtf8(const TZIP& z, std::string& topic, std::string& participants) {
  ReadTopic(z, topic, participants, true);
}

void TPreProjector::ReadTopic(const TZIP& z, std::string& topic, std::string& participants, bool utf8) {
  FErrors.Clear();
  // Folders are refused here: a folder record has no topic or participants.
  if (!IsReady() || !CheckZIP(z, {kCellNote, kCellService})) return;
  TZIP at = z;
  if (auto cell = OpenCell(at, kNoteRecord)) {
    topic = TakeText(*cell, TExactField::Topic, utf8);
    participants = TakeText(*cell, TExactField::Participants, utf8);
  }
}

void TPreProjector::SetTopic(const TZIP& z, const std::string& topic,
                             const std::string& participants) {
  WriteTopic(z, {topic}, {participants});
}

void TPreProjector::SetTopicUtf8(const TZIP& z, const std::string& topic,
                                 const std::string& participants) {
  WriteTopic(z, {topic, true}, {participants, true});
}

void TPreProjector::WriteTopic(const TZIP& z, TInText topic, TInText participants) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(z, {kCellNote, kCellService})) return;
  TZIP at = z;
  auto cell = OpenCell(at, kRootTable | kNoteRecord);
  if (!cell) return;
  PutText(*cell, TExactField::Topic, topic);
  PutText(*cell, TExactField::Participants, participants);
  cell->Note().Record().Modified = platform::now();
  if (!SaveCell(*cell)) return AddZIPError(err::kCannotModify, z);
  // A service cell is saved but no folder is touched.
  if (z.CellType == kCellNote) TouchContainer(*cell);
}

void TPreProjector::GetTimes(const TZIP& z, TDateTime& created, TDateTime& modified,
                             TDateTime& buried) {
  // The times are part of the properties; the outputs stay as they are when
  // the object cannot be read.
  TObjectProperties p;
  // The caller's values are seeded so they survive a failed read, because ReadProperties replaces
  // p only on success. The qualified call runs this class's version, not an override.
  p.Created = created, p.Modified = modified, p.Buried = buried;
  TPreProjector::GetProperties(z, p);
  created = p.Created, modified = p.Modified, buried = p.Buried;
}

void TPreProjector::SetTimes(const TZIP& z, TDateTime created, TDateTime modified,
                             TDateTime buried) {
  // The three times are stored exactly as given: Modified is not stamped and no folder is touched.
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(z, {kCellFolder, kCellNote})) return;
  TZIP at = z;
  const bool folder = z.CellType == kCellFolder;
  auto cell = OpenCell(at, kRootTable | (folder ? kFolderRecord : kNoteRecord));
  if (!cell) return;
  if (folder) {
    TFolderRecord& r = cell->Folder().Record();
    r.Created = created, r.Modified = modified, r.Buried = buried;
  } else {
    TNoteRecord& r = cell->Note().Record();
    r.Created = created, r.Modified = modified, r.Buried = buried;
  }
  if (!SaveCell(*cell)) AddZIPError(err::kCannotModify, z);
}

bool TPreProjector::ContinuesOrIs(const TZIP& candidate, const TZIP& note) {
  // Names already visited stop both walks, so a cycle in a damaged base still ends. One cell
  // object is reloaded at each step rather than opened anew.
  std::set<std::uint32_t> seen;
  TCell cell;
  cell.Settle(FIO.get(), candidate);
  // Up from the candidate along the ancestor links...
  for (TZIP at = candidate; !IsNoZIP(at) && seen.insert(ZIPName(at)).second;) {
    if (SameZIP(at, note)) return true;
    // Errors from the previous object are cleared so they do not make this object look unreadable.
    cell.Errors().Clear();
    cell.Reload(at, kNoteRecord);
    // An unreadable link ends the upward walk; the downward walk still runs.
    if (!Readable(cell, kNoteRecord)) break;
    at = cell.GetAncestorZIP();
  }
  // ...and down from the note along the continuation lists, which a damaged
  // base need not keep in step with the links.
  seen.clear();
  std::vector<TZIP> pending{note};
  while (!pending.empty()) {
    const TZIP at = pending.back();
    pending.pop_back();
    if (SameZIP(at, candidate)) return true;
    if (!seen.insert(ZIPName(at)).second) continue;
    cell.Errors().Clear();
    cell.Reload(at, Need(kListProgeny));
    // An unreadable note is skipped, but the rest of the pending notes are still searched.
    if (!Readable(cell, Need(kListProgeny))) continue;
    const auto& progeny = cell.List(kListProgeny).GetZIPs();
    pending.insert(pending.end(), progeny.begin(), progeny.end());
  }
  return false;
}

void TPreProjector::SetAncestor(const TZIP& ancestor_zip, const TZIP& note_zip) {
  FErrors.Clear();
  if (!IsReady()) return;
  // The error names whichever ZIP is empty; the ancestor is named when both are empty.
  if (IsNoZIP(ancestor_zip) || IsNoZIP(note_zip)) {
    return AddZIPError(err::kNoZIPGiven, IsNoZIP(ancestor_zip) ? ancestor_zip : note_zip);
  }
  if (!CheckZIP(ancestor_zip, {kCellNote}) || !CheckZIP(note_zip, {kCellNote})) return;
  TZIP ancestor_at = ancestor_zip, note_at = note_zip;
  auto ancestor = OpenCell(ancestor_at, kRootTable | Need(kListProgeny));
  if (!ancestor) return;
  auto note = OpenCell(note_at, kRootTable | kNoteRecord);
  if (!note) return;
  // A note can have only one ancestor: linking a note that already has one is refused with its own
  // error.
  if (!IsNoZIP(note->Note().Record().AncestorZIP)) return AddZIPError(err::kHasAncestor, note_zip);
  // A note continuing itself or one of its own continuations would make the
  // walks along continuations endless.
  if (ContinuesOrIs(ancestor_zip, note_zip)) return AddZIPError(err::kInheritanceLoop, note_zip);
  // The link is written both ways: the note's ancestor field, and the ancestor's progeny list.
  note->Note().Record().AncestorZIP = ancestor->ZIP();
  ancestor->List(kListProgeny).Add(note->ZIP());
  // The ancestor is saved first. If that save fails, the note is not saved, so its ancestor field
  // stays unchanged.
  if (!SaveCell(*ancestor) || !SaveCell(*note)) AddZIPError(err::kCannotModify, note_zip);
}

void TPreProjector::GetProperties(const TZIP& z, TObjectProperties& p) {
  ReadProperties(z, p, false);
}

void TPreProjector::GetPropertiesUtf8(const TZIP& z, TObjectProperties& p) {
  ReadProperties(z, p, true);
}

void TPreProjector::ReadProperties(const TZIP& z, TObjectProperties& p, bool utf8) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(z, {kCellFolder, kCellNote})) return;
  const bool folder = z.CellType == kCellFolder;
  // The shared reading cell is borrowed, not owned, and is stepped again by the next reading call.
  TCell* cell = ReadCell(z, folder ? kFolderRecord : kNoteRecord);
  if (!cell) return;
  const auto text = [&](TExactField field) { return TakeText(*cell, field, utf8); };
  if (folder) {
    const TFolderRecord& r = cell->Folder().Record();
    // A folder gets empty topic and participants, zero expiry and reminder, and category 255, as
    // the header describes.
    p = TObjectProperties{text(TExactField::FolderName), text(TExactField::FolderName2), "", "", r.Created,
                          r.Modified, r.Buried, 0, 0, kFolderCategory};
  } else {
    const TNoteRecord& r = cell->Note().Record();
    p = TObjectProperties{text(TExactField::NoteName), text(TExactField::NoteName2), text(TExactField::Topic),
                          text(TExactField::Participants), r.Created, r.Modified, r.Buried, r.Expiry, r.Reminder,
                          r.Category};
  }
}

void TPreProjector::GetSchedule(const TZIP& note, TNoteSchedule& schedule) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return;
  TZIP at = note;
  if (auto cell = OpenCell(at, kNoteRecord)) {
    const TNoteRecord& r = cell->Note().Record();
    // Left unchanged when the note cannot be read.
    schedule = {.Reminder = r.Reminder, .Expiry = r.Expiry, .Category = r.Category};
  }
}

bool ScheduleAllowed(const TNoteSchedule& s) {
  // A reminder after the expiry is refused only when an expiry is set, and an unforgettable note
  // may not expire. For example, {Reminder 10, Expiry 5, Category 2} is refused, {Reminder 10,
  // Expiry 0, Category 4} is allowed, and category 0 or 5 is always refused.
  if (s.Reminder > s.Expiry && s.Expiry != 0) return false;
  if (s.Expiry != 0 && s.Category == kCategoryUnforgettable) return false;
  return s.Category >= 1 && s.Category <= 4;
}

void TPreProjector::SetSchedule(const TZIP& note, const TNoteSchedule& schedule) {
  FErrors.Clear();
  if (!IsReady() || !CheckZIP(note, {kCellNote})) return;
  // The check comes before any cell is opened, so a refused schedule writes nothing.
  if (!ScheduleAllowed(schedule)) {
    return AddZIPError(err::kImpossibleProperty, note);
  }
  TZIP at = note;
  auto cell = OpenCell(at, kRootTable | kNoteRecord);
  if (!cell) return;
  TNoteRecord& r = cell->Note().Record();
  // All three schedule fields are replaced together, so zeros here clear any existing reminder or
  // expiry.
  r.Category = schedule.Category, r.Expiry = schedule.Expiry, r.Reminder = schedule.Reminder;
  r.Modified = platform::now();
  if (!SaveCell(*cell)) return AddZIPError(err::kCannotModify, note);
  TouchContainer(*cell);
}

void TPreProjector::SetCategory(const TZIP& note, std::uint8_t category) {
  FErrors.Clear();
  // The new schedule starts with no reminder and no expiry. Category 1 gets an expiry and
  // categories 3 and 4 get a reminder, each offset from now; category 2 gets neither. Any earlier
  // reminder or expiry is cleared, and an out-of-range category is refused by SetSchedule with 20
  // for an impossible property.
  TNoteSchedule schedule{.Category = category};
  const TDateTime now = platform::now();
  if (category == 1) schedule.Expiry = now + kExpiryDaysOfCategory1;
  if (category == 3 || category == 4) schedule.Reminder = now + kReminderDaysOfCategories3And4;
  // Through the virtual table: a projector runs it as a call of its own.
  SetSchedule(note, schedule);
}

}  // namespace pelinor
