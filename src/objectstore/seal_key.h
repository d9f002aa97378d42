// The key of an encrypted base and how it is made from a password.
//
// The key is derived with Argon2id (libsodium's crypto_pwhash) from the
// password and the base's own salt, at a cost (operations and memory) the
// base keeps beside the salt, so that a base stays readable when the cost
// for new bases changes. The cost for new bases is chosen so that deriving
// takes about half a second on an ordinary desktop: a guessing attack pays
// that for every password it tries.
//
// A key lives in memory that libsodium locks against swapping and guards
// with inaccessible pages; it is read-only once made and wiped when the
// last holder lets it go.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace pelinor {

inline constexpr std::size_t kSealKeySize = 32;
inline constexpr std::size_t kSealSaltSize = 16;

// Argon2id's limits: passes over the memory, and the memory in bytes.
struct TSealCost {
  std::uint64_t Ops = 0;
  std::uint64_t Memory = 0;
  friend bool operator==(const TSealCost&, const TSealCost&) = default;
};

// What the key of one base is derived with, besides the password.
struct TSealParams {
  TSealCost Cost;
  std::array<std::uint8_t, kSealSaltSize> Salt{};
  friend bool operator==(const TSealParams&, const TSealParams&) = default;
};

// The cost new bases get: libsodium's "moderate" limits (3 passes over
// 256 MiB), about half a second here. Lower limits are for tests only.
TSealCost NewSealCost();
void SetNewSealCost(TSealCost cost);
// A fresh random salt with the cost of new bases.
TSealParams NewSealParams();
// Whether a base may ask for this cost: limits outside these bounds come
// from a damaged file, and would make an opening allocate gigabytes.
bool SealCostAllowed(const TSealCost& cost);

class TSealKey {
 public:
  ~TSealKey();
  TSealKey(const TSealKey&) = delete;
  TSealKey& operator=(const TSealKey&) = delete;

  // Derives the key from the password's bytes. Raises std::bad_alloc when
  // the system cannot give the memory the cost asks for, and
  // std::invalid_argument for a cost that SealCostAllowed refuses.
  static std::shared_ptr<const TSealKey> Derive(std::string_view password, const TSealParams& params);
  // A key of given bytes (tests, fuzzing).
  static std::shared_ptr<const TSealKey> FromBytes(std::span<const std::uint8_t, kSealKeySize> bytes);

  const unsigned char* Bytes() const { return bytes_; }

 private:
  TSealKey();
  void Protect();

  unsigned char* bytes_;
};

// Starts libsodium (once per process; any thread may call it); raises
// std::runtime_error when the library cannot start.
void EnsureSodium();

// Overwrites a secret held in a string (a typed password) and empties it.
void WipeSecret(std::string& secret);

}  // namespace pelinor
