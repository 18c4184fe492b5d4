// s_graph_dx7: the letterbox arithmetic as a pure function, and the OpenGL
// device read back through a real headless window (blend table, stage 0 and 1
// colour operations, addressing, exact pixel coverage, partial locks, texture
// formats, device checks). Expected colours are hand-computed from the blend
// equations; read-back may differ by rounding, hence the tolerance of 2.
#include "engine_library/render/graph_dx7.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/system.h"
#include "tests/support/gl_test_window.h"

namespace {

using e_engine::s_display_layout;
using velmora_test::gl_test_window;
using velmora_test::hand_texture;
using velmora_test::rgba_pixel;

// [letterbox arithmetic]

void expect_layout(const s_display_layout& got, const s_display_layout& want) {
  EXPECT_EQ(got.letterbox, want.letterbox);
  EXPECT_EQ(got.display_width, want.display_width);
  EXPECT_EQ(got.display_height, want.display_height);
  EXPECT_EQ(got.viewport_x, want.viewport_x);
  EXPECT_EQ(got.viewport_y, want.viewport_y);
  EXPECT_EQ(got.viewport_width, want.viewport_width);
  EXPECT_EQ(got.viewport_height, want.viewport_height);
}

struct layout_case {
  const char* name;
  uint32_t logical_w, logical_h, screen_w, screen_h;
  bool windowed;
  s_display_layout expected;
};

TEST(display_layout, follows_the_reduced_ratio_rule) {
  const layout_case cases[] = {
      {"4:3 on 16:9 full screen gets side bars", 800, 600, 1920, 1080, false, {true, 1920, 1080, 240, 0, 1440, 1080}},
      {"same shape switches the mode", 800, 600, 1024, 768, false, {false, 800, 600, 0, 0, 800, 600}},
      {"windowed keeps the logical size", 800, 600, 1920, 1080, true, {false, 800, 600, 0, 0, 800, 600}},
      // 16:10 screen: 4 * 10 / 3 = 13 < 16. Width 1200 * 800 / 600 = 1600, x = (1920 - 1600) / 2.
      {"4:3 on 16:10", 800, 600, 1920, 1200, false, {true, 1920, 1200, 160, 0, 1600, 1200}},
      // A wider logical shape is never letterboxed: the mode is switched to it.
      {"16:9 on 4:3", 1280, 720, 1024, 768, false, {false, 1280, 720, 0, 0, 1280, 720}},
      {"unknown screen", 800, 600, 0, 0, false, {false, 800, 600, 0, 0, 800, 600}},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.name);
    const s_display_layout got =
        e_engine::compute_display_layout(c.logical_w, c.logical_h, c.screen_w, c.screen_h, c.windowed);
    expect_layout(got, c.expected);
  }
}

TEST(display_layout, fitting_into_the_desktop_centres_the_logical_shape) {
  // 800x600 on 1024x768: the whole desktop. 1280x720 on 1024x768: height
  // 1024 * 720 / 1280 = 576, bars of (768 - 576) / 2 = 96 above and below.
  const s_display_layout same = e_engine::fit_display_layout(800, 600, 1024, 768);
  EXPECT_FALSE(same.letterbox);
  EXPECT_EQ(same.viewport_width, 1024);
  EXPECT_EQ(same.viewport_height, 768);
  const s_display_layout wide = e_engine::fit_display_layout(1280, 720, 1024, 768);
  EXPECT_TRUE(wide.letterbox);
  EXPECT_EQ(wide.display_width, 1024);
  EXPECT_EQ(wide.viewport_x, 0);
  EXPECT_EQ(wide.viewport_y, 96);
  EXPECT_EQ(wide.viewport_width, 1024);
  EXPECT_EQ(wide.viewport_height, 576);
}

TEST(display_layout, follows_the_client_area_the_window_really_has) {
  struct client_case {
    const char* name;
    int client_w, client_h;
    bool windowed;
    s_display_layout expected;
  };
  const client_case cases[] = {
      // No window manager carried the full-screen request out: the picture fills the window it has.
      {"full screen left at the logical size", 800, 600, false, {false, 800, 600, 0, 0, 800, 600}},
      {"full screen on 16:9 gets side bars", 1920, 1080, false, {true, 1920, 1080, 240, 0, 1440, 1080}},
      // 5:4 is narrower than 4:3: the rule wants a mode switch, so it is fitted: 1280 * 600 / 800 = 960 high.
      {"full screen on 5:4 is fitted", 1280, 1024, false, {true, 1280, 1024, 0, 32, 1280, 960}},
      {"windowed at the size asked", 800, 600, true, {false, 800, 600, 0, 0, 800, 600}},
      // A window manager that gave 1000 x 600: 600 * 800 / 600 = 800 wide at x 100.
      {"windowed wider than asked", 1000, 600, true, {true, 1000, 600, 100, 0, 800, 600}},
      {"unknown client size", 0, 0, false, {false, 800, 600, 0, 0, 800, 600}},
  };
  for (const client_case& c : cases) {
    SCOPED_TRACE(c.name);
    const s_display_layout got = e_engine::window_display_layout(800, 600, c.client_w, c.client_h, c.windowed);
    expect_layout(got, c.expected);
  }
}

