// mini_game_1::s_mini_game_1 ("q_game"): the scene of a hidden-object level.
// Its panel holds up to six objects to find (s_obj_main_find), assembled from
// parts hidden in the scene; three click lists filled by the level script
// (clickable objects with an optional hover icon and linked child game,
// simple objects with an optional highlight, puzzle targets) decide what a
// click does; a part taken from the scene rides on the pointer until it is
// used on its object or goes back. Every click ends in one of six optional
// callbacks of the level module. The game never decides the level is won:
// the script does. Objects, icons and menus belong to the GUI tree; the game
// owns its lists and one reference to each bound callback.
#pragma once

#include <string>
#include <vector>

#include "game_shell/scenes/game_basis.h"

// The interpreter's object type (Python.h stays out of this header).
struct _object;
using PyObject = _object;

namespace e_gui {
class t_s_sprite;
}  // namespace e_gui

struct s_particle_domain;
struct s_emitter_record;

namespace mini_game_1 {

class s_obj_main_find;

inline constexpr int k_slot_count = 6;

// A clickable object (game_1.add_oc).
struct s_object_down {
  e_gui::t_s_sprite* object = nullptr;
  e_gui::t_s_sprite* icon = nullptr;  // hover icon, the object's last child, or null
  int icon_shown = 0;
  s_game_basis* linked_game = nullptr;  // a child game of the scene, or null
};

// A simple object (game_1.add_object_check).
struct s_object_check {
  e_gui::t_s_sprite* object = nullptr;
  e_gui::t_s_sprite* highlight = nullptr;
  int highlight_shown = 0;
};

// The six callbacks, in the order attach_script binds them.
enum e_callback : int {
  cb_of = 0,      // on_mouse_down_of(name, handle, state)
  cb_oc = 1,      // on_mouse_down_oc(name, handle)
  cb_simple = 2,  // on_mouse_down_simple(name, handle)
  cb_take = 3,    // on_take_object(name)
  cb_drop = 4,    // on_drop_object(name)
  cb_use = 5,     // on_use_object(name)
  cb_count = 6,
};
// The callback's name in the level module.
const char* callback_name(int which);

class s_mini_game_1 : public s_game_basis {
 public:
  // Registers the script module game_1.
  s_mini_game_1();
  // Clears g_current_game, stops the effect sounds, drops the callbacks.
  ~s_mini_game_1() override;

  // [overrides, in slot order] load is the base form.
  void on_built() override;  // publishes the game, then the base form
  void draw_after_children() override;
  // The base step, the hover glint on the hovered panel object, the menu of a
  // held part opened.
  void step(int dt_ms) override;
  void on_mouse_move(float point[2]) override;
  // 1 in every case.
  int on_mouse_down(float point[2], int button) override;
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;
  void on_child_won(s_game_basis* child) override;
  int show_hint() override;
  // Binds the six callbacks from the level module's dictionary: 0 when a
  // name is bound to something not callable (the later names stay unbound).
  int attach_script(s_script_basis* bridge) override;

  // [saved game] The game's block: the present slots, the clickable and
  // simple objects and the puzzle targets.
  bool has_state_block() const override;
  // The held part goes back to its place (on_drop_object is called).
  void drop_held_object() override;
  bool write_state(s_mem_stream& stream) override;
  bool read_state(s_mem_stream& stream, bool apply) override;

  // [lists] Shared by the script module and the saved game's reader.
  // Appends a clickable object; icon_image "" for none (else a hover icon
  // centred on the object's pivot, additive, hidden, the object's last child).
  void add_click_object(e_gui::t_s_sprite* object, const char* icon_image, s_game_basis* linked_game);
  // Appends a simple object; the highlight (or null) is made transparent.
  void add_check_object(e_gui::t_s_sprite* object, e_gui::t_s_sprite* highlight);
  // The slot whose main object has that name, from slot 5 down to 0; null.
  s_obj_main_find* find_object_to_find(const char* main_name) const;
  // The first simple object for that sprite leaves the list (by identity).
  void remove_check_object(const e_gui::t_s_sprite* object);
  // A linked game that exists and has a direct child named like a missing
  // part of a found object, or like a simple object's sprite.
  bool holds_something_to_find(s_game_basis* game) const;
  // What the help button points at next; null when nothing is left.
  e_gui::t_s_obj* hint_target() const;

  // [script calls] Calls one callback when bound: name always, the node's
  // handle for cb_of / cb_oc / cb_simple, the state for cb_of. An error it
  // raises is logged with the level module's name and cleared.
  void call_script(int which, const std::string& name, e_gui::t_s_obj* node = nullptr, int state = 0);

  // [fields, in order]
  s_obj_main_find* slots[k_slot_count] = {};
  uint32_t slot_count = 0;
  std::vector<s_object_down> click_objects;
  std::string small_icon_path;
  e_gui::t_s_sprite* held_item = nullptr;
  e_gui::t_s_obj* hover_target = nullptr;
  std::vector<s_object_check> check_objects;
  PyObject* callbacks[cb_count] = {};  // owned references, null when unbound
  std::vector<e_gui::t_s_sprite*> puzzle_targets;

  std::string script_module;  // the level module's name, for log lines

 protected:
  // Plays one of the game's sounds by file name, not looped (the one place
  // they leave the game).
  virtual void play_sound(const char* sound_name);
  // Sets the cursor by name (the one place the game changes it).
  virtual void set_cursor(const char* cursor_name);
  virtual const char* current_cursor() const;

 private:
  // The object's sound goes through play_sound too.
  friend class s_obj_main_find;

  // Drops every bound callback.
  void release_callbacks();
  bool cursor_is(const char* cursor_name) const;
  // [clicks]
  // The first clickable object whose linked game is open and has a direct
  // child of that name: that game closes.
  void close_game_holding(const std::string& child_name);
  // A simple object still to click (shown, not see-through) is a direct
  // child of the game, which may be closed.
  bool holds_simple_object(s_game_basis* game) const;
  // The hover icon an earlier add_click_object gave the object, or null.
  e_gui::t_s_sprite* own_icon_of(e_gui::t_s_sprite* object) const;
  // Takes the last qualifying part of a found object under the point.
  bool take_part_at(s_obj_main_find* object, const float point[2]);
  void use_held_part(s_obj_main_find* object);
  // on_mouse_down_of with the object's state after the click.
  void report_object_click(s_obj_main_find* object);
  // The level screen reopens its goals balloon later while objects remain.
  void ask_goals_again();
  // [effects] On a free emitter; null when the effect is not in the library.
  s_emitter_record* start_effect(const char* effect_name, int duration_ms, float rate,
                                 const s_particle_domain& position, const s_particle_domain& velocity, int life_ms,
                                 int life_spread_ms, int delay_ms);
  void start_wrong_cross(const float point[2]);
  void start_help_part(const e_gui::t_s_obj* target);
  void start_item_take(const float pivot_point[2]);
  void start_item_complete(const float pivot_point[2]);
};

// The hidden-object game that built last and still lives, or null; the
// game_1 functions act on it.
extern s_mini_game_1* g_current_game;

// Registers "q_game" with the game shell's type factory (idempotent).
void register_game_tags();

}  // namespace mini_game_1
