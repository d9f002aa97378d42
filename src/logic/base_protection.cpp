/*
 * Rebuilds a base under a new protection through ReplaceWithFreshBase, which is given a build
 * step. That step opens the old base through the held file system and unseals it with old_key when
 * it has a seal header. It then creates the fresh base, sealed or plain, through fs and copies the
 * cells with IsPasswordCell as the filter. For Scrambled it also stores the new password through a
 * TProjector over the fresh store. A key that does not fit, or a password that cannot be stored,
 * throws std::runtime_error.
 */
#include "logic/base_protection.h"

#include <stdexcept>

#include "logic/gui_logix.h"
#include "objectstore/cell_copy.h"

namespace pelinor {
namespace {

// The cells of the scrambled password: the new protection writes its own.
bool IsPasswordCell(TCellKeys keys) {
  // Matches only keys of exactly four parts whose first three name PasswordZIP; the fourth part
  // may be anything.
  return keys.size() == 4 && keys[0] == PasswordZIP.CellType && keys[1] == ZIPName(PasswordZIP) &&
         keys[2] == PasswordZIP.Vers;
}

// The store of the base as it is: unsealed with old_key when encrypted.
std::unique_ptr<TCellStore> OpenOldBase(platform::FileSystem& held, const std::string& path,
                                        const std::shared_ptr<const TSealKey>& old_key) {
  std::unique_ptr<TCellStore> store = OpenBaseFile(path, false, held);
  const std::optional<TSealHeader> header = ReadSealHeader(*store);
  if (!header) return store;
  // An encrypted base with no key, or with a key that does not fit its header, throws before any
  // cell is copied.
  if (!old_key || !KeyFitsHeader(*header, *old_key)) throw std::runtime_error("the key does not fit the base");
  return std::make_unique<TSealedCellStore>(std::move(store), old_key);
}

bool Build(platform::FileSystem& held, platform::FileSystem& fs, const std::string& path,
           const std::string& fresh, const std::shared_ptr<const TSealKey>& old_key,
           const TNewProtection& protection) {
  std::unique_ptr<TCellStore> from = OpenOldBase(held, path, old_key);
  std::unique_ptr<TCellStore> to = protection.Kind == TProtection::Encrypted
                                       ? CreateSealedBase(fresh, fs, protection.Header, protection.Key)
                                       : OpenBaseFile(fresh, true, fs);
  CopyCells(*from, *to, IsPasswordCell);
  // None and Encrypted are complete once the cells are copied; only Scrambled goes on to store a
  // password.
  if (protection.Kind != TProtection::Scrambled) return true;
  // The projector takes ownership of the fresh store.
  TProjector projector(std::move(to), fresh);
  if (!projector.Ready() || !StoreScrambledPassword(projector, protection.Password))
    throw std::runtime_error("the password could not be stored");
  return true;
}

}  // namespace

TNewProtection NewEncryption(const std::string& password) {
  TNewProtection protection;
  protection.Kind = TProtection::Encrypted;
  const TSealParams params = NewSealParams();
  // The key and the header come from the same fresh parameters, so the header written to the new
  // base fits the key.
  protection.Key = KeyOfPassword(password, params);
  protection.Header = MakeSealHeader(params, *protection.Key);
  return protection;
}

std::string ProtectionFreshName(const std::string& path) { return path + ".protect"; }

TFreshResult ChangeProtection(platform::FileSystem& fs, const std::string& path,
                              const std::shared_ptr<const TSealKey>& old_key,
                              const TNewProtection& protection) {
  TFreshBaseSteps steps;
  steps.build = [&](platform::FileSystem& held, const std::string& fresh) {
    return Build(held, fs, path, fresh, old_key, protection);
  };
  // The fresh file sits beside the base: "notes.db" builds "notes.db.protect".
  return ReplaceWithFreshBase(fs, path, ProtectionFreshName(path), steps);
}

}  // namespace pelinor
