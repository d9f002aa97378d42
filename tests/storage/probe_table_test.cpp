#include "storage/probe_table.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

using namespace pelinor;

namespace {

struct SmallHash {
  // Few distinct homes, so runs of entries form and erasing must shift them.
  std::size_t operator()(std::uint32_t k) const { return k % 7; }
};

}  // namespace

// Random inserts and erases against a standard map, with keys crowded onto
// a few home slots.
TEST(ProbeTable, MatchesAMapThroughInsertsAndErases) {
  TProbeTable<std::uint32_t, std::uint32_t, SmallHash> table;
  std::unordered_map<std::uint32_t, std::uint32_t> model;
  std::mt19937 rng(15);
  for (int step = 0; step < 20000; ++step) {
    const std::uint32_t key = 1 + rng() % 300;
    if (rng() % 3 == 0) {
      table.Erase(key);
      model.erase(key);
    } else {
      const auto [value, added] = table.Insert(key, step);
      const auto [it, model_added] = model.try_emplace(key, step);
      ASSERT_EQ(added, model_added);
      ASSERT_EQ(*value, it->second);
    }
    ASSERT_EQ(table.Size(), model.size());
  }
  for (std::uint32_t key = 1; key <= 300; ++key) {
    const std::uint32_t* found = table.Find(key);
    const auto it = model.find(key);
    ASSERT_EQ(found != nullptr, it != model.end()) << key;
    if (found) {
      EXPECT_EQ(*found, it->second);
    }
  }
  table.Clear();
  EXPECT_EQ(table.Find(1), nullptr);
  EXPECT_EQ(table.Size(), 0u);
}

// Room made at once keeps what the table holds, and filling the table up
// to it moves nothing.
TEST(ProbeTable, ReservedRoomKeepsEntriesInPlace) {
  TProbeTable<std::uint32_t, std::uint32_t, SmallHash> table;
  for (std::uint32_t key = 1; key <= 50; ++key) table.Insert(key, key * 2);
  table.Reserve(1000);
  const std::uint32_t* first = table.Find(1);
  for (std::uint32_t key = 51; key <= 1000; ++key) table.Insert(key, key * 2);
  EXPECT_EQ(table.Find(1), first);
  EXPECT_EQ(table.Size(), 1000u);
  for (std::uint32_t key = 1; key <= 1000; ++key) {
    ASSERT_NE(table.Find(key), nullptr);
    EXPECT_EQ(*table.Find(key), key * 2);
  }
}
