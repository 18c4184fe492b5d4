// The main menu: welcome text, the eye's blink cycle, the reset word and the
// buttons that open the other menus. Screens open through t_s_app::switch_menu.
#include "game_shell/screens/menu_main.h"

#include <cstring>

#include "engine_library/gui_manager.h"
#include "engine_library/maths/random.h"
#include "engine_library/maths/typed_word.h"
#include "engine_library/widgets/text.h"
#include "game_shell/profile_store.h"
#include "game_shell/screens/menu_common.h"
#include "game_shell/screens/menu_credits.h"
#include "game_shell/screens/menu_exit.h"
#include "game_shell/screens/menu_name.h"
#include "game_shell/screens/menu_options.h"
#include "game_shell/screens/menu_profile.h"
#include "game_shell/screens/menu_slideshow.h"

namespace {

s_user_record* current_user() { return g_profile_store ? g_profile_store->current_user() : nullptr; }

// A screen that closed "at once" for this one still hands the focus over to it
// when it is deleted; that would take the focus back from a screen opened on
// top in the meantime. This screen is current already, so nothing is lost.
void drop_pending_hand_overs(e_gui::t_s_obj* screen) {
  e_gui::t_s_obj* root = screen->parent;
  if (!root) return;
  for (int i = 0; i < root->child_count; ++i) {
    auto* menu = dynamic_cast<e_gui::t_s_menu*>(root->children[static_cast<size_t>(i)]);
    if (menu && menu != screen && menu->is_closed() && menu->next_screen == screen) menu->next_screen = nullptr;
  }
}

}  // namespace

s_menu_main::s_menu_main() { menu_select_arrow(this); }

s_menu_main::~s_menu_main() = default;

void s_menu_main::on_built() {
  t_s_menu::on_built();
  welcome_text = static_cast<e_gui::t_s_text*>(s_gui_manager::find_child_text(this, "txt_welcome"));
  if (welcome_text) welcome_template = welcome_text->text;
  eye = s_gui_manager::find_child_sprite(this, "eye");
  blink_countdown = 0;
  blink_state = 1;
}

void s_menu_main::on_focus_gained() {
  t_s_menu::on_focus_gained();
  const s_user_record* user = current_user();
  if (welcome_text && user) {
    const std::wstring welcome = welcome_template + std::wstring(user->name_view());
    if (welcome != welcome_text->text) welcome_text->set_text(welcome.c_str());
  }
  if (!user && !name_asked) {
    name_asked = 1;
    drop_pending_hand_overs(this);
    menu_switch(this, "", "name_menu", new s_menu_name(name.c_str(), true, false), false);
  }
}

void s_menu_main::play_blink(int track) {
  eye->current_track = track;
  if (application) application->play_anim(eye, k_blink_seconds, "eye_blink", e_engine::anim_mode_once, 100.0f);
}

void s_menu_main::step(int dt_ms) {
  t_s_menu::step(dt_ms);
  if (!eye) return;
  const bool eye_still = eye->state == e_engine::anim_state_stopped;
  switch (blink_state) {
    case 1:
      if (blink_countdown <= 0) {
        play_blink(1);
        blink_state = 0;
      } else {
        blink_countdown -= dt_ms;
      }
      break;
    case 0:
      if (eye_still) {
        blink_countdown = 500 + static_cast<int>(rand_below(3000));
        blink_state = 3;
      }
      break;
    case 3:
      if (blink_countdown <= 0) {
        play_blink(0);
        blink_state = 2;
      } else {
        blink_countdown -= dt_ms;
      }
      break;
    case 2:
      if (eye_still) {
        blink_countdown = 50;
        blink_state = 1;
      }
      break;
    default:
      break;
  }
}

int s_menu_main::on_char(int ch) {
  typed_word_append(ch);
  if (typed_word_match(k_reset_word)) {
    // The level index goes back to the first level, and the saved game of
    // the level it pointed at goes with it.
    if (s_user_record* user = current_user()) {
      user->level = 0;
      user->drop_saved_game();
    }
  }
  return 0;
}

void s_menu_main::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code != e_gui::gui_event_click || !sender) return;
  const std::string& control = sender->name;
  if (control == "btn_options") {
    menu_switch(this, "", "options_menu", new s_menu_options(name.c_str()), true);
  } else if (control == "btn_profile") {
    menu_switch(this, "", "profile_menu", new s_menu_profile(), true);
  } else if (control == "btn_quit") {
    menu_switch(this, "", "exit_menu", new s_menu_exit(), true);
  } else if (control == "btn_play") {
    if (current_user()) {
      menu_switch(this, name.c_str(), "slideshow_menu", new s_menu_slideshow(), false);
    } else {
      menu_switch(this, "", "name_menu", new s_menu_name(name.c_str(), false, true), true);
    }
  } else if (control == "btn_credits") {
    menu_switch(this, "", "credits_menu", new s_menu_credits(), false);
  }
  menu_play_click(this);
}
