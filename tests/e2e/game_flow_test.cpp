// The whole game on the demo content, as a player meets it: splash, loading,
// the name asked once, a user made from typed letters, story slides played or
// skipped, jigsaws solved by dragging or by the skip button, banners and the
// countdown, save and leave, a new start restoring the saved level, replay,
// the closing slide after the last level, and the exit question. Input goes
// through the window's message queue at logical points; time is the env's
// simulated clock. Asserts on the GUI tree, the profile store, profile.dat
// and the log (no script error, no demo file that fails to load).
#include "tests/e2e/game_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace velmora_test;
using game_flow = game_fixture;

}  // namespace

// [SECTION] a Latin name, two levels by dragging, save and leave, a new start

TEST_F(game_flow, PlayerMadeByNamePlaysTwoLevelsSavesLeavesAndComesBack) {
  velmora_test::log_capture log;
  start_game(false);
  ASSERT_EQ(current_name(), "splash_menu0");
  auto* splash = dynamic_cast<cIntroSplash*>(current());
  ASSERT_NE(splash, nullptr);

  // Each picture fades in, shows and fades out in whole steps: 500 ms and
  // 2000 ms with the test past the time, 52 steps for the very first phase
  // (its clock starts at 0 before its first step), 201 and 51 for the others.
  std::vector<int> phase_steps;
  {
    int last = splash->state;
    int steps = 0;
    const void* image = splash->current_image;
    int pictures = 1;
    while (screen("splash_menu0") == splash && splash->current_image && steps < 2000) {
      env->step(1);
      ++steps;
      if (splash->state != last || splash->current_image != image) {
        phase_steps.push_back(steps);
        steps = 0;
        last = splash->state;
        if (splash->current_image != image && splash->current_image) ++pictures;
        image = splash->current_image;
      }
      if (!splash->current_image) break;
    }
    EXPECT_EQ(pictures, 2);
  }
  EXPECT_EQ(phase_steps, (std::vector<int>{52, 201, 51, 51, 201, 51}));

  // Loading hands over to the main menu, which asks for a name at once.
  bool loading_seen = false;
  ASSERT_TRUE(step_until(
      [&] {
        loading_seen = loading_seen || e_gui::t_s_obj::find_child(env->root(), "loading_menu") != nullptr;
        return current_name() == "name_menu";
      },
      300))
      << current_name();
  EXPECT_TRUE(loading_seen);
  EXPECT_EQ(e_gui::t_s_obj::find_child(env->root(), "splash_menu0"), nullptr);
  EXPECT_NE(screen("main_menu"), nullptr);
  EXPECT_EQ(user(), nullptr);
  env->step(40);
  type(u"Ann");
  key(k_key_return);
  ASSERT_NE(user(), nullptr);
  EXPECT_EQ(std::wstring(user()->name_view()), L"Ann");
  EXPECT_EQ(user()->level, 0);
  ASSERT_TRUE(wait_for_quiet_main_menu(200)) << current_name();
  // Asked once: the menu stays current.
  env->step(100);
  EXPECT_EQ(current_name(), "main_menu");
  EXPECT_EQ(screen("name_menu"), nullptr);

  // "Play": the first story slide plays to its end (7 s), then the level opens.
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  auto* slideshow = dynamic_cast<s_menu_slideshow*>(current());
  ASSERT_NE(slideshow, nullptr);
  EXPECT_NE(slideshow->widget.root().find_object("slide_1"), nullptr);
  env->step(500);
  EXPECT_EQ(g_level_screen, nullptr) << "the slide is still playing";
  s_menu_game_interface* level = wait_for_level(400);
  ASSERT_NE(level, nullptr) << current_name();
  EXPECT_EQ(level->level_scene->name, "level_1");
  // The slide ended by itself, so the level opened under it as it closes:
  // the owl keeps its balloon back until the level has faded in.
  EXPECT_NE(e_gui::t_s_obj::find_child(env->root(), "slideshow_menu"), nullptr);
  EXPECT_EQ(level->balloon_shown, 0);
  ASSERT_TRUE(step_until([&] { return level->balloon_shown == 1; }, 400));
  EXPECT_EQ(e_gui::t_s_obj::find_child(env->root(), "slideshow_menu"), nullptr);
  EXPECT_EQ(level->goal_text, get_text("goal_1"));
  EXPECT_FALSE(level->goal_text.empty());
  // The owl tells it in its balloon, laid out in the balloon's width.
  ASSERT_NE(level->hero, nullptr);
  EXPECT_EQ(level->hero->text, level->goal_text);
  EXPECT_FALSE(level->hero->glyphs.empty());
  EXPECT_FLOAT_EQ(level->hero->balloon.width, level->hero->border_width);
  EXPECT_GT(level->hero->balloon.height, 0.0f);

  // The jigsaw by hand, after its fade-in: each piece to its target quad.
  env->step(200);
  std::vector<mini_game_0::s_piece_0*> pieces = pieces_of(level->level_scene);
  ASSERT_EQ(pieces.size(), 4u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(level->level_complete, 0);
    drag_home(pieces[i]);
    EXPECT_EQ(pieces[i]->loose, 0) << pieces[i]->name;
    expect_same_quad(pieces[i]->local_quad, pieces[i]->rect_must, pieces[i]->name);
  }
  EXPECT_EQ(level->level_scene->won, 1);
  EXPECT_EQ(level->level_complete, 1);
  EXPECT_EQ(user()->level, 1);
  EXPECT_EQ(level->balloon_shown, 0);
  // The banners come letter by letter; a click ends the countdown.
  env->step(100);
  EXPECT_GT(level->banners[0].letter_count(), 0u);
  EXPECT_EQ(current(), level);
  click_at({400, 300});

  // Slide 2, skipped, then level 2.
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  slideshow = dynamic_cast<s_menu_slideshow*>(current());
  ASSERT_NE(slideshow, nullptr);
  EXPECT_NE(slideshow->widget.root().find_object("slide_2"), nullptr);
  env->step(60);
  click("btn_over");
  level = wait_for_level(200);
  ASSERT_NE(level, nullptr) << current_name();
  EXPECT_EQ(level->level_scene->name, "level_2");

  // One piece home; the corner star shows and turns once the fade-in has
  // ended (2 s, then 0.6 s of its pop). The module hid it in on_create.
  e_gui::t_s_obj* star = e_gui::t_s_obj::find_child(level->level_scene, "corner_star");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->visible, 0);
  env->step(320);
  pieces = pieces_of(level->level_scene);
  ASSERT_EQ(pieces.size(), 6u);
  drag_home(pieces[0]);
  ASSERT_EQ(pieces[0]->loose, 0);
  ASSERT_NE(star->sequence, nullptr);
  EXPECT_EQ(star->sequence->name, "glow_evolution");
  EXPECT_EQ(star->state, e_engine::anim_state_playing);
  EXPECT_EQ(star->visible, 1);

  // Esc pauses; "btn_save_exit" keeps the level with the user and writes profile.dat.
  ASSERT_NO_FATAL_FAILURE(click_save_and_leave());
  // The snapshot was taken when the click arrived; the step's update came after it.
  ASSERT_EQ(g_level_screen, level);
  refresh();
  const std::map<std::string, node_state> saved = scene_state(level->level_scene);
  ASSERT_TRUE(user()->has_saved_game());
  const std::string snapshot(reinterpret_cast<const char*>(user()->saved_game->buffer()), user()->saved_game_length);
  {
    using namespace velmora_test;
    const std::string expected =
        profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 1, snapshot));
    EXPECT_EQ(velmora_test::file_bytes(demo_profile_path()), expected);
    // The snapshot opens with the level scene's name.
    EXPECT_EQ(snapshot.substr(0, 11), i32(7) + "level_2");
  }
  ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
  EXPECT_EQ(g_level_screen, nullptr);

  // A new start (the splash pictures gone, for time): the user is back, and
  // level 2 comes back as it was left.
  start_game(true);
  ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
  ASSERT_NE(user(), nullptr);
  EXPECT_EQ(std::wstring(user()->name_view()), L"Ann");
  EXPECT_EQ(user()->level, 1);
  EXPECT_TRUE(user()->has_saved_game());
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  env->step(60);
  click("btn_over");
  // The level screen is built while the slide closes and is updated only
  // once it is current: from there, one update step, like the saved side.
  level = wait_for_level(200);
  ASSERT_NE(level, nullptr) << current_name();
  env->step(1);
  refresh();
  {
    const std::map<std::string, node_state> restored = scene_state(level->level_scene);
    ASSERT_EQ(restored.size(), saved.size());
    for (const auto& [name, was] : saved) {
      SCOPED_TRACE(name);
      ASSERT_EQ(restored.count(name), 1u);
      const node_state& now = restored.at(name);
      EXPECT_EQ(now.visible, was.visible);
      EXPECT_EQ(now.updating, was.updating);
      EXPECT_EQ(now.track, was.track);
      EXPECT_EQ(now.sequence, was.sequence);
      EXPECT_EQ(now.anim_state, was.anim_state);
      EXPECT_DOUBLE_EQ(now.time, was.time);
      // An animated node stands where its animation had it (the snapshot keeps its frame).
      if (was.sequence.empty()) continue;
      expect_same_quad(now.frame_quad, was.frame_quad, name);
      for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(now.frame_colour[k], was.frame_colour[k]);
    }
    EXPECT_EQ(saved.at("corner_star").sequence, "glow_evolution");
    EXPECT_EQ(saved.at("corner_star").visible, 1);
    EXPECT_GT(saved.at("corner_star").time, 0.0);
  }

  // "btn_replay" drops the saved game and builds the level from its file: a
  // piece placed since is loose again, and the star hidden as on_create left it.
  // (The scene takes input once its fade-in of 2 s has ended.)
  env->step(200);
  mini_game_0::s_piece_0* placed = pieces_of(level->level_scene)[2];
  drag_home(placed);
  ASSERT_EQ(placed->loose, 0);
  key(k_key_escape);
  ASSERT_TRUE(wait_for_screen("game_options_menu", 100)) << current_name();
  env->step(40);
  click("btn_replay");
  EXPECT_FALSE(user()->has_saved_game());
  level = wait_for_level(200, level);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->level_scene->name, "level_2");
  for (mini_game_0::s_piece_0* piece : pieces_of(level->level_scene)) EXPECT_EQ(piece->loose, 1) << piece->name;
  EXPECT_EQ(e_gui::t_s_obj::find_child(level->level_scene, "corner_star")->visible, 0);

  // A user past the last level: the closing slide, then the main menu with index 0.
  env->step(40);
  ASSERT_NO_FATAL_FAILURE(click_save_and_leave());
  ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
  user()->level = s_user_record::k_last_level;
  user()->drop_saved_game();
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  slideshow = dynamic_cast<s_menu_slideshow*>(current());
  ASSERT_NE(slideshow, nullptr);
  EXPECT_NE(slideshow->widget.root().find_object("slide_21"), nullptr);
  ASSERT_TRUE(wait_for_quiet_main_menu(1000)) << current_name();
  EXPECT_EQ(g_level_screen, nullptr);
  EXPECT_EQ(user()->level, 0);

  // The exit question quits once its closing animation has run.
  click("btn_quit");
  ASSERT_TRUE(wait_for_screen("exit_menu", 100)) << current_name();
  env->step(40);
  click("btn_exit");
  EXPECT_EQ(game().quit, 0);
  // Still in the tree, closing.
  EXPECT_NE(e_gui::t_s_obj::find_child(env->root(), "exit_menu"), nullptr);
  int steps = 0;
  while (game().quit == 0 && steps < 200) {
    env->step(1);
    ++steps;
  }
  EXPECT_EQ(game().quit, 1);
  EXPECT_GE(steps, 20) << "the question closes over 0.3 s first";
  EXPECT_EQ(env->step(1), test_env::app_type::tick_quit);

  EXPECT_TRUE(no_error_lines(log));
}

