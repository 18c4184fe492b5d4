// s_menu_loading ("loading_menu"): the screen between the splash and the main
// menu. As soon as it has finished opening it closes for "main_menu".
#pragma once

#include "engine_library/gui/menu.h"

class s_menu_loading : public e_gui::t_s_menu {
 public:
  s_menu_loading();
  ~s_menu_loading() override;

  void on_opened() override;
  // Carries out a hand-over that on_opened could not do yet.
  void step(int dt_ms) override;

 private:
  void open_main_menu();
  bool m_waiting = false;  // opened while not yet in the tree
  bool m_done = false;
};
