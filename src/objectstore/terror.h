// TError: the list of result codes one object-store object recorded during
// its last operation, oldest first. It keeps at most 20 codes at first and
// then between 4 and 24: when it overflows, only the three newest old codes
// stay beside the new one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "objectstore/messages.h"

namespace pelinor {

class TError {
 public:
  TError() { Clear(); }
  virtual ~TError() = default;

  // Cursor walks; each gives 10001 when there is nothing (more) to give.
  virtual TErrorCode First();
  virtual TErrorCode Last();
  virtual TErrorCode Next();
  virtual TErrorCode Prior();
  // The newest code of severity 0 or 1, or 10001.
  virtual TErrorCode LastError();

  virtual void Add(TErrorCode code) { AddMessage(code, std::string()); }
  // Appends the code and passes it with its detail text (the code's message
  // when the text is empty) to the process-wide message hook.
  virtual void AddMessage(TErrorCode code, const std::string& text);
  virtual void Clear();

  virtual int FatalCount() const { return CountSeverity(0); }
  virtual int ErrorCount() const { return CountSeverity(1); }
  virtual int MessageCount() const { return CountSeverity(2); }
  virtual int ProblemCount() const { return CountSeverity(0) + CountSeverity(1); }
  virtual bool Contains(TErrorCode code) const;

  int Count() const { return count_; }
  TErrorCode Code(int index) const { return codes_[index]; }
  // The held codes, oldest first.
  std::vector<TErrorCode> Codes() const;

 private:
  static constexpr int kInitialLimit = 10;
  static constexpr int kSpare = 20;
  // The most places the list ever has: an overflow keeps 3 codes and adds
  // the new one and kSpare places behind it.
  static constexpr int kMostPlaces = kInitialLimit / 2 - 1 + kSpare;

  int CountSeverity(int severity) const;

  int count_ = 0;
  // Every object-store object has a list, and objects come and go by the
  // thousand: the places live inside the object. places_ of them are in
  // use; only the first count_ hold codes.
  std::array<TErrorCode, kMostPlaces> codes_{};
  int places_ = kSpare;
  int current_ = 0;
  int limit_ = kInitialLimit;
};

}  // namespace pelinor
