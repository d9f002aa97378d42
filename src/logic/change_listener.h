// What the logic tells the windows after it changed the base or one of its
// lists, so that every view of them follows the data by itself instead of
// each command refreshing the views it knows of. The logic calls it only
// after the change went through (or, where a failure leaves part of a
// change in place, after what stayed), on the thread of the logic object.
// A listener must not call back into the logic object's commands from
// these calls; reading (names, properties, lists) is fine.
#pragma once

#include "objectstore/zip.h"

namespace pelinor {

class TChangeListener {
 public:
  virtual ~TChangeListener() = default;
  // An object's record changed: a note saved, an object renamed, a note's
  // category, reminder, expiry or dates.
  virtual void ObjectChanged(const TZIP& z) = 0;
  // A new object in folder: a new note saved there, a folder made there.
  virtual void ObjectAdded(const TZIP& z, const TZIP& folder) = 0;
  // An object was buried or brought back.
  virtual void ObjectBuried(const TZIP& z) = 0;
  // An object moved from one folder into another.
  virtual void ObjectMoved(const TZIP& z, const TZIP& from, const TZIP& to) = 0;
  // The content of a place changed as a whole: the list of a virtual place
  // (the pocket, the reminder list, the deletion queue), or a folder that
  // a change of many objects went through (an import), with everything
  // below it.
  virtual void PlaceChanged(const TZIP& place) = 0;
  // The base was opened anew under the same logic object (a copy taken, a
  // password changed): any object may read otherwise now.
  virtual void BaseReplaced() = 0;
};

}  // namespace pelinor
