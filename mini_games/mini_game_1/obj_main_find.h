// s_obj_main_find: one object to find of the hidden-object game's panel: the
// main object of the scene, up to eight parts hidden in the scene, the sprites
// that ride on the pointer while a part is held, the panel icon and the parts
// menu. A direct child of the game, never written into the saved game's tree
// (its state travels in the game's own block). Holds one count of each of its
// four icon textures; the menu, icon and carried sprites are its children.
#pragma once

#include <string>

#include "engine_library/gui/gui_obj.h"

namespace e_engine {
class s_texture;
}  // namespace e_engine

namespace e_gui {
class t_s_sprite;
}  // namespace e_gui

namespace mini_game_1 {

class s_menu_object;
class s_mini_game_1;

// States of an object to find.
enum : int {
  of_blocked = 0,
  of_to_find = 1,
  of_found = 2,
  of_complete = 3,
};

inline constexpr int k_max_parts = 8;
inline constexpr const char* k_default_collect_sound = "data\\sound\\q_collect_main_object.ogg";

class s_obj_main_find : public e_gui::t_s_obj {
 public:
  // Type code 0, inherit-colour off, saved flag clear.
  s_obj_main_find();
  // Releases the four icon textures by name; an icon that never joined the
  // tree is freed here.
  ~s_obj_main_find() override;

  // tex_circle over the icon when it is visible in the tree and does not show
  // tex_block.
  void draw_after_children() override;

  // [operations of the game]
  // The slot test: the panel icon (state 2, pixel test), else the open menu
  // (its frame quad, or the held part's icon), else the main object.
  bool hit(const float point[2], const e_gui::t_s_sprite* held) const;
  e_gui::t_s_sprite* take_part(int j);
  void return_part();
  void place_part();
  bool all_parts_placed() const;
  // state := s; 3: tex_ok, 10101 to the parent, the menu closed with its
  // sound; 2: tex_normal and 10100 to the parent.
  void set_state(int s);
  // The icon shows texture (nothing without an icon).
  void show_icon(e_engine::s_texture* image);

  // [fields, in order]
  std::string collect_sound = k_default_collect_sound;
  e_gui::t_s_obj* main_object = nullptr;
  uint32_t part_count = 0;
  e_gui::t_s_obj* parts[k_max_parts] = {};
  e_gui::t_s_sprite* carried[k_max_parts] = {};
  int taken_index = -1;
  s_menu_object* menu = nullptr;
  e_gui::t_s_sprite* icon = nullptr;
  e_engine::s_texture* tex_ok = nullptr;
  e_engine::s_texture* tex_normal = nullptr;
  e_engine::s_texture* tex_block = nullptr;
  e_engine::s_texture* tex_circle = nullptr;
  int state = of_blocked;

  // The icon was made but never attached (its image did not load): owned here.
  bool icon_owned = false;
};

// What game_1.add_of gives to build an object to find: names as the script
// passed them (eight of each group; empty names unused).
struct s_of_spec {
  std::string main;
  std::string menu_image;
  std::string icons[k_max_parts];
  std::string carried[k_max_parts];
  std::string parts[k_max_parts];
  float angle = 0.0f;  // radians, of the last part's icon on the menu circle
  float dx = 0.0f;     // menu centre - main object's centre, logical pixels
  float dy = 0.0f;
};

// Builds an object to find as the game's last child and gives it the next
// slot; the object, or null when nothing (or no slot) was added. A seventh
// object is refused with a log line.
s_obj_main_find* build_object_to_find(s_mini_game_1& game, const s_of_spec& spec);

// The grey form of a part icon ("<name>_gray"): from the texture cache, else
// loaded when that file exists, else made from the colour image. One count
// for the caller; null when neither can be had.
e_engine::s_texture* grey_icon_texture(const std::string& colour_name);

}  // namespace mini_game_1
