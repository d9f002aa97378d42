// Building a base of many notes for the benchmark programs: notes spread over
// folders with a text, a topic from a small set, some reminders and expiry
// times around now, and some buried; the shape says how many of each.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "objectstore/projector.h"
#include "platform/date_time.h"

namespace pelinor::bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct TBaseShape {
  int folders = 200;
  int topics = 50;
  int reminder_every = 5;  // every 5th note has a reminder, half of them due
  int expiry_every = 7;    // every 7th an expiry, half of them passed
  int buried_every = 10;   // every 10th is buried
  int text_bytes = 300;
  // The parent of each folder by its position, -1 for the root; empty puts
  // all folders under the root. Given, it sets the number of folders.
  std::vector<int> parents = {};
  // Notes written per change while building: many per change only build
  // faster, the base comes out the same.
  int notes_per_change = 1;
  // Names and texts (code page 1251); by default "folder N", "note N", a
  // text of text_bytes letters 't', "topic N" and "someone".
  std::function<std::string(int)> folder_name = {}, note_name = {}, note_text = {};
  std::string topic_prefix = "topic ", participants = "someone";

  int FolderCount() const { return parents.empty() ? folders : static_cast<int>(parents.size()); }
  int Parent(int folder) const { return parents.empty() ? -1 : parents[folder]; }
  std::string FolderName(int f) const {
    return folder_name ? folder_name(f) : "folder " + std::to_string(f);
  }
  std::string NoteName(int i) const { return note_name ? note_name(i) : "note " + std::to_string(i); }
};

namespace detail {

inline void AddNote(TProjector& p, const TZIP& folder, int i, const TBaseShape& shape,
                    TDateTime now, const std::string& text) {
  TZIP z;
  p.CreateNote(folder, _NoZIP, shape.NoteName(i), z);
  p.SetNoteText(z, 1, shape.note_text ? shape.note_text(i) : text);
  p.SetTopic(z, shape.topic_prefix + std::to_string(i % shape.topics), shape.participants);
  const TDateTime reminder =
      i % shape.reminder_every == 0 ? now + (i % (2 * shape.reminder_every) == 0 ? -3 : 3) : 0;
  const TDateTime expiry =
      i % shape.expiry_every == 0 ? now + (i % (2 * shape.expiry_every) == 0 ? -2 : 20) : 0;
  p.SetSchedule(z, {.Reminder = expiry != 0 && reminder > expiry ? 0 : reminder,
                    .Expiry = expiry,
                    .Category = static_cast<std::uint8_t>(1 + i % 3)});
  if (i % shape.buried_every == 3) p.Bury(z);
  if (!p.ErrorText().empty()) {
    std::fprintf(stderr, "building note %d: %s\n", i, p.ErrorText().c_str());
    std::exit(1);
  }
}

}  // namespace detail

// A fresh base of notes notes at path, in the given shape.
inline void BuildBase(const std::string& path, int notes, const TBaseShape& shape = {}) {
  const auto start = Clock::now();
  std::filesystem::remove(path);
  TProjector p(path, "", true);
  TZIP root;
  p.GetRootZIP(root);
  std::vector<TZIP> folders(shape.FolderCount());
  for (int f = 0; f < shape.FolderCount(); ++f) {
    const int parent = shape.Parent(f);
    p.CreateFolder(parent < 0 ? root : folders[parent], shape.FolderName(f), folders[f]);
  }
  const TDateTime now = platform::now();
  const std::string text(shape.text_bytes, 't');
  const int batch = std::max(1, shape.notes_per_change);
  for (int i = 0; i < notes; ++i) {
    if (batch > 1 && i % batch == 0) p.Store()->BeginTransaction();
    detail::AddNote(p, folders[i % shape.FolderCount()], i, shape, now, text);
    if (batch > 1 && (i % batch == batch - 1 || i == notes - 1)) p.Store()->Commit();
  }
  std::fprintf(stderr, "built %d notes in %.0f ms\n", notes, MsSince(start));
}

// Removes the base file and whatever the store wrote beside it under its name.
inline void RemoveBase(const std::string& dir, const std::string& file_name) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(file_name, 0) == 0) {
      std::filesystem::remove(entry.path());
    }
  }
}

}  // namespace pelinor::bench