// [read-back helpers]

void expect_rgb(const rgba_pixel& got, int r, int g, int b) {
  EXPECT_NEAR(got.r, r, 2);
  EXPECT_NEAR(got.g, g, 2);
  EXPECT_NEAR(got.b, b, 2);
}

s_corner_quad square(float left, float top, float right, float bottom) {
  return {left, bottom, left, top, right, bottom, right, top};
}

class graph_dx7_gl : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.ready()) << "no headless OpenGL 3.3 window";
    ASSERT_TRUE(window.begin());
  }
  e_engine::s_graph_dx7& graph() { return window.graph(); }

  // Logical 64 x 48.
  gl_test_window window;
};

// [set-up]

TEST_F(graph_dx7_gl, set_mode_reports_formats_limits_and_the_logical_layout) {
  EXPECT_EQ(graph().device_ready, 1);
  EXPECT_EQ(graph().texture_formats, 1u | 2u | 4u);
  EXPECT_EQ(graph().min_texture_width, 1u);
  EXPECT_GE(graph().max_texture_width, 1024u);
  EXPECT_EQ(graph().max_texture_aspect, 0x10000u);
  EXPECT_EQ(graph().display_width, 64);
  EXPECT_EQ(graph().viewport_height, 48);
  EXPECT_EQ(graph().letterbox, 0);
  bool unsupported = false;
  EXPECT_EQ(graph().get_scan_line(&unsupported), 0);
  EXPECT_TRUE(unsupported);
  EXPECT_EQ(graph().present(), 0);
}

TEST_F(graph_dx7_gl, begin_frame_clears_to_opaque_black) {
  graph().colour = 0xFFFFFFFFu;
  graph().fill_rect({0, 0, 64, 48});
  graph().end_frame();
  ASSERT_TRUE(window.begin());
  const std::vector<uint8_t> frame = window.end_and_capture();
  const rgba_pixel p = window.pixel(frame, 30, 20);
  expect_rgb(p, 0, 0, 0);
  EXPECT_EQ(p.a, 255);
}

// [blend table] Destination (64, 64, 128) from an opaque fill; texel (200, 100,
// 50) with alpha 128, so a = 128 / 255 = 0.502 and 1 - a = 0.498.

struct blend_case {
  const char* name;
  void (e_engine::s_graph::*select)();
  uint32_t vertex_colour;
  int r, g, b;
};

