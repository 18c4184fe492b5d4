// Fuzz target for the animations-file reader: the input is a whole animations
// file. Loading never crashes; every stored sequence can be evaluated on a
// node at any time of its tracks, and stepped once and in a loop to its end.
#include <cstddef>
#include <cstdint>

#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/anim_track.h"
#include "engine_library/gui/gui_obj.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();

  s_anim_player player;
  const bool loaded = player.load_from_memory(data, size, "fuzz");
  if (!loaded) check(size == 0 || player.size() <= size);

  // A node outside any application: frame events evaluate nothing by
  // themselves, so the evaluations below are explicit.
  e_gui::t_s_obj node;
  node.application = nullptr;
  player.for_each_sequence([&](const e_engine::t_s_anim_sequence& sequence) {
    auto* playing = const_cast<e_engine::t_s_anim_sequence*>(&sequence);
    check(player.find(sequence.name.c_str()) == playing);
    node.sequence = playing;
    node.duration = 1.0f;
    player.current_node = &node;
    for (size_t t = 0; t < sequence.count() && t < 8; ++t) {
      for (double time : {0.0, 0.25, 0.5, 0.999, 1.0}) {
        node.time = time;
        const bool evaluated = player.evaluate(static_cast<int>(t));
        check(evaluated == (sequence[t].count() > 0));
        node.update_render_state();
      }
    }
    check(!player.evaluate(static_cast<int>(sequence.count())));
    for (int mode : {e_engine::anim_mode_once, e_engine::anim_mode_loop}) {
      node.state = e_engine::anim_state_playing;
      node.mode = mode;
      node.rate = 100;
      node.time = 0;
      node.last_frame_tick = 0;
      node.duration = 0.05f;
      for (int i = 0; i < 8; ++i) {
        player.current_node = &node;
        if (mode == e_engine::anim_mode_once) {
          player.step_once(10);
        } else {
          player.step_loop(10);
        }
      }
      if (mode == e_engine::anim_mode_once) check(node.state == e_engine::anim_state_stopped);
      player.current_node = &node;
      player.stop(0.5f);
    }
  });
  node.sequence = nullptr;
  return 0;
}
