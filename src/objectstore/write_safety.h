// How the bases opened from now on write their file. The storage engine
// reads these switches when a bank object is made; callers above the object
// store set them here only.
#pragma once

namespace pelinor {

struct TWriteSafety {
  // Every write reaches the disk before it returns.
  bool WriteThrough = false;
  // Changes go through the rollback journal; off only to measure its cost
  // (a crash in a commit can then leave a damaged base).
  bool Journal = true;
};

void SetWriteSafety(const TWriteSafety& safety);
TWriteSafety WriteSafety();

}  // namespace pelinor
