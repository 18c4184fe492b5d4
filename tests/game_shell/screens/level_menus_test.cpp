// The in-game options over a level screen and the slide-show screen, in a
// headless game: Esc and "btn_continue" write nothing, "btn_save_exit" writes
// profile.dat at once and leaves for the main menu once the options are gone,
// "btn_replay" drops the saved game and loads the level again; the slide plays
// to its end or is skipped, a missing one goes on to the level, and after the
// last level the main menu comes back with the level index at 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/gui_manager.h"
#include "engine_library/sound.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/screens/level_screen.h"
#include "game_shell/screens/menu_common.h"
#include "game_shell/screens/menu_game.h"
#include "game_shell/screens/menu_main.h"
#include "game_shell/screens/menu_slideshow.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/game_shell/screens/menu_fixture.h"

namespace {

using menu_test::k_anim_steps;
using menu_test::menu_screens;

class level_menus : public menu_screens {
 protected:
  // A level screen with the in-game options open over it.
  void open_options_over_level() {
    ASSERT_TRUE(store->create_user(L"Ann"));
    level = open("game_menu", new s_menu_game_interface());
    ASSERT_TRUE(env.app().switch_menu("", "game_options_menu", new s_menu_game(), true));
    settle();
    ASSERT_EQ(current_name(), "game_options_menu");
  }
  void give_saved_game() {
    auto bytes = std::make_unique<s_mem_stream>(16, true);
    for (uint8_t b : {1, 2, 3, 4}) ASSERT_TRUE(bytes->write_u8(b));
    store->current_user()->set_saved_game(std::move(bytes), 4);
    ASSERT_TRUE(store->current_user()->has_saved_game());
  }
  // A plain scene made the level screen's level scene (the snapshot's root).
  s_game_basis* attach_level_scene() {
    struct plain_scene : s_game_basis {
      void on_activated(int) override {}
    };
    auto* level_screen = dynamic_cast<s_menu_game_interface*>(level);
    if (!level_screen) return nullptr;
    auto* scene = new plain_scene();
    scene->name = "level_1";
    if (!s_gui_manager::attach_child(level, scene)) return nullptr;
    level_screen->level_scene = scene;
    return scene;
  }
  // "Save and leave" pressed: the message boxes it showed (caption: text).
  std::vector<std::wstring> boxes_of_save_and_exit() {
    std::vector<std::wstring> boxes;
    auto previous = platform::set_message_box_hook(
        [&](const std::wstring& text, const std::wstring& caption) { boxes.push_back(caption + L": " + text); });
    click("btn_save_exit");
    platform::set_message_box_hook(std::move(previous));
    dynamic_cast<s_menu_game_interface*>(level)->level_scene = nullptr;
    return boxes;
  }
  e_gui::t_s_menu* level = nullptr;
};

TEST_F(level_menus, EscAndContinueGoBackToTheLevelAndWriteNothing) {
  open_options_over_level();
  key_up(platform::vk_escape);
  EXPECT_EQ(current(), level);
  settle();
  EXPECT_EQ(screen("game_options_menu"), nullptr);

  ASSERT_TRUE(env.app().switch_menu("", "game_options_menu", new s_menu_game(), true));
  settle();
  click("btn_continue");
  EXPECT_EQ(current(), level);
  settle();
  EXPECT_EQ(current(), level);
  EXPECT_FALSE(profile_written());
}

TEST_F(level_menus, OptionsOpenedAgainWhileTheOldOnesFadeOutKeepTheFocus) {
  open_options_over_level();
  key_up(platform::vk_escape);
  ASSERT_EQ(current(), level);
  // As the level screen does on Esc, before the first options have gone.
  auto* again = new s_menu_game();
  ASSERT_TRUE(env.app().switch_menu("", "game_options_menu", again, true));
  settle();
  EXPECT_EQ(current(), again);
  EXPECT_EQ(env.root()->child_count, 2);
}

TEST_F(level_menus, SaveAndExitWritesTheProfileAtOnceThenLeavesForTheMainMenu) {
  open_options_over_level();
  store->current_user()->level = 4;
  ASSERT_EQ(env.app().sound_mgr->play_sound(menu_test::k_level_music, true), 1);
  click("btn_save_exit");
  ASSERT_TRUE(profile_written());
  EXPECT_TRUE(click_sound_played()) << "the click plays; effects stop only once the options are gone";
  // The level screen is current while the options fade out...
  EXPECT_EQ(current(), level);
  // ...and closes for the main menu once they are gone.
  env.app().sound_mgr->play_sound(k_click_sound, false);
  env.step(k_anim_steps);
  EXPECT_EQ(screen("game_options_menu"), nullptr);
  EXPECT_EQ(screen("game_menu"), nullptr);
  // The level's music fades out, the menu music fades in, effects are stopped.
  EXPECT_EQ(fade_of(menu_test::k_level_music), -1);
  EXPECT_EQ(fade_of(k_menu_music), 1);
  EXPECT_TRUE(is_playing(k_menu_music));
  EXPECT_FALSE(is_playing(k_click_sound));
  settle();
  EXPECT_EQ(current_name(), "main_menu");
  EXPECT_EQ(screen("game_menu"), nullptr);

  s_profile_store reread(nullptr);
  ASSERT_TRUE(reread.load("profile.dat"));
  EXPECT_EQ(reread.current_user()->level, 4);
}

TEST_F(level_menus, SaveAndExitThatCannotWriteSaysSoAndStaysInTheLevel) {
  open_options_over_level();
  store->current_user()->level = 4;
  std::vector<std::wstring> boxes;
  auto previous = platform::set_message_box_hook(
      [&](const std::wstring& text, const std::wstring& caption) { boxes.push_back(caption + L": " + text); });
  platform::set_atomic_write_limit(0);  // the disk is full
  click("btn_save_exit");
  platform::set_atomic_write_limit(-1);
  platform::set_message_box_hook(std::move(previous));
  EXPECT_FALSE(profile_written());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(L"could not be saved"), std::wstring::npos);
  // The options go, and the level stays: no main menu follows.
  settle();
  settle();
  EXPECT_EQ(current(), level);
  EXPECT_EQ(screen("main_menu"), nullptr);
  EXPECT_EQ(screen("game_options_menu"), nullptr);

