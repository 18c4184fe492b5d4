// e_gui::t_s_menu (a screen: a direct child of the GUI root, current while it
// is the root's focused child) and e_gui::t_s_submenu (a screen-like container
// inside a screen): opening with create animations, closing with delete
// animations, and the hand-over to the next screen when a closed screen is
// deleted. The screen switch itself (s_gui_manager::switch_top_menu and
// t_s_app::switch_menu) is defined in menu.cpp. Never deletes a node directly:
// closed screens go through the GUI manager's deletion queue.
#pragma once

#include <cstdint>
#include <string>

#include "engine_library/gui/gui_obj.h"

namespace e_gui {

class t_s_menu : public t_s_obj {
 public:
  // Invisible; local quad -w/2..w/2 by -h/2..h/2 of the application size.
  explicit t_s_menu(int type_code = type_menu);
  ~t_s_menu() override;

  // [overrides]
  // anim_event_frame as a plain node. anim_event_ended of the screen's own
  // animation finishes a closing (queued for deletion) or an opening
  // (on_opened). Every other code is dropped: a screen keeps its own events.
  void on_event(int code) override;
  // The common attributes only.
  void load(const s_xml_node& attributes) override;
  // Pivot, then the create animations; on_opened at once when the screen's
  // own animation did not start.
  void on_built() override;
  // Hands over to the next screen (visible, updating, update(0), focus, then
  // gui_event_menu_activated with no sender), then the plain node's release.
  void release() override;
  int can_take_focus() override;
  // [thirtieth virtual] The screen finished opening. Empty here: every screen
  // class supplies its own.
  virtual void on_opened();

  // [closing] Plays the delete animations and remembers next for the
  // hand-over. When the screen's own delete animation did not start, it is
  // queued for deletion at once (deleted, and next made current, at the end
  // of the tick).
  void close(t_s_obj* next);

  // [animations] Walk node's subtree depth-first, children before their
  // parent, node last. Every node with an animation name of its own plays, on
  // its own track ("ctr" / "dtr"), the sequence that this screen names, for
  // this screen's duration, once at rate 100. *started (when given) becomes 1
  // when any play started. The result: node's own play started.
  bool start_create_anims(t_s_obj* node, int* started);
  bool start_delete_anims(t_s_obj* node, int* started);

  // [fields, in order]
  uint8_t opening = 0;  // the screen's own create animation is playing
  uint8_t closing = 0;  // the screen's own delete animation is playing
  t_s_obj* next_screen = nullptr;  // made current when this screen is deleted; not owned
  // The file the screen was built from (named when its draws are cut); empty
  // for a screen made in code, which is named by its name instead.
  std::string source_file;

  // close has run: the screen is on its way out and is never chosen again.
  bool is_closed() const { return m_closed; }

 private:
  bool m_closed = false;
  bool start_anims(t_s_obj* node, int* started, bool create);
};

// A t_s_menu inside a screen whose on_opened tells its parent with
// gui_event_submenu_opened, itself as sender.
class t_s_submenu : public t_s_menu {
 public:
  t_s_submenu();
  void on_opened() override;
};

}  // namespace e_gui
