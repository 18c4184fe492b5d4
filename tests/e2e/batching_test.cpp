// Frame capture with the device's batching on and off: the demo's screens that
// draw (the first, with its snow and sparkles, and the widget screen; the
// second has only imageless panels), while they open and once settled, and a
// dense scene of turning, fading particles, alpha-blended and additive over one
// another, drawn through the real headless game. Each frame drawn both ways
// must be the same picture, byte for byte, and the batched one must take fewer
// draw calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "effects/draw_services.h"
#include "effects/particle_lib.h"
#include "effects/particle_system.h"
#include "effects/particle_widgets.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/menu.h"
#include "engine_library/render/graph_dx7.h"
#include "engine_library/widgets/font.h"
#include "testkit/page_texture.h"
#include "testkit/screen_transforms.h"
#include "tests/support/demo_data.h"
#include "tests/support/test_env.h"

namespace {

using velmora_test::file_bytes;
using velmora_test::k_demo_data;
using velmora_test::write_demo_data;

void set_screen_transforms() { velmora_test::set_screen_transforms(*g_graph, 800.0f, 600.0f); }

// Pixels that are not opaque black: a frame that shows something.
int lit_pixels(const std::vector<uint8_t>& rgba) {
  int lit = 0;
  for (size_t at = 0; at + 3 < rgba.size(); at += 4) lit += (rgba[at] | rgba[at + 1] | rgba[at + 2]) != 0 ? 1 : 0;
  return lit;
}

// The first differing pixel, for the failure message.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t at = 0; at < a.size() && at < b.size(); ++at) {
    if (a[at] != b[at]) {
      const size_t pixel = at / 4;
      return "first at " + std::to_string(pixel % 800) + "," + std::to_string(pixel / 800);
    }
  }
  return a.size() == b.size() ? "none" : "sizes differ";
}

// Draws the current frame batched and then one draw at a time (no step in
// between, so the tree is the same) and compares the pictures.
void expect_same_both_ways(velmora_test::test_env& env, const std::string& what) {
  SCOPED_TRACE(what);
  e_engine::s_graph_dx7* renderer = env.app().renderer();
  ASSERT_NE(renderer, nullptr);
  renderer->set_batching(true);
  const uint64_t calls_0 = renderer->device_draw_calls();
  env.app().draw_frame();
  const std::vector<uint8_t> batched = env.capture_frame();
  const uint64_t calls_1 = renderer->device_draw_calls();
  renderer->set_batching(false);
  env.app().draw_frame();
  const std::vector<uint8_t> alone = env.capture_frame();
  const uint64_t calls_2 = renderer->device_draw_calls();
  renderer->set_batching(true);

  ASSERT_EQ(batched.size(), size_t{800} * 600 * 4);
  ASSERT_EQ(alone.size(), batched.size());
  EXPECT_GT(lit_pixels(batched), 1000) << "the frame shows almost nothing";
  EXPECT_TRUE(batched == alone) << "the batched frame differs: " << first_difference(batched, alone);
  EXPECT_LT(calls_1 - calls_0, calls_2 - calls_1);
}

// As the program's demo screens: the panels are submenus, which start hidden
// and slide in with the screen.
struct shown_panels_screen : e_gui::t_s_menu {
  void on_built() override {
    for (int i = 0; i < child_count; ++i) children[static_cast<size_t>(i)]->visible = 1;
    e_gui::t_s_menu::on_built();
  }
};

struct screen_case {
  const char* screen;
  int opening_steps;  // into its 0.25 s open animation
  int settled_steps;  // further steps once open
};

TEST(BatchedFrames, DemoScreensLookTheSameBatchedAndDrawnOneByOne) {
  ASSERT_TRUE(register_particle_widgets());
  const screen_case cases[] = {
      {"demo_menu_one", 12, 200},  // two seconds of snow and sparkles
      {"demo_widgets", 12, 30},
  };
  for (const screen_case& c : cases) {
    SCOPED_TRACE(c.screen);
    velmora_test::test_env env{velmora_test::engine_screens_resource_xml()};
    write_demo_data(env);
    velmora_test::write_engine_screens(env);
    ASSERT_TRUE(env.start());
    set_screen_transforms();
    ASSERT_TRUE(env.app().anim_player->load_file("data\\animation\\anim_menu.xml"));
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\small.xml"));
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\timesnewromancyr14.xml"));
    ASSERT_TRUE(env.app().switch_menu("-1", c.screen, new shown_panels_screen(), false));
    env.step(c.opening_steps);
    expect_same_both_ways(env, "opening");
    env.step(c.settled_steps);
    expect_same_both_ways(env, "settled");
  }
}

