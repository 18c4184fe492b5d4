// s_menu_dublicate ("dublicate_menu"): the notice that a name is taken, over the
// name entry; any click closes it and gives the name entry back as it was.
#pragma once

#include "engine_library/gui/menu.h"

class s_menu_dublicate : public e_gui::t_s_menu {
 public:
  s_menu_dublicate();
  ~s_menu_dublicate() override;

  void on_child_event(int code, e_gui::t_s_obj* sender) override;
};
