// s_matrix_3x3 composition order and rotation senses, transform_point and
// fast_inv_sqrt. Expected values are hand-computed.
#include "engine_library/maths/matrix.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

// Wraps transform_point, which writes into an out parameter, so a test can take the transformed
// point as a value; out starts zeroed.
s_point_f apply(const s_matrix_3x3& m, float x, float y) {
  s_point_f out{};
  transform_point(s_point_f{x, y}, m, out);
  return out;
}

// Entries are compared in the order m0 to m8, the same order set() takes them, and a failure names
// the index. transform_point reads m0, m1, m2 for x and m3, m4, m5 for y.
void expect_entries(const s_matrix_3x3& m, const float (&e)[9]) {
  const float got[9] = {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7, m.m8};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(got[i], e[i]) << "entry m" << i;
}

// Rows with tolerance 0 demand exact float equality: 1, 4 and 0.25 land on the exact answer. The
// others only need to be near the hand-worked value. Input 0 must still give a finite, very large
// result.
TEST(MatrixInvSqrt, MatchesTheTunedOneStepApproximation) {
  struct row {
    float v;
    float expected;
    float tolerance;
  };
  // Guesses by hand: 1 -> 0x3F800000 (1.0), 4 -> 0x3F000000 (0.5), 0.25 -> 2.0,
  // 2 -> 0.75 then 0.75 * (1.47 - 0.47 * 2 * 0.5625) = 0.7059375,
  // 100 -> 0.107421875 then 0.0996495, 0 -> 1.5 * 2^63 * 1.47 = 2.0338e19.
  const row rows[] = {
      {1.0f, 1.0f, 0.0f},       {4.0f, 0.5f, 0.0f},           {0.25f, 2.0f, 0.0f},
      {2.0f, 0.7059375f, 1e-6f}, {100.0f, 0.0996495f, 1e-6f}, {0.0f, 2.0338e19f, 1e15f},
  };
  for (const row& r : rows) {
    const float got = fast_inv_sqrt(r.v);
    EXPECT_TRUE(std::isfinite(got)) << r.v;
    if (r.tolerance == 0) {
      EXPECT_EQ(got, r.expected) << r.v;
    } else {
      EXPECT_NEAR(got, r.expected, r.tolerance) << r.v;
    }
  }
}

// The three angles, including one past pi/2 and one negative, cover both signs of sine and cosine.
// rotate sends (1, 0) to (cos a, -sin a), while set_rotation sends it to (cos a, sin a). The
// expected values are computed in double.
TEST(MatrixRotation, RotateAndSetRotationTurnOppositeWays) {
  for (const float a : {0.3f, 1.0f, -2.5f}) {
    const double c = std::cos(static_cast<double>(a));
    const double s = std::sin(static_cast<double>(a));

    s_matrix_3x3 turned;
    turned.set_identity().rotate(a);
    const s_point_f p = apply(turned, 1, 0);
    EXPECT_NEAR(p.x, c, 1e-6) << a;
    EXPECT_NEAR(p.y, -s, 1e-6) << a;

    s_matrix_3x3 set;
    set.set_identity().set_rotation(a);
    const s_point_f q = apply(set, 1, 0);
    EXPECT_NEAR(q.x, c, 1e-6) << a;
    EXPECT_NEAR(q.y, s, 1e-6) << a;
  }
}

TEST(MatrixCompose, NewFactorActsAfterWhatTheMatrixHolds) {
  s_matrix_3x3 m;
  m.set_identity().translate(10, 0).scale(2, 3);
  // Translate first, then scale: (0, 0) -> (10, 0) -> (20, 0).
  const s_point_f origin = apply(m, 0, 0);
  EXPECT_FLOAT_EQ(origin.x, 20);
  EXPECT_FLOAT_EQ(origin.y, 0);

  s_matrix_3x3 n;
  n.set_identity().scale(2, 3).translate(10, 0);
  // Scale first: (1, 1) -> (2, 3) -> (12, 3).
  const s_point_f p = apply(n, 1, 1);
  EXPECT_FLOAT_EQ(p.x, 12);
  EXPECT_FLOAT_EQ(p.y, 3);

  s_matrix_3x3 r;
  r.set_identity().translate(5, 0).rotate(static_cast<float>(std::numbers::pi / 2));
  // (0, 0) -> (5, 0), then rows (0, 1), (-1, 0) send it to (0, -5).
  const s_point_f t = apply(r, 0, 0);
  EXPECT_NEAR(t.x, 0, 1e-5);
  EXPECT_NEAR(t.y, -5, 1e-5);
}

// a.multiply(dst, b) puts a times b into dst and returns dst. For example, m0 = 1*7 + 2*10 + 3*0 =
// 27 and m2 = 1*9 + 2*12 + 3*1 = 36.
TEST(MatrixMultiply, ThisOnTheLeft) {
  s_matrix_3x3 a;
  s_matrix_3x3 b;
  s_matrix_3x3 dst;
  a.set(1, 2, 3, 4, 5, 6, 0, 0, 1);
  b.set(7, 8, 9, 10, 11, 12, 0, 0, 1);
  EXPECT_EQ(&a.multiply(dst, b), &dst);
  expect_entries(dst, {27, 30, 36, 78, 87, 102, 0, 0, 1});
  // With the operands swapped, m0 becomes 7*1 + 8*4 = 39, so the receiver is always the left
  // factor.
  b.multiply(dst, a);
  expect_entries(dst, {39, 54, 78, 54, 75, 108, 0, 0, 1});
  // The operands are left alone.
  expect_entries(a, {1, 2, 3, 4, 5, 6, 0, 0, 1});
}

// The 9s show which entries each setter leaves alone. set_scale writes m0 and m4 and forces m8 to
// 1. set_translation writes m2 and m5. set_rotation(0) writes m0, m1, m3 and m4, with m1 holding
// the negated sine.
TEST(MatrixPartialWrites, TouchOnlyTheNamedEntries) {
  s_matrix_3x3 m;
  m.set(9, 9, 9, 9, 9, 9, 9, 9, 9);
  m.set_scale(2, 3);
  expect_entries(m, {2, 9, 9, 9, 3, 9, 9, 9, 1});
  m.set_translation(4, 5);
  expect_entries(m, {2, 9, 4, 9, 3, 5, 9, 9, 1});
  m.set_rotation(0);
  expect_entries(m, {1, -0.0f, 4, 0, 1, 5, 9, 9, 1});
}

// Input and output are the same point here. The result holds only if both coordinates are read
// before either is written.
TEST(MatrixTransformPoint, InPlaceAndReturnsTheMatrix) {
  s_matrix_3x3 m;
  m.set(2, 1, 10, -1, 3, 20, 0, 0, 1);
  s_point_f p{4, 5};
  EXPECT_EQ(&transform_point(p, m, p), &m);
  // x' = 2*4 + 1*5 + 10, y' = -4 + 15 + 20; the input is read whole before out is written.
  EXPECT_FLOAT_EQ(p.x, 23);
  EXPECT_FLOAT_EQ(p.y, 31);
}

}  // namespace
