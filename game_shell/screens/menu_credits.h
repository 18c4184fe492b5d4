// s_menu_credits ("credits_menu"): the credits over the main menu; "btn_ok"
// closes them. Everything it shows comes from its menu file.
#pragma once

#include "engine_library/gui/menu.h"

class s_menu_credits : public e_gui::t_s_menu {
 public:
  s_menu_credits();
  ~s_menu_credits() override;

  void on_child_event(int code, e_gui::t_s_obj* sender) override;
};
