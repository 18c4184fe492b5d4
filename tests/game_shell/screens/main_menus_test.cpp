// The main menu and the screens it opens, in a headless game: play without a
// user goes through the name entry to the first slide, the reset word, the
// options set from and written to the profile store, credits, and the exit
// question that saves, says so when the disk takes nothing, and quits only
// after its closing animation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine_library/cursor.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/checkbox.h"
#include "engine_library/widgets/progress.h"
#include "game_shell/screens/menu_main.h"
#include "game_shell/screens/menu_options.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/game_shell/screens/menu_fixture.h"

namespace {

using menu_test::k_anim_steps;
using menu_test::menu_screens;

TEST_F(menu_screens, PlayWithoutAUserAsksForANameThenPlaysTheFirstSlide) {
  write_slide(1, 0.5);
  // The main menu opens with a user (so it does not ask), then the user goes.
  ASSERT_TRUE(store->create_user(L"tmp"));
  open("main_menu", new s_menu_main());
  store->delete_user(L"tmp");
  ASSERT_EQ(current_name(), "main_menu");

  click("btn_play");
  ASSERT_EQ(current_name(), "name_menu");
  type(u"Ann");
  key_down(platform::vk_return);
  ASSERT_NE(store->current_user(), nullptr);
  EXPECT_EQ(store->current_user()->name_view(), L"Ann");
  // The main menu and the name entry close together; the slide screen waits
  // for the main menu's closing animation.
  EXPECT_EQ(current(), nullptr);
  settle();
  ASSERT_EQ(current_name(), "slideshow_menu");
  EXPECT_EQ(screen("main_menu"), nullptr);
  EXPECT_EQ(screen("name_menu"), nullptr);
  // The slide of level 1 (0.5 s) plays, then the level opens.
  env.step(40);
  EXPECT_EQ(current_name(), "slideshow_menu");
  env.step(20);
  EXPECT_EQ(current_name(), "game_menu");
}

TEST_F(menu_screens, TheResetWordSendsTheUserBackToTheFirstLevel) {
  ASSERT_TRUE(store->create_user(L"Ann"));
  store->current_user()->level = 7;
  // The saved game of level 7: the first level must not open with it.
  auto snapshot = std::make_unique<s_mem_stream>(16, true);
  ASSERT_TRUE(snapshot->write_u32(7));
  store->current_user()->set_saved_game(std::move(snapshot), 4);
  open("main_menu", new s_menu_main());
  type(u"velmora");
  EXPECT_EQ(store->current_user()->level, 7);
  EXPECT_TRUE(store->current_user()->has_saved_game());
  type(u"reset");
  EXPECT_EQ(store->current_user()->level, 0);
  EXPECT_FALSE(store->current_user()->has_saved_game());
}

TEST_F(menu_screens, TheEyeBlinksShutAndOpensAgainAfterAPause) {
  ASSERT_TRUE(store->create_user(L"Ann"));
  auto* main = static_cast<s_menu_main*>(open("main_menu", new s_menu_main()));
  ASSERT_NE(main->eye, nullptr);
  // Shut on the first step (0.05 s on track 1), then open for 0.5..3.5 s.
  EXPECT_EQ(main->eye->current_track, 1);
  ASSERT_EQ(main->blink_state, 3);
  EXPECT_GE(main->blink_countdown, 500 - 10 * (k_anim_steps + 2));
  EXPECT_LE(main->blink_countdown, 3500);
  int steps = 0;
  while (main->blink_state == 3 && steps < 400) {
    env.step(1);
    ++steps;
  }
  EXPECT_LE(steps, 351);
  // Opening the eye (track 0); 50 ms later it shuts again.
  EXPECT_EQ(main->blink_state, 2);
  EXPECT_EQ(main->eye->current_track, 0);
  env.step(6);
  EXPECT_EQ(main->blink_state, 1);
  env.step(6);
  EXPECT_EQ(main->blink_state, 0);
  EXPECT_EQ(main->eye->current_track, 1);
  env.step(6);
  EXPECT_EQ(main->blink_state, 3);
}

TEST_F(menu_screens, TheButtonsOpenTheirScreensOnTop) {
  ASSERT_TRUE(store->create_user(L"Ann"));
  struct {
    const char* button;
    const char* screen;
  } cases[] = {
      {"btn_options", "options_menu"},
      {"btn_profile", "profile_menu"},
      {"btn_quit", "exit_menu"},
      {"btn_credits", "credits_menu"},
  };
  auto* main = open("main_menu", new s_menu_main());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    click_sound_played();
    click(c.button);
    EXPECT_TRUE(click_sound_played());
    EXPECT_EQ(current_name(), c.screen);
    EXPECT_EQ(screen("main_menu"), main) << "the main menu stays below";
    // Each one's way back.
    settle();
    click(std::string(c.screen) == "exit_menu" ? "btn_cancel" : "btn_ok");
    settle();
    EXPECT_EQ(current(), main);
    EXPECT_EQ(screen(c.screen), nullptr);
  }
  EXPECT_EQ(env.app().quit, 0);
}

