/*
 * Checks that the ESF helpers write integers low byte first and read them back, and the block
 * sizes of one table unit.
 */
#include "storage/esf_format.h"

#include <gtest/gtest.h>

using namespace pelinor::esf;

TEST(EsfFormat, LittleEndianRoundTrip) {
  std::uint8_t b[8] = {};
  PutU32(b, 0x11223344);
  EXPECT_EQ(b[0], 0x44);
  EXPECT_EQ(GetU32(b), 0x11223344u);
  PutUN(b, 0x0000BBBB00000005ull, 6);
  EXPECT_EQ(GetUN(b, 6), 0xBBBB00000005ull);
  EXPECT_EQ(HandleBlockBytes(1), 16392u);
  EXPECT_EQ(HoleBlockBytes(1), 2056u);
}
