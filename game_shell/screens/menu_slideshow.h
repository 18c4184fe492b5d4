// s_menu_slideshow ("slideshow_menu"): plays the story slide of the current
// user's level in its host widget, then opens the level (or, after the last
// level, the main menu).
#pragma once

#include "engine_library/gui/menu.h"

class s_menu_slideshow : public e_gui::t_s_menu {
 public:
  s_menu_slideshow();
  ~s_menu_slideshow() override;
};
