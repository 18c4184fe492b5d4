// The scene base (see game_basis.h): attributes, opening and closing with the
// mirrored point, the child events that complete them, the won latch, input
// routing to the open child, the debug keys, the fade clock, and the particle
// and fade-overlay drawing. Never deletes a node: children belong to the tree.
//
// Index: [SECTION] life, [SECTION] attributes and glints, [SECTION] opening and
// closing, [SECTION] events and input, [SECTION] step and draw,
// [SECTION] animation calls.
#include "game_shell/scenes/game_basis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "effects/draw_services.h"
#include "effects/particle_system.h"
#include "engine_library/app.h"
#include "engine_library/cursor.h"
#include "engine_library/formats/content_origin.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/anim_track.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture_cache.h"
#include "game_shell/scenes/help_particles.h"
#include "game_shell/scenes/level_host.h"
#include "platform/log.h"

namespace {

constexpr int k_scene_particles = 2500;
constexpr int k_scene_emitters = 50;
constexpr float k_anim_rate = 100.0f;  // frame events per second

s_anim_player* player_of(const e_gui::t_s_obj* node) {
  return node && node->application ? node->application->anim_player : nullptr;
}

std::string text_of(const s_xml_node& attributes, const char* key) { return std::string(attributes.attribute(key)); }

// A recharge time below 0 would show a button that never works (help) or
// never becomes ready (skip): it counts as 0, the button hidden, and the
// author hears of it.
void read_button_time(const s_xml_node& attributes, const char* key, float* out) {
  float value = *out;
  if (!attributes.attribute_float(key, &value)) return;
  if (!(value >= 0.0f)) {
    std::string place = content_origin_place();
    if (place.empty()) place = "scene file";
    platform::log_line("GAME", "%s: %s=\"%g\" is below 0 and counts as 0 (the button stays hidden)", place.c_str(),
                       key, static_cast<double>(value));
    value = 0.0f;
  }
  *out = value;
}

}  // namespace

// [SECTION] life

s_game_basis::s_game_basis() : e_gui::t_s_obj(e_gui::type_game) {
  // Games attached under a scene are rebuilt by its script, never restored.
  saved = 0;
  const float width = application ? static_cast<float>(application->width) : 800.0f;
  const float height = application ? static_cast<float>(application->height) : 600.0f;
  // Corner order bottom-left, top-left, bottom-right, top-right (y down).
  local_quad = s_corner_quad{0.0f, height, 0.0f, 0.0f, width, height, width, 0.0f};
  if (application && application->cursor_mgr) application->cursor_mgr->select_cursor("arrow");
  particles = new cParticleSystem();
  particles->init(k_scene_particles, k_scene_emitters);
}

s_game_basis::~s_game_basis() {
  delete particles;
  particles = nullptr;
  for (int i = 0; i < 2; ++i) {
    if (!m_glint_owned[i]) continue;
    help_glints[i]->release();
    delete help_glints[i];
    help_glints[i] = nullptr;
  }
}

// [SECTION] attributes and glints

void s_game_basis::load(const s_xml_node& attributes) {
  // Only the game's own keys: the common node attributes are the widgets'.
  if (attributes.has_attribute("act_anim")) act_anim = text_of(attributes, "act_anim");
  if (attributes.has_attribute("dact_anim")) dact_anim = text_of(attributes, "dact_anim");
  attributes.attribute_int("act_tr", &act_tr);
  attributes.attribute_int("dact_tr", &dact_tr);
  attributes.attribute_float("act_d", &act_d);
  attributes.attribute_float("dact_d", &dact_d);
  read_button_time(attributes, "skip_time", &skip_time);
  read_button_time(attributes, "help_time", &help_time);
  if (attributes.has_attribute("img_help_1")) {
    // Both glints take this one image.
    const std::string image = text_of(attributes, "img_help_1");
    create_help_glint(0, image.c_str());
    create_help_glint(1, image.c_str());
  }
}

void s_game_basis::on_built() { e_gui::t_s_obj::on_built(); }

void s_game_basis::create_help_glint(int index, const char* image_name) {
  if (index < 0 || index > 1) return;
  if (m_glint_owned[index]) {
    // A second "img_help_1" on one element cannot happen in a file; replacing
    // an unattached glint must not leak it.
    help_glints[index]->release();
    delete help_glints[index];
    m_glint_owned[index] = false;
  }
  auto* glint = new s_help_particles();
  help_glints[index] = glint;
  char glint_name[16];
  std::snprintf(glint_name, sizeof glint_name, "img_help%d", index);
  glint->name = glint_name;
  e_engine::s_texture* texture = nullptr;
  if (application && application->texture_cache && image_name && *image_name) {
    texture = application->texture_cache->load_texture(image_name, true);
  }
  m_glint_owned[index] = true;
  // Without its image the glint stays unattached: hints that use it show nothing.
  if (!texture) return;
  glint->texture = texture;
  float centre[2] = {0.0f, 0.0f};
  glint->fit_rect_to_cell(centre);
  glint->current_frame.translation = {0.0f, 0.0f};
  if (s_gui_manager::attach_child(this, glint)) m_glint_owned[index] = false;
}

