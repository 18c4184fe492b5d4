// e_gui::t_s_obj: the base behaviour of a GUI node (transform, render state,
// fading, focus, input forwarding, the common attributes) and the tree walks.
// Reaches the animation player and the GUI manager through its application;
// never deletes a node (the GUI manager does, at the end of a tick).
//
// Index: [SECTION] life, [SECTION] transform and render state, [SECTION] fading,
// [SECTION] input, [SECTION] attributes, [SECTION] queries and focus,
// [SECTION] walks.
#include "engine_library/gui/gui_obj.h"

#include <algorithm>
#include <cmath>

#include "engine_library/app.h"
#include "engine_library/formats/number_text.h"
#include "engine_library/formats/scan_values.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui_manager.h"

namespace e_gui {

namespace {

// A float channel 0..255 as a byte, truncating; out-of-range data saturates.
uint8_t channel_byte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint8_t>(value);
}

uint8_t int_byte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// [SECTION] life

node_destroyed_hook g_node_destroyed = nullptr;

t_s_obj::t_s_obj(int type_code_) : type_code(type_code_), application(e_engine::g_app) {}

t_s_obj::~t_s_obj() {
  // The player must never keep a dead node as its current node.
  if (application && application->anim_player) application->anim_player->forget_node(this);
  if (g_node_destroyed) g_node_destroyed(this);
}

void t_s_obj::load(const s_xml_node&) {}

void t_s_obj::on_built() { local_quad.centre(pivot); }

void t_s_obj::draw() {}

void t_s_obj::draw_after_children() {}

void t_s_obj::release() {
  if (state == e_engine::anim_state_playing && application && application->anim_player) {
    application->anim_player->release_node(this);
  }
}

uint32_t t_s_obj::colour_word() const {
  return uint32_t{colour[3]} << 24 | uint32_t{colour[0]} << 16 | uint32_t{colour[1]} << 8 | uint32_t{colour[2]};
}

// [SECTION] transform and render state

void t_s_obj::update(int dt_ms) {
  if (state == e_engine::anim_state_playing && application && application->anim_player) {
    s_anim_player* player = application->anim_player;
    player->current_node = this;
    if (mode == e_engine::anim_mode_once) {
      player->step_once(dt_ms);
    } else if (mode == e_engine::anim_mode_loop) {
      player->step_loop(dt_ms);
    }
  }

  // Each composition step multiplies on the left, so the operations apply in
  // the order written: move the turning point (pivot moved by the frame's
  // pivot offset) to the origin, turn, scale, move back and translate.
  const e_gui::t_s_frame_object& f = current_frame;
  s_matrix_3x3 m;
  m.set_identity();
  m.translate(f.pivot_offset.x - pivot[0], f.pivot_offset.y - pivot[1]);
  m.rotate(f.angle);
  m.scale(f.scale.x, f.scale.y);
  m.translate(pivot[0] - f.pivot_offset.x + f.translation.x, pivot[1] - f.pivot_offset.y + f.translation.y);
  if (parent) {
    // The parent's transform applies last: screen = parent x local.
    parent->transform.multiply(transform, m);
  } else {
    transform = m;
  }
}

void t_s_obj::update_render_state() {
  const e_gui::t_s_frame_object& f = current_frame;
  // Frame colours are alpha, red, green, blue; the bytes red, green, blue, alpha.
  colour[0] = channel_byte(f.colour[1]);
  colour[1] = channel_byte(f.colour[2]);
  colour[2] = channel_byte(f.colour[3]);
  const float fade = fade_duration != 0 ? static_cast<float>(fade_time) / static_cast<float>(fade_duration) : 1.0f;
  colour[3] = channel_byte(fade * f.colour[0]);

  // A frame can hide a node; it never shows one again.
  visible = (visible != 0 && f.visible != 0) ? 1 : 0;

  if (parent && inherit_colour) {
    // Integer product, truncating: 200 under 128 gives 100.
    for (int i = 0; i < 4; ++i) colour[i] = static_cast<uint8_t>(colour[i] * parent->colour[i] / 255);
  }

  transform_quad(current_frame.quad, transform, local_quad);
  current_frame.quad.x0 += f.corner_offsets.x0;
  current_frame.quad.y0 += f.corner_offsets.y0;
  current_frame.quad.x1 += f.corner_offsets.x1;
  current_frame.quad.y1 += f.corner_offsets.y1;
  current_frame.quad.x2 += f.corner_offsets.x2;
  current_frame.quad.y2 += f.corner_offsets.y2;
  current_frame.quad.x3 += f.corner_offsets.x3;
  current_frame.quad.y3 += f.corner_offsets.y3;
}

void t_s_obj::on_event(int code) {
  if (code == anim_event_frame) {
    if (application && application->anim_player) {
      application->anim_player->current_node = this;
      application->anim_player->evaluate(current_track);
    }
    if (application && application->gui_manager) application->gui_manager->recompute = 1;
    return;
  }
  if (parent) parent->on_child_event(code, this);
}

// [SECTION] fading
// Fade units: the time moves 10 per update step whatever dt is, so a duration
// of 100 takes 10 steps. During a fade update runs twice per step (the walk's
// and this one), so an animation on a fading node advances twice.

void t_s_obj::step(int dt_ms) {
  if (fade_duration == 0) return;
  if (fade_state == fade_state_fading_in) {
    fade_time += 10;
    if (fade_time >= fade_duration) {
      fade_time = fade_duration;
      fade_state = fade_state_shown;
      on_shown();
    }
    update(dt_ms);
    update_render_state();
  } else if (fade_state == fade_state_fading_out) {
    fade_time -= 10;
    if (fade_time <= 0) {
      fade_time = 0;
      fade_state = fade_state_hidden;
      on_hidden();
    }
    update(dt_ms);
    update_render_state();
  }
}

bool t_s_obj::show(bool instant) {
  if (instant) {
    fade_time = fade_duration;
    fade_state = fade_state_shown;
    on_shown();
    return true;
  }
  if (fade_duration == 0) {
    if (!is_visible_in_tree(this)) visible = 1;
    return false;
  }
  fade_state = fade_state_fading_in;
  return true;
}

bool t_s_obj::hide(bool instant) {
  if (instant) {
    fade_time = 0;
    fade_state = fade_state_hidden;
    on_hidden();
    return true;
  }
  if (fade_duration == 0) return false;
  fade_state = fade_state_fading_out;
  return true;
}

void t_s_obj::on_hidden() {}

void t_s_obj::on_shown() {}

// [SECTION] input

void t_s_obj::on_mouse_move(float point[2]) {
  if (focused_child) focused_child->on_mouse_move(point);
}

int t_s_obj::on_mouse_down(float point[2], int button) {
  return focused_child ? focused_child->on_mouse_down(point, button) : 0;
}

int t_s_obj::on_mouse_up(float point[2], int button) {
  return focused_child ? focused_child->on_mouse_up(point, button) : 0;
}

int t_s_obj::on_mouse_extra(float point[2], int button) {
  return focused_child ? focused_child->on_mouse_extra(point, button) : 0;
}

int t_s_obj::on_key_up(int) { return 0; }

int t_s_obj::on_key_down(int) { return 0; }

int t_s_obj::on_char(int) { return 0; }

void t_s_obj::on_focus_lost() {}

void t_s_obj::on_focus_gained() {}

void t_s_obj::on_child_event(int code, t_s_obj* sender) {
  if (parent) parent->on_child_event(code, sender);
}

int t_s_obj::can_release_focus() { return 1; }

bool t_s_obj::contains_point(float point[2]) { return current_frame.quad.contains(point[0], point[1]); }

bool t_s_obj::hit_test(float point[2]) { return current_frame.quad.contains(point[0], point[1]); }

bool t_s_obj::hit_test_xy(float x, float y) { return current_frame.quad.contains(x, y); }

int t_s_obj::can_take_focus() { return 0; }

// [SECTION] attributes

void t_s_obj::load_common_attributes(const s_xml_node& attributes) {
  float offset_x = 0.0f;
  float offset_y = 0.0f;
  for (const s_xml_attribute& attribute : attributes.attributes()) {
    const std::string_view key = attribute.name;
    const std::string_view value = attribute.value;
    if (key == "color") {
      int a = 255, r = 255, g = 255, b = 255;
      scan_values(std::string(value), "i,i,i,i", &a, &r, &g, &b);
      current_frame.colour[0] = static_cast<float>(a);
      current_frame.colour[1] = static_cast<float>(r);
      current_frame.colour[2] = static_cast<float>(g);
      current_frame.colour[3] = static_cast<float>(b);
      colour[0] = int_byte(r);
      colour[1] = int_byte(g);
      colour[2] = int_byte(b);
      colour[3] = int_byte(a);
    } else if (key == "rect") {
      // A bad rectangle keeps the numbers read so far.
      local_quad.parse(value.data(), value.size());
      current_frame.quad = local_quad;
    } else if (key == "offset_x") {
      attributes.attribute_float(key, &offset_x);
    } else if (key == "offset_y") {
      attributes.attribute_float(key, &offset_y);
    } else if (key == "on_create_anim") {
      create_anim.assign(value);
    } else if (key == "on_del_anim") {
      delete_anim.assign(value);
    } else if (key == "ctr") {
      create_track = text_to_int(value);
    } else if (key == "dtr") {
      delete_track = text_to_int(value);
    } else if (key == "cdur") {
      attributes.attribute_float(key, &create_duration);
    } else if (key == "ddur") {
      attributes.attribute_float(key, &delete_duration);
    }
  }
  if (offset_x != 0.0f || offset_y != 0.0f) {
    const float d[2] = {offset_x, offset_y};
    local_quad.move_by(d);
    current_frame.quad = local_quad;
  }
}

// [SECTION] queries and focus

t_s_obj* t_s_obj::find_child(t_s_obj* parent, const char* name) {
  if (!parent || !name) return nullptr;
  for (int i = 0; i < parent->child_count; ++i) {
    t_s_obj* child = parent->children[static_cast<size_t>(i)];
    if (child && child->name == name) return child;
  }
  return nullptr;
}

t_s_obj* t_s_obj::find_child_of_type(t_s_obj* parent, const char* name, int type_code) {
  if (!parent || !name) return nullptr;
  for (int i = 0; i < parent->child_count; ++i) {
    t_s_obj* child = parent->children[static_cast<size_t>(i)];
    if (child && child->type_code == type_code && child->name == name) return child;
  }
  return nullptr;
}

void t_s_obj::bring_to_front(t_s_obj* node) {
  if (!node || !node->parent) return;
  t_s_obj* p = node->parent;
  int at = node->index;
  if (at < 0 || at >= p->child_count || p->children[static_cast<size_t>(at)] != node) return;
  for (int i = at; i + 1 < p->child_count; ++i) {
    p->children[static_cast<size_t>(i)] = p->children[static_cast<size_t>(i + 1)];
    p->children[static_cast<size_t>(i)]->index = i;
  }
  p->children[static_cast<size_t>(p->child_count - 1)] = node;
  node->index = p->child_count - 1;
}

bool t_s_obj::is_visible_in_tree(const t_s_obj* node) {
  for (; node; node = node->parent) {
    if (!node->visible) return false;
  }
  return true;
}

bool t_s_obj::take_focus(t_s_obj* node) {
  if (!node) return false;
  t_s_obj* p = node->parent;
  if (!p) return true;
  if (!is_visible_in_tree(node) || node->can_take_focus() == 0) return false;
  t_s_obj* old = p->focused_child;
  if (old && old->can_release_focus() == 0) return false;
  // Lost and regained even when the node already had the focus.
  if (old) old->on_focus_lost();
  p->focused_child = node;
  node->on_focus_gained();
  return true;
}

// [SECTION] walks

void update_children(t_s_obj* node, int dt_ms) {
  const int count = node->child_count;
  for (int i = 0; i < count && i < node->child_count; ++i) {
    t_s_obj* child = node->children[static_cast<size_t>(i)];
    if (!child || !child->updating) continue;
    child->update(dt_ms);
    child->step(dt_ms);
    update_children(child, dt_ms);
  }
}

void draw_children(t_s_obj* node, bool recompute) {
  const int count = node->child_count;
  for (int i = 0; i < count && i < node->child_count; ++i) {
    t_s_obj* child = node->children[static_cast<size_t>(i)];
    if (!child || !child->visible || !t_s_obj::is_visible_in_tree(node)) continue;
    if (recompute) child->update_render_state();
    child->draw();
    draw_children(child, recompute);
    child->draw_after_children();
  }
}

t_s_obj* find_child_at(t_s_obj* node, float x, float y, int* index) {
  if (!node || !index) return nullptr;
  if (*index > node->child_count) *index = node->child_count;
  while (*index > 0) {
    --*index;
    t_s_obj* child = node->children[static_cast<size_t>(*index)];
    if (child && child->visible && t_s_obj::is_visible_in_tree(node) && child->hit_test_xy(x, y)) return child;
  }
  return nullptr;
}

void update_hover(t_s_obj* node, float x, float y) {
  while (node) {
    int index = node->child_count;
    t_s_obj* next = nullptr;
    while (t_s_obj* c = find_child_at(node, x, y, &index)) {
      if (c->can_take_focus() == 0) continue;
      t_s_obj* f = node->focused_child;
      if (f && f->can_release_focus() == 0) continue;
      if (f) f->on_focus_lost();
      node->focused_child = c;
      c->on_focus_gained();
      next = c;
      break;
    }
    node = next;
  }
}

}  // namespace e_gui
