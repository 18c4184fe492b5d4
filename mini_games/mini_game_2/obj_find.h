// mini_game_2::s_obj_find: one registered target of the shooting gallery, a
// plain node (type code 0, draws nothing) named after its sprite with
// "_!2_object_find" added. It only describes the target: the sprite is a
// direct child of the gallery and is not owned; the record belongs to the tree.
#pragma once

#include <string>

#include "engine_library/gui/gui_obj.h"

namespace e_gui {
class t_s_sprite;
}  // namespace e_gui

namespace mini_game_2 {

// The name suffix that turns a sprite's name into its target key.
inline constexpr const char* k_target_suffix = "_!2_object_find";

class s_obj_find : public e_gui::t_s_obj {
 public:
  s_obj_find();
  ~s_obj_find() override;

  // [fields, in order]
  e_gui::t_s_sprite* sprite = nullptr;  // the target sprite, a direct child of the gallery
  std::string anim;                     // key-frame animation that carries it across
  int tracks = 0;                       // a launch picks one of this many tracks
  float speed = 0.0f;                   // the play call's duration, seconds
  int kind = 0;                         // 0 random flyer, 1 standing, 2 flies on its own
};

}  // namespace mini_game_2
