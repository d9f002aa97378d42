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
  // The first this many notes go into the last folder, the others in turn
  // into the folders before it; 0 spreads all notes over all folders.
  int big_folder_notes = 0;

  int FolderCount() const { return parents.empty() ? folders : static_cast<int>(parents.size()); }
  int Parent(int folder) const { return parents.empty() ? -1 : parents[folder]; }
  int FolderOf(int note) const {
    const int count = FolderCount();
    if (big_folder_notes == 0 || count < 2) return note % count;
    return note < big_folder_notes ? count - 1 : (note - big_folder_notes) % (count - 1);
  }
  std::string FolderName(int f) const {
    return folder_name ? folder_name(f) : "folder " + std::to_string(f);
  }
  std::string NoteName(int i) const { return note_name ? note_name(i) : "note " + std::to_string(i); }
};

namespace detail {

// What note i of a base in the given shape holds; created and modified one
// second apart, the last note now.
inline TNoteContent NoteContent(int i, int notes, const TBaseShape& shape, TDateTime now,
                                const std::string& text) {
  TNoteContent c;
  c.Name = shape.NoteName(i);
  c.Text.Text = shape.note_text ? shape.note_text(i) : text;
  c.Topic = shape.topic_prefix + std::to_string(i % shape.topics);
  c.Participants = shape.participants;
  c.Created = c.Modified = now - (notes - 1 - i) / 86400.0;
  const TDateTime reminder =
      i % shape.reminder_every == 0 ? now + (i % (2 * shape.reminder_every) == 0 ? -3 : 3) : 0;
  const TDateTime expiry =
      i % shape.expiry_every == 0 ? now + (i % (2 * shape.expiry_every) == 0 ? -2 : 20) : 0;
  c.Schedule = {.Reminder = expiry != 0 && reminder > expiry ? 0 : reminder,
                .Expiry = expiry,
                .Category = static_cast<std::uint8_t>(1 + i % 3)};
  return c;
}

inline bool IsBuried(int i, const TBaseShape& shape) { return i % shape.buried_every == 3; }

inline void CheckBuilt(TProjector& p, int i) {
  if (!p.ErrorText().empty()) {
    std::fprintf(stderr, "building note %d: %s\n", i, p.ErrorText().c_str());
    std::exit(1);
  }
}

// Writes note i field by field, as a user would, the times left as made.
inline void AddNote(TProjector& p, const TZIP& folder, int i, const TBaseShape& shape,
                    TDateTime now, const std::string& text) {
  const TNoteContent c = NoteContent(i, i + 1, shape, now, text);
  TZIP z;
  p.CreateNote(folder, _NoZIP, c.Name, z);
  p.SetNoteText(z, 1, c.Text.Text);
  p.SetTopic(z, c.Topic, c.Participants);
  p.SetSchedule(z, c.Schedule);
  if (IsBuried(i, shape)) p.Bury(z);
  CheckBuilt(p, i);
}

// Makes the shape's folders in a fresh base at path.
inline std::vector<TZIP> MakeFolders(TProjector& p, const TBaseShape& shape) {
  TZIP root;
  p.GetRootZIP(root);
  std::vector<TZIP> folders(shape.FolderCount());
  for (int f = 0; f < shape.FolderCount(); ++f) {
    const int parent = shape.Parent(f);
    p.CreateFolder(parent < 0 ? root : folders[parent], shape.FolderName(f), folders[f]);
  }
  return folders;
}

}  // namespace detail

// A fresh base of notes notes at path, in the given shape, written note by
// note and field by field.
inline void BuildBase(const std::string& path, int notes, const TBaseShape& shape = {}) {
  const auto start = Clock::now();
  std::filesystem::remove(path);
  TProjector p(path, "", true);
  const std::vector<TZIP> folders = detail::MakeFolders(p, shape);
  const TDateTime now = platform::now();
  const std::string text(shape.text_bytes, 't');
  const int batch = std::max(1, shape.notes_per_change);
  for (int i = 0; i < notes; ++i) {
    if (batch > 1 && i % batch == 0) p.Store()->BeginTransaction();
    detail::AddNote(p, folders[shape.FolderOf(i)], i, shape, now, text);
    if (batch > 1 && (i % batch == batch - 1 || i == notes - 1)) p.Store()->Commit();
  }
  std::fprintf(stderr, "built %d notes in %.0f ms\n", notes, MsSince(start));
}

