// Selecting notes of the base by texts, category, deleted state and dates.
#include "logic/note_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "logic_fixture.h"

namespace pelinor::testing {
namespace {

using platform::encode_date_time;

// The day the notes' dates are set around: 10 March 2026.
const TDateTime kDay = encode_date_time(2026, 3, 10);

// One note as SetUp stores it; the dates count days, so kDay - 10 + 0.375 is ten days before kDay
// at 09:00, since 0.375 of a day is nine hours. A reminder or expiry of 0 is a note without one.
struct TStoredNote {
  const char* name;
  const char* topic;
  const char* participants;
  const char* text;
  std::uint8_t category;
  TDateTime created, modified, reminder, expiry;
  // A buried note is also put in sub-folder B rather than A, so only a search that goes below the
  // first level finds it.
  bool buried;
};

// Four notes, the last buried and in a sub-folder.
const TStoredNote kNotes[] = {
    {"Отчёт за март", "Работа", "Иванов, Петров", "Сдать до пятницы\r\nвсё", 2, kDay - 10 + 0.375,
     kDay + 0.75, kDay + 1 + 0.4, 0, false},
    {"", "", "", "", 1, kDay - 5, kDay - 5, 0, kDay + 30, false},
    {"report", "работа", "Сидоров", "Quarterly REPORT numbers", 3, kDay + 0.5, kDay + 0.5,
     kDay + 5, 0, false},
    {"Старая", "Дом", "", "купить хлеб", 3, kDay - 100, kDay - 50, kDay - 60, 0, true},
};

// Each test starts from a base holding folder A, its sub-folder B and the four notes of kNotes,
// the buried one in B.
class NoteSearchTest : public LogicTest {
 protected:
  void SetUp() override {
    Open();
    const TZIP folder = Folder(Root(), "A");
    const TZIP inner = Folder(folder, "B");
    for (const TStoredNote& n : kNotes) Store(n, n.buried ? inner : folder);
  }

  // Stores one note through the base: creation, text, topic with participants, schedule and
  // burying first, then the table's times.
  void Store(const TStoredNote& n, const TZIP& folder) {
    TZIP z;
    P().CreateNoteUtf8(folder, _NoZIP, n.name, z);
    P().SetNoteTextUtf8(z, 1, n.text);
    P().SetTopicUtf8(z, n.topic, n.participants);
    P().SetSchedule(z, {.Reminder = n.reminder, .Expiry = n.expiry, .Category = n.category});
    if (n.buried) P().Bury(z);
    // The times are read only for the buried time, which goes back unchanged while the creation
    // and modification are replaced. Writing the times after every other call leaves the table's
    // dates as the ones the search sees.
    TDateTime created = 0, modified = 0, buried = 0;
    P().GetTimes(z, created, modified, buried);
    P().SetTimes(z, n.created, n.modified, buried);
    // Any failing call above leaves an error text; the note's name labels which row failed.
    ASSERT_EQ(P().ErrorText(), "") << n.name;
  }