TEST_F(graph_dx7_gl, the_six_blend_modes_on_known_pixels) {
  const blend_case cases[] = {
      // S * a + D: 200 * .502 + 64 = 164.4, 100 * .502 + 64 = 114.2, 50 * .502 + 128 = 153.1
      {"add", &e_engine::s_graph::set_blend_add, 0xFFFFFFFFu, 164, 114, 153},
      // S * a + D * (1 - a): 100.4 + 31.9, 50.2 + 31.9, 25.1 + 63.7
      {"alpha", &e_engine::s_graph::set_blend_alpha, 0xFFFFFFFFu, 132, 82, 89},
      // D * S: 64 * 200 / 255, 64 * 100 / 255, 128 * 50 / 255
      {"multiply", &e_engine::s_graph::set_blend_multiply, 0xFFFFFFFFu, 50, 25, 25},
      // S * D + D * S
      {"multiply2x", &e_engine::s_graph::set_blend_multiply2x, 0xFFFFFFFFu, 100, 50, 50},
      // Vertex colour (32, 64, 96) only: 16.1 + 64, 32.1 + 64, 48.2 + 128
      {"add_color", &e_engine::s_graph::set_blend_add_color, 0xFF204060u, 80, 96, 176},
      // 16.1 + 31.9, 32.1 + 31.9, 48.2 + 63.7
      {"alpha_color", &e_engine::s_graph::set_blend_alpha_color, 0xFF204060u, 48, 64, 112},
  };
  e_engine::texture_handle handle = window.make_texture(1, 1, {0x80C86432u});
  ASSERT_NE(handle, nullptr);
  hand_texture texture(handle, 1, 1);
  for (const blend_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(window.begin());
    graph().colour = 0xFF404080u;
    graph().fill_rect({0, 0, 64, 48});
    (graph().*c.select)();
    graph().colour = c.vertex_colour;
    graph().draw_quad(texture.get(), square(8, 8, 24, 24), 1, 1);
    const std::vector<uint8_t> frame = window.end_and_capture();
    expect_rgb(window.pixel(frame, 16, 16), c.r, c.g, c.b);
    expect_rgb(window.pixel(frame, 4, 4), 64, 64, 128);
  }
  graph().release_texture(handle);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(graph_dx7_gl, colour_modes_keep_the_texture_alpha_shape_in_the_vertex_colour) {
  // Left texel opaque red, right texel transparent red, over 16 pixels: the
  // outer pixels sample one texel each (clamped), so the left edge is the
  // vertex's green and the right edge keeps the black background.
  e_engine::texture_handle handle = window.make_texture(2, 1, {0xFFFF0000u, 0x00FF0000u});
  hand_texture texture(handle, 2, 1);
  graph().set_blend_alpha_color();
  graph().colour = 0xFF00FF00u;
  graph().draw_quad(texture.get(), square(8, 8, 24, 24), 1, 1);
  const std::vector<uint8_t> frame = window.end_and_capture();
  expect_rgb(window.pixel(frame, 8, 12), 0, 255, 0);
  expect_rgb(window.pixel(frame, 23, 12), 0, 0, 0);
  graph().release_texture(handle);
}

TEST_F(graph_dx7_gl, texture_colour_is_modulated_by_the_vertex_colour) {
  // (200, 100, 50) x (255, 128, 255) / 255 = (200, 50.2, 50), opaque.
  e_engine::texture_handle handle = window.make_texture(1, 1, {0xFFC86432u});
  hand_texture texture(handle, 1, 1);
  graph().colour = 0xFFFF80FFu;
  graph().draw_quad(texture.get(), square(8, 8, 24, 24), 1, 1);
  const std::vector<uint8_t> frame = window.end_and_capture();
  expect_rgb(window.pixel(frame, 16, 16), 200, 50, 50);
  graph().release_texture(handle);
}

// [coverage] The routines' half-pixel shifts plus the device's pixel centres
// must cover whole pixels: no blur, no bleeding into the neighbours.

TEST_F(graph_dx7_gl, a_missing_texture_draws_the_vertex_colour_on_exact_pixels) {
  graph().colour = 0xFF3366CCu;
  EXPECT_EQ(graph().fill_rect({8, 8, 24, 20}), 0);
  const std::vector<uint8_t> frame = window.end_and_capture();
  expect_rgb(window.pixel(frame, 8, 8), 0x33, 0x66, 0xCC);
  expect_rgb(window.pixel(frame, 23, 19), 0x33, 0x66, 0xCC);
  expect_rgb(window.pixel(frame, 7, 8), 0, 0, 0);
  expect_rgb(window.pixel(frame, 24, 8), 0, 0, 0);
  expect_rgb(window.pixel(frame, 8, 7), 0, 0, 0);
  expect_rgb(window.pixel(frame, 8, 20), 0, 0, 0);
}

TEST_F(graph_dx7_gl, a_2x2_texture_lands_on_exact_pixels_unblurred) {
  const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, white = 0xFFFFFFFFu;
  e_engine::texture_handle handle = window.make_texture(2, 2, {red, green, blue, white});
  hand_texture texture(handle, 2, 2);
  graph().draw_quad(texture.get(), square(10, 10, 12, 12), 1, 1);
  const std::vector<uint8_t> frame = window.end_and_capture();
  expect_rgb(window.pixel(frame, 10, 10), 255, 0, 0);
  expect_rgb(window.pixel(frame, 11, 10), 0, 255, 0);
  expect_rgb(window.pixel(frame, 10, 11), 0, 0, 255);
  expect_rgb(window.pixel(frame, 11, 11), 255, 255, 255);
  expect_rgb(window.pixel(frame, 9, 10), 0, 0, 0);
  expect_rgb(window.pixel(frame, 12, 11), 0, 0, 0);
  expect_rgb(window.pixel(frame, 10, 12), 0, 0, 0);
  graph().release_texture(handle);
}

// [stages]

e_engine::s_port_vertex port(float x, float y, float u, float v) { return {x, y, 1.0f, 1.0f, 0xFFFFFFFFu, 0, u, v}; }

TEST_F(graph_dx7_gl, stage_0_clamps_where_stage_1_repeats) {
  // Pixels 8..23 with u from 0 to 2 (edges half a pixel before the centres):
  // pixel 18 has u = (10.5 / 16) * 2 = 1.3125, past the texture. Clamped it is
  // the right texel; repeated it would be mostly the left one.
  e_engine::texture_handle two = window.make_texture(2, 1, {0xFFFF0000u, 0xFF0000FFu});
  const e_engine::s_port_vertex strip[4] = {port(7.5f, 23.5f, 0, 1), port(7.5f, 7.5f, 0, 0),
                                            port(23.5f, 23.5f, 2, 1), port(23.5f, 7.5f, 2, 0)};
  EXPECT_EQ(graph().draw_strip_rhw(two, strip, 4), 0);
  std::vector<uint8_t> frame = window.end_and_capture();
  expect_rgb(window.pixel(frame, 18, 12), 0, 0, 255);

  // Stage 1 with white | black over second u 0..2 in modulate-colour mode: at
  // u2 = 1.3125 the repeat samples texel position 0.125, 7/8 white: 223.
  ASSERT_TRUE(window.begin());
  e_engine::texture_handle white = window.make_texture(1, 1, {0xFFFFFFFFu});
  e_engine::texture_handle stripes = window.make_texture(2, 1, {0xFFFFFFFFu, 0xFF000000u});
  graph().set_second_texture(stripes, 2);
  e_engine::s_vertex_rhw2 strip2[4];
  for (int i = 0; i < 4; ++i) {
    strip2[i] = {strip[i].x, strip[i].y, 1.0f, 1.0f, 0xFFFFFFFFu, 0, 0.5f, 0.5f, strip[i].u, strip[i].v};
  }
  EXPECT_EQ(graph().draw_strip_rhw2(white, strip2, 4), 0);
  frame = window.end_and_capture();
  expect_rgb(window.pixel(frame, 18, 12), 223, 223, 223);
  graph().release_texture(two);
  graph().release_texture(white);
  graph().release_texture(stripes);
}

struct stage1_case {
  const char* name;
  int mode;
  int r, g, b;
};

TEST_F(graph_dx7_gl, stage_1_modulates_or_adds_the_second_texture) {
  // First texel opaque (128, 128, 128); second (255, 64, 0) with alpha 128;
  // alpha blending onto black.
  const stage1_case cases[] = {
      // colour (128, 32.1, 0), alpha .502: (64.3, 16.1, 0)
      {"modulate colour and alpha", 0, 64, 16, 0},
      // colour (128, 32.1, 0), alpha 1
      {"modulate colour", 2, 128, 32, 0},
      // (128 + 255 saturated, 128 + 64, 128 + 0), alpha 1
      {"add colour", 1, 255, 192, 128},
  };
  e_engine::texture_handle first_handle = window.make_texture(1, 1, {0xFF808080u});
  e_engine::texture_handle second_handle = window.make_texture(1, 1, {0x80FF4000u});
  hand_texture first(first_handle, 1, 1);
  hand_texture second(second_handle, 1, 1);
  for (const stage1_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(window.begin());
    graph().draw_quad_two_textures(first.get(), second.get(), square(8, 8, 24, 24), 0, 0, 1, 1, c.mode);
    const std::vector<uint8_t> frame = window.end_and_capture();
    expect_rgb(window.pixel(frame, 16, 16), c.r, c.g, c.b);
  }
  // A later one-texture draw empties stage 1: no second texture is laid over.
  ASSERT_TRUE(window.begin());
  graph().colour = 0xFF808080u;
  graph().fill_rect({8, 8, 24, 24});
  const std::vector<uint8_t> frame = window.end_and_capture();
  expect_rgb(window.pixel(frame, 16, 16), 128, 128, 128);
  graph().release_texture(first_handle);
  graph().release_texture(second_handle);
}

// [textures]

TEST_F(graph_dx7_gl, a_partial_lock_updates_only_its_rectangle) {
  const uint32_t red = 0xFFFF0000u;
  e_engine::texture_handle handle = window.make_texture(4, 4, std::vector<uint32_t>(16, red));
  void* bits = nullptr;
  const int pitch = graph().lock_texture_rect(&bits, handle, {1, 1, 3, 3});
  ASSERT_EQ(pitch, 16);
  ASSERT_NE(bits, nullptr);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      const uint32_t green = 0xFF00FF00u;
      std::memcpy(static_cast<uint8_t*>(bits) + y * pitch + x * 4, &green, 4);
    }
  }
  graph().unlock_texture_rect(handle, {1, 1, 3, 3});
  hand_texture texture(handle, 4, 4);
  graph().draw_quad(texture.get(), square(0, 0, 4, 4), 1, 1);
  const std::vector<uint8_t> frame = window.end_and_capture();
  expect_rgb(window.pixel(frame, 0, 0), 255, 0, 0);
  expect_rgb(window.pixel(frame, 1, 1), 0, 255, 0);
  expect_rgb(window.pixel(frame, 2, 2), 0, 255, 0);
  expect_rgb(window.pixel(frame, 3, 1), 255, 0, 0);
  expect_rgb(window.pixel(frame, 1, 3), 255, 0, 0);
  graph().release_texture(handle);
}

