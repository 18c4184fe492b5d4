// Every child game of the demo opened by a click on its opener (which shows
// the puzzle cursor) right after its level has faded in: the owl's balloon
// tells the game's own instruction (inside the screen, above the bar), the
// hint button hides (no child game has hints), and once the game closes
// without a win, as a plate opened over it would close it, the level's goal
// comes back. With
// VELMORA_E2E_SHOTS naming a folder, each game's opening frame is written
// there (instruction_<game>) to be looked at. Also a game closed unwon and
// reopened from its prop: it is the scene the level screen acts on again,
// the hint button hides again (reopened_<game> is its frame), and the next
// close gives the level its goal and hint button back. And a game left open
// by "Save and leave": the next start reopens it with its instruction in the
// balloon after the level's fade-in (restored_<game> is its frame), and its
// unwon close brings the level's goal back; the timed interlude left open so
// still ends with its timer and shows its reward.
#include <gtest/gtest.h>

#include <string>

#include "engine_library/cursor.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/widgets/button.h"
#include "game_shell/screens/hero.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;

struct opening_case {
  int level;           // the demo's level number
  const char* opener;  // the prop in the level scene
  const char* game;    // the child game's name; its instruction is play_<game>
};

const opening_case k_cases[] = {
    {3, "target_board", "loc_3_2"}, {4, "firework_crate", "loc_4_2"}, {5, "water_tap", "loc_5_2"},
    {6, "fuse_box", "loc_6_2"},     {7, "picture_frame", "jigsaw_7"}, {7, "inlay_stone", "loc_7_2"},
    {8, "spray_can", "loc_8_2"},    {9, "card_deck", "loc_9_2"},      {10, "spring_toy", "loc_10_2"},
    {11, "marble_box", "loc_11_2"}, {12, "landing_net", "loc_12_2"},  {13, "aquarium", "loc_13_2"},
    {15, "inlay_box", "loc_15_2"},  {16, "sand_bags", "loc_16_2"},    {17, "rope_coil", "loc_17_2"},
    {18, "float_bowl", "loc_18_2"},
};

// The player is at the case's level; its child game is a direct child of the
// level scene once attached.
template <class Case>
class child_game_test : public game_fixture, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    write_bytes(demo_profile_path(),
                profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", this->GetParam().level - 1, "")));
  }
  s_game_basis* child_game() const {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return scene ? as_game(e_gui::t_s_obj::find_child(scene, this->GetParam().game)) : nullptr;
  }
  // A click on the prop opens the game; true once its opening has ended.
  bool open_from_prop() {
    click_at(where(this->GetParam().opener));
    return step_until(
        [&] {
          s_game_basis* g = child_game();
          return g && g->activated == 1 && g->visible == 1 && g->state != e_engine::anim_state_playing;
        },
        300);
  }
};

class game_instructions : public child_game_test<opening_case> {
 protected:
  static bool balloon_tells(const s_menu_game_interface* level, const std::wstring& text) {
    return level->balloon_shown == 1 && level->goal_text == text && level->hero != nullptr;
  }
};

