// Where a response body goes: a string in memory or a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace pelinor {

class TBodySink {
 public:
  virtual ~TBodySink() = default;
  virtual void Write(std::string_view bytes) = 0;
  // The collected text (string sinks only).
  virtual std::string TakeText() { return {}; }
};

class TStringBodySink final : public TBodySink {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  std::string TakeText() override { return std::move(text_); }

 private:
  std::string text_;
};

class TFileBodySink final : public TBodySink {
 public:
  // Creates (or empties) the file; raises EHttpClientError when it cannot.
  TFileBodySink(platform::FileSystem& files, const std::string& path);
  void Write(std::string_view bytes) override;

 private:
  std::string path_;
  std::unique_ptr<platform::File> file_;
  std::uint64_t written_ = 0;
};

}  // namespace pelinor
