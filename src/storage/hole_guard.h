// THoleGuard: keeps a damaged hole table from handing out live bytes. A
// hole table damaged into recording as free the bytes of a live record
// would have the next change written over that record, so before the
// first hole of a session is used or merged, Arm() checks that no live
// record starts inside a recorded hole, and notes for each hole the record
// that starts last before it; before a hole recorded at opening is first
// handed out, CheckBeforeUse() checks that this record ends before it. A
// hole the session itself made (or moved the start of) begins where a
// record it freed began, or where a record it placed ends, and needs no
// check. Arming costs one pass over the handle table; each first use reads
// one record length.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/holes_by_page.h"

namespace pelinor {

class TESFBank;

class THoleGuard {
 public:
  using THole = THolesByPage::THole;

  bool Armed() const { return armed_; }
  // Raises the damage error when a live record starts inside a hole; the
  // guard stays unarmed then, so every later change is refused too.
  void Arm(TESFBank& bank, std::vector<THole> holes);
  // Raises the damage error when the hole starting at `start`, recorded
  // at opening and not yet checked, has a live record reaching into it.
  void CheckBeforeUse(TESFBank& bank, std::uint32_t start);
  void Clear();

 private:
  bool armed_ = false;
  // The holes recorded at opening by start, and per hole the record that
  // started last before it (handle index, 0 = none, and offset).
  std::vector<THole> holes_;
  std::vector<std::uint32_t> last_before_, last_start_;
  std::vector<bool> checked_;
};

}  // namespace pelinor
