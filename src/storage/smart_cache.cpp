#include "storage/smart_cache.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "storage/ves_bank.h"

namespace pelinor {
namespace {

constexpr std::size_t kPoolLimit = 4096;
constexpr std::size_t kPooledBodyLimit = 1024;
constexpr std::uint64_t kNoStack = std::numeric_limits<std::uint64_t>::max();

// Invariant 1: newest (highest level) first, at most one version per level,
// none above the open transactions.
[[maybe_unused]] bool LevelsDescend(const std::vector<std::unique_ptr<TAtomRec>>& versions, int depth) {
  for (std::size_t i = 0; i < versions.size(); ++i) {
    if (versions[i]->Level > depth) return false;
    if (i > 0 && versions[i - 1]->Level <= versions[i]->Level) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<TAtomRec> TSmartCache::NewRec() {
  if (pool_.empty()) return std::make_unique<TAtomRec>();
  auto rec = std::move(pool_.back());
  pool_.pop_back();
  return rec;
}

void TSmartCache::Recycle(std::unique_ptr<TAtomRec> rec) {
  if (pool_.size() >= kPoolLimit) return;
  rec->Reset();
  if (rec->Body.capacity() > kPooledBodyLimit) rec->Body.shrink_to_fit();
  pool_.push_back(std::move(rec));
}

void TSmartCache::Touch(std::uint64_t key, int level) {
  if (level <= 0) return;
  if (touched_.size() <= static_cast<std::size_t>(level)) touched_.resize(level + 1);
  touched_[level].push_back(key);
}

TAtomRec* TSmartCache::Peek(TAtomHandle h) {
  auto it = stacks_.find(KeyOf(h));
  if (it == stacks_.end() || it->second.Versions.empty()) return nullptr;
  return it->second.Versions.front().get();
}

int TSmartCache::VersionCount(TAtomHandle h) const {
  auto it = stacks_.find(KeyOf(h));
  return it == stacks_.end() ? 0 : static_cast<int>(it->second.Versions.size());
}

TAtomRec* TSmartCache::Fetch(TAtomHandle h, bool for_write) {
  const std::uint64_t key = KeyOf(h);
  auto [it, inserted] = stacks_.try_emplace(key);
  TAtomStack& stack = it->second;
  stack.Handle = h;
  stack.Stamp = ++counter_;
  auto& versions = stack.Versions;

  if (!versions.empty()) {
    if (for_write) {
      for (const auto& v : versions)
        if (v->LockCount > 0) throw EBankError(kLockedAtomMessage);
    }
    TAtomRec& top = *versions.front();
    if (top.Flags & kAtomDeleted) throw EInvalidHandle();
    if (top.Level < depth_) {
      auto copy = NewRec();
      copy->Handle = h;
      copy->CopyContent(top);
      copy->Level = depth_;
      versions.insert(versions.begin(), std::move(copy));
      Touch(key, depth_);
    }
    assert(LevelsDescend(versions, depth_));
    return versions.front().get();
  }

  auto rec = NewRec();
  rec->Handle = h;
  try {
    bank_.LoadAtom(*rec);
  } catch (...) {
    Recycle(std::move(rec));
    stacks_.erase(it);
    throw;
  }
  rec->Level = depth_;
  versions.insert(versions.begin(), std::move(rec));
  Touch(key, depth_);
  assert(LevelsDescend(versions, depth_));
  return versions.front().get();
}

void TSmartCache::Put(TAtomRec* rec) {
  auto it = stacks_.find(KeyOf(rec->Handle));
  if (it == stacks_.end()) return;
  auto& versions = it->second.Versions;
  auto pos = std::find_if(versions.begin(), versions.end(),
                          [rec](const auto& v) { return v.get() == rec; });
  if (pos == versions.end()) return;

  // Invariant 2: only a version of level 0 reaches the file, and only
  // outside every transaction.
  if (rec->Flags != 0 && rec->Level == 0 && depth_ == 0) {
    if (!(rec->Flags & kAtomDeleted)) {
      bank_.SaveAtom(*rec);
    } else {
      bank_.DeleteAtomRecord(rec->Handle);
      Recycle(std::move(*pos));
      versions.erase(pos);
      if (versions.empty()) stacks_.erase(it);
    }
  } else if (rec->Flags == 0 && pos + 1 != versions.end()) {
    // An unchanged copy made for a deeper level is of no further use.
    Recycle(std::move(*pos));
    versions.erase(pos);
  }
  PurgeCheck();
}

TAtomHandle TSmartCache::CreateAtom(std::uint32_t length) {
  TAtomHandle h = bank_.CreateAtomRecord(length);
  if (depth_ > 0) {
    TAtomRec* rec = Fetch(h);
    rec->Flags |= kAtomCreated;
    Put(rec);
  }
  return h;
}

void TSmartCache::DeleteAtom(TAtomHandle h) {
  if (depth_ >= 1) {
    TAtomRec* rec = Fetch(h, true);
    rec->Flags |= kAtomDeleted;
    Put(rec);
    return;
  }
  auto it = stacks_.find(KeyOf(h));
  if (it != stacks_.end()) {
    auto& versions = it->second.Versions;
    if (!versions.empty() && versions.front()->LockCount > 0) throw EBankError(kLockedAtomMessage);
    for (auto& v : versions) Recycle(std::move(v));
    stacks_.erase(it);
  }
  bank_.DeleteAtomRecord(h);
}

void TSmartCache::ResizeAtom(TAtomHandle h, std::uint32_t length) {
  TAtomRec* rec = Fetch(h, true);
  rec->SetLength(length);
  Put(rec);
}

void TSmartCache::BeginTransaction() { ++depth_; }

void TSmartCache::Commit() { EndLevel(&TSmartCache::CommitStack); }

// Closes the innermost transaction: every stack it touched is committed or
// rolled back, in the walk order of the index.
void TSmartCache::EndLevel(void (TSmartCache::*finish_stack)(std::uint64_t)) {
  if (depth_ == 0) return;
  --depth_;
  const std::size_t level = static_cast<std::size_t>(depth_) + 1;
  if (level < touched_.size()) {
    std::vector<std::uint64_t> keys = std::move(touched_[level]);
    touched_[level].clear();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // The stacks put back one by one are purged once, after all of them:
    // a check per stack would walk the whole cache again and again while
    // most stacks still wait to be written.
    ending_level_ = true;
    try {
      for (std::uint64_t key : keys) (this->*finish_stack)(key);
    } catch (...) {
      ending_level_ = false;
      throw;
    }
    ending_level_ = false;
  }
  PurgeCheck();
}

// Lowers the stack's newest version to the current depth, merging it into
// the version already there.
void TSmartCache::CommitStack(std::uint64_t key) {
  auto it = stacks_.find(key);
  if (it == stacks_.end() || it->second.Versions.empty()) return;
  auto& versions = it->second.Versions;
  TAtomRec* top = versions.front().get();
  if (top->Level <= depth_) return;
  top->Level = depth_;
  if (depth_ == 0) top->Flags &= ~kAtomCreated;
  if (versions.size() > 1 && versions[1]->Level >= top->Level) {
    // The newest content replaces the older version at this level. The
    // newest object is kept (users may still point at it); it inherits the
    // older version's flags, so a deletion or creation carries over.
    top->Flags |= versions[1]->Flags;
    Recycle(std::move(versions[1]));
    versions.erase(versions.begin() + 1);
  }
  assert(LevelsDescend(versions, depth_));
  Touch(key, depth_);
  Put(top);
}

void TSmartCache::Rollback() { EndLevel(&TSmartCache::RollbackStack); }

void TSmartCache::RollbackStack(std::uint64_t key) {
  auto it = stacks_.find(key);
  if (it == stacks_.end() || it->second.Versions.empty()) return;
  auto& versions = it->second.Versions;
  if (versions.front()->Level <= depth_) return;
  const bool created = versions.front()->Flags & kAtomCreated;
  const TAtomHandle handle = it->second.Handle;
  Recycle(std::move(versions.front()));
  versions.erase(versions.begin());
  assert(LevelsDescend(versions, depth_));
  if (versions.empty()) {
    stacks_.erase(it);
    // An atom created inside the transaction disappears with it.
    if (created) bank_.DeleteAtomRecord(handle);
  }
}

void TSmartCache::PurgeCheck() {
  if (depth_ != 0 || ending_level_) return;
  const int count = GetCount();
  if (count > capacity_ + capacity_ / 2) Purge(count - capacity_ / 2);
}

// Drops up to n stacks: unlocked, unmodified single versions only; those not
// fetched in the recent half of the access counter go first, in walk order,
// then the recent ones in reverse walk order.
void TSmartCache::Purge(int n) {
  std::vector<std::uint64_t> walk;  // every stack, in the index's order
  walk.reserve(stacks_.size());
  for (const auto& entry : stacks_) walk.push_back(entry.first);
  std::sort(walk.begin(), walk.end());

  std::vector<std::uint64_t> candidates(walk.size(), kNoStack);
  std::size_t low = 0;
  std::size_t high = candidates.size();
  int remaining = n;
  for (std::uint64_t key : walk) {
    auto it = stacks_.find(key);
    TAtomStack& stack = it->second;
    if (stack.Versions.empty()) {
      stacks_.erase(it);
      remaining = std::max(0, remaining - 1);
      ++low;
      continue;
    }
    const TAtomRec& only = *stack.Versions.front();
    if (stack.Versions.size() == 1 && only.LockCount == 0 && only.Flags == 0) {
      if (stack.Stamp <= counter_ / 2) candidates[low++] = key;
      else candidates[--high] = key;
    } else {
      --high;
    }
    stack.Stamp = 0;
  }
  for (std::size_t i = 0; i < candidates.size() && remaining >= 1; ++i) {
    if (candidates[i] == kNoStack) continue;
    auto it = stacks_.find(candidates[i]);
    Recycle(std::move(it->second.Versions.front()));
    stacks_.erase(it);
    --remaining;
  }
  counter_ = 0;
}

void TSmartCache::DropClean() {
  for (auto it = stacks_.begin(); it != stacks_.end();) {
    auto& versions = it->second.Versions;
    for (auto v = versions.end(); v != versions.begin();) {
      --v;
      if ((*v)->LockCount == 0 && (*v)->Flags == 0) {
        Recycle(std::move(*v));
        v = versions.erase(v);
      }
    }
    it = versions.empty() ? stacks_.erase(it) : std::next(it);
  }
}

bool TSmartCache::Clear() {
  for (const auto& entry : stacks_) {
    for (const auto& v : entry.second.Versions)
      if (v->LockCount > 0) return false;
  }
  for (auto& entry : stacks_) {
    for (auto& v : entry.second.Versions) Recycle(std::move(v));
  }
  stacks_.clear();
  touched_.clear();
  depth_ = 0;
  ending_level_ = false;
  counter_ = 0;
  return true;
}

}  // namespace pelinor
