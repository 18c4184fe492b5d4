// The level screen: entering a level, the active scene's help and skip
// buttons and their recharge, scene_depth, the level's end and what is
// ignored after it, the typed debug words, and a menu file without controls.
#include "game_shell/screens/level_screen.h"

#include <gtest/gtest.h>

#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/button.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/progress.h"
#include "game_shell/scenes/type_factory.h"
#include "tests/game_shell/level_fixture.h"
#include "platform/system.h"
#include "tests/support/log_capture.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using velmora_test::level_fixture;
using velmora_test::module_value;
using velmora_test::probe_game;

// on_create sets the goal 'goal_1', and on_event appends each (name, code) pair to the
// module-level list events, so a test can read the latest entry back through module_value and see
// which click the screen forwarded to the module.
constexpr const char k_recording_module[] =
    "import api_game\n"
    "events = []\n"
    "def on_create():\n    api_game.set_goal('goal_1')\n"
    "def on_event(name, handle, code):\n    events.append((name, code))\n";

// The dynamic_cast yields null when the screen has no level scene or the scene is not a
// probe_game, so each caller checks the result with ASSERT_NE before using it.
probe_game* scene_of(s_menu_game_interface* screen) { return dynamic_cast<probe_game*>(screen->level_scene); }

// Sends a debug word the way typing would, one on_char call per character; the loop stops at the
// terminating null, so an empty word sends nothing.
void type(s_menu_game_interface* screen, const char* word) {
  for (const char* c = word; *c; ++c) screen->on_char(*c);
}

// Steps until the condition holds; the number of steps taken, or -1.
template <class F>
int steps_until(level_fixture& level, F condition, int limit) {
  // Counting starts at 1, so the result is the number of world steps taken, including the step
  // after which the condition first held; the condition is checked only after a step, never before
  // the first.
  for (int n = 1; n <= limit; ++n) {
    level.world.step();
    if (condition()) return n;
  }
  // -1 means the condition still failed after limit steps; a caller's EXPECT_NEAR against a
  // positive count then fails instead of the loop running on.
  return -1;
}

TEST(level_screen, entering_builds_the_scene_binds_the_module_and_makes_the_scene_active) {
  velmora_test::require_python();
  // A fresh fixture per test, so no screen, scene or user carries over from an earlier test.
  level_fixture level;
  // The scene asks for a 5 s help charge and a 3 s skip charge, and the named module is the
  // recording one, so forwarded events can be checked at the end.
  level.level(2, "<probe_game help_time=\"5\" skip_time=\"3\">level_enter<sprite>lamp</sprite></probe_game>",
              "level_enter", k_recording_module);
  level.user(1);
  s_menu_game_interface* screen = level.enter();
  ASSERT_NE(screen, nullptr);
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(screen->children[0], scene) << "the scene is drawn under the controls";
  EXPECT_EQ(scene->visible, 1);
  EXPECT_EQ(scene->updating, 1);
  EXPECT_EQ(screen->active_scene, scene);
  // Depth 0: no game is open on top of the level scene.
  EXPECT_EQ(screen->scene_depth, 0);
  EXPECT_EQ(screen->bridge().module_name(), "level_enter");
  EXPECT_EQ(screen->goal_text, L"Find the key");
  EXPECT_EQ(screen->balloon_shown, 1);
  EXPECT_EQ(screen->balloon_ready, 1);
  ASSERT_NE(screen->btn_help, nullptr);
  // Help starts ready, with its full 5 s duration but not running; skip starts disabled with its
  // whole 3 s left. Skip recharges from the moment the level is entered, while help waits for a
  // hint.
  EXPECT_EQ(screen->btn_help->button_state, e_gui::button_state_normal);
  EXPECT_FLOAT_EQ(screen->help_charge.duration, 5.0f);
  EXPECT_FALSE(screen->help_charge.is_running());
  EXPECT_EQ(screen->btn_skip->button_state, e_gui::button_state_disabled);
  EXPECT_FLOAT_EQ(screen->skip_charge.remaining, 3.0f);
  // Clicks of the screen's own buttons reach the module too.
  screen->on_child_event(e_gui::gui_event_click, screen->btn_goals);
  // The last recorded event is the goals button's name with code 0, which shows the screen passes
  // its own button clicks on to the module.
  EXPECT_EQ(module_value("level_enter", "events[-1]"), "('btn_goals', 0)");
}

