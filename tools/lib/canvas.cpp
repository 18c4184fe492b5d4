// The RGBA canvas of the demo art and its paints. Every pixel value comes from
// +, -, *, /, sqrt and floor on floats, or from integer sums, so the bytes do not
// depend on the C library's transcendental functions.
#include "tools/lib/canvas.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

// Rounds half up and saturates at both ends: 127.5 becomes 128 and 300 becomes 255.
uint8_t to_byte(float v) {
  if (v <= 0.0f) return 0;
  if (v >= 255.0f) return 255;
  return uint8_t(v + 0.5f);
}

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Murmur-style finaliser over the lattice point and the seed.
uint32_t lattice_hash(uint32_t seed, int32_t ix, int32_t iy) {
  uint32_t h = seed * 0x9E3779B1u ^ uint32_t(ix) * 0x85EBCA77u ^ uint32_t(iy) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float lattice_value(uint32_t seed, int32_t ix, int32_t iy) {
  // The top 24 bits over 2^24 give [0, 1); 24 bits fit a float's mantissa, so the conversion is
  // exact.
  return float(lattice_hash(seed, ix, iy) >> 8) / 16777216.0f;
}

// The polynomial 3t² − 2t³ has zero slope at 0 and 1, so neighbouring noise cells meet without
// creases.
float fade(float t) { return t * t * (3.0f - 2.0f * t); }

// One separable box pass over a plane of integers with the edge value repeated
// beyond the border; the sum is rounded to nearest.
void box_pass(std::vector<int>& plane, int width, int height, int radius, bool horizontal) {
  if (radius <= 0) return;
  const int n = horizontal ? width : height;
  const int lines = horizontal ? height : width;
  const int span = 2 * radius + 1;
  // The line is copied first because results are written back in place while the sliding window
  // still needs the old values.
  std::vector<int> line(static_cast<size_t>(n));
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> int& { return horizontal ? plane[size_t(l) * width + i] : plane[size_t(i) * width + l]; };
    for (int i = 0; i < n; ++i) line[size_t(i)] = at(i);
    auto sample = [&](int i) { return line[size_t(std::clamp(i, 0, n - 1))]; };
    int sum = 0;
    // The window starts centred on index 0, with out-of-range indices clamped to the edge values.
    for (int k = -radius; k <= radius; ++k) sum += sample(k);
    for (int i = 0; i < n; ++i) {
      // Adding span / 2 rounds to nearest: with radius 1 and window 0, 0, 255 the sum 255 gives
      // 256 / 3 = 85.
      at(i) = (sum + span / 2) / span;
      sum += sample(i + radius + 1) - sample(i - radius);
    }
  }
}

void box_blur_plane(std::vector<int>& plane, int width, int height, int radius) {
  // A horizontal then a vertical pass equal one square box of side 2 × radius + 1.
  box_pass(plane, width, height, radius, true);
  box_pass(plane, width, height, radius, false);
}

}  // namespace

// [colour]

s_rgba mix(s_rgba x, s_rgba y, float t) {
  t = clamp01(t);
  // Channels, alpha included, are mixed straight rather than premultiplied: halfway from 0 to 255
  // gives 127.5, rounded to 128.
  auto one = [t](uint8_t a, uint8_t b) { return to_byte(float(a) + (float(b) - float(a)) * t); };
  return {one(x.r, y.r), one(x.g, y.g), one(x.b, y.b), one(x.a, y.a)};
}

s_rgba with_alpha(s_rgba c, float f) {
  c.a = to_byte(float(c.a) * clamp01(f));
  return c;
}

// [deterministic helpers]