TEST_P(game_instructions, OpeningTellsTheGameAndAnUnwonCloseBringsTheLevelGoalBack) {
  const opening_case& c = GetParam();
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(c.level);
  ASSERT_NE(level, nullptr);
  const std::wstring level_goal = get_text(("goal_" + std::to_string(c.level)).c_str());
  const std::wstring instruction = get_text((std::string("play_") + c.game).c_str());
  ASSERT_FALSE(instruction.empty()) << "no text play_" << c.game;
  EXPECT_TRUE(balloon_tells(level, level_goal)) << "the level's goal after its fade-in";

  // The opener shows the puzzle cursor under the pointer, also with a
  // creature (a simple object) elsewhere in the scene.
  const point opener = where(c.opener);
  mouse(platform::wm_mousemove, opener);
  const auto* cursors = env->app().cursor_mgr;
  EXPECT_EQ(std::string(cursors ? cursors->current_cursor_name() : ""), "puzzle") << "over " << c.opener;

  ASSERT_TRUE(open_from_prop()) << c.opener << " does not open " << c.game;
  s_game_basis* game = child_game();
  // The inlay tells it once its chute has filled, the hook game once its
  // opening has slid down the shaft; the others at once.
  EXPECT_TRUE(step_until([&] { return balloon_tells(level, instruction); }, 600))
      << "the balloon does not tell play_" << c.game;
  // The balloon's frame stays on screen, above the bar.
  const s_balloon_frame& frame = level->hero->balloon;
  EXPECT_GE(frame.top, 0.0f);
  EXPECT_GE(frame.left, 0.0f);
  EXPECT_LE(frame.left + frame.width, 800.0f);
  EXPECT_LE(frame.top + frame.height, 520.0f);
  // The fades of the level screen's buttons end within a second.
  env->step(120);
  EXPECT_EQ(level->btn_help->fade_state, e_gui::fade_state_hidden) << "the hint button shows in " << c.game;
  EXPECT_EQ(level->btn_help->button_state, e_gui::button_state_disabled) << "the hint button is enabled in " << c.game;
  shoot((std::string("instruction_") + c.game).c_str());

  // Closed unwon: the goal of the level is told again.
  game->activate(0);
  ASSERT_TRUE(step_until([&] { return game->visible == 0; }, 300)) << c.game << " does not close";
  env->step(10);
  EXPECT_TRUE(balloon_tells(level, level_goal)) << "the level's goal does not come back";
  EXPECT_EQ(level->level_complete, 0);
  EXPECT_TRUE(no_error_lines(log));
}

INSTANTIATE_TEST_SUITE_P(Demo, game_instructions, ::testing::ValuesIn(k_cases),
                         [](const ::testing::TestParamInfo<opening_case>& info) {
                           return std::string(info.param.game);
                         });

// One game that opens at once and one whose opening plays an animation.
struct reopening_case {
  int level;
  const char* opener;
  const char* game;
  bool opening_anim;  // the game's act_anim is set
};

const reopening_case k_reopening_cases[] = {
    {11, "marble_box", "loc_11_2", false},
    {12, "landing_net", "loc_12_2", true},
};

class game_reopening : public child_game_test<reopening_case> {
 protected:
  // The demo's child games are modal and cover the screen, and none has a
  // close control: an unwon close is the level script's
  // (api_game.activate_game(game, 0)), which is this call.
  bool close_unwon(s_game_basis* game) {
    game->activate(0);
    const bool closed = step_until([&] { return game->visible == 0; }, 300);
    env->step(120);  // the level screen's button fades end
    return closed && game->won == 0;
  }
  void expect_game_acts(s_menu_game_interface* level, s_game_basis* game, const char* when) {
    EXPECT_EQ(level->active_scene, game) << when;
    EXPECT_EQ(level->scene_depth, 1) << when;
    EXPECT_EQ(level->goal_text, get_text((std::string("play_") + GetParam().game).c_str())) << when;
    EXPECT_EQ(level->btn_help->fade_state, e_gui::fade_state_hidden) << "the hint button shows " << when;
    EXPECT_EQ(level->btn_help->button_state, e_gui::button_state_disabled) << when;
    const auto* cursors = env->app().cursor_mgr;
    EXPECT_EQ(std::string(cursors ? cursors->current_cursor_name() : ""), "arrow") << "the opener's cursor stays " << when;
  }
  void expect_level_acts(s_menu_game_interface* level, const char* when) {
    EXPECT_EQ(level->active_scene, level->level_scene) << when;
    EXPECT_EQ(level->scene_depth, 0) << when;
    EXPECT_EQ(level->goal_text, get_text(("goal_" + std::to_string(GetParam().level)).c_str())) << when;
    EXPECT_EQ(level->btn_help->fade_state, e_gui::fade_state_shown) << "no hint button " << when;
    EXPECT_EQ(level->btn_help->button_state, e_gui::button_state_normal) << when;
  }
};

TEST_P(game_reopening, AGameReopenedAfterAnUnwonCloseIsTheSceneTheLevelScreenActsOn) {
  const reopening_case& c = GetParam();
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(c.level);
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->btn_help != nullptr && level->level_scene->help_time > 0.0f);

  ASSERT_TRUE(open_from_prop()) << c.opener << " does not open " << c.game;
  s_game_basis* game = child_game();
  EXPECT_EQ(game->act_anim.empty(), !c.opening_anim);
  env->step(120);
  expect_game_acts(level, game, "at the first opening");

  ASSERT_TRUE(close_unwon(game)) << c.game;
  expect_level_acts(level, "after the first close");

  // Reopened: the game is attached already, so nothing is built this time.
  ASSERT_TRUE(open_from_prop()) << c.opener << " does not reopen " << c.game;
  EXPECT_EQ(child_game(), game);
  env->step(120);
  expect_game_acts(level, game, "after reopening");
  shoot((std::string("reopened_") + c.game).c_str());

  ASSERT_TRUE(close_unwon(game)) << c.game;
  expect_level_acts(level, "after the second close");
  EXPECT_EQ(level->level_complete, 0);
  EXPECT_TRUE(no_error_lines(log));
}

