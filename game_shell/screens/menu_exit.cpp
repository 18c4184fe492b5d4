// The exit question: "btn_exit" and "btn_cancel" both close it back to the main
// menu; only "btn_exit" makes its release end the message loop.
#include "game_shell/screens/menu_exit.h"

#include "engine_library/app.h"
#include "game_shell/screens/menu_common.h"

s_menu_exit::s_menu_exit() { menu_select_arrow(this); }

s_menu_exit::~s_menu_exit() = default;

void s_menu_exit::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code != e_gui::gui_event_click || !sender) return;
  if (sender->name == "btn_exit" || sender->name == "btn_cancel") {
    if (sender->name == "btn_exit") quit_on_release = 1;
    menu_switch(this, name.c_str(), "main_menu", nullptr, true);
  }
  menu_play_click(this);
}

void s_menu_exit::release() {
  t_s_menu::release();
  if (quit_on_release && application) application->quit = 1;
}
