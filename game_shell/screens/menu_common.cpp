// The shared helpers of the menu and user screens.
#include "game_shell/screens/menu_common.h"

#include <string>

#include "engine_library/cursor.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_manager.h"
#include "engine_library/sound.h"

void menu_play_click(const e_gui::t_s_obj* screen) {
  if (!screen || !screen->application || !screen->application->sound_mgr) return;
  screen->application->sound_mgr->play_sound(k_click_sound, false);
}

void menu_select_arrow(const e_gui::t_s_obj* screen) {
  if (!screen || !screen->application || !screen->application->cursor_mgr) return;
  screen->application->cursor_mgr->select_cursor("arrow");
}

void menu_fade_out_music(e_engine::t_s_app<e_engine::s_graph>* app, const char* name, float seconds) {
  if (!app || !app->sound_mgr || !name) return;
  app->sound_mgr->fade_sound(name, false, seconds, true, 0, false);
}

void menu_music_back(e_engine::t_s_app<e_engine::s_graph>* app) {
  if (!app || !app->sound_mgr) return;
  s_sound_mgr* sounds = app->sound_mgr;
  if (const char* playing = sounds->playing_music_name()) {
    // The name points into the manager's own record, which the fade may touch.
    const std::string name = playing;
    menu_fade_out_music(app, name.c_str(), 2.0f);
  }
  sounds->fade_sound(k_menu_music, true, 2.0f, false, 0, true);
  sounds->stop_effects();
}

bool menu_switch(const e_gui::t_s_obj* screen, const char* from, const char* to, e_gui::t_s_menu* menu,
                 bool show_now) {
  if (!screen || !screen->application) {
    // Any screen object handed in is freed here because no application exists to take ownership;
    // deleting null does nothing, so callers that pass no new screen are unaffected.
    delete menu;
    return false;
  }
  const bool switched = screen->application->switch_menu(from, to, menu, show_now);
  // A screen closed "at once" has made its next screen current already; its
  // hand-over when it is deleted would activate that screen a second time.
  auto* self = dynamic_cast<e_gui::t_s_menu*>(const_cast<e_gui::t_s_obj*>(screen));
  const s_gui_manager* gui = screen->application->gui_manager;
  // The hand-over is cleared only when it points at exactly the screen now current; if another
  // screen became current meanwhile, the closed screen keeps its hand-over.
  if (switched && show_now && self && self->is_closed() && gui && self->next_screen &&
      self->next_screen == gui->current_screen()) {
    self->next_screen = nullptr;
  }
  return switched;
}

e_gui::t_s_obj* menu_find_live_screen(const e_gui::t_s_obj* screen, const char* name) {
  if (!screen || !name || !screen->application || !screen->application->gui_manager) return nullptr;
  e_gui::t_s_obj* root = screen->application->gui_manager->root;
  if (!root) return nullptr;
  // Only the root's direct children are scanned, in child order, and the first match wins. For
  // example, with children [closing "name_menu", open "name_menu"], the second one is returned.
  for (int i = 0; i < root->child_count; ++i) {
    e_gui::t_s_obj* child = root->children[static_cast<size_t>(i)];
    if (!child || child->name != name) continue;
    const auto* menu = dynamic_cast<const e_gui::t_s_menu*>(child);
    // Only menus can be skipped as closing; a plain object with the name always counts as live.
    if (menu && menu->is_closed()) continue;
    return child;
  }
  // Null when no live child has the name, including when the root has no children.
  return nullptr;
}
