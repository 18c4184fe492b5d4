// s_anim_player: the animation player of the application. Loads sequences from
// animations files and keeps them by name until it dies; plays one sequence on
// a node once or in a loop and steps it, raising the started, frame, ended and
// looped events on the node. Owns the sequences; never owns or deletes nodes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

class s_xml_document;

namespace e_engine {
class t_s_anim_sequence;
}  // namespace e_engine

namespace e_gui {
class t_s_obj;
}  // namespace e_gui

class s_anim_player {
 public:
  s_anim_player();
  // Deletes every sequence.
  ~s_anim_player();
  s_anim_player(const s_anim_player&) = delete;
  s_anim_player& operator=(const s_anim_player&) = delete;

  // [loading] Every sequence of an animations file (a data path). False, with
  // one log line naming the file, when it cannot be read, its root is not
  // `animations`, its "cnt" is absent or 0, or a sequence fails; the sequences
  // stored before the failing one stay. A name already loaded keeps its first
  // sequence.
  bool load_file(const char* path);
  // The same over bytes in memory; name is used in the log line.
  bool load_from_memory(const void* bytes, size_t size, const char* name);
  // The sequence loaded under that name, or null.
  e_engine::t_s_anim_sequence* find(const char* name) const;
  size_t size() const { return m_sequences.size(); }
  // Calls f(const e_engine::t_s_anim_sequence&) for every sequence, in no
  // particular order.
  template <class F>
  void for_each_sequence(F&& f) const {
    for (const auto& entry : m_sequences) f(*entry.second);
  }

  // [playing] Starts the named sequence on the node: frame event at time 0,
  // then anim_event_started, then the node's render state. False, with no
  // event and nothing changed, when the name is not loaded. duration in
  // seconds, mode e_engine::anim_mode_once / anim_mode_loop, rate in frame
  // events per second.
  bool play(e_gui::t_s_obj* node, const char* name, float duration, int mode, float rate);

  // [current node] stop, step_once, step_loop and evaluate act on it.
  e_gui::t_s_obj* current_node = nullptr;
  // Ends the animation: a last frame at at * duration when 0 <= at <= 1, then
  // anim_event_ended. Nothing when the node is already stopped.
  void stop(float at);
  // dt in ms. A duration of 0 or less ends at the first step on the last key.
  void step_once(int dt_ms);
  void step_loop(int dt_ms);
  // The node's frame from track `track` at x = time / duration; false when
  // the track index is outside the sequence or the track has no key frames.
  bool evaluate(int track);
  // Drops the node's sequence reference without events (the node is being
  // deleted); the current node is cleared when it is this node.
  void release_node(e_gui::t_s_obj* node);
  // Forgets the node as current node when it is (the node dies).
  void forget_node(const e_gui::t_s_obj* node);

 private:
  bool load_document(const s_xml_document& document, const char* name);
  // Advances the clock by dt; true when a frame tick was passed (or dt is 0).
  bool advance(int dt_ms, double* tick);

  std::unordered_map<std::string, std::unique_ptr<e_engine::t_s_anim_sequence>> m_sequences;
};
