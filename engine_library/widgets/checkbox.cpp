// e_gui::t_s_checkbox: the toggle on a left press and its sheet columns.
// Reports to its parent through on_child_event; never changes the tree.
#include "engine_library/widgets/checkbox.h"

#include "engine_library/gui/frame_object.h"

namespace e_gui {

t_s_checkbox::t_s_checkbox() : t_s_sprite(type_checkbox) {}

t_s_checkbox::~t_s_checkbox() = default;

void t_s_checkbox::load(const s_xml_node& attributes) {
  t_s_sprite::load(attributes);
  if (texture != nullptr && columns == 2) {
    unchecked_column = 2;
    checked_column = 1;
  } else {
    unchecked_column = 1;
    checked_column = 1;
  }
  set_checked(checked);
}

void t_s_checkbox::set_checked(int value) {
  checked = value != 0 ? 1 : 0;
  current_frame.column = static_cast<float>(checked ? checked_column : unchecked_column);
}

int t_s_checkbox::on_mouse_down(float point[2], int button) {
  if (button != mouse_left || state != e_engine::anim_state_stopped || !hit_test(point)) return 0;
  set_checked(checked ? 0 : 1);
  if (parent != nullptr) parent->on_child_event(gui_event_checkbox_toggled, this);
  return 1;
}

int t_s_checkbox::can_take_focus() { return 1; }

}  // namespace e_gui
