// Damaged data met while a base is opened, or while one command of the
// user runs, is told once. For the life of a tally the object store's
// damaged-data notices are counted instead of shown one by one, and walks
// over many notes count the notes they could not read; at its end one
// message says how many objects could not be read and what to do (the
// backups beside the base, pelinor-cli check).
//
// Tallies nest: an inner one (the opening inside a command) hands its count
// to the outer one, which tells it. One made quiet (the rows a list draws)
// tells nothing itself; its count still reaches an outer tally. A tally
// belongs to the thread that works with the base, as the hooks do.
#pragma once

#include <string>

#include "objectstore/hooks.h"
#include "logic/user_dialogs.h"

namespace pelinor {

class TDamageTally {
 public:
  enum class TMode { Tell, Quiet };

  explicit TDamageTally(TUserDialogs& dialogs, TMode mode = TMode::Tell);
  // Stops counting; the count is handed on or told unless Finish ran.
  ~TDamageTally();
  TDamageTally(const TDamageTally&) = delete;
  TDamageTally& operator=(const TDamageTally&) = delete;

  // A walk over every note could not read notes; one read of an object
  // failed for damage. Counted by the innermost tally; false when no tally
  // counts (the caller then tells the failure itself).
  static bool CountUnreadable(int notes);
  static bool CountFailedRead();

  // Stops counting and hands the count to the outer tally, or, for the
  // outermost, tells it naming the base file path.
  void Finish(const std::string& path);

  // Objects that could not be read: the notes a walk over all of them
  // missed, when one ran (the other reads meet the same notes); else the
  // failed reads, else the notices.
  int Objects() const {
    return FUnreadable > 0 ? FUnreadable : FFailedReads > 0 ? FFailedReads : FNotices;
  }

 private:
  void Stop();
  // Adds the counts to the outer tally; false for the outermost.
  bool HandOn();

  TUserDialogs& FDialogs;
  TMode FMode;
  TDamageTally* FOuter;
  TDamagedDataHook FPrevious;
  int FNotices = 0;
  int FUnreadable = 0;
  int FFailedReads = 0;
  bool FCounting = true;
};

}  // namespace pelinor