TEST_F(graph_dx7_gl, bad_locks_and_formats_fail_cleanly) {
  e_engine::texture_handle handle = graph().create_texture(4, 4, e_engine::k_format_a8r8g8b8);
  ASSERT_NE(handle, nullptr);
  const e_engine::s_rect_i bad_rects[] = {{0, 0, 5, 4}, {-1, 0, 2, 2}, {2, 2, 2, 3}, {3, 1, 1, 2}};
  for (const e_engine::s_rect_i& rect : bad_rects) {
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(graph().lock_texture_rect(&bits, handle, rect), 0);
    EXPECT_EQ(bits, nullptr);
  }
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(graph().lock_texture(&bits, nullptr), 0);
  EXPECT_EQ(bits, nullptr);
  // A second lock before the unlock fails too.
  ASSERT_EQ(graph().lock_texture(&bits, handle), 16);
  void* again = nullptr;
  EXPECT_EQ(graph().lock_texture(&again, handle), 0);
  graph().unlock_texture(handle);
  EXPECT_EQ(graph().create_texture(4, 4, e_engine::k_format_palette8), nullptr);
  EXPECT_EQ(graph().create_texture(0, 4, e_engine::k_format_a8r8g8b8), nullptr);
  graph().release_texture(handle);
  e_engine::texture_handle none = nullptr;
  graph().release_texture(none);
}

