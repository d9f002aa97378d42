// TCellIndex: an in-memory index of the children of the cell-tree nodes,
// so that finding a child by key does not walk its siblings again. A
// sibling list is walked lazily: only as far as the key asked for, and on
// from there when a later key is further on. Each step reads the child's
// links and key only, without taking the atom into the cache.
//
// Everything lives in two flat tables (no allocation per entry), so a base
// of a million cells is indexed and torn down cheaply. The index follows
// the database's transactions: what a rolled-back transaction added or
// walked is forgotten again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "storage/atom_handle.h"
#include "storage/probe_table.h"

namespace pelinor {

class TESFBank;

class TCellIndex {
 public:
  struct Lookup {
    std::uint32_t child = 0;  // atom Index of the first child with the key, 0 = none
    std::uint32_t last = 0;   // when there is none: the last child in the list, 0 = no children
    bool known = false;       // found among the children indexed before, or among a few read at once
  };

  // Looks the key up among the children of `parent`, reading the sibling
  // list from the file as far as needed. Raises a damage error for a list
  // that loops or a child without a key.
  Lookup Find(TESFBank& bank, TAtomHandle parent, std::uint32_t key);
  // The same answer for a parent that usually has few children: the first
  // kFewChildren are read from the file without the index (and count as
  // known); a longer list is looked up by Find.
  Lookup FindAmongFew(TESFBank& bank, TAtomHandle parent, std::uint32_t key);
  static constexpr std::uint32_t kFewChildren = 8;
  // Records a child just appended to the end of a list that Find walked
  // to its end.
  void Added(std::uint32_t parent, std::uint32_t key, std::uint32_t child);
  // Makes room for the children of a base of `atoms` atoms at once: a walk
  // that is about to read every cell then never rehashes the index while
  // it grows (each rehash moves every entry again).
  void Reserve(std::uint32_t atoms);

  void BeginTransaction();
  void Commit();
  void Rollback();

 private:
  // How far the sibling list of one parent has been read.
  struct Walk {
    std::uint32_t next = 0;   // next child to read; 0 = read to its end
    std::uint32_t last = 0;   // last child read; 0 = none yet
    std::uint32_t steps = 0;  // children read, to notice a list that loops
  };
  struct ChildKey {
    std::uint32_t parent = 0;  // never 0 for a real entry
    std::uint32_t key = 0;
    bool operator==(const ChildKey&) const = default;
  };
  // Eight neighbouring keys of one parent share a run of slots: the
  // sections of an object (keys 0 to 7) and objects made one after another
  // are looked up together, and then cost one or two cache lines, not eight.
  struct HashChild {
    std::size_t operator()(const ChildKey& k) const {
      return MixBits((std::uint64_t{k.parent} << 32) | (k.key >> 3)) + (k.key & 7);
    }
  };
  struct HashParent {
    std::size_t operator()(std::uint32_t p) const { return MixBits(p); }
  };
  // One undo step: forget a child entry, or put a walk back as it was
  // (forget it when it did not exist before).
  struct Undo {
    bool child_entry;
    ChildKey entry;
    bool existed;
    Walk was;
  };

  struct Sibling {
    std::uint32_t key = 0;
    std::uint32_t next = 0;  // Index of the next sibling, 0 = the last one
  };
  // Raises a damage error for a child without a key or one that names
  // another parent or predecessor.
  static Sibling ReadSibling(TESFBank& bank, std::uint32_t parent, std::uint32_t child,
                             std::uint32_t before);
  Walk StartWalk(TESFBank& bank, TAtomHandle parent);
  void NoteWalk(std::uint32_t parent, bool existed, const Walk& was);
  void NoteChild(const ChildKey& entry);
  bool Logging() const { return !marks_.empty(); }

  // The children FindAmongFew read of the parent it was asked about last,
  // in the order of the list. Forgotten when that list grows and at a
  // rollback.
  struct FewChildren {
    std::uint32_t parent = 0;  // 0 = none
    std::uint32_t next = 0;    // next child to read; 0 = read to the end of the list
    std::uint32_t count = 0;
    std::array<std::uint32_t, kFewChildren> keys{}, children{};
    std::uint32_t Last() const { return count == 0 ? 0 : children[count - 1]; }
  };
  FewChildren few_;
  TProbeTable<std::uint32_t, Walk, HashParent> walks_;
  TProbeTable<ChildKey, std::uint32_t, HashChild> children_;  // first child with each key
  std::vector<Undo> undo_;
  std::vector<std::size_t> marks_;  // undo_ size at each open transaction
};

}  // namespace pelinor
