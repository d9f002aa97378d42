// The current list, burying and resurrecting, folders and names, the
// virtual places, the location text and the pocket.
#include "logic/gui_logix.h"
#include "logic/logic_texts.h"

namespace pelinor {
namespace {

// Appends to the target only the entries whose CellType equals kind, in their order, and keeps
// what the target already holds; a folder in a list of notes, for example, is skipped.
void CopyKind(const TZIPList& from, std::uint8_t kind, TZIPList& to) {
  // A list gives its items only to a non-const caller, so read a copy.
  TZIPList items;
  items.AddList(&from);
  for (const TZIP& z : items.GetZIPs()) {
    if (z.CellType == kind) to.Add(z);
  }
}

}  // namespace

bool IsVirtualPlace(const TZIP& z) {
  return SameZIP(z, RemindersZIP) || SameZIP(z, RecycleZIP) || SameZIP(z, TopZIP) ||
         SameZIP(z, PocketZIP);
}

// The list is cut down to its notes, so a place holding two folders and three notes gives a list
// of three, whose first note is loaded. An empty result starts a blank note with no ancestor
// instead.
void TGUILogix::SetNoteList(const TZIPList& list, const TZIP& place) {
  FNoteList.Clear();
  FNoteIndex = -1;
  FPlaceZIP = place;
  CopyKind(list, kCellNote, FNoteList);
  if (FNoteList.Count() > 0) {
    GoToNote(0);
  } else {
    NewNote(_NoZIP);
  }
}

// An index outside the list is ignored. FNotePos is set again after LoadNote because LoadNote
// takes the first position of the note, which is wrong when the same note stands twice in the
// list.
void TGUILogix::GoToNote(int index) {
  if (index < 0 || index >= FNoteList.Count()) return;
  LoadNote(FNoteList.GetZIPs()[index]);
  FNotePos = index;
  FNoteIndex = index;
}

// On a new note FNoteIndex is -1, so with one or more notes in the list this goes to the first
// one. On the last note, or with an empty list, nothing happens.
void TGUILogix::NextNote() {
  if (FNoteIndex < FNoteList.Count() - 1) GoToNote(FNoteIndex + 1);
}

// Does nothing on the first note and on a new note (-1).
void TGUILogix::PrevNote() {
  if (FNoteIndex > 0) GoToNote(FNoteIndex - 1);
}

// Only a stored, living object is buried. The edited note is reloaded so that its FBuried matches
// the base, and the object leaves the deletion queue.
void TGUILogix::BuryObject(const TZIP& z) {
  if (IsNoZIP(z) || !FProjector || !IsAlive(z)) return;
  FProjector->Bury(z);
  CheckError();  // reported; the lists are brought up to date all the same
  if (SameZIP(z, FNoteZIP)) LoadNote(z);
  const int at = FDeletionQueue.IndexOf(z);
  if (at >= 0) FDeletionQueue.Delete(at);
  TellBuried(z);
  TellPlace(RecycleZIP);
}

// Only a buried object is raised again. It is not put back into the deletion queue.
void TGUILogix::ResurrectObject(const TZIP& z) {
  if (IsNoZIP(z) || !FProjector || IsAlive(z)) return;
  FProjector->Resurrect(z);
  CheckError();
  if (SameZIP(z, FNoteZIP)) LoadNote(z);
  TellBuried(z);
  TellPlace(RecycleZIP);
}

// For the edited note the buffer answers, and an unsaved new note counts as alive. When reading
// the times fails, buried stays 0 and the object counts as alive.
bool TGUILogix::IsAlive(const TZIP& z) {
  if (SameZIP(z, FNoteZIP)) return IsNoZIP(FNoteZIP) || FBuried == 0;
  if (!FProjector) return true;
  TDateTime created = 0, modified = 0, buried = 0;
  FProjector->GetTimes(z, created, modified, buried);
  CheckError();
  return buried == 0;
}

void TGUILogix::RenameObject(const TZIP& z, const std::string& name) { Rename(z, name, false); }

// The second name is read first so that it is written back unchanged. The utf8 flag picks which
// pair of name accessors is used for both the read and the write.
void TGUILogix::Rename(const TZIP& z, const std::string& name, bool utf8) {
  if (SameZIP(z, FNoteZIP)) {  // stored with the next save
    if (utf8) {
      SetNoteNameUtf8(name);
    } else {
      SetNoteName(name);
    }
    if (!IsNoZIP(z)) TellChanged(z);
    return;
  }
  if (!FProjector) return;
  std::string old_name, name2;
  if (utf8) {
    FProjector->GetNamesUtf8(z, old_name, name2);
  } else {
    FProjector->GetNames(z, old_name, name2);
  }
  if (CheckError()) return;
  if (utf8) {
    FProjector->SetNamesUtf8(z, name, name2);
  } else {
    FProjector->SetNames(z, name, name2);
  }
  if (!CheckError()) TellChanged(z);
}

std::string TGUILogix::GetObjectName(const TZIP& z) {
  if (SameZIP(z, FNoteZIP)) return FNoteName;
  std::string name, name2;
  if (!FProjector) return name;
  FProjector->GetNames(z, name, name2);
  CheckError();
  return name;
}

// Without a projector, or when the check fails, the name counts as taken.
bool TGUILogix::IsNameUnique(const TZIP& folder, const std::string& name) {
  if (!FProjector) return false;
  const bool unique = FProjector->IsNameUnique(folder, name);
  return !CheckError() && unique;
}

TZIP TGUILogix::CreateFolder(const TZIP& parent, const std::string& name) {
  TZIP created;
  if (!FProjector) return created;
  FProjector->CreateFolder(parent, name, created);
  if (!CheckError() && !IsNoZIP(created)) TellAdded(created, parent);
  return created;
}

TZIP TGUILogix::GetRootFolder() {
  TZIP root;
  if (!FProjector) return root;
  FProjector->GetRootZIP(root);
  CheckError();
  return root;
}

// The virtual places and the root have TopZIP above them, while TopZIP and an empty address have
// no parent at all.
TZIP TGUILogix::GetParentFolder(const TZIP& z) {
  TZIP parent;
  if (IsNoZIP(z) || SameZIP(z, TopZIP)) return parent;
  if (SameZIP(z, RemindersZIP) || SameZIP(z, RecycleZIP) || SameZIP(z, PocketZIP)) return TopZIP;
  if (!FProjector) return parent;
  TZIP root;
  FProjector->GetRootZIP(root);
  if (SameZIP(z, root)) return TopZIP;
  FProjector->GetParent(z, parent);  // errors are not reported here
  return parent;
}

// The reminder and recycle places hold only notes, so for any other kind they give an empty list.
// The pocket is filtered by kind, and real folders are asked of the base.
std::unique_ptr<TZIPList> TGUILogix::GetFolderContents(const TZIP& place, std::uint8_t kind) {
  auto result = std::make_unique<TZIPList>();
  if (IsNoZIP(place) || place.CellType != kCellFolder || SameZIP(place, TopZIP) || !FProjector) {
    return result;
  }
  if (SameZIP(place, RemindersZIP)) {
    if (kind == kKindNotes) result->AddList(&FReminderList);
  } else if (SameZIP(place, RecycleZIP)) {
    if (kind == kKindNotes) result->AddList(&FDeletionQueue);
  } else if (SameZIP(place, PocketZIP)) {
    CopyKind(FPocket, kind, *result);
  } else {
    result = FProjector->GetChildren(place, false, kind);
    CheckError();
  }
  return result;
}

std::string TGUILogix::GetFolderLocationText() { return GetLocationText(FPlaceZIP); }

std::string TGUILogix::GetLocationText(const TZIP& place) { return LocationText(place, false); }

// Example: folder B inside A inside the root gives "A\B", because names are put in front while the
// walk goes up, and the root itself is left out. A read error stops the walk and returns the names
// gathered so far.
std::string TGUILogix::LocationText(const TZIP& place, bool utf8) {
  const auto text = [utf8](std::string_view message) { return utf8 ? std::string(message) : Cp(message); };
  const std::string outside = text(msg::kOutsideFolder);
  if (!FProjector) return outside;
  TZIP root;
  FProjector->GetRootZIP(root);
  if (!FProjector->ErrorText().empty()) return outside;
  if (SameZIP(place, root)) return text(msg::kRootLocation);
  if (SameZIP(place, RemindersZIP)) return text(msg::kRemindersLocation);
  if (SameZIP(place, RecycleZIP)) return text(msg::kRecycleLocation);
  if (SameZIP(place, PocketZIP)) return text(msg::kPocketLocation);
  if (SameZIP(place, TopZIP)) return text(msg::kTopLocation);
  if (IsNoZIP(place) || place.CellType != kCellFolder) return outside;

  std::string path;
  TZIP current = place;
  // A damaged base could hold a loop of parents; a path is never longer than
  // the number of folders, which a million steps exceed by far.
  for (int steps = 0; steps < 1000000; ++steps) {
    if (IsNoZIP(current) || SameZIP(current, root) || current.CellType != kCellFolder) break;
    std::string name, name2;
    if (utf8) {
      FProjector->GetNamesUtf8(current, name, name2);
    } else {
      FProjector->GetNames(current, name, name2);
    }
    if (CheckError()) break;
    path = path.empty() ? name : name + "\\" + path;
    TZIP parent;
    FProjector->GetParent(current, parent);
    if (CheckError()) break;
    current = parent;
  }
  return path;
}

// Gives the folder itself first, then the folders below it at every level. PocketInsertRefusal
// uses this to see whether a target lies inside a pocket folder.
std::unique_ptr<TZIPList> TGUILogix::GetFolderTree(const TZIP& folder) {
  auto result = std::make_unique<TZIPList>();
  if (!FProjector || IsNoZIP(folder) || folder.CellType != kCellFolder) return result;
  result->Add(folder);
  std::unique_ptr<TZIPList> below = FProjector->GetChildren(folder, true, kKindFolders);
  if (below) result->AddList(below.get());
  CheckError();
  return result;
}

// The pocket is returned as it is. For the edited note or the current list, a given object that is
// not in the list makes the answer nullptr.
std::unique_ptr<TZIPList> TGUILogix::OutputList(int choice, const TZIP& given) const {
  auto list = std::make_unique<TZIPList>();
  if (choice == kOutputNote) {
    list->Add(FNoteZIP);
  } else if (choice == kOutputList) {
    list->AddList(&FNoteList);
  } else {
    list->AddList(&FPocket);
    return list;
  }
  if (list->IndexOf(given) < 0) return nullptr;
  return list;
}

}  // namespace pelinor
