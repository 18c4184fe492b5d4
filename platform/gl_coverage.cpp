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

struct s_pixel {
  float x, y;
};

// A vertex at or behind the eye: its triangle counts as the whole target.
constexpr float k_behind = -1e30f;

int stride_of(gl_layout layout) {
  switch (layout) {
    case gl_layout::xyz: return 24;
    case gl_layout::port: return 32;
    case gl_layout::rhw2: return 40;
  }
  return 24;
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

// The careful path: a triangle that reaches past the target, or that cannot
// be placed (NaN, infinite, behind the eye).
double edge_triangle_pixels(const s_pixel& pa, const s_pixel& pb, const s_pixel& pc, int width, int height) {
  const double whole = static_cast<double>(width) * height;
  for (const s_pixel* p : {&pa, &pb, &pc}) {
    // Unplaceable: counted as the whole target, never as free.
    if (p->x == k_behind || !std::isfinite(p->x) || !std::isfinite(p->y)) return whole;
  }
  const s_point a{pa.x, pa.y, false}, b{pb.x, pb.y, false}, c{pc.x, pc.y, false};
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

// The common path, in floats: a triangle wholly inside the target adds twice
// its area to twice_inside; any other (a NaN fails every test) takes the
// careful path and adds its pixels to edges.
inline void add_triangle(const s_pixel& a, const s_pixel& b, const s_pixel& c, float w, float h, int width, int height,
                         float& twice_inside, double& edges) {
  const float left = std::min(a.x, std::min(b.x, c.x)), right = std::max(a.x, std::max(b.x, c.x));
  const float top = std::min(a.y, std::min(b.y, c.y)), bottom = std::max(a.y, std::max(b.y, c.y));
  if (left >= 0.0f && right <= w && top >= 0.0f && bottom <= h) {
    twice_inside += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  } else {
    edges += edge_triangle_pixels(a, b, c, width, height);
  }
}

// Every vertex in render-target pixels, as the vertex shader places it: half
// a pixel to the right and down (pixel centres on whole numbers), so a quad
// over -0.5 .. W - 0.5 covers exactly the target.
void place_vertices(gl_layout layout, const uint8_t* bytes, int count, const float* m, int width, int height,
                    s_pixel* out) {
  const size_t stride = static_cast<size_t>(stride_of(layout));
  if (layout != gl_layout::xyz) {
    for (int i = 0; i < count; ++i) {
      float p[2];
      std::memcpy(p, bytes + static_cast<size_t>(i) * stride, sizeof p);
      out[i] = {p[0] + 0.5f, p[1] + 0.5f};
    }
    return;
  }
  // Row vector (x, y, z, 1) times M: component c is sum_k v_k * M[c * 4 + k];
  // device x = (ndc + 1) * W / 2 + 0.5, device y = (1 - ndc) * H / 2 + 0.5.
  const float hw = static_cast<float>(width) * 0.5f, hh = static_cast<float>(height) * 0.5f;
  const bool affine = m[12] == 0.0f && m[13] == 0.0f && m[14] == 0.0f && m[15] == 1.0f;
  if (affine) {
    // The game's orthographic projection: x and y straight to pixels, no divide.
    const float ax = m[0] * hw, bx = m[1] * hw, cx = m[2] * hw, dx = (m[3] + 1.0f) * hw + 0.5f;
    const float ay = -m[4] * hh, by = -m[5] * hh, cy = -m[6] * hh, dy = (1.0f - m[7]) * hh + 0.5f;
    for (int i = 0; i < count; ++i) {
      float p[3];
      std::memcpy(p, bytes + static_cast<size_t>(i) * stride, sizeof p);
      out[i] = {p[0] * ax + p[1] * bx + p[2] * cx + dx, p[0] * ay + p[1] * by + p[2] * cy + dy};
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    float p[3];
    std::memcpy(p, bytes + static_cast<size_t>(i) * stride, sizeof p);
    const float w = p[0] * m[12] + p[1] * m[13] + p[2] * m[14] + m[15];
    if (!(w > 0.0f)) {
      out[i] = {k_behind, k_behind};
      continue;
    }
    const float cx = p[0] * m[0] + p[1] * m[1] + p[2] * m[2] + m[3];
    const float cy = p[0] * m[4] + p[1] * m[5] + p[2] * m[6] + m[7];
    out[i] = {(cx / w + 1.0f) * hw + 0.5f, (1.0f - cy / w) * hh + 0.5f};
  }
}

}  // namespace

uint64_t gl_covered_pixels(gl_layout layout, gl_primitive primitive, const void* vertices, int count,
                           const float transform[16], int width, int height) {
  if (vertices == nullptr || count < 3 || width <= 0 || height <= 0 || primitive == gl_primitive::line_strip) return 0;
  static const float k_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Placed in pieces through a buffer on the stack; a strip or fan carries its
  // last two (or first and last) points into the next piece.
  constexpr int k_piece = 256;
  s_pixel placed[k_piece + 2];
  const float* m = transform != nullptr ? transform : k_identity;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  const size_t stride = static_cast<size_t>(stride_of(layout));
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // One quad (a strip of four, or a list of two triangles), most draws: its
  // box, exact for a quad on the axes and at most twice a turned one's pixels.
  if ((primitive == gl_primitive::strip && count == 4) || (primitive == gl_primitive::list && count == 6)) {
    place_vertices(layout, bytes, count, m, width, height, placed);
    float left = placed[0].x, right = left, top = placed[0].y, bottom = top;
    for (int i = 1; i < count; ++i) {
      left = std::min(left, placed[i].x);
      right = std::max(right, placed[i].x);
      top = std::min(top, placed[i].y);
      bottom = std::max(bottom, placed[i].y);
    }
    if (left >= 0.0f && right <= w && top >= 0.0f && bottom <= h) {
      return static_cast<uint64_t>(static_cast<double>(right - left) * (bottom - top) + 0.5);
    }
  }
  double sum = 0.0;
  // Summed in floats within a piece (at most 256 triangles, each at most the
  // target), in doubles across pieces.
  float twice = 0.0f;
  const auto end_piece = [&] {
    sum += static_cast<double>(twice) * 0.5;
    twice = 0.0f;
  };
  if (primitive == gl_primitive::list) {
    const int used = count - count % 3;
    for (int first = 0; first < used; first += k_piece - k_piece % 3) {
      const int n = std::min(used - first, k_piece - k_piece % 3);
      place_vertices(layout, bytes + static_cast<size_t>(first) * stride, n, m, width, height, placed);
      for (int i = 0; i < n; i += 3) {
        add_triangle(placed[i], placed[i + 1], placed[i + 2], w, h, width, height, twice, sum);
      }
      end_piece();
    }
  } else {
    // placed[0], placed[1]: the strip's last two points, or the fan's centre
    // and its last point, carried from the piece before.
    place_vertices(layout, bytes, 2, m, width, height, placed);
    for (int first = 2; first < count; first += k_piece) {
      const int n = std::min(count - first, k_piece);
      place_vertices(layout, bytes + static_cast<size_t>(first) * stride, n, m, width, height, placed + 2);
      for (int i = 0; i < n; ++i) {
        const s_pixel& c = placed[i + 2];
        if (primitive == gl_primitive::strip) {
          add_triangle(placed[i], placed[i + 1], c, w, h, width, height, twice, sum);
        } else {
          add_triangle(placed[0], i == 0 ? placed[1] : placed[i + 1], c, w, h, width, height, twice, sum);
        }
      }
      end_piece();
      if (primitive == gl_primitive::strip) {
        placed[0] = placed[n];
        placed[1] = placed[n + 1];
      } else {
        placed[1] = placed[n + 1];
      }
    }
  }
  return static_cast<uint64_t>(sum + 0.5);
}

}  // namespace platform