// [SECTION] a Cyrillic name asked by "Play", the slide skipped, the skip button

TEST_F(game_flow, NameGivenOnPlayThenSlideAndJigsawAreSkipped) {
  velmora_test::log_capture log;
  start_game(true);
  ASSERT_TRUE(wait_for_screen("name_menu", 300)) << current_name();
  env->step(40);
  // An empty name closes the question without a user, and the menu does not ask again.
  key(k_key_return);
  ASSERT_TRUE(wait_for_quiet_main_menu(200)) << current_name();
  env->step(100);
  EXPECT_EQ(current_name(), "main_menu");
  EXPECT_EQ(user(), nullptr);

  // "Play" without a user asks for the name, then goes straight to the slide.
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("name_menu", 100)) << current_name();
  env->step(40);
  type(u"\u0412\u0435\u0440\u0430");
  key(k_key_return);
  ASSERT_NE(user(), nullptr);
  EXPECT_EQ(std::wstring(user()->name_view()), L"\u0412\u0435\u0440\u0430");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  env->step(60);
  click("btn_over");
  s_menu_game_interface* level = wait_for_level(100);
  ASSERT_NE(level, nullptr) << current_name();
  EXPECT_EQ(level->level_scene->name, "level_1");

  // The skip button recharges over the level's skip_time (28 s) before it works.
  ASSERT_NE(level->btn_skip, nullptr);
  const float skip_time = level->skip_time;
  EXPECT_FLOAT_EQ(skip_time, 28.0f);
  env->step(200);
  click("btn_skip");
  EXPECT_EQ(level->level_complete, 0) << "pressed before its recharge";
  EXPECT_TRUE(step_until([&] { return !level->skip_charge.is_running(); }, 2800));
  EXPECT_TRUE(level->skip_borders[0] && level->skip_borders[0]->visible);
  env->step(60);
  click("btn_skip");
  EXPECT_EQ(level->level_scene->won, 1);
  EXPECT_EQ(level->level_complete, 1);
  EXPECT_EQ(user()->level, 1);
  for (mini_game_0::s_piece_0* piece : pieces_of(level->level_scene)) EXPECT_EQ(piece->loose, 1);

  // The banners stand over the solved level until a click ends the countdown.
  env->step(200);
  EXPECT_GT(level->banners[1].letter_count(), 0u);
  EXPECT_TRUE(level->end_charge.is_running());
  EXPECT_EQ(current(), level);
  click_at({100, 100});
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 200)) << current_name();
  EXPECT_NE(dynamic_cast<s_menu_slideshow*>(current())->widget.root().find_object("slide_2"), nullptr);

  // The profile written at the end holds the Cyrillic name as UTF-16.
  env.reset();
  {
    using namespace velmora_test;
    const std::string bytes = file_bytes(demo_profile_path());
    EXPECT_EQ(bytes.substr(0, 4 + 40), i32(1) + name20(u"\u0412\u0435\u0440\u0430"));
    EXPECT_EQ(bytes.substr(s_profile_store::k_body_offset, 48), record(u"\u0412\u0435\u0440\u0430", 1, ""));
  }
  EXPECT_TRUE(no_error_lines(log));
}
