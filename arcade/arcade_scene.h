// t_arcade_scene<Game>: the scene frame of the arcade games: a game scene
// (s_game_basis) and its game at once, in that order. It turns the scene's
// step, draw and input calls into calls of the game and the game's
// on_complete into the scene's win. Also the pieces a scene with a status
// text shares (binding "count" and "plashka", writing the text). Owns nothing
// beyond its bases.
#pragma once

#include <new>
#include <string>

#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"

namespace e_gui {
class t_s_text;
}

// [button mapping] Scenes pass the GUI button (-1 left, +1 right) to the
// game as it comes, or swapped (1 becomes -1, anything else +1).
enum class e_arcade_buttons { as_is, swapped };
int map_arcade_button(e_arcade_buttons mapping, int button);
// A GUI coordinate truncated toward zero; NaN gives 0, and values beyond the
// int range saturate.
int truncate_coordinate(float value);
// The renderer the scene draws the game with (the program's g_graph).
e_engine::s_graph* arcade_scene_renderer();

template <class Game, e_arcade_buttons Buttons = e_arcade_buttons::as_is>
class t_arcade_scene : public s_game_basis, public Game {
 public:
  // The game's constructor loads its map, so the world exists before the
  // scene is shown. The scene's colour is not multiplied by its parent's.
  t_arcade_scene() { inherit_colour = 0; }

  // The games' own step and draw stay reachable beside the node's.
  using Game::draw;
  using Game::step;

  // [overrides of the node]
  void draw() override { Game::draw(arcade_scene_renderer()); }
  // The game's tick, then particles and fade.
  void step(int dt_ms) override {
    Game::tick();
    s_game_basis::step(dt_ms);
  }
  void on_mouse_move(float point[2]) override {
    Game::mouse_move(truncate_coordinate(point[0]), truncate_coordinate(point[1]));
  }
  int on_mouse_down(float point[2], int button) override {
    Game::button_down(truncate_coordinate(point[0]), truncate_coordinate(point[1]),
                      map_arcade_button(Buttons, button));
    return 1;
  }
  int on_mouse_up(float point[2], int button) override {
    Game::button_up(truncate_coordinate(point[0]), truncate_coordinate(point[1]), map_arcade_button(Buttons, button));
    return 1;
  }
  int on_key_down(int key) override {
    Game::key_down(key);
    return 1;
  }
  int on_key_up(int key) override {
    Game::key_up(key);
    return 1;
  }
  void on_activated(int opened) override { (void)opened; }

  // [the game's completion] The won latch: game_event_won reaches the parent
  // once, however often the game completes.
  void on_complete() override { set_won(); }
};

// [registration] The scene class under its tag in the type factory (a game's
// own registration calls it; a tag registered again keeps its first class).
template <class Scene>
bool register_arcade_scene(const char* tag) {
  return register_game_tag(tag, []() -> e_gui::t_s_obj* { return new (std::nothrow) Scene(); });
}

// [status text of a scene]
// The direct child text "count" with its inherit-colour flag reset, and the
// direct child sprite "plashka"'s too when there is one. Without the text a
// message box says so and the result is null (the scene goes on without it).
e_gui::t_s_text* bind_status_text(s_game_basis* scene);
// Sets the text and raises the GUI manager's recompute flag; nothing for a
// null text.
void write_status_text(e_gui::t_s_text* text, const std::wstring& status);
