// gl_covered_pixels: the pixels a draw gives the rasteriser, from its vertices.
// Expected values are hand-computed areas on a 100 x 80 target.
#include "platform/gl_coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using platform::gl_covered_pixels;
using platform::gl_layout;
using platform::gl_primitive;

constexpr int k_w = 100;
constexpr int k_h = 80;

// Port layout (32 bytes): x, y, z, rhw, ARGB, specular, u, v; render-target pixels.
struct port_vertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};
// xyz layout (24 bytes): x, y, z, ARGB, u, v.
struct xyz_vertex {
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(port_vertex) == 32 && sizeof(xyz_vertex) == 24);

// Corners in pixels as the game writes them, pixel centres on whole numbers
// (the device adds half a pixel): p(0, 0) is the target's top-left corner.
port_vertex p(float x, float y) { return {x - 0.5f, y - 0.5f, 0, 1, 0, 0, 0, 0}; }

uint64_t port(gl_primitive primitive, const std::vector<port_vertex>& v) {
  return gl_covered_pixels(gl_layout::port, primitive, v.data(), static_cast<int>(v.size()), nullptr, k_w, k_h);
}

TEST(gl_covered_pixels, counts_each_triangle_within_the_target) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct pixel_case {
    const char* name;
    gl_primitive primitive;
    std::vector<port_vertex> vertices;
    uint64_t expected;
  };
  const pixel_case cases[] = {
      {"a right triangle 10 x 10", gl_primitive::list, {p(0, 0), p(10, 0), p(0, 10)}, 50},
      {"the whole target as a strip", gl_primitive::strip, {p(0, 80), p(0, 0), p(100, 80), p(100, 0)}, 8000},
      {"a fan of two triangles 20 x 10", gl_primitive::fan, {p(10, 10), p(30, 10), p(30, 20), p(10, 20)}, 200},
      // Overlaps count for every triangle: the rasteriser draws them all.
      {"the same quad twice in a list",
       gl_primitive::list,
       {p(0, 0), p(10, 0), p(10, 10), p(0, 0), p(10, 10), p(0, 10), p(0, 0), p(10, 0), p(10, 10), p(0, 0), p(10, 10),
        p(0, 10)},
       200},
      // Half the quad hangs off the right edge: its box is cut at x 100.
      {"a quad half off the target", gl_primitive::strip, {p(90, 20), p(90, 0), p(110, 20), p(110, 0)}, 200},
      // A triangle far larger than the target counts at most the target.
      {"a huge triangle", gl_primitive::list, {p(-1e6f, -1e6f), p(1e6f, -1e6f), p(0, 1e6f)}, 8000},
      {"off the target", gl_primitive::list, {p(200, 0), p(210, 0), p(200, 10)}, 0},
      // Legs of 20 from (90, 70), cut by the right and bottom edges: the 10 x 10
      // square left inside lies wholly under its hypotenuse (x - 90 + y - 70 <= 20).
      {"a triangle across the corner", gl_primitive::list, {p(90, 70), p(110, 70), p(90, 90)}, 100},
      {"a NaN corner counts as the whole target", gl_primitive::list, {p(nan, 0), p(10, 0), p(0, 10)}, 8000},
      {"too few vertices", gl_primitive::strip, {p(0, 0), p(10, 0)}, 0},
      {"a line strip covers nothing", gl_primitive::line_strip, {p(0, 0), p(100, 80), p(0, 80)}, 0},
  };
  for (const pixel_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(port(c.primitive, c.vertices), c.expected);
  }
}

// Long strips and fans are placed in pieces: every triangle still counts once.
TEST(gl_covered_pixels, long_strips_and_fans_count_every_triangle) {
  // A band 10 wide going down by 0.2 a row: 300 rows, 598 rows' worth of height 59.8.
  std::vector<port_vertex> band;
  for (int row = 0; row < 300; ++row) {
    band.push_back(p(0, row * 0.2f));
    band.push_back(p(10, row * 0.2f));
  }
  EXPECT_EQ(port(gl_primitive::strip, band), 598u);
  // A fan from (0, 0) to 301 points along y = 50 from x 0 to 90: one triangle 90 x 50.
  std::vector<port_vertex> fan = {p(0, 0)};
  for (int i = 0; i <= 300; ++i) fan.push_back(p(i * 0.3f, 50));
  EXPECT_EQ(port(gl_primitive::fan, fan), 2250u);
}

TEST(gl_covered_pixels, places_xyz_vertices_through_the_transform) {
  // The game's orthographic projection of the target (entries 0 and 5 are
  // 2 / width and 2 / height): a centre-origin square 20 x 20 covers 400 pixels.
  float ortho[16] = {2.0f / k_w, 0, 0, 0, 0, 2.0f / k_h, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const std::vector<xyz_vertex> square = {
      {-10, -10, 0, 0, 0, 0}, {-10, 10, 0, 0, 0, 0}, {10, -10, 0, 0, 0, 0}, {10, 10, 0, 0, 0, 0}};
  EXPECT_EQ(gl_covered_pixels(gl_layout::xyz, gl_primitive::strip, square.data(), 4, ortho, k_w, k_h), 400u);
  // Scaled twice as large by the transform: 40 x 40.
  float doubled[16] = {4.0f / k_w, 0, 0, 0, 0, 4.0f / k_h, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(gl_covered_pixels(gl_layout::xyz, gl_primitive::strip, square.data(), 4, doubled, k_w, k_h), 1600u);
  // w = 0 (the last column all zero): nothing to divide by, counted as the whole target per triangle.
  float flat[16] = {2.0f / k_w, 0, 0, 0, 0, 2.0f / k_h, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(gl_covered_pixels(gl_layout::xyz, gl_primitive::strip, square.data(), 4, flat, k_w, k_h), 16000u);
}

}  // namespace
