// The Sutherland-Hodgman polygon clipper against an axis-aligned rectangle, as
// a template over an accessor set, so that one algorithm clips positions (the
// renderer's clip rectangle) and texture coordinates (a texture's parts).
// Owns nothing but the scratch polygons of its context; no allocation.
#pragma once

#include <cstdint>

namespace e_engine {

// [rectangle]
// The clip rectangle in the two clipped coordinates ("x" is the first one: x or
// u; "y" the second: y or v). Every edge is inclusive.
struct s_clip_rect {
  float x_min, y_min, x_max, y_max;
};

// [colour interpolation]
// ARGB words are interpolated channel by channel: equal words are copied;
// otherwise each 8-bit channel becomes a + trunc((b - a) * t), kept within its
// own byte. t is clamped to [0, 1] (NaN counts as 0) so that coordinates with
// infinities can never turn into an out-of-range integer conversion.
inline uint32_t lerp_colour(uint32_t a, uint32_t b, double t) {
  if (a == b) return a;
  if (!(t > 0.0)) t = 0.0;
  if (t > 1.0) t = 1.0;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFFu);
    const int cb = static_cast<int>((b >> shift) & 0xFFu);
    // The cast truncates toward zero, which is the rule for negative steps too.
    const int c = ca + static_cast<int>(static_cast<double>(cb - ca) * t);
    out |= (static_cast<uint32_t>(c) & 0xFFu) << shift;
  }
  return out;
}

// [clipper]
// Room of each scratch polygon. A triangle cut by four half-planes has at most
// 7 vertices and a quad at most 8; results that would exceed the room (only
// possible for non-convex input) lose their surplus vertices instead of
// overrunning.
inline constexpr int k_clip_polygon_capacity = 9;

// Access is a type with static members over Vertex:
//   float get_x(const Vertex&), get_y(const Vertex&)   the clipped coordinates
//   void set_x(Vertex&, float), set_y(Vertex&, float)
//   void interpolate(Vertex& out, const Vertex& a, const Vertex& b, double t)
//     sets every other attribute of out from a, b and t (it may also set x and
//     y: the clipper writes both clipped coordinates afterwards).
template <class Vertex, class Access>
struct t_s_clip_context {
  s_clip_rect rect{};
  Vertex scratch[2][k_clip_polygon_capacity]{};

  // Clips the closed polygon of count vertices to rect, against x >= x_min,
  // x <= x_max, y >= y_min, y <= y_max in that order. Returns the number of
  // vertices left and points *result at them (one of the scratch polygons,
  // valid until the next call). Input may hold up to k_clip_polygon_capacity
  // vertices; more are ignored.
  int clip(const Vertex* polygon, int count, const Vertex** result) {
    *result = scratch[0];
    if (count <= 0 || polygon == nullptr) return 0;
    if (count > k_clip_polygon_capacity) count = k_clip_polygon_capacity;
    const Vertex* in = polygon;
    int n = count;
    int target = 0;
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
      Vertex* out = scratch[target];
      n = clip_edge(in, n, out, edge);
      in = out;
      target ^= 1;
    }
    *result = in;
    return n;
  }

 private:
  // edge 0: x >= x_min, 1: x <= x_max, 2: y >= y_min, 3: y <= y_max.
  bool inside(const Vertex& v, int edge) const {
    switch (edge) {
      case 0: return Access::get_x(v) >= rect.x_min;
      case 1: return Access::get_x(v) <= rect.x_max;
      case 2: return Access::get_y(v) >= rect.y_min;
      default: return Access::get_y(v) <= rect.y_max;
    }
  }

  float edge_value(int edge) const {
    switch (edge) {
      case 0: return rect.x_min;
      case 1: return rect.x_max;
      case 2: return rect.y_min;
      default: return rect.y_max;
    }
  }

  // The point where the polygon edge a -> b meets the clip edge. t is taken in
  // double precision from the clipped coordinate; the other coordinate follows
  // linearly and the accessor fills in the rest.
  void crossing(const Vertex& a, const Vertex& b, int edge, Vertex& out) const {
    const bool on_x = edge < 2;
    const double ac = on_x ? Access::get_x(a) : Access::get_y(a);
    const double bc = on_x ? Access::get_x(b) : Access::get_y(b);
    const double e = edge_value(edge);
    double t = (e - ac) / (bc - ac);
    if (!(t >= 0.0)) t = 0.0;  // NaN from infinite coordinates
    if (t > 1.0) t = 1.0;
    Access::interpolate(out, a, b, t);
    if (on_x) {
      const double ao = Access::get_y(a);
      const double bo = Access::get_y(b);
      Access::set_x(out, edge_value(edge));
      Access::set_y(out, static_cast<float>(ao + (bo - ao) * t));
    } else {
      const double ao = Access::get_x(a);
      const double bo = Access::get_x(b);
      Access::set_y(out, edge_value(edge));
      Access::set_x(out, static_cast<float>(ao + (bo - ao) * t));
    }
  }

  int clip_edge(const Vertex* in, int n, Vertex* out, int edge) const {
    int m = 0;
    auto emit = [&](const Vertex& v) {
      if (m < k_clip_polygon_capacity) out[m++] = v;
    };
    // The closing edge (n-1)->0 comes first, so a polygon wholly inside
    // keeps its vertex order.
    for (int i = 0; i < n; ++i) {
      const Vertex& a = in[i == 0 ? n - 1 : i - 1];
      const Vertex& b = in[i];
      const bool a_in = inside(a, edge);
      const bool b_in = inside(b, edge);
      if (a_in && b_in) {
        emit(b);
      } else if (a_in != b_in) {
        Vertex cross = b;
        crossing(a, b, edge, cross);
        emit(cross);
        if (b_in) emit(b);
      }
    }
    return m;
  }
};

}  // namespace e_engine
