// TCellIndex: an in-memory index of the children of the cell-tree nodes that
// have been walked, so that finding a child by key does not walk its
// siblings again. It follows the database's transactions: what a rolled-back
// transaction added or walked is forgotten again.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "storage/atom_handle.h"

namespace pelinor {

class TESFBank;

class TCellIndex {
 public:
  struct Lookup {
    std::uint32_t child = 0;  // atom Index of the child with the key, 0 = none
    std::uint32_t last = 0;   // last child in the list, 0 = no children
  };

  // Looks the key up among the children of `parent`, walking the sibling
  // list from the file the first time this parent is asked about.
  Lookup Find(TESFBank& bank, TAtomHandle parent, std::uint32_t key);
  // Records a child just appended to the end of parent's list.
  void Added(std::uint32_t parent, std::uint32_t key, std::uint32_t child);

  void BeginTransaction();
  void Commit();
  void Rollback();

 private:
  struct Children {
    std::unordered_map<std::uint32_t, std::uint32_t> by_key;  // first child with each key
    std::uint32_t last = 0;
  };
  struct Undo {
    bool walked;  // true: forget the whole parent; false: forget one added key
    std::uint32_t parent;
    std::uint32_t key;
    std::uint32_t prev_last;
  };

  Children Walk(TESFBank& bank, TAtomHandle parent);
  void Log(const Undo& u) {
    if (!marks_.empty()) undo_.push_back(u);
  }

  std::unordered_map<std::uint32_t, Children> nodes_;
  std::vector<Undo> undo_;
  std::vector<std::size_t> marks_;  // undo_ size at each open transaction
};

}  // namespace pelinor
