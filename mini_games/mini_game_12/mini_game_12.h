// mini_game_12::s_mini_game ("rocket_game_2"): the wires board. A lamp of
// three bulbs stands above every column of the shared tile board; each burning
// top-row tile with its up door open charges its column's lamp by one bulb,
// and three charges light it. Won when every lamp is lit. The element sprites
// (tile types, the lamp) belong to the tree.
#pragma once

#include <cstdint>
#include <vector>

#include "mini_games/tile_board.h"

namespace mini_game_12 {

// Element type codes.
inline constexpr int type_ceil = 33;
inline constexpr int type_lamp = 34;
// Burns that light a lamp.
inline constexpr int k_full_charge = 3;

// A tile type ("rock_elem_type_2"): reports 10001.
class s_ceil_type : public tile_board::s_tile_type {
 public:
  s_ceil_type();
};
// The lamp image ("rock_lamp"): sheet row 1 an unlit bulb, row 2 a lit one; reports 10003.
class s_lamp_type : public tile_board::s_element {
 public:
  s_lamp_type();
};

// Lamp states.
enum : int { lamp_lit = 0, lamp_waiting = 1 };

struct s_lamp {
  s_lamp_type* sprite = nullptr;
  int32_t state = lamp_waiting;
  int32_t charge = 0;  // 0..k_full_charge
  float x = 0.0f;      // centre of the lowest bulb, logical pixels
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
  // The board's codes, then 10003 (the lamp).
  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // [fields, in order]
  s_lamp_type* lamp_type = nullptr;
  std::vector<s_lamp> lamps;  // one per column

 protected:
  const char* missing_element() const override;
  const char* game_title() const override { return "wires"; }
  void deal_columns() override;
  void on_top_burn(int column) override;
  void on_tile_burnt(const tile_board::s_cell& c) override;
  void after_burning(bool any) override;
  void on_turn_started() override;
  void on_chain_found() override;
  void step_columns() override;
  void draw_columns() override;
  // Starts the three spark effects at the point on the game's particle system.
  virtual void start_sparks(float x, float y);
};

// The game that built last and still lives, or null.
extern s_mini_game* g_current_game;

// The elements' tags; null for any other (asked by the type factory).
e_gui::t_s_obj* create_object(const char* tag);
// Registers "rocket_game_2" and the element factory with the type factory (idempotent).
void register_game_tags();

}  // namespace mini_game_12
