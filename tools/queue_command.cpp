/*
 * Lists the deletion queue by calling RunDueList with reminders set to false.
 */
#include "base_session.h"

namespace pelinor::cli {

int RunDueList(CommandArgs args, std::ostream& out, std::ostream& err, bool reminders);

int RunQueue(CommandArgs args, std::ostream& out, std::ostream& err) {
  return RunDueList(args, out, err, false);
}

}  // namespace pelinor::cli
