// Building a base of many notes for the benchmark programs: notes spread over
// folders with a text, a topic from a small set, some reminders and expiry
// times around now, and some buried; the shape says how many of each.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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
};

namespace detail {

inline void AddNote(TProjector& p, const TZIP& folder, int i, const TBaseShape& shape,
                    TDateTime now, const std::string& text) {
  TZIP z;
  p.CreateNote(folder, _NoZIP, "note " + std::to_string(i), z);
  p.SetNoteText(z, 1, text);
  p.SetTopic(z, "topic " + std::to_string(i % shape.topics), "someone");
  const TDateTime reminder =
      i % shape.reminder_every == 0 ? now + (i % (2 * shape.reminder_every) == 0 ? -3 : 3) : 0;
  const TDateTime expiry =
      i % shape.expiry_every == 0 ? now + (i % (2 * shape.expiry_every) == 0 ? -2 : 20) : 0;
  p.SetSchedule(z, {.Reminder = expiry != 0 && reminder > expiry ? 0 : reminder,
                    .Expiry = expiry,
                    .Category = static_cast<std::uint8_t>(1 + i % 3)});
  if (i % shape.buried_every == 3) p.Bury(z);
}

}  // namespace detail

// A fresh base of notes notes at path, in the given shape.
inline void BuildBase(const std::string& path, int notes, const TBaseShape& shape = {}) {
  const auto start = Clock::now();
  std::filesystem::remove(path);
  TProjector p(path, "", true);
  TZIP root;
  p.GetRootZIP(root);
  std::vector<TZIP> folders;
  for (int f = 0; f < shape.folders; ++f) {
    TZIP z;
    p.CreateFolder(root, "folder " + std::to_string(f), z);
    folders.push_back(z);
  }
  const TDateTime now = platform::now();
  const std::string text(shape.text_bytes, 't');
  // Each call commits alone, as in the program: one outer transaction
  // around many notes would only make building slower.
  for (int i = 0; i < notes; ++i) {
    detail::AddNote(p, folders[i % shape.folders], i, shape, now, text);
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
