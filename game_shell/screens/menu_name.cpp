// The name entry screen. The name box holds at most 19 units whatever its menu
// file says; the profile store decides whether a name is taken.
#include "game_shell/screens/menu_name.h"

#include "engine_library/widgets/edit.h"
#include "game_shell/profile_store.h"
#include "game_shell/screens/menu_common.h"
#include "game_shell/screens/menu_dublicate.h"
#include "game_shell/screens/menu_slideshow.h"

namespace {

constexpr int k_key_return = 13;

}  // namespace

s_menu_name::s_menu_name(const char* return_screen_, bool accept_empty_, bool play_after_)
    : return_screen(return_screen_ ? return_screen_ : ""),
      accept_empty(accept_empty_ ? 1 : 0),
      play_after(play_after_ ? 1 : 0) {}

s_menu_name::~s_menu_name() = default;

void s_menu_name::on_built() {
  t_s_menu::on_built();
  edit_name = static_cast<e_gui::t_s_edit*>(find_child_of_type(this, "edit_name", e_gui::type_edit));
  if (edit_name && edit_name->max_chars > k_max_name_chars) edit_name->max_chars = k_max_name_chars;
}

int s_menu_name::on_char(int ch) {
  if (!edit_name) return 1;
  edit_name->on_char(ch);
  menu_play_click(this);
  return 1;
}

int s_menu_name::on_key_down(int key) {
  if (edit_name) edit_name->on_key_down(key);
  if (key == k_key_return) confirm();
  return 1;
}

bool s_menu_name::confirm() {
  const bool has_text = edit_name && !edit_name->text.empty();
  if (has_text) {
    if (!g_profile_store || !g_profile_store->create_user(edit_name->text.c_str())) {
      // The name is taken: the notice goes over this screen, which keeps its text.
      menu_switch(this, "", "dublicate_menu", new s_menu_dublicate(), true);
      return false;
    }
    if (s_user_record* user = g_profile_store->current_user()) user->level = 0;
  } else if (!accept_empty) {
    return false;
  }
  if (play_after) {
    menu_switch(this, "main_menu", "slideshow_menu", new s_menu_slideshow(), false);
    close(nullptr);
  } else {
    menu_switch(this, name.c_str(), return_screen.c_str(), nullptr, true);
  }
  return true;
}

void s_menu_name::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code != e_gui::gui_event_click || !sender) return;
  if (sender->name == "btn_ok" && !confirm()) return;
  menu_play_click(this);
}
