// e_gui::t_s_button: a sprite with four visual states (disabled, normal, hover,
// pressed) mapped to sheet columns, a cross-fade from the previous state's image
// and an optional centred text label; sends the click event to its parent.
// Holds one reference to its label font; the font belongs to the font cache.
#pragma once

#include "engine_library/widgets/font_text.h"
#include "engine_library/widgets/sprite.h"

namespace e_gui {

// [button states]
enum : int {
  button_state_disabled = 0,
  button_state_normal = 1,
  button_state_hover = 2,
  button_state_pressed = 3,
};

class t_s_button : public t_s_sprite, public e_engine::t_s_font_text {
 public:
  t_s_button();
  ~t_s_button() override;

  // [virtual operations]
  // The node's render state, then the label through the node's transform.
  void update_render_state() override;
  // The sprite's attributes; the state columns from the sheet's columns; the
  // cross-fade full when there is a texture; "font" and "key_text" make the
  // label, laid out centred in the local quad.
  void load(const s_xml_node& attributes) override;
  // The previous state's image under the current one while the cross-fade
  // runs, then the label.
  void draw() override;
  // The fade step, then the cross-fade: +15 per step while shown, else full.
  void step(int dt_ms) override;
  // The sprite's release, then the label font by name.
  void release() override;
  void on_mouse_move(float point[2]) override;
  int on_mouse_down(float point[2], int button) override;
  // A left release while pressed: hover, then gui_event_click with itself to
  // the parent. No hit test: leaving while pressed already made it normal.
  int on_mouse_up(float point[2], int button) override;
  void on_focus_lost() override;
  void on_focus_gained() override;
  // Not while pressed.
  int can_release_focus() override;
  int can_take_focus() override;

  // [state] Entering pressed moves the label by (+1, +1), leaving it by
  // (-1, -1); a change remembers the old state's column and, while the node is
  // shown, restarts the cross-fade at 0. Game code disables with 0 and
  // enables with 1.
  void set_state(int new_state);
  // The sheet column of a state (1 for a value outside 0..3).
  int column_of_state(int s) const;

  // [fields, in order]
  int button_state = button_state_normal;
  int state_columns[4] = {1, 1, 1, 1};  // disabled, normal, hover, pressed; 1-based
  int previous_column = 1;
  int cross_fade = 0;                // 0..255: alpha of the current image over the previous one
  uint8_t fade_only_when_parent_still = 1;  // no cross-fade while the parent plays an animation

 private:
  void move_label(float d);
};

}  // namespace e_gui
