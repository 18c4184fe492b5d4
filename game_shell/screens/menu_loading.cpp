// The loading screen: hands over to the main menu once it is open.
#include "game_shell/screens/menu_loading.h"

#include "engine_library/app.h"
#include "game_shell/screens/menu_main.h"

s_menu_loading::s_menu_loading() = default;
s_menu_loading::~s_menu_loading() = default;

void s_menu_loading::on_opened() {
  // A screen without an opening animation is opened while its file is still
  // being built, before it joins the tree: a switch from it then would find no
  // screen to close. Its first step (it steps once it is current) does it.
  if (!parent) {
    m_waiting = true;
    return;
  }
  open_main_menu();
}

void s_menu_loading::step(int dt_ms) {
  e_gui::t_s_menu::step(dt_ms);
  if (m_waiting) open_main_menu();
}

void s_menu_loading::open_main_menu() {
  m_waiting = false;
  if (m_done || !application) return;
  m_done = true;
  application->switch_menu("loading_menu", "main_menu", new s_menu_main(), false);
}
