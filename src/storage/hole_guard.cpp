/*
 * Arm sorts the holes read at opening, checks each live record's start against the first hole that
 * ends after it, and notes for each hole the record that starts last before it. CheckBeforeUse
 * later finds a hole by its start and, once per hole, measures that noted record against it. Arm
 * calls Clear itself, so a second Arm replaces all earlier state.
 */
#include "storage/hole_guard.h"

#include <algorithm>
#include <string>

#include "storage/esf_bank.h"

namespace pelinor {
namespace {

[[noreturn]] void RaiseOverlap(std::uint32_t index, std::uint32_t at) {
  RaiseDamaged("a recorded hole overlaps the record of atom " + std::to_string(index), at);
}

}  // namespace

void THoleGuard::Clear() {
  armed_ = false;
  holes_.clear();
  last_before_.clear();
  last_start_.clear();
  checked_.clear();
}

void THoleGuard::Arm(TESFBank& bank, std::vector<THole> holes) {
  Clear();
  // With no holes the guard is armed over empty vectors, and CheckBeforeUse then finds nothing.
  if (holes.empty()) {
    armed_ = true;
    return;
  }
  const THolesByPage by_page(std::move(holes), bank.GetFileSize());
  const auto& sorted = by_page.Holes();
  const std::size_t count = sorted.size();
  last_before_.assign(count, 0);
  last_start_.assign(count, 0);
  bank.HandleManager().ForEachRecord([&](std::uint32_t index, std::uint32_t start) {
    const std::size_t i = by_page.FirstEndingAfter(start);
    if (i == count) return;
    // The first hole ending after the record's start begins at or before it, so the record starts
    // inside that hole.
    if (sorted[i].start <= start) RaiseOverlap(index, sorted[i].start);
    // Otherwise the record lies before hole i; the record with the largest start is kept, and
    // index 0 means none has been seen yet.
    if (last_before_[i] == 0 || start > last_start_[i]) {
      last_before_[i] = index;
      last_start_[i] = start;
    }
  });
  holes_ = sorted;
  checked_.assign(count, false);
  armed_ = true;
}

void THoleGuard::CheckBeforeUse(TESFBank& bank, std::uint32_t start) {
  const auto it = std::lower_bound(holes_.begin(), holes_.end(), start,
                                   [](const THole& h, std::uint32_t at) { return h.start < at; });
  // lower_bound finds the first hole starting at or after start; a start that matches none is a
  // hole this session made.
  if (it == holes_.end() || it->start != start) return;  // a hole of this session
  const std::size_t i = static_cast<std::size_t>(it - holes_.begin());
  if (checked_[i]) return;
  const std::uint32_t index = last_before_[i];
  // A record the session moved or freed no longer holds those bytes.
  const TAtomHandle h = bank.OwnHandle(index);
  // Only a record still at the offset noted while arming is measured: its whole record size from
  // there must not reach past the hole's start.
  if (index != 0 && bank.HandleManager().GetOffset(h) == last_start_[i]) {
    TAtomManager& atoms = bank.AtomManager();
    if (last_start_[i] + std::uint64_t{atoms.RecordSize(atoms.ReadLength(h))} > start) RaiseOverlap(index, start);
  }
  checked_[i] = true;
}

}  // namespace pelinor
