// s_menu_main ("main_menu"): the main menu, with the welcome text for the
// current user and the blinking eye; asks for a name once when there is no user.
// Opens the options, user list, credits and exit question on top of itself, and
// the story slide for play. Its controls are children it finds, never owns.
#pragma once

#include <string>

#include "engine_library/gui/menu.h"

namespace e_gui {
class t_s_text;
}  // namespace e_gui

class s_menu_main : public e_gui::t_s_menu {
 public:
  // Typed anywhere on the main menu, sets the current user back to the first level.
  static constexpr const char* k_reset_word = "velmorareset";
  // The blink of the sprite "eye": one play of "eye_blink" lasts 0.05 s.
  static constexpr float k_blink_seconds = 0.05f;

  s_menu_main();
  ~s_menu_main() override;

  // [overrides]
  void on_built() override;
  void on_focus_gained() override;
  void step(int dt_ms) override;
  int on_char(int ch) override;
  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // [fields, in order] Nodes are children of this screen, or null.
  std::wstring welcome_template;  // "txt_welcome"'s text as built; the user's name follows it
  e_gui::t_s_text* welcome_text = nullptr;
  e_gui::t_s_obj* eye = nullptr;
  int blink_countdown = 0;  // ms
  // 1 open, waiting to close; 0 closing; 3 closed, waiting to open; 2 opening.
  int blink_state = 1;
  uint8_t name_asked = 0;

 private:
  void play_blink(int track);
};
