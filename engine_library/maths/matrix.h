// The 2-D affine transform of the GUI tree, the slide-show objects and the
// banner texts (s_matrix_3x3, points as column vectors), the point transform,
// and the fast approximate inverse square root used for vector lengths.
// Plain value types only: no state, no allocation.
#pragma once

// [types]
// A point in whatever space the matrix maps from (usually logical pixels).
struct s_point_f {
  float x;
  float y;
};

// Nine floats in row order: x' = m0*x + m1*y + m2, y' = m3*x + m4*y + m5, and
// (m6, m7, m8) the bottom row, (0, 0, 1) for every matrix the engine builds.
// Deliberately an aggregate without a constructor so it can sit in plain
// records; an owner that needs a defined value calls set() or set_identity().
struct s_matrix_3x3 {
  float m0, m1, m2;
  float m3, m4, m5;
  float m6, m7, m8;

  // [whole-matrix writes]
  s_matrix_3x3& set(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7,
                    float a8);
  s_matrix_3x3& set_identity();

  // [product] dst = this x src; returns dst. dst must be a third matrix.
  s_matrix_3x3& multiply(s_matrix_3x3& dst, const s_matrix_3x3& src) const;

  // [partial writes] Only the entries named change; start from set_identity()
  // to build a matrix from parts.
  s_matrix_3x3& set_scale(float sx, float sy);       // m0, m4, m8 = 1
  s_matrix_3x3& set_translation(float tx, float ty); // m2, m5
  s_matrix_3x3& set_rotation(float a);               // m0, m1, m3, m4; maps (1, 0) to (cos a, sin a)

  // [composition] Angles in radians. this = F x this: the new factor acts after everything the
  // matrix already holds.
  s_matrix_3x3& scale(float sx, float sy);
  s_matrix_3x3& translate(float tx, float ty);
  // Turns the opposite way from set_rotation: rotate(a) on the identity equals
  // set_rotation(-a). Both senses are used by data files; do not unify them.
  s_matrix_3x3& rotate(float a);
};

// [points]
// out = matrix x point (bottom row ignored); point and out may be the same
// object. Returns the matrix so calls can be chained.
const s_matrix_3x3& transform_point(const s_point_f& point, const s_matrix_3x3& matrix, s_point_f& out);

// [inverse square root]
// Approximate 1/sqrt(v): the bit-pattern guess from 0xBE800000 and one
// refinement step with the tuned coefficients 1.47 / 0.47 (not Newton's 1.5 /
// 0.5), so results match the original game's lengths. v = 0 gives about
// 2.0338e19, never infinity.
float fast_inv_sqrt(const float& v);
