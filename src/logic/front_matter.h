// The front matter of a Markdown note: a block of "key: value" lines
// between two lines of three dashes at the very start of the file, as the
// exports of common note programs write it (a small part of YAML: plain,
// single- and double-quoted scalars, and lists in brackets or as "- item"
// lines). Anything else in the block is kept as it stands, never dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace pelinor {

struct TFrontField {
  std::string Key;                  // as written, without the colon
  std::string Value;                // a scalar, unquoted; a list's items joined by ", "
  std::vector<std::string> Items;   // a list's items (empty for a scalar)
  std::string Raw;                  // the field's lines as they stand in the file
};

struct TFrontMatter {
  bool Present = false;
  std::vector<TFrontField> Fields;
  std::string Unparsed;  // lines of the block that are no field, as they stand
  const TFrontField* Find(std::string_view key) const;
};

// Splits a file's text (UTF-8, LF or CR LF) into its front matter and the
// body that follows the closing line. Without a front matter (no opening
// line, or no closing one) the whole text is the body.
TFrontMatter SplitFrontMatter(std::string_view text, std::string_view& body);

// One field as this program writes it: key: "value" with \" \\ \n \r \t escaped.
std::string FrontLine(std::string_view key, std::string_view value);
std::string QuoteScalar(std::string_view value);

// Times as the front matter writes them: "YYYY-MM-DDThh:mm:ss.mmm" (local
// time), or the day count itself where that text would not give back the
// very same value.
std::string FormatFrontTime(platform::TDateTime time);
// Reads "YYYY-MM-DD", "YYYY-MM-DD hh:mm[:ss[.fff]]" (T or a space), with
// "Z" or "+hh:mm"/"-hh:mm" for a time of another zone (made local), or a
// day count; false when it is none of them.
bool ParseFrontTime(std::string_view text, platform::TDateTime& time);

}  // namespace pelinor
