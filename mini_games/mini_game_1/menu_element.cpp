// The menu elements' time lines and the centre element's transform.
#include "mini_games/mini_game_1/menu_element.h"

namespace mini_game_1 {

cMenuElement::cMenuElement(e_engine::s_texture* texture_in, e_engine::s_texture* overlay_in, const float*, int t0,
                           int t1)
    : texture(texture_in), time_from(t0), time_to(t1), overlay(overlay_in) {}

cMenuElement::~cMenuElement() = default;

bool cMenuElement::update() { return false; }

cCenterElement::cCenterElement(e_engine::s_texture* texture_in, e_engine::s_texture* overlay_in,
                               const float quad_corners[8], int t0, int t1)
    : cMenuElement(texture_in, overlay_in, quad_corners, t0, t1) {}

bool cCenterElement::update() { return true; }

}  // namespace mini_game_1
