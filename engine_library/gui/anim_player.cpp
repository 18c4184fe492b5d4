// s_anim_player: the animations-file loader and the playing of sequences on
// GUI nodes (start, stop, the once and loop steps, evaluation into the node's
// current frame). Owns the sequences; reaches nodes only through their
// virtual operations and animation fields, and never deletes one.
#include "engine_library/gui/anim_player.h"

#include <algorithm>
#include <cmath>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_track.h"
#include "engine_library/gui/gui_obj.h"
#include "platform/log.h"

using e_engine::t_s_anim_sequence;
using e_engine::t_s_anim_track;
using e_gui::t_s_frame_object;
using e_gui::t_s_obj;

namespace {

// The first count children of element, which must all be elements named tag;
// false when one is missing or named otherwise. Checked before anything is
// allocated, so a huge count in a small file costs nothing.
bool first_children_are(const s_xml_document& document, const s_xml_node* element, int count, std::string_view tag) {
  const s_xml_node* child = document.first_child(element);
  for (int i = 0; i < count; ++i, child = document.next_sibling(child)) {
    if (!child || child->name() != tag) return false;
  }
  return true;
}

// A whole number of milliseconds from seconds (the clock stays on whole ms
// while stepping; see t_s_anim_settings).
double whole_ms(double seconds) { return std::round(seconds * 1000.0); }

}  // namespace

s_anim_player::s_anim_player() = default;

s_anim_player::~s_anim_player() = default;

// [loading]

bool s_anim_player::load_file(const char* path) {
  s_xml_document document;
  // The XML reader names a file it cannot read or refuses.
  if (!path || !document.load(path)) return false;
  return load_document(document, path);
}

bool s_anim_player::load_from_memory(const void* bytes, size_t size, const char* name) {
  if (!name) name = "memory";
  s_xml_document document;
  if (!document.load_from_memory(bytes, size, "", name)) return false;
  return load_document(document, name);
}

bool s_anim_player::load_document(const s_xml_document& document, const char* name) {
  const s_xml_node* root = document.root();
  if (!root || root->name() != "animations") {
    platform::log_line("ANIM", "%s: the root element is not <animations>", name);
    return false;
  }
  int file_count = 0;
  if (!root->attribute_int("cnt", &file_count) || file_count == 0) {
    platform::log_line("ANIM", "%s: <animations> has no \"cnt\" or it is 0", name);
    return false;
  }
  // Counted as the file asks, before each allocation: past a budget the load
  // ends as a failing sequence ends it (the sequences before it stay).
  s_content_budget_count sequences("ANIM", name, content_budgets::k_anim_sequences);
  s_content_budget_count tracks("ANIM", name, content_budgets::k_anim_tracks);
  s_content_budget_count keys("ANIM", name, content_budgets::k_anim_keys);
  for (const s_xml_node* element = document.first_child(root); element; element = document.next_sibling(element)) {
    if (element->name() != "sequence") continue;
    if (!sequences.add()) return false;
    const std::string sequence_name(element->attribute("name"));
    int track_count = 0;
    // A negative count is a broken file, not an empty sequence.
    if (!element->attribute_int("cnt", &track_count) || track_count < 0 ||
        !first_children_are(document, element, track_count, "track")) {
      platform::log_line("ANIM", "%s: sequence \"%s\" lacks its \"cnt\" or its tracks", name, sequence_name.c_str());
      return false;
    }
    if (!tracks.add(static_cast<uint64_t>(track_count))) return false;
    auto sequence = std::make_unique<t_s_anim_sequence>();
    sequence->name = sequence_name;
    if (track_count > 0 && !sequence->alloc(static_cast<size_t>(track_count))) {
      platform::log_line("ANIM", "%s: sequence \"%s\": out of memory", name, sequence_name.c_str());
      return false;
    }
    const s_xml_node* track_element = document.first_child(element);
    for (int t = 0; t < track_count; ++t, track_element = document.next_sibling(track_element)) {
      t_s_anim_track& track = (*sequence)[static_cast<size_t>(t)];
      int key_count = 0;
      if (!track_element->attribute_int("cnt", &key_count) || key_count < 0 ||
          !first_children_are(document, track_element, key_count, "f")) {
        platform::log_line("ANIM", "%s: sequence \"%s\", track %d lacks its \"cnt\" or its key frames", name,
                           sequence_name.c_str(), t);
        return false;
      }
      if (!keys.add(static_cast<uint64_t>(key_count))) return false;
      track_element->attribute_float("d", &track.seconds_per_cell);
      track_element->attribute_int("bfa", &track.sheet_animation);
      if (key_count > 0 && !track.alloc(static_cast<size_t>(key_count))) {
        platform::log_line("ANIM", "%s: sequence \"%s\": out of memory", name, sequence_name.c_str());
        return false;
      }
      const s_xml_node* key_element = document.first_child(track_element);
      for (int k = 0; k < key_count; ++k, key_element = document.next_sibling(key_element)) {
        e_engine::load_key_frame(*key_element, &track[static_cast<size_t>(k)]);
      }
    }
    // The first sequence of a name stays.
    m_sequences.try_emplace(sequence_name, std::move(sequence));
  }
  return true;
}

t_s_anim_sequence* s_anim_player::find(const char* name) const {
  if (!name) return nullptr;
  const auto found = m_sequences.find(name);
  return found == m_sequences.end() ? nullptr : found->second.get();
}

// [playing]

