// ExportNotes: notes as plain text with CR LF, in UTF-8 or 1251, appended
// to a file.
#include <cerrno>
#include <optional>
#include <string_view>

#include "logic/note_layout.h"
#include "logic/text_file_encoding.h"
#include "logic/transfer_texts.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

// Appends lines (given in UTF-8) to one file, in the encoding of the text
// the file already holds, else in the one asked for; stops at the first
// failure.
class TTextAppender {
 public:
  TTextAppender(platform::FileSystem& fs, const std::string& path, TTextEncoding encoding)
      : encoding_(encoding) {
    const auto mode =
        fs.exists(path) ? platform::OpenMode::ReadWrite : platform::OpenMode::CreateTruncate;
    file_ = fs.open(path, mode, false, error_);
    if (!file_) {
      if (error_ == 0) error_ = EIO;
      return;
    }
    const std::int64_t size = file_->size();
    if (size < 0) error_ = static_cast<int>(-size);
    end_ = size < 0 ? 0 : static_cast<std::uint64_t>(size);
    if (ok() && end_ > 0) encoding_ = EncodingOfText().value_or(encoding_);
  }

  bool ok() const { return error_ == 0; }

  void WriteLine(const std::string& utf8) {
    Write(encoding_ == TTextEncoding::Utf8 ? utf8 : platform::utf8_to_cp1251(utf8));
    Write("\r\n");
  }

  // Makes the written text durable; false when anything failed.
  bool Close() {
    if (ok()) error_ = file_->sync();
    file_.reset();
    return ok();
  }

 private:
  // The encoding of what the file holds, read piece by piece up to the
  // first byte that decides it; nothing when it tells none.
  std::optional<TTextEncoding> EncodingOfText() {
    TTextEncodingSniffer sniffer;
    std::string piece(64 * 1024, '\0');
    for (std::uint64_t at = 0; at < end_ && sniffer.Undecided();) {
      const platform::IoStatus status = file_->read_at(at, piece.data(), piece.size());
      if (status.error != 0) {
        error_ = status.error;
        return std::nullopt;
      }
      if (status.bytes == 0) break;
      sniffer.Feed(std::string_view(piece).substr(0, status.bytes));
      at += status.bytes;
    }
    return sniffer.Verdict();
  }

  void Write(const std::string& bytes) {
    if (!ok() || bytes.empty()) return;
    const platform::IoStatus status = file_->write_at(end_, bytes.data(), bytes.size());
    end_ += status.bytes;
    if (status.error != 0) error_ = status.error;
    else if (status.bytes != bytes.size()) error_ = EIO;
  }

  TTextEncoding encoding_;
  std::unique_ptr<platform::File> file_;
  std::uint64_t end_ = 0;
  int error_ = 0;
};

}  // namespace

void DropNonNotes(TZIPList& list) {
  std::vector<TZIP>& items = list.GetZIPs();
  for (std::size_t i = items.size(); i-- > 0;) {
    if (items[i].CellType != kCellNote) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::vector<TNotePrintFields> CollectPrintFields(TGUILogix& logix, TZIPList& list) {
  std::vector<TNotePrintFields> records;
  for (const TZIP& z : list.GetZIPs()) {
    TNotePrintFields r;
    r.Props = logix.GetNoteProperties(z);
    logix.GetNoteTextsUtf8(z, r.Text, r.Name, r.Topic, r.Participants);
    records.push_back(std::move(r));
  }
  return records;
}

void TGUILogix::ExportNotes(TZIPList* list, const std::string& file_name, TTextEncoding encoding) {
  if (list == nullptr || !FProjector) return;
  DropNonNotes(*list);
  if (list->Count() == 0) {
    Show(FDialogs, msg::kNothingToExport, TMsgIcon::Warning);
    return;
  }
  const std::vector<TNotePrintFields> records = CollectPrintFields(*this, *list);
  TTextAppender file(FFileSystem, file_name, encoding);
  for (const TNotePrintFields& r : records) {
    for (const std::string& line : NoteLayoutLines(r)) file.WriteLine(line);
  }
  if (!file.Close()) Show(FDialogs, msg::kExportFailed, TMsgIcon::Error);
}

}  // namespace pelinor
