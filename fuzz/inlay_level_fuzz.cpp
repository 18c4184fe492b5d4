// Fuzz target for the inlay's level file: the input is the binary file a
// scene's "name_lev" names. The scene (board, three piece templates,
// conveyor, glow) is built over it, a piece is picked, turned and dropped on
// every cell the file made (and beside it), the falls are stepped; nothing
// may crash, the counts must stay consistent and a win must mean every cell
// is gone.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "fuzz/fuzz_support.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_4/elevator.h"
#include "mini_games/mini_game_4/figure.h"
#include "mini_games/mini_game_4/mini_game_4.h"
#include "mini_games/mini_game_4/piece_field.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;
using velmora_fuzz::check;

// Parent the inlay scene is built under; its activation hook is empty, so only the built game
// reacts to activate.
class fuzz_parent : public s_game_basis {
 public:
  void on_activated(int) override {}
};

// Built once per process, as a static in the entry point: it wires the global app, registers the
// shell's and the inlay's tags, and parses the scene once; name_lev points at path, so each input
// written there is what the scene loads.
struct world {
  world() {
    velmora_fuzz::silence_logs();
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.anim_player = new s_anim_player();
    app.gui_resource = new e_gui::t_s_gui_resource(&app);
    register_game_shell_tags();
    mini_game_4::register_game_tags();
    // The process id in the name keeps runs in separate processes from writing the same file.
    path = "/tmp/velmora_inlay_fuzz_" + std::to_string(getpid()) + ".lev";
    const std::string xml =
        "<inlay_game name_lev=\"" + path + "\" rc_eraser=\"600,400,700,500\" offsetX=\"100\" offsetY=\"50\">inlay"
        "<field_inlay rect=\"-20,18,-20,-17,20,18,20,-17\">board</field_inlay>"
        "<figure_inlay center=\"20,17.32\" bound=\"20\" probS=\"0.4\" probE=\"0.4\" line_1=\"1\">up</figure_inlay>"
        "<figure_inlay center=\"20,17.32\" bound=\"20\" probS=\"0.3\" probE=\"0.4\" line_1=\"2\">down</figure_inlay>"
        "<figure_inlay center=\"30,17.32\" bound=\"20\" probS=\"0.3\" probE=\"0.2\" line_1=\"12\">rhombus</figure_inlay>"
        "<conveer_inlay rect=\"650,40,750,360\">chute</conveer_inlay>"
        "<fire_inlay rect=\"600,500,600,400,700,500,700,400\">glow</fire_inlay></inlay_game>";
    // The scene text is constant, so a failure here is a setup error and never depends on the
    // input.
    check(scene.load_from_memory(xml.data(), xml.size()));
  }
  // Runs when statics are destroyed at a normal exit.
  ~world() { std::remove(path.c_str()); }
  app_type app;
  std::string path;
  s_xml_document scene;
};

void press(mini_game_4::s_mini_game_4* g, float x, float y, int button) {
  float p[2] = {x, y};
  g->route_mouse_move(p);
  g->route_mouse_down(p, button);
  g->route_mouse_up(p, button);
}

// Each step updates by 10 and then flushes the deletions queued during it, before the next step
// starts.
void run_steps(s_gui_manager* manager, int n) {
  for (int i = 0; i < n; ++i) {
    manager->update(10);
    manager->flush_deleted();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static world w;
  // The input is written before the scene is built, because building reads the file; an empty
  // input leaves an empty file.
  if (std::FILE* f = std::fopen(w.path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  s_gui_manager* manager = w.app.gui_manager;
  check(manager->create_root());
  auto* parent = new fuzz_parent();
  check(s_gui_manager::attach_child(manager->root, parent));
  auto* g = dynamic_cast<mini_game_4::s_mini_game_4*>(create_scene_from_document(w.scene, "inlay.xml", parent));
  check(g != nullptr && g->board != nullptr && g->conveyor != nullptr);
  // Before any play nothing is removed, and the file may make fewer board cells than total counts.
  check(g->remaining == g->total && g->total >= 0 && g->board->cells.size() <= static_cast<size_t>(g->total));
  g->activate(1);
  run_steps(manager, 2);

  // One piece onto every cell the file made (at most 64), every third turned first.
  std::vector<int> keys;
  // Keys are gathered up front; each one is looked up again with at() after the drops before it.
  for (const auto& [key, cell] : g->board->cells) keys.push_back(key);
  int tries = 0;
  for (int key : keys) {
    if (++tries > 64) break;
    // With nothing held, a new piece is spawned and clicked at its first triangle's centroid to
    // pick it up; a null spawn skips that cell.
    if (g->held == nullptr) {
      mini_game_4::s_piece* p = g->spawn();
      if (p == nullptr) continue;
      float c[2];
      mini_game_4::triangle_centroid(p->triangles.front(), c);
      press(g, c[0], c[1], e_gui::mouse_left);
    }
    if (g->held == nullptr) continue;
    // Every third try, a right click turns the held piece before it is dropped.
    if (tries % 3 == 0) press(g, 0.0f, 0.0f, e_gui::mouse_right);
    const mini_game_4::s_cell& cell = g->board->cells.at(key);
    float cc[2], first[2];
    mini_game_4::triangle_centroid(cell.record->triangle, cc);
    mini_game_4::triangle_centroid(g->held->triangles.front(), first);
    // Aims so the first triangle lands on the cell: the cell centroid (10,5) with offsets
    // (100,50), and a first centroid (25,20) on a piece at (20,17), give a press at (105,52).
    press(g, cc[0] + g->offset_x - (first[0] - g->held->x), cc[1] + g->offset_y - (first[1] - g->held->y),
          e_gui::mouse_left);
    run_steps(manager, 1);
  }
  // Whatever is still held burns.
  press(g, 650.0f, 450.0f, e_gui::mouse_left);
  check(g->held == nullptr);
  // 300 steps give the falls time to finish before the counts are checked.
  run_steps(manager, 300);
  check(g->remaining <= g->total);
  if (g->won != 0) {
    for (const auto& [key, cell] : g->board->cells) check(cell.state == mini_game_4::cell_gone);
  }
  // The root is deleted, so the next input starts from a freshly created one.
  manager->delete_all();
  check(manager->root == nullptr);
  return 0;
}
