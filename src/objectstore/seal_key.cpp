#include "objectstore/seal_key.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>

namespace pelinor {
namespace {

constexpr TSealCost kModerateCost{crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
// Far above what any base written by this program asks for, far below
// what would stall the machine.
constexpr std::uint64_t kMostOps = 32;
constexpr std::uint64_t kMostMemory = std::uint64_t{1} << 30;

std::atomic<std::uint64_t> new_ops{kModerateCost.Ops};
std::atomic<std::uint64_t> new_memory{kModerateCost.Memory};

}  // namespace

void EnsureSodium() {
  // Once: sodium_init takes a lock at every call, and records are opened by
  // the hundred thousand.
  static const bool started = sodium_init() >= 0;
  if (!started) throw std::runtime_error("libsodium cannot be started");
}

TSealCost NewSealCost() { return {new_ops.load(), new_memory.load()}; }

void SetNewSealCost(TSealCost cost) {
  new_ops = cost.Ops;
  new_memory = cost.Memory;
}

TSealParams NewSealParams() {
  EnsureSodium();
  TSealParams params;
  params.Cost = NewSealCost();
  randombytes_buf(params.Salt.data(), params.Salt.size());
  return params;
}

bool SealCostAllowed(const TSealCost& cost) {
  return cost.Ops >= crypto_pwhash_argon2id_OPSLIMIT_MIN && cost.Ops <= kMostOps &&
         cost.Memory >= crypto_pwhash_argon2id_MEMLIMIT_MIN && cost.Memory <= kMostMemory;
}

TSealKey::TSealKey() : bytes_(nullptr) {
  EnsureSodium();
  bytes_ = static_cast<unsigned char*>(sodium_malloc(kSealKeySize));
  if (bytes_ == nullptr) throw std::bad_alloc();
}

// sodium_free wipes the bytes before it gives the pages back.
TSealKey::~TSealKey() { sodium_free(bytes_); }

void TSealKey::Protect() { sodium_mprotect_readonly(bytes_); }

std::shared_ptr<const TSealKey> TSealKey::Derive(std::string_view password, const TSealParams& params) {
  if (!SealCostAllowed(params.Cost)) throw std::invalid_argument("key derivation cost out of bounds");
  std::shared_ptr<TSealKey> key(new TSealKey());
  if (crypto_pwhash(key->bytes_, kSealKeySize, password.data(), password.size(), params.Salt.data(),
                    params.Cost.Ops, static_cast<std::size_t>(params.Cost.Memory),
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::bad_alloc();
  }
  key->Protect();
  return key;
}

std::shared_ptr<const TSealKey> TSealKey::FromBytes(std::span<const std::uint8_t, kSealKeySize> bytes) {
  std::shared_ptr<TSealKey> key(new TSealKey());
  std::copy(bytes.begin(), bytes.end(), key->bytes_);
  key->Protect();
  return key;
}

void WipeSecret(std::string& secret) {
  // The whole capacity: a shorter value may have left an older one behind it.
  secret.resize(secret.capacity());
  sodium_memzero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace pelinor
