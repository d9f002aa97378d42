// A command that works through many notes in one go (postponing all
// reminders, all deletions) meets the same refusal for note after note.
// Instead of a modal box per note, the first refusal of a kind asks once
// whether to skip every such note or to stop; at the end one message says
// how many notes were left unchanged and why.
#pragma once

#include <string_view>
#include <vector>

#include "logic/logic_texts.h"
#include "logic/user_dialogs.h"

namespace pelinor {

class TBatchRefusals {
 public:
  explicit TBatchRefusals(TUserDialogs& dialogs) : FDialogs(dialogs) {}

  // A note was refused with reason (the message a single change would
  // show). True: the note is left as it is and the loop goes on; false: the
  // user chose to stop here. Asks only at the first refusal of a reason.
  bool Refused(const TMessage& reason);
  // The notes left unchanged, per reason, in one message; nothing when no
  // note was refused. The count is then cleared.
  void Report();

  int Count() const;

 private:
  struct TKind {
    TMessage Reason;
    int Count = 0;
  };
  TUserDialogs& FDialogs;
  std::vector<TKind> FKinds;
};

}  // namespace pelinor