// [SECTION] opening and closing

void s_game_basis::activate(int open) {
  s_game_basis* parent_game = as_game(parent);
  // Asked again while opening or open: nothing to do. Stopping the opening
  // below would report "opened" a second time and play the opening again.
  if (open && activated && visible && updating && (!parent_game || parent_game->open_child == this)) return;
  activated = open;

  // An interrupted movement reverses from where it stood. A duration of 0 or
  // less has played nothing yet: fraction 0.
  float played = 0.0f;
  if (state == e_engine::anim_state_playing) {
    if (duration > 0.0f) played = static_cast<float>(time / static_cast<double>(duration));
    if (!(played >= 0.0f && played <= 1.0f)) played = 0.0f;
    // Stopping reports anim_event_ended upward, so an interrupted opening
    // still completes as opened before the closing starts.
    stop_node_anim(this, -1.0f);
  }

  if (open) {
    won = 0;
    // A game built from its own file was made the active scene by its build,
    // just before its first opening; every later opening does it here, at the
    // same point: before an open sibling is closed below, whose return to this
    // parent then only lowers the level screen's depth count.
    if (scene_built == scene_built_opened && parent_game) {
      if (s_level_host* host = level_host()) host->set_active_scene(this);
      // As the build did: the pointer over the prop that opened the game
      // showed the level's hover cursor, which nothing in the game replaces.
      if (application && application->cursor_mgr) application->cursor_mgr->select_cursor("arrow");
    }
    if (scene_built == scene_built_unopened) scene_built = scene_built_opened;
    if (parent_game) {
      if (parent_game->open_child && parent_game->open_child != this) parent_game->open_child->activate(0);
      parent_game->open_child = this;
    }
    visible = 1;
    updating = 1;
    if (act_anim.empty()) {
      on_activated(1);
      if (parent) parent->on_child_event(game_event_opened, this);
      return;
    }
    if (is_current_anim(act_anim.c_str())) return;
    current_track = act_tr;
    play_node_anim(this, act_anim.c_str(), act_d, e_engine::anim_mode_once);
  } else {
    // Only this game's own place: a sibling opened meanwhile stays open.
    const bool was_open_child = parent_game && parent_game->open_child == this;
    if (was_open_child) parent_game->open_child = nullptr;
    if (dact_anim.empty()) {
      on_activated(0);
      visible = 0;
      updating = 0;
      if (parent) parent->on_child_event(game_event_closed, this);
      // As at the end of a closing animation: the parent game's times return
      // (a game without one would otherwise keep the buttons for good). Only
      // from its open child: a game closed twice, or never opened, must not
      // take the buttons from a sibling that is open.
      s_level_host* host = level_host();
      if (was_open_child && host) host->set_active_scene(parent_game);
      return;
    }
    if (is_current_anim(dact_anim.c_str())) return;
    current_track = dact_tr;
    play_node_anim(this, dact_anim.c_str(), dact_d, e_engine::anim_mode_once);
  }
  if (played != 0.0f) set_anim_progress(this, 1.0f - played);
}

bool s_game_basis::is_current_anim(const char* anim_name) const {
  return anim_name && state == e_engine::anim_state_playing && sequence && sequence->name == anim_name;
}

void set_anim_progress(s_game_basis* game, float fraction) {
  if (!game || game->state != e_engine::anim_state_playing) return;
  if (s_anim_player* player = player_of(game)) player->current_node = game;
  game->time = static_cast<double>(fraction) * static_cast<double>(game->duration);
  game->on_event(e_gui::anim_event_frame);
}

// [SECTION] events and input

void s_game_basis::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis* child = as_game(sender);
  if (!child) {
    if (parent) parent->on_child_event(code, sender);
    return;
  }
  if (code == e_gui::anim_event_ended && child->parent == this && child->sequence) {
    const std::string& played = child->sequence->name;
    if (!child->act_anim.empty() && played == child->act_anim && child->current_track == child->act_tr) {
      child->on_activated(1);
      on_child_event(game_event_opened, child);
    } else if (!child->dact_anim.empty() && played == child->dact_anim && child->current_track == child->dact_tr) {
      child->on_activated(0);
      on_child_event(game_event_closed, child);
      child->visible = 0;
      child->updating = 0;
      if (s_level_host* host = level_host()) host->set_active_scene(this);
    }
  } else if (code == game_event_won) {
    on_child_won(child);
  }
  if (parent) parent->on_child_event(code, sender);
}

void s_game_basis::on_child_won(s_game_basis*) {}

int s_game_basis::show_hint() { return 0; }

int s_game_basis::attach_script(s_script_basis*) { return 1; }

void s_game_basis::set_won() {
  if (won) return;
  won = 1;
  if (parent) parent->on_child_event(game_event_won, this);
}

bool s_game_basis::has_state_block() const { return false; }

void s_game_basis::drop_held_object() {}

bool s_game_basis::write_state(s_mem_stream&) { return true; }

