// Sealed records, the seal header and the cell store of an encrypted base:
// what is sealed opens only with its key at its own place, and any change
// of a sealed byte is damage, never other content.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "objectstore/cell_copy.h"
#include "objectstore/error_codes.h"
#include "objectstore/hooks.h"
#include "objectstore/qerno_cell_store.h"
#include "objectstore/sealed_cell_store.h"
#include "sealed_testing.h"
#include "test_base.h"

namespace pelinor::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

bool Contains(const Bytes& haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

const std::array<std::uint32_t, 4> kNoteText{1, 9, 0, 6};
const std::array<std::uint32_t, 4> kOtherCell{1, 9, 0, 4};

TEST(SealedRecordTest, OpensWithItsKeyAtItsPlaceOnly) {
  const auto key = TestKey();
  const Bytes place = SealPlace(TSealedPlace::Cell, kNoteText);
  const Bytes sealed = SealRecord(*key, place, B("the secret text"));
  ASSERT_EQ(sealed.size(), 15 + kSealOverhead);
  EXPECT_FALSE(Contains(sealed, "secret"));
  Bytes content;
  ASSERT_TRUE(OpenRecord(*key, place, sealed, content));
  EXPECT_EQ(content, B("the secret text"));
  EXPECT_NE(SealRecord(*key, place, B("the secret text")), sealed) << "a nonce was used twice";

  EXPECT_FALSE(OpenRecord(*key, SealPlace(TSealedPlace::Cell, kOtherCell), sealed, content));
  EXPECT_FALSE(OpenRecord(*key, SealPlace(TSealedPlace::BodyFile, kNoteText), sealed, content));
  EXPECT_FALSE(OpenRecord(*TestKey(1), place, sealed, content));
  EXPECT_FALSE(OpenRecord(*key, place, Bytes(sealed.begin(), sealed.end() - 1), content));
  EXPECT_FALSE(OpenRecord(*key, place, Bytes(kSealOverhead - 1, 0), content));
  EXPECT_TRUE(content.empty());
}

TEST(SealedRecordTest, EveryChangedByteIsRefused) {
  const auto key = TestKey();
  const Bytes place = SealPlace(TSealedPlace::Cell, kNoteText);
  const Bytes sealed = SealRecord(*key, place, B("note"));
  for (std::size_t at = 0; at < sealed.size(); ++at) {
    Bytes changed = sealed;
    changed[at] ^= 0x01;
    Bytes content;
    EXPECT_FALSE(OpenRecord(*key, place, changed, content)) << "byte " << at;
  }
}

TEST(SealHeaderTest, TellsTheRightKeyAndDamageApart) {
  const auto key = TestKey();
  const TSealHeader header = TestHeader(key);
  const Bytes bytes = EncodeSealHeader(header);
  ASSERT_EQ(bytes.size(), kSealHeaderSize);
  TSealHeader decoded;
  ASSERT_TRUE(DecodeSealHeader(bytes, decoded));
  EXPECT_EQ(decoded.Params, header.Params);
  EXPECT_TRUE(KeyFitsHeader(decoded, *key));
  EXPECT_FALSE(KeyFitsHeader(decoded, *TestKey(1)));
  // The right password gives the key again; another one does not.
  EXPECT_TRUE(KeyFitsHeader(decoded, *TSealKey::Derive(kTestPasswordCapitals, decoded.Params)));
  EXPECT_FALSE(KeyFitsHeader(decoded, *TSealKey::Derive("SECRET2", decoded.Params)));

  for (std::size_t at = 0; at < bytes.size(); ++at) {
    Bytes changed = bytes;
    changed[at] ^= 0x10;
    EXPECT_FALSE(DecodeSealHeader(changed, decoded)) << "byte " << at;
  }
  EXPECT_FALSE(DecodeSealHeader(Bytes(bytes.begin(), bytes.end() - 1), decoded));
}

// A header whose checksum is right but whose cost no base may ask for (it
// would make an opening allocate gigabytes) is damage.
TEST(SealHeaderTest, ACostOutOfBoundsIsRefused) {
  const auto key = TestKey();
  for (const TSealCost cost : {TSealCost{0, 8192}, TSealCost{33, 8192}, TSealCost{1, 4096},
                               TSealCost{1, (std::uint64_t{1} << 30) + 1}}) {
    TSealHeader header = TestHeader(key);
    header.Params.Cost = cost;
    TSealHeader decoded;
    EXPECT_FALSE(DecodeSealHeader(EncodeSealHeader(header), decoded)) << cost.Ops << " " << cost.Memory;
  }
}

class SealedStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<TCellStore> Open() { return OpenSealedStore(kBaseFile, base.fs, key); }

  static void Put(TCellStore& store, TCellKeys keys, std::string_view text) {
    std::uint32_t ref = 0;
    store.WriteCell(keys, ref, text.data(), static_cast<std::uint32_t>(text.size()));
  }
  static std::string Get(TCellStore& store, TCellKeys keys) {
    std::uint32_t ref = 0;
    Bytes content;
    store.ReadCell(keys, ref, content);
    return ref == 0 ? "<none>" : std::string(content.begin(), content.end());
  }
  Bytes Plain(TCellKeys keys) {
    auto plain = base.OpenStore();
    std::uint32_t ref = 0;
    Bytes bytes;
    plain->ReadCell(keys, ref, bytes);
    return bytes;
  }
  void PutPlain(TCellKeys keys, const Bytes& bytes) {
    auto plain = base.OpenStore();
    std::uint32_t ref = 0;
    plain->WriteCell(keys, ref, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }

  TMemoryBase base;
  std::shared_ptr<const TSealKey> key = TestKey();
};

TEST_F(SealedStoreTest, TheEngineKeepsOnlySealedBytes) {
  {
    auto store = Open();
    Put(*store, kNoteText, "a word no file may show");
    Put(*store, kOtherCell, "");
    EXPECT_EQ(Get(*store, kNoteText), "a word no file may show");
    EXPECT_EQ(Get(*store, kOtherCell), "");
    EXPECT_EQ(Get(*store, std::array<std::uint32_t, 4>{1, 9, 0, 7}), "<none>");
  }
  EXPECT_FALSE(Contains(base.FileBytes(), "no file may show"));
  EXPECT_EQ(Plain(kOtherCell).size(), kSealOverhead);
  auto store = Open();
  EXPECT_EQ(Get(*store, kNoteText), "a word no file may show");
}

// Each kind of damage a sealed cell can meet is told by ReadCell as damage.
TEST_F(SealedStoreTest, ADamagedOrMovedCellIsDamageNotOtherContent) {
  {
    auto store = Open();
    Put(*store, kNoteText, "text of the note");
    Put(*store, kOtherCell, "record of the note");
  }
  const Bytes sealed_text = Plain(kNoteText);
  const struct {
    const char* name;
    std::function<void()> damage;
  } kDamage[] = {
      {"a flipped byte", [&] { Bytes b = sealed_text; b[b.size() / 2] ^= 0x40; PutPlain(kNoteText, b); }},
      {"a record moved from another cell", [&] { PutPlain(kNoteText, Plain(kOtherCell)); }},
      {"a cut record", [&] { PutPlain(kNoteText, Bytes(sealed_text.begin(), sealed_text.begin() + 20)); }},
      {"an emptied record", [&] { PutPlain(kNoteText, {}); }},
  };
  for (const auto& d : kDamage) {
    SCOPED_TRACE(d.name);
    PutPlain(kNoteText, sealed_text);
    d.damage();
    auto store = Open();
    EXPECT_THROW(Get(*store, kNoteText), ESealDamaged);
    EXPECT_EQ(Get(*store, kOtherCell), "record of the note");
  }
}

// Sealing anew would change every byte of a cell: content already stored
// is not written again, as the engine does not rewrite plain cells.
TEST_F(SealedStoreTest, UnchangedContentIsNotWrittenAgain) {
  {
    auto store = Open();
    Put(*store, kNoteText, "same");
  }
  const Bytes sealed = Plain(kNoteText);
  const Bytes file = base.FileBytes();
  {
    auto store = Open();
    Put(*store, kNoteText, "same");
  }
  EXPECT_EQ(base.FileBytes(), file);
  {
    auto store = Open();
    Put(*store, kNoteText, "other");
  }
  EXPECT_NE(Plain(kNoteText), sealed);
}

TEST_F(SealedStoreTest, AWalkOpensEveryCellButTheHeader) {
  {
    auto store = Open();
    Put(*store, kNoteText, "text");
    Put(*store, kOtherCell, "record");
  }
  auto store = Open();
  std::vector<std::string> seen;
  store->ForEachCell([&](TCellKeys keys, const Bytes& content) {
    seen.push_back(std::to_string(keys.back()) + "=" + std::string(content.begin(), content.end()));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"6=text", "4=record"}));
}

