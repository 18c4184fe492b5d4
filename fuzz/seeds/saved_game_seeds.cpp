// Writes the seed corpus of the saved-game fuzz target into the folder given
// as the first argument: snapshots of its tree taken by the real writer (one
// with a playing and a stopped animation, one with a renamed child), and a few
// damaged ones.
#include <string>
#include <vector>

#include "engine_library/formats/mem_stream.h"
#include "engine_library/gui/anim_player.h"
#include "fuzz/saved_game_tree.h"
#include "fuzz/seeds/seed_writer.h"
#include "game_shell/saved_game.h"

namespace {

using velmora_fuzz::saved_game_world;

std::string snapshot_of(e_gui::t_s_obj* scene) {
  s_mem_stream stream(64, true);
  write_snapshot(scene, stream);
  return std::string(reinterpret_cast<const char*>(stream.buffer()), stream.position());
}

}  // namespace

int main(int argc, char** argv) {
  saved_game_world world;
  e_gui::t_s_obj* tree = world.make_tree();
  const std::string plain = snapshot_of(tree);

  e_gui::t_s_obj* a = e_gui::t_s_obj::find_child(tree, "a");
  e_gui::t_s_obj* b = e_gui::t_s_obj::find_child(tree, "b");
  world.player().play(a, "move", 1.0f, e_engine::anim_mode_loop, 100.0f);
  a->time = 0.37;
  world.player().play(b, "move", 0.5f, e_engine::anim_mode_once, 100.0f);
  world.player().stop(0.5f);
  e_gui::t_s_obj::find_child(a, "a2")->visible = 0;
  const std::string animated = snapshot_of(tree);

  a->name = "renamed";
  const std::string renamed = snapshot_of(tree);
  saved_game_world::delete_tree(tree);

  std::string hidden_object = plain;
  hidden_object.back() = 1;
  const std::vector<std::string> seeds = {
      plain,
      animated,
      renamed,
      hidden_object,
      animated.substr(0, animated.size() / 2),
      animated + "tail",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
