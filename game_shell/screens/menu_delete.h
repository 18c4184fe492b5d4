// s_menu_delete ("delete_menu"): the question whether to delete a user, over the
// user list; "btn_delete" deletes, any click closes it back to its caller.
#pragma once

#include <string>

#include "engine_library/gui/menu.h"

class s_menu_delete : public e_gui::t_s_menu {
 public:
  s_menu_delete(const char* return_screen, const wchar_t* user_name);
  ~s_menu_delete() override;

  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // [fields]
  std::string return_screen;
  std::wstring user_name;  // UTF-16 units; empty deletes nothing
};
