// Exceptions of the storage engine. They carry an English message only.
#pragma once

#include <stdexcept>
#include <cstdint>
#include <string>

namespace pelinor {

// What a failure of the engine was about: its message, the system error
// (errno) when a system call failed, and the file it concerned.
struct TBankFailure {
  std::string Message;
  int OsError = 0;  // 0 = not a failure of the system
  std::string File;
};

class EBankError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  explicit EBankError(const TBankFailure& failure)
      : std::runtime_error(failure.Message), os_error_(failure.OsError), file_(failure.File) {}

  // The system error behind the failure, 0 when there was none.
  int OsError() const { return os_error_; }
  // The file the failure concerned, empty when unknown.
  const std::string& FileName() const { return file_; }

 private:
  int os_error_ = 0;
  std::string file_;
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
