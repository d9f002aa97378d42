// Text between the files of other programs (UTF-8, or 1251 where a file is
// not valid UTF-8) and the base (code page 1251, lines ended by CR LF). The
// conversion into the base is this one function, so that the rule for
// characters 1251 cannot hold lives in one place.
#pragma once

#include <string>
#include <string_view>

namespace pelinor {

// The UTF-8 text as the base keeps it: code page 1251, every line break
// (LF, CR LF or CR) as CR LF. A character that 1251 cannot hold becomes
// "?".
std::string ToBaseText(std::string_view utf8);
// Names, topics and the like: the same, with line breaks and other control
// characters made spaces.
std::string ToBaseLine(std::string_view utf8);
// The same two kept in UTF-8, for the base's exact texts: only the line
// breaks and control characters change, and the 1251 forms above are these
// rendered.
std::string ToExactBaseText(std::string_view utf8);
std::string ToExactBaseLine(std::string_view utf8);
// A base text as a file holds it: UTF-8, lines ended by LF.
std::string FromBaseText(std::string_view cp1251);
// The same for a base text read exactly (UTF-8): only the line ends change.
std::string FromExactBaseText(std::string_view utf8);

// The bytes of a text file as UTF-8: a UTF-8 byte order mark is dropped;
// bytes that are not valid UTF-8 are taken as code page 1251.
std::string FileText(std::string_view bytes);
// Whether bytes look like a binary file (a NUL among them).
bool LooksBinary(std::string_view bytes);

}  // namespace pelinor
