// An object to find: the slot test, taking, placing and returning parts, and
// its states (building one for game_1.add_of is build_object.cpp).
#include "mini_games/mini_game_1/obj_main_find.h"

#include "engine_library/widgets/sprite.h"
#include "mini_games/mini_game_1/menu_object.h"

namespace mini_game_1 {

s_obj_main_find::s_obj_main_find() : e_gui::t_s_obj(0) {
  inherit_colour = 0;
  saved = 0;
}

s_obj_main_find::~s_obj_main_find() {
  if (icon_owned) delete icon;
}

void s_obj_main_find::draw_after_children() {}

bool s_obj_main_find::hit(const float*, const e_gui::t_s_sprite*) const { return false; }

e_gui::t_s_sprite* s_obj_main_find::take_part(int) { return nullptr; }

void s_obj_main_find::return_part() {}

void s_obj_main_find::place_part() {}

bool s_obj_main_find::all_parts_placed() const { return true; }

void s_obj_main_find::set_state(int s) { state = s; }

void s_obj_main_find::show_icon(e_engine::s_texture*) {}

}  // namespace mini_game_1
