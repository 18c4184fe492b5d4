// s_menu_name ("name_menu"): the entry of a new user's name. Confirming creates
// the user and returns to the caller, or goes on to the first slide; a taken
// name shows the notice "dublicate_menu" over it and keeps the text.
#pragma once

#include <cstdint>
#include <string>

#include "engine_library/gui/menu.h"

namespace e_gui {
class t_s_edit;
}  // namespace e_gui

class s_menu_name : public e_gui::t_s_menu {
 public:
  // A user record holds 20 units with the terminator.
  static constexpr int k_max_name_chars = 19;

  s_menu_name(const char* return_screen, bool accept_empty, bool play_after);
  ~s_menu_name() override;

  // [overrides]
  void on_built() override;
  // To the name box, with the click sound for each (refused ones too): 1.
  int on_char(int ch) override;
  // To the name box; Enter confirms. 1.
  int on_key_down(int key) override;
  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // "btn_ok" or Enter. False when nothing happened (an empty name refused, or
  // the name is taken), so no click sound follows.
  bool confirm();

  // [fields, in order]
  e_gui::t_s_edit* edit_name = nullptr;  // a child of the screen, or null
  std::string return_screen;
  uint8_t accept_empty = 0;
  uint8_t play_after = 0;
};
