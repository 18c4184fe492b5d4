// s_matrix_3x3 operations, transform_point and fast_inv_sqrt. Every product is
// summed in double and each entry stored back as float; sin and cos are taken
// in double on the float angle, so results do not depend on x87 or FMA choices.
#include "engine_library/maths/matrix.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Row-order 3x3 in double, used for the left factor of scale/translate/rotate so
// its sin/cos stay in double until the product is stored.
struct s_factor {
  double f[9];
};

void load(const s_matrix_3x3& m, double out[9]) {
  out[0] = m.m0; out[1] = m.m1; out[2] = m.m2;
  out[3] = m.m3; out[4] = m.m4; out[5] = m.m5;
  out[6] = m.m6; out[7] = m.m7; out[8] = m.m8;
}

// dst = a x b, each entry a double sum of three double products, stored as float.
void product(const double a[9], const double b[9], s_matrix_3x3& dst) {
  float r[9];
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const double sum = a[row * 3 + 0] * b[0 * 3 + col] + a[row * 3 + 1] * b[1 * 3 + col] +
                         a[row * 3 + 2] * b[2 * 3 + col];
      r[row * 3 + col] = static_cast<float>(sum);
    }
  }
  dst.set(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
}

// this = factor x this, through a temporary so this is read whole before it is written.
s_matrix_3x3& premultiply(s_matrix_3x3& self, const s_factor& factor) {
  double current[9];
  load(self, current);
  s_matrix_3x3 result;
  product(factor.f, current, result);
  self = result;
  return self;
}

}  // namespace

s_matrix_3x3& s_matrix_3x3::set(float a0, float a1, float a2, float a3, float a4, float a5, float a6,
                                float a7, float a8) {
  m0 = a0; m1 = a1; m2 = a2;
  m3 = a3; m4 = a4; m5 = a5;
  m6 = a6; m7 = a7; m8 = a8;
  return *this;
}

s_matrix_3x3& s_matrix_3x3::set_identity() { return set(1, 0, 0, 0, 1, 0, 0, 0, 1); }

s_matrix_3x3& s_matrix_3x3::multiply(s_matrix_3x3& dst, const s_matrix_3x3& src) const {
  double a[9];
  double b[9];
  load(*this, a);
  load(src, b);
  product(a, b, dst);
  return dst;
}

s_matrix_3x3& s_matrix_3x3::set_scale(float sx, float sy) {
  m0 = sx;
  m4 = sy;
  m8 = 1;
  return *this;
}

s_matrix_3x3& s_matrix_3x3::set_translation(float tx, float ty) {
  m2 = tx;
  m5 = ty;
  return *this;
}

s_matrix_3x3& s_matrix_3x3::set_rotation(float a) {
  const double c = std::cos(static_cast<double>(a));
  const double s = std::sin(static_cast<double>(a));
  m0 = static_cast<float>(c);
  m1 = static_cast<float>(-s);
  m3 = static_cast<float>(s);
  m4 = static_cast<float>(c);
  return *this;
}

s_matrix_3x3& s_matrix_3x3::scale(float sx, float sy) {
  return premultiply(*this, s_factor{{sx, 0, 0, 0, sy, 0, 0, 0, 1}});
}

s_matrix_3x3& s_matrix_3x3::translate(float tx, float ty) {
  return premultiply(*this, s_factor{{1, 0, tx, 0, 1, ty, 0, 0, 1}});
}

s_matrix_3x3& s_matrix_3x3::rotate(float a) {
  const double c = std::cos(static_cast<double>(a));
  const double s = std::sin(static_cast<double>(a));
  // Rows (c, s), (-s, c): the transpose of set_rotation's block, hence the opposite sense.
  return premultiply(*this, s_factor{{c, s, 0, -s, c, 0, 0, 0, 1}});
}

const s_matrix_3x3& transform_point(const s_point_f& point, const s_matrix_3x3& matrix, s_point_f& out) {
  const double x = point.x;
  const double y = point.y;
  const double nx = matrix.m0 * x + matrix.m1 * y + matrix.m2;
  const double ny = matrix.m3 * x + matrix.m4 * y + matrix.m5;
  out.x = static_cast<float>(nx);
  out.y = static_cast<float>(ny);
  return matrix;
}

float fast_inv_sqrt(const float& v) {
  // Unsigned arithmetic: the subtraction wraps modulo 2^32 for negative or huge v.
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  const float g = std::bit_cast<float>((0xBE800000u - bits) >> 1);
  const double gd = g;
  return static_cast<float>(gd * (1.47 - 0.47 * static_cast<double>(v) * gd * gd));
}
