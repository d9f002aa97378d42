/*
 * Tests the consistency check of an object store: each case makes one kind of disagreement between
 * a cell and the lists that name it, or damages a section's bytes, then runs the check on the base
 * file and looks for the expected finding among all of them. SetUp builds folder A under the root
 * and folder B under A, note first in A and note second in B continuing first; findings name
 * objects by their ZIP parts and names, such as folder 2.3.0 "B". The file bytes are restored
 * after each case, so damage does not pile up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "objectstore/store_check.h"
#include "test_base.h"

namespace pelinor {
namespace {

using testing::ReadStored;
using testing::SectionOf;
using testing::WriteStored;

class StoreCheckTest : public ::testing::Test {
 public:
  void SetUp() override {
    auto p = base.OpenProjector();
    p->GetRootZIP(root);
    p->CreateFolder(root, "A", a);
    p->CreateFolder(a, "B", b);
    p->CreateNote(a, _NoZIP, "first", n1);
    p->CreateNote(b, n1, "second", n2);
    ASSERT_EQ(p->ErrorText(), "");
  }
  std::vector<std::string> Check() {
    std::vector<std::string> findings;
    AppendObjectStoreFindings(testing::kBaseFile, findings, base.fs);
    return findings;
  }
  // Rewrites one list or record of an object through a cell, as damage would.
  template <typename Change>
  void Tamper(const TZIP& z, Change change) {
    // Loads the whole cell, lets change edit its records or lists, and saves it inside a
    // transaction, so the base holds a cell that is sound in form but disagrees with the others.
    auto store = base.OpenStore();
    TIOController io(store.get());
    TZIP at = z;
    auto cell = TCell::CreateLoaded(&io, at);
    change(*cell);
    store->BeginTransaction();
    cell->Save();
    store->Commit();
  }

  testing::TMemoryBase base;
  TZIP root, a, b, n1, n2;
};

TEST_F(StoreCheckTest, SoundBaseHasNoFindings) { EXPECT_EQ(Check(), std::vector<std::string>{}); }

TEST_F(StoreCheckTest, FindsWhatDoesNotAgree) {
  struct Case {
    const char* what;
    std::function<void(StoreCheckTest&)> damage;
    std::string finding;
  } cases[] = {
      {"wrong parent",
       [](StoreCheckTest& t) {
         t.Tamper(t.b, [&](TCell& c) { c.Folder().Record().ParentZIP = t.root; });
       },
       "folder 2.3.0 \"B\" names folder 2.1.0 \"ROOT\" as its parent but is listed by folder "
       "2.2.0 \"A\""},
      {"wrong folder of a note",
       [](StoreCheckTest& t) {
         t.Tamper(t.n2, [&](TCell& c) { c.Note().Record().FolderZIP = _NoZIP; });
       },
       "note 1.5.0 \"second\" names no folder as its folder but is listed by folder 2.3.0 \"B\""},
      {"listed twice",
       [](StoreCheckTest& t) { t.Tamper(t.root, [&](TCell& c) { c.List(kListNotes).Add(t.n1); }); },
       "note 1.4.0 \"first\" is listed by folder 2.2.0 \"A\" and also by folder 2.1.0 \"ROOT\""},
      {"continuation not listed",
       [](StoreCheckTest& t) { t.Tamper(t.n1, [&](TCell& c) { c.List(kListProgeny).Clear(); }); },
       "note 1.5.0 \"second\" continues note 1.4.0 \"first\", which does not list it as a "
       "continuation"},
      {"continuation not linked",
       [](StoreCheckTest& t) {
         t.Tamper(t.n2, [&](TCell& c) { c.Note().Record().AncestorZIP = _NoZIP; });
       },
       "note 1.4.0 \"first\" lists note 1.5.0 \"second\" as a continuation, but that note does "
       "not continue it"},
      {"damaged section",
       [](StoreCheckTest& t) {
         // Flipping the last byte of note first's text section breaks its checksum, which the
         // check reports as a load failure rather than a disagreement.
         auto store = t.base.OpenStore();
         auto bytes = ReadStored(*store, SectionOf(t.n1, 6));
         bytes.back() ^= 1;
         WriteStored(*store, SectionOf(t.n1, 6), bytes);
       },
       "note 1.4.0 does not load (E20013 / section 6: E30029)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // FileBytes gives the stored bytes by reference; keeping a copy here and assigning it back
    // after the case undoes the damage.
    const auto sound = base.FileBytes();
    c.damage(*this);
    const auto findings = Check();
    // Damage can bring further findings with it, so only the presence of the expected one is
    // checked.
    EXPECT_NE(std::find(findings.begin(), findings.end(), c.finding), findings.end())
        << ::testing::PrintToString(findings);
    base.FileBytes() = sound;
  }
}

TEST_F(StoreCheckTest, MissingFileIsAFinding) {
  std::vector<std::string> findings;
  AppendObjectStoreFindings("/bases/none.esf", findings, base.fs);
  EXPECT_EQ(findings, std::vector<std::string>{"the base file /bases/none.esf does not exist"});
  // Checking a missing base does not create its file.
  EXPECT_FALSE(base.fs.exists("/bases/none.esf"));
}

}  // namespace
}  // namespace pelinor
