// A bank on an in-memory file, for the engine's tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "storage/esf_bank.h"
#include "storage/integrity_check.h"

namespace pelinor::testing {

class BankFixture {
 public:
  static constexpr const char* kPath = "/base.esf";

  TESFBank& Create(std::uint16_t kind = 16) {
    bank_ = std::make_unique<TESFBank>(fs_);
    bank_->SetFileName(kPath);
    bank_->CreateBank(kind);
    return *bank_;
  }
  TESFBank& Reopen() {
    bank_.reset();
    bank_ = std::make_unique<TESFBank>(fs_);
    bank_->SetFileName(kPath);
    bank_->Open();
    return *bank_;
  }
  void Close() { bank_.reset(); }
  std::vector<std::uint8_t>& File() { return fs_.bytes(kPath); }
  std::vector<std::string> Findings() { return CheckEsfImage(File()).findings; }

  // An atom with a body of `length` bytes (a record of 32 + length bytes).
  TAtomHandle NewAtom(std::uint32_t length) { return bank_->CreateAtom(length); }

  platform::MemoryFileSystem fs_;
  std::unique_ptr<TESFBank> bank_;
};

}  // namespace pelinor::testing
