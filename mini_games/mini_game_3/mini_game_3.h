// mini_game_3::s_mini_game_3 ("catch_game"): the fishing game. Fish fly
// across the scene on parabolic flights; the display shows the wanted one;
// the player clicks a flying fish to grab it, carries it over the display and
// clicks again to drop it. The right fish counts a catch, any other falls out
// of the scene. Won when the catches reach "cnt_catch". Fish, display and
// cross belong to the GUI tree; the game only points at them. Each fish and
// display has at most one game, the nearest fishing game above it, and only
// that game holds it, until either dies.
#pragma once

#include <vector>

#include "game_shell/scenes/game_basis.h"

namespace e_gui {
class t_s_text;
}  // namespace e_gui

namespace mini_game_3 {

class s_catch_object;
class s_show_catch_object;

class s_mini_game_3 : public s_game_basis {
 public:
  // Loads the four sounds; defaults as the fields say.
  s_mini_game_3();
  // Lets go of the fish and display it still holds; clears g_current_game
  // only when it names this game.
  ~s_mini_game_3() override;

  // [overrides, in slot order]
  // The scene base's keys, then "cnt_catch", "cnt_simul", "rect_where_fly",
  // "time_next_fish".
  void load(const s_xml_node& attributes) override;
  // Publishes the game, the base on_built, binds "count" and writes it.
  void on_built() override;
  // The held fish and the cross once more on top, then the base.
  void draw_after_children() override;
  // The base step, the display's choice and at most one launch.
  void step(int dt_ms) override;
  void on_mouse_move(float point[2]) override;
  // Left button: grab or drop; every button ends with the miss sound unless
  // it grabbed. 1.
  int on_mouse_down(float point[2], int button) override;
  int on_mouse_up(float point[2], int button) override;
  // The base form, then 10001 (a fish), 10002 (a flight ended), 10004 (the
  // display), each only from an element this is the nearest fishing game of.
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;

  // Sounds go through here so that tests can write them down.
  virtual void play_effect(const char* sound_name);

  // One launch attempt; true when a fish started a flight.
  bool launch();
  // The fish registered with that index, or null (also once it is gone).
  s_catch_object* fish(int i) const;

  // [elements] take: the element becomes this game's (leaving any other game
  // it had; a display replaces the one held before). forget: an element of
  // this game leaves it, from its destructor or when another game takes it:
  // a fish's index stays unused, the hand, the in-flight count and the
  // display let go of it; a display gives back the wanted fish's image.
  void take(s_catch_object* fish);
  void take(s_show_catch_object* display);
  void forget(s_catch_object* fish);
  void forget(s_show_catch_object* display);

  // [fields, in order]
  s_catch_object* held = nullptr;
  float grab_offset[2] = {0.0f, 0.0f};  // fish position - pointer at the grab
  int cnt_catch = 0;
  int caught = 0;
  int cnt_simul = 0;
  int in_flight = 0;
  int fish_count = 0;
  int last_caught = -1;
  float fly_rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom
  float time_next_fish = 0.5f;  // seconds
  float launch_timer = 0.0f;    // seconds
  bool dragging = false;
  s_show_catch_object* show = nullptr;
  e_gui::t_s_text* count_text = nullptr;
  std::vector<s_catch_object*> fishes;  // by index; null where a fish has gone
  wchar_t counter_text[16] = {};        // the counter as last written

 private:
  void choose_wanted();
  void write_counter();
  void grab(s_catch_object& fish, float point[2]);
  void drop(s_catch_object& fish, float point[2]);
};

// The fishing game that built last and still lives, or null.
extern s_mini_game_3* g_current_game;

s_mini_game_3* as_fishing(e_gui::t_s_obj* node);
// The first fishing game among the node's ancestors, or null: the game its
// fish and display belong to.
s_mini_game_3* nearest_fishing(const e_gui::t_s_obj* node);

// "catch_game", "catch_object", "show_catch_object", "cross_object".
void register_game_tags();

}  // namespace mini_game_3
