// Feeds a byte buffer to the readers of other programs' note files: the
// front matter of a Markdown note and the note made of it, and the XML of a
// CherryTree document and of one rich-text node. Used by their fuzz targets
// and by the regression test over their kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelinor::fuzz {

// Empty when every rule held, else the rule the input broke: the body is
// the tail of the text (all of it without a front matter), each field's
// lines stand in the front matter (line ends as LF), and the note read from
// the input, written as the export writes it and read again, is the same
// note field for field. The input is taken as UTF-8, or as 1251 where it is
// not valid UTF-8, as the folder reader takes a file.
std::string DecodeMarkdownNoteInput(const std::uint8_t* data, std::size_t size);

// Empty when every rule held: a refused document says why, an accepted one
// has no node deeper than the reader's limit and nothing of a refused one.
std::string DecodeCherryXmlInput(const std::uint8_t* data, std::size_t size);

}  // namespace pelinor::fuzz
