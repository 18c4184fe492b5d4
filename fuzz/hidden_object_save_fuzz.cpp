// Fuzz target for the saved-game reader with the hidden-object block: the
// input is a whole snapshot, restored into a small built hidden-object level.
// A snapshot that is refused changes nothing the writer would record (tree,
// panel, lists); one that is restored writes a snapshot that restores again
// into a fresh level and writes one of the same size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_library/formats/mem_stream.h"
#include "fuzz/fuzz_support.h"
#include "game_shell/saved_game.h"
#include "game_testkit/hidden_object_level.h"

namespace {

using velmora_fuzz::check;
using velmora_test::hidden_object_level;

std::string snapshot_of(e_gui::t_s_obj* scene) {
  s_mem_stream stream(256, true);
  check(write_snapshot(scene, stream));
  return std::string(reinterpret_cast<const char*>(stream.buffer()), stream.position());
}

snapshot_result restore(e_gui::t_s_obj* scene, const std::string& bytes) {
  return restore_snapshot(scene, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();
  static hidden_object_level world;
  const velmora_test::in_folder here(world.folder());

  e_gui::t_s_obj* level = world.make_tree();
  const std::string fresh = snapshot_of(level);
  if (restore_snapshot(level, data, size) != snapshot_result::restored) {
    check(snapshot_of(level) == fresh);
  } else {
    const std::string written = snapshot_of(level);
    e_gui::t_s_obj* again = world.make_tree();
    check(restore(again, written) == snapshot_result::restored);
    check(snapshot_of(again).size() == written.size());
    hidden_object_level::delete_tree(again);
  }
  hidden_object_level::delete_tree(level);
  return 0;
}
