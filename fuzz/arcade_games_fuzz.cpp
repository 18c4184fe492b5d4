// Fuzz target for the arcade games on a damaged map: the bytes are written to
// each game's fixed map path in a temporary data folder, and every arcade
// scene registered is built by its tag (its game loads the map at once),
// reset, and run for 300 steps (10 on a world of over 1000 active units) with presses and releases of both buttons, a
// sweeping pointer and a draw every tenth step on the recording renderer.
// Nothing may crash or hang, whatever units the map holds or lacks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "arcade/generic_game.h"
#include "arcade/register_arcade.h"
#include "arcade/world.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "fuzz/fuzz_support.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"
#include "platform/system.h"
#include "testkit/recording_graph.h"

namespace {

constexpr const char* k_tags[] = {"vodrin_fire_game", "vodrin_hook_game", "vodrin_stream_game"};
constexpr const char* k_maps[] = {"fire.map", "hook.map", "stream.map"};

// A temporary folder holding data/arcade/maps/, the current folder for the
// run; removed at exit (its name kept in a buffer that outlives every static).
char g_folder[] = "/tmp/velmora-arcade-games-XXXXXX";

const std::filesystem::path& data_folder() {
  static const std::filesystem::path folder = [] {
    if (!mkdtemp(g_folder)) std::abort();
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(g_folder, error);
    });
    const std::filesystem::path root = g_folder;
    std::filesystem::create_directories(root / "data" / "arcade" / "maps");
    std::filesystem::current_path(root);
    return root;
  }();
  return folder;
}

void drop(e_gui::t_s_obj* node) {
  s_gui_manager scratch(node->application);
  scratch.delete_node(node);
}

void run(e_gui::t_s_obj* node, const uint8_t* data, size_t size) {
  auto* game = dynamic_cast<cGenericGame*>(node);
  velmora_fuzz::check(game != nullptr && as_game(node) != nullptr);
  node->on_built();
  game->reset();
  // The input pattern comes from the bytes too, so the fuzzer can steer it.
  const uint8_t seed = size ? data[size / 2] : 0;
  const int period = 17 + seed % 40;
  // Thousands of active units (a long stream's fields) are each stepped every
  // step: fewer steps then, so that one input stays quick.
  const int steps = game->world->active_list.count() > 1000 ? 10 : 300;
  for (int step = 0; step < steps; ++step) {
    float point[2] = {float((step * 7 + seed) % 800), float((step * 3) % 600)};
    node->on_mouse_move(point);
    const int phase = step % period;
    const int button = (step / period) % 3 == 2 ? 1 : -1;
    if (phase == 0) node->on_mouse_down(point, button);
    if (phase == period / 2) node->on_mouse_up(point, button);
    if (step % 97 == 5) node->on_key_down(' ');
    node->step(10);
    if (step % 10 == 0) node->draw();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();
  static const bool ready = [] {
    platform::set_message_box_hook([](const std::wstring&, const std::wstring&) {});
    register_game_shell_tags();
    arcade::register_game_tags();
    return true;
  }();
  (void)ready;
  static velmora_test::recording_graph graph;
  const std::filesystem::path maps = data_folder() / "data" / "arcade" / "maps";
  for (const char* name : k_maps) {
    std::ofstream out(maps / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (const char* tag : k_tags) {
    e_gui::t_s_obj* node = create_game_object(tag);
    if (!node) continue;
    if (as_game(node)) run(node, data, size);  // a tag not registered yet gives a plain node
    drop(node);
    graph.clear_records();
  }
  return 0;
}
