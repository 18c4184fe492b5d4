// e_gui::t_s_progress: slider value from a point, its easing per step, the
// handle child's placement and the bar drawing. Reports changes to its parent
// through on_child_event; adds only its own handle to the tree, in load.
#include "engine_library/widgets/progress.h"

#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_manager.h"
#include "engine_library/maths/matrix.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "platform/log.h"

namespace e_gui {

t_s_progress::t_s_progress() : t_s_sprite(type_progress) {}

t_s_progress::~t_s_progress() = default;

// The sprite's load runs first so that the colours copied into the handle below are the loaded
// ones; a missing "img_progress" or "img_center" leaves the bar or the handle absent.
void t_s_progress::load(const s_xml_node& attributes) {
  t_s_sprite::load(attributes);
  if (attributes.has_attribute("img_progress")) {
    const std::string bar_name(attributes.attribute("img_progress"));
    bar_texture = load_texture_by_name(bar_name.c_str());
    if (bar_texture != nullptr) {
      // The bar is drawn as one whole image, so its sheet on the shared texture is set to a single
      // cell, overwriting counts other nodes may have stored there.
      bar_texture->sheet_columns = 1;
      bar_texture->sheet_rows = 1;
    }
  }
  if (attributes.has_attribute("img_center")) {
    const std::string handle_name(attributes.attribute("img_center"));
    e_engine::s_texture* handle_texture = load_texture_by_name(handle_name.c_str());
    if (handle_texture != nullptr) {
      handle_texture->sheet_columns = 1;
      handle_texture->sheet_rows = 1;
      auto* made = new t_s_sprite();
      made->name = k_handle_name;
      made->texture = handle_texture;
      float origin[2] = {0.0f, 0.0f};
      // Fitted around the origin with its pivot at (0, 0); step then moves it by the difference
      // from that pivot to the axis point and keeps the pivot at its new place.
      made->fit_rect_to_cell(origin);
      made->pivot[0] = 0.0f;
      made->pivot[1] = 0.0f;
      for (int i = 0; i < 4; ++i) {
        made->colour[i] = colour[i];
        made->current_frame.colour[i] = current_frame.colour[i];
      }
      // If the child cannot be attached, nothing else holds the handle, so it is released and
      // deleted here and handle stays null, which step and hit_test_xy check.
      if (s_gui_manager::attach_child(this, made)) {
        handle = made;
      } else {
        platform::log_line("GUI", "%s: no room for the slider handle", name.c_str());
        made->release();
        delete made;
      }
    }
  }
  // Without "speed", the eased value moves 0.1 per step.
  attributes.attribute_float("speed", &speed);
}

void t_s_progress::release() {
  t_s_sprite::release();
  if (bar_texture != nullptr && application != nullptr && application->texture_cache != nullptr) {
    // Copied before the release, which can destroy the texture and its name with it.
    const std::string bar_name = bar_texture->name;
    application->texture_cache->release_texture(bar_name.c_str());
  }
  bar_texture = nullptr;
}

void t_s_progress::compute_axis() {
  const s_corner_quad& q = current_frame.quad;
  // Midpoints of the left edge (top-left, bottom-left) and the right edge
  // (top-right, bottom-right).
  axis_start[0] = (q.x1 + q.x0) * 0.5f;
  axis_start[1] = (q.y1 + q.y0) * 0.5f;
  axis_end[0] = (q.x3 + q.x2) * 0.5f;
  axis_end[1] = (q.y3 + q.y2) * 0.5f;
}

// Uses the axis from the last step. Example: axis (0, 10) to (100, 10) and point (25, 40) give dx
// 100, dy 0, a squared length of 10000 and t about 0.25; the approximate square root can shift t
// slightly. Points past either end clamp to 0 or 1.
void t_s_progress::set_value_from_point(float point[2]) {
  const float dx = axis_end[0] - axis_start[0];
  const float dy = axis_end[1] - axis_start[1];
  const float length_squared = dx * dx + dy * dy;
  float t = 0.0f;
  if (length_squared > 0.0f) {
    // t = ((p - S) . (E - S)) / L^2, with L = 1 / fast_inv_sqrt(|E - S|^2).
    const float length = 1.0f / fast_inv_sqrt(length_squared);
    t = ((point[0] - axis_start[0]) * dx + (point[1] - axis_start[1]) * dy) / (length * length);
  }
  // Also catches a value that is not a number.
  if (!(t > 0.0f)) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  target_value = t;
  // The shown value jumps too, so a drag has no easing.
  shown_value = t;
}

void t_s_progress::step(int dt_ms) {
  t_s_sprite::step(dt_ms);
  // Example: shown 0.2, target 0.5, speed 0.1 give 0.3 after one step; once the gap is no larger
  // than speed, shown takes the target exactly.
  if (shown_value + speed < target_value) {
    shown_value += speed;
  } else if (shown_value < target_value) {
    shown_value = target_value;
  }
  if (shown_value - speed > target_value) {
    shown_value -= speed;
  } else if (shown_value > target_value) {
    shown_value = target_value;
  }
  compute_axis();
  if (handle == nullptr) return;
  float position[2];
  lerp_point(axis_start, axis_end, position, shown_value);
  handle->local_quad.move_by_difference(position, handle->pivot);
  handle->pivot[0] = position[0];
  handle->pivot[1] = position[1];
  // The frame quad is set at once so that drawing and hit tests this frame use the new position.
  handle->current_frame.quad = handle->local_quad;
}

void t_s_progress::draw() {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr) return;
  // The slider knows the first four sprite modes.
  if (blend_mode >= sprite_blend_alpha && blend_mode <= sprite_blend_multiply2x) set_sprite_blend(graph, blend_mode);
  draw_cell(current_frame.column, current_frame.row);
  if (bar_texture != nullptr) {
    graph->set_blend_alpha();
    graph->colour = colour_word();
    // The bar always uses alpha blending, whatever the slider's blend mode.
    graph->draw_quad_progress(bar_texture, current_frame.quad, shown_value);
  }
}

void t_s_progress::report_change() {
  if (parent != nullptr) parent->on_child_event(gui_event_slider_changed, this);
}

int t_s_progress::on_mouse_down(float point[2], int button) {
  if (button != mouse_left || !hit_test_xy(point[0], point[1])) return 0;
  dragging = 1;
  set_value_from_point(point);
  report_change();
  return 1;
}

void t_s_progress::on_mouse_move(float point[2]) {
  // No hit test: a drag goes on when the pointer leaves the slider.
  if (!dragging) return;
  set_value_from_point(point);
  report_change();
}

int t_s_progress::on_mouse_up(float[2], int button) {
  if (button != mouse_left || !dragging) return 0;
  dragging = 0;
  return 1;
}

// Focus is not given up during a drag.
int t_s_progress::can_release_focus() { return dragging ? 0 : 1; }

bool t_s_progress::hit_test_xy(float x, float y) {
  if (current_frame.quad.contains(x, y)) return true;
  return handle != nullptr && handle->current_frame.quad.contains(x, y);
}

int t_s_progress::can_take_focus() { return focusable; }

}  // namespace e_gui
