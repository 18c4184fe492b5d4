// mini_game_8::s_mini_game ("jumper_game"): the jumping game. Figures are
// thrown in from the top left in batches; a figure landing on the springboard
// hops on to the right, one reaching the target area jumps out and counts as
// delivered; one falling below the scene is lost. Won when the delivered count
// reaches cnt_fill; each batch delivered whole makes the next one bigger.
// Its board, templates and hole are its children; it draws the figures.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game_shell/scenes/game_basis.h"

namespace e_gui {
class t_s_text;
}  // namespace e_gui

namespace mini_game_8 {

class s_jump_board;
class s_jump_type;

inline constexpr int k_figure_slots = 30;

// One figure (a record of the game): free (0) or flying (1). Logical pixels
// and pixels per 10 ms step.
struct s_jump_slot {
  s_jump_type* figure = nullptr;
  int state = 0;
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float ax = 0.0f;
  float ay = 0.0f;
};

// Sets ax, ay, vx, vy so that the figure passes (px, py) after steps steps:
// gravity 0.1 per step.
void aim(s_jump_slot& slot, float px, float py, float steps);

class s_mini_game : public s_game_basis {
 public:
  // Loads the three sounds (effects) when the application has a sound manager.
  s_mini_game();
  // Clears g_current_game only when it names this game.
  ~s_mini_game() override;

  // [overrides of the node]
  // "pt_l", "pt_r", "cnt_fill" (clamped to 1..99999).
  void load(const s_xml_node& attributes) override;
  // Publishes the game, runs the base, binds "count" and checks the board.
  void on_built() override;
  // The flying figures, the hole over them, then the base.
  void draw_after_children() override;
  // The figures, then the batch scheduler while not won.
  void step(int dt_ms) override;
  // To the board.
  void on_mouse_move(float point[2]) override;
  // The base first; 10001 registers a template, 10002 the board.
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;

  // Throws one figure from (94, 44) at the board point; nothing when all 30 fly.
  void launch();
  // "%d/%d" of delivered and cnt_fill on the counter text.
  void refresh_counter();
  int flying_count() const;

  // [fields, in order]
  s_jump_board* board = nullptr;
  std::vector<s_jump_type*> templates;  // registration order
  int template_count = 0;
  float pt_l = 100.0f;
  float pt_r = 700.0f;
  float board_point[2] = {0.0f, 0.0f};
  float target_point[2] = {0.0f, 0.0f};
  int batch_size = 0;
  int batch_remaining = 0;
  int batch_delivered = 0;
  float launch_timer = 2.0f;  // seconds
  float idle_timer = 0.0f;    // seconds
  float cnt_fill = 10.0f;
  float delivered = 0.0f;
  std::array<s_jump_slot, k_figure_slots> slots{};
  e_gui::t_s_text* count_text = nullptr;
  std::wstring counter;  // the text last written on it
  // A scene without board, hole or template throws nothing and never wins.
  bool refused = false;

 protected:
  virtual void play_effect(const char* sound_name);

 private:
  void step_figure(s_jump_slot& slot);
  void schedule(float dt);
  float scene_width() const;
  float scene_height() const;
};

// The game that built last and still lives, or null.
extern s_mini_game* g_current_game;

// The game's factory: "jumper_game", "jumper_type", "jumper_board" and
// "jumper_dyrka"; null for any other tag.
e_gui::t_s_obj* create_object(const char* tag);

// Registers the four tags and the factory with the game shell (idempotent).
void register_game_tags();

}  // namespace mini_game_8
