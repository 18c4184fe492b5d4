// The splash screen on a simulated clock: the phase lengths in update steps,
// the image order and backdrop colours, the misspelt section of the green
// value, a fade time of 0, and the hand-over to the loading screen and on to
// the main menu.
#include "game_shell/screens/intro_splash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_library/formats/ini_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/render/texture.h"
#include "tests/game_shell/app/game_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_env.h"
#include "tools/lib/jpeg_writer.h"

namespace {

using velmora_test::test_env;

// A grey JPEG of the given size (sizes tell the images apart).
std::string grey_jpeg(int width, int height) {
  return tools::encode_jpeg_samples(width, height, 1,
                                    std::vector<uint8_t>(static_cast<size_t>(width * height), 128));
}

const char* k_param_ini =
    "[main]\nshow_time=2000\nfade_time=500\n"
    "[background]\nr=10\nb=30\n"
    "[backgorund]\ng=20\n"
    "[splash0]\nr=1\ng=2\nb=3\n"
    "[splash1]\nr=4\ng=5\nb=6\n";

class intro_splash_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_clear_cache();
    velmora_test::write_game_content(env);
    ASSERT_TRUE(env.start());
  }
  void TearDown() override { ini_clear_cache(); }

  // The splash as the start-up makes it: shown at once.
  cIntroSplash* open_splash() {
    auto* splash = new cIntroSplash();
    EXPECT_TRUE(env.app().switch_menu("-1", "splash_menu0", splash, true));
    return splash;
  }
  e_gui::t_s_obj* current() { return env.gui()->current_screen(); }

  velmora_test::log_capture quiet;
  test_env env{velmora_test::game_resource_xml()};
};

TEST_F(intro_splash_test, two_images_in_order_with_their_phase_lengths_and_colours) {
  env.write("data/splash/param.ini", k_param_ini);
  env.write("data/splash/splash_1.jpg", grey_jpeg(16, 8));
  env.write("data/splash/splash_2.jpg", grey_jpeg(8, 16));
  // Seven is past the highest number looked for.
  env.write("data/splash/splash_7.jpg", grey_jpeg(4, 4));
  cIntroSplash* splash = open_splash();
  EXPECT_EQ(splash->fade_time, 500);
  EXPECT_EQ(splash->show_time, 2000);
  EXPECT_EQ(splash->background.r, 10);
  EXPECT_EQ(splash->background.g, 20);
  EXPECT_EQ(splash->background.b, 30);
  ASSERT_NE(splash->current_image, nullptr);

  struct change {
    int step;
    int state;
    int width;  // of the current image; 0 for none
    uint8_t red;  // of the shown colour
  };
  std::vector<change> changes;
  int last_state = splash->state;
  e_engine::s_texture* last_image = splash->current_image;
  int gone_at = 0;
  for (int step = 1; step <= 700; ++step) {
    env.step();
    // The splash asks for the loading screen and is deleted in the same tick.
    if (e_gui::t_s_obj::find_child(env.root(), "splash_menu0") != splash) {
      gone_at = step;
      break;
    }
    if (splash->state != last_state || splash->current_image != last_image) {
      changes.push_back({step, splash->state, splash->current_image ? splash->current_image->width : 0,
                         splash->shown_colour.r});
      last_state = splash->state;
      last_image = splash->current_image;
    }
  }
  // The first fade in takes 52 steps (its clock is 0 before the first step),
  // every later phase time / 10 + 1: 201 showing, 51 fading.
  const std::vector<change> expected = {
      {52, cIntroSplash::state_showing, 8, 1},      {253, cIntroSplash::state_fading_out, 8, 1},
      {304, cIntroSplash::state_fading_in, 16, 4},  {355, cIntroSplash::state_showing, 16, 4},
      {556, cIntroSplash::state_fading_out, 16, 4}, {607, cIntroSplash::state_fading_in, 0, 4},
  };
  ASSERT_EQ(changes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(changes[i].step, expected[i].step);
    EXPECT_EQ(changes[i].state, expected[i].state);
    EXPECT_EQ(changes[i].width, expected[i].width);
    EXPECT_EQ(changes[i].red, expected[i].red);
  }
  // With no image left, the next step opens the loading screen.
  EXPECT_EQ(gone_at, 608);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->name, "loading_menu");
}

TEST_F(intro_splash_test, alpha_follows_the_clock_of_each_phase) {
  env.write("data/splash/param.ini", k_param_ini);
  env.write("data/splash/splash_1.jpg", grey_jpeg(4, 4));
  cIntroSplash* splash = open_splash();
  // Fading in: clock x 255 / 500, integer arithmetic.
  EXPECT_EQ(splash->current_alpha(), 0);
  env.step(10);
  EXPECT_EQ(splash->clock, 100);
  EXPECT_EQ(splash->current_alpha(), 51);
  env.step(41);
  EXPECT_EQ(splash->clock, 510);
  EXPECT_EQ(splash->current_alpha(), 255);
  env.step(1 + 201);
  ASSERT_EQ(splash->state, cIntroSplash::state_fading_out);
  EXPECT_EQ(splash->clock, 10);
  EXPECT_EQ(splash->current_alpha(), (500 - 10) * 255 / 500);
}

TEST_F(intro_splash_test, without_param_ini_an_image_passes_in_four_steps_at_full_alpha) {
  env.write("data/splash/splash_1.jpg", grey_jpeg(4, 4));
  cIntroSplash* splash = open_splash();
  EXPECT_EQ(splash->fade_time, 0);
  EXPECT_EQ(splash->current_alpha(), 255);
  // Drawing with a fade time of 0 must not divide by it.
  env.app().draw_frame();
  const std::vector<int> alphas_after_steps = {255, 255, 0};
  for (int alpha : alphas_after_steps) {
    env.step();
    ASSERT_NE(splash->current_image, nullptr);
    EXPECT_EQ(splash->current_alpha(), alpha);
  }
  env.app().draw_frame();
  env.step();
  EXPECT_EQ(splash->current_image, nullptr);
}

TEST_F(intro_splash_test, green_under_background_is_not_read) {
  env.write("data/splash/param.ini", "[background]\nr=10\ng=20\nb=30\n");
  cIntroSplash* splash = open_splash();
  EXPECT_EQ(splash->background.r, 10);
  EXPECT_EQ(splash->background.g, 0);
  EXPECT_EQ(splash->background.b, 30);
}

TEST_F(intro_splash_test, without_images_loading_then_the_main_menu_follow) {
  cIntroSplash* splash = open_splash();
  EXPECT_EQ(splash->current_image, nullptr);
  env.step();
  // The splash has no closing animation: it asks for the loading screen and
  // goes at the end of that first tick; the loading screen takes over, then
  // hands over at its own first step.
  EXPECT_EQ(e_gui::t_s_obj::find_child(env.root(), "splash_menu0"), nullptr);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->name, "loading_menu");
  env.step();
  env.step();
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->name, "main_menu");
  EXPECT_EQ(e_gui::t_s_obj::find_child(env.root(), "splash_menu0"), nullptr);
  EXPECT_EQ(e_gui::t_s_obj::find_child(env.root(), "loading_menu"), nullptr);
}

}  // namespace