float art_sin(float radians) {
  const float two_pi = 2.0f * art_pi;
  // The floor reduces the angle to about −π..π; the two reflections use sin(π − x) = sin x to
  // bring it into −π/2..π/2, so 3π/4 becomes π/4.
  float x = radians - two_pi * std::floor(radians / two_pi + 0.5f);  // -pi..pi
  if (x > art_pi / 2) x = art_pi - x;
  if (x < -art_pi / 2) x = -art_pi - x;
  // Taylor series to x^11: below 1e-7 of error on -pi/2..pi/2.
  const float x2 = x * x;
  float term = x, sum = x;
  for (int k = 1; k <= 5; ++k) {
    // Each term is the previous one times −x² / ((2k)(2k + 1)), giving −x³/3!, x⁵/5! and so on.
    term = -term * x2 / float((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

float art_cos(float radians) { return art_sin(radians + art_pi / 2); }

float smoothstep(float edge0, float edge1, float x) {
  // Equal edges give a step at edge0 instead of a division by zero.
  if (edge0 == edge1) return x < edge0 ? 0.0f : 1.0f;
  return fade(clamp01((x - edge0) / (edge1 - edge0)));
}

uint32_t s_art_random::next() {
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return m_state;
}

float s_art_random::unit() { return float(next() >> 8) / 16777216.0f; }

float s_art_random::range(float low, float high) { return low + (high - low) * unit(); }

float value_noise(uint32_t seed, float x, float y, float scale, int octaves) {
  float sum = 0.0f, weight = 1.0f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    const float fx = x / scale, fy = y / scale;
    const float gx = std::floor(fx), gy = std::floor(fy);
    const int32_t ix = int32_t(gx), iy = int32_t(gy);
    const float tx = fade(fx - gx), ty = fade(fy - gy);
    // Each octave gets its own seed offset, so octaves do not share one lattice.
    const uint32_t s = seed + uint32_t(o) * 1013u;
    const float top = lattice_value(s, ix, iy) + (lattice_value(s, ix + 1, iy) - lattice_value(s, ix, iy)) * tx;
    const float bottom =
        lattice_value(s, ix, iy + 1) + (lattice_value(s, ix + 1, iy + 1) - lattice_value(s, ix, iy + 1)) * tx;
    sum += (top + (bottom - top) * ty) * weight;
    total += weight;
    // Each octave halves the cell size and the weight; dividing by the total weight keeps the
    // result in [0, 1), so two octaves weigh 1 and 0.5 out of 1.5.
    weight *= 0.5f;
    scale *= 0.5f;
  }
  return total > 0.0f ? sum / total : 0.0f;
}

// [distance functions]

float circle_distance(float x, float y, float cx, float cy, float radius) {
  const float dx = x - cx, dy = y - cy;
  return std::sqrt(dx * dx + dy * dy) - radius;
}

float rounded_rect_distance(float x, float y, float left, float top, float right, float bottom, float radius) {
  const float cx = (left + right) / 2, cy = (top + bottom) / 2;
  // qx and qy measure how far the point lies beyond the rectangle shrunk by radius on each side;
  // for the rectangle 0..10 with radius 1, point (5, 5) gives qx = qy = −4 and a distance of −5.
  const float qx = std::fabs(x - cx) - ((right - left) / 2 - radius);
  const float qy = std::fabs(y - cy) - ((bottom - top) / 2 - radius);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segment_distance(float x, float y, float x0, float y0, float x1, float y1, float half_width) {
  const float px = x - x0, py = y - y0, ex = x1 - x0, ey = y1 - y0;
  const float len2 = ex * ex + ey * ey;
  // Clamping t to [0, 1] gives round caps at the ends; a zero-length segment measures to its
  // single point, and half_width turns the line into a capsule.
  const float t = len2 > 0.0f ? clamp01((px * ex + py * ey) / len2) : 0.0f;
  const float dx = px - ex * t, dy = py - ey * t;
  return std::sqrt(dx * dx + dy * dy) - half_width;
}

float polygon_distance(float x, float y, const std::vector<float>& points) {
  const size_t n = points.size() / 2;
  // Fewer than three vertices give a far distance, so nothing is drawn.
  if (n < 3) return 1e9f;
  float best = 1e30f;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = points[2 * i], yi = points[2 * i + 1];
    const float xj = points[2 * j], yj = points[2 * j + 1];
    best = std::min(best, segment_distance(x, y, xj, yj, xi, yi, 0.0f));
    // An even-odd crossing test on a ray to the right gives the sign; the division is reached only
    // when yi and yj lie on opposite sides of y, so yj − yi is not zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside ? -best : best;
}

// [canvas]

s_box box_around(float cx, float cy, float reach_x, float reach_y) {
  // Floor and ceil plus one pixel on each side; fill_shape treats right and bottom as exclusive.
  // With cx 10.5 and reach 2 the box spans 7 to 14.
  return {int(std::floor(cx - reach_x)) - 1, int(std::floor(cy - reach_y)) - 1, int(std::ceil(cx + reach_x)) + 1,
          int(std::ceil(cy + reach_y)) + 1};
}

s_canvas::s_canvas(int width, int height, s_rgba fill_colour)
    : m_width(width), m_height(height), m_pixels(size_t(width) * height, fill_colour) {}

void s_canvas::blend(int x, int y, s_rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  // Source-over with straight alpha: sa is the source alpha times coverage, keep is the part of
  // the destination that shows through, and each colour is their weighted mean divided by the new
  // alpha oa.
  const float sa = float(c.a) / 255.0f * clamp01(coverage);
  // Returning here also keeps oa above zero for the division below.
  if (sa <= 0.0f) return;
  s_rgba& d = m_pixels[size_t(y) * m_width + x];
  const float da = float(d.a) / 255.0f;
  const float keep = da * (1.0f - sa);
  const float oa = sa + keep;
  auto one = [&](uint8_t s, uint8_t t) { return to_byte((float(s) * sa + float(t) * keep) / oa); };
  d = {one(c.r, d.r), one(c.g, d.g), one(c.b, d.b), to_byte(oa * 255.0f)};
}

// set overwrites without blending; each pixel is sampled at its centre.
void s_canvas::fill(const paint& p) {
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) set(x, y, p(float(x) + 0.5f, float(y) + 0.5f));
}

void s_canvas::fill_shape(const std::function<float(float, float)>& distance, const paint& p, float softness,
                          const s_box* box) {
  s_box b = box ? *box : s_box{0, 0, m_width, m_height};
  b.left = std::max(b.left, 0);
  b.top = std::max(b.top, 0);
  b.right = std::min(b.right, m_width);
  b.bottom = std::min(b.bottom, m_height);
  for (int y = b.top; y < b.bottom; ++y) {
    for (int x = b.left; x < b.right; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      const float d = distance(px, py);
      // Above 1, softness is the width of a smoothstep feather centred on the edge; otherwise a
      // one-pixel ramp gives 0.5 coverage on the edge, full coverage at d ≤ −0.5 and none at d ≥
      // 0.5.
      const float coverage = softness > 1.0f ? 1.0f - smoothstep(-softness / 2, softness / 2, d) : clamp01(0.5f - d);
      if (coverage > 0.0f) blend(x, y, p(px, py), coverage);
    }
  }
}

void s_canvas::fill_shape(const std::function<float(float, float)>& distance, s_rgba c, float softness,
                          const s_box* box) {
  fill_shape(distance, flat(c), softness, box);
}

void s_canvas::draw(const s_canvas& source, int x, int y, float opacity) {
  // Opacity scales the coverage of every source pixel, and blend drops pixels that fall off this
  // canvas.
  for (int sy = 0; sy < source.height(); ++sy)
    for (int sx = 0; sx < source.width(); ++sx) blend(x + sx, y + sy, source.at(sx, sy), opacity);
}

void s_canvas::draw_shadow(const s_canvas& source, int x, int y, int dx, int dy, int radius, s_rgba colour) {
  // Three box passes of radius r spread alpha by up to 3r pixels; a zero border of 3r + 1 keeps
  // the edge-repeating passes from smearing the border, so radius 2 pads 7.
  const int pad = 3 * radius + 1;
  const int w = source.width() + 2 * pad, h = source.height() + 2 * pad;
  std::vector<int> alpha(size_t(w) * h, 0);
  for (int sy = 0; sy < source.height(); ++sy)
    for (int sx = 0; sx < source.width(); ++sx) alpha[size_t(sy + pad) * w + sx + pad] = source.at(sx, sy).a;
  for (int pass = 0; pass < 3; ++pass) box_blur_plane(alpha, w, h, radius);
  for (int sy = 0; sy < h; ++sy)
    for (int sx = 0; sx < w; ++sx) {
      const int a = alpha[size_t(sy) * w + sx];
      // The blurred alpha is the coverage of the shadow colour, shifted by dx, dy and back by the
      // pad.
      if (a > 0) blend(x + dx + sx - pad, y + dy + sy - pad, colour, float(a) / 255.0f);
    }
}

void s_canvas::blur(int radius) {
  if (radius <= 0 || m_pixels.empty()) return;
  std::vector<int> planes[4];
  for (auto& plane : planes) plane.resize(m_pixels.size());
  for (size_t i = 0; i < m_pixels.size(); ++i) {
    const s_rgba c = m_pixels[i];
    // Colours are premultiplied by alpha so transparent pixels add nothing to their neighbours;
    // 255 × 255 fits an int.
    planes[0][i] = c.r * c.a;
    planes[1][i] = c.g * c.a;
    planes[2][i] = c.b * c.a;
    planes[3][i] = c.a;
  }
  for (auto& plane : planes) box_blur_plane(plane, m_width, m_height, radius);
  for (size_t i = 0; i < m_pixels.size(); ++i) {
    const int a = planes[3][i];
    if (a == 0) {
      m_pixels[i] = {0, 0, 0, 0};
      continue;
    }
    // Dividing by the blurred alpha with rounding undoes the premultiplication; results with zero
    // alpha were already set to transparent black.
    auto one = [&](int premultiplied) { return uint8_t(std::clamp((premultiplied + a / 2) / a, 0, 255)); };
    m_pixels[i] = {one(planes[0][i]), one(planes[1][i]), one(planes[2][i]), uint8_t(std::min(a, 255))};
  }
}

void s_canvas::add_grain(uint32_t seed, float scale, float amount) {
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      // Grain is multiplicative and leaves alpha alone: amount 0.06 gives factors in [0.97, 1.03).
      const float factor = 1.0f + amount * (value_noise(seed, float(x), float(y), scale, 2) - 0.5f);
      s_rgba& c = m_pixels[size_t(y) * m_width + x];
      c = {to_byte(float(c.r) * factor), to_byte(float(c.g) * factor), to_byte(float(c.b) * factor), c.a};
    }
}

void s_canvas::add_brush_strokes(uint32_t seed, int count, float length, float width, float variation) {
  s_art_random random(seed);
  for (int i = 0; i < count; ++i) {
    // The random draws come in a fixed order per stroke (px, py, half, half_width, then unit), so
    // reordering them changes every stroke for a seed.
    const float px = random.range(0.0f, float(m_width));
    const float py = random.range(0.0f, float(m_height));
    // Strokes follow a slowly turning field, as a painter's hand does across an area.
    const float angle = value_noise(seed ^ 0x5bd1e995u, px, py, 180.0f, 2) * 2.0f * art_pi;
    const float half = length * random.range(0.3f, 0.7f);
    const float half_width = width * random.range(0.3f, 0.6f);
    const float ex = art_cos(angle) * half, ey = art_sin(angle) * half;
    // The colour is read from the canvas as it stands, so earlier strokes feed later ones; it is
    // then shaded by up to ± variation and drawn at alpha 90.
    s_rgba c = at(std::clamp(int(px), 0, m_width - 1), std::clamp(int(py), 0, m_height - 1));
    const float shade = 1.0f + variation * (random.unit() * 2.0f - 1.0f);
    c = {to_byte(float(c.r) * shade), to_byte(float(c.g) * shade), to_byte(float(c.b) * shade), 90};
    const s_box box = box_around(px, py, std::fabs(ex) + half_width + 2, std::fabs(ey) + half_width + 2);
    // Softness half_width feathers the stroke; at 1 or less its edge becomes the hard one-pixel
    // ramp.
    fill_shape([=](float x, float y) { return segment_distance(x, y, px - ex, py - ey, px + ex, py + ey, half_width); },
               c, half_width, &box);
  }
}

// [paints]

s_canvas::paint linear_gradient(float x0, float y0, s_rgba c0, float x1, float y1, s_rgba c1) {
  const float ex = x1 - x0, ey = y1 - y0;
  const float len2 = ex * ex + ey * ey;
  // t is the projection of the point onto p0→p1, 0 at p0 and 1 at p1, clamped by mix; coincident
  // points paint c0 everywhere.
  return [=](float x, float y) { return mix(c0, c1, len2 > 0 ? ((x - x0) * ex + (y - y0) * ey) / len2 : 0.0f); };
}

s_canvas::paint radial_gradient(float cx, float cy, float radius, s_rgba centre, s_rgba edge) {
  return [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    return mix(centre, edge, radius > 0 ? std::sqrt(dx * dx + dy * dy) / radius : 1.0f);
  };
}

s_canvas::paint flat(s_rgba c) {
  return [c](float, float) { return c; };
}

}  // namespace tools
