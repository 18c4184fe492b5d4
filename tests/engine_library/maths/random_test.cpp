// xorshift-128 and linear congruential sequences from their initial states,
// the derived integer and float draws, and which calls leave the state alone.
// Sequence values come from a table of known outputs; derived values are
// hand-computed from them.
#include "engine_library/maths/random.h"

#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// The first three rand_u32 values from the initial state.
constexpr uint32_t k_first = 3860640965u;
constexpr uint32_t k_second = 569303198u;
constexpr uint32_t k_third = 2947528837u;

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_rand_state.reset();
    g_lcg_state = k_lcg_initial_state;
  }
  void TearDown() override { SetUp(); }
};

bool state_is_initial() {
  return g_rand_state.x == 12345678u && g_rand_state.y == 362436069u && g_rand_state.z == 521288629u &&
         g_rand_state.w == 88675123u;
}

TEST_F(RandomTest, XorshiftSequenceFromTheInitialState) {
  EXPECT_TRUE(state_is_initial());
  EXPECT_EQ(rand_u32(), k_first);
  EXPECT_EQ(rand_u32(), k_second);
  EXPECT_EQ(rand_u32(), k_third);
  g_rand_state.reset();
  EXPECT_EQ(rand_u31(), k_first & 0x7fffffffu);
}

TEST_F(RandomTest, IntegerDrawsReduceTheFirstValue) {
  struct row {
    int lo;
    int hi;
    int expected;
  };
  // k_first mod 10 = 5, mod 7 = 6; the full range adds k_first to INT_MIN mod 2^32.
  const row rows[] = {
      {100, 109, 105},
      {-3, 3, 3},
      {3, -3, 3},  // reversed bounds are swapped
      {INT_MIN, INT_MAX, 1713157317},
      {5, 5, 5},
  };
  for (const row& r : rows) {
    g_rand_state.reset();
    EXPECT_EQ(rand_range(r.lo, r.hi), r.expected) << r.lo << ".." << r.hi;
    // Every draw advanced the state exactly once.
    EXPECT_EQ(rand_u32(), k_second) << r.lo << ".." << r.hi;
  }
  g_rand_state.reset();
  EXPECT_EQ(rand_below(10), 5u);
}

TEST_F(RandomTest, FloatDraws) {
  struct row {
    float a;
    float b;
    float expected;
  };
  // rand_float(x) = (k_first mod n) * 1e-6 with n = x * 1e6: k_first mod 1e6 = 640965;
  // for huge x n is clamped to 2^31 - 1 and k_first mod n = 1713157318.
  EXPECT_FLOAT_EQ(rand_float(1.0f), 0.640965f);
  g_rand_state.reset();
  EXPECT_FLOAT_EQ(rand_float(1e9f), 1713.157318f);
  g_rand_state.reset();
  EXPECT_FLOAT_EQ(rand_float(std::numeric_limits<float>::infinity()), 1713.157318f);

  const row ranges[] = {{3, 5, 3.640965f}, {5, 3, 3.640965f}, {-1, 1, -0.359035f}};
  for (const row& r : ranges) {
    g_rand_state.reset();
    EXPECT_FLOAT_EQ(rand_float_range(r.a, r.b), r.expected) << r.a << ", " << r.b;
  }
}

TEST_F(RandomTest, EmptyRangesLeaveTheStateAlone) {
  EXPECT_EQ(rand_below(0), 0u);
  EXPECT_EQ(rand_float(0), 0.0f);
  EXPECT_EQ(rand_float(-5), 0.0f);
  EXPECT_EQ(rand_float(std::nanf("")), 0.0f);
  EXPECT_EQ(rand_float(1e-7f), 0.0f);  // below one millionth: n = 0
  EXPECT_EQ(rand_float_range(2.5f, 2.5f), 2.5f);
  EXPECT_TRUE(state_is_initial());
}

TEST_F(RandomTest, LinearCongruentialSequence) {
  // Each step overflows 32 bits; the sanitizer build would flag a signed multiply.
  EXPECT_EQ(lcg_rand(), 16401);
  EXPECT_EQ(lcg_rand(), 29573);
  EXPECT_EQ(lcg_rand(), 21679);

  // A caller's own state follows the same rule and leaves the shared one alone.
  const int32_t shared = g_lcg_state;
  int32_t own = k_lcg_initial_state;
  EXPECT_EQ(lcg_rand(own), 16401);
  EXPECT_EQ(own, static_cast<int32_t>(125423u * 214013u + 2531011u));
  EXPECT_EQ(g_lcg_state, shared);

  int32_t negative = -1;
  // (2^32 - 1) * 214013 + 2531011 = 2316998 mod 2^32; bits 16..30 give 35.
  EXPECT_EQ(lcg_rand(negative), 35);
}

}  // namespace
