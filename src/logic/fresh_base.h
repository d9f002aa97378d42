// A base replaced by a fresh file built beside it: the squeeze, and a
// change of a base's protection (encrypting it, or opening it up again).
// The base stays locked against every other writer from before it is read
// until the fresh file has taken its name, so nothing saved meanwhile is
// left behind in the old file; the fresh file reaches the disk before its
// name replaces the old one (whatever the write-through option says), and
// the rename over the old name is atomic, so a crash or a kill at any
// moment leaves the old base or the new one under the name, never a mix.
#pragma once

#include <functional>
#include <string>

#include "platform/file_system.h"

namespace pelinor {

struct TFreshBaseSteps {
  // Makes the fresh file from the base. Openings of the base go through
  // held (the base is locked); the fresh file through the file system as
  // given. False when it failed and has told the user why.
  std::function<bool(platform::FileSystem& held, const std::string& fresh)> build;
  // Runs once the fresh file is on the disk, before it takes the name (the
  // squeeze keeps the old base as a backup here). False as for build.
  std::function<bool(platform::FileSystem& held)> before_rename = {};
};

enum class TFreshResult {
  Done,
  Busy,      // another program holds the base
  Failed,    // nothing changed; the caller tells its own message
  Told,      // nothing changed; a step has told the user
  Unsynced,  // the fresh file has the name, but the rename may not survive a power cut
};

// Replaces the base at path by the file its steps build under fresh (a
// name beside it; whatever an interrupted run left there goes first). A
// change interrupted by a crash is finished before build reads the base.
TFreshResult ReplaceWithFreshBase(platform::FileSystem& fs, const std::string& path,
                                  const std::string& fresh, const TFreshBaseSteps& steps);

}  // namespace pelinor
