// A text that names every object of a base with everything stored about
// it, so two states of a base can be compared as strings.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "objectstore/projector.h"

namespace pelinor::testing {

inline const TZIP kPasswordZIP{0, kCellService, 1, 200, 0, 0};

inline TZIP Root(TProjector& p) {
  TZIP root;
  p.GetRootZIP(root);
  return root;
}

inline TZIP Child(TProjector& p, const TZIP& folder, int i, std::uint8_t kind) {
  auto list = p.GetChildren(folder, false, kind);
  TZIP z;
  list->GetItem(i, z);
  return z;
}

// One line per object: its place, names, topic, text, times and links.
// Texts are read in UTF-8, so that their exact texts count too.
inline std::string Describe(TProjector& p, const TZIP& z) {
  std::string name, name2, topic, participants, text;
  p.GetNamesUtf8(z, name, name2);
  p.GetTopicUtf8(z, topic, participants);
  TDateTime created = 0, modified = 0, buried = 0;
  p.GetTimes(z, created, modified, buried);
  TZIP parent, ancestor;
  p.GetParent(z, parent);
  std::string line = ZIPToShortText(z) + " in " + ZIPToShortText(parent) + ": " + name + "/" + name2 +
                     "/" + topic + "/" + participants + (buried != 0 ? " buried" : "");
  if (z.CellType == kCellNote) {
    std::uint8_t format = 0;
    p.GetNoteTextUtf8(z, format, text);
    p.GetAncestor(z, ancestor);
    TNoteSchedule s;
    p.GetSchedule(z, s);
    line += " text " + std::to_string(text.size()) + ":" + text.substr(0, 20) + ":" + text.substr(text.size() - std::min<std::size_t>(text.size(), 20)) + " anc " +
            ZIPToShortText(ancestor) + " cat " + std::to_string(s.Category) + " exp " +
            std::to_string(s.Expiry);
  }
  return line + "\n";
}

// Every folder and note, depth first, and the password object.
inline std::string Everything(TProjector& p) {
  std::vector<TZIP> folders{Root(p)};
  auto below = p.GetChildren(Root(p), true, kCellFolder);
  for (int i = 0; i < below->Count(); ++i) {
    folders.emplace_back();
    below->GetItem(i, folders.back());
  }
  std::string s;
  for (const TZIP& folder : folders) {
    s += Describe(p, folder);
    auto notes = p.GetChildren(folder, false, kCellNote);
    for (int i = 0; i < notes->Count(); ++i) {
      TZIP z;
      notes->GetItem(i, z);
      s += Describe(p, z);
    }
  }
  std::string n1, n2, t, q;
  p.GetNames(kPasswordZIP, n1, n2);
  p.GetTopic(kPasswordZIP, t, q);
  return s + "password: " + n1 + n2 + t + q + "\n";
}


}  // namespace pelinor::testing