struct format_case {
  const char* name;
  int format;
  uint16_t word;
  int r, g, b;
};

TEST_F(graph_dx7_gl, sixteen_bit_formats_lock_at_two_bytes_a_texel) {
  const format_case cases[] = {
      // A 0xF000, R 0x0F00, G 0x00F0, B 0x000F: opaque, green 15 -> 255.
      {"a4r4g4b4", e_engine::k_format_a4r4g4b4, 0xF0F0, 0, 255, 0},
      // R 0xF800, G 0x07E0, B 0x001F: full red, blue 16 / 31 -> 132.
      {"r5g6b5", e_engine::k_format_r5g6b5, 0xF810, 255, 0, 132},
  };
  for (const format_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(window.begin());
    e_engine::texture_handle handle = graph().create_texture(3, 2, c.format);
    ASSERT_NE(handle, nullptr);
    void* bits = nullptr;
    const int pitch = graph().lock_texture(&bits, handle);
    ASSERT_EQ(pitch, 6);
    for (int i = 0; i < 6; ++i) std::memcpy(static_cast<uint8_t*>(bits) + i * 2, &c.word, 2);
    graph().unlock_texture(handle);
    hand_texture texture(handle, 3, 2);
    graph().draw_quad(texture.get(), square(8, 8, 11, 10), 1, 1);
    const std::vector<uint8_t> frame = window.end_and_capture();
    expect_rgb(window.pixel(frame, 9, 9), c.r, c.g, c.b);
    graph().release_texture(handle);
  }
}

// [batching] The device joins consecutive draws of one state into one call;
// the frame must be the one the draws make one by one, byte for byte.

// A frame that changes every piece of batched state at least once, with
// several draws under each: layouts, primitives, textures, blend, stage 0
// colour source, stage 1, a line strip, and a texture rewritten between two
// draws of it. Ends with the frame read back.
struct mixed_frame {
  gl_test_window& window;
  e_engine::texture_handle red, green, patch;
  hand_texture red_texture, green_texture, patch_texture;