// hint_result decides whether the scene reports the hint as shown; only a shown hint starts the 5
// s recharge.
TEST(level_screen, help_recharges_only_after_a_shown_hint) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game help_time=\"5\">level_help</probe_game>");
  s_menu_game_interface* screen = level.enter();
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  // A refused hint leaves help ready.
  scene->hint_result = 0;
  screen->on_child_event(e_gui::gui_event_click, screen->btn_help);
  EXPECT_EQ(scene->hints_asked, 1);
  EXPECT_FALSE(screen->help_charge.is_running());
  EXPECT_EQ(screen->btn_help->button_state, e_gui::button_state_normal);

  scene->hint_result = 1;
  screen->on_child_event(e_gui::gui_event_click, screen->btn_help);
  EXPECT_EQ(scene->hints_asked, 2);
  EXPECT_TRUE(screen->help_charge.is_running());
  EXPECT_EQ(screen->btn_help->button_state, e_gui::button_state_disabled);
  EXPECT_EQ(screen->progress_help->visible, 1);
  // Asking again while it recharges asks nothing.
  screen->on_child_event(e_gui::gui_event_click, screen->btn_help);
  EXPECT_EQ(scene->hints_asked, 2);
  // 250 steps of 10 ms are 2.5 s of the 5 s charge, so the progress bar aims at half.
  level.world.step(250);
  EXPECT_NEAR(screen->progress_help->target_value, 0.5f, 0.01f);
  // more counts the steps still needed; 250 + more comes to about 500 steps, the full 5 s.
  const int more = steps_until(level, [&] { return !screen->help_charge.is_running(); }, 300);
  EXPECT_NEAR(250 + more, 500, 1) << "5 s of 10 ms steps";
  EXPECT_EQ(screen->btn_help->button_state, e_gui::button_state_normal);
  // The progress bar hides again once the charge ends.
  EXPECT_EQ(screen->progress_help->visible, 0);
}

// skip_time 2 means 200 steps of 10 ms before skip is ready.
TEST(level_screen, skip_recharges_after_every_change_of_the_active_scene) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game skip_time=\"2\" help_time=\"0\">level_skip</probe_game>");
  level.world.write("data/game_a.xml", "<probe_game skip_time=\"1\" help_time=\"4\">game_a</probe_game>");
  s_menu_game_interface* screen = level.enter();
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  // help_time 0 hides the help button.
  EXPECT_EQ(screen->btn_help->button_state, e_gui::button_state_disabled);
  EXPECT_EQ(screen->btn_help->fade_state, e_gui::fade_state_fading_out);
  // Not ready before its recharge.
  screen->on_child_event(e_gui::gui_event_click, screen->btn_skip);
  EXPECT_EQ(scene->won, 0);
  const int steps = steps_until(level, [&] { return !screen->skip_charge.is_running(); }, 300);
  EXPECT_NEAR(steps, 200, 1);
  EXPECT_EQ(screen->btn_skip->button_state, e_gui::button_state_normal);
  EXPECT_EQ(screen->skip_borders[0]->visible, 1);

  // A mini-game becomes active: skip recharges again, for its own time.
  auto* game = dynamic_cast<probe_game*>(create_scene_object("data\\game_a", scene));
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(screen->active_scene, game);
  EXPECT_FLOAT_EQ(screen->skip_charge.remaining, 1.0f);
  EXPECT_EQ(screen->btn_skip->button_state, e_gui::button_state_disabled);
  EXPECT_EQ(screen->skip_borders[0]->visible, 0);
  EXPECT_NEAR(steps_until(level, [&] { return !screen->skip_charge.is_running(); }, 200), 100, 1);
  // Skipping wins the mini-game, not the level.
  game->activate(1);
  screen->on_child_event(e_gui::gui_event_click, screen->btn_skip);
  EXPECT_EQ(game->won, 1);
  EXPECT_EQ(scene->won_children, std::vector<s_game_basis*>{game});
  EXPECT_EQ(screen->level_complete, 0);
}

