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

// A table of many megabytes lives in memory of its own (asked to be kept on
// huge pages): growing into it, through it and out of it by Clear keeps
// every entry and gives the memory back the way it was taken.
TEST(ProbeTable, ATableOfManyMegabytesKeepsItsEntriesThroughGrowth) {
  TProbeTable<std::uint32_t, std::uint32_t, std::hash<std::uint32_t>> table;
  constexpr std::uint32_t kEntries = 1u << 21;  // grows from small past 16 MB of slots
  for (std::uint32_t key = 1; key <= kEntries; ++key) table.Insert(key, ~key);
  ASSERT_EQ(table.Size(), kEntries);
  for (std::uint32_t key = 1; key <= kEntries; key += 997) {
    ASSERT_NE(table.Find(key), nullptr) << key;
    EXPECT_EQ(*table.Find(key), ~key);
  }
  table.Clear();
  EXPECT_EQ(table.Find(1), nullptr);
  table.Reserve(kEntries);
  table.Insert(5, 6);
  EXPECT_EQ(*table.Find(5), 6u);
}
