// Fuzz target for the level-file builder: the input is a level file built by
// create_scene_from_document under a parent, with the game shell's tags and a
// game class of its own. A root that is not a game must be dropped; a game is
// opened, stepped, faded, closed and deleted; the tree's links must stay
// consistent and nothing may crash or outlive the tree.
#include <cstddef>
#include <cstdint>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "fuzz/fuzz_support.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"
#include "platform/system.h"
#include "program/all_games.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;
using velmora_fuzz::check;

// Sequences level files may name as act_anim / dact_anim.
constexpr const char k_animations[] =
    "<animations cnt=\"2\">"
    "<sequence cnt=\"2\" name=\"in\"><track cnt=\"2\"><f t=\"0\" /><f t=\"1\" tr=\"5,5\" /></track>"
    "<track cnt=\"1\"><f t=\"0\" a=\"1\" /></track></sequence>"
    "<sequence cnt=\"2\" name=\"out\"><track cnt=\"1\"><f t=\"0\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" /><f t=\"1\" s=\"0,0\" /></track></sequence>"
    "</animations>";

class fuzz_game : public s_game_basis {
 public:
  void on_activated(int) override {}
};

void check_links(const e_gui::t_s_obj* node) {
  check(node->child_count >= 0 && node->child_count <= e_gui::t_s_obj::k_max_children);
  for (int i = 0; i < node->child_count; ++i) {
    const e_gui::t_s_obj* child = node->children[static_cast<size_t>(i)];
    check(child != nullptr && child->parent == node && child->index == i);
    check_links(child);
  }
}

struct world {
  world() {
    velmora_fuzz::silence_logs();
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.anim_player = new s_anim_player();
    app.gui_resource = new e_gui::t_s_gui_resource(&app);
    check(app.anim_player->load_from_memory(k_animations, sizeof k_animations - 1, "animations"));
    register_game_shell_tags();
    register_game_tag("game", []() -> e_gui::t_s_obj* { return new fuzz_game(); });
    // Every game's scenes, built without an interpreter; a missing counter
    // text asks for a message box, which must not open here.
    platform::set_message_box_hook([](const std::wstring&, const std::wstring&) {});
    register_all_game_tags();
  }
  app_type app;
};

// Presses, drags and releases with both buttons over the board, as a player's
// clicks reach an open game from the level screen.
void click_board(s_game_basis* game) {
  static const float points[][2] = {{100, 100}, {400, 300}, {0, 0}, {250, 420}, {-5, 900}};
  for (const auto& p : points) {
    float at[2] = {p[0], p[1]};
    for (int button : {e_gui::mouse_left, e_gui::mouse_right}) {
      game->route_mouse_down(at, button);
      at[0] += 3.0f;
      game->route_mouse_move(at);
      game->route_mouse_up(at, button);
    }
  }
}

// Clicks and pointer moves over the board, as a player's mouse gives them.
void inject_input(s_game_basis* game) {
  static const float points[][2] = {{100, 100}, {200, 100}, {100, 200}, {400, 300}, {150, 400}, {700, 500}};
  for (const auto& p : points) {
    float point[2] = {p[0], p[1]};
    game->route_mouse_move(point);
    game->route_mouse_down(point, e_gui::mouse_left);
    game->route_mouse_up(point, e_gui::mouse_left);
  }
}

void run_steps(s_gui_manager* manager, int n) {
  for (int i = 0; i < n; ++i) {
    manager->update(10);
    manager->flush_deleted();
    check_links(manager->root);
  }
}

// Left clicks over a grid of the screen, each followed by a step: a board
// built from the file is played as well as opened.
void click_around(s_gui_manager* manager, s_game_basis* game) {
  for (float y = 40.0f; y < 600.0f; y += 80.0f) {
    for (float x = 40.0f; x < 800.0f; x += 80.0f) {
      float point[2] = {x, y};
      game->route_mouse_down(point, e_gui::mouse_left);
      game->route_mouse_up(point, e_gui::mouse_left);
    }
    run_steps(manager, 1);
  }
}

// Left and right presses over a coarse grid of the screen, each followed by
// steps: the boards' cells and buttons lie somewhere under it.
void press_around(s_gui_manager* manager, s_game_basis* game) {
  for (int y = 50; y < 600; y += 100) {
    for (int x = 50; x < 800; x += 100) {
      float point[2] = {static_cast<float>(x), static_cast<float>(y)};
      game->route_mouse_move(point);
      game->route_mouse_down(point, (x / 100 + y / 100) % 3 == 0 ? e_gui::mouse_right : e_gui::mouse_left);
      game->route_mouse_up(point, e_gui::mouse_left);
      run_steps(manager, 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static world w;
  s_gui_manager* manager = w.app.gui_manager;
  check(manager->create_root());
  auto* parent = new fuzz_game();
  parent->name = "level";
  check(s_gui_manager::attach_child(manager->root, parent));

  s_xml_document document;
  if (document.load_from_memory(data, size, "", "fuzz")) {
    const int before = parent->child_count;
    e_gui::t_s_obj* built = create_scene_from_document(document, "fuzz.xml", parent);
    if (!built) {
      // Whatever was refused left nothing behind.
      check(parent->child_count == before);
    } else {
      s_game_basis* game = as_game(built);
      check(game != nullptr && game->parent == parent && game->visible == 0 && game->updating == 0);
      game->activate(1);
      run_steps(manager, 3);
      click_board(game);
      run_steps(manager, 2);
      click_around(manager, game);
      run_steps(manager, 20);
      inject_input(game);
      run_steps(manager, 30);
      press_around(manager, game);
      run_steps(manager, 200);
      game->start_fade_on(0.03f, "fuzz");
      game->on_char('~');
      run_steps(manager, 4);
      game->activate(0);
      run_steps(manager, 3);
      game->activate(1);
      run_steps(manager, 2);
    }
  }
  manager->delete_all();
  check(manager->root == nullptr);
  return 0;
}