TEST(level_screen, the_level_scenes_times_return_when_every_game_on_top_has_closed) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game help_time=\"9\" skip_time=\"0\">level_depth</probe_game>");
  // Only the outer game has a closing animation (0.1 s); the inner one closes at once.
  level.world.write("data/outer.xml", "<probe_game help_time=\"4\" dact_anim=\"close\" dact_d=\"0.1\">outer</probe_game>");
  level.world.write("data/inner.xml", "<probe_game help_time=\"6\">inner</probe_game>");
  s_menu_game_interface* screen = level.enter();
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  auto* outer = as_game(create_scene_object("data\\outer", scene));
  auto* inner = as_game(create_scene_object("data\\inner", scene));
  ASSERT_TRUE(outer && inner);
  // Each built game on top of the level scene adds one to scene_depth; the active scene and
  // help_time follow the newest one, inner, at 6.
  EXPECT_EQ(screen->scene_depth, 2);
  EXPECT_EQ(screen->active_scene, inner);
  EXPECT_FLOAT_EQ(screen->help_time, 6.0f);
  outer->activate(1);
  inner->activate(1);  // closes the outer game first (its closing animation starts)
  inner->activate(0);  // no closing animation: closed at once
  // Depth drops to 1 as inner closes, yet inner stays active because outer is still playing its
  // close.
  EXPECT_EQ(screen->scene_depth, 1);
  EXPECT_EQ(screen->active_scene, inner) << "an outer game is still open";
  // 10 steps of 10 ms cover outer's 0.1 s close; then depth is 0 and the level scene's help time
  // of 9 returns.
  level.world.step(10);  // the outer game's closing animation ends
  EXPECT_EQ(outer->visible, 0);
  EXPECT_EQ(screen->scene_depth, 0);
  EXPECT_EQ(screen->active_scene, scene);
  EXPECT_FLOAT_EQ(screen->help_time, 9.0f);
}

TEST(level_screen, a_game_closed_again_or_never_opened_keeps_the_open_games_times) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game help_time=\"9\">level_twice</probe_game>");
  level.world.write("data/game_a.xml", "<probe_game help_time=\"4\">game_a</probe_game>");
  level.world.write("data/game_b.xml", "<probe_game help_time=\"6\">game_b</probe_game>");
  level.world.write("data/game_c.xml", "<probe_game help_time=\"3\">game_c</probe_game>");
  s_menu_game_interface* screen = level.enter();
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  auto* a = as_game(create_scene_object("data\\game_a", scene));
  auto* b = as_game(create_scene_object("data\\game_b", scene));
  ASSERT_TRUE(a && b);
  a->activate(1);
  a->activate(0);
  b->activate(1);
  ASSERT_EQ(screen->active_scene, b);
  a->activate(0);  // closed a second time
  EXPECT_EQ(screen->active_scene, b);
  EXPECT_FLOAT_EQ(screen->help_time, 6.0f);
  auto* c = as_game(create_scene_object("data\\game_c", scene));
  ASSERT_NE(c, nullptr);
  b->activate(1);
  // c was never opened, so closing it leaves b as the level scene's open child; c stays active
  // because building it made it so.
  c->activate(0);  // never opened
  EXPECT_EQ(screen->active_scene, c);
  EXPECT_EQ(scene->open_child, b);
}