// A soft round sprite: alpha falls off toward the edge, so the order of
// overlapping sprites shows in every blended pixel.
constexpr int k_sprite = 32;

std::vector<uint32_t> soft_sprite() {
  std::vector<uint32_t> words(static_cast<size_t>(k_sprite) * k_sprite);
  for (int y = 0; y < k_sprite; ++y) {
    for (int x = 0; x < k_sprite; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - k_sprite / 2.0f;
      const float dy = static_cast<float>(y) + 0.5f - k_sprite / 2.0f;
      const float edge = 1.0f - std::sqrt(dx * dx + dy * dy) / (k_sprite / 2.0f);
      const auto alpha = static_cast<uint32_t>(edge <= 0.0f ? 0.0f : edge * 255.0f);
      words[static_cast<size_t>(y) * k_sprite + x] = alpha << 24 | static_cast<uint32_t>(x * 8) << 16 |
                                                     static_cast<uint32_t>(y * 8) << 8 | 0xC0u;
    }
  }
  return words;
}

TEST(BatchedFrames, DenseParticlesLookTheSameBatchedAndDrawnOneByOne) {
  velmora_test::test_env env;
  ASSERT_TRUE(env.start());
  set_screen_transforms();
  e_engine::s_graph_dx7* renderer = env.app().renderer();
  ASSERT_NE(renderer, nullptr);

  e_engine::texture_handle handle = renderer->create_texture(k_sprite, k_sprite, e_engine::k_format_a8r8g8b8);
  ASSERT_NE(handle, nullptr);
  void* bits = nullptr;
  ASSERT_EQ(renderer->lock_texture(&bits, handle), k_sprite * 4);
  const std::vector<uint32_t> words = soft_sprite();
  std::memcpy(bits, words.data(), words.size() * 4);
  renderer->unlock_texture(handle);
  e_engine::s_texture_page page;
  e_engine::s_texture image;
  velmora_test::wrap_page_as_texture(page, image, handle, k_sprite);

  // Two effects under one pool, so alpha and additive particles interleave
  // and the blend changes many times a frame; both turn, grow and fade.
  const float force[2] = {0.0f, 0.01f};
  s_particle_effect alpha_effect;
  init_particle_params(&alpha_effect, &image, particle_flag_taken | particle_flag_rotated, 0.99f, 0.5f, force, 1);
  alpha_effect.start.scale = 0.5f;
  alpha_effect.finish.scale = 1.5f;
  alpha_effect.finish.rotation = 180.0f;
  alpha_effect.centre.green = 128.0f;
  alpha_effect.finish.alpha = 0.0f;
  s_particle_effect additive_effect = alpha_effect;
  additive_effect.flags = particle_flag_taken | particle_flag_rotated | particle_flag_additive;
  additive_effect.centre.red = 64.0f;
  additive_effect.finish.rotation = -90.0f;

  cParticleSystem system;
  system.init(1500, 8);
  for (int i = 0; i < 8; ++i) {
    s_particle_domain position;
    const float x = 100.0f + static_cast<float>(i % 4) * 180.0f;
    const float y = 150.0f + static_cast<float>(i / 4) * 250.0f;
    position.set_box(x, y, x + 60.0f, y + 60.0f);
    s_particle_domain velocity;
    velocity.set_sphere(0.0f, 0.0f, 1.0f, 0.2f, 1.0f, 1.0f);
    system.emitter(i)->start(-1, 150.0f, i % 2 == 0 ? &alpha_effect : &additive_effect, position, velocity, 1200, 300,
                             0);
  }
  for (int i = 0; i < 150; ++i) system.update();
  ASSERT_GT(system.live_count(), 500);

  set_gui_view(g_graph);
  env.app().on_draw = [&system] { system.draw(); };
  expect_same_both_ways(env, "particles");
  env.app().on_draw = nullptr;
  renderer->release_texture(handle);
}

}  // namespace