TEST_F(menu_screens, OptionsStartFromTheProfileAndChangeIt) {
  ASSERT_TRUE(store->create_user(L"Ann"));
  store->set_windowed(1);
  store->set_engine_cursor(1);
  store->set_sound_volume(0.25f);
  store->set_music_volume(0.8f);
  open("main_menu", new s_menu_main());
  click("btn_options");
  settle();
  ASSERT_EQ(current_name(), "options_menu");
  auto* fullscreen = static_cast<e_gui::t_s_checkbox*>(control("options_menu", "chk_fullscreen"));
  auto* cursors = static_cast<e_gui::t_s_checkbox*>(control("options_menu", "chk_cursors"));
  auto* sound = static_cast<e_gui::t_s_progress*>(control("options_menu", "p_sound"));
  auto* music = static_cast<e_gui::t_s_progress*>(control("options_menu", "p_music"));
  ASSERT_TRUE(fullscreen && cursors && sound && music);
  EXPECT_EQ(fullscreen->checked, 1);  // windowed
  EXPECT_EQ(cursors->checked, 0);     // the engine draws its cursor
  EXPECT_FLOAT_EQ(sound->target_value, 0.25f);
  EXPECT_FLOAT_EQ(music->target_value, 0.8f);

  // The cursor box: the engine cursor goes off, in the store and the manager.
  click_sound_played();
  click("chk_cursors");
  EXPECT_TRUE(click_sound_played());
  EXPECT_EQ(cursors->checked, 1);
  EXPECT_EQ(store->header().engine_cursor, 0);
  EXPECT_EQ(env.app().cursor_mgr->is_enabled(), 0);

  // The sound slider (axis 100..300 at y 290): a press three quarters along.
  click_sound_played();
  click_at(250, 290);
  EXPECT_NEAR(store->header().sound_volume, 0.75f, 0.01f);
  EXPECT_NEAR(env.app().sound_mgr->get_effects_volume(), 0.75f, 0.01f);
  EXPECT_FALSE(click_sound_played());
  click_at(150, 350);
  EXPECT_NEAR(store->header().music_volume, 0.25f, 0.01f);
  EXPECT_NEAR(env.app().sound_mgr->get_music_volume(), 0.25f, 0.01f);

  // The window box switches the mode at once; the file holds it only once saved.
  click("chk_fullscreen");
  EXPECT_EQ(fullscreen->checked, 0);
  EXPECT_EQ(store->header().windowed, 0);
  EXPECT_EQ(env.app().windowed, 0);
  click("chk_fullscreen");
  EXPECT_EQ(store->header().windowed, 1);
  EXPECT_EQ(env.app().windowed, 1);
  EXPECT_FALSE(profile_written());

  settle();
  click("btn_ok");
  settle();
  EXPECT_EQ(current_name(), "main_menu");
}

TEST_F(menu_screens, TheExitQuestionQuitsOnlyAfterItsClosingAnimation) {
  ASSERT_TRUE(store->create_user(L"Ann"));
  open("main_menu", new s_menu_main());
  click("btn_quit");
  settle();
  ASSERT_EQ(current_name(), "exit_menu");
  click("btn_exit");
  EXPECT_TRUE(profile_written()) << "leaving saves the profile";
  // Back to the main menu at once, the question still fading out.
  EXPECT_EQ(current_name(), "main_menu");
  for (int i = 0; i < k_anim_steps - 3; ++i) {
    EXPECT_EQ(screen("exit_menu"), nullptr) << "closed screens are not found as live screens";
    EXPECT_EQ(env.app().quit, 0) << "step " << i;
    ASSERT_EQ(env.step(1), e_engine::t_s_app<e_engine::s_graph>::tick_continue);
  }
  settle();
  EXPECT_EQ(env.app().quit, 1);
  EXPECT_EQ(env.step(1), e_engine::t_s_app<e_engine::s_graph>::tick_quit);
}

TEST_F(menu_screens, LeavingOnAFullDiskSaysTheProgressIsNotSavedThenQuitsKeepingTheOldProfile) {
  ASSERT_TRUE(store->create_user(L"Ann"));
  ASSERT_TRUE(store->save());
  const std::filesystem::path file = env.content_folder() / "profile.dat";
  const auto old_size = std::filesystem::file_size(file);
  store->current_user()->level = 5;
  open("main_menu", new s_menu_main());
  click("btn_quit");
  settle();
  ASSERT_EQ(current_name(), "exit_menu");
  std::vector<std::wstring> boxes;
  auto previous = platform::set_message_box_hook(
      [&](const std::wstring& text, const std::wstring& caption) { boxes.push_back(caption + L": " + text); });
  platform::set_atomic_write_limit(0);  // the disk is full
  click("btn_exit");
  platform::set_atomic_write_limit(-1);
  platform::set_message_box_hook(std::move(previous));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(L"progress could not be saved"), std::wstring::npos);
  settle();
  EXPECT_EQ(env.app().quit, 1) << "the game still closes";
  EXPECT_EQ(std::filesystem::file_size(file), old_size);
  s_profile_store reread(nullptr);
  ASSERT_TRUE(reread.load(file.c_str()));
  EXPECT_EQ(reread.current_user()->level, 0) << "the old profile stays whole";
}

}  // namespace