TEST(level_screen, a_game_reopened_after_its_close_is_active_again_and_a_plate_never_is) {
  velmora_test::require_python();
  level_fixture level;
  // plate is a probe_game inside the level's own file, not one built by create_scene_object.
  level.level(1, "<probe_game help_time=\"9\">level_reopen<probe_game help_time=\"2\">plate</probe_game></probe_game>");
  level.world.write("data/game_a.xml", "<probe_game help_time=\"4\">game_a</probe_game>");
  level.world.write("data/game_b.xml",
                    "<probe_game help_time=\"6\" act_anim=\"open\" act_d=\"0.1\" dact_anim=\"close\" dact_d=\"0.1\">"
                    "game_b</probe_game>");
  s_menu_game_interface* screen = level.enter();
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  auto* plate = as_game(e_gui::t_s_obj::find_child(scene, "plate"));
  auto* a = as_game(create_scene_object("data\\game_a", scene));
  ASSERT_TRUE(plate && a);
  a->activate(1);
  a->activate(0);
  ASSERT_EQ(screen->active_scene, scene);
  // Reopened without an opening animation: active at once.
  a->activate(1);
  EXPECT_EQ(screen->active_scene, a);
  EXPECT_EQ(screen->scene_depth, 1);
  EXPECT_FLOAT_EQ(screen->help_time, 4.0f);

  // A sibling's first opening closes it (the sibling was made active when built).
  auto* b = as_game(create_scene_object("data\\game_b", scene));
  ASSERT_NE(b, nullptr);
  b->activate(1);
  EXPECT_EQ(a->visible, 0);
  EXPECT_EQ(screen->active_scene, b);
  EXPECT_EQ(screen->scene_depth, 1);
  // 11 steps, one more than the 0.1 s animation, so the animation has surely ended before the next
  // call.
  level.world.step(11);
  b->activate(0);
  level.world.step(11);
  ASSERT_EQ(b->visible, 0);
  ASSERT_EQ(screen->active_scene, scene);
  // Reopened with an opening animation: active as the animation starts, as
  // its build made it at the first opening.
  b->activate(1);
  // The opening animation has only started, yet b is already the active scene.
  EXPECT_EQ(b->state, e_engine::anim_state_playing);
  EXPECT_EQ(screen->active_scene, b);
  EXPECT_EQ(screen->scene_depth, 1);
  level.world.step(11);

  // Reopened over an open sibling whose closing animation then plays: it stays active.
  a->activate(1);
  EXPECT_EQ(screen->active_scene, a);
  level.world.step(11);
  EXPECT_EQ(b->visible, 0);
  EXPECT_EQ(screen->active_scene, a);
  EXPECT_EQ(screen->scene_depth, 1);
  EXPECT_FLOAT_EQ(screen->help_time, 4.0f);
  a->activate(0);
  EXPECT_EQ(screen->active_scene, scene);
  EXPECT_EQ(screen->scene_depth, 0);
  EXPECT_FLOAT_EQ(screen->help_time, 9.0f);

  // A game of the level's own file is opened again and again without taking the buttons.
  for (int round = 0; round < 2; ++round) {
    // Opening the level file's own plate leaves the level scene active; over two rounds depth
    // stays 0 and help stays at 9.
    plate->activate(1);
    EXPECT_EQ(screen->active_scene, scene) << "round " << round;
    plate->activate(0);
  }
  EXPECT_EQ(screen->scene_depth, 0);
  EXPECT_FLOAT_EQ(screen->help_time, 9.0f);
}

TEST(level_screen, a_negative_help_or_skip_time_hides_its_button_with_one_content_error) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game help_time=\"-5\" skip_time=\"-1\">level_negative</probe_game>");
  // The capture starts before enter so that it catches the content errors raised while the level
  // loads.
  velmora_test::log_capture log;
  s_menu_game_interface* screen = level.enter();
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  // Negative times are stored as 0, which hides both buttons just as a time of 0 does.
  EXPECT_EQ(scene->help_time, 0.0f);
  EXPECT_EQ(scene->skip_time, 0.0f);
  EXPECT_EQ(screen->btn_help->button_state, e_gui::button_state_disabled);
  EXPECT_EQ(screen->btn_help->fade_state, e_gui::fade_state_fading_out);
  EXPECT_EQ(screen->btn_skip->fade_state, e_gui::fade_state_fading_out);
  std::vector<std::string> errors;
  for (const std::string& line : log.lines()) {
    if (line.find("is below 0") != std::string::npos) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("loc_1_1.xml:1: skip_time=\"-1\" is below 0"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("loc_1_1.xml:1: help_time=\"-5\" is below 0"), std::string::npos) << errors[1];
}

