// s_canvas: an RGBA picture (straight alpha, rows from the top) that the demo art
// is painted on: gradients, anti-aliased shapes from distance functions, soft
// shadows, painted-looking noise. Deterministic: same calls, same bytes (only
// IEEE-exact float operations, own sine, seeded generator). Writes no files.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tools {

// [colour]
struct s_rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};
constexpr bool operator==(s_rgba x, s_rgba y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

// Component-wise x + (y - x) * t, t clamped to 0..1, rounded to nearest.
s_rgba mix(s_rgba x, s_rgba y, float t);
// The colour with its alpha scaled by f (0..1).
s_rgba with_alpha(s_rgba c, float f);

// [deterministic helpers]
// Sine and cosine by range reduction and a polynomial: the same bits on every
// machine, unlike the C library's, so generated art can be compared byte for byte.
float art_sin(float radians);
float art_cos(float radians);
constexpr float art_pi = 3.14159265f;
// 0 below edge0, 1 above edge1, a smooth cubic between.
float smoothstep(float edge0, float edge1, float x);

// xorshift32 with a fixed non-zero start; one per picture keeps pictures independent.
class s_art_random {
 public:
  explicit s_art_random(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
  uint32_t next();
  float unit();  // 0 <= value < 1
  float range(float low, float high);

 private:
  uint32_t m_state;
};

// Smooth value noise in 0..1 over pixel coordinates; scale is the feature size
// in pixels; octaves add detail at half the size and half the weight each.
float value_noise(uint32_t seed, float x, float y, float scale, int octaves);

// [distance functions] negative inside, in pixels.
float circle_distance(float x, float y, float cx, float cy, float radius);
float rounded_rect_distance(float x, float y, float left, float top, float right, float bottom, float radius);
float segment_distance(float x, float y, float x0, float y0, float x1, float y1, float half_width);
// A closed polygon given as x0, y0, x1, y1, ...; even-odd inside test.
float polygon_distance(float x, float y, const std::vector<float>& points);

// [canvas]
// A pixel rectangle, right and bottom excluded; painting calls clip it to the canvas.
struct s_box {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// The pixels a shape centred at (cx, cy) with the given reach can touch.
s_box box_around(float cx, float cy, float reach_x, float reach_y);

// Pixel centres are at (x + 0.5, y + 0.5) in the coordinates the painting calls take.
class s_canvas {
 public:
  s_canvas() = default;
  s_canvas(int width, int height, s_rgba fill = {0, 0, 0, 0});

  int width() const { return m_width; }
  int height() const { return m_height; }
  s_rgba at(int x, int y) const { return m_pixels[size_t(y) * m_width + x]; }
  void set(int x, int y, s_rgba c) { m_pixels[size_t(y) * m_width + x] = c; }
  const std::vector<s_rgba>& pixels() const { return m_pixels; }

  // Source-over with straight alpha; coverage 0..1 scales the source alpha.
  void blend(int x, int y, s_rgba c, float coverage);

  // Paint function: the colour at a pixel centre.
  using paint = std::function<s_rgba(float x, float y)>;
  // Every pixel replaced by the paint (no blending).
  void fill(const paint& p);
  // Blends the paint where the distance function is negative, with a one-pixel
  // anti-aliased edge, or softness pixels of feathering when softness > 1.
  // Only the pixels of the box are visited (all of them without one).
  void fill_shape(const std::function<float(float x, float y)>& distance, const paint& p, float softness = 1.0f,
                  const s_box* box = nullptr);
  // The same with a flat colour.
  void fill_shape(const std::function<float(float x, float y)>& distance, s_rgba c, float softness = 1.0f,
                  const s_box* box = nullptr);

  // Blends another canvas with its top-left corner at (x, y); opacity 0..1.
  void draw(const s_canvas& source, int x, int y, float opacity = 1.0f);
  // Blends a shadow of the source's alpha: offset by (dx, dy), box-blurred
  // three times with the given radius (close to a Gaussian), in the colour.
  void draw_shadow(const s_canvas& source, int x, int y, int dx, int dy, int radius, s_rgba colour);
  // Box blur of every channel (premultiplied, so transparent edges stay clean).
  void blur(int radius);
  // Multiplies the colour by 1 + amount * (noise - 0.5); alpha unchanged.
  void add_grain(uint32_t seed, float scale, float amount);
  // A painted look: many short, soft, semi-transparent strokes that take their
  // colour from the picture below them, lightened or darkened a little.
  void add_brush_strokes(uint32_t seed, int count, float length, float width, float variation);

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<s_rgba> m_pixels;
};

// [paints]
// Linear gradient along the line from (x0, y0) to (x1, y1), clamped at its ends.
s_canvas::paint linear_gradient(float x0, float y0, s_rgba c0, float x1, float y1, s_rgba c1);
// Radial gradient from the centre colour to the edge colour at the radius.
s_canvas::paint radial_gradient(float cx, float cy, float radius, s_rgba centre, s_rgba edge);
s_canvas::paint flat(s_rgba c);

}  // namespace tools
