/*
 * Writes a response body to a file, each piece at the running offset written_. A failed open, or a
 * short or failed write, raises EHttpClientError with THttpFailure::File.
 */
#include "net/body_sink.h"

#include <cstring>

#include "net/http_types.h"

namespace pelinor {

TFileBodySink::TFileBodySink(platform::FileSystem& files, const std::string& path) : path_(path) {
  int error = 0;
  file_ = files.open(path, platform::OpenMode::CreateTruncate, false, error);
  if (!file_)
    throw EHttpClientError("Cannot create the file \"" + path + "\": " + std::strerror(error),
                           THttpFailure::File);
}

void TFileBodySink::Write(std::string_view bytes) {
  platform::IoStatus status = file_->write_at(written_, bytes.data(), bytes.size());
  // Counted before the check, so the offset matches what actually reached the file.
  written_ += status.bytes;
  if (status.error != 0 || status.bytes != bytes.size())
    throw EHttpClientError("Cannot write the file \"" + path_ + "\": " + std::strerror(status.error),
                           THttpFailure::File);
}

}  // namespace pelinor