bool s_game_basis::read_state(s_mem_stream&, bool) { return true; }

// A modal open child keeps every press and release from this game; a
// non-modal one keeps those it took (a non-zero result: its own button, say),
// so that they never count in the scene below as well.
void s_game_basis::route_mouse_move(float point[2]) {
  if (open_child) {
    open_child->route_mouse_move(point);
    if (open_child && open_child->modal) return;
  }
  on_mouse_move(point);
}

int s_game_basis::route_mouse_down(float point[2], int button) {
  if (open_child) {
    const int result = open_child->route_mouse_down(point, button);
    if (result != 0 || (open_child && open_child->modal)) return result;
  }
  return on_mouse_down(point, button);
}

int s_game_basis::route_mouse_up(float point[2], int button) {
  if (open_child) {
    const int result = open_child->route_mouse_up(point, button);
    if (result != 0 || (open_child && open_child->modal)) return result;
  }
  return on_mouse_up(point, button);
}

int s_game_basis::on_char(int ch) {
  if (open_child) return open_child->on_char(ch);
  // Debug keys: '~' counts the game as won, '!' asks the level screen to go
  // back one level.
  if (ch == '~') {
    set_won();
  } else if (ch == '!') {
    if (parent) parent->on_child_event(game_event_level_back, this);
  }
  return 0;
}

// [SECTION] step and draw

void s_game_basis::start_fade_off(float seconds, const char* fade) {
  fade_mode = 1;
  fade_duration = fade_remaining = seconds;
  fade_name = fade ? fade : "";
}

void s_game_basis::start_fade_on(float seconds, const char* fade) {
  start_fade_off(seconds, fade);
  fade_mode = 0;
}

void s_game_basis::step(int) {
  // Replaces the node's fade step: scenes never fade as nodes.
  if (particles) particles->update();
  if (fade_remaining == 0.0f || fade_duration == 0.0f) return;
  // Whole steps, not repeated float subtraction: 1 s at 0.01 s per step is
  // exactly 100 steps. The count is taken from fade_remaining each time, so a
  // restored or edited fade goes on from where it stands.
  const float per_step = fade_step > 0.0f ? fade_step : 0.01f;
  // Bounded before rounding: a fade of 1e30 s (or a NaN) must not overflow the count.
  const double steps = static_cast<double>(fade_remaining) / per_step;
  const long steps_left = std::lround(steps > 0.0 ? std::min(steps, 1e15) : 0.0) - 1;
  fade_remaining = steps_left > 0 ? static_cast<float>(steps_left) * per_step : 0.0f;
  if (!(fade_remaining > 0.0f)) fade_remaining = 0.0f;
  if (fade_remaining != 0.0f) return;
  const int ended = fade_mode;
  // Cleared before the event: a script that starts the next fade from its
  // callback keeps it.
  fade_mode = -1;
  if (ended == 1) {
    on_child_event(game_event_fade_off_done, this);
  } else if (ended == 0) {
    on_child_event(game_event_fade_on_done, this);
  }
}

void s_game_basis::draw() {}

void s_game_basis::draw_after_children() {
  if (!g_graph) return;
  set_gui_view(g_graph);
  if (particles) particles->draw();
  if (fade_mode != 0 && fade_mode != 1) return;
  float share = fade_duration != 0.0f ? fade_remaining / fade_duration : 0.0f;
  if (!(share >= 0.0f)) share = 0.0f;
  if (share > 1.0f) share = 1.0f;
  // Fade off: opaque to clear; fade on: clear to opaque.
  const float opacity = fade_mode == 1 ? share : 1.0f - share;
  const auto alpha = static_cast<uint32_t>(opacity * 255.0f);
  if (alpha == 0) return;
  const float width = application ? static_cast<float>(application->width) : 800.0f;
  const float height = application ? static_cast<float>(application->height) : 600.0f;
  g_graph->set_blend_alpha();
  const uint32_t previous = g_graph->colour;
  g_graph->colour = alpha << 24;
  g_graph->fill_rect(e_engine::s_rect_f{0.0f, 0.0f, width, height});
  g_graph->colour = previous;
}

s_game_basis* as_game(e_gui::t_s_obj* node) { return dynamic_cast<s_game_basis*>(node); }

const s_game_basis* as_game(const e_gui::t_s_obj* node) { return dynamic_cast<const s_game_basis*>(node); }

// [SECTION] animation calls

bool play_node_anim(e_gui::t_s_obj* node, const char* anim_name, float seconds, int mode) {
  s_anim_player* player = player_of(node);
  if (!player || !anim_name) return false;
  e_gui::t_s_obj* previous = player->current_node;
  const bool started = player->play(node, anim_name, seconds, mode, k_anim_rate);
  player->current_node = previous;
  return started;
}

void stop_node_anim(e_gui::t_s_obj* node, float at) {
  s_anim_player* player = player_of(node);
  if (!player || node->state != e_engine::anim_state_playing) return;
  e_gui::t_s_obj* previous = player->current_node;
  player->current_node = node;
  player->stop(at);
  player->current_node = previous;
}