TEST(level_screen, the_level_end_keeps_no_font_reference_but_the_banners_own) {
  velmora_test::require_python();
  level_fixture level;
  // The banners need fonts, and the font cache needs a texture cache that has been initialised.
  level.world.app.texture_cache = new e_engine::s_texture_cache();
  ASSERT_TRUE(level.world.app.texture_cache->init());
  level.world.app.font_cache = new e_engine::s_font_cache(level.world.app.texture_cache);
  // A 16x8 white image with one glyph for code 101, the letter e; both font files use the same
  // description.
  const std::string image =
      tools::encode_tga(tools::s_canvas(16, 8, {0xFF, 0xFF, 0xFF, 0xFF}), {32, false, true});
  level.world.write("data/fonts/f.tga", image);
  const char* font_xml = "<font img=\"f.tga\" cnt=\"1\" ascent=\"6\" descent=\"2\"><g r=\"0,0,4,8\" w=\"5\" code=\"101\" /></font>";
  level.world.write("data/fonts/timesnewromancyr14.xml", font_xml);
  level.world.write("data/fonts/small.xml", font_xml);
  e_engine::s_font_cache* fonts = level.world.app.font_cache;
  ASSERT_TRUE(fonts->load_font("data\\fonts\\timesnewromancyr14.xml"));
  ASSERT_TRUE(fonts->load_font("data\\fonts\\small.xml"));
  e_engine::s_font* big = fonts->find_font("timesnewromancyr14");
  e_engine::s_font* small = fonts->find_font("small");
  // Counts taken before the level, so only the references the level end adds are compared.
  const int big_before = big->ref_count;
  const int small_before = small->ref_count;

  level.level(1, "<probe_game>level_banners</probe_game>");
  level.user(0);
  s_menu_game_interface* screen = level.enter();
  ASSERT_NE(scene_of(screen), nullptr);
  // A win of the level scene ends the level and puts up the banners.
  scene_of(screen)->set_won();
  ASSERT_EQ(screen->level_complete, 1);
  // "Well done" has an e: the first banner holds the big font, no more.
  EXPECT_EQ(big->ref_count, big_before + 1);
  EXPECT_EQ(small->ref_count, small_before) << "no letter of its text is in the font";
  // The banners' own references go with them (their own tests show it).
}

TEST(level_screen, fast_recharge_restarts_running_charges_and_shortens_new_ones) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game help_time=\"30\" skip_time=\"40\">level_fast</probe_game>");
  level.world.write("data/game_b.xml", "<probe_game help_time=\"20\" skip_time=\"20\">game_b</probe_game>");
  s_menu_game_interface* screen = level.enter();
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  // The help click starts the 30 s help charge, so the fast word has a running charge to cut.
  screen->on_child_event(e_gui::gui_event_click, screen->btn_help);
  ASSERT_TRUE(screen->help_charge.is_running());
  // The fast word sets the global g_fast_help and cuts every running charge to 1 s remaining.
  type(screen, screen->k_word_fast);
  EXPECT_TRUE(g_fast_help);
  EXPECT_FLOAT_EQ(screen->help_charge.remaining, 1.0f);
  EXPECT_FLOAT_EQ(screen->skip_charge.remaining, 1.0f);
  EXPECT_EQ(scene->won, 0) << "the typed word reaches no scene";
  // Charges started after that, here for game_b, last 1 s instead of game_b's own 20 s, which is
  // about 100 steps.
  create_scene_object("data\\game_b", scene);
  EXPECT_FLOAT_EQ(screen->help_charge.duration, 1.0f);
  EXPECT_FLOAT_EQ(screen->skip_charge.duration, 1.0f);
  EXPECT_NEAR(steps_until(level, [&] { return !screen->skip_charge.is_running(); }, 200), 100, 1);
  // Off again: what runs keeps running as it is.
  screen->on_child_event(e_gui::gui_event_click, screen->btn_help);
  // Typing the word again clears the global, so later tests start without it; the charge already
  // running keeps its 1 s duration.
  type(screen, screen->k_word_fast);
  EXPECT_FALSE(g_fast_help);
  EXPECT_FLOAT_EQ(screen->help_charge.duration, 1.0f);
}

