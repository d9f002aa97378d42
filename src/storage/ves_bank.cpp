/*
 * Implements the listener provider and the abstract bank's atom operations over its cache. Each
 * public change opens a TWriteBatch so its cache writes reach the file together. TAtom locks a
 * record through GetAtom and returns it through ReleaseAtom, which puts the record back into the
 * cache when its last lock goes. Links carry reference counts: setting a link adds a reference to
 * the new target and releases the old one. Updates nest, and data-change notices held back during
 * them go out once the outermost update ends.
 */
#include "storage/ves_bank.h"

#include <algorithm>

namespace pelinor {

void TEProvider::Attach(IEClient* client) {
  clients_.push_back(client);
  // A client is told it is attached as soon as it is added.
  client->Notify(kNotifyAttached, 0);
}

void TEProvider::Detach(IEClient* client) {
  auto it = std::find(clients_.begin(), clients_.end(), client);
  // Detaching a client that is not attached does nothing and sends no notice.
  if (it == clients_.end()) return;
  clients_.erase(it);
  client->Notify(kNotifyDetached, 0);
}

void TEProvider::Notify(int code, std::uint8_t flags) {
  if (code == kNotifyDataChanged) {
    if (!notify_enabled_) return;
    // While any update is open a data change only collects its flags; FlushPendingNotify later
    // sends them as one notice.
    if (update_count_ >= 1) {
      pending_notify_ = true;
      pending_flags_ |= flags;
      return;
    }
  }
  // Copy: a client may detach itself while being told.
  std::vector<IEClient*> clients = clients_;
  for (auto it = clients.rbegin(); it != clients.rend(); ++it) (*it)->Notify(code, flags);
}

void TEProvider::FlushPendingNotify() {
  // Pending state is cleared before sending, so the Notify call below, with no update open, goes
  // straight to the clients.
  if (update_count_ == 0 && pending_notify_) {
    std::uint8_t flags = pending_flags_;
    pending_notify_ = false;
    pending_flags_ = 0;
    Notify(kNotifyDataChanged, flags);
  }
}

TAtom::TAtom(TVesBank& bank, TAtomHandle h) : bank_(bank), rec_(bank.GetAtom(h)) {}

TAtom::~TAtom() {
  // Release clears rec_, so a released atom is not given back twice.
  if (rec_) bank_.ReleaseAtom(rec_, 0);
}

void TAtom::SetLink(int k, TAtomHandle link) {
  TAtomHandle& slot = rec_->Links.at(k - 1);
  if (slot == link) return;
  // The old target loses its reference before the new one gains it; an unchanged link returned
  // above without touching either count.
  bank_.ReleaseRefAtom(slot);
  bank_.AddRefAtom(link);
  slot = link;
  rec_->Flags |= kAtomLinksModified;
}

void TAtom::Release(bool modified) {
  TAtomRec* rec = rec_;
  // rec_ is cleared first, so the destructor skips this record even if ReleaseAtom raises.
  rec_ = nullptr;
  bank_.ReleaseAtom(rec, modified ? kAtomBodyModified : 0);
}

TWriteBatch::TWriteBatch(TVesBank& bank) : bank_(bank) { bank_.BeginWriteBatch(); }

TWriteBatch::~TWriteBatch() {
  // Reached without Done, as when an exception unwinds the operation, the batch ends as failed.
  if (!done_) bank_.EndWriteBatch(false);
}

void TWriteBatch::Done() {
  done_ = true;
  bank_.EndWriteBatch(true);
}

TVesBank::TVesBank() = default;
TVesBank::~TVesBank() = default;

TSmartCache& TVesBank::Cache() {
  if (!cache_) cache_ = std::make_unique<TSmartCache>(*this);
  return *cache_;
}

void TVesBank::CheckOwnBank(TAtomHandle h) const {
  if (h.BankId != 0 && h.BankId != bank_id_) throw EInvalidHandle();
}

TAtomRec* TVesBank::GetAtom(TAtomHandle h) {
  CheckOwnBank(h);
  if (h.IsNull()) throw ENullHandle();
  TAtomRec* rec = Cache().Fetch(h);
  ++rec->LockCount;
  return rec;
}

void TVesBank::ReleaseAtom(TAtomRec* rec, std::uint8_t flags) {
  rec->Flags |= flags;
  // A record without locks is not counted below zero; only the last release puts the record back,
  // inside its own batch.
  if (rec->LockCount > 0 && --rec->LockCount == 0) {
    TWriteBatch batch(*this);
    Cache().Put(rec);
    batch.Done();
  }
}

TAtomHandle TVesBank::GetLink(TAtomHandle h, int k) {
  TAtom atom(*this, h);
  return atom.GetLink(k);
}

void TVesBank::SetLink(TAtomHandle h, int k, TAtomHandle link) {
  TWriteBatch batch(*this);
  {
    TAtom atom(*this, h);
    atom.SetLink(k, link);
  }
  batch.Done();
}

void TVesBank::ResizeAtom(TAtomHandle h, std::uint32_t length) {
  CheckOwnBank(h);
  TWriteBatch batch(*this);
  Cache().ResizeAtom(h, length);
  batch.Done();
}

TAtomHandle TVesBank::CreateAtom(std::uint32_t length) {
  TWriteBatch batch(*this);
  TAtomHandle h = Cache().CreateAtom(length);
  batch.Done();
  return h;
}

void TVesBank::DeleteAtom(TAtomHandle h) {
  TWriteBatch batch(*this);
  DeleteAtomNow(h);
  batch.Done();
}

void TVesBank::DeleteAtomNow(TAtomHandle h) {
  TAtomRec* rec = GetAtom(h);
  // GetAtom has just added one lock, so a count above one means the atom is held elsewhere; that
  // lock is given back before raising.
  if (rec->LockCount > 1) {
    ReleaseAtom(rec, 0);
    throw EBankError(kLockedAtomMessage);
  }
  try {
    // Each link's target loses a reference before the record is marked deleted; if that fails, the
    // lock is returned and the error passes on.
    for (TAtomHandle link : rec->Links) ReleaseRefAtom(link);
  } catch (...) {
    ReleaseAtom(rec, 0);
    throw;
  }
  ReleaseAtom(rec, kAtomDeleted);
}

void TVesBank::AddRefAtom(TAtomHandle h) {
  if (h.IsNull()) return;
  TWriteBatch batch(*this);
  {
    TAtom atom(*this, h);
    atom.Rec().SetRefCount(atom.Rec().RefCount + 1);
  }
  batch.Done();
}

void TVesBank::ReleaseRefAtom(TAtomHandle h) {
  if (h.IsNull()) return;
  TWriteBatch batch(*this);
  {
    TAtom atom(*this, h);
    // A reference count already at zero stays at zero.
    if (atom.Rec().RefCount > 0) atom.Rec().SetRefCount(atom.Rec().RefCount - 1);
  }
  batch.Done();
}

// An update holds one write batch open from its beginning to its end, so
// everything it changes reaches the file together.
void TVesBank::BeginUpdate() {
  BeginWriteBatch();
  ++update_count_;
  Cache().BeginTransaction();
}

void TVesBank::EndUpdate(bool notify) { FinishUpdate(true, notify); }

void TVesBank::CancelUpdate(bool notify) { FinishUpdate(false, notify); }

void TVesBank::FinishUpdate(bool commit, bool notify) {
  try {
    if (commit) Cache().Commit();
    else Cache().Rollback();
  } catch (...) {
    // On a failed commit or rollback the update count and the batch are still unwound before the
    // error passes on.
    --update_count_;
    EndWriteBatch(false);
    throw;
  }
  // update_count_ still counts this update here, so the notice is held as pending and the flush
  // below sends it once the outermost update has ended.
  if (notify) Notify(kNotifyDataChanged, kNotifyTransactionEnded);
  --update_count_;
  EndWriteBatch(true);  // throws when the change could not be written
  FlushPendingNotify();
}

void TVesBank::SetReadOnly(bool value) {
  // File name and read-only mode change only while the bank is closed.
  if (active_) throw EBankError("This operation can't be performed with opened bank");
  read_only_ = value;
}

void TVesBank::SetFileName(const std::string& name) {
  if (active_) throw EBankError("This operation can't be performed with opened bank");
  file_name_ = name;
}

void TVesBank::Open() {
  OpenBank();
  // Listeners hear of the opening only after OpenBank returns; if it raises, no notice is sent.
  Notify(kNotifyOpenClose, 0);
}

void TVesBank::Close() {
  CloseBank();
  Notify(kNotifyOpenClose, 0);
}

}  // namespace pelinor
