/*
 * Tests the section layer over a cell store: a 23-byte header checked by a byte sum, the body
 * codecs of note texts, notes, folders, ZIP lists and attachments, and the IO controller that
 * reads and writes them. Each fixture test gets a fresh in-memory base, wraps its store in a
 * TIOController and counts damaged-data notices through the hook, so a test can tell reported
 * damage from a section that is only missing. Helpers write raw section bytes beside the section
 * classes, so damage is made below the checksum and then read back through Settle and Load, the
 * order every section class here is used in.
 */
#include <gtest/gtest.h>

#include "objectstore/error_codes.h"
#include "objectstore/hooks.h"
#include "objectstore/section_classes.h"
#include "storage/errors.h"
#include "storage/esf_format.h"
#include "test_base.h"

namespace pelinor {
namespace {

using testing::ReadStored;
using testing::SectionOf;
using testing::WriteStored;

const TZIP kNote = MakeZIP(kCellNote, 5, 0);

class SectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = base.OpenStore();
    io = std::make_unique<TIOController>(store.get());
    // Every damaged-data notice raised during the test adds one to notices; TearDown clears the
    // hook so no later test calls into a destroyed fixture.
    SetDamagedDataHook([this](const std::string&, const std::string&) { ++notices; });
  }
  void TearDown() override { SetDamagedDataHook(nullptr); }

  // A note text section holding text, saved at kNote.
  void SaveText(const std::string& text) {
    TSectionNoteTextClass s;
    // Settle must come before Save: it binds the section to the controller and to section 6 of
    // kNote.
    s.Settle(io.get(), SectionOf(kNote, 6));
    s.TextBody().Text = text;
    s.Save();
    ASSERT_EQ(s.Errors().Count(), 0);
  }
  std::unique_ptr<TSectionNoteTextClass> LoadText() {
    auto s = std::make_unique<TSectionNoteTextClass>();
    s->Settle(io.get(), SectionOf(kNote, 6));
    s->Load();
    return s;
  }
  std::vector<std::uint8_t> Stored(std::uint8_t secta) { return ReadStored(*store, SectionOf(kNote, secta)); }
  void Store(std::uint8_t secta, const std::vector<std::uint8_t>& bytes) {
    WriteStored(*store, SectionOf(kNote, secta), bytes);
  }
  // Stores a section of the given class type code and body with a right header.
  void StoreWithHeader(std::uint8_t secta, std::uint8_t type, const std::vector<std::uint8_t>& body,
                       std::uint16_t compat = 100, std::uint16_t vers = 100) {
    TSectionHead head;
    head.SectaType = type;
    head.CompatVer = compat;
    head.SectaVer = vers;
    // The length counts the 23 header bytes plus the body, so a 7-byte body gives 30; the checksum
    // is taken after every summed field is set, since SectaLen is one of them.
    head.SectaLen = static_cast<std::uint16_t>(23 + body.size());
    head.CheckSum = ComputeCheckSum(head, body);
    std::vector<std::uint8_t> bytes(23);
    // EncodeHead fills the first 23 bytes and the body follows as given, so the header agrees with
    // the body even when the section class will refuse that body.
    EncodeHead(head, bytes.data());
    bytes.insert(bytes.end(), body.begin(), body.end());
    Store(secta, bytes);
  }

  testing::TMemoryBase base;
  std::unique_ptr<TQernoCellStore> store;
  std::unique_ptr<TIOController> io;
  // Notices add up across loads, so tests that measure one load reset this first.
  int notices = 0;
};

TEST(SectionHeadTest, ChecksumOfAnEmptyBody) {
  TSectionHead head;
  head.SectaType = 3;
  // With an empty body only the summed header fields make up the value.
  EXPECT_EQ(ComputeCheckSum(head, {}), 226);
  // Reserved bytes and the checksum field take no part.
  head.Reserved[5] = 9;
  head.CheckSum = 1234;
  EXPECT_EQ(ComputeCheckSum(head, {}), 226);
  const std::uint8_t body[] = {0xFF, 0xFF, 1};
  head.SectaLen = 26;
  // Raising SectaLen to 26 adds 3 to the sum, and each body byte adds its value: 226 + 3 + 255 +
  // 255 + 1 = 740.
  EXPECT_EQ(ComputeCheckSum(head, body), 226 + 3 + 0xFF + 0xFF + 1);
}