  // Runs a search without progress reports and returns the found notes' first names sorted, so a
  // case compares sets and not the base's order. In UTF-8 byte order "" comes before "report",
  // which comes before "Отчёт за март", which comes before "Старая", and the expected lists are
  // written in that order.
  std::vector<std::string> Found(const TSearchCriteria& criteria) {
    const auto list = SearchNotes(P(), criteria, nullptr);
    std::vector<std::string> names;
    for (const TZIP& z : list->GetZIPs()) {
      std::string name, name2;
      P().GetNamesUtf8(z, name, name2);
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(NoteSearchTest, EachCriterionSelectsItsNotes) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void(TSearchCriteria&)> set;
    Names found;
  };
  // A date criterion only takes a day and a mode; these two shorten the table below.
  const auto before = [](TDateTime day) { return TDateCriterion{day, TDateMode::Before}; };
  const auto after = [](TDateTime day) { return TDateCriterion{day, TDateMode::After}; };
  // Dates are compared by whole days and the chosen day counts on both sides: before(kDay - 5)
  // admits the empty note created at kDay - 5, and after(kDay + 0.9) admits notes modified at kDay
  // + 0.5 and kDay + 0.75. A missing reminder or expiry satisfies every "before" criterion and no
  // "after" criterion. The four category flags stand for categories 1 to 4, so an empty list
  // admits nothing.
  const Case cases[] = {
      {"nothing entered, buried admitted", [](auto&) {}, {"", "report", "Отчёт за март", "Старая"}},
      {"buried not admitted", [](auto& c) { c.LookBuried = false; },
       {"", "report", "Отчёт за март"}},
      {"exact empty name", [](auto& c) { c.NameExact = true; }, {""}},
      {"name part in other case, ё", [](auto& c) { c.Name = "ОТЧЁТ"; }, {"Отчёт за март"}},
      {"name part in lower case", [](auto& c) { c.Name = "тар"; }, {"Старая"}},
      {"exact name in other case", [](auto& c) { c.Name = "отчёт ЗА МАРТ"; c.NameExact = true; },
       {"Отчёт за март"}},
      {"exact name needs the whole name", [](auto& c) { c.Name = "Отчёт"; c.NameExact = true; },
       {}},
      {"exact topic in other case", [](auto& c) { c.Topic = "РАБОТА"; c.TopicExact = true; },
       {"report", "Отчёт за март"}},
      {"participants part", [](auto& c) { c.Participants = "петр"; }, {"Отчёт за март"}},
      {"exact empty participants", [](auto& c) { c.ParticipantsExact = true; }, {"", "Старая"}},
      {"text part, Latin", [](auto& c) { c.Text = "report"; }, {"report"}},
      {"text part, Cyrillic, over CR LF", [](auto& c) { c.Text = "ПЯТНИЦЫ\r\nВСЁ"; },
       {"Отчёт за март"}},
      {"text nowhere", [](auto& c) { c.Text = "молоко"; }, {}},
      {"categories 1 and 3", [](auto& c) { c.Categories = {true, false, true, false}; },
       {"", "report", "Старая"}},
      {"no category", [](auto& c) { c.Categories = {}; }, {}},
      {"created до", [&](auto& c) { c.Created = before(kDay - 5); },
       {"", "Отчёт за март", "Старая"}},
      {"created после", [&](auto& c) { c.Created = after(kDay - 5); }, {"", "report"}},
      // The modification at 18:00 is on the chosen day, whatever its hour.
      {"modified до, boundary day", [&](auto& c) { c.Modified = before(kDay + 0.1); },
       {"", "report", "Отчёт за март", "Старая"}},
      {"modified после, boundary day", [&](auto& c) { c.Modified = after(kDay + 0.9); },
       {"report", "Отчёт за март"}},
      {"reminder до: none counts", [&](auto& c) { c.Reminder = before(kDay + 1); },
       {"", "Отчёт за март", "Старая"}},
      {"reminder после: none never", [&](auto& c) { c.Reminder = after(kDay - 200); },
       {"report", "Отчёт за март", "Старая"}},
      {"expiry до: none counts", [&](auto& c) { c.Expiry = before(kDay); },
       {"report", "Отчёт за март", "Старая"}},
      {"expiry после: none never", [&](auto& c) { c.Expiry = after(kDay); }, {""}},
      {"all criteria together",
       [&](auto& c) {
         // Traced over the four notes: the topic admits "report" and the March report (case
         // ignored), the text admits only "report", category 3 admits "report" and "Старая", and
         // the buried "Старая" is refused. Creation after kDay passes "report" at kDay + 0.5, and
         // its reminder at kDay + 5 falls on the boundary day of "before kDay + 5".
         c.Topic = "работа";
         c.Text = "NUMBERS";
         c.Categories = {false, false, true, false};
         c.LookBuried = false;
         c.Created = after(kDay);
         c.Reminder = before(kDay + 5);
       },
       {"report"}},
  };
  // Each case starts from default criteria, so only the fields its lambda sets differ from the
  // "nothing entered" row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSearchCriteria criteria;
    c.set(criteria);
    EXPECT_EQ(Found(criteria), c.found);
  }
}

// Notes in other scripts beside the four: their exact texts are searched,
// not the "?" of their 1251 renderings.
TEST_F(NoteSearchTest, TextsOfEveryScriptMatchWithoutRegardToCase) {
  // Three more notes go into a new folder C, so each case here can also meet the four notes from
  // SetUp.
  const TZIP folder = Folder(Root(), "C");
  const TStoredNote more[] = {
      {"Приветствие", "Чат", "Айгүл Сәрсенова", "Привет 👋 你好", 2, kDay, kDay, 0, 0, false},
      {"Straße", "σοφία", "Σωκράτης", "ΣΊΣΥΦΟΣ и Ѐ", 2, kDay, kDay, 0, 0, false},
      {"strasse", "Sofia", "", "a question?", 2, kDay, kDay, 0, 0, false},
  };
  for (const TStoredNote& n : more) Store(n, folder);
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void(TSearchCriteria&)> set;
    Names found;
  };
  // The cases cover full case folding (ß and ss match each other, even for an exact name), a final
  // sigma, and accented Greek whose accent is kept, so exact "SOFIA" finds only the Latin topic. A
  // "?" matches only a real question mark, never the question marks that characters outside 1251
  // would leave in a rendering.
  const Case cases[] = {
      {"Chinese in the text", [](auto& c) { c.Text = "你好"; }, {"Приветствие"}},
      {"Russian in other case beside an emoji", [](auto& c) { c.Text = "привет"; }, {"Приветствие"}},
      {"an emoji", [](auto& c) { c.Text = "👋"; }, {"Приветствие"}},
      {"full folding: ss finds ß", [](auto& c) { c.Name = "STRASSE"; }, {"Straße", "strasse"}},
      {"full folding: ß finds ss", [](auto& c) { c.Name = "ß"; }, {"Straße", "strasse"}},
      {"exact name, folded", [](auto& c) { c.Name = "STRASSE"; c.NameExact = true; }, {"Straße", "strasse"}},
      {"Greek topic with an accent", [](auto& c) { c.Topic = "ΣΟΦΊΑ"; }, {"Straße"}},
      {"exact Greek topic", [](auto& c) { c.Topic = "ΣΟΦΊΑ"; c.TopicExact = true; }, {"Straße"}},
      {"Latin topic", [](auto& c) { c.Topic = "SOFIA"; c.TopicExact = true; }, {"strasse"}},
      {"Kazakh participants", [](auto& c) { c.Participants = "СӘРСЕН"; }, {"Приветствие"}},
      {"exact Greek participants", [](auto& c) { c.Participants = "ΣΩΚΡΆΤΗΣ"; c.ParticipantsExact = true; },
       {"Straße"}},
      {"final sigma", [](auto& c) { c.Text = "σίσυφος"; }, {"Straße"}},
      {"Cyrillic beyond 1251", [](auto& c) { c.Text = "ѐ"; }, {"Straße"}},
      {"a question mark is not a rendering", [](auto& c) { c.Text = "?"; }, {"strasse"}},
      {"1251 text with a question mark", [](auto& c) { c.Text = "QUESTION?"; }, {"strasse"}},
      {"the rendering is not searched", [](auto& c) { c.Topic = "?"; }, {}},
  };
  // Each case starts from default criteria, so only its own settings take effect.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSearchCriteria criteria;
    c.set(criteria);
    EXPECT_EQ(Found(criteria), c.found);
  }
}