TEST(level_screen, a_win_of_the_level_scene_ends_the_level_once) {
  velmora_test::require_python();
  level_fixture level;
  // A user at index 3 playing level 4: the win raises the index to 4.
  level.level(4, "<probe_game help_time=\"5\" skip_time=\"1\">level_win</probe_game>");
  s_user_record* user = level.user(3);
  s_menu_game_interface* screen = level.enter();
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  scene->set_won();
  EXPECT_EQ(screen->level_complete, 1);
  EXPECT_EQ(user->level, 4);
  // The end count runs, and the menu and help buttons fade out.
  EXPECT_TRUE(screen->end_charge.is_running());
  EXPECT_EQ(screen->btn_menu->fade_state, e_gui::fade_state_fading_out);
  EXPECT_EQ(screen->btn_help->fade_state, e_gui::fade_state_fading_out);
  // After the end: a second win, the '!' key, the debug word, Esc and the
  // options button change nothing.
  scene->won = 0;
  scene->set_won();
  scene->on_char('!');
  type(screen, screen->k_word_win);
  screen->on_key_up(27);
  screen->on_child_event(e_gui::gui_event_click, screen->btn_menu);
  EXPECT_EQ(user->level, 4);
  EXPECT_EQ(level.screen("game_options_menu"), nullptr);
  EXPECT_EQ(level.screen("slideshow_menu"), nullptr);
  // The count of 10 s moves on to the next story slide.
  EXPECT_NEAR(steps_until(level, [&] { return level.screen("slideshow_menu") != nullptr; }, 1100), 1000, 1);
}

TEST(level_screen, a_click_during_the_count_ends_it_and_still_reaches_the_scene) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game>level_click</probe_game>");
  s_menu_game_interface* screen = level.enter();
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  scene->set_won();
  // One step into the end count, so the click lands while the count runs.
  level.world.step(10);
  float point[2] = {400.0f, 300.0f};
  // The screen returns the scene's own answer to the press, the scene counts it, and the count
  // drops to 0, so the slide-show opens at once.
  EXPECT_EQ(screen->on_mouse_down(point, e_gui::mouse_left), scene->press_result);
  EXPECT_EQ(scene->presses, 1);
  EXPECT_EQ(screen->end_charge.remaining, 0.0f);
  EXPECT_NE(level.screen("slideshow_menu"), nullptr);
}

TEST(level_screen, level_back_lowers_the_index_but_not_below_zero) {
  velmora_test::require_python();
  struct back_case {
    int level_index;
    int after;
  };
  // Each case is an index before and after '!': 5 drops to 4, while 0 stays at 0.
  for (const back_case c : {back_case{0, 0}, back_case{5, 4}}) {
    level_fixture level;
    level.level(c.level_index + 1, "<probe_game>level_back</probe_game>");
    level.world.write("data/game_c.xml", "<probe_game>game_c</probe_game>");
    s_user_record* user = level.user(c.level_index);
    s_menu_game_interface* screen = level.enter();
    probe_game* scene = scene_of(screen);
    ASSERT_NE(scene, nullptr);
    // '!' typed in a mini-game ends the level.
    auto* game = as_game(create_scene_object("data\\game_c", scene));
    ASSERT_NE(game, nullptr);
    game->activate(1);
    // '!' reaches the screen while a mini-game is open, and it still ends the whole level.
    screen->on_char('!');
    EXPECT_EQ(screen->level_complete, 1);
    EXPECT_EQ(user->level, c.after);
  }
}

TEST(level_screen, esc_and_the_options_button_open_the_in_game_options) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game>level_esc</probe_game>");
  s_menu_game_interface* screen = level.enter();
  // 1 means the screen took the key.
  EXPECT_EQ(screen->on_key_up(27), 1);
  EXPECT_NE(level.screen("game_options_menu"), nullptr);
  EXPECT_EQ(g_level_screen, screen) << "the level screen stays where it is";
}

TEST(level_screen, the_debug_word_ends_the_level_at_once_and_only_once) {
  velmora_test::require_python();
  level_fixture level;
  level.level(3, "<probe_game>level_word</probe_game>");
  s_user_record* user = level.user(2);
  s_menu_game_interface* screen = level.enter();
  // Stray characters before the word do not stop it from being recognised; the second word finds
  // the level already ended, so the index goes from 2 to 3 only once.
  type(screen, "xx");
  type(screen, screen->k_word_win);
  type(screen, screen->k_word_win);
  EXPECT_EQ(user->level, 3);
  EXPECT_NE(level.screen("slideshow_menu"), nullptr);
}

