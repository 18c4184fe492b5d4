// mini_game_2::s_mini_game_2 ("morhun_game"): the shooting gallery. Sprites
// cross the scene on key-frame animations and the player shoots them with
// either button; the scene's own script module (named like the scene)
// registers the targets through game_2 from its on_create. Counts hits in the
// child text "count", reports each hit upward (game_event_object_done) and
// wins through set_won. Owns its script binding; the target records and
// sprites belong to the GUI tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game_shell/scenes/game_basis.h"

class s_script_basis;

namespace e_gui {
class t_s_sprite;
class t_s_text;
}  // namespace e_gui

namespace mini_game_2 {

class s_obj_find;

class s_mini_game_2 : public s_game_basis {
 public:
  // Registers game_2 (quietly nothing without an interpreter) and loads the
  // two sounds when the application has a sound manager.
  s_mini_game_2();
  // Drops the script binding and the targets; clears g_current_game only
  // when it names this gallery.
  ~s_mini_game_2() override;

  // [overrides, in slot order] load, draw_after_children, activate,
  // show_hint and attach_script are the base's.
  // Publishes the gallery, binds its module, the "count" text, on_create.
  void on_built() override;
  // The base step, then the random launcher.
  void step(int dt_ms) override;
  // No hover routing to the children.
  void on_mouse_move(float point[2]) override;
  // The shot, with either button; 1 in every case.
  int on_mouse_down(float point[2], int button) override;
  // The base first (it forwards every event to the parent), then the ends of
  // the targets' flights and the hits.
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;

  // [script operations] what game_2 calls.
  // The direct child sprite sprite_name becomes a target; nothing when there
  // is none or the gallery already holds 256 children.
  void init_object(const char* sprite_name, const char* anim_name, int tracks, float speed, int kind);
  void cnt_collect(int64_t n);
  void cnt_simult(int64_t n);

  // [queries]
  // The record registered under key (sprite name + suffix), or null.
  s_obj_find* target(const std::string& key) const;
  // Registration order; a sprite registered again keeps its first place.
  const std::vector<s_obj_find*>& targets() const { return m_targets; }
  // Starts the target's flight: false for kind 1, while its animation plays,
  // or when the animation cannot be played (not loaded).
  bool launch(s_obj_find* record);

  // [fields, in order] Counters are 64-bit: a script's n is never trusted to
  // stay clear of the int limits once hits are subtracted from it.
  int64_t remaining = 0;  // hits still needed
  int64_t total = 0;      // hits needed in all
  int64_t simult = 0;     // random flyers allowed in flight at once
  int64_t shown = 0;      // random flyers in flight now
  e_gui::t_s_text* count_text = nullptr;  // the direct child text "count", or null

 protected:
  // Plays one of the gallery's sounds by file name, not looped. The one place
  // its sounds leave it.
  virtual void play_effect(const char* sound_name);
  // The hit particles at c (logical pixels), on the two scenes that have them.
  virtual void start_hit_effects(const float c[2]);

 private:
  // The topmost direct child sprite that takes a shot at the point, or null.
  e_gui::t_s_sprite* sprite_shot_at(const float point[2]);
  void hit(s_obj_find* record);
  void refresh_counter();
  void run_launcher();

  std::vector<s_obj_find*> m_targets;
  std::unique_ptr<s_script_basis> m_script;
};

// The gallery that built last and still lives, or null.
extern s_mini_game_2* g_current_game;

// The sprite's shot test: visible in the tree, updating, then pixel-accurate
// for a stopped 1 x 1 sheet, else inside its frame quad (a mirrored quad
// tested with its corners reordered).
bool takes_shot(e_gui::t_s_sprite* sprite, float x, float y);

// The counter's text, "done/total", cut to the counter's 16 characters
// (terminator included).
std::wstring counter_string(int64_t done, int64_t total);

// Registers "morhun_game" with the game shell's type factory (idempotent).
void register_game_tags();

}  // namespace mini_game_2
