// Placeholder bodies: the level screen is being written.
#include "game_shell/screens/level_screen.h"

s_menu_game_interface* g_level_screen = nullptr;
bool g_fast_help = false;

s_menu_game_interface::s_menu_game_interface() = default;
s_menu_game_interface::~s_menu_game_interface() {
  if (g_level_screen == this) g_level_screen = nullptr;
}
void s_menu_game_interface::on_built() { e_gui::t_s_menu::on_built(); }
void s_menu_game_interface::draw_after_children() {}
void s_menu_game_interface::step(int dt_ms) { e_gui::t_s_menu::step(dt_ms); }
void s_menu_game_interface::on_mouse_move(float point[2]) { e_gui::t_s_menu::on_mouse_move(point); }
int s_menu_game_interface::on_mouse_down(float point[2], int button) { return e_gui::t_s_menu::on_mouse_down(point, button); }
int s_menu_game_interface::on_mouse_up(float point[2], int button) { return e_gui::t_s_menu::on_mouse_up(point, button); }
int s_menu_game_interface::on_key_up(int) { return 1; }
int s_menu_game_interface::on_key_down(int) { return 1; }
int s_menu_game_interface::on_char(int) { return 0; }
void s_menu_game_interface::on_child_event(int, e_gui::t_s_obj*) {}
void s_menu_game_interface::on_opened() {}
void s_menu_game_interface::set_active_scene(s_game_basis*) {}
void s_menu_game_interface::set_goal_text(const std::wstring& text) { goal_text = text; }
void s_menu_game_interface::show_goals_balloon() {}
void s_menu_game_interface::hide_goals_balloon() {}
void s_menu_game_interface::show_help_glows(bool) {}
void s_menu_game_interface::show_level_banners() {}
void s_menu_game_interface::start_next_slideshow() {}