// With nothing entered every note is found, so the result is compared with a recursive listing of
// the root to check that order is kept.
TEST_F(NoteSearchTest, KeepsTheProjectorsOrderAndReportsProgressToTheEnd) {
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  // Records each (done, total) pair the search reports, in the order it reports them.
  const auto record = [&](std::int64_t done, std::int64_t total) {
    reports.emplace_back(done, total);
  };
  const auto found = SearchNotes(P(), TSearchCriteria{}, record);
  const auto all = P().GetChildren(Root(), true, kKindNotes);
  // SameZIP compares each pair position by position, so the same notes in another order fail.
  EXPECT_TRUE(std::equal(found->GetZIPs().begin(), found->GetZIPs().end(),
                         all->GetZIPs().begin(), all->GetZIPs().end(), SameZIP));
  // The first report must be (0, 4) before any note is looked at, and the last must be (4, 4),
  // four being the notes SetUp stored.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front(), std::make_pair(std::int64_t{0}, std::int64_t{4}));
  EXPECT_EQ(reports.back(), std::make_pair(std::int64_t{4}, std::int64_t{4}));
}

// A note whose record is garbage takes no part, and the caller learns that
// the answer may lack notes.
TEST_F(NoteSearchTest, AnUnreadableNoteIsLeftOutAndMakesTheSearchIncomplete) {
  // The flag starts true so the first search has to clear it itself for this check to pass.
  bool incomplete = true;
  EXPECT_EQ(SearchNotes(P(), TSearchCriteria{}, nullptr, &incomplete)->Count(), 4);
  EXPECT_FALSE(incomplete);

  const auto all = P().GetChildren(Root(), true, kKindNotes);
  // The first note of the recursive listing is the one damaged; which of the four it is does not
  // matter here.
  const TZIP damaged = all->GetZIPs().front();
  DamageNoteRecord(damaged);

  // The same flag is reused, so true here can only come from the second search.
  const auto found = SearchNotes(P(), TSearchCriteria{}, nullptr, &incomplete);
  EXPECT_TRUE(incomplete);
  EXPECT_EQ(found->Count(), 3);
  EXPECT_EQ(found->IndexOf(damaged), -1);
}

