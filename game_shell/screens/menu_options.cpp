// The options screen: its check boxes and sliders mirror the profile store's
// options; changes go to the store at once (and through it to the window, the
// cursor and the mixer), and reach profile.dat when the store is next saved.
#include "game_shell/screens/menu_options.h"

#include <algorithm>

#include "engine_library/gui_manager.h"
#include "engine_library/widgets/checkbox.h"
#include "engine_library/widgets/progress.h"
#include "game_shell/profile_store.h"
#include "game_shell/screens/menu_common.h"

namespace {

e_gui::t_s_checkbox* find_checkbox(e_gui::t_s_obj* screen, const char* name) {
  return static_cast<e_gui::t_s_checkbox*>(e_gui::t_s_obj::find_child_of_type(screen, name, e_gui::type_checkbox));
}

e_gui::t_s_progress* find_slider(e_gui::t_s_obj* screen, const char* name) {
  return static_cast<e_gui::t_s_progress*>(s_gui_manager::find_child_progress(screen, name));
}

// Both the target and the shown value, so the bar does not ease in from 0.
void set_slider(e_gui::t_s_progress* slider, float value) {
  if (!slider) return;
  // NaN fails both comparisons; it shows as 0.
  const float v = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
  slider->target_value = v;
  slider->shown_value = v;
}

}  // namespace

s_menu_options::s_menu_options(const char* return_screen_) : return_screen(return_screen_ ? return_screen_ : "") {
  menu_select_arrow(this);
}

s_menu_options::~s_menu_options() = default;

void s_menu_options::on_built() {
  t_s_menu::on_built();
  if (!g_profile_store) return;
  const s_profile_header& options = g_profile_store->header();
  if (auto* box = find_checkbox(this, "chk_fullscreen")) box->set_checked(options.windowed != 0 ? 1 : 0);
  // The box reads "system cursor": checked while the engine draws none.
  if (auto* box = find_checkbox(this, "chk_cursors")) box->set_checked(options.engine_cursor != 0 ? 0 : 1);
  set_slider(find_slider(this, "p_sound"), options.sound_volume);
  set_slider(find_slider(this, "p_music"), options.music_volume);
}

void s_menu_options::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (!sender) return;
  if (code == e_gui::gui_event_checkbox_toggled) {
    const auto* box = dynamic_cast<e_gui::t_s_checkbox*>(sender);
    if (box && g_profile_store) {
      if (sender->name == "chk_fullscreen") {
        g_profile_store->set_windowed(box->checked != 0 ? 1 : 0);
      } else if (sender->name == "chk_cursors") {
        // The store switches the cursor manager and keeps the flag.
        g_profile_store->set_engine_cursor(box->checked != 0 ? 0 : 1);
      }
    }
    menu_play_click(this);
    return;
  }
  if (code == e_gui::gui_event_slider_changed) {
    const auto* slider = dynamic_cast<e_gui::t_s_progress*>(sender);
    if (!slider || !g_profile_store) return;
    if (sender->name == "p_sound") {
      g_profile_store->set_sound_volume(slider->target_value);
    } else if (sender->name == "p_music") {
      g_profile_store->set_music_volume(slider->target_value);
    }
    return;
  }
  if (code != e_gui::gui_event_click) return;
  // The return screen is still open below: no new screen object.
  if (sender->name == "btn_ok") menu_switch(this, name.c_str(), return_screen.c_str(), nullptr, true);
  menu_play_click(this);
}