TEST_F(SectionTest, WrittenSectionReadsBackWithItsHeader) {
  SaveText("abc");
  const auto bytes = Stored(6);
  // A text body is one format byte, a 4-byte length and the text, so "abc" gives 23 + 5 + 3 = 31
  // bytes, the SectaLen read next.
  ASSERT_EQ(bytes.size(), 23u + 5 + 3);
  EXPECT_EQ(esf::GetU16(bytes.data()), 31);    // SectaLen
  EXPECT_EQ(bytes[4], 5);                      // SectaType of the note text
  // CompatVer at offset 5 and SectaVer at offset 7 are both written as 100.
  EXPECT_EQ(esf::GetU16(bytes.data() + 5), 100);
  EXPECT_EQ(esf::GetU16(bytes.data() + 7), 100);
  auto s = LoadText();
  EXPECT_EQ(s->Errors().Count(), 0);
  EXPECT_EQ(s->TextBody().Text, "abc");
  EXPECT_FALSE(s->Corrupt());
  // A successful load gives the section a handle above zero.
  EXPECT_GT(std::uint32_t{s->ZIP().Handle}, 0u);
}

TEST_F(SectionTest, AnyChangedCheckedByteMakesTheSectionCorrupt) {
  struct Case {
    const char* what;
    std::size_t offset;
    bool corrupt;
  } cases[] = {
      {"SectaLen", 0, true},  {"SectaType", 4, true}, {"CompatVer", 5, true},
      {"SectaVer", 7, true},  {"body format", 23, true}, {"body text", 28, true},
      {"reserved", 12, false}, {"checksum", 2, true},
  };
  // Offsets into the 31-byte "abc" section: 0 SectaLen, 2 checksum, 4 type, 5 and 7 the versions,
  // 12 a reserved byte outside the sum, 23 the body's format byte and 28 the first text byte.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveText("abc");
    auto bytes = Stored(6);
    // Flipping the low bit changes a summed byte by one, so the stored checksum no longer agrees;
    // the reserved byte is outside the sum and reads on as sound.
    bytes[c.offset] ^= 0x01;
    Store(6, bytes);
    notices = 0;
    auto s = LoadText();
    EXPECT_EQ(s->Corrupt(), c.corrupt);
    EXPECT_EQ(s->Errors().Contains(err::kSectionCorrupt), c.corrupt);
    EXPECT_EQ(notices, c.corrupt ? 1 : 0);
    if (c.corrupt) {
      EXPECT_EQ(s->TextBody().Text, "");  // the body was not parsed
      // A section loaded as corrupt refuses to save with kSaveCorrupt, so the damaged bytes stay
      // as they are rather than being overwritten from an empty body.
      s->Save();
      EXPECT_TRUE(s->Errors().Contains(err::kSaveCorrupt));
      EXPECT_EQ(Stored(6), bytes);  // nothing written
    }
  }
}

TEST_F(SectionTest, VersionRule) {
  const std::vector<std::uint8_t> body = {1, 2, 0, 0, 0, 'h', 'i'};
  // CompatVer 101 is above the reader's 100, so the section is incompatible and corrupt and its
  // body is left unparsed.
  StoreWithHeader(6, 5, body, 101, 100);
  auto s = LoadText();
  EXPECT_TRUE(s->Errors().Contains(err::kIncompatibleVersion));
  EXPECT_TRUE(s->Corrupt());
  EXPECT_EQ(s->TextBody().Text, "");
  // A newer SectaVer alone, with CompatVer 100, still reads: body format 1, length 2, text "hi".
  StoreWithHeader(6, 5, body, 100, 101);
  s = LoadText();
  EXPECT_EQ(s->Errors().Count(), 0);
  EXPECT_EQ(s->TextBody().Text, "hi");
  // A rewrite keeps the writer's version as it was read.
  s->Save();
  EXPECT_EQ(esf::GetU16(Stored(6).data() + 7), 101);
}

