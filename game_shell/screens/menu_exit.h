// s_menu_exit ("exit_menu"): the question whether to leave the game. Leaving
// waits for the screen's own closing animation: the quit flag is set only when
// the GUI manager releases the closed screen.
#pragma once

#include <cstdint>

#include "engine_library/gui/menu.h"

class s_menu_exit : public e_gui::t_s_menu {
 public:
  s_menu_exit();
  ~s_menu_exit() override;

  // [overrides]
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  // The screen's hand-over, then the application's quit flag when asked for.
  void release() override;

  // [fields]
  uint8_t quit_on_release = 0;
};