// The same notes as BuildBase writes, written folder by folder: each
// folder's notes made in one call, and changes of at least
// shape.notes_per_change notes, whole folders each. The fastest way the
// store offers to build a large base; the name codes follow the folders.
inline void BuildBaseByFolders(const std::string& path, int notes, const TBaseShape& shape) {
  const auto start = Clock::now();
  std::filesystem::remove(path);
  TProjector p(path, "", true);
  const std::vector<TZIP> folders = detail::MakeFolders(p, shape);
  std::vector<std::vector<int>> notes_of(folders.size());
  for (int i = 0; i < notes; ++i) notes_of[shape.FolderOf(i)].push_back(i);
  const TDateTime now = platform::now();
  const std::string text(shape.text_bytes, 't');
  int in_change = 0, made = 0;
  std::vector<TNoteContent> contents;
  std::vector<TZIP> zips;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    if (notes_of[f].empty()) continue;
    if (in_change == 0) p.Store()->BeginTransaction();
    contents.clear();
    for (int i : notes_of[f]) contents.push_back(detail::NoteContent(i, notes, shape, now, text));
    p.CreateNotesFrom(folders[f], contents, zips);
    detail::CheckBuilt(p, notes_of[f].front());
    for (std::size_t k = 0; k < zips.size(); ++k) {
      if (detail::IsBuried(notes_of[f][k], shape)) p.Bury(zips[k]);
    }
    detail::CheckBuilt(p, notes_of[f].back());
    in_change += static_cast<int>(zips.size());
    made += static_cast<int>(zips.size());
    if (in_change >= shape.notes_per_change || f + 1 == folders.size()) {
      p.Store()->Commit();
      in_change = 0;
    }
    if (made % 100000 < static_cast<int>(zips.size())) {
      std::fprintf(stderr, "  %d notes, %.0f ms\n", made, MsSince(start));
    }
  }
  if (in_change > 0) p.Store()->Commit();
  std::fprintf(stderr, "built %d notes folder by folder in %.0f ms\n", notes, MsSince(start));
}

// The shape of the large bases: 100 notes to a folder (10,000 folders at a
// million notes), five sub-folders to a folder (six levels at 10,000), and
// the last folder holding 4,600 notes (about what one section of a
// folder's list holds). Text of 300 letters, 8 topics, 20% with a
// reminder, 10% with an expiry, 10% buried.
inline TBaseShape LargeShape(int notes) {
  TBaseShape shape{.topics = 8, .reminder_every = 5, .expiry_every = 10, .buried_every = 10};
  const int folders = std::max(2, notes / 100);
  for (int f = 0; f < folders; ++f) shape.parents.push_back(f < 5 ? -1 : (f - 5) / 5);
  shape.big_folder_notes = std::min(4600, notes / 2);
  shape.notes_per_change = 5000;
  return shape;
}

// Removes the base file and whatever the store wrote beside it under its name.
inline void RemoveBase(const std::string& dir, const std::string& file_name) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(file_name, 0) == 0) {
      std::filesystem::remove(entry.path());
    }
  }
}

// The large base of notes notes in DIR (large-N.base), built once and kept
// for later runs; returns its path. Work on a copy: opening writes a backup
// and a journal beside the base.
inline std::string KeptLargeBase(const std::string& dir, int notes) {
  const std::string path = dir + "/large-" + std::to_string(notes) + ".base";
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(dir);
    BuildBaseByFolders(path + ".part", notes, LargeShape(notes));
    RemoveBase(dir, std::filesystem::path(path + ".part").filename().string() + ".");
    std::filesystem::rename(path + ".part", path);
  }
  return path;
}

}  // namespace pelinor::bench