TEST_F(SectionTest, MissingSectionIsNotCorruptAndCanBeSaved) {
  // An absent section still reports kSectionCorrupt, but as Missing rather than Corrupt and with
  // no notice; once its errors are cleared, Save writes it.
  auto s = LoadText();
  EXPECT_TRUE(s->Errors().Contains(err::kSectionCorrupt));
  EXPECT_FALSE(s->Corrupt());
  EXPECT_TRUE(s->Missing());
  EXPECT_EQ(notices, 0);
  EXPECT_FALSE(s->SectionExist());
  s->Errors().Clear();
  s->Save();
  EXPECT_EQ(s->Errors().Count(), 0);
  EXPECT_TRUE(s->SectionExist());
}

TEST_F(SectionTest, TruncatedSectionIsReportedAsDamage) {
  SaveText("abc");
  auto bytes = Stored(6);
  // Ten bytes are fewer than the 23-byte header, which counts as damage with one notice, not as a
  // missing section.
  bytes.resize(10);
  Store(6, bytes);
  auto s = LoadText();
  EXPECT_TRUE(s->Errors().Contains(err::kSectionCorrupt));
  EXPECT_FALSE(s->Missing());
  EXPECT_EQ(notices, 1);
}

TEST_F(SectionTest, SettleCorrectsAForeignSectionNumber) {
  TSectionNoteTextClass s;
  // Section 4 is not the note text's section, so Settle records kWrongSectionZIP and settles at 6
  // instead.
  s.Settle(io.get(), SectionOf(kNote, 4));
  EXPECT_TRUE(s.Errors().Contains(err::kWrongSectionZIP));
  EXPECT_EQ(s.ZIP().Secta, 6);
  EXPECT_EQ(s.IO(), io.get());
  TSectionNoteTextClass unattached;
  // With no controller Settle records kNoIOController, and a later Load reports that code alone,
  // with no corrupt-section code added.
  unattached.Settle(nullptr, SectionOf(kNote, 6));
  EXPECT_TRUE(unattached.Errors().Contains(err::kNoIOController));
  unattached.Errors().Clear();
  unattached.Load();
  EXPECT_EQ(unattached.Errors().Codes(), (std::vector<TErrorCode>{err::kNoIOController}));
}

TEST_F(SectionTest, ZIPListSectionNumbers) {
  TSectionZIPClass fresh;
  // A ZIP list accepts section 3; settling the same object again at 4 is refused and keeps 3,
  // while a fresh object given 4 settles at 2.
  fresh.Settle(io.get(), SectionOf(kNote, 3));
  EXPECT_EQ(fresh.Secta(), 3);
  EXPECT_EQ(fresh.Errors().Count(), 0);
  fresh.Settle(io.get(), SectionOf(kNote, 4));
  EXPECT_TRUE(fresh.Errors().Contains(err::kWrongSectionZIP));
  EXPECT_EQ(fresh.ZIP().Secta, 3);
  TSectionZIPClass other;
  other.Settle(io.get(), SectionOf(kNote, 4));
  EXPECT_EQ(other.ZIP().Secta, 2);
}

TEST_F(SectionTest, ZIPListBodies) {
  // Two encoded ZIPs of 14 bytes each, stored under type code 2 with a right header, so only the
  // body is judged.
  std::vector<std::uint8_t> body(28);
  EncodeZIP(MakeZIP(kCellNote, 7, 0), body.data());
  EncodeZIP(MakeZIP(kCellFolder, 8, 0), body.data() + 14);
  StoreWithHeader(3, 2, body);
  TSectionZIPClass s;
  s.Settle(io.get(), SectionOf(kNote, 3));
  s.Load();
  ASSERT_NE(s.List(), nullptr);
  EXPECT_TRUE(s.OwnsList());
  ASSERT_EQ(s.List()->Count(), 2);
  EXPECT_EQ(ZIPName(s.List()->GetZIPs()[1]), 8u);
  // 27 bytes no longer split into 14-byte ZIPs, so the load is corrupt and the list is emptied.
  body.pop_back();
  StoreWithHeader(3, 2, body);
  s.Load();
  EXPECT_TRUE(s.Errors().Contains(err::kSectionCorrupt));
  EXPECT_TRUE(s.Corrupt());
  EXPECT_EQ(s.List()->Count(), 0);
}

