// Every kept fuzz input (the seed bases and every input that ever failed)
// walked as an ordinary test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "walk_base.h"

TEST(FuzzCorpus, EveryKeptInputIsWalkedWithoutFault) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PELINOR_FUZZ_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    pelinor::fuzz::WalkBase(bytes.data(), bytes.size());
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}
