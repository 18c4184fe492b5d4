// s_menu_main ("main_menu"): the main menu, with the welcome text for the
// current user and the blinking eye; asks for a name once when there is no user.
#pragma once

#include "engine_library/gui/menu.h"

class s_menu_main : public e_gui::t_s_menu {
 public:
  s_menu_main();
  ~s_menu_main() override;
};