bool s_anim_player::play(t_s_obj* node, const char* name, float duration, int mode, float rate) {
  t_s_anim_sequence* sequence = find(name);
  if (!node || !sequence) return false;
  if (node->state == e_engine::anim_state_playing && node->sequence) --node->sequence->ref.count;
  node->sequence = sequence;
  ++sequence->ref.count;
  node->rate = rate;
  node->mode = mode;
  node->duration = duration;
  node->last_frame_tick = 0.0;
  node->state = e_engine::anim_state_playing;
  node->time = 0.0;
  current_node = node;
  // The first frame is evaluated at time 0, before anyone hears of the start.
  node->on_event(e_gui::anim_event_frame);
  node->on_event(e_gui::anim_event_started);
  node->update_render_state();
  return true;
}

void s_anim_player::stop(float at) {
  t_s_obj* node = current_node;
  if (!node || node->state == e_engine::anim_state_stopped) return;
  if (node->sequence) --node->sequence->ref.count;
  if (at >= 0.0f && at <= 1.0f) {
    node->time = static_cast<double>(at) * node->duration;
    node->on_event(e_gui::anim_event_frame);
  }
  node->state = e_engine::anim_state_stopped;
  node->on_event(e_gui::anim_event_ended);
}

bool s_anim_player::advance(int dt_ms, double* tick) {
  t_s_obj* node = current_node;
  const double ms = whole_ms(node->time) + dt_ms;
  node->time = ms / 1000.0;
  // In milliseconds the product is exact for whole rates: 70 ms at rate 100
  // is tick 7, where 0.07 s * 100 would round up to 7.000000000000001.
  *tick = std::ceil(ms * static_cast<double>(node->rate) / 1000.0);
  return dt_ms == 0 || *tick > node->last_frame_tick;
}

void s_anim_player::step_once(int dt_ms) {
  t_s_obj* node = current_node;
  if (!node || node->state != e_engine::anim_state_playing) return;
  double tick = 0.0;
  const bool new_tick = advance(dt_ms, &tick);
  // The end is checked before the tick, so the animation ends in the step in
  // which its time reaches the duration (also between two frame ticks, and
  // at once for a duration of 0 or less).
  if (whole_ms(node->time) >= static_cast<double>(node->duration) * 1000.0 - 1e-3) {
    node->time = node->duration > 0.0f ? node->duration : 0.0;
    stop(1.0f);
    return;
  }
  if (!new_tick) return;
  node->last_frame_tick = tick;
  node->on_event(e_gui::anim_event_frame);
}

void s_anim_player::step_loop(int dt_ms) {
  t_s_obj* node = current_node;
  if (!node || node->state != e_engine::anim_state_playing) return;
  if (!(node->duration > 0.0f)) {
    // Nothing to loop over: the animation ends on its last key.
    node->time = 0.0;
    stop(1.0f);
    return;
  }
  double tick = 0.0;
  const bool new_tick = advance(dt_ms, &tick);
  const double duration_ms = static_cast<double>(node->duration) * 1000.0;
  if (whole_ms(node->time) >= duration_ms - 1e-3) {
    // Whole cycles come off with the same tolerance as the test above: a
    // duration such as 0.05 s is 50.0000007 ms as a float, and a plain fmod
    // would leave 50 ms, loop again one step later and report two loops.
    const double elapsed = whole_ms(node->time);
    const double ms = std::max(0.0, elapsed - std::floor((elapsed + 1e-3) / duration_ms) * duration_ms);
    node->time = ms / 1000.0;
    node->last_frame_tick = std::ceil(ms * static_cast<double>(node->rate) / 1000.0);
    node->on_event(e_gui::anim_event_frame);
    node->state = e_engine::anim_state_playing;
    node->on_event(e_gui::anim_event_looped);
    return;
  }
  if (!new_tick) return;
  node->last_frame_tick = tick;
  node->on_event(e_gui::anim_event_frame);
}

bool s_anim_player::evaluate(int track) {
  t_s_obj* node = current_node;
  if (!node || !node->sequence) return false;
  t_s_anim_sequence& sequence = *node->sequence;
  if (track < 0 || static_cast<size_t>(track) >= sequence.count()) return false;
  const t_s_anim_track& keys = sequence[static_cast<size_t>(track)];
  if (keys.count() == 0) return false;

  const float x = node->duration > 0.0f ? static_cast<float>(node->time / node->duration) : 1.0f;
  t_s_frame_object before;
  t_s_frame_object after;
  const bool between = keys.find_key_frames(x, &before, &after);
  t_s_frame_object& current = node->current_frame;
  if (!between || before.time == x) {
    // On a key, or past the last one (which holds): the key's record, but the
    // node keeps its own screen quad.
    const s_corner_quad quad = current.quad;
    current = before;
    current.quad = quad;
  } else {
    t_s_anim_track::interpolate_frames(before, after, &current, (x - before.time) / (after.time - before.time));
  }
  if (keys.sheet_animation != 0) t_s_anim_track::set_sheet_cell(node->time, keys.seconds_per_cell, &current);
  return true;
}

void s_anim_player::release_node(t_s_obj* node) {
  if (!node) return;
  if (node->state == e_engine::anim_state_playing) {
    if (node->sequence) --node->sequence->ref.count;
    node->state = e_engine::anim_state_stopped;
  }
  forget_node(node);
}

void s_anim_player::forget_node(const t_s_obj* node) {
  if (current_node == node) current_node = nullptr;
}
