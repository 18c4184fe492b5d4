// The name-taken notice: hands the focus straight back to "name_menu", which
// was never closed, so its text is kept.
#include "game_shell/screens/menu_dublicate.h"

#include "game_shell/screens/menu_common.h"

s_menu_dublicate::s_menu_dublicate() = default;

s_menu_dublicate::~s_menu_dublicate() = default;

void s_menu_dublicate::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code != e_gui::gui_event_click || !sender) return;
  e_gui::t_s_obj* name_screen = menu_find_live_screen(this, "name_menu");
  if (name_screen && name_screen != this && parent) {
    parent->focused_child = nullptr;
    close(name_screen);
    name_screen->visible = 1;
    name_screen->updating = 1;
    take_focus(name_screen);
    // Current already: a hand-over at the end of the fade would only take the
    // focus from a notice opened again meanwhile (Enter on the same name).
    if (name_screen->parent && name_screen->parent->focused_child == name_screen) next_screen = nullptr;
  }
  menu_play_click(this);
}
