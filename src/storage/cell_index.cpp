#include "storage/cell_index.h"

#include <string>
#include <unordered_set>

#include "storage/esf_bank.h"

namespace pelinor {

// Index nodes: body = 4-byte key; link 1 first child, link 4 next sibling.
TCellIndex::Children TCellIndex::Walk(TESFBank& bank, TAtomHandle parent) {
  Children children;
  std::unordered_set<std::uint32_t> visited;
  TAtomHandle child = bank.GetLink(parent, 1);
  while (!child.IsNull()) {
    if (!visited.insert(child.Index).second)
      RaiseDamaged("sibling list of cell node " + std::to_string(parent.Index) + " loops", child.Index);
    TAtom atom(bank, child);
    const TAtomRec& rec = atom.Rec();
    if (rec.Length() < 4)
      RaiseDamaged("cell node " + std::to_string(child.Index) + " has no key", child.Index);
    children.by_key.try_emplace(esf::GetU32(rec.Body.data()), child.Index);
    children.last = child.Index;
    child = rec.Links[3];
  }
  return children;
}

TCellIndex::Lookup TCellIndex::Find(TESFBank& bank, TAtomHandle parent, std::uint32_t key) {
  auto it = nodes_.find(parent.Index);
  if (it == nodes_.end()) {
    Children walked = Walk(bank, parent);  // only a complete walk is kept
    it = nodes_.emplace(parent.Index, std::move(walked)).first;
    Log({true, parent.Index, 0, 0});
  }
  const Children& children = it->second;
  auto found = children.by_key.find(key);
  return {found == children.by_key.end() ? 0 : found->second, children.last};
}

void TCellIndex::Added(std::uint32_t parent, std::uint32_t key, std::uint32_t child) {
  auto it = nodes_.find(parent);
  if (it == nodes_.end()) return;  // not walked yet: a later walk finds the child
  Children& children = it->second;
  Log({false, parent, key, children.last});
  children.by_key.try_emplace(key, child);
  children.last = child;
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
    if (u.walked) {
      nodes_.erase(u.parent);
      continue;
    }
    auto it = nodes_.find(u.parent);
    if (it == nodes_.end()) continue;
    it->second.by_key.erase(u.key);
    it->second.last = u.prev_last;
  }
}

}  // namespace pelinor
