// Notes of other programs on their way into the base: a source (a folder of
// Markdown files, a CherryTree document, a Zim notebook) walks what it
// holds and hands every folder and note to a visitor, in tree order, with
// UTF-8 texts; what it cannot take is told as a line of the report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/date_time.h"

namespace pelinor {

struct TForeignNote {
  std::string Name, Name2, Topic, Participants;  // UTF-8, one line each
  std::string Text;                              // UTF-8, lines ended by LF
  platform::TDateTime Created = 0, Modified = 0, Buried = 0, Reminder = 0, Expiry = 0;
  std::uint8_t Category = 2;
  // Where the note came from inside the source (a relative path, a node's
  // path): named in the report, and the key of continuation links.
  std::string Source;
  // The Source of the note this one continues; empty when none.
  std::string Continues;
};

class TForeignVisitor {
 public:
  virtual ~TForeignVisitor() = default;
  // Each returns false when the reading is to stop (the user cancelled, or
  // the base refused a change).
  virtual bool EnterFolder(const std::string& name) = 0;
  virtual bool LeaveFolder() = 0;
  virtual bool Note(TForeignNote note) = 0;
  // Something of the source that does not come in, and why (UTF-8).
  virtual void Skipped(const std::string& source, const std::string& why) = 0;
  // Something that comes in otherwise than it stands (UTF-8).
  virtual void Remark(const std::string& source, const std::string& what) = 0;
};

class TForeignSource {
 public:
  virtual ~TForeignSource() = default;
  // What kind of source it is, for the user ("папка Markdown"), and what
  // the import folder is named after (UTF-8).
  virtual std::string KindName() const = 0;
  virtual std::string Title() const = 0;
  // A quick count of what it holds; false, with the reason, when it cannot
  // be read at all.
  virtual bool Survey(int& notes, int& folders, std::string& problem) = 0;
  // Walks everything; false, with the reason, when it cannot be read at all
  // (a damaged document). A visitor that stops the walk is no failure.
  virtual bool Read(TForeignVisitor& visitor, std::string& problem) = 0;
};

// The source at path: a .ctb or .ctd file, a folder with notebook.zim, or
// any other folder (Markdown and text files). nullptr, with the reason
// (UTF-8), when the path is none of them.
std::unique_ptr<TForeignSource> OpenForeignSource(const std::string& path, std::string& problem);

}  // namespace pelinor
