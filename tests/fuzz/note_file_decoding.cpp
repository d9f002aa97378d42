/*
 * Runs the Markdown front-matter splitter, the Markdown note reader and writer, the CherryTree XML
 * reader and the rich-text flattener on a fuzz input, and returns the first broken rule as a
 * sentence, or an empty string. The Markdown check splits the text once and compares the body and
 * fields with the text. It then reads a note, writes it out and reads it back under another stem
 * and other times. The CherryTree check runs the document reader and the flattener on the same
 * bytes, independently of each other.
 */
#include "note_file_decoding.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "logic/cherrytree_notes.h"
#include "logic/front_matter.h"
#include "logic/import_text.h"
#include "logic/markdown_notes.h"

namespace pelinor::fuzz {
namespace {

// NaN never equals itself, so two NaN times count as the same here; any other pair must compare
// equal.
bool SameTime(platform::TDateTime a, platform::TDateTime b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Returns the name of the first field that differs, checked in a fixed order, or an empty string;
// the caller appends it to its message.
std::string SameNote(const TForeignNote& a, const TForeignNote& b) {
  if (a.Name != b.Name) return "the name";
  if (a.Name2 != b.Name2) return "the second name";
  if (a.Topic != b.Topic) return "the topic";
  if (a.Participants != b.Participants) return "the participants";
  if (a.Text != b.Text) return "the text";
  if (a.Category != b.Category) return "the category";
  if (a.Continues != b.Continues) return "the continuation";
  const std::pair<platform::TDateTime, platform::TDateTime> times[] = {
      {a.Created, b.Created}, {a.Modified, b.Modified}, {a.Buried, b.Buried}, {a.Reminder, b.Reminder},
      {a.Expiry, b.Expiry}};
  for (const auto& [x, y] : times) {
    if (!SameTime(x, y)) return "a time";
  }
  return "";
}

// Levels of nesting, found by recursion over each node's children: an empty list gives 0, a list
// of leaves gives 1, and a node with one leaf child gives 2.
int Depth(const std::vector<TCherryNode>& nodes) {
  int deepest = 0;
  for (const TCherryNode& node : nodes) deepest = std::max(deepest, 1 + Depth(node.Children));
  return deepest;
}

}  // namespace

std::string DecodeMarkdownNoteInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = FileText(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string_view body;
  const TFrontMatter fm = SplitFrontMatter(text, body);
  // Both ends are checked by pointer, so body must be a view into text itself and not a copy of
  // its tail.
  if (body.data() + body.size() != text.data() + text.size() || body.data() < text.data()) {
    return "a body that is not the tail of the text";
  }
  // Without a front matter, the body must be the whole text and no fields may be reported.
  if (!fm.Present && (body.size() != text.size() || !fm.Fields.empty())) return "fields without a front matter";
  // A field's lines are kept with LF line ends.
  std::string lf_text;
  // The head is the text before the body. The CR of each CR LF pair is dropped so that a field's
  // Raw, kept with LF ends, can be found in it by plain search; a lone CR stays.
  const std::string_view head = std::string_view(text).substr(0, text.size() - body.size());
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (head[i] != '\r' || i + 1 >= head.size() || head[i + 1] != '\n') lf_text += head[i];
  }
  for (const TFrontField& f : fm.Fields) {
    if (lf_text.find(f.Raw) == std::string::npos) return "a field's lines that are not in the text";
  }
  std::string remarks;
  // The second read gets a different stem and different times, so any field the reader fills from
  // these, rather than from the written Markdown, shows up as a difference.
  const TForeignNote read = NoteFromMarkdown(text, "stem", 45000.5, 45001.5, remarks);
  const std::string written = MarkdownOfNote(read, read.Continues);
  std::string again_remarks;
  const TForeignNote again = NoteFromMarkdown(written, "other", 1, 2, again_remarks);
  if (const std::string differs = SameNote(read, again); !differs.empty()) {
    return differs + " of a note changed when written out and read back";
  }
  // Remarks from the first read are not checked; only the text written by MarkdownOfNote must read
  // back without remarks.
  if (!again_remarks.empty()) return "a note written out is not understood back: " + again_remarks;
  return "";
}

std::string DecodeCherryXmlInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<TCherryNode> nodes;
  std::string problem;
  // A refusal must come with a reason and an empty node list. An accepted tree is held to the
  // depth limit, under which 1001 levels still pass.
  if (!ReadCherryXml(bytes, nodes, problem)) {
    if (problem.empty()) return "a refused document without a reason";
    if (!nodes.empty()) return "nodes of a refused document";
  } else if (Depth(nodes) > 1001) {
    return "nodes deeper than the limit";
  }
  std::string text;
  int pictures = 0;
  problem.clear();
  // The flattener gets the same bytes whether or not the document was accepted; only a refusal
  // without a reason and a negative picture count are flagged.
  if (!FlattenRichText(bytes, text, pictures, problem) && problem.empty()) {
    return "a refused rich text without a reason";
  }
  if (pictures < 0) return "a negative count of pictures";
  return "";
}

}  // namespace pelinor::fuzz
