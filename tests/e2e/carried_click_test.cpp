// Clicks made while the game changes what the player sees, on a machine whose
// frames come slowly (each tick 150 ms of game time, as on a busy laptop that
// shares its core: its ticks take 40 to 430 ms): the story slide's skip button
// lies over the level bar's options button, and neither the skip click, nor a
// double click, nor a second click on the same spot made while the level loads,
// before the level's first frame or as it first shows, acts on the level; nor
// does a press on the skip button held while the slide ends by itself. The
// level comes up playing, its options button not pressed, and the next click on
// that button opens the options as usual. Likewise a click on level 13's
// aquarium opens the hook game, and a second press that came with it (before the
// game's first frame) does not drop the claw; the next press does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/button.h"
#include "mini_games/mini_game_6/hook.h"
#include "mini_games/mini_game_6/mini_game_6.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;

// Game time per tick on the slow machine.
constexpr unsigned k_slow_frame_ms = 150;

enum class second_click { none, with_the_skip, double_click, before_the_first_frame, as_the_first_frame_shows };

struct carried_case {
  const char* name;
  second_click when;
  int rest_ms;  // how long the pointer rests on the skip button before the click
};

// A click queued with the skip click is dispatched while no screen is
// current; one made while the slide still shows but dispatched once the level
// is current, or made as the level's first frame is presented (the player has
// not had the moment it takes to see it), is one that used to open the options.
const carried_case k_carried_cases[] = {
    {"SecondClickWithTheSkip", second_click::with_the_skip, 0},
    {"DoubleClickOnTheSkip", second_click::double_click, 0},
    {"SecondClickBeforeTheLevelsFirstFrame", second_click::before_the_first_frame, 0},
    {"SecondClickAsTheLevelsFirstFrameShows", second_click::as_the_first_frame_shows, 0},
    {"ClickThreeSecondsAfterThePointerArrived", second_click::none, 3000},
};

class carried_click : public game_fixture {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    // One user at level index 2 (the demo's level 3), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 2, "")));
  }

  // One slow tick: the clock runs on while the frame is drawn.
  void slow_step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      env->clock().advance(k_slow_frame_ms - 10);
      env->step(1);
    }
  }
  // A click whose messages all wait for the next tick, as they do behind a slow frame.
  void queue_click(point at) {
    env->mouse_at_logical(platform::wm_mousemove, at.x, at.y);
    env->mouse_at_logical(platform::wm_lbuttondown, at.x, at.y);
    env->mouse_at_logical(platform::wm_lbuttonup, at.x, at.y);
  }
  // From the main menu to the story slide: *at is the middle of the part of its
  // skip button that overlaps the level bar's options button.
  void open_the_slide(point* at) {
    start_game(true);
    ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
    click("btn_play");
    ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
    env->step(60);
    refresh();
    e_gui::t_s_obj* skip = e_gui::t_s_obj::find_child(current(), "btn_over");
    ASSERT_NE(skip, nullptr);
    *at = middle_of_overlap(skip->current_frame.quad, menu_button_rect());
  }
  // The level bar's options button as the level's menu file places it.
  static s_corner_quad menu_button_rect() {
    s_corner_quad rect{};
    s_xml_document menu;
    EXPECT_TRUE(menu.load((k_demo_data / "menu" / "game_menu.xml").string().c_str()));
    for (const s_xml_node* n = menu.root() ? menu.first_child(menu.root()) : nullptr; n; n = menu.next_sibling(n)) {
      if (n->text() != "btn_menu") continue;
      const std::string_view text = n->attribute("rect");
      EXPECT_TRUE(rect.parse(text.data(), text.size()));
    }
    return rect;
  }
  // The middle of the part both rectangles cover; fails when they do not meet.
  static point middle_of_overlap(const s_corner_quad& a, const s_corner_quad& b) {
    const float left = std::max(std::min(a.x0, a.x2), std::min(b.x0, b.x2));
    const float right = std::min(std::max(a.x0, a.x2), std::max(b.x0, b.x2));
    const float top = std::max(std::min(a.y0, a.y1), std::min(b.y0, b.y1));
    const float bottom = std::min(std::max(a.y0, a.y1), std::max(b.y0, b.y1));
    EXPECT_LT(left, right);
    EXPECT_LT(top, bottom);
    return {static_cast<int>((left + right) / 2), static_cast<int>((top + bottom) / 2)};
  }
};

class carried_click_at_skip : public carried_click, public ::testing::WithParamInterface<carried_case> {};

