// Fuzz target for the saved-game reader: the input is a whole snapshot,
// restored into a small built tree. A snapshot that is refused changes nothing;
// one that is restored writes a snapshot that restores again into a fresh tree
// and writes a snapshot of the same shape (its frames may differ in the last
// bits: times come back on whole milliseconds); and every sequence reference
// taken is given back.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine_library/formats/mem_stream.h"
#include "engine_library/gui/anim_track.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/saved_game_tree.h"
#include "game_shell/saved_game.h"

namespace {

using velmora_fuzz::check;
using velmora_fuzz::saved_game_world;

std::string fingerprint(const e_gui::t_s_obj* node) {
  std::ostringstream out;
  out << node->name << int{node->visible} << int{node->updating} << node->current_track << node->state << node->mode
      << node->time << node->current_frame.angle << (node->sequence ? "s" : "-") << '{';
  for (int i = 0; i < node->child_count; ++i) out << fingerprint(node->children[static_cast<size_t>(i)]);
  out << '}';
  return out.str();
}

std::string snapshot_of(e_gui::t_s_obj* scene) {
  s_mem_stream stream(64, true);
  check(write_snapshot(scene, stream));
  return std::string(reinterpret_cast<const char*>(stream.buffer()), stream.position());
}

void check_references_returned(saved_game_world& world) {
  world.player().for_each_sequence([](const e_engine::t_s_anim_sequence& sequence) { check(sequence.ref.count == 0); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();
  static saved_game_world world;

  e_gui::t_s_obj* tree = world.make_tree();
  const std::string fresh = fingerprint(tree);
  const snapshot_result result = restore_snapshot(tree, data, size);
  if (result != snapshot_result::restored) {
    check(fingerprint(tree) == fresh);
  } else {
    const std::string written = snapshot_of(tree);
    e_gui::t_s_obj* again = world.make_tree();
    check(restore_snapshot(again, reinterpret_cast<const unsigned char*>(written.data()), written.size()) ==
          snapshot_result::restored);
    check(snapshot_of(again).size() == written.size());
    saved_game_world::delete_tree(again);
  }
  saved_game_world::delete_tree(tree);
  world.player().current_node = nullptr;
  check_references_returned(world);
  return 0;
}
