// mini_game_7::s_mini_game ("cards_game"): the memory card game. A grid of
// face-down cards in which every face occurs twice; two cards turned up stay
// up for a second and turn back, unless they match and shrink away. Won when
// every card is gone. Deals in on_built from the faces that registered; draws
// every card itself with its face sprite. The faces are its children.
#pragma once

#include <vector>

#include "game_shell/scenes/game_basis.h"

namespace e_engine {
class s_texture;
}  // namespace e_engine

namespace mini_game_7 {

class s_card_type;

// Card states: see s_mini_game::advance_slot.
enum : int {
  card_down = 0,
  card_turning_up_1 = 1,
  card_turning_up_2 = 2,
  card_waiting = 3,
  card_shown = 4,
  card_turning_down_1 = 5,
  card_turning_down_2 = 6,
  card_matched = 7,
  card_gone = 8,
};

// One place of the grid (a record of the game, not a node).
struct s_card_slot {
  s_card_type* face = nullptr;
  int state = card_down;
  float x = 0.0f;  // where the card is drawn, logical pixels
  float y = 0.0f;
  float t = 1.0f;  // animation parameter 0..1
};

class s_mini_game : public s_game_basis {
 public:
  // Loads the two sounds (effects) when the application has a sound manager.
  s_mini_game();
  // Clears g_current_game only when it names this game: a replayed level
  // builds its new board while the old one still lives.
  ~s_mini_game() override;

  // [overrides of the node]
  void load(const s_xml_node& attributes) override;
  // Publishes the game, runs the base and deals.
  void on_built() override;
  // Every card not gone, then the base's particles and fade.
  void draw_after_children() override;
  void step(int dt_ms) override;
  // The node's release, then the card back goes back to the texture cache.
  void release() override;
  // Left button turns the face-down card under the point: 1 when it did,
  // 0 on no card; any other button 1.
  int on_mouse_down(float point[2], int button) override;
  // The base first; game_event_item_1 from a face registers it.
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;

  // One step of a slot's state table (not for gone cards).
  static void advance_slot(s_card_slot& slot);

  // [fields, in order]
  std::vector<s_card_type*> faces;  // registration order
  int face_count = 0;
  e_engine::s_texture* back = nullptr;  // "img_sark"
  int col = 1;
  int row = 1;
  float v_g = 0.0f;  // row spacing
  float h_g = 0.0f;  // column spacing
  float x_off = 0.0f;
  float y_off = 0.0f;
  std::vector<s_card_slot> slots;  // col x row, row by row
  s_card_slot* first = nullptr;
  s_card_slot* second = nullptr;
  // A board without faces is not dealt: it takes no clicks and never wins.
  bool refused = false;

 protected:
  // Plays one of the game's effects by file name, not looped.
  virtual void play_effect(const char* sound_name);

 private:
  void deal();
  // Places the slot's face sprite as drawn, with scale (sx, sy).
  void place(const s_card_slot& slot, float sx, float sy);
};

// The game that built last and still lives, or null.
extern s_mini_game* g_current_game;

// The game's factory: "cards_game" and "card_type"; null for any other tag.
e_gui::t_s_obj* create_object(const char* tag);

// Registers the two tags and the factory with the game shell (idempotent).
void register_game_tags();

}  // namespace mini_game_7