// A copy cell by cell into an encrypted store and back gives every cell as
// it was; the cells a filter names stay behind.
TEST_F(SealedStoreTest, ACopyThroughTheSealGivesEveryCellBack) {
  TMemoryBase plain;
  {
    auto projector = plain.OpenProjector();
    TZIP root, note;
    projector->GetRootZIP(root);
    projector->CreateNote(root, _NoZIP, "name", note);
    projector->SetNoteText(note, 1, "text of the note");
  }
  std::vector<std::pair<Bytes, Bytes>> original;
  plain.OpenStore()->ForEachCell([&](TCellKeys keys, const Bytes& content) {
    original.emplace_back(Bytes(keys.begin(), keys.end()), content);
  });
  {
    auto from = plain.OpenStore();
    auto to = Open();
    CopyCells(*from, *to, [](TCellKeys keys) { return keys[0] == kCellService; });
  }
  EXPECT_FALSE(Contains(base.FileBytes(), "text of the note"));
  TMemoryBase back;
  {
    auto from = Open();
    auto to = back.OpenStore();
    CopyCells(*from, *to, {}, 3);
  }
  std::vector<std::pair<Bytes, Bytes>> copied;
  back.OpenStore()->ForEachCell([&](TCellKeys keys, const Bytes& content) {
    copied.emplace_back(Bytes(keys.begin(), keys.end()), content);
  });
  EXPECT_EQ(copied, original);
}

