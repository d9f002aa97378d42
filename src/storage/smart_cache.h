// TSmartCache: the versioned atom cache of one bank, and its transactions.
//
// Invariants:
//   1. A stack's versions are ordered by Level, newest (highest) first, with
//      at most one version per level.
//   2. The file is written only at depth 0: a released modification outside
//      any transaction is saved at once, one inside waits for the outermost
//      commit.
//   3. Only stacks with exactly one unlocked, unmodified version are purged,
//      and only at depth 0, outside the walk of a commit or rollback.
//   4. Every stack with a version above level 0 is listed in touched_ at that
//      level, so commit and rollback visit only what the transaction changed.
//
// Stacks are hashed by the key of a 64-bucket index (bucket = Index & 63,
// then Index >> 6 within a bucket); commits and purges walk them in the
// order of that key, which decides where rewritten records land in the file.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "storage/atom_rec.h"

namespace pelinor {

class TVesBank;

class TSmartCache {
 public:
  static constexpr int kDefaultCapacity = 8000;

  explicit TSmartCache(TVesBank& bank) : bank_(bank) {}
  TSmartCache(const TSmartCache&) = delete;
  TSmartCache& operator=(const TSmartCache&) = delete;

  // IAtomCache
  int GetCount() const { return static_cast<int>(stacks_.size()); }
  int GetCapacity() const { return capacity_; }
  void SetCapacity(int n) { capacity_ = n; }
  void SetWriteBack(bool) {}  // accepted and ignored
  TAtomRec* Peek(TAtomHandle h);
  TAtomRec* Fetch(TAtomHandle h, bool for_write = false);
  void Put(TAtomRec* rec);
  TAtomHandle CreateAtom(std::uint32_t length);
  void DeleteAtom(TAtomHandle h);
  void ResizeAtom(TAtomHandle h, std::uint32_t length);
  void DropClean();
  // Drops every version of every atom, modified ones too, and every open
  // transaction: the bank's file is to be read afresh. False, with nothing
  // dropped, while a user still holds an atom locked.
  bool Clear();

  // ITransactionManager
  int GetDepth() const { return depth_; }
  void BeginTransaction();
  void Commit();
  void Rollback();

  // For tests and diagnostics.
  int VersionCount(TAtomHandle h) const;

 private:
  struct TAtomStack {
    TAtomHandle Handle;
    std::vector<std::unique_ptr<TAtomRec>> Versions;  // [0] = newest
    std::uint64_t Stamp = 0;
  };
  using StackMap = std::unordered_map<std::uint64_t, TAtomStack>;

  static std::uint64_t KeyOf(TAtomHandle h) {
    return (static_cast<std::uint64_t>(h.Index & 63) << 32) | (h.Index >> 6);
  }
  std::unique_ptr<TAtomRec> NewRec();
  void Recycle(std::unique_ptr<TAtomRec> rec);
  void Touch(std::uint64_t key, int level);
  void EndLevel(void (TSmartCache::*finish_stack)(std::uint64_t));
  void CommitStack(std::uint64_t key);
  void RollbackStack(std::uint64_t key);
  void PurgeCheck();
  void Purge(int n);

  TVesBank& bank_;
  StackMap stacks_;
  std::vector<std::unique_ptr<TAtomRec>> pool_;  // idle records for reuse
  // [level] stacks changed there, in any order and possibly repeated
  std::vector<std::vector<std::uint64_t>> touched_;
  int depth_ = 0;
  bool ending_level_ = false;  // a commit or rollback is putting its stacks back
  int capacity_ = kDefaultCapacity;
  std::uint64_t counter_ = 0;
};

}  // namespace pelinor