TEST(level_screen, the_menu_word_goes_back_to_the_main_menu) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game>level_menu_word</probe_game>");
  s_menu_game_interface* screen = level.enter();
  // The menu word opens the main menu without ending the level.
  type(screen, screen->k_word_menu);
  EXPECT_NE(level.screen("main_menu"), nullptr);
}

TEST(level_screen, a_closed_level_gives_its_freed_heap_back_once_its_tree_is_gone) {
  velmora_test::require_python();
  level_fixture level;
  level.level(1, "<probe_game>level_trim</probe_game>");
  s_menu_game_interface* screen = level.enter();
  // The count before the level screen closes.
  const unsigned before = platform::release_free_memory();
  type(screen, screen->k_word_menu);
  ASSERT_NE(level.screen("main_menu"), nullptr);
  // Waits up to 50 steps for the closing screen to clear g_level_screen, that is, for its tree to
  // be gone.
  EXPECT_EQ(steps_until(level, [] { return g_level_screen == nullptr; }, 50) >= 0, true);
  // The count includes the call just below: one more than that means the
  // closing screen asked once.
  EXPECT_EQ(platform::release_free_memory(), before + 2);
}

TEST(level_screen, a_menu_file_without_controls_and_no_user_plays_the_first_level) {
  velmora_test::require_python();
  // A menu file with a hero and no controls, and no user is created.
  level_fixture level("<menu><hero>sprHero</hero></menu>");
  level.level(1, "<probe_game help_time=\"5\" skip_time=\"5\">level_bare</probe_game>", "level_bare",
              "import api_game\ndef on_create():\n    api_game.set_goal('goal_2')\n");
  s_menu_game_interface* screen = level.enter();
  ASSERT_NE(screen, nullptr);
  probe_game* scene = scene_of(screen);
  ASSERT_NE(scene, nullptr);
  // Without buttons nothing is made the active scene, but the module's goal is still shown.
  EXPECT_EQ(screen->active_scene, nullptr) << "no buttons: no active scene";
  EXPECT_EQ(screen->goal_text, L"Open the door");
  // Each click carries only a button's name, with no button behind it.
  for (const char* name : {"btn_help", "btn_skip", "btn_goals", "btn_menu"}) {
    e_gui::t_s_obj fake;
    fake.name = name;
    screen->on_child_event(e_gui::gui_event_click, &fake);
  }
  // 800 steps are 8 s, after which the balloon has closed even though there is no hero.
  level.world.step(800);  // the balloon closes without a hero
  EXPECT_EQ(screen->balloon_shown, 0);
  // A new goal text opens the balloon again.
  screen->set_goal_text(L"new goal");
  EXPECT_EQ(screen->balloon_shown, 1);
  float point[2] = {1.0f, 1.0f};
  screen->on_mouse_move(point);
  screen->on_mouse_down(point, e_gui::mouse_left);
  scene->set_won();
  EXPECT_EQ(screen->level_complete, 1);
  velmora_test::log_capture log;
  // 1001 steps, one past the 10 s end count.
  level.world.step(1001);
  // The story slide of level 2 was asked for (this fixture has none, so the
  // slide-show screen may already have gone on to the next level).
  EXPECT_TRUE(level.screen("slideshow_menu") != nullptr || log.contains("scene_1.xml") ||
              log.contains("scene_2.xml"));
}

TEST(level_screen, a_missing_level_file_leaves_the_screen_without_a_scene) {
  velmora_test::require_python();
  level_fixture level;
  velmora_test::log_capture log;
  // No level file is written, so entering logs the missing loc_1_1.xml and leaves the screen with
  // neither a scene nor a module.
  s_menu_game_interface* screen = level.enter();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->level_scene, nullptr);
  EXPECT_EQ(screen->module, nullptr);
  EXPECT_TRUE(log.contains("loc_1_1.xml"));
  float point[2] = {1.0f, 1.0f};
  // Input still reaches the screen: the press returns 1, the character returns 0, and a step runs
  // with no scene.
  EXPECT_EQ(screen->on_mouse_down(point, e_gui::mouse_left), 1);
  EXPECT_EQ(screen->on_char('~'), 0);
  level.world.step(10);
}

}  // namespace
