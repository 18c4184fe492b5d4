// s_game_basis: the base of every game scene (the level scene a level file
// builds and every mini-game a script attaches): opening and closing with
// animations, the black fade overlay, the won latch, the scene's particle
// system, the open child game that gets input first, the help and skip times
// the level screen reads, and the two hint glints. Owns its particle system;
// its children (glints included) belong to the GUI tree.
#pragma once

#include <string>

#include "engine_library/gui/gui_obj.h"
#include "game_shell/scenes/game_events.h"

class cParticleSystem;
class s_mem_stream;
class s_script_basis;
class s_help_particles;

class s_game_basis : public e_gui::t_s_obj {
 public:
  // Hidden saved flag (games attached under a scene are not written into the
  // saved game), the whole logical screen as its rectangle, cursor "arrow".
  s_game_basis();
  ~s_game_basis() override;

  // [overrides of the node]
  void load(const s_xml_node& attributes) override;
  void on_built() override;
  void draw() override;  // nothing: a scene draws through its children
  // Particles, then the fade overlay.
  void draw_after_children() override;
  // Particles and the fade clock (replaces the node's fade step).
  void step(int dt_ms) override;
  int on_char(int ch) override;
  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // [own virtual operations, in slot order]
  virtual void on_activated(int opened) = 0;
  virtual void on_child_won(s_game_basis* child);
  virtual void activate(int open);
  // Non-zero when a hint was shown.
  virtual int show_hint();
  // Receives the level screen's script bridge once the level module is bound.
  virtual int attach_script(s_script_basis* bridge);

  // [state block of the saved game] A level scene that keeps state beyond its
  // object tree (the hidden-object game) answers true and writes and reads its
  // own block after the tree. read_state with apply false only checks the
  // block (every read bounded, every name found) and changes nothing; the
  // snapshot applies it only when the whole snapshot checked. Both leave the
  // stream after the block; false when it is damaged or cannot be written.
  virtual bool has_state_block() const;
  // Puts back whatever the player holds before a snapshot is taken.
  virtual void drop_held_object();
  virtual bool write_state(s_mem_stream& stream);
  virtual bool read_state(s_mem_stream& stream, bool apply);

  // [won latch] Sets it once and tells the parent (game_event_won).
  void set_won();
  // [fade] seconds; the end is reported to the game itself with the name.
  void start_fade_off(float seconds, const char* name);
  void start_fade_on(float seconds, const char* name);
  // [input from the level screen] The open child first; a modal open child
  // keeps the input from this game's own handlers, a non-modal one the
  // presses and releases it took (a non-zero result).
  void route_mouse_move(float point[2]);
  int route_mouse_down(float point[2], int button);
  int route_mouse_up(float point[2], int button);
  // An animation plays on the game and its sequence has that name.
  bool is_current_anim(const char* anim_name) const;
  void create_help_glint(int index, const char* image_name);

  // [fields, in order]
  std::string act_anim;   // opening sequence
  std::string dact_anim;  // closing sequence
  int act_tr = 0;
  int dact_tr = 1;
  float act_d = 0.2f;   // seconds
  float dact_d = 0.2f;  // seconds
  s_help_particles* help_glints[2] = {nullptr, nullptr};  // children "img_help0", "img_help1"
  int activated = 0;  // last state asked of activate
  int won = 0;        // cleared only by opening again
  s_game_basis* open_child = nullptr;  // gets this game's input first
  int modal = 1;      // while open, the parent's own handlers are skipped
  int fade_mode = -1;  // -1 none, 1 fade off (opaque -> clear), 0 fade on (clear -> opaque)
  float fade_duration = 0.0f;   // seconds
  float fade_remaining = 0.0f;  // seconds
  float fade_step = 0.01f;      // seconds per 10 ms step
  std::string fade_name;
  float skip_time = 0.0f;   // recharge of the level screen's skip button, seconds
  float help_time = 70.0f;  // recharge of its help button, seconds
  cParticleSystem* particles = nullptr;  // owned: 2500 particles, 50 emitters

  // [a game built from its own scene file] Building it made it the level
  // screen's active scene, which is its first opening's share; every later
  // opening makes it the active scene again itself. Games that are elements
  // of another scene's file (the plates) never become the active scene.
  enum scene_built_state { scene_not_built = 0, scene_built_unopened = 1, scene_built_opened = 2 };
  int scene_built = scene_not_built;

 private:
  // A glint whose image did not load stays out of the tree: the game owns it.
  bool m_glint_owned[2] = {false, false};
};

// Makes node the animation player's current node (when an animation plays on
// it), puts its time at fraction x duration and raises the frame event.
void set_anim_progress(s_game_basis* game, float fraction);

// The game node, or null when node is not an s_game_basis.
s_game_basis* as_game(e_gui::t_s_obj* node);
const s_game_basis* as_game(const e_gui::t_s_obj* node);

// [animation calls of game code] Play (mode e_engine::anim_mode_once or
// anim_mode_loop, rate 100 frame events per second) or stop (at: 0..1 moves
// the time there first, anything else stops where it is) an animation on the
// node, and put the player's current node back as it was: the events these
// raise run script callbacks that play animations of their own, and the node
// being stepped must stay the player's current node. False / nothing without
// an application, a player, or (play) a loaded sequence of that name.
bool play_node_anim(e_gui::t_s_obj* node, const char* anim_name, float seconds, int mode);
void stop_node_anim(e_gui::t_s_obj* node, float at);
