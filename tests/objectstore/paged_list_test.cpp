// Lists longer than one section: where their items go (the plan), how the
// directory and the pages are read, and a folder that grows past one
// section, shrinks back, and is damaged.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "objectstore/error_codes.h"
#include "objectstore/hooks.h"
#include "objectstore/paged_list.h"
#include "objectstore/store_check.h"
#include "storage/esf_format.h"
#include "test_base.h"

namespace pelinor {
namespace {

using testing::ReadStored;
using testing::SectionOf;
using testing::WriteStored;

// Key of the notes list section; ListPageKey derives page keys from it, and ListOfPageKey must
// give it back for every planned page.
constexpr std::uint8_t kNotes = 3;

// Note ZIPs named first, first + 1, and so on, so Items(900, 3) gives 900, 901, 902. Old items
// start at 1, so added items never equal an existing one and the plan can tell them apart.
std::vector<TZIP> Items(int first, int count) {
  std::vector<TZIP> items;
  for (int i = 0; i < count; ++i) items.push_back(MakeZIP(kCellNote, static_cast<std::uint32_t>(first + i), 0));
  return items;
}

// Items per page, the form in which the cases give their expected sizes.
std::vector<std::uint32_t> Sizes(const std::vector<TListPage>& pages) {
  std::vector<std::uint32_t> sizes;
  for (const TListPage& page : pages) sizes.push_back(page.Items);
  return sizes;
}

// Pages of the given sizes over items 0, 1, ..., keys by serial 1, 2, ...
std::vector<TListPage> PagesOf(const std::vector<std::uint32_t>& sizes) {
  std::vector<TListPage> pages;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // Serials start at 1 because serial 0 names the section itself, which DecodeListDirectory
    // rejects below.
    pages.push_back({ListPageKey(kNotes, static_cast<std::uint32_t>(i + 1)), sizes[i]});
  }
  return pages;
}

TEST(PagedListPlan, OnlyThePagesWhoseItemsChangeAreWritten) {
  // Pages hold at most four items and there are at most eight of them, small enough to trace by
  // hand.
  const TPageLimits limits{.PageItems = 4, .MaxPages = 8};
  // written holds indices into the new plan.Pages for the pages whose bytes must be stored,
  // kept_serials holds the serial of each new page, and freed is the number of old pages the plan
  // gives up.
  struct Case {
    const char* what;
    std::vector<std::uint32_t> old_sizes;
    std::function<void(std::vector<TZIP>&)> change;
    std::vector<std::uint32_t> sizes;
    std::vector<std::size_t> written;
    std::vector<std::uint32_t> kept_serials;  // serial of each new page's key
    std::size_t freed;
  } cases[] = {
      {"nothing changed", {4, 4, 2}, [](auto&) {}, {4, 4, 2}, {}, {1, 2, 3}, 0},
      {"an item appended fills the last page", {4, 4, 2},
       [](auto& v) { v.push_back(MakeZIP(kCellNote, 900, 0)); }, {4, 4, 3}, {2}, {1, 2, 3}, 0},
      {"after a full last page a new page starts", {4, 4},
       [](auto& v) { v.push_back(MakeZIP(kCellNote, 900, 0)); }, {4, 4, 1}, {2}, {1, 2, 3}, 0},
      {"appending past a part-filled page", {4, 4, 3},
       [](auto& v) {
         // Eleven old items on pages of 4, 4, 3 plus three more make 14. The third page fills to
         // four and a new page of two takes serial 4, so pages 2 and 3 are written.
         const auto more = Items(900, 3);
         v.insert(v.end(), more.begin(), more.end());
       },
       {4, 4, 4, 2}, {2, 3}, {1, 2, 3, 4}, 0},
      {"an item taken from the middle page", {4, 4, 4},
       [](auto& v) { v.erase(v.begin() + 5); }, {4, 3, 4}, {1}, {1, 2, 3}, 0},
      {"the last item of a page taken", {4, 1, 4},
       [](auto& v) { v.erase(v.begin() + 4); }, {4, 4}, {}, {1, 3}, 1},
      {"an item put first", {4, 4},
       [](auto& v) { v.insert(v.begin(), MakeZIP(kCellNote, 900, 0)); }, {1, 4, 4}, {0}, {3, 1, 2}, 0},
      {"an item changed in place (its cell reference)", {4, 4, 4},
       [](auto& v) { v[9].Handle = 77; }, {4, 4, 4}, {2}, {1, 2, 3}, 0},
      {"a plain list goes into pages", {},
       [](auto& v) {
         // Starting from no pages, ten items become pages of 4, 4, 2 with serials 1 to 3, and
         // every page is written.
         const auto more = Items(900, 10);
         v.insert(v.end(), more.begin(), more.end());
       },
       {4, 4, 2}, {0, 1, 2}, {1, 2, 3}, 0},
      {"many part-filled pages are packed again", {1, 1, 1, 1, 1, 1, 1},
       [](auto& v) { v.push_back(MakeZIP(kCellNote, 900, 0)); }, {4, 4}, {0, 1}, {1, 2}, 5},
  };
  // Worked cases: removing item index 5 touches page 1 (items 4..7) only. Putting an item first
  // makes a new one-item page with the next unused serial, 3, while the old pages keep their keys
  // and contents. Emptying the one-item page drops it, frees serial 2 and writes nothing. Seven
  // one-item pages plus one more item are repacked as {4, 4} on serials 1 and 2, which frees the
  // other five.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TListPage> old_pages = PagesOf(c.old_sizes);
    const std::uint32_t old_count = std::accumulate(c.old_sizes.begin(), c.old_sizes.end(), 0u);
    // Old items are 1..old_count in page order, so the old pages cover them exactly as old_sizes
    // say.
    const std::vector<TZIP> old_items = Items(1, static_cast<int>(old_count));
    std::vector<TZIP> items = old_items;
    c.change(items);
    TPagePlan plan;
    // With no old pages there are no old items to match against.
    ASSERT_TRUE(PlanListPages(kNotes, old_pages, old_pages.empty() ? std::vector<TZIP>{} : old_items, items,
                              plan, limits));
    EXPECT_EQ(Sizes(plan.Pages), c.sizes);
    EXPECT_EQ(plan.Write, c.written);
    std::vector<std::uint32_t> serials;
    for (const TListPage& page : plan.Pages) {
      EXPECT_EQ(ListOfPageKey(page.Key), kNotes);
      serials.push_back(PageSerial(page.Key));
    }
    EXPECT_EQ(serials, c.kept_serials);
    EXPECT_EQ(plan.Freed.size(), c.freed);
    // The pages cover the items in order, each page from where it starts.
    std::size_t at = 0;
    for (std::size_t i = 0; i < plan.Pages.size(); ++i) {
      EXPECT_EQ(plan.Starts[i], at);
      at += plan.Pages[i].Items;
    }
    EXPECT_EQ(at, items.size());
  }
}

