// e_gui::t_s_obj: one node of the retained-mode GUI tree (screens, widgets,
// scenes): local quad, pivot, transform, colour with inheritance, fade state,
// visible and updating flags, up to 256 children and one focused child; plus
// the tree walks (update, draw, hit search, hover) and the lookups. A node owns
// its name strings only: children are deleted by the GUI manager, never here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine_library/gui/frame_object.h"
#include "engine_library/maths/matrix.h"

class s_xml_node;

namespace e_engine {
class s_graph;
template <class T>
class t_s_app;
}  // namespace e_engine

namespace e_gui {

// [type codes] of the engine's own classes; game classes have their own.
enum : int {
  type_obj = 0,
  type_menu = 1,
  type_submenu = 2,
  type_sprite = 3,
  type_button = 4,
  type_text = 5,
  type_checkbox = 6,
  type_progress = 7,
  type_list = 8,
  type_edit = 9,
  type_quad = 10,
  type_water = 11,
  type_cloud = 12,
  type_leaf = 13,
  type_game = 15,
  type_layer = 35,
};

// [event codes] that travel upward through on_child_event (anim_event_frame
// stays in the node).
enum : int {
  gui_event_click = 0,
  gui_event_submenu_opened = 10,
  anim_event_started = 20,
  anim_event_ended = 22,
  anim_event_frame = 23,
  anim_event_looped = 24,
  gui_event_checkbox_toggled = 30,
  gui_event_slider_changed = 40,
  gui_event_list_row_clicked = 50,
  gui_event_menu_activated = 60,
};

// [fade states]
enum : int {
  fade_state_hidden = 0,
  fade_state_fading_in = 1,
  fade_state_shown = 2,
  fade_state_fading_out = 3,
};

// Mouse buttons as the input entry points pass them.
enum : int { mouse_left = -1, mouse_right = 1 };

class t_s_obj;

// Called from every node's destructor when set (null: nothing). A layer above
// the engine that names nodes by ids of its own sets it, so that a dead node
// never stays reachable through an id; the engine never names that layer.
using node_destroyed_hook = void (*)(const t_s_obj* node);
extern node_destroyed_hook g_node_destroyed;

class t_s_obj : public e_engine::t_s_anim_settings {
 public:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;
  static constexpr int k_max_children = 256;

  explicit t_s_obj(int type_code = type_obj);
  t_s_obj(const t_s_obj&) = delete;
  t_s_obj& operator=(const t_s_obj&) = delete;

  // [virtual operations, in slot order] Points are logical pixels (x right,
  // y down); buttons mouse_left / mouse_right; keys the window message's code.
  // Drives a playing animation, then rebuilds the transform from the current
  // frame and the pivot, combined with the parent's (computed earlier in the walk).
  virtual void update(int dt_ms);
  // anim_event_frame: evaluates the current track and raises the GUI manager's
  // recompute flag; any other code goes to the parent's on_child_event.
  virtual void on_event(int code);
  // Colour bytes, visibility and the screen quad from the current frame.
  virtual void update_render_state();
  // Frees the strings; children are not touched (the GUI manager deletes them).
  virtual ~t_s_obj();
  // Reads the node's attributes from its element; a plain node reads none.
  // Widgets call load_common_attributes(attributes) from their own load.
  virtual void load(const s_xml_node& attributes);
  // Pivot = centre of the local quad.
  virtual void on_built();
  virtual void draw();
  virtual void draw_after_children();
  // The fade step (10 units per update step).
  virtual void step(int dt_ms);
  // Drops a playing animation's sequence reference without events; run by the
  // GUI manager just before the node is deleted.
  virtual void release();
  // Mouse input goes to the focused child only.
  virtual void on_mouse_move(float point[2]);
  virtual int on_mouse_down(float point[2], int button);
  virtual int on_mouse_up(float point[2], int button);
  virtual int on_mouse_extra(float point[2], int button);
  // Keys are not forwarded: 0.
  virtual int on_key_up(int key);
  virtual int on_key_down(int key);
  virtual int on_char(int ch);
  virtual void on_focus_lost();
  virtual void on_focus_gained();
  // Forwards (code, sender) to the parent; nothing at the root.
  virtual void on_child_event(int code, t_s_obj* sender);
  virtual int can_release_focus();
  // The point inside the current frame's quad (the quad on screen).
  virtual bool contains_point(float point[2]);
  virtual bool hit_test(float point[2]);
  virtual bool hit_test_xy(float x, float y);
  // 0: plain nodes never take the focus (screens and controls return 1).
  virtual int can_take_focus();
  virtual bool show(bool instant);
  virtual bool hide(bool instant);
  virtual void on_hidden();
  virtual void on_shown();

