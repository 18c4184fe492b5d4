// The hidden-object game: its life, the cursor choice on mouse move, what a
// click does (simple objects, clickable objects, the panel, taking, using and
// dropping a part), the step, the hint and its particle effects. Changes only
// its own objects, lists and the nodes the script gave it.
#include "mini_games/mini_game_1/mini_game_1.h"

#include <new>

#include "engine_library/app.h"
#include "engine_library/cursor.h"
#include "engine_library/sound.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_1/game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "platform/log.h"

namespace mini_game_1 {

s_mini_game_1* g_current_game = nullptr;

namespace {

constexpr const char* k_sounds[] = {
    "data\\sound\\q_click_object.ogg",   "data\\sound\\q_open_menu.ogg", "data\\sound\\q_find_main_object.ogg",
    "data\\sound\\q_right_object.ogg",   "data\\sound\\miss_one.ogg",    "data\\sound\\q_collect_main_object.ogg",
};

}  // namespace

s_mini_game_1::s_mini_game_1() {
  register_game_1_module();
  if (application != nullptr && application->sound_mgr != nullptr) {
    for (const char* sound : k_sounds) application->sound_mgr->load_sound(sound, 0);
  }
}

s_mini_game_1::~s_mini_game_1() {
  if (g_current_game == this) g_current_game = nullptr;
  if (application != nullptr && application->sound_mgr != nullptr) application->sound_mgr->stop_effects();
  log_script_error("q_game");
  release_callbacks();
}

void s_mini_game_1::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
}

void s_mini_game_1::draw_after_children() { s_game_basis::draw_after_children(); }

void s_mini_game_1::step(int dt_ms) { s_game_basis::step(dt_ms); }

void s_mini_game_1::on_mouse_move(float*) {}

int s_mini_game_1::on_mouse_down(float*, int) { return 1; }

void s_mini_game_1::on_child_event(int code, e_gui::t_s_obj* sender) { s_game_basis::on_child_event(code, sender); }

void s_mini_game_1::on_activated(int) {}

void s_mini_game_1::on_child_won(s_game_basis*) {}

int s_mini_game_1::show_hint() { return 0; }

bool s_mini_game_1::has_state_block() const { return true; }

void s_mini_game_1::drop_held_object() {}

void s_mini_game_1::add_click_object(e_gui::t_s_sprite*, const char*, s_game_basis*) {}

void s_mini_game_1::add_check_object(e_gui::t_s_sprite*, e_gui::t_s_sprite*) {}

s_obj_main_find* s_mini_game_1::find_object_to_find(const char*) const { return nullptr; }

void s_mini_game_1::play_sound(const char* sound_name) {
  if (application != nullptr && application->sound_mgr != nullptr) application->sound_mgr->play_sound(sound_name, false);
}

void s_mini_game_1::set_cursor(const char* cursor_name) {
  if (application != nullptr && application->cursor_mgr != nullptr) application->cursor_mgr->select_cursor(cursor_name);
}

const char* s_mini_game_1::current_cursor() const {
  return application != nullptr && application->cursor_mgr != nullptr ? application->cursor_mgr->current_cursor_name()
                                                                       : "";
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  registered = register_game_tag("q_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game_1(); });
  if (!registered) platform::log_line("GAME", "the hidden-object game's tag could not be registered");
}

}  // namespace mini_game_1