TEST_F(SectionTest, FolderBodyLengthMustMatchItsNames) {
  TFolderRecord folder;
  folder.Name = "abc";
  std::vector<std::uint8_t> body = EncodeFolder(folder);
  // A folder named "abc" encodes to 61 bytes; one byte more makes the body longer than its names
  // account for.
  ASSERT_EQ(body.size(), 61u);
  TFolderRecord read;
  EXPECT_EQ(DecodeFolder(body, read), TBodyStatus::Ok);
  EXPECT_EQ(read.Name, "abc");
  body.push_back(0);
  StoreWithHeader(1, 3, body);
  TSectionFolderClass s;
  s.Settle(io.get(), SectionOf(kNote, 1));
  s.Record().Name = "before";
  // The corrupt load leaves the record as it was, so Name keeps "before".
  s.Load();
  EXPECT_TRUE(s.Errors().Contains(err::kSectionCorrupt));
  EXPECT_TRUE(s.Corrupt());
  EXPECT_EQ(s.Record().Name, "before");
}

TEST_F(SectionTest, RecordsRoundTripWithReservedBytes) {
  TNoteRecord note;
  note.FolderZIP = MakeZIP(kCellFolder, 3, 0);
  note.AncestorZIP = MakeZIP(kCellNote, 4, 0);
  note.Created = 45000.25;
  note.Expiry = 45030.5;
  note.Category = 4;
  note.Reserved[7] = 0xAB;
  note.Name = "n";
  note.Name2 = "n2";
  note.Topic = "topic";
  note.Participants = "who";
  const auto body = EncodeNote(note);
  // A note body is 93 fixed bytes followed by its four strings, 1 + 2 + 5 + 3 = 11 more, 104 in
  // all.
  ASSERT_EQ(body.size(), 93u + 1 + 2 + 5 + 3);
  // Category sits at offset 68 of the fixed part.
  EXPECT_EQ(body[68], 4);
  TNoteRecord back;
  ASSERT_EQ(DecodeNote(body, back), TBodyStatus::Ok);
  EXPECT_EQ(EncodeNote(back), body);
  EXPECT_EQ(back.Topic, "topic");
  EXPECT_EQ(back.Expiry, 45030.5);
  auto shorter = body;
  shorter.pop_back();
  EXPECT_EQ(DecodeNote(shorter, back), TBodyStatus::Corrupt);
  // A length near 2^32 must not wrap around the sum.
  auto huge = body;
  esf::PutU32(huge.data() + 69, 0xFFFFFFFF);
  EXPECT_EQ(DecodeNote(huge, back), TBodyStatus::Corrupt);

  TFolderRecord folder;
  // Reserved bytes of a folder survive decode and encode, so a rewrite changes no byte the record
  // does not own.
  folder.Reserved1[0] = 1;
  folder.Reserved2[7] = 2;
  folder.Name2 = "second";
  TFolderRecord folder_back;
  ASSERT_EQ(DecodeFolder(EncodeFolder(folder), folder_back), TBodyStatus::Ok);
  EXPECT_EQ(EncodeFolder(folder_back), EncodeFolder(folder));
}

TEST_F(SectionTest, NoteTextOfAnotherFormatKeepsThePreviousText) {
  // Body format 2 is one the note text class does not know: kUnknownFormat is reported, the
  // section is not corrupt, and the text set before Load stays.
  StoreWithHeader(6, 5, {2, 1, 0, 0, 0, 'x'});
  auto s = std::make_unique<TSectionNoteTextClass>();
  s->Settle(io.get(), SectionOf(kNote, 6));
  s->TextBody().Text = "previous";
  s->Load();
  EXPECT_TRUE(s->Errors().Contains(err::kUnknownFormat));
  EXPECT_FALSE(s->Corrupt());
  EXPECT_EQ(s->TextBody().Text, "previous");
  s->Errors().Clear();
  s->Save();
  EXPECT_EQ(s->Errors().Count(), 0);
}

