// e_gui::t_s_checkbox: a sprite that toggles between a checked and an unchecked
// sheet column on a left press and sends gui_event_checkbox_toggled to its
// parent. Draws and releases as a sprite; owns nothing beyond it.
#pragma once

#include "engine_library/widgets/sprite.h"

namespace e_gui {

class t_s_checkbox : public t_s_sprite {
 public:
  t_s_checkbox();
  ~t_s_checkbox() override;

  // [virtual operations]
  // The sprite's attributes; a 2-column sheet shows column 2 unchecked and
  // column 1 checked (else column 1 for both); the frame shows the current value.
  void load(const s_xml_node& attributes) override;
  // A left press on the box while its animation is stopped toggles it and
  // reports it: 1. Anything else: 0.
  int on_mouse_down(float point[2], int button) override;
  int can_take_focus() override;

  // [value] Sets checked (0 or 1) and the frame column; sends no event.
  void set_checked(int value);

  // [fields, in order]
  int checked = 1;
  int unchecked_column = 1;  // 1-based sheet columns
  int checked_column = 1;
};

}  // namespace e_gui