  explicit mixed_frame(gl_test_window& w)
      : window(w),
        red(w.make_texture(2, 2, std::vector<uint32_t>(4, 0xC0FF2010u))),
        green(w.make_texture(2, 2, {0xFF10E020u, 0x8010E020u, 0xFF10E020u, 0x4010E020u})),
        patch(w.make_texture(2, 2, std::vector<uint32_t>(4, 0xFF0000FFu))),
        red_texture(red, 2, 2),
        green_texture(green, 2, 2),
        patch_texture(patch, 2, 2) {}
  ~mixed_frame() {
    window.graph().release_texture(red);
    window.graph().release_texture(green);
    window.graph().release_texture(patch);
  }

  std::vector<uint8_t> draw() {
    e_engine::s_graph& g = window.graph();
    window.begin();
    g.colour = 0xFF303060u;
    g.fill_rect({0, 0, 64, 48});
    // Overlapping quads of one texture, then the other, then the first again:
    // the order decides the overlaps.
    for (int i = 0; i < 6; ++i) {
      g.colour = 0xFFFFFFFFu - static_cast<uint32_t>(i) * 0x00101010u;
      g.draw_quad(red_texture.get(), square(2.0f + i * 5, 2, 12.0f + i * 5, 12), 1, 1);
    }
    g.draw_quad(green_texture.get(), square(4, 6, 30, 16), 1, 1);
    g.draw_quad(red_texture.get(), square(20, 8, 28, 20), 1, 1);
    g.set_blend_add();
    for (int i = 0; i < 4; ++i) g.draw_quad(green_texture.get(), square(30.0f + i * 6, 2, 40.0f + i * 6, 14), 1, 1);
    g.set_blend_alpha_color();
    g.colour = 0xFF4080C0u;
    g.draw_quad(green_texture.get(), square(34, 10, 50, 22), 1, 1);
    g.set_blend_alpha();
    g.colour = 0x80FFFFFFu;
    g.fill_rect({10, 30, 40, 40});
    // Pre-transformed lists and fans, and a two-texture strip.
    const e_engine::s_port_vertex list[6] = {port(40, 30, 0, 0), port(60, 30, 1, 0), port(60, 46, 1, 1),
                                             port(60, 46, 1, 1), port(40, 46, 0, 1), port(40, 30, 0, 0)};
    g.draw_list_rhw(red, list, 6);
    // A fan and a list of the same texture join the list's batch: the list's
    // counted indices, then the fan's own, then the list's again.
    const e_engine::s_port_vertex red_fan[4] = {port(50, 2, 0, 0), port(62, 2, 1, 0), port(62, 12, 1, 1),
                                                port(50, 12, 0, 1)};
    g.draw_fan_rhw(red, red_fan, 4);
    const e_engine::s_port_vertex red_list[3] = {port(52, 14, 0, 0), port(62, 14, 1, 0), port(62, 24, 1, 1)};
    g.draw_list_rhw(red, red_list, 3);
    const e_engine::s_port_vertex fan[5] = {port(50, 38, 0.5f, 0.5f), port(44, 32, 0, 0), port(56, 32, 1, 0),
                                            port(56, 44, 1, 1), port(44, 44, 0, 1)};
    g.draw_fan_rhw(green, fan, 5);
    g.draw_quad_two_textures(red_texture.get(), green_texture.get(), square(2, 24, 18, 44), 0, 0, 1, 1, 1);
    g.draw_quad(red_texture.get(), square(12, 20, 22, 30), 1, 1);
    e_engine::s_vertex_xyz line[3] = {{-30, 0, 0, 0xFFFFFF00u, 0, 0}, {0, 20, 0, 0xFFFFFF00u, 0, 0},
                                      {30, -20, 0, 0xFFFFFF00u, 0, 0}};
    g.draw_line_strip(line, 3);
    g.draw_quad(green_texture.get(), square(24, 26, 36, 38), 1, 1);
    // The patch is drawn blue, rewritten to yellow and drawn again beside itself.
    g.colour = 0xFFFFFFFFu;
    fill_patch(0xFF0000FFu);
    g.draw_quad(patch_texture.get(), square(0, 40, 8, 48), 1, 1);
    fill_patch(0xFFFFFF00u);
    g.draw_quad(patch_texture.get(), square(8, 40, 16, 48), 1, 1);
    return window.end_and_capture();
  }

  void fill_patch(uint32_t argb) {
    void* bits = nullptr;
    if (window.graph().lock_texture(&bits, patch) != 8) return;
    const uint32_t words[4] = {argb, argb, argb, argb};
    std::memcpy(bits, words, sizeof words);
    window.graph().unlock_texture(patch);
  }
};

