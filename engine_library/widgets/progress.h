// e_gui::t_s_progress: a slider or progress bar: a base sprite, an optional bar
// image drawn up to the shown value and an optional handle child that the mouse
// drags along the quad's horizontal axis; sends gui_event_slider_changed.
// Holds one count of the bar texture; the handle is a child the GUI manager deletes.
#pragma once

#include "engine_library/widgets/sprite.h"

namespace e_gui {

class t_s_progress : public t_s_sprite {
 public:
  t_s_progress();
  ~t_s_progress() override;

  // [virtual operations]
  // The sprite's attributes, then "img_progress" (bar), "img_center" (the
  // handle child "__center_progress__") and "speed".
  void load(const s_xml_node& attributes) override;
  // The base image, then the bar over the frame quad up to the shown value.
  void draw() override;
  // The fade step, the eased shown value, the axis from the frame quad, and
  // the handle placed on the axis at the shown value.
  void step(int dt_ms) override;
  // The sprite's release, then the bar texture by name.
  void release() override;
  // While dragging (no hit test): the value from the point, and the event.
  void on_mouse_move(float point[2]) override;
  // A left press on the slider or its handle starts dragging: 1.
  int on_mouse_down(float point[2], int button) override;
  // A left release while dragging ends it: 1.
  int on_mouse_up(float point[2], int button) override;
  int can_release_focus() override;
  // Inside the frame quad or the handle's.
  bool hit_test_xy(float x, float y) override;
  int can_take_focus() override;

  // [value] The point projected on the axis, 0..1 (0 for an axis of no
  // length); both the target and the shown value jump there.
  void set_value_from_point(float point[2]);
  // The handle's child name.
  static constexpr const char* k_handle_name = "__center_progress__";

  // [fields, in order] Axis points in logical pixels (the frame quad's space).
  float axis_start[2] = {0.0f, 0.0f};  // midpoint of the left edge
  float axis_end[2] = {0.0f, 0.0f};    // midpoint of the right edge
  e_engine::s_texture* bar_texture = nullptr;  // "img_progress"
  t_s_sprite* handle = nullptr;                // "img_center"; a child, not owned
  float target_value = 0.0f;                   // 0..1
  int dragging = 0;
  float shown_value = 0.0f;  // 0..1, moves towards the target by speed per step
  float speed = 0.1f;        // "speed": value per 10 ms step
  int focusable = 1;

 private:
  void compute_axis();
  void report_change();
};

}  // namespace e_gui
