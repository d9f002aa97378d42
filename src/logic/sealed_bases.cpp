/*
 * Turns a typed password into a seal key and opens bases that may be encrypted. OpenBaseProjector
 * reads the seal header and returns a plain projector when there is none. Otherwise it gets a key
 * through KeyFor, which tries the key already held before asking the user. The typed and
 * capitalised passwords are wiped on every path, including when derivation raises.
 */
#include "logic/sealed_bases.h"

#include "platform/cp1251.h"

namespace pelinor {

std::shared_ptr<const TSealKey> KeyOfPassword(const std::string& typed, const TSealParams& params) {
  std::string capitals = platform::cp1251_upper(typed);
  try {
    auto key = TSealKey::Derive(capitals, params);
    WipeSecret(capitals);
    return key;
  } catch (...) {
    WipeSecret(capitals);
    throw;
  }
}

namespace {

// The key of the base with header: the one given when it fits, else the
// one of the password the user gives.
std::shared_ptr<const TSealKey> KeyFor(const TSealHeader& header, const std::shared_ptr<const TSealKey>& given,
                                       TUserDialogs& dialogs, TUnseal& outcome) {
  if (given && KeyFitsHeader(header, *given)) {
    outcome = TUnseal::Unsealed;
    return given;
  }
  std::string typed = dialogs.AskPassword();
  if (typed.empty()) {
    outcome = TUnseal::NoPassword;
    return nullptr;
  }
  std::shared_ptr<const TSealKey> key;
  try {
    key = KeyOfPassword(typed, header.Params);
  } catch (...) {
    WipeSecret(typed);
    throw;
  }
  WipeSecret(typed);
  // A derived key that does not fit the header is dropped: the outcome is WrongPassword and the
  // result is null.
  outcome = KeyFitsHeader(header, *key) ? TUnseal::Unsealed : TUnseal::WrongPassword;
  return outcome == TUnseal::Unsealed ? key : nullptr;
}

}  // namespace

std::unique_ptr<TProjector> OpenBaseProjector(const std::string& path, bool create_new,
                                              platform::FileSystem& fs, TUserDialogs& dialogs,
                                              std::shared_ptr<const TSealKey>& key, TUnseal& outcome,
                                              TSealHeader* header) {
  std::unique_ptr<TCellStore> store = OpenBaseFile(path, create_new, fs);
  std::optional<TSealHeader> seal;
  try {
    seal = ReadSealHeader(*store);
  } catch (const ESealDamaged&) {
    outcome = TUnseal::Damaged;
    return nullptr;
  }
  if (!seal) {
    key.reset();
    outcome = TUnseal::Plain;
    return std::make_unique<TProjector>(std::move(store), path);
  }
  // The header is copied before the password step, so the caller receives it even when the
  // password fails.
  if (header) *header = *seal;
  key = KeyFor(*seal, key, dialogs, outcome);
  if (!key) return nullptr;
  return std::make_unique<TProjector>(std::make_unique<TSealedCellStore>(std::move(store), key), path);
}

std::unique_ptr<TCellStore> CreateSealedBase(const std::string& path, platform::FileSystem& fs,
                                             const TSealHeader& header,
                                             std::shared_ptr<const TSealKey> key) {
  std::unique_ptr<TCellStore> store = OpenBaseFile(path, true, fs);
  // The header goes into the raw store, beneath the sealing layer, where OpenBaseProjector reads
  // it before any key exists.
  WriteSealHeader(*store, header);
  return std::make_unique<TSealedCellStore>(std::move(store), std::move(key));
}

}  // namespace pelinor
