#include "storage/ves_bank.h"

#include <algorithm>

namespace pelinor {

void TEProvider::Attach(IEClient* client) {
  clients_.push_back(client);
  client->Notify(kNotifyAttached, 0);
}

void TEProvider::Detach(IEClient* client) {
  auto it = std::find(clients_.begin(), clients_.end(), client);
  if (it == clients_.end()) return;
  clients_.erase(it);
  client->Notify(kNotifyDetached, 0);
}

void TEProvider::Notify(int code, std::uint8_t flags) {
  if (code == kNotifyDataChanged) {
    if (!notify_enabled_) return;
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
  if (update_count_ == 0 && pending_notify_) {
    std::uint8_t flags = pending_flags_;
    pending_notify_ = false;
    pending_flags_ = 0;
    Notify(kNotifyDataChanged, flags);
  }
}

TAtom::TAtom(TVesBank& bank, TAtomHandle h) : bank_(bank), rec_(bank.GetAtom(h)) {}

TAtom::~TAtom() {
  if (rec_) bank_.ReleaseAtom(rec_, 0);
}

void TAtom::SetLink(int k, TAtomHandle link) {
  TAtomHandle& slot = rec_->Links.at(k - 1);
  if (slot == link) return;
  bank_.ReleaseRefAtom(slot);
  bank_.AddRefAtom(link);
  slot = link;
  rec_->Flags |= kAtomLinksModified;
}

void TAtom::Release(bool modified) {
  TAtomRec* rec = rec_;
  rec_ = nullptr;
  bank_.ReleaseAtom(rec, modified ? kAtomBodyModified : 0);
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
  if (rec->LockCount > 0 && --rec->LockCount == 0) Cache().Put(rec);
}

TAtomHandle TVesBank::GetLink(TAtomHandle h, int k) {
  TAtom atom(*this, h);
  return atom.GetLink(k);
}

void TVesBank::SetLink(TAtomHandle h, int k, TAtomHandle link) {
  TAtom atom(*this, h);
  atom.SetLink(k, link);
}

void TVesBank::ResizeAtom(TAtomHandle h, std::uint32_t length) {
  CheckOwnBank(h);
  Cache().ResizeAtom(h, length);
}

TAtomHandle TVesBank::CreateAtom(std::uint32_t length) { return Cache().CreateAtom(length); }

void TVesBank::DeleteAtom(TAtomHandle h) {
  TAtomRec* rec = GetAtom(h);
  if (rec->LockCount > 1) {
    ReleaseAtom(rec, 0);
    throw EBankError(kLockedAtomMessage);
  }
  try {
    for (TAtomHandle link : rec->Links) ReleaseRefAtom(link);
  } catch (...) {
    ReleaseAtom(rec, 0);
    throw;
  }
  ReleaseAtom(rec, kAtomDeleted);
}

void TVesBank::AddRefAtom(TAtomHandle h) {
  if (h.IsNull()) return;
  TAtom atom(*this, h);
  atom.Rec().SetRefCount(atom.Rec().RefCount + 1);
}

void TVesBank::ReleaseRefAtom(TAtomHandle h) {
  if (h.IsNull()) return;
  TAtom atom(*this, h);
  if (atom.Rec().RefCount > 0) atom.Rec().SetRefCount(atom.Rec().RefCount - 1);
}

void TVesBank::BeginUpdate() {
  ++update_count_;
  Cache().BeginTransaction();
}

void TVesBank::EndUpdate(bool notify) {
  struct Leave {  // the update ends even when writing the commit fails
    TVesBank& bank;
    ~Leave() {
      --bank.update_count_;
      bank.FlushPendingNotify();
    }
  } leave{*this};
  Cache().Commit();
  if (notify) Notify(kNotifyDataChanged, kNotifyTransactionEnded);
}

void TVesBank::CancelUpdate(bool notify) {
  struct Leave {
    TVesBank& bank;
    ~Leave() {
      --bank.update_count_;
      bank.FlushPendingNotify();
    }
  } leave{*this};
  Cache().Rollback();
  if (notify) Notify(kNotifyDataChanged, kNotifyTransactionEnded);
}

void TVesBank::SetReadOnly(bool value) {
  if (active_) throw EBankError("This operation can't be performed with opened bank");
  read_only_ = value;
}

void TVesBank::SetFileName(const std::string& name) {
  if (active_) throw EBankError("This operation can't be performed with opened bank");
  file_name_ = name;
}

void TVesBank::Open() {
  OpenBank();
  Notify(kNotifyOpenClose, 0);
}

void TVesBank::Close() {
  CloseBank();
  Notify(kNotifyOpenClose, 0);
}

}  // namespace pelinor
