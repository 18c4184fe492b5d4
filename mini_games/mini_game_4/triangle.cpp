// The inlay grid's geometry (see triangle.h): the key lookup, the inside
// rule, centroids and orientation.
#include "mini_games/mini_game_4/triangle.h"

#include <cmath>

namespace mini_game_4 {

int grid_key_at(float x, float y) {
  // 0.02886836 = 1 / 34.64 and 0.05 = 1 / 20, as multiplications.
  const float row = std::floor(y * 0.02886836f);
  const float column = std::floor(x * 0.05f);
  // Checked before the conversion: a point far off the grid (or NaN) has no
  // key. Within the bounds the key is the game's own sum, columns past 37
  // running on into the next row (the neighbour tests sort that out).
  if (!(std::fabs(row) <= 1000.0f && std::fabs(column) <= 1000.0f)) return -1;
  const int k = static_cast<int>(row) * k_keys_per_row + static_cast<int>(column);
  return k >= 0 && k <= k_max_key ? k : -1;
}

bool triangle_contains(const s_triangle& t, float x, float y) {
  for (int i = 0; i < 3; ++i) {
    const float* a = t.p[i];
    const float* b = t.p[(i + 1) % 3];
    if ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]) < 0.0f) return false;
  }
  return true;
}

void triangle_centroid(const s_triangle& t, float out[2]) {
  // The factor as the game has it: 0.33333334 x 2, not 2 / 3 exactly.
  const float factor = 0.33333334f * 2.0f;
  const float mx = (t.p[0][0] + t.p[1][0]) * 0.5f;
  const float my = (t.p[0][1] + t.p[1][1]) * 0.5f;
  out[0] = t.p[2][0] + (mx - t.p[2][0]) * factor;
  out[1] = t.p[2][1] + (my - t.p[2][1]) * factor;
}

namespace {

// Truncation as the game does it; the triangles are bounded (level records
// and shapes are checked on loading), so the conversion is defined.
int truncated(float v) { return static_cast<int>(v); }
bool same_row(float a, float b) { return std::abs(truncated(a) - truncated(b)) <= 3; }

}  // namespace

bool triangle_points_down(const s_triangle& t) {
  const float y0 = t.p[0][1], y1 = t.p[1][1], y2 = t.p[2][1];
  if (same_row(y1, y0) && y0 < y2) return true;
  if (same_row(y2, y0) && y1 > y0) return true;
  if (same_row(y2, y1) && y1 < y0) return true;
  return false;
}

void append_row_triangles(const char* text, int row, std::vector<s_triangle>* out) {
  const float e = k_row_height * static_cast<float>(row);
  const float f = e + k_row_height;
  for (int i = 0; text[i] != '\0'; ++i) {
    const float d = k_half_side * static_cast<float>(i);
    if (text[i] == '1') {
      out->push_back(s_triangle{{{d + 20.0f, e}, {d + 40.0f, f}, {d, f}}});
    } else if (text[i] == '2') {
      out->push_back(s_triangle{{{d, e}, {d + 40.0f, e}, {d + 20.0f, f}}});
    }
  }
}

}  // namespace mini_game_4