// Read as plain, an encrypted base's cells would pass for damaged sections:
// the projector of a file name refuses it, and opens it through its seal.
TEST_F(SealedStoreTest, AnEncryptedBaseOpensOnlyThroughItsSeal) {
  {
    auto projector = OpenSealedProjector(kBaseFile, base.fs, key);
    TZIP root, note;
    projector->GetRootZIP(root);
    projector->CreateNote(root, _NoZIP, "name", note);
    EXPECT_EQ(projector->ErrorText(), "");
  }
  EXPECT_THROW(TProjector(kBaseFile, "user", false, base.fs), ESealedBaseError);
  auto projector = OpenSealedProjector(kBaseFile, base.fs, key);
  TZIP root;
  projector->GetRootZIP(root);
  EXPECT_EQ(projector->GetChildren(root, false, kCellNote)->Count(), 1);
}

// A note whose text was changed on the disk is read as damaged data: the
// call fails, the damaged-data notice is told, and the rest reads on.
TEST_F(SealedStoreTest, ATamperedSectionIsReportedAsDamagedData) {
  TZIP note;
  {
    auto projector = OpenSealedProjector(kBaseFile, base.fs, key);
    TZIP root;
    projector->GetRootZIP(root);
    projector->CreateNote(root, _NoZIP, "name", note);
    projector->SetNoteText(note, 1, "text");
  }
  const auto text_keys = KeysOf(SectionOf(note, 6));
  Bytes sealed = Plain(text_keys);
  sealed.back() ^= 1;
  PutPlain(text_keys, sealed);
  int notices = 0;
  const TDamagedDataHook previous = SetDamagedDataHook([&](const std::string&, const std::string&) { ++notices; });
  auto projector = OpenSealedProjector(kBaseFile, base.fs, key);
  std::uint8_t format = 0;
  std::string text;
  projector->GetNoteText(note, format, text);
  EXPECT_NE(projector->ErrorText(), "");
  EXPECT_EQ(text, "");
  EXPECT_EQ(notices, 1);
  std::string name, name2;
  projector->GetNames(note, name, name2);
  EXPECT_EQ(name, "name");
  SetDamagedDataHook(previous);
}

}  // namespace
}  // namespace pelinor::testing
