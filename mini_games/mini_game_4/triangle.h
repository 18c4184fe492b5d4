// The inlay's triangle grid: triangles of side 40 in rows 34.64 high, the
// key of the grid cell under a point, the inside rule, centroids and the
// up/down test. Coordinates are logical pixels, y down. Plain functions over
// a plain struct; no state.
#pragma once

#include <vector>

namespace mini_game_4 {

// [grid]
inline constexpr float k_row_height = 34.64f;
inline constexpr float k_half_side = 20.0f;
inline constexpr int k_keys_per_row = 38;
inline constexpr int k_max_key = 645;  // 17 rows of 38

// Three corners, wound so that every edge's cross product is at least 0 inside.
struct s_triangle {
  float p[3][2];
};

// floor(y / 34.64) x 38 + floor(x / 20) (the factors as the game multiplies
// them); -1 when it lies outside 0..645 or the point is not finite.
int grid_key_at(float x, float y);
// Inside or on an edge by the winding rule (y down).
bool triangle_contains(const s_triangle& t, float x, float y);
// p2 + (midpoint of p0 and p1 - p2) x 2/3.
void triangle_centroid(const s_triangle& t, float out[2]);
// Two corners on one row (within 3 pixels, truncated) and the third below them.
bool triangle_points_down(const s_triangle& t);
// The triangles a row text makes: '1' up, '2' down at d = 20 i, e = 34.64 r;
// any other character leaves its place empty. Appended to out in text order.
void append_row_triangles(const char* text, int row, std::vector<s_triangle>* out);

}  // namespace mini_game_4