  // Once the disk takes it, the same choice saves and leaves.
  ASSERT_TRUE(env.app().switch_menu("", "game_options_menu", new s_menu_game(), true));
  settle();
  click("btn_save_exit");
  EXPECT_TRUE(profile_written());
  settle();
  settle();
  EXPECT_EQ(current_name(), "main_menu");
}

TEST_F(level_menus, SaveAndExitOfALevelTooLargeToKeepSaysSoAndStaysInTheLevel) {
  open_options_over_level();
  give_saved_game();
  s_game_basis* scene = attach_level_scene();
  ASSERT_NE(scene, nullptr);
  // A name alone takes the snapshot past the saved-game budget.
  auto* node = new e_gui::t_s_obj();
  node->name = std::string(content_budgets::k_saved_game_bytes.limit, 'n');
  ASSERT_TRUE(s_gui_manager::attach_child(scene, node));
  const std::vector<std::wstring> boxes = boxes_of_save_and_exit();
  EXPECT_FALSE(profile_written());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(L"could not be saved"), std::wstring::npos);
  // The user's earlier saved game stays; the level goes on.
  ASSERT_TRUE(store->current_user()->has_saved_game());
  EXPECT_EQ(store->current_user()->saved_game_length, 4u);
  settle();
  settle();
  EXPECT_EQ(current(), level);
  EXPECT_EQ(screen("main_menu"), nullptr);
}

