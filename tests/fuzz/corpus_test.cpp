// Every kept fuzz input (the seeds and every input that ever failed) of
// every target, run as an ordinary test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "exact_text_decoding.h"
#include "journal_recovery.h"
#include "note_file_decoding.h"
#include "paged_list_decoding.h"
#include "sealed_decoding.h"
#include "section_decoding.h"
#include "walk_base.h"
#include "walk_http.h"

namespace {

using Input = std::vector<std::uint8_t>;

// Runs every file in the named directory under PELINOR_FUZZ_DIR through run, in the directory's
// own unspecified order. A missing directory makes the iterator throw, and an empty one fails the
// final expectation, so a corpus never passes by having nothing in it.
void ForEachKeptInput(const char* corpus, const std::function<void(const Input&)>& run) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PELINOR_FUZZ_DIR) / corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from parsing as a function
    // declaration. The file is read whole, as raw bytes.
    const Input bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Any failure reported inside run is tagged with the input's file name, so the kept input that
    // failed can be found.
    SCOPED_TRACE(entry.path().filename().string());
    run(bytes);
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace

// Walking a base and parsing HTTP return nothing to compare, so these two tests pass as long as no
// kept input makes the process fault.
TEST(FuzzCorpus, EveryKeptBaseIsWalkedWithoutFault) {
  ForEachKeptInput("corpus", [](const Input& bytes) { pelinor::fuzz::WalkBase(bytes.data(), bytes.size()); });
}

TEST(FuzzCorpus, EveryKeptHttpResponseIsParsedWithoutFault) {
  ForEachKeptInput("corpus_http", [](const Input& bytes) {
    pelinor::fuzz::WalkHttpResponse(bytes.data(), bytes.size());
  });
}

// The remaining checks return an empty string when every rule held, else the rule that was broken,
// which EXPECT_EQ then prints.
TEST(FuzzCorpus, EveryKeptJournalIsRecoveredByTheRules) {
  ForEachKeptInput("corpus_journal", [](const Input& bytes) {
    EXPECT_EQ(pelinor::fuzz::RecoverWithJournal(bytes.data(), bytes.size()), "");
  });
}

TEST(FuzzCorpus, EveryKeptSectionBodyDecodesByTheRules) {
  ForEachKeptInput("corpus_sections", [](const Input& bytes) {
    EXPECT_EQ(pelinor::fuzz::DecodeSection(bytes.data(), bytes.size()), "");
  });
}

TEST(FuzzCorpus, EveryKeptPagedListIsReadByTheRules) {
  ForEachKeptInput("corpus_paged", [](const Input& bytes) {
    EXPECT_EQ(pelinor::fuzz::DecodePagedListInput(bytes.data(), bytes.size()), "");
  });
}

TEST(FuzzCorpus, EveryKeptExactTextRecordIsReadByTheRules) {
  ForEachKeptInput("corpus_exact", [](const Input& bytes) {
    EXPECT_EQ(pelinor::fuzz::DecodeExactTextInput(bytes.data(), bytes.size()), "");
  });
}

TEST(FuzzCorpus, EveryKeptMarkdownNoteComesBackTheSame) {
  ForEachKeptInput("corpus_markdown", [](const Input& bytes) {
    EXPECT_EQ(pelinor::fuzz::DecodeMarkdownNoteInput(bytes.data(), bytes.size()), "");
  });
}

TEST(FuzzCorpus, EveryKeptCherryTreeXmlIsReadByTheRules) {
  ForEachKeptInput("corpus_cherry", [](const Input& bytes) {
    EXPECT_EQ(pelinor::fuzz::DecodeCherryXmlInput(bytes.data(), bytes.size()), "");
  });
}

TEST(FuzzCorpus, EveryKeptSealedRecordDecodesByTheRules) {
  ForEachKeptInput("corpus_sealed", [](const Input& bytes) {
    EXPECT_EQ(pelinor::fuzz::DecodeSealed(bytes.data(), bytes.size()), "");
  });
}