TEST(SectionBodiesTest, Attachments) {
  TAttachmentsBody a;
  // An empty list is its 4-byte count alone.
  EXPECT_EQ(EncodeAttachments(a).size(), 4u);
  a.Kinds = {2, 3};
  a.Datas = {"ab", ""};
  auto body = EncodeAttachments(a);
  // The layout traced: count 2, a 4-byte length per item (2 and 0), one kind byte per item (2 and
  // 3), then the data bytes joined ("ab").
  const std::vector<std::uint8_t> expected = {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2, 3, 'a', 'b'};
  EXPECT_EQ(body, expected);
  TAttachmentsBody back;
  body.push_back(0x77);  // extra bytes after the data are ignored
  ASSERT_EQ(DecodeAttachments(body, back), TBodyStatus::Ok);
  EXPECT_EQ(back.Datas, a.Datas);
  EXPECT_EQ(back.Kinds, a.Kinds);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> body;
    TBodyStatus status;
  } cases[] = {
      {"kind 1", {1, 0, 0, 0, 0, 0, 0, 0, 1}, TBodyStatus::UnknownFormat},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, TBodyStatus::Corrupt},
      {"count beyond the body", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 2}, TBodyStatus::Corrupt},
      {"room for 5n but not the count", {1, 0, 0, 0, 0}, TBodyStatus::Corrupt},
      {"data shorter than its length", {1, 0, 0, 0, 3, 0, 0, 0, 2, 'a', 'b'}, TBodyStatus::Corrupt},
      {"length near 2^32", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 'a'}, TBodyStatus::Corrupt},
      {"too short for a count", {1, 0}, TBodyStatus::Corrupt},
  };
  // Each case decodes into a copy of a, so any partial write on failure would show in Datas.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAttachmentsBody out = a;
    // 0xFFFFFFFF reads as a negative count; 0x7FFFFFFF items cannot fit the body; {1,0,0,0,0} is
    // five bytes, what one item's length and kind need, but four of them are the count.
    EXPECT_EQ(DecodeAttachments(c.body, out), c.status);
    EXPECT_EQ(out.Datas, a.Datas);  // unchanged on failure
  }
}

TEST_F(SectionTest, AttachmentsThatDoNotPairUpAreNotWritten) {
  TSectionNoteAttachClass s;
  s.Settle(io.get(), SectionOf(kNote, 7));
  // Saving with no attachments writes the header and a zero count, 23 + 4 bytes.
  s.Save();
  const auto before = Stored(7);
  EXPECT_EQ(before.size(), 23u + 4);
  // One kind with no data does not pair up: Save reports kCannotFormBody then kBodyForming and
  // writes nothing.
  s.Attachments().Kinds = {2};
  s.Save();
  EXPECT_EQ(s.Errors().Codes(), (std::vector<TErrorCode>{err::kCannotFormBody, err::kBodyForming}));
  EXPECT_EQ(Stored(7), before);
}

TEST_F(SectionTest, OversizedBodyIsRefusedAndNothingIsWritten) {
  TSectionNoteTextClass s;
  s.Settle(io.get(), SectionOf(kNote, 6));
  // The text body adds five bytes, format and length, so kMaxSectionBody - 5 characters fill the
  // limit exactly.
  s.TextBody().Text.assign(kMaxSectionBody - 5, 'a');  // exactly the largest body
  s.Save();
  EXPECT_EQ(s.Errors().Count(), 0);
  EXPECT_EQ(LoadText()->TextBody().Text.size(), kMaxSectionBody - 5);
  const auto largest = Stored(6);
  // One character more passes the limit: the save is refused and the stored bytes stay the largest
  // ones.
  s.TextBody().Text.push_back('b');
  s.Save();
  EXPECT_TRUE(s.Errors().Contains(err::kCannotFormBody));
  EXPECT_TRUE(s.Errors().Contains(err::kBodyForming));
  EXPECT_EQ(Stored(6), largest);
}

