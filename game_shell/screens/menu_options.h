// s_menu_options ("options_menu"): window mode, engine cursor and the two
// volumes, set from the profile store when the screen opens and written back to
// it as the controls change. Returns to the screen that opened it.
#pragma once

#include <string>

#include "engine_library/gui/menu.h"

class s_menu_options : public e_gui::t_s_menu {
 public:
  explicit s_menu_options(const char* return_screen);
  ~s_menu_options() override;

  // [overrides]
  void on_built() override;
  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // [fields]
  std::string return_screen;
};
