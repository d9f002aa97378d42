// Case-free search and Russian-first collation over several scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logic/text_compare.h"
#include "platform/cp1251.h"

namespace pelinor::testing {
namespace {

// Each row builds a TCaseFreeSearch from the needle and looks in the text. Case differences and
// composed versus decomposed forms are merged, and ß matches ss. ё versus е, accents, Greek tonos
// and emoji skin tones stay different. An empty needle is found in a non-empty text, and a
// malformed byte does not stop a later match.
TEST(CaseFreeSearch, FindsTextOfEveryScriptWhateverItsCase) {
  struct Case {
    const char* what;
    std::string text, needle;
    bool found;
  } cases[] = {
      {"Russian", "ПРИВЕТ, мир", "привет", true},
      {"ё is its own letter", "Ёлка", "ел", false},
      {"ё in either case", "ёлка", "ЁЛ", true},
      {"German sharp s folds to ss", "Straße", "STRASSE", true},
      {"Greek final sigma", "ΣΊΣΥΦΟΣ", "σίσυφος", true},
      {"Greek accents stay", "Αθήνα", "ΑΘΗΝΑ", false},
      {"Armenian ligature ech yiwn", "Բարեւ", "ԲԱՐև", true},
      {"Georgian Mtavruli", "ᲥᲐᲠᲗᲣᲚᲘ", "ქართ", true},
      {"Kazakh", "ҚАЗАҚСТАН", "қазақ", true},
      {"Latin with diacritics", "ÉCOLE Française", "école fran", true},
      {"a plain letter is not its accented one", "café", "cafe", false},
      {"composed and decomposed forms", "e\u0301cole", "\u00C9COLE", true},
      {"Chinese", "你好世界", "好世", true},
      {"Chinese, other characters", "你好世界", "你们", false},
      {"Japanese", "こんにちは", "にち", true},
      {"Hebrew, no case", "שלום עולם", "עולם", true},
      {"Arabic, no case", "مرحبا بالعالم", "بالعالم", true},
      {"emoji and ZWJ sequences", "Привет 👩‍👩‍👧 你好", "👩‍👩‍👧 你", true},
      {"skin tone is part of the sign", "👍🏽", "👍🏿", false},
      {"empty needle", "что угодно", "", true},
      {"empty text", "", "a", false},
      {"malformed bytes", "ab\xFF" "cd", "CD", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TCaseFreeSearch(c.needle).FoundIn(c.text), c.found);
  }
}

// FoldCase is checked directly: ß expands to ss, and final and medial sigma fold alike. Capital Ё
// goes to ё rather than е, and the result is composed, so e plus a combining acute comes back as
// the single precomposed é.
TEST(CaseFreeSearch, FoldingGivesOneFormForTextsEqualButForCase) {
  EXPECT_EQ(FoldCase("STRASSE"), FoldCase("straße"));
  EXPECT_EQ(FoldCase("ὈΔΥΣΣΕΎΣ"), FoldCase("ὀδυσσεύς"));
  EXPECT_EQ(FoldCase("Ёлка"), "ёлка");
  EXPECT_EQ(FoldCase("e\u0301"), "\u00E9");  // composed again
}

// Each row's list is the expected order. Reversing it before sorting forces every element to move,
// and the keys of the sorted list must also ascend as plain strings, so Less and SortKey agree.
// The rows rank ё with е as a letter, put accent above case and lower case first, and place
// Cyrillic before Latin, and Latin before Greek, Han, Hebrew and Arabic.
TEST(TextCollator, SortsRussianFirstThenOtherScripts) {
  struct Case {
    const char* what;
    std::vector<std::string> sorted;  // the expected order
  } cases[] = {
      {"Cyrillic before Latin", {"Яблоко", "apple", "Zebra"}},
      {"letters, then accents, then case", {"елка", "Елка", "ёлка", "ель"}},
      {"ё sorts with е", {"ёж", "ель", "жук"}},
      {"Latin accents after plain letters", {"abc", "ábc", "abd"}},
      {"Kazakh letters with Cyrillic", {"қазақ", "apple"}},
      {"Latin before Greek before Han", {"zeta", "Ωμέγα", "你好"}},
      {"Latin before Hebrew and Arabic", {"zeta", "שלום", "مرحبا"}},
  };
  TTextCollator collator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> list(c.sorted.rbegin(), c.sorted.rend());
    std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return collator.Less(a, b); });
    EXPECT_EQ(list, c.sorted);
    std::vector<std::string> keys;
    for (const std::string& s : c.sorted) keys.push_back(collator.SortKey(s));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "sort keys in another order";
  }
  // Compare gives 0 for canonically equivalent forms, not only for identical bytes.
  EXPECT_EQ(collator.Compare("тест", "тест"), 0);
  EXPECT_EQ(collator.Compare("e\u0301", "\u00E9"), 0);  // canonically equal
}

// A 1251 text read as UTF-16 has the key of the same text read as UTF-8,
// for every byte.
TEST(TextCollator, A1251TextHasTheSameKeyAsUtf16AndAsUtf8) {
  TTextCollator collator;
  // Every byte is tried alone and after a fixed lead byte with a trailing z; the SortKey of its
  // UTF-16 conversion must equal the SortKey of its UTF-8 conversion.
  for (int b = 0; b < 256; ++b) {
    for (const std::string& text : {std::string(1, static_cast<char>(b)),
                                    "\xC0" + std::string(1, static_cast<char>(b)) + "z"}) {
      EXPECT_EQ(collator.SortKey(platform::cp1251_to_utf16(text)),
                collator.SortKey(platform::cp1251_to_utf8(text)))
          << "byte " << b;
    }
  }
}

}  // namespace
}  // namespace pelinor::testing