TEST_F(SectionTest, GlobalRecordKeepsItsGUID) {
  // CreateIfExists writes a handle into the ZIP it is given, so it gets a copy; _GlobalZIP itself
  // keeps handle 0, as checked below.
  TZIP z = _GlobalZIP;
  auto created = TSectionVNClass::CreateIfExists(io.get(), z);
  EXPECT_TRUE(created->Errors().ProblemCount() == 0);
  created->Record().NameCounter = 17;
  created->Record().RootZIP = MakeZIP(kCellFolder, 1, 0);
  created->Save();
  ASSERT_EQ(created->Errors().Count(), 0);
  TZIP again = _GlobalZIP;
  auto loaded = TSectionVNClass::CreateIfExists(io.get(), again);
  EXPECT_EQ(loaded->Errors().Count(), 0);
  EXPECT_EQ(loaded->Record().BaseGUID, created->Record().BaseGUID);
  EXPECT_EQ(loaded->Record().NameCounter, 17);
  EXPECT_TRUE(SameZIP(loaded->Record().RootZIP, MakeZIP(kCellFolder, 1, 0)));
  EXPECT_GT(std::uint32_t{again.Handle}, 0u);
  EXPECT_EQ(std::uint32_t{_GlobalZIP.Handle}, 0u);
  // Each new global record gets its own BaseGUID, so the loaded GUID matching the saved one shows
  // it was read back, not made anew.
  EXPECT_NE(TSectionVNClass().Record().BaseGUID, created->Record().BaseGUID);

  TSectionVNClass elsewhere;
  // Settling a global record at any other ZIP is refused and moved to _GlobalZIP at kGlobalSecta.
  elsewhere.Settle(io.get(), MakeZIP(kCellFolder, 3, 0));
  EXPECT_TRUE(elsewhere.Errors().Contains(err::kWrongSectionZIP));
  EXPECT_TRUE(SameZIP(elsewhere.ZIP(), _GlobalZIP));
  EXPECT_EQ(elsewhere.ZIP().Secta, kGlobalSecta);
}

}  // namespace
}  // namespace pelinor

namespace pelinor {
namespace {

TEST_F(SectionTest, ExternalBodyFiles) {
  const std::string body = "external body";
  // The body goes to a file beside the base, named by the ZIP's three parts in three-digit fields.
  io->SaveFileBody(kNote, static_cast<std::uint32_t>(body.size()), body.data());
  EXPECT_TRUE(base.fs.exists("/bases/001_005_000.body"));
  const auto read = io->OpenFileBody(kNote);
  EXPECT_EQ(std::string(read.begin(), read.end()), body);
  EXPECT_EQ(io->Errors().Count(), 0);
  // Note 6 has no body file, so the open throws EBankError and leaves kFileReadException on the
  // controller.
  EXPECT_THROW(io->OpenFileBody(MakeZIP(kCellNote, 6, 0)), EBankError);
  EXPECT_EQ(io->Errors().Codes(), (std::vector<TErrorCode>{err::kFileReadException}));
}

TEST(IOControllerTest, WithoutADatabaseNothingIsRead) {
  // A controller without a store records kNoDatabase at once; reads then give nothing, and a
  // section load reports both a read failure and a corrupt section.
  TIOController io(nullptr);
  EXPECT_EQ(io.Errors().Codes(), (std::vector<TErrorCode>{err::kNoDatabase}));
  TZIP z = MakeZIP(kCellNote, 1, 0);
  io.ReadSection(z);
  EXPECT_EQ(io.Size(), 0u);
  TSectionNoteClass s;
  s.Settle(&io, SectionOf(z, 4));
  s.Load();
  EXPECT_TRUE(s.Errors().Contains(err::kSectionRead));
  EXPECT_TRUE(s.Errors().Contains(err::kSectionCorrupt));
}

}  // namespace
}  // namespace pelinor
