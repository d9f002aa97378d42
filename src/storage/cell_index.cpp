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
    const TAtomView view = bank.PeekAtom(bank.OwnHandle(child));
    if (view.Length < 4)
      RaiseDamaged("cell node " + std::to_string(child) + " has no key", child);
    // A link that crossed into another list, or further along this one,
    // would make other cells pass for this parent's or hide some of its
    // own (a folder read as empty, say): each child names its parent and
    // the child before it.
    if (bank.OwnIndex(view.Links[2]) != parent.Index || bank.OwnIndex(view.Links[1]) != walk.last)
      RaiseDamaged("cell node " + std::to_string(child) + " in the list of node " +
                       std::to_string(parent.Index) + " names another parent or predecessor",
                   child);
    walk.last = child;
    walk.next = bank.OwnIndex(view.Links[3]);
    const ChildKey entry{parent.Index, view.Key};
    if (children_.Insert(entry, child).second) {
      NoteChild(entry);
      if (view.Key == key) found = child;
    }
  }
  *walks_.Find(parent.Index) = walk;
  return {found, found == 0 ? walk.last : 0};
}

void TCellIndex::Added(std::uint32_t parent, std::uint32_t key, std::uint32_t child) {
  Walk* walk = walks_.Find(parent);
  if (walk == nullptr || walk->next != 0) return;  // a later walk finds the child
  NoteWalk(parent, true, *walk);
  walk->last = child;
  ++walk->steps;
  const ChildKey entry{parent, key};
  if (children_.Insert(entry, child).second) NoteChild(entry);
}

// Each atom but the roots is one child; parents are fewer: an object's
// name and version nodes above its several section cells, about one atom
// in four.
void TCellIndex::Reserve(std::uint32_t atoms) {
  children_.Reserve(atoms);
  walks_.Reserve(atoms / 4);
}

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
