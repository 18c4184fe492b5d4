// The small helpers of the frame record: the two-number vector parse, the
// four-number list, corner access, point interpolation and quad transform.
// Pure functions; no state, no logging.
#include "engine_library/gui/frame_object.h"

#include "engine_library/maths/matrix.h"

namespace e_engine {

template <class T>
bool t_s_vector_2D<T>::parse(const char* text, size_t length) {
  float values[2] = {static_cast<float>(x), static_cast<float>(y)};
  const bool ok = parse_float_list(text, length, values, 2);
  x = static_cast<T>(values[0]);
  y = static_cast<T>(values[1]);
  return ok;
}

template struct t_s_vector_2D<float>;

}  // namespace e_engine

bool parse_float_quadruple(float record[4], const char* text, size_t length) {
  return parse_float_list(text, length, record, 4);
}

void lerp_point(const float a[2], const float b[2], float out[2], float t) {
  const float x = a[0] + (b[0] - a[0]) * t;
  const float y = a[1] + (b[1] - a[1]) * t;
  out[0] = x;
  out[1] = y;
}

float* get_quad_corner(s_corner_quad& quad, int i) {
  switch (i) {
    case 1: return &quad.x1;
    case 2: return &quad.x2;
    case 3: return &quad.x3;
    default: return &quad.x0;
  }
}

const float* get_quad_corner(const s_corner_quad& quad, int i) {
  return get_quad_corner(const_cast<s_corner_quad&>(quad), i);
}

void transform_quad(s_corner_quad& out, const s_matrix_3x3& matrix, const s_corner_quad& quad) {
  const s_corner_quad source = quad;
  out = source;
  out.transform(matrix);
}
