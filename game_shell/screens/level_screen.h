// s_menu_game_interface: the screen "game_menu" on which a level is played. It
// builds the level scene from the current user's level file, binds the level
// module, restores a saved game, and stands between the player and the scene:
// its own controls (options, help and skip with their recharge, goals with the
// hero's balloon) get input first, the rest goes to the scene. Published in
// g_level_screen while it lives, and the scenes' level host (level_host.h) from
// its on_built on. Controls and the scene belong to the GUI tree.
#pragma once

#include <string>

#include "engine_library/gui/menu.h"
#include "engine_library/maths/countdown.h"
#include "game_shell/scenes/level_host.h"
#include "game_shell/screens/banner_text.h"
#include "game_shell/script/script_basis.h"

namespace e_gui {
class t_s_button;
class t_s_progress;
}  // namespace e_gui

class s_game_basis;
class cHero;

class s_menu_game_interface : public e_gui::t_s_menu, public s_script_basis, public s_level_host {
 public:
  // Registers api_game with the interpreter; the banners start stopped.
  s_menu_game_interface();
  ~s_menu_game_interface() override;

  // [overrides]
  void on_built() override;
  void draw_after_children() override;  // the three banners
  void step(int dt_ms) override;
  void on_mouse_move(float point[2]) override;
  int on_mouse_down(float point[2], int button) override;
  int on_mouse_up(float point[2], int button) override;
  int on_key_up(int key) override;
  int on_key_down(int key) override;
  int on_char(int ch) override;
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_opened() override;

  // [scenes and goals]
  void set_active_scene(s_game_basis* scene) override;
  void set_goal_text(const std::wstring& text);
  void show_goals_balloon();
  void hide_goals_balloon();
  void show_help_glows(bool on);
  void show_level_banners();
  void start_next_slideshow();

  // [typed debug words] the object-tree dump, fast recharge on / off, the
  // level won at once, back to the main menu.
  static constexpr const char* k_word_dump = "velmoradump";
  static constexpr const char* k_word_fast = "velmorafast";
  static constexpr const char* k_word_win = "velmorawin";
  static constexpr const char* k_word_menu = "velmoramenu";

  // [fields, in order] Controls are found by name in on_built; any may be null.
  s_script_basis& bridge() { return *this; }
  e_gui::t_s_button* btn_menu = nullptr;
  s_game_basis* level_scene = nullptr;
  e_gui::t_s_button* btn_help = nullptr;
  e_gui::t_s_progress* progress_help = nullptr;
  e_gui::t_s_obj* help_glows[3] = {nullptr, nullptr, nullptr};
  s_countdown help_charge{60.0f, 0.0f, 0.01f};
  s_countdown skip_charge{60.0f, 0.0f, 0.01f};
  e_gui::t_s_button* btn_skip = nullptr;
  e_gui::t_s_progress* progress_skip = nullptr;
  e_gui::t_s_obj* skip_glow = nullptr;
  float skip_time = 0.0f;
  float help_time = 0.0f;
  s_game_basis* active_scene = nullptr;
  int level_complete = 0;
  s_countdown end_charge{10.0f, 0.0f, 0.01f};
  s_banner_text banners[3];
  uint8_t balloon_shown = 0;
  uint8_t balloon_ready = 0;
  cHero* hero = nullptr;
  e_gui::t_s_button* btn_goals = nullptr;
  std::wstring goal_text;
  int goals_delay_ms = 0;
  s_countdown balloon_charge{7.0f, 0.0f, 0.01f};
  e_gui::t_s_obj* skip_borders[2] = {nullptr, nullptr};
  int tutorial_phase = 0;
  int scene_depth = 0;
  // "hud_window": the bar's tray, shown in its window while a child game is the active scene.
  e_gui::t_s_obj* window_cover = nullptr;

 private:
  void find_controls();
  void move_to_first_place(e_gui::t_s_obj* node);
  void play_hero(int track);
  void open_options();
  void toggle_fast_help();
  void end_level_now();
  void on_click(e_gui::t_s_obj* sender);
  // The level's end: +1 after a win, -1 after a level-back request.
  void complete_level(int level_change);
};

// The level screen while one exists, else null.
extern s_menu_game_interface* g_level_screen;
// Fast recharge of the help and skip buttons (a typed debug word toggles it).
extern bool g_fast_help;
