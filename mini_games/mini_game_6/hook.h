// The swinging-hook game's tree nodes: the objects to catch ("track_obj",
// s_catch_object) and the hook itself ("mech_obj", s_catch_mech_object) with
// its rope. The hook's step runs the whole shot: swing, fly out, grab, close,
// come back, open. It owns one count of the rope texture ("img_nit") and its
// embedded rope sprite one of "img_nit_large".
#pragma once

#include "engine_library/maths/corner_quad.h"
#include "engine_library/widgets/sprite.h"

namespace e_engine {
class s_texture;
}  // namespace e_engine

namespace mini_game_6 {

class s_mini_game;

inline constexpr int type_catch_object = 23;
inline constexpr int type_catch_mech_object = 24;

// The hook is moved this far up from its "rect" on load.
inline constexpr float k_hook_lift = 60.0f;

// Hook states.
enum : int {
  hook_swinging = 0,
  hook_flying_out = 1,
  hook_closing = 2,
  hook_coming_back = 3,
  hook_opening = 4,
};

class s_catch_object : public e_gui::t_s_sprite {
 public:
  s_catch_object();
  // Reports 10001 to the parent.
  void on_built() override;

  int caught = 0;  // 1 once brought in
};

class s_catch_mech_object : public e_gui::t_s_sprite {
 public:
  s_catch_mech_object();
  ~s_catch_mech_object() override;

  // The sprite's keys, "ang_max", "ang_min", "img_nit", "img_nit_large"; the
  // quad lifts by k_hook_lift and the rope is laid to end at its top edge.
  void load(const s_xml_node& attributes) override;
  // Reports 10002 to the parent.
  void on_built() override;
  // The rope while out (with its image), then the hook's cell, smooth.
  void draw() override;
  // The node's step, then one step of the shot's state machine.
  void step(int dt_ms) override;
  // Both rope textures back to the cache, then the sprite's release.
  void release() override;

  // Starts a shot along the current angle at the given speed (state 0 only);
  // false when the hook is not swinging.
  bool shoot(float speed);

  // [fields, in order]
  int state = hook_swinging;
  float angle = 0.0f;
  float ang_min = 0.0f;
  float ang_max = 1.41f;
  bool swinging_up = true;
  float velocity[2] = {0.0f, 0.0f};
  e_engine::s_texture* rope_texture = nullptr;  // "img_nit": only its size is used
  s_corner_quad rope_quad{};
  e_gui::t_s_sprite rope_sprite;  // "img_nit_large", drawn over rope_quad
  s_catch_object* carried = nullptr;

 private:
  // The parent when it is a hook game, else the current game, else null.
  s_mini_game* owner() const;
  void refresh();  // update(0), render state, the rope's lower corners
  void swing(float v_a);
  void fly_out(s_mini_game* game);
  void come_back(s_mini_game* game);
  bool off_screen() const;
};

s_catch_object* as_catch_object(e_gui::t_s_obj* node);
s_catch_mech_object* as_catch_mech_object(e_gui::t_s_obj* node);

}  // namespace mini_game_6
