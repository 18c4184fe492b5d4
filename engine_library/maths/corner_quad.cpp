// The operations of s_corner_quad and the comma-separated number-list rule of
// the GUI attributes. Pure functions over the quad; no state, no logging.
#include "engine_library/maths/corner_quad.h"

#include <string>

#include "engine_library/formats/number_text.h"
#include "engine_library/maths/matrix.h"

bool parse_float_list(const char* text, size_t length, float* out, size_t count) {
  if (!text) length = 0;
  std::string number;
  size_t commas = 0;
  // Writes the number collected so far into its slot (when there is one) and
  // starts the next; a slot past count is counted but never written.
  auto finish = [&](size_t slot) {
    if (slot < count) out[slot] = text_to_float(number);
    number.clear();
  };
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == ',') {
      finish(commas);
      ++commas;
    } else if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
      number.push_back(c);
    }
  }
  if (count == 0 || commas != count - 1) return false;
  finish(commas);
  return true;
}

namespace {

// Calls f(x, y) on each corner's pair of floats, corners 0..3.
template <class Quad, class F>
void for_each_corner(Quad& q, F&& f) {
  f(q.x0, q.y0);
  f(q.x1, q.y1);
  f(q.x2, q.y2);
  f(q.x3, q.y3);
}

}  // namespace

bool s_corner_quad::contains(float x, float y) const {
  // Edges top-left -> top-right -> bottom-right -> bottom-left; with y down
  // this walks clockwise on the screen, so inside means every cross product
  // is at least 0 (on an edge counts as inside).
  const float c0 = (x3 - x1) * (y - y1) - (x - x1) * (y3 - y1);
  const float c1 = (x2 - x3) * (y - y3) - (x - x3) * (y2 - y3);
  const float c2 = (x0 - x2) * (y - y2) - (x - x2) * (y0 - y2);
  const float c3 = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0);
  return c0 >= 0.0f && c1 >= 0.0f && c2 >= 0.0f && c3 >= 0.0f;
}

void s_corner_quad::transform(const s_matrix_3x3& matrix) {
  for_each_corner(*this, [&](float& x, float& y) {
    s_point_f point{x, y};
    transform_point(point, matrix, point);
    x = point.x;
    y = point.y;
  });
}

void s_corner_quad::centre(float out[2]) const {
  const float top_x = (x1 + x3) * 0.5f;
  const float bottom_x = (x0 + x2) * 0.5f;
  const float top_y = (y1 + y3) * 0.5f;
  const float bottom_y = (y0 + y2) * 0.5f;
  out[0] = (top_x + bottom_x) * 0.5f;
  out[1] = (top_y + bottom_y) * 0.5f;
}

void s_corner_quad::move_by(const float d[2]) {
  for_each_corner(*this, [&](float& x, float& y) {
    x += d[0];
    y += d[1];
  });
}

void s_corner_quad::move_by_difference(const float a[2], const float b[2]) {
  const float d[2] = {a[0] - b[0], a[1] - b[1]};
  move_by(d);
}

bool s_corner_quad::parse(const char* text, size_t length) {
  float values[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
  const bool ok = parse_float_list(text, length, values, 8);
  x0 = values[0];
  y0 = values[1];
  x1 = values[2];
  y1 = values[3];
  x2 = values[4];
  y2 = values[5];
  x3 = values[6];
  y3 = values[7];
  return ok;
}
