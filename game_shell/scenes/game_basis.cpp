// Placeholder bodies: the scene behaviour is being written.
#include "game_shell/scenes/game_basis.h"

s_game_basis::s_game_basis() : e_gui::t_s_obj(e_gui::type_game) { saved = 0; }
s_game_basis::~s_game_basis() = default;
void s_game_basis::load(const s_xml_node&) {}
void s_game_basis::on_built() { e_gui::t_s_obj::on_built(); }
void s_game_basis::draw() {}
void s_game_basis::draw_after_children() {}
void s_game_basis::step(int) {}
int s_game_basis::on_char(int) { return 0; }
void s_game_basis::on_child_event(int code, e_gui::t_s_obj* sender) { e_gui::t_s_obj::on_child_event(code, sender); }
void s_game_basis::on_child_won(s_game_basis*) {}
void s_game_basis::activate(int open) { activated = open; }
int s_game_basis::show_hint() { return 0; }
int s_game_basis::attach_script(s_script_basis*) { return 1; }
void s_game_basis::set_won() {
  if (won) return;
  won = 1;
  if (parent) parent->on_child_event(game_event_won, this);
}
void s_game_basis::start_fade_off(float seconds, const char* fade) {
  fade_mode = 1;
  fade_duration = fade_remaining = seconds;
  fade_name = fade ? fade : "";
}
void s_game_basis::start_fade_on(float seconds, const char* fade) {
  start_fade_off(seconds, fade);
  fade_mode = 0;
}
void s_game_basis::route_mouse_move(float point[2]) { on_mouse_move(point); }
int s_game_basis::route_mouse_down(float point[2], int button) { return on_mouse_down(point, button); }
int s_game_basis::route_mouse_up(float point[2], int button) { return on_mouse_up(point, button); }
bool s_game_basis::is_current_anim(const char*) const { return false; }
void s_game_basis::create_help_glint(int, const char*) {}
void set_anim_progress(s_game_basis*, float) {}
s_game_basis* as_game(e_gui::t_s_obj* node) {
  return node && node->type_code == e_gui::type_game ? static_cast<s_game_basis*>(node) : nullptr;
}
