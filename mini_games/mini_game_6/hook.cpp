// The hook game's objects and hook: loading the hook and its rope, the
// registration events, the shot's state machine (swing, fly out with the grab
// probes, close, come back carrying, open) and the drawing of rope and hook.
// Changes only the hook, the object it carries and its game's count.
#include "mini_games/mini_game_6/hook.h"

#include <cmath>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/maths/matrix.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_6/mini_game_6.h"

namespace mini_game_6 {

namespace {

// The grab probes lie this far ahead of the hook's centre, and as far to
// either side.
constexpr float k_probe_reach = 16.0f;
// The rope's lower end leads the hook by this many steps of its velocity.
constexpr float k_rope_lead = 8.0f;
// Home once within this of the start on both axes.
constexpr float k_home_window = 2.0f;

// Multiplies both components by one factor, the wanted length times fast_inv_sqrt of the squared
// length, so the direction stays and only the length changes.
void scale_to(float v[2], float length) {
  const float f = fast_inv_sqrt(v[0] * v[0] + v[1] * v[1]) * length;
  v[0] *= f;
  v[1] *= f;
}

}  // namespace

// The type code is checked before the dynamic_cast, so null or any other node type gives null
// without a cast.
s_catch_object* as_catch_object(e_gui::t_s_obj* node) {
  return node != nullptr && node->type_code == type_catch_object ? dynamic_cast<s_catch_object*>(node) : nullptr;
}

s_catch_mech_object* as_catch_mech_object(e_gui::t_s_obj* node) {
  return node != nullptr && node->type_code == type_catch_mech_object ? dynamic_cast<s_catch_mech_object*>(node)
                                                                       : nullptr;
}

// [the object]

s_catch_object::s_catch_object() : e_gui::t_s_sprite(type_catch_object) {}

// Reports game_event_item_1 to the parent, through which the game learns of the object and can
// later test it in fly_out.
void s_catch_object::on_built() {
  e_gui::t_s_sprite::on_built();
  if (parent != nullptr) parent->on_child_event(game_event_item_1, this);
}

// [the hook]

s_catch_mech_object::s_catch_mech_object() : e_gui::t_s_sprite(type_catch_mech_object) {}

s_catch_mech_object::~s_catch_mech_object() { carried = nullptr; }

// A parent of the game type that is not a hook game falls through to g_current_game, which may
// itself be null; step copes with a null owner.
s_mini_game* s_catch_mech_object::owner() const {
  if (parent != nullptr && parent->type_code == e_gui::type_game) {
    if (auto* game = dynamic_cast<s_mini_game*>(parent)) return game;
  }
  return g_current_game;
}

// Angles are read before the images; a missing "ang_min" or "ang_max" keeps the field's default,
// and the hook starts its swing at ang_min.
void s_catch_mech_object::load(const s_xml_node& attributes) {
  e_gui::t_s_sprite::load(attributes);
  attributes.attribute_float("ang_max", &ang_max);
  attributes.attribute_float("ang_min", &ang_min);
  if (attributes.has_attribute("img_nit")) {
    const std::string image(attributes.attribute("img_nit"));
    rope_texture = load_texture_by_name(image.c_str());
  }
  if (attributes.has_attribute("img_nit_large")) {
    const std::string image(attributes.attribute("img_nit_large"));
    rope_sprite.texture = load_texture_by_name(image.c_str());
  }

  // All four corners move up by k_hook_lift (60), and the frame quad is set from the result so the
  // first draw before any update already shows the lifted hook.
  s_corner_quad& q = local_quad;
  q.y0 -= k_hook_lift;
  q.y1 -= k_hook_lift;
  q.y2 -= k_hook_lift;
  q.y3 -= k_hook_lift;
  current_frame.quad = q;

  // Corners 1 and 3 are the upper ones and 0 and 2 the lower ones. cy puts the rope's lower edge
  // at the hook's upper edge: with y1 = y3 = -100 and h = 200, cy is -200 and the rope spans -300
  // to -100. refresh later moves only the lower corners.
  if (rope_texture != nullptr) {
    const float w = static_cast<float>(rope_texture->width);
    const float h = static_cast<float>(rope_texture->height);
    const float cx = (q.x1 + q.x3) * 0.5f;
    const float cy = (q.y1 + q.y3) * 0.5f - h * 0.5f;
    rope_quad = s_corner_quad{cx - w * 0.5f, cy + h * 0.5f, cx - w * 0.5f, cy - h * 0.5f,
                              cx + w * 0.5f, cy + h * 0.5f, cx + w * 0.5f, cy - h * 0.5f};
  }
  float origin[2] = {0.0f, 0.0f};
  rope_sprite.fit_rect_to_cell(origin);
  angle = ang_min;
}

void s_catch_mech_object::on_built() {
  e_gui::t_s_sprite::on_built();
  if (parent != nullptr) parent->on_child_event(game_event_item_2, this);
}

// The hook drops its hold on the carried object; only the texture counts and its own sprite are
// released here.
void s_catch_mech_object::release() {
  carried = nullptr;
  if (rope_texture != nullptr) {
    if (application != nullptr && application->texture_cache != nullptr) {
      // The name is copied: the last release destroys the texture with it.
      const std::string rope_name = rope_texture->name;
      application->texture_cache->release_texture(rope_name.c_str());
    }
    rope_texture = nullptr;
  }
  rope_sprite.release();
  rope_sprite.texture = nullptr;
  e_gui::t_s_sprite::release();
}

// Angle 0 gives the direction (0, 1), straight down with y down; growing angles turn it toward
// negative x. The unit vector is then scaled to speed.
bool s_catch_mech_object::shoot(float speed) {
  if (state != hook_swinging) return false;
  state = hook_flying_out;
  velocity[0] = -std::sin(angle);
  velocity[1] = std::cos(angle);
  scale_to(velocity, speed);
  return true;
}

// The upper rope corners stay where load laid them; the lower ones follow the hook's translation
// plus eight velocity steps. With velocity (0, 5) and translation (0, 100), they sit 140 below the
// upper corners.
void s_catch_mech_object::refresh() {
  update(0);
  update_render_state();
  if (rope_texture == nullptr) return;
  const float tx = current_frame.translation.x;
  const float ty = current_frame.translation.y;
  rope_quad.x0 = tx + rope_quad.x1 + k_rope_lead * velocity[0];
  rope_quad.y0 = ty + rope_quad.y1 + k_rope_lead * velocity[1];
  rope_quad.x2 = tx + rope_quad.x3 + k_rope_lead * velocity[0];
  rope_quad.y2 = ty + rope_quad.y3 + k_rope_lead * velocity[1];
}

// Ping-pong between the limits: the angle is clamped at each end and the direction flips there, so
// it never leaves ang_min..ang_max.
void s_catch_mech_object::swing(float v_a) {
  if (swinging_up) {
    angle += v_a;
    if (angle >= ang_max) {
      angle = ang_max;
      swinging_up = false;
    }
  } else {
    angle -= v_a;
    if (angle <= ang_min) {
      angle = ang_min;
      swinging_up = true;
    }
  }
  // The pivot is offset half the texture's height, and the frame turns by -angle, the sign
  // matching the direction shoot uses.
  current_frame.pivot_offset.x = 0.0f;
  current_frame.pivot_offset.y = texture != nullptr ? static_cast<float>(texture->height) * 0.5f : 0.0f;
  current_frame.angle = -angle;
  update(0);
  update_render_state();
}

// True as soon as any one corner leaves the window; without an application an 800 x 600 window is
// assumed.
bool s_catch_mech_object::off_screen() const {
  const float w = application != nullptr ? static_cast<float>(application->get_width()) : 800.0f;
  const float h = application != nullptr ? static_cast<float>(application->get_height()) : 600.0f;
  for (int i = 0; i < 4; ++i) {
    const float* c = get_quad_corner(current_frame.quad, i);
    if (c[0] < 0.0f || c[0] > w || c[1] < 0.0f || c[1] > h) return true;
  }
  return false;
}

void s_catch_mech_object::fly_out(s_mini_game* game) {
  current_frame.translation.x += velocity[0];
  current_frame.translation.y += velocity[1];
  refresh();
  if (off_screen()) state = hook_coming_back;
  if (game == nullptr) return;

  // The probes sit 16 ahead of the centre and 16 to each side. With velocity (0, 10), u is (0, 16)
  // and the probes are c + (-16, 16) and c + (16, 16); both must be opaque on one object.
  float u[2] = {velocity[0], velocity[1]};
  scale_to(u, k_probe_reach);
  float c[2];
  current_frame.quad.centre(c);
  const float first[2] = {c[0] + u[0] - u[1], c[1] + u[1] + u[0]};
  const float second[2] = {c[0] + u[0] + u[1], c[1] + u[1] - u[0]};
  // The first uncaught object in registration order wins. A grab sets closing even if off_screen
  // has just set coming back, and the return speed becomes v_l_c.
  for (s_catch_object* object : game->objects) {
    if (object->caught != 0) continue;
    if (!object->is_opaque_at(first[0], first[1]) || !object->is_opaque_at(second[0], second[1])) continue;
    game->play_effect(k_sound_catch, false);
    scale_to(velocity, game->v_l_c);
    object->smooth = 1;
    carried = object;
    state = hook_closing;
    return;
  }
}

void s_catch_mech_object::come_back(s_mini_game* game) {
  const float tx = current_frame.translation.x;
  const float ty = current_frame.translation.y;
  const float step2 = velocity[0] * velocity[0] + velocity[1] * velocity[1];
  // Home inside the small window, but also once the way left is at most one
  // step or already behind the start: a fast return steps over the window.
  const bool in_window = std::fabs(tx) <= k_home_window && std::fabs(ty) <= k_home_window;
  // With velocity (0, 10) and translation (0, 7), 49 is at most step2 = 100, so the hook is home
  // even outside the window.
  const bool home = in_window || tx * tx + ty * ty <= step2 || tx * velocity[0] + ty * velocity[1] <= 0.0f;
  if (!home) {
    current_frame.translation.x -= velocity[0];
    current_frame.translation.y -= velocity[1];
    if (carried != nullptr) {
      carried->current_frame.translation.x -= velocity[0];
      carried->current_frame.translation.y -= velocity[1];
      carried->update(0);
      carried->update_render_state();
    }
  } else {
    // A carried object is marked caught and hidden before game_event_item_3 goes to its parent, so
    // fly_out skips it from then on; the counter refreshes after brought grows.
    if (carried != nullptr) {
      s_catch_object* object = carried;
      object->smooth = 0;
      object->caught = 1;
      object->visible = 0;
      if (object->parent != nullptr) object->parent->on_child_event(game_event_item_3, object);
      carried = nullptr;
      state = hook_opening;
      if (game != nullptr) {
        game->brought += 1;
        game->refresh_counter();
      }
    } else {
      state = hook_swinging;
      if (game != nullptr) game->stop_effect(k_sound_move);
    }
    // The translation snaps to the start on either branch, so no remainder of a step is kept.
    current_frame.translation.x = 0.0f;
    current_frame.translation.y = 0.0f;
  }
  refresh();
}

void s_catch_mech_object::step(int dt_ms) {
  e_gui::t_s_obj::step(dt_ms);
  s_mini_game* game = owner();
  switch (state) {
    case hook_swinging:
      swing(game != nullptr ? game->v_a : k_default_v_a);
      break;
    case hook_flying_out:
      fly_out(game);
      break;
    case hook_closing:
      // Closing advances one sheet column per step up to columns - 1; opening goes back only to
      // column 1, not 0.
      if (current_frame.column < static_cast<float>(columns - 1)) {
        current_frame.column += 1.0f;
      } else {
        state = hook_coming_back;
      }
      break;
    case hook_coming_back:
      come_back(game);
      break;
    case hook_opening:
      if (current_frame.column > 1.0f) {
        current_frame.column -= 1.0f;
      } else {
        state = hook_swinging;
        if (game != nullptr) game->stop_effect(k_sound_move);
      }
      break;
    // Any unknown state restarts the swing.
    default:
      state = hook_swinging;
      break;
  }
}

void s_catch_mech_object::draw() {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr) return;
  graph->set_blend_alpha();
  graph->colour = colour_word();
  // The rope shows only while the hook is out and both rope images exist; it is drawn with the
  // large image over rope_quad.
  if (state != hook_swinging && rope_texture != nullptr && rope_sprite.texture != nullptr) {
    rope_sprite.local_quad = rope_quad;
    rope_sprite.current_frame.quad = rope_quad;
    graph->draw_quad_cropped(rope_sprite.texture, rope_quad, 1.0f, 1.0f);
  }
  if (texture == nullptr) return;
  // The texture is shared: its sheet cells are the node's for this draw only.
  const int saved_columns = texture->sheet_columns;
  const int saved_rows = texture->sheet_rows;
  texture->sheet_columns = columns;
  texture->sheet_rows = rows;
  graph->draw_quad_smooth(texture, current_frame.quad, std::floor(current_frame.column), std::floor(current_frame.row));
  texture->sheet_columns = saved_columns;
  texture->sheet_rows = saved_rows;
}

}  // namespace mini_game_6
