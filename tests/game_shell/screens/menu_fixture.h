// The fixture of the menu and user screen tests: a headless game (test_env)
// whose game description lists every menu screen with a small inline menu file,
// a fade-in / fade-out animations file, a one-texture font, a click sound long
// enough to be still playing when a test looks, and a profile store of its own
// as g_profile_store (loaded from profile.dat in the content folder).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine_library/gui/menu.h"
#include "engine_library/widgets/list.h"
#include "game_shell/profile_store.h"
#include "tests/support/test_env.h"

namespace menu_test {

// A level's own music (loaded as music, like the menu music).
inline constexpr const char* k_level_music = "data\\sound\\level.ogg";

// Screen animations last 0.1 s: 10 update steps of 10 ms.
inline constexpr int k_anim_steps = 10;

// A button's rectangle for slot k of a grid of 90 x 40 cells (logical pixels).
std::string slot_rect(int k);
// A button element in slot k.
std::string button(const char* name, int k);
// A menu file with the fading create and delete animations around body.
std::string menu_file(const std::string& body);

class menu_screens : public ::testing::Test {
 protected:
  menu_screens();
  void SetUp() override;
  void TearDown() override;

  // Replaces a screen's menu file before start (default ones exist for all).
  void set_menu(const std::string& screen, const std::string& body) { m_menus[screen] = body; }
  // A story slide of the given number whose root plays for seconds.
  void write_slide(int number, double seconds);

  // Opens the screen as the first one and lets it finish opening.
  e_gui::t_s_menu* open(const char* screen, e_gui::t_s_menu* object);
  e_gui::t_s_obj* current() const { return env.gui()->current_screen(); }
  std::string current_name() const;
  e_gui::t_s_obj* screen(const char* name) const;
  e_gui::t_s_obj* control(const char* screen, const char* name) const;

  // Input through the window's message queue, one step after each message;
  // render states are recomputed first, so hit tests see where nodes stand.
  void click_at(int x, int y);
  void click(const char* control_name);  // on the current screen
  void type(const std::u16string& units);
  void key_down(unsigned code);
  void key_up(unsigned code);
  // Lets screen animations run out.
  void settle() { env.step(k_anim_steps + 2); }

  // True when the click sound played since the last call (it is stopped again).
  bool click_sound_played();
  bool profile_written() const;
  // The sound's fade state (1 in, -1 out, 0 none) and whether its channel plays.
  int fade_of(const char* sound);
  bool is_playing(const char* sound);

  velmora_test::test_env env;
  std::unique_ptr<s_profile_store> store;

 private:
  std::map<std::string, std::string> m_menus;
};

// The users' names as the list shows them, top first.
std::vector<std::wstring> row_texts(const e_gui::t_s_list* list);

}  // namespace menu_test
