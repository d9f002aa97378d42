// Encrypted bases in tests. Keys are derived at the cheapest cost Argon2id
// allows (one pass over 8 KiB), so that encrypted bases cost the tests
// nothing; bench/ times the derivation at the cost new bases get.
#pragma once

#include <memory>
#include <string>

#include "objectstore/pre_projector.h"
#include "objectstore/projector.h"
#include "objectstore/sealed_cell_store.h"

namespace pelinor::testing {

inline constexpr TSealCost kQuickSealCost{1, 8192};

// The password of the test bases, as typed (the logic makes the key of its
// capitals) and as the key is made of.
inline constexpr const char* kTestPassword = "secret";
inline constexpr const char* kTestPasswordCapitals = "SECRET";

// While it lives, new bases get the quick cost.
class TQuickSealCost {
 public:
  TQuickSealCost() : saved_(NewSealCost()) { SetNewSealCost(kQuickSealCost); }
  ~TQuickSealCost() { SetNewSealCost(saved_); }
  TQuickSealCost(const TQuickSealCost&) = delete;
  TQuickSealCost& operator=(const TQuickSealCost&) = delete;

 private:
  TSealCost saved_;
};

// Test parameters with a fixed salt; variant gives another salt (another
// key from the same password).
inline TSealParams TestSealParams(std::uint8_t variant = 0) {
  TSealParams params;
  params.Cost = kQuickSealCost;
  params.Salt.fill(static_cast<std::uint8_t>(0x5A + variant));
  return params;
}

inline std::shared_ptr<const TSealKey> TestKey(std::uint8_t variant = 0) {
  return TSealKey::Derive(kTestPasswordCapitals, TestSealParams(variant));
}

inline TSealHeader TestHeader(const std::shared_ptr<const TSealKey>& key, std::uint8_t variant = 0) {
  return MakeSealHeader(TestSealParams(variant), *key);
}

// The store of an encrypted base at path, sealed with key; a missing or
// empty base is made encrypted first.
inline std::unique_ptr<TCellStore> OpenSealedStore(const std::string& path, platform::FileSystem& fs,
                                                   const std::shared_ptr<const TSealKey>& key,
                                                   std::uint8_t variant = 0) {
  std::unique_ptr<TCellStore> store = OpenBaseFile(path, true, fs);
  if (!ReadSealHeader(*store)) WriteSealHeader(*store, TestHeader(key, variant));
  return std::make_unique<TSealedCellStore>(std::move(store), key);
}

inline std::unique_ptr<TProjector> OpenSealedProjector(const std::string& path, platform::FileSystem& fs,
                                                       const std::shared_ptr<const TSealKey>& key = TestKey()) {
  return std::make_unique<TProjector>(OpenSealedStore(path, fs, key), path);
}

// How a test base is kept: the tables that run on both.
enum class TSealing { Plain, Encrypted };

inline std::string SealingName(TSealing sealing) { return sealing == TSealing::Plain ? "Plain" : "Encrypted"; }

// A projector on the base at path, kept as sealing says.
inline std::unique_ptr<TProjector> OpenTestProjector(TSealing sealing, const std::string& path,
                                                     platform::FileSystem& fs, const std::string& user = "user") {
  if (sealing == TSealing::Encrypted) return OpenSealedProjector(path, fs);
  return std::make_unique<TProjector>(path, user, true, fs);
}

}  // namespace pelinor::testing
