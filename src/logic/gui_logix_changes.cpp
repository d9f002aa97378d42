// The change reports to the listener, and the sort facts they keep true:
// whatever the logic changes in the base it forgets from what it kept of
// the objects, so a later sort reads them again.
#include "logic/gui_logix.h"

namespace pelinor {

void TGUILogix::ObjectsChangedIn(const TZIP& folder) { TellPlace(folder); }

void TGUILogix::TellChanged(const TZIP& z) {
  FSortFacts.erase(ZIPKey(z));
  if (FListener) FListener->ObjectChanged(z);
}

void TGUILogix::TellAdded(const TZIP& z, const TZIP& folder) {
  FSortFacts.erase(ZIPKey(z));
  if (FListener) FListener->ObjectAdded(z, folder);
}

void TGUILogix::TellBuried(const TZIP& z) {
  FSortFacts.erase(ZIPKey(z));
  if (FListener) FListener->ObjectBuried(z);
}

void TGUILogix::TellMoved(const TZIP& z, const TZIP& from, const TZIP& to) {
  FSortFacts.erase(ZIPKey(z));
  if (FListener) FListener->ObjectMoved(z, from, to);
}

// A virtual place's list changes no object; a folder changed as a whole
// may have changed any object below it.
void TGUILogix::TellPlace(const TZIP& place) {
  if (!IsVirtualPlace(place)) FSortFacts.clear();
  if (FListener) FListener->PlaceChanged(place);
}

void TGUILogix::TellBaseReplaced() {
  FSortFacts.clear();
  if (FListener) FListener->BaseReplaced();
}

void TGUILogix::KeepSortFacts(const TZIP& z, const TObjectProperties& p) {
  FSortFacts.insert_or_assign(ZIPKey(z), TSortFacts{p.Name, p.Topic, p.Created, p.Modified,
                                                    p.Buried, p.Reminder, p.Category, {}});
}

TSortFacts* TGUILogix::SortFactsOf(const TZIP& z) {
  if (const auto kept = FSortFacts.find(ZIPKey(z)); kept != FSortFacts.end()) return &kept->second;
  TObjectProperties p;
  FProjector->GetProperties(z, p);
  if (!FProjector->ErrorText().empty()) return nullptr;
  KeepSortFacts(z, p);
  return &FSortFacts.find(ZIPKey(z))->second;
}

}  // namespace pelinor
