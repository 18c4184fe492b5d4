// The inlay's conveyor (mini_game_4::s_elevator, "conveer_inlay"): the pieces
// waiting to be picked, in arrival order, slid along a vertical conveyor one
// pixel a step and stacked bound to bound. It draws nothing; the pieces
// belong to their templates, the conveyor only lists them.
#pragma once

#include <vector>

#include "engine_library/gui/gui_obj.h"

namespace mini_game_4 {

class s_mini_game_4;
struct s_piece;

inline constexpr int type_elevator = 22;
// Waiting pieces at most: the spawn stops there whatever the heights say.
inline constexpr size_t k_max_waiting = 32;
// Below this sum of image heights the conveyor asks for one more piece a step.
inline constexpr float k_conveyor_fill = 400.0f;

class s_elevator : public e_gui::t_s_obj {
 public:
  s_elevator();
  ~s_elevator() override;

  // "rect" only (left, top, right, bottom); vertical when height >= width.
  void load(const s_xml_node& attributes) override;
  // The node's on_built, then 10003 to the game.
  void on_built() override;
  // Seven spawn requests when empty, else one while the heights are short,
  // then the slide (the plain node step does not run).
  void step(int dt_ms) override;

  // The first listed piece that contains the point, or null.
  s_piece* pick(float x, float y) const;
  void remove(const s_piece* piece);
  // State 1, placed where the conveyor starts, appended.
  void add(s_piece* piece);

  // [fields, in order]
  float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom
  bool vertical = true;
  std::vector<s_piece*> pieces;
  s_mini_game_4* game = nullptr;  // set when the game takes it
};

s_elevator* as_elevator(e_gui::t_s_obj* node);

}  // namespace mini_game_4
