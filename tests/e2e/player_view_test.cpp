// What a player sees of the demo's screens, checked where code can check it:
// the goal balloon waits until the story slide has gone (the level opens under
// a slide that ends by itself), the banners come up on a level won, a
// language.ini naming Russian gives the Russian table, fonts and slide lines,
// and the options box draws in both window modes. With VELMORA_E2E_SHOTS
// naming a folder, every view is also written there as a PPM picture.
#include <gtest/gtest.h>

#include <string>

#include "game_shell/script/python_host.h"
#include "slide_show/scene_text.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;

class player_view : public game_fixture {
 protected:
  // One traveller at that level index, windowed, no saved game.
  void start_at(int level_index) {
    env.reset();  // a running game writes its own profile as it quits
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", level_index, "")));
    start_game(true);
    // An earlier test in this program imported the level modules from a
    // content folder of its own, which is gone.
    script_host::run_statement(
        "import importlib, sys\n"
        "for name in [m for m in sys.modules if m.startswith('level_') or m.startswith('hidden_')]:\n"
        "    sys.modules.pop(name)\n"
        "sys.path_importer_cache.clear()\n"
        "importlib.invalidate_caches()\n");
    ASSERT_TRUE(wait_for_quiet_main_menu(400)) << current_name();
  }
  s_menu_slideshow* slideshow() { return dynamic_cast<s_menu_slideshow*>(screen("slideshow_menu")); }
  // The texts the slide shows, as the text table gave them.
  std::vector<std::wstring> slide_texts() {
    std::vector<std::wstring> texts;
    s_menu_slideshow* slide = slideshow();
    if (!slide) return texts;
    for (const char* id : {"chapter", "story", "story_ru"}) {
      auto* text = dynamic_cast<e_slide_show::SceneText*>(slide->widget.root().find_object(id));
      if (text && text->table_text()) texts.emplace_back(text->table_text());
    }
    return texts;
  }
};

TEST_F(player_view, GoalBalloonWaitsForTheSlideThenBannersCome) {
  log_capture log;
  start_at(2);
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  env->step(300);
  shoot("slide_3");
  EXPECT_EQ(slide_texts(), (std::vector<std::wstring>{get_text("slide_chapter_3"), get_text("slide_story_3")}));

  // The slide ends by itself: the level opens at once under it as it fades.
  ASSERT_TRUE(step_until([&] { return g_level_screen && g_level_screen->level_scene; }, 1000));
  s_menu_game_interface* level = g_level_screen;
  int closing_steps = 0;
  while (e_gui::t_s_obj::find_child(env->root(), "slideshow_menu") != nullptr && closing_steps < 100) {
    EXPECT_EQ(level->balloon_shown, 0) << "the balloon opens over the slide";
    ASSERT_NE(level->hero, nullptr);
    EXPECT_TRUE(level->hero->glyphs.empty()) << "the balloon's text shows through the slide";
    if (closing_steps == 10) shoot("slide_3_closing");
    env->step(1);
    ++closing_steps;
  }
  EXPECT_GT(closing_steps, 10) << "the slide did not close over the level";
  ASSERT_TRUE(step_until([&] { return level->balloon_shown == 1; }, 300));
  EXPECT_EQ(level->goal_text, get_text("goal_3"));
  env->step(60);
  shoot("level_3_start");

  // Half the panel: the clock made whole, the lantern found.
  click_at(where("clock"));
  env->step(100);
  click_at(where("clock_gear"));
  click_at(where("clock"));
  click_at(where("lantern"));
  env->step(120);
  shoot("level_3_half");

  // The skip button (recharged fast) wins it: the banners come letter by letter.
  type(u"velmorafast");
  ASSERT_TRUE(step_until([&] { return level->skip_charge.remaining <= 0.0f; }, 400));
  click("btn_skip");
  ASSERT_EQ(level->level_complete, 1);
  env->step(150);
  EXPECT_GT(level->banners[0].letter_count(), 0u);
  EXPECT_GT(level->banners[1].letter_count(), 0u);
  shoot("level_3_banners");
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(player_view, RussianTableFontsAndSlides) {
  log_capture log;
  play_russian();
  start_at(0);
  EXPECT_EQ(get_text("level_up0"), L"Уровень пройден!");
  EXPECT_EQ(get_text("txt_fullscreen"), L"В окне");
  shoot("main_menu_russian");
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  env->step(300);
  // One line of the story, in the table's language, under its chapter.
  const std::vector<std::wstring> texts = slide_texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], L"Глава 1: Долина");
  EXPECT_EQ(texts[1], get_text("slide_story_1"));
  shoot("slide_1_russian");
  click("btn_over");
  s_menu_game_interface* level = wait_for_level(300);
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(step_until([&] { return level->balloon_shown == 1; }, 300));
  EXPECT_EQ(level->goal_text, get_text("goal_1"));
  env->step(60);
  shoot("level_1_russian");
  EXPECT_TRUE(no_error_lines(log));
}

// The slides of a shore by day, a workshop at night and a garden in autumn.
// One slide a case: each starts its own game (and under ctest its own process).
class player_view_slides : public player_view, public testing::WithParamInterface<int> {};

TEST_P(player_view_slides, StorySlidesOfOtherPlaces) {
  const int level_index = GetParam();
  start_at(level_index);
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  env->step(300);
  EXPECT_EQ(slide_texts().size(), 2u);
  shoot(("slide_" + std::to_string(level_index + 1)).c_str());
}
INSTANTIATE_TEST_SUITE_P(Chapters, player_view_slides, testing::Values(4, 10, 14));

TEST_F(player_view, OptionsInBothWindowModes) {
  start_at(0);
  click("btn_options");
  env->step(60);
  shoot("options_windowed");
  click("chk_fullscreen");
  env->step(60);
  shoot("options_full_screen");
  click("btn_ok");
  EXPECT_TRUE(wait_for_quiet_main_menu(400)) << current_name();
}

}  // namespace
