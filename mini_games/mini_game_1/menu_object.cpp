// The parts menu: opening and closing with its elements, the flying icons of
// placed parts, the step and the drawing.
#include "mini_games/mini_game_1/menu_object.h"

#include "mini_games/mini_game_1/menu_element.h"

namespace mini_game_1 {

s_menu_object::s_menu_object() { inherit_colour = 0; }

s_menu_object::~s_menu_object() { delete_open_elements(); }

void s_menu_object::step(int dt_ms) { t_s_sprite::step(dt_ms); }

void s_menu_object::draw() {}

void s_menu_object::draw_after_children() {}

void s_menu_object::open() {}

void s_menu_object::close() {}

void s_menu_object::start_flying(int) {}

int s_menu_object::animation_ms() const { return 700; }

void s_menu_object::delete_open_elements() {
  for (cMenuElement* element : open_elements) delete element;
  open_elements.clear();
  for (cMenuElement* element : flying_elements) delete element;
  flying_elements.clear();
}

}  // namespace mini_game_1
