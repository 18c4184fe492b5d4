// The credits screen: one button back to the main menu.
#include "game_shell/screens/menu_credits.h"

#include "game_shell/screens/menu_common.h"

s_menu_credits::s_menu_credits() { menu_select_arrow(this); }

s_menu_credits::~s_menu_credits() = default;

void s_menu_credits::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code != e_gui::gui_event_click || !sender) return;
  if (sender->name == "btn_ok") menu_switch(this, name.c_str(), "main_menu", nullptr, true);
  menu_play_click(this);
}
