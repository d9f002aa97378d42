#include "ui/main_window/view_follower.h"

#include "ui/views/list_frame.h"
#include "ui/views/tree_frame.h"

namespace pelinor {

void TViewFollower::ObjectChanged(const TZIP& z) {
  FTree.FollowObject(z);
  FList.FollowObject(z);
}

void TViewFollower::ObjectAdded(const TZIP& z, const TZIP&) {
  FTree.FollowObject(z);
  FList.FollowObject(z);
}

// A buried object is restyled, or leaves the tree while buried objects are
// hidden; the list keeps its row, restyled, until the place is listed again.
void TViewFollower::ObjectBuried(const TZIP& z) {
  FTree.FollowObject(z);
  FList.FollowObject(z);
}

void TViewFollower::ObjectMoved(const TZIP& z, const TZIP& from, const TZIP& to) {
  FTree.FollowMove(z, from, to);
  FList.FollowPlace(from);
  FList.FollowPlace(to);
}

void TViewFollower::PlaceChanged(const TZIP& place) {
  FList.FollowPlace(place);
  FTree.FollowPlace(place);
}

void TViewFollower::BaseReplaced() { FList.Model().RenewAll(); }

}  // namespace pelinor
