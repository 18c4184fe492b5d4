// The delete question. The user list below refills itself when it becomes
// current again, so this screen only changes the profile store.
#include "game_shell/screens/menu_delete.h"

#include "game_shell/profile_store.h"
#include "game_shell/screens/menu_common.h"

s_menu_delete::s_menu_delete(const char* return_screen_, const wchar_t* user_name_)
    : return_screen(return_screen_ ? return_screen_ : ""), user_name(user_name_ ? user_name_ : L"") {}

s_menu_delete::~s_menu_delete() = default;

void s_menu_delete::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code != e_gui::gui_event_click || !sender) return;
  if (sender->name == "btn_delete" && g_profile_store && !user_name.empty()) {
    g_profile_store->delete_user(user_name.c_str());
  }
  menu_switch(this, name.c_str(), return_screen.c_str(), nullptr, true);
  menu_play_click(this);
}
