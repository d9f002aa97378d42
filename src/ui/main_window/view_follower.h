// TViewFollower: the window's listener to the logic's change reports. It
// hands each report to the frames that show the data, which bring
// themselves in step: the list frame (the current place, the pocket, the
// reminder list, the deletion queue) and the tree frame.
#pragma once

#include "logic/change_listener.h"

namespace pelinor {

class TVNListFrame;
class TVNTreeFrame;

class TViewFollower : public TChangeListener {
 public:
  TViewFollower(TVNListFrame& list, TVNTreeFrame& tree) : FList(list), FTree(tree) {}

  void ObjectChanged(const TZIP& z) override;
  void ObjectAdded(const TZIP& z, const TZIP& folder) override;
  void ObjectBuried(const TZIP& z) override;
  void ObjectMoved(const TZIP& z, const TZIP& from, const TZIP& to) override;
  void PlaceChanged(const TZIP& place) override;
  void BaseReplaced() override;

 private:
  TVNListFrame& FList;
  TVNTreeFrame& FTree;
};

}  // namespace pelinor
