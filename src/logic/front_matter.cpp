/*
 * Reads and writes the small YAML subset of a note's front matter. SplitFrontMatter walks the file
 * with NextLine, sorts each line through IsKeyLine, and takes a field's value as a bracket list
 * (BracketItems), as following "- item" lines, or as a scalar (Unquote); lines that fit none go to
 * Unparsed verbatim. QuoteScalar writes exactly the escapes Unquote reads back, so a written field
 * parses to the same value. FormatFrontTime writes calendar text only when ParseFrontTime turns it
 * back into the very same day value, else the bare day count, which ParseFrontTime also reads.
 */
#include "logic/front_matter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pelinor {
namespace {

// Leading spaces and tabs go; a trailing CR goes as well, so lines of CR LF files trim the same as
// LF ones.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The next line of text (without its LF); false at the end.
bool NextLine(std::string_view& text, std::string_view& line) {
  // A last line with no LF is still returned whole; an empty remainder ends the walk, so a text
  // ending in LF yields no extra empty line.
  if (text.empty()) return false;
  const std::size_t end = text.find('\n');
  line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

// Double quotes take backslash escapes (n, r, t, 0; any other escaped character stands for
// itself); single quotes take '' for one quote; anything else is a plain scalar.
std::string Unquote(std::string_view v) {
  v = Trim(v);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    std::string out;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
      // A backslash just before the closing quote has nothing to escape and is kept as it stands:
      // "\" gives a lone backslash.
      if (v[i] != '\\' || i + 2 >= v.size()) {
        out += v[i];
        continue;
      }
      const char e = v[++i];
      out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == '0' ? '\0' : e;
    }
    return out;
  }
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') {
    std::string out;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
      out += v[i];
      if (v[i] == '\'' && i + 2 < v.size() && v[i + 1] == '\'') ++i;
    }
    return out;
  }
  // A plain scalar ends before a comment.
  const std::size_t comment = v.find(" #");
  return std::string(Trim(v.substr(0, comment)));
}

