/*
 * Keeps no state of its own: both functions go straight to the storage engine's two global flags.
 */
#include "objectstore/write_safety.h"

#include "storage/media_bank.h"

namespace pelinor {

void SetWriteSafety(const TWriteSafety& safety) {
  WriteThroughEnabled = safety.WriteThrough;
  JournalEnabled = safety.Journal;
}

TWriteSafety WriteSafety() { return {WriteThroughEnabled, JournalEnabled}; }

}  // namespace pelinor
