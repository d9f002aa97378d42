/*
 * Tests that a stream over an atom's body zero-fills a gap when writing past the end, writes back
 * at once, and pulls the position back when SetSize shrinks the body; also tests the metric
 * counters.
 */
#include "storage/atom_stream.h"

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "storage/metrix.h"

using namespace pelinor;

namespace {
class AtomStreamTest : public ::testing::Test, public pelinor::testing::BankFixture {
 protected:
  void SetUp() override { Create(); }
};
}  // namespace

TEST_F(AtomStreamTest, WritingPastTheEndFillsTheGapWithZeros) {
  TAtomHandle h = NewAtom(2);
  TAtomStream s(*bank_, h);
  s.Seek(5, TAtomStream::Origin::Beginning);
  char c;
  // Reading at position 5 of a 2-byte body yields 0 bytes; the write then makes the body 7 bytes
  // long with offsets 2 to 4 zero.
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_EQ(s.Write("xy", 2), 2);
  std::vector<std::uint8_t> expected{0, 0, 0, 0, 0, 'x', 'y'};
  EXPECT_EQ(TAtom(*bank_, h).Rec().Body, expected);  // written back at once
  s.SetSize(3);
  // Shrinking to 3 moves the position from 7 back to the new end.
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(TAtom(*bank_, h).Rec().Length(), 3u);
}

TEST(Metrix, CountsAndExtremes) {
  ResetMetrics();
  MetricStart(3);
  MetricStop(3);
  EXPECT_EQ(Metric(3).Count, 1u);
  EXPECT_LE(Metric(3).Min, Metric(3).Max);
  MetricStart(99);  // out of range: ignored
  EXPECT_EQ(Metric(99).Count, 0u);
}
