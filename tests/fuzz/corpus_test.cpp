// Every kept fuzz input (the seeds and every input that ever failed) walked
// as an ordinary test: the bases by the base walker, the HTTP responses by
// the response walker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "walk_base.h"
#include "walk_http.h"

namespace {

using Walker = void (*)(const std::uint8_t*, std::size_t);

void WalkEveryInput(const char* folder, Walker walk) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    walk(bytes.data(), bytes.size());
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

TEST(FuzzCorpus, EveryKeptInputIsWalkedWithoutFault) {
  WalkEveryInput(PELINOR_FUZZ_CORPUS, pelinor::fuzz::WalkBase);
}

TEST(FuzzCorpus, EveryKeptHttpResponseIsParsedWithoutFault) {
  WalkEveryInput(PELINOR_FUZZ_HTTP_CORPUS, pelinor::fuzz::WalkHttpResponse);
}

}  // namespace
