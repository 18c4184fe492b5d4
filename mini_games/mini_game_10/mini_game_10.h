// mini_game_10::s_mini_game ("rocket_game"): the rockets board. A rocket
// stands above every column of the shared tile board and a fuse lies under
// it; a burning top-row tile with its up door open launches its column's
// rocket, which rises and explodes. Won when every rocket has exploded. The
// element sprites (tile types, rocket images, the fuse) belong to the tree.
#pragma once

#include <cstdint>
#include <vector>

#include "mini_games/tile_board.h"

namespace mini_game_10 {

// Element type codes.
inline constexpr int type_ceil = 29;
inline constexpr int type_rocket = 30;
inline constexpr int type_fitil = 31;

// A tile type ("rock_elem_type"): reports 10001.
class s_ceil_type : public tile_board::s_tile_type {
 public:
  s_ceil_type();
};
// A rocket image ("rocket_type"): reports 10003.
class s_rocket_type : public tile_board::s_element {
 public:
  s_rocket_type();
};
// The fuse image ("fitil_type"): reports 10005.
class s_fitil_type : public tile_board::s_element {
 public:
  s_fitil_type();
};

// Rocket states.
enum : int { rocket_waiting = 0, rocket_flying = 1, rocket_exploded = 2 };

struct s_rocket {
  s_rocket_type* sprite = nullptr;
  int32_t state = rocket_waiting;
  float x = 0.0f;  // centre, logical pixels
  float y = 0.0f;
  float speed = 0.0f;  // pixels per 10 ms step; negative rises
};

struct s_fuse {
  s_fitil_type* sprite = nullptr;
  float x = 0.0f;
  float y = 0.0f;
};

class s_mini_game : public tile_board::s_board {
 public:
  // Loads the game's three sounds.
  s_mini_game();
  // Clears g_current_game when it names this game.
  ~s_mini_game() override;

  // Publishes the game, then the board's build.
  void on_built() override;
  // The board's codes, then 10003 (a rocket image) and 10005 (the fuse).
  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // [fields, in order]
  std::vector<s_rocket_type*> rocket_types;
  std::vector<s_rocket> rockets;  // one per column
  s_fitil_type* fuse_type = nullptr;
  std::vector<s_fuse> fuses;  // one per column

 protected:
  const char* missing_element() const override;
  const char* game_title() const override { return "rockets"; }
  void deal_columns() override;
  void on_top_burn(int column) override;
  void on_turn_done() override;
  void step_columns() override;
  void draw_columns() override;
};

// The game that built last and still lives, or null.
extern s_mini_game* g_current_game;

// The elements' tags; null for any other (asked by the type factory).
e_gui::t_s_obj* create_object(const char* tag);
// Registers "rocket_game" and the element factory with the type factory (idempotent).
void register_game_tags();

}  // namespace mini_game_10
