#include "logic/fresh_base.h"

#include <cerrno>
#include <exception>

#include "platform/held_file_system.h"
#include "storage/rollback_journal.h"

namespace pelinor {
namespace {

// Removes a fresh file left by an earlier run, and its journal; a symbolic
// link under either name goes itself, so that the fresh base is never
// written where one leads.
void RemoveFreshFile(platform::FileSystem& fs, const std::string& fresh) {
  fs.remove(fresh);
  fs.remove(JournalPath(fresh));
}

bool Build(const TFreshBaseSteps& steps, platform::FileSystem& held, const std::string& fresh,
           TFreshResult& failure) {
  try {
    if (steps.build(held, fresh)) return true;
    failure = TFreshResult::Told;
  } catch (const std::exception&) {
    failure = TFreshResult::Failed;
  }
  return false;
}

}  // namespace

TFreshResult ReplaceWithFreshBase(platform::FileSystem& fs, const std::string& path,
                                  const std::string& fresh, const TFreshBaseSteps& steps) {
  platform::HeldFileSystem held(fs);
  if (const int error = held.hold(path)) return error == EWOULDBLOCK ? TFreshResult::Busy : TFreshResult::Failed;
  try {
    // The copy reads the base as its last complete change left it.
    RecoverInterruptedCommit(held, path, held.held());
  } catch (const std::exception&) {
    return TFreshResult::Failed;
  }
  RemoveFreshFile(fs, fresh);
  TFreshResult failure = TFreshResult::Failed;
  if (!Build(steps, held, fresh, failure)) {
    RemoveFreshFile(fs, fresh);
    return failure;
  }
  if (platform::sync_file(fs, fresh) != 0) {
    RemoveFreshFile(fs, fresh);
    return TFreshResult::Failed;
  }
  if (steps.before_rename && !steps.before_rename(held)) {
    RemoveFreshFile(fs, fresh);
    return TFreshResult::Told;
  }
  if (fs.rename(fresh, path) != 0) {
    RemoveFreshFile(fs, fresh);
    return TFreshResult::Failed;
  }
  // Makes the rename durable. Should the folder fail to sync, a power cut
  // may leave the old base or the new one under the name, both whole.
  return fs.sync_dir(path) == 0 ? TFreshResult::Done : TFreshResult::Unsynced;
}

}  // namespace pelinor
