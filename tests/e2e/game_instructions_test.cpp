// Every child game of the demo opened by a click on its opener (which shows
// the puzzle cursor) right after its level has faded in: the owl's balloon
// tells the game's own instruction (inside the screen, above the bar), the
// hint button hides (no child game has hints), and once the game closes
// without a win, as a plate opened over it would close it, the level's goal
// comes back. With
// VELMORA_E2E_SHOTS naming a folder, each game's opening frame is written
// there (instruction_<game>) to be looked at.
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

class game_instructions : public game_fixture, public ::testing::WithParamInterface<opening_case> {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    write_bytes(demo_profile_path(),
                profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", GetParam().level - 1, "")));
  }
  // The child game once attached: a direct child of the level scene.
  s_game_basis* child_game() const {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return scene ? as_game(e_gui::t_s_obj::find_child(scene, GetParam().game)) : nullptr;
  }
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

  click_at(opener);
  ASSERT_TRUE(step_until(
      [&] {
        s_game_basis* g = child_game();
        return g && g->activated == 1 && g->visible == 1 && g->state != e_engine::anim_state_playing;
      },
      300))
      << c.opener << " does not open " << c.game;
  s_game_basis* game = child_game();
  EXPECT_TRUE(balloon_tells(level, instruction)) << "the balloon does not tell play_" << c.game;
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

}  // namespace
