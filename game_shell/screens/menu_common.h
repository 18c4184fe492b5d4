// What the menu and user screens share: the click sound, the arrow cursor, the
// music hand-over between menus and levels, screen switches that tolerate a
// missing application, and the live screen lookup. Free functions over the
// application's managers; owns nothing.
#pragma once

#include "engine_library/app.h"

namespace e_gui {
class t_s_obj;
class t_s_menu;
}  // namespace e_gui

// [sounds] Data paths as the sound manager knows them.
inline constexpr const char* k_click_sound = "data\\sound\\btn_clk.ogg";
inline constexpr const char* k_menu_music = "data\\sound\\menu.ogg";

// The click sound as an effect; nothing without an application or sound manager.
void menu_play_click(const e_gui::t_s_obj* screen);
// Selects the engine cursor "arrow" (screens that say so in their constructor).
void menu_select_arrow(const e_gui::t_s_obj* screen);
// The named music fades out over seconds without playing again.
void menu_fade_out_music(e_engine::t_s_app<e_engine::s_graph>* app, const char* name, float seconds);
// Leaving a level for the menus: the playing music fades out over 2 s, the menu
// music fades in over 2 s looping, and every effect stops.
void menu_music_back(e_engine::t_s_app<e_engine::s_graph>* app);

// [switching] t_s_app::switch_menu through the screen's application; a given
// screen object is deleted when there is no application to take it. When the
// switch closes this screen at once, the target is current already and the
// closed screen keeps no hand-over to it (no second activation).
bool menu_switch(const e_gui::t_s_obj* screen, const char* from, const char* to, e_gui::t_s_menu* menu,
                 bool show_now);
// The root's first child of that name that is not a screen on its way out.
e_gui::t_s_obj* menu_find_live_screen(const e_gui::t_s_obj* screen, const char* name);
