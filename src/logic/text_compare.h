// Comparing text of any script (UTF-8) as a reader expects: a search that
// ignores case by Unicode's full case folding, and an order for lists by a
// collator with Russian rules, Cyrillic first. Both work with ICU, since
// neither 1251's upper-casing nor the standard library knows other scripts.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pelinor {

// The text as a case-free search compares it: canonically decomposed, case
// folded in full ("ß" is "ss", final "ς" is "σ", "և" is "եւ"), then
// composed again, so that texts equal but for case or composition fold to
// the same. Malformed bytes become U+FFFD. The result is UTF-8.
std::string FoldCase(std::string_view utf8);

// A search for one needle in many texts, without regard to case: the needle
// is folded once.
class TCaseFreeSearch {
 public:
  explicit TCaseFreeSearch(std::string_view needle);
  // True when the folded text holds the folded needle; an empty needle is
  // found in every text.
  bool FoundIn(std::string_view text) const;

 private:
  std::u16string needle_;
};

// The order of a sorted list: the collation of the Russian locale, with
// Cyrillic before every other script; within a script letters first, then
// accents, then case (lower before upper). One instance per thread.
class TTextCollator {
 public:
  TTextCollator();
  ~TTextCollator();
  TTextCollator(const TTextCollator&) = delete;
  TTextCollator& operator=(const TTextCollator&) = delete;

  // Less than, equal to or greater than zero as a sorts before, with or
  // after b.
  int Compare(std::string_view a, std::string_view b) const;
  bool Less(std::string_view a, std::string_view b) const { return Compare(a, b) < 0; }
  // Bytes whose plain comparison (memcmp) gives the same order, for a list
  // sorted again and again: made once per text.
  std::string SortKey(std::string_view text) const;
  std::string SortKey(std::u16string_view utf16) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace pelinor
