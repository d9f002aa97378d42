// TEProvider and TVesBank: the abstract bank. Atoms are reached by handle
// through the bank's atom cache; links between atoms keep the reference
// counts of their targets; updates nest as transactions of the cache;
// listeners are told when the bank opens, closes or its data changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/atom_handle.h"
#include "storage/atom_rec.h"
#include "storage/smart_cache.h"

namespace pelinor {

// A listener of a bank.
class IEClient {
 public:
  virtual ~IEClient() = default;
  virtual void Notify(int code, std::uint8_t flags) = 0;
};

// Notification codes.
enum TNotifyCode : int {
  kNotifyOpenClose = 1,
  kNotifyAttached = 2,
  kNotifyDetached = 3,
  kNotifyDestroying = 4,
  kNotifyDataChanged = 5,
};
inline constexpr std::uint8_t kNotifyTransactionEnded = 16;

class TEProvider {
 public:
  virtual ~TEProvider() = default;

  bool GetActive() const { return active_; }
  int GetClientCount() const { return static_cast<int>(clients_.size()); }
  IEClient* GetClient(int i) const { return clients_.at(i); }
  void Attach(IEClient* client);
  void Detach(IEClient* client);
  void SetNotifyEnabled(bool on) { notify_enabled_ = on; }

  // Data changes are held back while an update is open and sent once when
  // the outermost one ends; everything else goes to every client, the last
  // attached first.
  virtual void Notify(int code, std::uint8_t flags);

 protected:
  bool active_ = false;
  int update_count_ = 0;
  bool pending_notify_ = false;
  std::uint8_t pending_flags_ = 0;
  void FlushPendingNotify();

 private:
  std::vector<IEClient*> clients_;  // not owned
  bool notify_enabled_ = true;
};

class TVesBank;

// TAtom: holds one locked atom record and gives it back when released or
// destroyed.
class TAtom {
 public:
  TAtom(TVesBank& bank, TAtomHandle h);
  ~TAtom();
  TAtom(const TAtom&) = delete;
  TAtom& operator=(const TAtom&) = delete;

  TAtomRec& Rec() { return *rec_; }
  TAtomHandle GetLink(int k) const { return rec_->Links.at(k - 1); }
  void SetLink(int k, TAtomHandle link);
  std::uint8_t* LockBody() { return rec_->LockBody(); }
  void UnlockBody() { rec_->UnlockBody(); }
  void Release(bool modified);

 private:
  TVesBank& bank_;
  TAtomRec* rec_;
};

// Holds a write batch open for one operation; Done() ends it normally, a
// destructor reached by an exception ends it as failed.
class TWriteBatch {
 public:
  explicit TWriteBatch(TVesBank& bank);
  ~TWriteBatch();
  TWriteBatch(const TWriteBatch&) = delete;
  TWriteBatch& operator=(const TWriteBatch&) = delete;
  void Done();

 private:
  TVesBank& bank_;
  bool done_ = false;
};

class TVesBank : public TEProvider {
 public:
  TVesBank();
  ~TVesBank() override;

  // Atom access (IVesBank).
  TAtomHandle GetLink(TAtomHandle h, int k);
  void SetLink(TAtomHandle h, int k, TAtomHandle link);
  void ResizeAtom(TAtomHandle h, std::uint32_t length);
  TAtomRec* GetAtom(TAtomHandle h);
  void ReleaseAtom(TAtomRec* rec, std::uint8_t flags);
  TAtomHandle CreateAtom(std::uint32_t length);
  void DeleteAtom(TAtomHandle h);
  void BeginUpdate();
  void EndUpdate(bool notify);
  void CancelUpdate(bool notify);
  const std::string& GetFileName() const { return file_name_; }
  bool GetReadOnly() const { return read_only_; }
  void SetReadOnly(bool value);
  void SetFileName(const std::string& name);
  void AddRefAtom(TAtomHandle h);
  void ReleaseRefAtom(TAtomHandle h);
  std::uint16_t GetBankId() const { return bank_id_; }

  virtual std::uint16_t GetKind() { return 0; }
  virtual TAtomHandle GetRoot() { return NullHandle; }
  virtual void SetRoot(TAtomHandle) {}

  // Open and close, then tell the listeners (code 1).
  void Open();
  void Close();
  void SetActive(bool value) { value ? Open() : Close(); }

  TSmartCache& Cache();

  // Groups the file writes of one operation so they reach the file together
  // (see TMediaBank); batches nest, the outermost one writes.
  virtual void BeginWriteBatch() {}
  virtual void EndWriteBatch(bool /*ok*/) {}

  // Atom-record operations of the concrete bank, called by the cache.
  virtual TAtomHandle CreateAtomRecord(std::uint32_t length) = 0;
  virtual void DeleteAtomRecord(TAtomHandle h) = 0;
  virtual void LoadAtom(TAtomRec& rec) = 0;
  virtual void SaveAtom(TAtomRec& rec) = 0;

 protected:
  virtual void OpenBank() = 0;
  virtual void CloseBank() = 0;
  void DeleteAtomNow(TAtomHandle h);
  void FinishUpdate(bool commit, bool notify);
  // Another bank's handles are never served here: this program has no
  // resolver for them.
  void CheckOwnBank(TAtomHandle h) const;

  std::string file_name_;
  bool read_only_ = false;
  std::uint16_t bank_id_ = 0;

 private:
  std::unique_ptr<TSmartCache> cache_;
};

}  // namespace pelinor
