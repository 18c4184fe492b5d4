// s_menu_object: the parts menu of one object to find: a background sprite
// centred near the main object with one grey icon per part on a circle around
// it, opened and closed by an animation of elements, with the colour icon of
// each placed part flying into its centre. Owns its elements and one count of
// its circle texture and of every colour texture it still holds; its icons are
// its children in the GUI tree.
#pragma once

#include <vector>

#include "engine_library/widgets/sprite.h"

namespace mini_game_1 {

class s_obj_main_find;
class cMenuElement;

// Menu phases.
enum : int {
  menu_hidden = 0,
  menu_opening = 1,
  menu_open = 2,
  menu_closing = 3,
};

// Values of open_flag.
enum : int {
  menu_closed_flag = 0,
  menu_opened_by_click = 1,
  menu_opened_while_held = 2,
};

class s_menu_object : public e_gui::t_s_sprite {
 public:
  s_menu_object();
  // Deletes the elements, releases circle_texture and every colour texture
  // still held, by name.
  ~s_menu_object() override;

  // [overrides]
  void step(int dt_ms) override;
  // In phase 2 the background; then the elements with the menu's colour.
  void draw() override;
  // circle_texture over every part icon visible in the tree.
  void draw_after_children() override;

  // [animation] Nothing while already opening / closing; a running closing
  // (opening) is resumed from the fraction it reached.
  void open();
  void close();
  // The colour icon of part k flies into the centre in 0.4 s.
  void start_flying(int k);
  // D in ms: max(n * 80 + 520, 700), n = parts whose colour image is still set.
  int animation_ms() const;

  // [fields, in order]
  s_obj_main_find* owner = nullptr;
  e_gui::t_s_sprite* part_icons[8] = {};
  e_engine::s_texture* colour_textures[8] = {};
  int placed[8] = {};
  int open_flag = menu_closed_flag;
  int phase = menu_hidden;
  float phase_total = 0.0f;      // seconds
  float phase_remaining = 0.0f;  // seconds
  float phase_step = 0.01f;      // seconds per 10 ms step
  std::vector<cMenuElement*> open_elements;  // owned
  e_engine::s_texture* circle_texture = nullptr;
  std::vector<cMenuElement*> flying_elements;  // owned

 private:
  void delete_open_elements();
};

}  // namespace mini_game_1