// Appending reads the last page only: the pages before it are a fixed head
// whose keys new pages must not take.
TEST(PagedListPlan, AfterAFixedHeadNewPagesTakeKeysNoPageUses) {
  // The stored list is pages of 4, 4, 2. Only the last page and its two items (9 and 10) are
  // handed in, with the first two pages as the fixed head.
  const std::vector<TListPage> pages = PagesOf({4, 4, 2});
  const std::vector<TZIP> last = Items(9, 2);
  std::vector<TZIP> items = last;
  const auto more = Items(900, 3);
  items.insert(items.end(), more.begin(), more.end());
  TPagePlan plan;
  // Two old items plus three new ones give pages of 4 and 1. The last page keeps serial 3, and the
  // new page takes 4 because the head holds 1 and 2. Starts count from the first item handed in,
  // not from the head.
  ASSERT_TRUE(PlanListPages(kNotes, std::span(pages).last(1), last, items, plan, {.PageItems = 4, .MaxPages = 8},
                            std::span(pages).first(2)));
  EXPECT_EQ(plan.Pages, (std::vector<TListPage>{{ListPageKey(kNotes, 3), 4}, {ListPageKey(kNotes, 4), 1}}));
  EXPECT_EQ(plan.Write, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(plan.Starts, (std::vector<std::size_t>{0, 4}));
  // A head that fills the directory leaves no room for another page.
  EXPECT_FALSE(PlanListPages(kNotes, std::span(pages).last(1), last, items, plan, {.PageItems = 4, .MaxPages = 3},
                             std::span(pages).first(2)));
}

TEST(PagedListPlan, AListBeyondFullPagesIsRefused) {
  TPagePlan plan;
  // Eight pages of four hold 32 items, so 33 is one too many and is refused, while exactly 32 fill
  // all eight pages.
  const std::vector<TZIP> items = Items(1, 33);
  EXPECT_FALSE(PlanListPages(kNotes, {}, {}, items, plan, {.PageItems = 4, .MaxPages = 8}));
  EXPECT_TRUE(PlanListPages(kNotes, {}, {}, std::span(items).first(32), plan, {.PageItems = 4, .MaxPages = 8}));
  EXPECT_EQ(plan.Pages.size(), 8u);
}

// The total is given separately from the pages, so cases can make the two disagree.
TBytes Directory(std::uint32_t total, std::vector<std::pair<std::uint32_t, std::uint32_t>> pages) {
  TListDirectory d{total, {}};
  for (auto [key, items] : pages) d.Pages.push_back({key, items});
  return EncodeListDirectory(d);
}

TEST(PagedListDecoding, ADirectoryIsTakenOnlyWhenItAgreesWithItself) {
  // Every case is decoded as the kNotes list, so a page key of list 2 does not belong to it.
  const std::uint32_t k1 = ListPageKey(kNotes, 1), k2 = ListPageKey(kNotes, 2);
  struct Case {
    const char* what;
    TBytes body;
    TBodyStatus expected;
  } cases[] = {
      {"two pages", Directory(5, {{k1, 2}, {k2, 3}}), TBodyStatus::Ok},
      {"shorter than its fixed part", TBytes(7, 0), TBodyStatus::Corrupt},
      {"no pages", Directory(0, {}), TBodyStatus::Corrupt},
      {"a count that does not fit the length",
       [&] {
         // A sound two-page body with its last byte removed, so the declared page count no longer
         // fits the length.
         TBytes b = Directory(5, {{k1, 2}, {k2, 3}});
         b.pop_back();
         return b;
       }(),
       TBodyStatus::Corrupt},
      {"a page of another list", Directory(5, {{k1, 2}, {ListPageKey(2, 2), 3}}), TBodyStatus::Corrupt},
      {"a page key that names a section", Directory(2, {{ListPageKey(kNotes, 0), 2}}), TBodyStatus::Corrupt},
      {"one page named twice", Directory(4, {{k1, 2}, {k1, 2}}), TBodyStatus::Corrupt},
      {"an empty page", Directory(2, {{k1, 2}, {k2, 0}}), TBodyStatus::Corrupt},
      {"a page longer than a section",
       Directory(kMaxPlainListItems + 1, {{k1, static_cast<std::uint32_t>(kMaxPlainListItems + 1)}}),
       TBodyStatus::Corrupt},
      {"a total the pages do not make", Directory(6, {{k1, 2}, {k2, 3}}), TBodyStatus::Corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TListDirectory d;
    // Only the returned status is checked; the decoded directory d is not inspected.
    EXPECT_EQ(DecodeListDirectory(c.body, kNotes, d), c.expected);
  }
}

TEST(PagedListDecoding, APageIsTakenOnlyWithASoundHeaderAndTheItemsNamed) {
  const std::vector<TZIP> items = Items(10, 3);
  // An encoded page starts with a section header, and its body follows at kSectionHeadSize.
  const TBytes good = EncodeListPage(items);
  // Each damaged copy starts from the sound page, so every case differs from it in one way only.
  auto with = [&](const std::function<void(TBytes&)>& change) {
    TBytes b = good;
    change(b);
    return b;
  };
  auto resum = [](TBytes& b) {  // a header that agrees with the changed bytes
    TSectionHead head = DecodeHead(b.data());
    head.CheckSum = ComputeCheckSum(head, TByteView(b).subspan(kSectionHeadSize));
    EncodeHead(head, b.data());
  };
  // Cases that change header fields resum the checksum, so only the named check can reject them.
  // The flipped item byte is not resummed, so the checksum catches it. A newer version with a
  // sound checksum is UnknownFormat rather than Corrupt.
  struct Case {
    const char* what;
    TBytes stored;
    // The number of items the directory claims for this page; the page must hold exactly that
    // many.
    std::uint32_t items;
    TBodyStatus expected;
  } cases[] = {
      {"a sound page", good, 3, TBodyStatus::Ok},
      {"fewer items than the directory says", good, 4, TBodyStatus::Corrupt},
      {"a changed item", with([](TBytes& b) { b[kSectionHeadSize + 5] ^= 1; }), 3, TBodyStatus::Corrupt},
      {"a section of another type", with([&](TBytes& b) { b[4] = 2; resum(b); }), 3, TBodyStatus::Corrupt},
      {"a length the header does not give", with([](TBytes& b) { b.push_back(0); }), 3, TBodyStatus::Corrupt},
      {"a header cut short", TBytes(good.begin(), good.begin() + 10), 3, TBodyStatus::Corrupt},
      {"a page of a newer version", with([&](TBytes& b) { esf::PutU16(b.data() + 5, 102); resum(b); }), 3,
       TBodyStatus::UnknownFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TZIP> out;
    EXPECT_EQ(DecodeListPage(c.stored, c.items, out), c.expected);
    // Any status other than Ok leaves out empty, so a caller never gets part of a damaged page.
    EXPECT_EQ(out.size(), c.expected == TBodyStatus::Ok ? 3u : 0u);
  }
}

// A folder filled with whole notes in batches, as an import makes them.
class PagedFolderTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Each test opens a projector over a fresh in-memory base and makes two folders under the
    // root. The folder named big is filled, and other gives and takes the notes that are moved.
    p = base.OpenProjector();
    ASSERT_TRUE(p->Ready());
    p->GetRootZIP(root);
    p->CreateFolder(root, "big", folder);
    p->CreateFolder(root, "other", other);
    ASSERT_EQ(p->ErrorText(), "");
    // Counts every damaged-data notice, so tests can tell whether damage was reported to the user.
    SetDamagedDataHook([this](const std::string&, const std::string&) { ++notices; });
  }
  // The hook is process-wide and captures this, so it is removed before the fixture goes away.
  void TearDown() override { SetDamagedDataHook(nullptr); }

  void Fill(int count) {
    // Notes are made in batches of at most 1000, named n0, n1, and so on. For example,
    // kMaxPlainListItems + 100 notes take full batches and a shorter last one.
    for (int made = 0; made < count;) {
      std::vector<TNoteContent> batch(std::min(1000, count - made));
      for (std::size_t i = 0; i < batch.size(); ++i) batch[i].Name = "n" + std::to_string(made + i);
      std::vector<TZIP> zips;
      p->CreateNotesFrom(folder, batch, zips);
      ASSERT_EQ(p->ErrorText(), "");
      // Advancing by the ZIPs actually made keeps the names consecutive across batches.
      made += static_cast<int>(zips.size());
    }
  }
  // The folder's note children, as the projector reads them from the stored list.
  std::vector<TZIP> Listed() { return p->GetChildren(folder, false, kCellNote)->GetZIPs(); }
  // Read through the open projector's store, or a store of its own.
  TBytes Stored(std::uint32_t key) {
    // While the projector is closed, as inside Check, a store of its own is opened for the read.
    std::unique_ptr<TCellStore> own = p ? nullptr : base.OpenStore();
    TCellStore* store = p ? p->Store() : own.get();
    TBytes bytes;
    std::uint32_t ref = 0;
    // A folder's cell is addressed by its type, name and version plus a section key, here kNotes
    // or a page key.
    const std::array<std::uint32_t, 4> keys{folder.CellType, folder.Name, folder.Vers, key};
    // The result is not checked; the tests take empty bytes to mean the cell is gone.
    store->ReadCell(keys, ref, bytes);
    return bytes;
  }
  void Store(std::uint32_t key, const TBytes& bytes) {
    // Writes through a store opened apart from the projector, in its own committed transaction.
    // This lets tests lay down damaged or empty cells that the projector would not write.
    auto store = base.OpenStore();
    std::uint32_t ref = 0;
    const std::array<std::uint32_t, 4> keys{folder.CellType, folder.Name, folder.Vers, key};
    store->BeginTransaction();
    store->WriteCell(keys, ref, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    store->Commit();
  }
  TSectionHead NotesHead() { return DecodeHead(Stored(kNotes).data()); }
  // The body after the header is decoded as the kNotes directory; a failure fails the test, but d
  // is still returned.
  TListDirectory NotesDirectory() {
    const TBytes stored = Stored(kNotes);
    TListDirectory d;
    EXPECT_EQ(DecodeListDirectory(TByteView(stored).subspan(kSectionHeadSize), kNotes, d), TBodyStatus::Ok);
    return d;
  }
  std::vector<std::string> Check() {
    // The projector is closed first so the checker reads the base file alone, and it is reopened
    // afterwards so the test can go on.
    p.reset();
    std::vector<std::string> findings;
    AppendObjectStoreFindings(testing::kBaseFile, findings, base.fs);
    p = base.OpenProjector();
    return findings;
  }

  testing::TMemoryBase base;
  std::unique_ptr<TProjector> p;
  TZIP root, folder, other;
  int notices = 0;
};

// Up to one section the list is stored as it always was: the same header
// versions, the ZIPs back to back, no pages.
TEST_F(PagedFolderTest, AFolderUpToOneSectionKeepsThePlainForm) {
  Fill(static_cast<int>(kMaxPlainListItems));
  const std::vector<TZIP> listed = Listed();
  ASSERT_EQ(listed.size(), kMaxPlainListItems);
  const TBytes stored = Stored(kNotes);
  // 100 in both header versions is the plain form; kPagedListVersion marks a directory.
  EXPECT_EQ(NotesHead().CompatVer, 100);
  EXPECT_EQ(NotesHead().SectaVer, 100);
  // The body is the listed ZIPs encoded back to back, and no page 1 cell exists.
  EXPECT_EQ(TBytes(stored.begin() + kSectionHeadSize, stored.end()), EncodeZIPList(listed));
  EXPECT_TRUE(Stored(ListPageKey(kNotes, 1)).empty());
}

TEST_F(PagedFolderTest, AFolderGrowsPastOneSectionIntoPagesAndBack) {
  Fill(static_cast<int>(kMaxPlainListItems));
  // A note in the other folder, to be brought in later by a move.
  const TZIP outside = [&] {
    TZIP z;
    p->CreateNote(other, _NoZIP, "outside", z);
    return z;
  }();
  std::vector<TZIP> expected = Listed();
  // Each way in of one more note.
  TZIP made;
  // One note past kMaxPlainListItems switches the section to the paged form.
  p->CreateNote(folder, _NoZIP, "one more", made);
  ASSERT_EQ(p->ErrorText(), "");
  expected.push_back(made);
  EXPECT_EQ(NotesHead().CompatVer, kPagedListVersion);
  EXPECT_EQ(NotesHead().SectaVer, kPagedListVersion);
  // The expected sizes are four full pages of 1024 plus 584, which together make one more than
  // kMaxPlainListItems.
  EXPECT_EQ(Sizes(NotesDirectory().Pages), (std::vector<std::uint32_t>{1024, 1024, 1024, 1024, 584}));
  TNoteContent whole;
  whole.Name = "whole";
  // CreateNoteFrom and MoveObject are the other two ways in; with them the last page grows from
  // 584 to 586.
  p->CreateNoteFrom(folder, whole, made);
  ASSERT_EQ(p->ErrorText(), "");
  expected.push_back(made);
  p->MoveObject(outside, folder);
  ASSERT_EQ(p->ErrorText(), "");
  expected.push_back(outside);
  EXPECT_EQ(Sizes(NotesDirectory().Pages), (std::vector<std::uint32_t>{1024, 1024, 1024, 1024, 586}));

  auto same = [](const std::vector<TZIP>& a, const std::vector<TZIP>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameZIP);
  };
  EXPECT_TRUE(same(Listed(), expected));
  // Reopening shows that the paged list is read back from the stored cells, not only from memory.
  p.reset();
  p = base.OpenProjector();
  EXPECT_TRUE(same(Listed(), expected));
  EXPECT_EQ(Check(), std::vector<std::string>{});

  // Appending rewrites the last page only.
  const TListDirectory before = NotesDirectory();
  // The bytes of every page are kept so the append can be shown to change only the last one.
  std::vector<TBytes> pages_before;
  for (const TListPage& page : before.Pages) pages_before.push_back(Stored(page.Key));
  p->CreateNote(folder, _NoZIP, "appended", made);
  expected.push_back(made);
  for (std::size_t i = 0; i + 1 < before.Pages.size(); ++i) EXPECT_EQ(Stored(before.Pages[i].Key), pages_before[i]);
  EXPECT_NE(Stored(before.Pages.back().Key), pages_before.back());

  // Burying and changing notes does not touch the list at all.
  p->Bury(expected[3000]);
  p->SetNoteText(expected[10], 1, "text");
  EXPECT_EQ(p->ErrorText(), "");
  for (std::size_t i = 0; i + 1 < before.Pages.size(); ++i) EXPECT_EQ(Stored(before.Pages[i].Key), pages_before[i]);

  // Moving notes out until one section holds them brings the plain form back.
  while (expected.size() > kMaxPlainListItems) {
    p->MoveObject(expected[2000], other);
    ASSERT_EQ(p->ErrorText(), "");
    expected.erase(expected.begin() + 2000);
  }
  EXPECT_TRUE(same(Listed(), expected));
  EXPECT_EQ(NotesHead().CompatVer, 100);
  EXPECT_EQ(NotesHead().SectaVer, 100);
  // Back in the plain form, each page cell the list once had is gone.
  for (const TListPage& page : before.Pages) EXPECT_TRUE(Stored(page.Key).empty());
  EXPECT_EQ(Check(), std::vector<std::string>{});
  // No damage was reported at any step.
  EXPECT_EQ(notices, 0);
}

// A paged list that cannot be read whole makes its folder unreadable: the
// list is never written again from the part that was read, the checker
// says which page, and damage (not a newer version) is told to the user.
// Appending reads the directory and the last page only, so a folder whose
// damage lies elsewhere still takes a note, and the damaged page keeps its
// bytes for whoever mends it.
TEST_F(PagedFolderTest, APagedListThatCannotBeReadWholeIsNeverRewritten) {
  // One hundred past one section gives five pages; the cases damage the second and the last.
  Fill(static_cast<int>(kMaxPlainListItems) + 100);
  const std::vector<TZIP> listed = Listed();
  const TListDirectory directory = NotesDirectory();
  const std::uint32_t second = directory.Pages[1].Key, last = directory.Pages.back().Key;
  const std::string page2 = "page 2 of 5 (key " + std::to_string(second) + ")";
  // Flips one bit 100 bytes into the body without resumming, so the stored checksum no longer
  // agrees with the body.
  auto change_byte = [](std::uint32_t key) {
    return [key](PagedFolderTest& t) {
      TBytes b = t.Stored(key);
      b[kSectionHeadSize + 100] ^= 0x40;
      t.Store(key, b);
    };
  };
  // notice says whether the damaged-data hook should fire, and a newer version is not damage.
  // takes_a_note holds only while the directory and the last page read soundly, since appending
  // reads just those.
  struct Case {
    const char* what;
    std::function<void(PagedFolderTest&)> damage;
    std::uint32_t damaged_key;
    std::string problem;
    bool notice, takes_a_note;
  } cases[] = {
      {"a changed byte in a page", change_byte(second), second, page2 + " is damaged", true, true},
      {"a page gone", [&](PagedFolderTest& t) { t.Store(second, {}); }, second, page2 + " is missing", true, true},
      {"a page of a newer version",
       [&](PagedFolderTest& t) {
         TBytes b = t.Stored(second);
         TSectionHead head = DecodeHead(b.data());
         // A newer CompatVer with a freshly computed checksum, so the page is sound but of a
         // version this code does not read.
         head.CompatVer = 102;
         head.CheckSum = ComputeCheckSum(head, TByteView(b).subspan(kSectionHeadSize));
         EncodeHead(head, b.data());
         t.Store(second, b);
       },
       second, page2 + " is of a newer version", false, true},
      {"a changed byte in the last page", change_byte(last), last,
       "page 5 of 5 (key " + std::to_string(last) + ") is damaged", true, false},
      {"a directory that does not add up",
       [&](PagedFolderTest& t) {
         TBytes b = t.Stored(kNotes);
         TSectionHead head = DecodeHead(b.data());
         // The first 32-bit word of the body becomes 7 and the checksum is recomputed, so only the
         // directory's own consistency check can reject it.
         esf::PutU32(b.data() + kSectionHeadSize, 7);
         head.CheckSum = ComputeCheckSum(head, TByteView(b).subspan(kSectionHeadSize));
         EncodeHead(head, b.data());
         t.Store(kNotes, b);
       },
       kNotes, "the directory of its pages does not agree with itself", true, false},
  };
  // Each case starts again from the undamaged file.
  const TBytes pristine = base.FileBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The projector is closed before the file bytes are replaced and reopened after the damage, so
    // it loads the damaged list.
    p.reset();
    base.FileBytes() = pristine;
    c.damage(*this);
    p = base.OpenProjector();
    notices = 0;
    // Snapshots of the damaged file and cell, used to show that later steps write nothing over
    // them.
    const TBytes damaged = base.FileBytes();
    const TBytes damaged_cell = Stored(c.damaged_key);
    // The folder lists no notes at all rather than the part that was read, and the error text
    // carries E20020.
    EXPECT_EQ(p->GetChildren(folder, false, kCellNote)->Count(), 0);
    EXPECT_NE(p->ErrorText().find("E20020"), std::string::npos) << p->ErrorText();
    EXPECT_EQ(notices > 0, c.notice);
    // A move out of the damaged folder fails with the same error and leaves the file byte for byte
    // as it was.
    p->MoveObject(listed[0], other);
    EXPECT_NE(p->ErrorText().find("E20020"), std::string::npos) << p->ErrorText();
    EXPECT_EQ(base.FileBytes(), damaged);
    TZIP made;
    p->CreateNote(folder, _NoZIP, "appended", made);
    EXPECT_EQ(!IsNoZIP(made), c.takes_a_note);
    // When the append is refused the file must be untouched; when it succeeds, the damaged cell is
    // still checked below to keep its bytes.
    if (!c.takes_a_note) {
      EXPECT_EQ(base.FileBytes(), damaged);
    }
    EXPECT_EQ(Stored(c.damaged_key), damaged_cell);
    // Check closes and reopens the projector, and the checker must report exactly one finding,
    // naming the folder and this case's problem.
    const std::vector<std::string> findings = Check();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("folder " + ZIPToShortText(folder) + " does not load"), std::string::npos)
        << findings[0];
    EXPECT_NE(findings[0].find(c.problem), std::string::npos) << findings[0];
  }
}

}  // namespace
}  // namespace pelinor
