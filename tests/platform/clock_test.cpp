// The replaceable clock source.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/fake_clock.h"

namespace {

// Swaps in a fake clock for one block and checks that time, sleep and the performance frequency
// all come from it until the block ends.
TEST(Clock, FakeSourceReplacesAndRestoresTheRealOne) {
  platform::clock_source* real = &platform::current_clock();
  {
    velmora_test::fake_clock clock(0xFFFFFFF0u);
    EXPECT_EQ(platform::time_get_time(), 0xFFFFFFF0u);
    platform::sleep_for_ms(0x20);  // a simulated sleep moves time, and the tick wraps
    // Starting 16 below the 32-bit limit, 0x20 ms of sleep reaches 0x1_0000_0010, which the 32-bit
    // tick keeps as 0x10.
    EXPECT_EQ(platform::time_get_time(), 0x10u);
    int64_t frequency = 0;
    EXPECT_TRUE(platform::query_performance_frequency(&frequency));
    EXPECT_EQ(frequency, 10000);
  }
  // Leaving the block destroys the fake, and the current source must then be the very object
  // captured before it was made.
  EXPECT_EQ(&platform::current_clock(), real);
}

TEST(Clock, RealCounterIsMonotonic) {
  int64_t a = 0;
  int64_t b = 0;
  ASSERT_TRUE(platform::query_performance_counter(&a));
  ASSERT_TRUE(platform::query_performance_counter(&b));
  // Two reads in a row may be equal, so only a decrease fails.
  EXPECT_LE(a, b);
  int64_t frequency = 0;
  ASSERT_TRUE(platform::query_performance_frequency(&frequency));
  EXPECT_GT(frequency, 0);
}

}  // namespace