// profile.dat holds every player's saved game within its bytes: a level that
// fits only if another player's saved game went is the one refused, and the
// player is told so.
TEST_F(level_menus, SaveAndExitThatWouldDropAnotherPlayersGameSaysSoAndStaysInTheLevel) {
  open_options_over_level();
  give_saved_game();
  ASSERT_NE(attach_level_scene(), nullptr);
  // Sixteen others whose saved games leave 10 bytes for Ann's, fewer than
  // any snapshot of a level takes.
  const size_t game_budget = content_budgets::k_saved_game_bytes.limit;
  const size_t users = 17;
  size_t left = content_budgets::k_profile_file_bytes.limit - s_profile_store::k_body_offset -
                users * s_profile_store::k_record_bytes - 10;
  for (int i = 0; i < 16; ++i) {
    const std::wstring name = L"Other" + std::to_wstring(i);
    ASSERT_TRUE(store->create_user(name.c_str()));
    const size_t bytes = std::min(left, game_budget);
    auto game = std::make_unique<s_mem_stream>(bytes, false);
    game->write_bytes(std::string(bytes, 'o').data(), bytes);
    store->current_user()->set_saved_game(std::move(game), bytes);
    left -= bytes;
  }
  ASSERT_EQ(left, 0u);
  ASSERT_TRUE(store->select_user(L"Ann"));
  ASSERT_EQ(store->room_for_saved_game(*store->current_user()), 10u);
  const std::vector<std::wstring> boxes = boxes_of_save_and_exit();
  EXPECT_FALSE(profile_written());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            L"Error: The game could not be saved (no room left beside the other players' saved games). The level "
            L"goes on.");
  // Ann's earlier saved game stays, and so does every other player's.
  EXPECT_EQ(store->current_user()->saved_game_length, 4u);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(store->find_user((L"Other" + std::to_wstring(i)).c_str())->has_saved_game());
  settle();
  settle();
  EXPECT_EQ(current(), level);
  EXPECT_EQ(screen("main_menu"), nullptr);
}

TEST_F(level_menus, ReplayDropsTheSavedGameAndLoadsTheLevelAgain) {
  open_options_over_level();
  give_saved_game();
  // The level's options open over the in-game options and return to them.
  click("btn_options");
  settle();
  ASSERT_EQ(current_name(), "options_menu");
  click("btn_ok");
  settle();
  ASSERT_EQ(current_name(), "game_options_menu");
  click("btn_replay");
  EXPECT_FALSE(store->current_user()->has_saved_game());
  EXPECT_EQ(current(), level);
  settle();
  settle();
  ASSERT_EQ(current_name(), "game_menu");
  EXPECT_NE(current(), level) << "a second instance replaces the level screen";
  EXPECT_FALSE(is_playing(k_click_sound));
  EXPECT_EQ(env.root()->child_count, 1);
  EXPECT_FALSE(profile_written());
}

TEST_F(level_menus, ShutdownWithALeaveActionPendingSwitchesNothing) {
  open_options_over_level();
  click("btn_replay");
  // The options are still closing when the whole tree goes.
  env.gui()->delete_all();
  EXPECT_EQ(env.root(), nullptr);
}

// [slide show]

class slide_show_screen : public menu_screens {
 protected:
  void SetUp() override {
    menu_screens::SetUp();
    ASSERT_TRUE(store->create_user(L"Ann"));
  }
  // The slide screen as the main menu's "btn_play" opens it: it becomes
  // current when the screen before it has closed.
  void play(int level) {
    store->current_user()->level = level;
    open("main_menu", new s_menu_main());
    click("btn_play");
    settle();
    ASSERT_EQ(current_name(), "slideshow_menu");
    slides = static_cast<s_menu_slideshow*>(current());
  }
  s_menu_slideshow* slides = nullptr;
};