// "[a, "b c", d]": the items; quotes may hold commas.
std::vector<std::string> BracketItems(std::string_view v) {
  std::vector<std::string> items;
  v = Trim(v);
  // The caller has checked the brackets, so this only drops them.
  v = v.substr(1, v.size() - 2);
  std::string_view rest = v;
  while (!Trim(rest).empty()) {
    rest = Trim(rest);
    std::size_t end = 0;
    if (rest.front() == '"' || rest.front() == '\'') {
      const char q = rest.front();
      end = 1;
      while (end < rest.size() && !(rest[end] == q && rest[end - 1] != '\\')) ++end;
      end = std::min(rest.size(), end + 1);
      const std::size_t comma = rest.find(',', end);
      items.push_back(Unquote(rest.substr(0, end)));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      continue;
    }
    end = rest.find(',');
    items.push_back(Unquote(rest.substr(0, end)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return items;
}

// Items {"a", "b"} give "a, b"; no items give an empty string.
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

bool IsKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  // Indented lines, comments and list items are no key lines; they stay Unparsed or belong to the
  // field above.
  if (line.empty() || line.front() == ' ' || line.front() == '\t' || line.front() == '#' || line.front() == '-') return false;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (colon + 1 < line.size() && line[colon + 1] != ' ' && line[colon + 1] != '\t') return false;
  key = Trim(line.substr(0, colon));
  value = line.substr(colon + 1);
  return !key.empty();
}

// Exactly count digits starting at at; -1 when the text is too short or any of them is no digit,
// which every caller treats as refusal.
int Digits(std::string_view s, std::size_t at, std::size_t count) {
  if (at + count > s.size()) return -1;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

}  // namespace

// With duplicate keys the first field wins; keys compare exactly, case included.
const TFrontField* TFrontMatter::Find(std::string_view key) const {
  for (const TFrontField& f : Fields) {
    if (f.Key == key) return &f;
  }
  return nullptr;
}

TFrontMatter SplitFrontMatter(std::string_view text, std::string_view& body) {
  TFrontMatter fm;
  body = text;
  std::string_view rest = text, line;
  // The opening line is trimmed before the compare, but the closing one must be "---" or "..." as
  // it stands (its CR already gone).
  if (!NextLine(rest, line) || Trim(line) != "---") return fm;
  std::vector<std::string_view> lines;
  bool closed = false;
  while (NextLine(rest, line)) {
    if (line == "---" || line == "...") {
      closed = true;
      break;
    }
    lines.push_back(line);
  }
  // Without a closing line the whole text stays the body and nothing is parsed.
  if (!closed) return fm;
  fm.Present = true;
  body = rest;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view key, value;
    if (!IsKeyLine(lines[i], key, value)) {
      fm.Unparsed += std::string(lines[i]) + "\n";
      continue;
    }
    TFrontField field;
    field.Key = std::string(key);
    field.Raw = std::string(lines[i]) + "\n";
    const std::string_view v = Trim(value);
    if (!v.empty() && v.front() == '[' && v.back() == ']') {
      field.Items = BracketItems(v);
    } else if (v.empty()) {
      // "- item" lines (or indented lines) that follow belong to the field.
      while (i + 1 < lines.size() && !lines[i + 1].empty() &&
             (lines[i + 1].front() == ' ' || lines[i + 1].front() == '-' || lines[i + 1].front() == '\t')) {
        // Every absorbed line joins Raw, but only those starting with "-" after trimming become
        // items; an indented continuation without a dash is kept in Raw alone.
        const std::string_view item = Trim(lines[++i]);
        field.Raw += std::string(lines[i]) + "\n";
        if (!item.empty() && item.front() == '-') field.Items.push_back(Unquote(item.substr(1)));
      }
    } else {
      field.Value = Unquote(v);
    }
    // A field with an empty value and no items keeps an empty Value and no Items.
    if (!field.Items.empty()) field.Value = Joined(field.Items);
    fm.Fields.push_back(std::move(field));
  }
  return fm;
}

// Each character QuoteScalar escapes is one Unquote turns back: value a"b gives "a\"b".
std::string QuoteScalar(std::string_view value) {
  std::string out = "\"";
  for (const char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string FrontLine(std::string_view key, std::string_view value) {
  return std::string(key) + ": " + QuoteScalar(value) + "\n";
}

std::string FormatFrontTime(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                p.minute, p.second, p.msec);
  platform::TDateTime back = 0;
  // The millisecond text is kept only when it parses back to the identical double; a time with
  // sub-millisecond parts fails the check.
  if (ParseFrontTime(text, back) && back == time) return text;
  // %.17g prints enough digits to give the same double back, and a day count has no '-' after its
  // first character, so ParseFrontTime reads it as a count.
  std::snprintf(text, sizeof text, "%.17g", time);
  return text;
}

bool ParseFrontTime(std::string_view text, platform::TDateTime& time) {
  text = Trim(text);
  if (text.empty()) return false;
  // A day count, as written where no calendar text gives the value back.
  if (text.find('-', 1) == std::string_view::npos) {
    double days = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(days) || days < -700000 || days > 3000000) {
      return false;
    }
    time = days;
    return true;
  }
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  // The separators are checked after the three Digits calls, which already proved the text has ten
  // characters.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || text[4] != '-' || text[7] != '-') return false;
  int hour = 0, minute = 0, second = 0;
  double fraction = 0;
  std::size_t at = 10;
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    hour = Digits(text, at + 1, 2), minute = Digits(text, at + 4, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || text[at + 3] != ':') return false;
    at += 6;
    if (at < text.size() && text[at] == ':') {
      second = Digits(text, at + 1, 2);
      if (second < 0 || second > 59) return false;
      at += 3;
      if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        std::size_t end = at + 1;
        double scale = 0.1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
          fraction += (text[end] - '0') * scale;
          scale /= 10;
          ++end;
        }
        // A point or comma must be followed by at least one digit: "10:00:00." is refused.
        if (end == at + 1) return false;
        at = end;
      }
    }
  }
  const std::string_view zone = Trim(text.substr(at));
  const platform::TDateTime day_value = platform::encode_date_time(year, month, day);
  const platform::DateTimeParts check = platform::decode_date_time(day_value);
  // A date is refused unless its day value decodes to the same year, month and day.
  if (check.year != year || check.month != month || check.day != day) return false;
  if (zone.empty()) {
    const int msec = static_cast<int>(std::lround(fraction * 1000));
    // Whole milliseconds (".25" gives 250) go through encode_date_time; ".9996" rounds to 1000
    // and, like ".2504", is added as an exact day fraction instead.
    if (msec < 1000 && std::fabs(fraction * 1000 - msec) < 1e-6) {
      time = platform::encode_date_time(year, month, day, hour, minute, second, msec);
    } else {
      time = day_value + (hour * 3600.0 + minute * 60.0 + second + fraction) / 86400.0;
    }
    return true;
  }
  int offset_minutes = 0;
  if (zone != "Z") {
    const int h = Digits(zone, 1, 2);
    // "+hh:mm" (six characters), "+hhmm" (five) and "+hh" (three) are taken; any other length sets
    // m to -1 and is refused.
    const int m = zone.size() == 6 ? Digits(zone, 4, 2) : zone.size() == 5 ? Digits(zone, 3, 2) : zone.size() == 3 ? 0 : -1;
    if ((zone[0] != '+' && zone[0] != '-') || h < 0 || m < 0 || h > 23 || m > 59) return false;
    offset_minutes = (zone[0] == '-' ? -1 : 1) * (h * 60 + m);
  }
  // The written clock minus its zone's offset is UTC; the base keeps local time.
  const double utc_days = day_value - 25569.0 + (hour * 3600.0 + minute * 60.0 + second + fraction - offset_minutes * 60.0) / 86400.0;
  time = platform::from_unix_time(utc_days * 86400.0);
  return true;
}

}  // namespace pelinor