  // [attributes] "color", "rect", "offset_x", "offset_y", "on_create_anim",
  // "on_del_anim", "ctr", "dtr", "cdur", "ddur" of the element. The offsets
  // apply after every attribute was read, whatever their order.
  void load_common_attributes(const s_xml_node& attributes);

  // [tree queries and focus]
  // The first direct child (in index order) named exactly name; null when none.
  static t_s_obj* find_child(t_s_obj* parent, const char* name);
  // The first direct child with that name and type code; null when none.
  static t_s_obj* find_child_of_type(t_s_obj* parent, const char* name, int type_code);
  // Moves the node to the end of its parent's children (drawn last, tested first).
  static void bring_to_front(t_s_obj* node);
  // The node and every ancestor have the visible flag set.
  static bool is_visible_in_tree(const t_s_obj* node);
  // Makes the node its parent's focused child; false when it is hidden in the
  // tree, cannot take focus, or the current focused child refuses to release.
  static bool take_focus(t_s_obj* node);

  // The colour word alpha << 24 | red << 16 | green << 8 | blue.
  uint32_t colour_word() const;

  // [fields, in order]
  std::string name;              // the element's text; used by every lookup
  std::string create_anim;       // "on_create_anim"
  int create_track = 0;          // "ctr"
  float create_duration = 2.0f;  // "cdur", seconds
  std::string delete_anim;       // "on_del_anim"
  int delete_track = 0;          // "dtr"
  float delete_duration = 2.0f;  // "ddur", seconds
  int current_track = 0;         // track of the playing sequence that frame events evaluate
  s_corner_quad local_quad{};    // "rect": the rectangle before the transform
  float pivot[2] = {0.0f, 0.0f}; // turning point, logical pixels
  s_matrix_3x3 transform{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // local -> screen
  uint8_t colour[4] = {255, 255, 255, 255};  // red, green, blue, alpha used for drawing
  int index = 0;      // position among the parent's children
  int find_flag = 0;  // free for game use
  int type_code;
  app_type* application;  // g_app when the node was made; not owned
  std::array<t_s_obj*, k_max_children> children{};  // drawing order, index 0 first
  int child_count = 0;
  t_s_obj* parent = nullptr;
  t_s_obj* focused_child = nullptr;  // the hovered or selected child that receives input
  int inherit_colour = 1;            // multiply the colour by the parent's
  uint8_t visible = 1;
  uint8_t updating = 1;              // the update walk visits the node and its subtree
  int fade_duration = 0;             // in units of 10 per update step; 0 = no fading
  int fade_time = 0;                 // 0..fade_duration
  int fade_state = fade_state_shown;
  uint8_t saved = 1;                 // written into the saved game with its subtree
};

// [walks] The child count is read once, so children added during a walk are
// not visited by it; nothing may be deleted during a walk (use delete_later).
// update then step on every child whose updating flag is set, then its subtree.
void update_children(t_s_obj* node, int dt_ms);
// Every child visible under a parent visible in the tree: its render state
// when recompute is set, draw, its subtree, draw_after_children.
void draw_children(t_s_obj* node, bool recompute);
// From *index - 1 down to 0, the first child visible in the tree whose
// hit_test_xy holds; *index is left at its position so the search can go on
// below it. Null when none.
t_s_obj* find_child_at(t_s_obj* node, float x, float y, int* index);
// Moves the focus chain down to the topmost child under the point that takes
// the focus, level by level.
void update_hover(t_s_obj* node, float x, float y);

}  // namespace e_gui