TEST_F(slide_show_screen, ASlideThatEndsOpensTheLevelUnderIt) {
  write_slide(3, 1.0);
  play(2);
  ASSERT_EQ(current(), slides);
  env.app().sound_mgr->fade_sound(k_menu_music, true, 0.0f, false, 0, true);
  // The slide plays 1 s from the moment the screen became current (before
  // its own opening, which the play above let run out).
  EXPECT_FALSE(slides->widget.is_root_stopped());
  int steps = 0;
  while (current() == slides && steps < 200) {
    env.step(1);
    ++steps;
  }
  EXPECT_GE(steps, 100 - 2 * k_anim_steps);
  EXPECT_LE(steps, 100);
  // Current at once, drawn first, while the slide screen fades out over it.
  ASSERT_EQ(current_name(), "game_menu");
  EXPECT_EQ(env.root()->children[0], current());
  ASSERT_EQ(env.root()->child_count, 2);
  EXPECT_EQ(env.root()->children[1], slides);
  EXPECT_EQ(slides->delete_track, 0);
  EXPECT_EQ(fade_of(k_menu_music), -1);
  settle();
  EXPECT_EQ(env.root()->child_count, 1);
  EXPECT_EQ(store->current_user()->level, 2);
}

TEST_F(slide_show_screen, BtnOverSkipsOnlyOnceTheScreenHasOpened) {
  write_slide(1, 5.0);
  store->current_user()->level = 0;
  open("main_menu", new s_menu_main());
  click("btn_play");
  // The slide screen waits for the main menu's closing animation, then opens.
  for (int i = 0; i < 2 * k_anim_steps && current_name() != "slideshow_menu"; ++i) env.step(1);
  ASSERT_EQ(current_name(), "slideshow_menu");
  slides = static_cast<s_menu_slideshow*>(current());
  ASSERT_EQ(slides->opening, 1);
  click_sound_played();
  // A press this early never reaches the screen (the player has not had a
  // moment to see it); a click the screen is told of while it opens is refused.
  e_gui::t_s_obj* skip = e_gui::t_s_obj::find_child(slides, "btn_over");
  ASSERT_NE(skip, nullptr);
  slides->on_child_event(e_gui::gui_event_click, skip);
  EXPECT_TRUE(click_sound_played());
  EXPECT_EQ(slides->done, 0) << "the screen was still opening";
  settle();
  click("btn_over");
  EXPECT_EQ(slides->done, 1);
  EXPECT_TRUE(slides->widget.is_root_stopped());
  EXPECT_EQ(slides->delete_track, 1);
  // The level waits for the slide screen's closing animation.
  EXPECT_EQ(current(), nullptr);
  settle();
  EXPECT_EQ(current_name(), "game_menu");
  EXPECT_EQ(env.root()->child_count, 1);
}

TEST_F(slide_show_screen, AMissingSlideGoesOnToTheLevel) {
  store->current_user()->level = 5;
  open("main_menu", new s_menu_main());
  click("btn_play");
  settle();
  // Skipped at once: the slide screen is closing, the level waits for it.
  EXPECT_EQ(current(), nullptr);
  auto* closing = dynamic_cast<s_menu_slideshow*>(env.root()->children[0]);
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->done, 1);
  EXPECT_TRUE(closing->is_closed());
  settle();
  EXPECT_EQ(current_name(), "game_menu");
}

TEST_F(slide_show_screen, AfterTheLastLevelTheMainMenuComesBackWithIndexZero) {
  for (int level : {20, 25}) {
    SCOPED_TRACE(level);
    write_slide(level + 1, 0.3);
    play(level);
    env.step(30);
    EXPECT_EQ(current_name(), "main_menu");
    EXPECT_EQ(store->current_user()->level, 0);
    EXPECT_EQ(screen("game_menu"), nullptr);
    settle();
    EXPECT_EQ(env.root()->child_count, 1);
    env.gui()->delete_all();
    ASSERT_TRUE(env.gui()->create_root());
  }
}

}  // namespace
