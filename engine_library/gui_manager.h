// s_gui_manager: the root "_root_" of the GUI tree, the input entry points of
// the window procedure (everything goes to the root's focused child, the
// current screen), the hover and focus chain, typed child lookups, the
// recompute-render-state flag and the deletion queue. Owns the tree: nodes are
// deleted here only, at the end of a tick or when the whole tree goes.
#pragma once

#include <cstdint>
#include <vector>

namespace e_engine {
class s_graph;
template <class T>
class t_s_app;
}  // namespace e_engine

namespace e_gui {
class t_s_obj;
class t_s_text;
}  // namespace e_gui

class s_gui_manager {
 public:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;

  // Empty queue, no root, flags clear. app gives the root its size (null:
  // e_engine::g_app at create_root).
  explicit s_gui_manager(app_type* app = nullptr);
  // Deletes whatever is left of the tree and the queue.
  ~s_gui_manager();
  s_gui_manager(const s_gui_manager&) = delete;
  s_gui_manager& operator=(const s_gui_manager&) = delete;

  // [root] A plain node named "_root_" with the quad -w/2..w/2 by -h/2..h/2
  // of the application size, and the two counter texts; false when the root
  // cannot be made (or exists).
  bool create_root();
  // The root's focused child, or null.
  e_gui::t_s_obj* current_screen() const;

  // [tree] Stores the child at the end of the parent's children and gives it
  // its parent and index. A parent already holding 256 children refuses: false,
  // and the child is left without a parent link (the caller still owns it).
  static bool attach_child(e_gui::t_s_obj* parent, e_gui::t_s_obj* child);
  // Typed lookups: the first direct child with that name and type code.
  static e_gui::t_s_obj* find_child_sprite(e_gui::t_s_obj* parent, const char* name);
  static e_gui::t_s_obj* find_child_button(e_gui::t_s_obj* parent, const char* name);
  static e_gui::t_s_obj* find_child_text(e_gui::t_s_obj* parent, const char* name);
  static e_gui::t_s_obj* find_child_progress(e_gui::t_s_obj* parent, const char* name);
  static e_gui::t_s_obj* find_child_list(e_gui::t_s_obj* parent, const char* name);
  static e_gui::t_s_obj* find_child_game(e_gui::t_s_obj* parent, const char* name);
  static e_gui::t_s_obj* find_child_layer(e_gui::t_s_obj* parent, const char* name);

  // [screens] Defined with the screen classes.
  bool switch_top_menu(e_gui::t_s_obj* from, e_gui::t_s_obj* to, bool show_now);

  // [walks] One update step over the tree (the root itself is not updated).
  void update(int dt_ms);
  // The draw walk from the root, recomputing render states when flagged; then
  // each counter text whose show flag is set and that has a font.
  void draw();

  // [counter texts] Each text takes its own reference of the cached font of
  // that name (giving back any it held); an unknown name leaves them without.
  void set_counter_font(const char* name);

  // [deletion] Queues the node (it is hidden and stops updating at once). The
  // queue grows as needed; a node queued twice, or also through an ancestor,
  // is deleted once.
  void delete_later(e_gui::t_s_obj* node);
  // Deletes what was queued before this call, last entry first. Nodes queued
  // while it runs (by a release) wait for the next flush.
  void flush_deleted();
  // Detaches the node from its parent, then delete_tree.
  void delete_node(e_gui::t_s_obj* node);
  // Children first, in index order; then the node's queue entries are cleared,
  // its release runs and it is deleted.
  void delete_tree(e_gui::t_s_obj* node);
  // The queue, then the whole tree with its root (shutdown).
  void delete_all();
  // delete_all is running: releases must not hand anything over (no screen
  // becomes current while the program closes).
  bool is_deleting_all() const { return m_deleting_all; }

  // [input] Logical pixels, as the window procedure maps them.
  void on_left_down(int x, int y);
  void on_right_down(int x, int y);
  void on_left_up(int x, int y);
  void on_right_up(int x, int y);
  void on_mouse_move(int x, int y);
  void on_key_up(int key);
  void on_char(int ch);

  // [fields, in order]
  std::vector<e_gui::t_s_obj*> delete_queue;  // null entries were deleted already
  e_gui::t_s_obj* root = nullptr;
  uint8_t recompute = 0;  // raised by frame events and by game code that moves nodes
  // Diagnostic texts: update steps per second at x 200..300 and frames per
  // second at x 400..500, y 0..30, each showing the timer's last whole second.
  // Not part of the tree; nothing in the game sets the show flags.
  e_gui::t_s_text* steps_text = nullptr;
  bool show_steps_text = false;
  e_gui::t_s_text* frames_text = nullptr;
  bool show_frames_text = false;
  app_type* app;  // not owned

 private:
  void input_mouse_down(int x, int y, int button);
  void input_mouse_up(int x, int y, int button);
  void clear_queue_entries(const e_gui::t_s_obj* node);
  void draw_counter(e_gui::t_s_text* text, int value);
  // The root's children in order, each as one screen of the renderer's
  // screen_draws (its file names a cut).
  void draw_screens(bool recompute_frames);

  std::vector<e_gui::t_s_obj*> m_flushing;  // the entries the running flush takes
  bool m_deleting_all = false;
};
