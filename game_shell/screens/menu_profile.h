// s_menu_profile ("profile_menu"): the list of users; a row click chooses the
// current user, and buttons create, delete and scroll. The list shows the
// profile store's users in the store's order and is refilled whenever the
// screen becomes current and the store changed meanwhile.
#pragma once

#include "engine_library/gui/menu.h"

namespace e_gui {
class t_s_list;
}  // namespace e_gui

class s_menu_profile : public e_gui::t_s_menu {
 public:
  // Logical pixels per press of "btn_up" / "btn_down" (at most).
  static constexpr float k_scroll_step = 30.0f;

  s_menu_profile();
  ~s_menu_profile() override;

  // [overrides]
  void on_built() override;
  void on_focus_gained() override;
  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // [list] Rows for the store's users, the current one selected.
  void fill_list();
  // The rows are the store's users in its order and the selection is the current user.
  bool list_matches_store() const;

  // [fields]
  e_gui::t_s_list* list_users = nullptr;  // a child of the screen, or null
};
