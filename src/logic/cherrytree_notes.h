// CherryTree documents: the SQLite form (.ctb) and the XML form (.ctd). The
// node tree becomes folders and notes: a node with children is a folder
// that holds a note with the node's own text (when it has any) besides its
// children; rich text is flattened to plain text, with code boxes and
// tables put where they stood and pictures left out; the node's tags are
// the topic, its creation and save times the note's times.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logic/foreign_notes.h"

namespace pelinor {

struct TCherryNode {
  std::string Name, Tags, Text;  // UTF-8; Text flattened
  double Created = 0, Saved = 0;  // seconds since 1970 (UTC), 0 = unknown
  int Pictures = 0;               // pictures left out of the text
  std::vector<TCherryNode> Children;
};

// Reads a .ctd document (its bytes); false, with the reason (UTF-8), when
// it is not a well-formed CherryTree document. The XML parser is expat,
// with document type declarations refused.
bool ReadCherryXml(std::string_view bytes, std::vector<TCherryNode>& nodes, std::string& problem);
// The plain text of a rich-text node's XML body (as a .ctb keeps it).
bool FlattenRichText(std::string_view xml, std::string& text, int& pictures, std::string& problem);

std::unique_ptr<TForeignSource> OpenCherryTree(const std::string& path);

}  // namespace pelinor
