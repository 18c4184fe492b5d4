// s_menu_game ("game_options_menu"): the in-game options over the level screen
// (continue, replay, save and exit, options). Its leave action runs when the
// GUI manager releases the closed screen.
#pragma once

#include "engine_library/gui/menu.h"

class s_menu_game : public e_gui::t_s_menu {
 public:
  s_menu_game();
  ~s_menu_game() override;
};
