// Exceptions of the storage engine. They carry an English message only.
#pragma once

#include <stdexcept>
#include <cstdint>
#include <string>

namespace pelinor {

class EBankError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EESFError : public EBankError {
 public:
  using EBankError::EBankError;
};

class EInvalidHandle : public EESFError {
 public:
  EInvalidHandle() : EESFError("Invalid atom handle") {}
  using EESFError::EESFError;
};

class ENullHandle : public EESFError {
 public:
  ENullHandle() : EESFError("NULL reference (handle) operation") {}
};

class EInvalidIndex : public std::out_of_range {
 public:
  EInvalidIndex() : std::out_of_range("Invalid dynamic array index") {}
};

class ExDBError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one place that reports a damaged file, so every such message names
// what was wrong and where it was found.
[[noreturn]] void RaiseDamaged(const std::string& what, std::uint64_t offset);

}  // namespace pelinor
