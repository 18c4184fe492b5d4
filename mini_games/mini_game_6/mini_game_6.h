// mini_game_6::s_mini_game ("goldminer_game"): the swinging-hook game. A hook
// swings like a pendulum at the top of the scene; a left click shoots it along
// its current direction, it flies out on a rope until it grabs an object or
// leaves the screen, then comes back with what it holds. Won once every object
// has been brought in; the text "count" shows "brought/number". The hook and
// the objects belong to the GUI tree and register in their on_built.
#pragma once

#include <string>
#include <vector>

#include "game_shell/scenes/game_basis.h"

namespace e_gui {
class t_s_obj;
class t_s_text;
}  // namespace e_gui

namespace mini_game_6 {

class s_catch_object;
class s_catch_mech_object;

inline constexpr const char* k_sound_move = "data\\sound\\g_move.ogg";
inline constexpr const char* k_sound_catch = "data\\sound\\g_catch.ogg";

// Speeds a scene gets without (or with unusable) keys.
inline constexpr float k_default_v_l_c = 0.1f;
inline constexpr float k_default_v_l = 0.5f;
inline constexpr float k_default_v_a = 0.01f;

class s_mini_game : public s_game_basis {
 public:
  // Loads the two sounds (effects).
  s_mini_game();
  // Clears g_current_game only when it names this game.
  ~s_mini_game() override;

  // [overrides] The scene base's keys, then "v_a", "v_l", "v_l_c". A speed of
  // 0 or less (or a swing speed below 0) keeps its default, with a content
  // error: the hook would never leave, never come back or never turn.
  void load(const s_xml_node& attributes) override;
  // Publishes the game, runs the base, binds "count" and writes "0/N".
  void on_built() override;
  // Left button: shoots the hook when it swings. Always 1; without a hook
  // nothing happens.
  int on_mouse_down(float point[2], int button) override;
  // The base form, then 10001 (an object), 10002 (the hook), 10003 (an
  // object brought in: the win test).
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;

  // "%d/%d" (brought, objects) in at most 15 wide characters.
  std::wstring counter_text() const;
  // The counter text on the count text, and the recompute flag.
  void refresh_counter();
  void play_effect(const char* sound, bool loop);
  void stop_effect(const char* sound);

  // [fields, in order]
  std::vector<s_catch_object*> objects;  // in registration order
  s_catch_mech_object* hook = nullptr;
  float v_l_c = k_default_v_l_c;  // per step while carrying back
  float v_l = k_default_v_l;      // per step when shot
  float v_a = k_default_v_a;      // swing, radians per step
  e_gui::t_s_text* count_text = nullptr;
  int brought = 0;
};

// The hook game that built last and still lives, or null.
extern s_mini_game* g_current_game;

// "goldminer_game", "track_obj" and "mech_obj"; null for any other tag.
e_gui::t_s_obj* create_object(const char* tag);

// Registers create_object with the game shell's type factory (idempotent).
void register_game_tags();

}  // namespace mini_game_6