INSTANTIATE_TEST_SUITE_P(Demo, game_reopening, ::testing::ValuesIn(k_reopening_cases),
                         [](const ::testing::TestParamInfo<reopening_case>& info) {
                           return std::string(info.param.game);
                         });

class game_restoring : public child_game_test<opening_case> {
 protected:
  // The game opened from its prop, then "Save and leave" from the pause menu
  // while it is open; the caller checks with ASSERT_NO_FATAL_FAILURE.
  void save_and_leave_with_the_game_open() {
    const opening_case& c = this->GetParam();
    start_game(true);
    ASSERT_NE(enter_level(c.level), nullptr);
    ASSERT_TRUE(open_from_prop()) << c.opener << " does not open " << c.game;
    env->step(60);
    ASSERT_NO_FATAL_FAILURE(click_save_and_leave());
    ASSERT_TRUE(user()->has_saved_game());
    ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
  }
};

TEST_P(game_restoring, AGameSavedOpenIsReopenedTellingItsInstruction) {
  const opening_case& c = GetParam();
  log_capture log;
  ASSERT_NO_FATAL_FAILURE(save_and_leave_with_the_game_open());

  // The next start: the level comes back with the game open, and once the
  // level has faded in the balloon still tells how the game is played.
  start_game(true);
  s_menu_game_interface* level = enter_level(c.level);
  ASSERT_NE(level, nullptr);
  s_game_basis* game = child_game();
  ASSERT_NE(game, nullptr) << c.game << " is not restored";
  EXPECT_EQ(game->visible, 1);
  EXPECT_EQ(level->active_scene, game);
  const std::wstring instruction = get_text((std::string("play_") + c.game).c_str());
  EXPECT_EQ(level->goal_text, instruction) << "the balloon does not tell play_" << c.game;
  EXPECT_EQ(level->balloon_shown, 1);
  shoot((std::string("restored_") + c.game).c_str());

  // Closed unwon, as a plate opened over it would close it: the level's goal.
  game->activate(0);
  ASSERT_TRUE(step_until([&] { return game->visible == 0; }, 300)) << c.game << " does not close";
  env->step(10);
  EXPECT_EQ(level->goal_text, get_text(("goal_" + std::to_string(c.level)).c_str()));
  EXPECT_TRUE(no_error_lines(log));
}

INSTANTIATE_TEST_SUITE_P(Demo, game_restoring, ::testing::Values(opening_case{12, "landing_net", "loc_12_2"}),
                         [](const ::testing::TestParamInfo<opening_case>& info) {
                           return std::string(info.param.game);
                         });

// A timed interlude saved open runs its timer again on the next start, and
// its end counts as its win, as when it was opened by a click.
class timed_game_restoring : public game_restoring {};

TEST_P(timed_game_restoring, ATimedInterludeSavedOpenStillEndsAsAWin) {
  const opening_case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(save_and_leave_with_the_game_open());

  start_game(true);
  ASSERT_NE(enter_level(c.level), nullptr);
  s_game_basis* game = child_game();
  ASSERT_NE(game, nullptr) << c.game << " is not restored";
  ASSERT_EQ(game->visible, 1);
  // The interlude lasts 30 s: 40 s of game time end it, and its reward shows.
  EXPECT_TRUE(step_until([&] { return game->visible == 0; }, 4000)) << c.game << " never ends";
  e_gui::t_s_obj* reward = node("chest_key");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 1) << "the interlude's reward";
}

INSTANTIATE_TEST_SUITE_P(Demo, timed_game_restoring, ::testing::Values(opening_case{11, "marble_box", "loc_11_2"}),
                         [](const ::testing::TestParamInfo<opening_case>& info) {
                           return std::string(info.param.game);
                         });

}  // namespace