TEST_F(graph_dx7_gl, batched_frames_match_the_draws_made_one_by_one) {
  mixed_frame scene(window);
  graph().set_batching(false);
  const uint64_t calls_before_alone = graph().device_draw_calls();
  const std::vector<uint8_t> alone = scene.draw();
  const uint64_t calls_alone = graph().device_draw_calls() - calls_before_alone;
  graph().set_batching(true);
  const uint64_t calls_before_batched = graph().device_draw_calls();
  const std::vector<uint8_t> batched = scene.draw();
  const uint64_t calls_batched = graph().device_draw_calls() - calls_before_batched;
  ASSERT_EQ(batched.size(), alone.size());
  EXPECT_TRUE(batched == alone) << "the batched frame differs from the unbatched one";
  EXPECT_LT(calls_batched, calls_alone);
  // The earlier patch kept its blue although the texture became yellow.
  expect_rgb(window.pixel(batched, 4, 44), 0, 0, 255);
  expect_rgb(window.pixel(batched, 12, 44), 255, 255, 0);
}

// Every pixel of the screen its own quad and colour under one state: four
// batches of 768 quads, each far larger than anything the driver takes in one
// piece, so a vertex or index sent to the wrong place shows as a wrong pixel.
TEST_F(graph_dx7_gl, a_batch_of_thousands_of_quads_keeps_every_quad_in_place) {
  e_engine::texture_handle white = window.make_texture(1, 1, {0xFFFFFFFFu});
  hand_texture texture(white, 1, 1);
  const auto colour_of = [](int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 5) << 8 |
           static_cast<uint32_t>((x + y) * 2);
  };
  const auto draw = [&] {
    window.begin();
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        graph().colour = colour_of(x, y);
        graph().draw_quad(texture.get(), square(static_cast<float>(x), static_cast<float>(y),
                                                static_cast<float>(x + 1), static_cast<float>(y + 1)), 1, 1);
      }
    }
    return window.end_and_capture();
  };
  const uint64_t before = graph().device_draw_calls();
  const std::vector<uint8_t> batched = draw();
  EXPECT_EQ(graph().device_draw_calls() - before, 4u);
  graph().set_batching(false);
  const std::vector<uint8_t> alone = draw();
  graph().set_batching(true);
  EXPECT_TRUE(batched == alone) << "the batched frame differs from the unbatched one";
  for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {17, 11}, {40, 30}, {0, 47}, {63, 47}}) {
    SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
    const uint32_t c = colour_of(x, y);
    expect_rgb(window.pixel(batched, x, y), (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  }
  graph().release_texture(white);
}

TEST_F(graph_dx7_gl, one_state_is_one_draw_call_and_each_change_starts_another) {
  e_engine::texture_handle a = window.make_texture(1, 1, {0xFFFFFFFFu});
  e_engine::texture_handle b = window.make_texture(1, 1, {0xFF808080u});
  hand_texture ta(a, 1, 1), tb(b, 1, 1);
  const auto calls_for = [&](auto&& draws) {
    EXPECT_TRUE(window.begin());
    const uint64_t before = graph().device_draw_calls();
    draws();
    graph().end_frame();
    return graph().device_draw_calls() - before;
  };
  EXPECT_EQ(calls_for([&] {
              for (int i = 0; i < 50; ++i) graph().draw_quad(ta.get(), square(i % 60, 2, i % 60 + 4, 6), 1, 1);
            }),
            1u);
  EXPECT_EQ(calls_for([&] {
              graph().draw_quad(ta.get(), square(0, 0, 4, 4), 1, 1);
              graph().draw_quad(tb.get(), square(4, 0, 8, 4), 1, 1);
              graph().draw_quad(tb.get(), square(8, 0, 12, 4), 1, 1);
              graph().set_blend_add();
              graph().draw_quad(tb.get(), square(12, 0, 16, 4), 1, 1);
              // The same value again changes nothing.
              graph().set_blend_add();
              graph().draw_quad(tb.get(), square(16, 0, 20, 4), 1, 1);
              graph().fill_rect({20, 0, 24, 4});
            }),
            4u);
  graph().set_batching(false);
  EXPECT_EQ(calls_for([&] {
              for (int i = 0; i < 5; ++i) graph().draw_quad(ta.get(), square(0, 0, 4, 4), 1, 1);
            }),
            5u);
  graph().set_batching(true);
  graph().release_texture(a);
  graph().release_texture(b);
}

// A batch is also sent once it covers sixteen frames' worth of pixels (the
// window is 64 x 48): forty whole-frame quads of one state go as 16 + 16 + 8,
// the picture unchanged; small quads of one state stay one draw call.
TEST_F(graph_dx7_gl, a_batch_is_sent_every_sixteen_frames_of_covered_pixels) {
  e_engine::texture_handle white = window.make_texture(1, 1, {0xFFFFFFFFu});
  hand_texture texture(white, 1, 1);
  const auto draw = [&](int quads, float size) {
    EXPECT_TRUE(window.begin());
    const uint64_t before = graph().device_draw_calls();
    for (int i = 0; i < quads; ++i) {
      graph().colour = 0xFF000000u | static_cast<uint32_t>(5 * (i + 1));
      graph().draw_quad(texture.get(), square(0, 0, size, size * 0.75f), 1, 1);
    }
    const std::vector<uint8_t> frame = window.end_and_capture();
    return std::pair{graph().device_draw_calls() - before, frame};
  };
  const auto [calls, frame] = draw(40, 64);
  EXPECT_EQ(calls, 3u);
  expect_rgb(window.pixel(frame, 32, 24), 0, 0, 200);
  // 40 quads of 8 x 6 cover 1,920 pixels, well under one frame.
  EXPECT_EQ(draw(40, 8).first, 1u);
  graph().release_texture(white);
}

// [device checks]

TEST_F(graph_dx7_gl, check_device_is_false_while_the_window_is_minimised) {
  EXPECT_TRUE(graph().check_device());
  window.window().minimise();
  if (!window.window().is_minimised()) GTEST_SKIP() << "the video driver does not report minimised windows";
  EXPECT_FALSE(graph().check_device());
  window.window().restore();
}

TEST_F(graph_dx7_gl, check_device_is_false_while_the_window_is_not_shown) {
  window.report_unshown_window = true;
  graph().device_ready = 0;
  EXPECT_FALSE(graph().check_device());
  EXPECT_EQ(graph().device_ready, 0);
  window.report_unshown_window = false;
  EXPECT_TRUE(graph().check_device());
}

TEST_F(graph_dx7_gl, check_device_restores_after_a_failed_frame) {
  graph().device_ready = 0;
  EXPECT_TRUE(graph().check_device());
  EXPECT_EQ(graph().device_ready, 1);
}

// [full screen] The display mode is never switched: a letterboxed shape keeps
// the desktop with side bars, and a shape that would want a mode switch is
// fitted into the desktop instead of failing.

struct full_screen_case {
  const char* name;
  int screen_w, screen_h;
  uint8_t letterbox;
  int32_t display_w, viewport_x, viewport_w, viewport_h;
};

TEST_F(graph_dx7_gl, full_screen_keeps_the_desktop_and_places_the_viewport) {
  // Logical 64 x 48 (4:3). 16:9 desktop 1920 x 1080: width 1080 * 64 / 48 =
  // 1440 at x = 240. A 4:3 desktop of 1024 x 768 would want the mode 64 x 48;
  // fitted instead, the picture fills the desktop.
  const full_screen_case cases[] = {
      {"side bars", 1920, 1080, 1, 1920, 240, 1440, 1080},
      {"fitted instead of a mode switch", 1024, 768, 0, 1024, 0, 1024, 768},
  };
  for (const full_screen_case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::set_screen_size_override(c.screen_w, c.screen_h);
    window.windowed = false;
    const bool built = graph().set_mode();
    platform::set_screen_size_override(0, 0);
    ASSERT_TRUE(built);
    if (!window.window().is_fullscreen()) GTEST_SKIP() << "the video driver refused full screen";
    EXPECT_EQ(graph().device_ready, 1);
    EXPECT_EQ(graph().letterbox, c.letterbox);
    EXPECT_EQ(graph().display_width, c.display_w);
    EXPECT_EQ(graph().viewport_x, c.viewport_x);
    EXPECT_EQ(graph().viewport_y, 0);
    EXPECT_EQ(graph().viewport_width, c.viewport_w);
    EXPECT_EQ(graph().viewport_height, c.viewport_h);
    EXPECT_EQ(graph().screen_width, 64u);
    EXPECT_EQ(graph().present(), 0);
  }
  window.windowed = true;
  ASSERT_TRUE(graph().set_mode());
  EXPECT_EQ(graph().display_width, 64);
  EXPECT_EQ(graph().viewport_width, 64);
}

}  // namespace
