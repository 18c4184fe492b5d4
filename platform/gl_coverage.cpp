// Covered pixels of a draw: each triangle's area inside the target.
// The vertex offsets are the layouts' (gl_layout): x and y are the first two
// floats of every layout, w comes from the transform for xyz only.
#include "platform/gl_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

struct s_point {
  double x, y;
  bool behind;  // at or behind the eye: the triangle counts as the whole target
};

int stride_of(gl_layout layout) {
  switch (layout) {
    case gl_layout::xyz: return 24;
    case gl_layout::port: return 32;
    case gl_layout::rhw2: return 40;
  }
  return 24;
}

// Render-target pixels of vertex i, as the vertex shader places it: half a
// pixel to the right and down (pixel centres on whole numbers), so a quad over
// -0.5 .. W - 0.5 covers exactly the target.
s_point point_at(gl_layout layout, const uint8_t* bytes, int i, const float* m, int width, int height) {
  float p[3];
  std::memcpy(p, bytes + static_cast<size_t>(i) * static_cast<size_t>(stride_of(layout)), sizeof p);
  if (layout != gl_layout::xyz) return {p[0] + 0.5, p[1] + 0.5, false};
  // Row vector (x, y, z, 1) times M: component c is sum_k v_k * M[c * 4 + k].
  const auto component = [&](int c) {
    return static_cast<double>(p[0]) * m[c * 4 + 0] + static_cast<double>(p[1]) * m[c * 4 + 1] +
           static_cast<double>(p[2]) * m[c * 4 + 2] + m[c * 4 + 3];
  };
  const double w = component(3);
  if (!(w > 0.0)) return {0, 0, true};
  // Device x = (ndc + 1) * W / 2, device y = (1 - ndc) * H / 2, each + 0.5.
  return {(component(0) / w + 1.0) * width * 0.5 + 0.5, (1.0 - component(1) / w) * height * 0.5 + 0.5, false};
}

double polygon_area(const s_point* p, int n) {
  double twice = 0.0;
  for (int i = 0; i < n; ++i) {
    const s_point& a = p[i];
    const s_point& b = p[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) * 0.5;
}

// Keeps the part of the polygon (n points, at most 7 after four cuts of a
// triangle) on the side of one edge of the target: axis 0 is x, 1 is y; keep
// is +1 for coordinates above limit, -1 below it.
int clip_polygon(const s_point* in, int n, s_point* out, int axis, double limit, double keep) {
  int m = 0;
  const auto side = [&](const s_point& p) { return ((axis == 0 ? p.x : p.y) - limit) * keep; };
  for (int i = 0; i < n; ++i) {
    const s_point& a = in[i];
    const s_point& b = in[(i + 1) % n];
    const double sa = side(a), sb = side(b);
    if (sa >= 0) out[m++] = a;
    if ((sa >= 0) != (sb >= 0)) {
      const double t = sa / (sa - sb);
      out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, false};
    }
  }
  return m;
}

double triangle_pixels(const s_point& a, const s_point& b, const s_point& c, int width, int height) {
  const double whole = static_cast<double>(width) * height;
  if (a.behind || b.behind || c.behind) return whole;
  for (const s_point* p : {&a, &b, &c}) {
    // Unplaceable (NaN or infinite): counted as the whole target, never as free.
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return whole;
  }
  const double w = width, h = height;
  const double left = std::min({a.x, b.x, c.x}), right = std::max({a.x, b.x, c.x});
  const double top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
  if (right <= 0 || left >= w || bottom <= 0 || top >= h) return 0.0;
  s_point poly[3] = {a, b, c};
  if (left >= 0 && right <= w && top >= 0 && bottom <= h) return polygon_area(poly, 3);
  // Across an edge: the part inside the target (Sutherland-Hodgman, four cuts).
  s_point one[8], two[8];
  int n = clip_polygon(poly, 3, one, 0, 0.0, 1.0);
  n = clip_polygon(one, n, two, 0, w, -1.0);
  n = clip_polygon(two, n, one, 1, 0.0, 1.0);
  n = clip_polygon(one, n, two, 1, h, -1.0);
  return n >= 3 ? std::min(polygon_area(two, n), whole) : 0.0;
}

}  // namespace

uint64_t gl_covered_pixels(gl_layout layout, gl_primitive primitive, const void* vertices, int count,
                           const float transform[16], int width, int height) {
  if (vertices == nullptr || count < 3 || width <= 0 || height <= 0 || primitive == gl_primitive::line_strip) return 0;
  static const float k_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float* m = transform != nullptr ? transform : k_identity;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  const auto at = [&](int i) { return point_at(layout, bytes, i, m, width, height); };
  double sum = 0.0;
  switch (primitive) {
    case gl_primitive::list:
      for (int i = 0; i + 2 < count; i += 3) sum += triangle_pixels(at(i), at(i + 1), at(i + 2), width, height);
      break;
    case gl_primitive::strip: {
      s_point a = at(0), b = at(1);
      for (int i = 2; i < count; ++i) {
        const s_point c = at(i);
        sum += triangle_pixels(a, b, c, width, height);
        a = b;
        b = c;
      }
      break;
    }
    case gl_primitive::fan: {
      const s_point centre = at(0);
      s_point b = at(1);
      for (int i = 2; i < count; ++i) {
        const s_point c = at(i);
        sum += triangle_pixels(centre, b, c, width, height);
        b = c;
      }
      break;
    }
    case gl_primitive::line_strip: break;
  }
  return static_cast<uint64_t>(sum + 0.5);
}

}  // namespace platform
