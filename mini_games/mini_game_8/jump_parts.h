// The small elements of the jumping game: mini_game_8::s_jump_type
// ("jumper_type"), a figure template the game draws for every flying figure,
// and mini_game_8::s_dyrka ("jumper_dyrka"), the target hole that the game
// draws once more over the figures. Both are sprites of the GUI tree.
#pragma once

#include "engine_library/widgets/sprite.h"

namespace mini_game_8 {

inline constexpr int type_jump_type = 27;

class s_jump_type : public e_gui::t_s_sprite {
 public:
  s_jump_type();
  // The sprite keys; then one sheet cell centred on (0, 0), hidden.
  void load(const s_xml_node& attributes) override;
  // The node's on_built, then game_event_item_1 to the parent.
  void on_built() override;
};

// The template, or null when node is not one.
s_jump_type* as_jump_type(e_gui::t_s_obj* node);

class s_dyrka : public e_gui::t_s_sprite {
 public:
  s_dyrka();
  // Clears g_dyrka only when it names this hole.
  ~s_dyrka() override;
  // Publishes the hole; deliberately without the node's on_built (its pivot
  // stays where the keys put it).
  void on_built() override;
};

// The hole that built last and still lives, or null.
extern s_dyrka* g_dyrka;

}  // namespace mini_game_8
