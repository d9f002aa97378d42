#include "storage/cell_index.h"

#include <string>

#include "storage/esf_bank.h"

namespace pelinor {

// Index nodes: body = 4-byte key; link 1 first child, link 2 previous
// sibling, link 3 parent, link 4 next sibling.
TCellIndex::Walk TCellIndex::StartWalk(TESFBank& bank, TAtomHandle parent) {
  if (const Walk* walk = walks_.Find(parent.Index)) return *walk;
  Walk fresh;
  fresh.next = bank.OwnIndex(bank.PeekAtom(parent).Links[0]);
  NoteWalk(parent.Index, false, Walk{});
  walks_.Insert(parent.Index, fresh);
  return fresh;
}

// Reads one child of `parent`'s sibling list, the one after `before` (0 =
// the first): its key and the next sibling's Index. A link that crossed
// into another list, or further along this one, would make other cells
// pass for this parent's or hide some of its own (a folder read as empty,
// say): each child names its parent and the child before it.
TCellIndex::Sibling TCellIndex::ReadSibling(TESFBank& bank, std::uint32_t parent,
                                            std::uint32_t child, std::uint32_t before) {
  const TAtomView view = bank.PeekAtom(bank.OwnHandle(child));
  if (view.Length < 4)
    RaiseDamaged("cell node " + std::to_string(child) + " has no key", child);
  if (bank.OwnIndex(view.Links[2]) != parent || bank.OwnIndex(view.Links[1]) != before)
    RaiseDamaged("cell node " + std::to_string(child) + " in the list of node " +
                     std::to_string(parent) + " names another parent or predecessor",
                 child);
  return {view.Key, bank.OwnIndex(view.Links[3])};
}

TCellIndex::Lookup TCellIndex::Find(TESFBank& bank, TAtomHandle parent, std::uint32_t key) {
  if (const std::uint32_t* child = children_.Find({parent.Index, key})) return {*child, 0, true};
  Walk walk = StartWalk(bank, parent);
  if (walk.next == 0) return {0, walk.last};
  NoteWalk(parent.Index, true, walk);
  // Every child read is recorded, so each is read once however the keys
  // asked for follow each other.
  std::uint32_t found = 0;
  while (walk.next != 0 && found == 0) {
    const std::uint32_t child = walk.next;
    // A list without a loop cannot hold more children than there are handles.
    if (++walk.steps > bank.HandleManager().EntryCount())
      RaiseDamaged("sibling list of cell node " + std::to_string(parent.Index) + " loops", child);
    const Sibling sibling = ReadSibling(bank, parent.Index, child, walk.last);
    walk.last = child;
    walk.next = sibling.next;
    const ChildKey entry{parent.Index, sibling.key};
    if (children_.Insert(entry, child).second) {
      NoteChild(entry);
      if (sibling.key == key) found = child;
    }
  }
  *walks_.Find(parent.Index) = walk;
  return {found, found == 0 ? walk.last : 0};
}

// The first children are read straight from the file, where an object's
// few nodes lie side by side and are about to be read anyway: no entry of
// the large tables is touched (each costs a miss of the processor's cache
// at a million cells). The children read are kept for the parent asked
// about last, as its sections are looked up one after another. The first
// child with the key is the same answer the index gives; a longer list is
// left to the index.
TCellIndex::Lookup TCellIndex::FindAmongFew(TESFBank& bank, TAtomHandle parent, std::uint32_t key) {
  if (few_.parent != parent.Index) {
    few_ = FewChildren{};
    few_.next = bank.OwnIndex(bank.PeekAtom(parent).Links[0]);
    few_.parent = parent.Index;
  }
  for (std::uint32_t i = 0; i < few_.count; ++i) {
    if (few_.keys[i] == key) return {few_.children[i], 0, true};
  }
  while (few_.next != 0 && few_.count < kFewChildren) {
    const std::uint32_t child = few_.next;
    const Sibling sibling = ReadSibling(bank, parent.Index, child, few_.Last());
    few_.keys[few_.count] = sibling.key;
    few_.children[few_.count++] = child;
    few_.next = sibling.next;
    if (sibling.key == key) return {child, 0, true};
  }
  if (few_.next == 0) return {0, few_.Last(), true};
  return Find(bank, parent, key);
}

void TCellIndex::Added(std::uint32_t parent, std::uint32_t key, std::uint32_t child) {
  if (few_.parent == parent) few_ = FewChildren{};
  Walk* walk = walks_.Find(parent);
  if (walk == nullptr || walk->next != 0) return;  // a later walk finds the child
  NoteWalk(parent, true, *walk);
  walk->last = child;
  ++walk->steps;
  const ChildKey entry{parent, key};
  if (children_.Insert(entry, child).second) NoteChild(entry);
}

// The index holds the children of long lists: the objects of each kind,
// one for every four atoms or more (an object has a name node, a version
// node and several section cells, which are found among few). Parents of
// long lists are a handful.
void TCellIndex::Reserve(std::uint32_t atoms) { children_.Reserve(atoms / 4); }

void TCellIndex::NoteWalk(std::uint32_t parent, bool existed, const Walk& was) {
  if (Logging()) undo_.push_back({false, {parent, 0}, existed, was});
}

void TCellIndex::NoteChild(const ChildKey& entry) {
  if (Logging()) undo_.push_back({true, entry, false, Walk{}});
}

void TCellIndex::BeginTransaction() { marks_.push_back(undo_.size()); }

void TCellIndex::Commit() {
  if (marks_.empty()) return;
  marks_.pop_back();
  if (marks_.empty()) undo_.clear();
}

void TCellIndex::Rollback() {
  if (marks_.empty()) return;
  const std::size_t mark = marks_.back();
  marks_.pop_back();
  few_ = FewChildren{};
  while (undo_.size() > mark) {
    const Undo u = undo_.back();
    undo_.pop_back();
    if (u.child_entry) {
      children_.Erase(u.entry);
    } else if (!u.existed) {
      walks_.Erase(u.entry.parent);
    } else if (Walk* walk = walks_.Find(u.entry.parent)) {
      *walk = u.was;
    }
  }
}

}  // namespace pelinor