// A field without an exact text is held against the criterion in its 1251
// bytes; the answer must be the one its UTF-8 gets, for every needle.
TEST(TextCriterion, BytesOf1251GiveTheAnswerOfItsUtf8) {
  // The needles include case pairs, letters whose folding gives several letters or other letters,
  // a lone combining mark, characters outside 1251, a byte that is never valid UTF-8, and the
  // empty needle.
  const char* needles[] = {
      "", "a", "A", "ё", "Ё", "е", "ЁЛ", "і", "І", "ї", "Ї", "ґ", "Ґ", "ў", "Ў", "џ", "Џ", "ѓ", "Ѓ",
      "µ", "μ", "Μ", "ß", "SS", "ss", "ſ", "\u212A", "İ", "ı", "i", "I", "ς", "Σ", "и\u0306", "й",
      "Й", "\u0306", "ﬀ", "FF", "™", "№", "\u0098", "?", "你", "€", "«ё»", "\u00A0", "ǅ", "ǆ",
      "Ѐ", "ѐ", "\xFF", "ИЙ", "stra\u00DFe"};
  // Besides these fixed fields, every one of the 256 single 1251 bytes is added in its UTF-8 form.
  std::vector<std::string> fields = {
      "", "a", "A", "ёлка", "ЁЛКА", "елка", "Їжак і ґанок", "ЎЎ", "µm", "STRASSE", "Strasse",
      "ff", "Ff", "I i", "йод", "ЙОД", "№ 5 ™", "€ 10", "«ё»", "\u00A0", "?", "Џ Ѓ ѓ", "s"};
  for (int b = 0; b < 256; ++b) fields.push_back(platform::cp1251_to_utf8(std::string(1, static_cast<char>(b))));
  // A fixed seed makes the 300 random fields the same on every run, so a failure can be repeated.
  std::mt19937 random(11);
  const std::string alphabet = W("aAsSiIёЁеЕйЙиіІґҐµ?") + "\x98\xA0";
  for (int k = 0; k < 300; ++k) {
    std::string field;
    // Each field gets 0 to 6 characters, since random() % 7 gives the count and the loop adds one
    // per step; each character is one byte picked from alphabet.
    for (int n = random() % 7; n > 0; --n) field += alphabet[random() % alphabet.size()];
    fields.push_back(U(field));
  }
  // Every needle is tried both as a part and as an exact text against every field. ASSERT stops at
  // the first field where the 1251 check and the UTF-8 check disagree, and the message names the
  // needle, the field and the mode.
  for (const char* needle : needles) {
    for (bool exact : {false, true}) {
      const TTextCriterion criterion(needle, exact);
      for (const std::string& field : fields) {
        ASSERT_EQ(criterion.Matches1251(W(field)), criterion.Matches(field))
            << "needle " << needle << " field " << field << " exact " << exact;
      }
    }
  }
}

// Categories 0 and 5 lie outside 1 to 4, so even default criteria, which admit every valid note,
// must refuse them.
TEST(NoteMatches, NoteOutsideTheFourCategoriesIsNeverAdmitted) {
  TObjectProperties damaged;
  damaged.Category = 0;
  EXPECT_FALSE(NoteMatches(TSearchCriteria{}, damaged, ""));
  damaged.Category = 5;
  EXPECT_FALSE(NoteMatches(TSearchCriteria{}, damaged, ""));
}

}  // namespace
}  // namespace pelinor::testing