TEST_P(carried_click_at_skip, TheLevelAfterTheSlideComesUpPlaying) {
  const second_click when = GetParam().when;
  log_capture log;
  point at{};
  ASSERT_NO_FATAL_FAILURE(open_the_slide(&at));

  // The pointer comes to rest on the skip button; the click goes in one slow tick.
  mouse(platform::wm_mousemove, at);
  slow_step(GetParam().rest_ms / static_cast<int>(k_slow_frame_ms));
  queue_click(at);
  if (when == second_click::with_the_skip) queue_click(at);
  if (when == second_click::double_click) {
    env->mouse_at_logical(platform::wm_lbuttondblclk, at.x, at.y);
    env->mouse_at_logical(platform::wm_lbuttonup, at.x, at.y);
  }
  slow_step();
  ASSERT_NE(g_level_screen, nullptr) << "the skip click does not build the level";
  s_menu_game_interface* level = g_level_screen;
  ASSERT_NE(current(), level) << "the slide is gone in one tick";
  // The level becomes current at the end of the tick that ends the slide's
  // fade; that tick's frame still showed the slide.
  for (int i = 0; i < 40 && current() != level; ++i) slow_step();
  ASSERT_EQ(current(), level) << current_name();
  if (when == second_click::before_the_first_frame) queue_click(at);
  if (when == second_click::as_the_first_frame_shows) {
    const uint64_t presented = g_graph->last_present();
    slow_step();
    ASSERT_GT(g_graph->last_present(), presented) << "the level's first frame was not presented";
    queue_click(at);
  }
  slow_step(20);

  EXPECT_EQ(current(), level) << current_name();
  EXPECT_EQ(screen("game_options_menu"), nullptr) << "a click made on the slide opened the level's options";
  ASSERT_NE(level->btn_menu, nullptr);
  EXPECT_NE(level->btn_menu->button_state, e_gui::button_state_pressed);
  EXPECT_EQ(level->level_scene->name, "level_3");

  // The level plays: the next click on the options button opens them.
  click_at(at);
  EXPECT_TRUE(wait_for_screen("game_options_menu", 20)) << current_name();
  EXPECT_TRUE(no_error_lines(log));
}

// The button goes down on the skip button while the slide plays and stays down
// while the slide ends by itself and the level comes up under the pointer;
// it is let go over the options button.
TEST_F(carried_click, APressHeldWhileTheSlideEndsDoesNotOpenTheOptions) {
  log_capture log;
  point at{};
  ASSERT_NO_FATAL_FAILURE(open_the_slide(&at));

  mouse(platform::wm_mousemove, at);
  env->mouse_at_logical(platform::wm_lbuttondown, at.x, at.y);
  slow_step();
  ASSERT_EQ(g_level_screen, nullptr) << "the press alone skipped the slide";
  for (int i = 0; i < 200 && !(g_level_screen && current() == g_level_screen); ++i) slow_step();
  s_menu_game_interface* level = g_level_screen;
  ASSERT_NE(level, nullptr) << "the slide does not end by itself";
  ASSERT_EQ(current(), level) << current_name();
  slow_step(10);
  env->mouse_at_logical(platform::wm_lbuttonup, at.x, at.y);
  slow_step(20);

  EXPECT_EQ(current(), level) << current_name();
  EXPECT_EQ(screen("game_options_menu"), nullptr) << "a press made on the slide opened the level's options";
  ASSERT_NE(level->btn_menu, nullptr);
  EXPECT_NE(level->btn_menu->button_state, e_gui::button_state_pressed);
  click_at(at);
  EXPECT_TRUE(wait_for_screen("game_options_menu", 20)) << current_name();
  EXPECT_TRUE(no_error_lines(log));
}

INSTANTIATE_TEST_SUITE_P(Slow, carried_click_at_skip, ::testing::ValuesIn(k_carried_cases),
                         [](const ::testing::TestParamInfo<carried_case>& info) { return std::string(info.param.name); });

TEST_F(carried_click, APressThatCameWithTheOpeningClickDoesNotDropTheClaw) {
  write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 12, "")));
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(13);
  ASSERT_NE(level, nullptr);

  // The opening click and a second one on the same spot, in one slow tick.
  const point aquarium = where("aquarium");
  mouse(platform::wm_mousemove, aquarium);
  queue_click(aquarium);
  queue_click(aquarium);
  slow_step();
  auto* game = dynamic_cast<mini_game_6::s_mini_game*>(e_gui::t_s_obj::find_child(level->level_scene, "loc_13_2"));
  ASSERT_NE(game, nullptr) << "the aquarium does not open the hook game";
  ASSERT_NE(game->hook, nullptr);
  slow_step(10);
  EXPECT_EQ(game->hook->state, mini_game_6::hook_swinging) << "the claw dropped at the click that opened the game";

  // The next press, with the game on screen, drops it.
  const point water{400, 300};
  mouse(platform::wm_lbuttondown, water);
  mouse(platform::wm_lbuttonup, water);
  EXPECT_NE(game->hook->state, mini_game_6::hook_swinging);
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
