// The slide-show screen: loads the current level's story slide when it becomes
// current, plays it under the screen's fades, and moves on to the level when the
// slide ends or is skipped ("btn_over"); after the last level, to the main menu.
#include "game_shell/screens/menu_slideshow.h"

#include <cstdio>

#include "engine_library/app.h"
#include "engine_library/gui_manager.h"
#include "game_shell/profile_store.h"
#include "game_shell/screens/level_screen.h"
#include "game_shell/screens/menu_common.h"
#include "game_shell/screens/menu_main.h"

namespace {

constexpr const char* k_level_screen = "game_menu";

s_user_record* current_user() { return g_profile_store ? g_profile_store->current_user() : nullptr; }

// Moves the node to index 0 among its parent's children (drawn first).
void send_to_back(e_gui::t_s_obj* node) {
  e_gui::t_s_obj* parent = node ? node->parent : nullptr;
  if (!parent) return;
  for (int i = node->index; i > 0; --i) {
    parent->children[static_cast<size_t>(i)] = parent->children[static_cast<size_t>(i - 1)];
    parent->children[static_cast<size_t>(i)]->index = i;
  }
  parent->children[0] = node;
  node->index = 0;
}

}  // namespace

s_menu_slideshow::s_menu_slideshow() { menu_select_arrow(this); }

s_menu_slideshow::~s_menu_slideshow() = default;

void s_menu_slideshow::draw() { widget.draw(); }

void s_menu_slideshow::step(int dt_ms) {
  if (!done && started && widget.is_root_stopped()) {
    done = 1;
    finish(false);
  }
  t_s_menu::step(dt_ms);
  // The slide follows the screen's fades.
  widget.root().set_host_color(colour);
  widget.root().set_dirty();
  widget.update(dt_ms);
}

void s_menu_slideshow::on_focus_gained() {
  t_s_menu::on_focus_gained();
  // A screen shown at once (nothing closed before it) gets no activation.
  start_slide();
}

void s_menu_slideshow::start_slide() {
  if (started) return;
  started = 1;
  const s_user_record* user = current_user();
  const int level = user ? user->level : 0;
  char path[48];
  std::snprintf(path, sizeof path, k_slide_format, level + 1);
  if (widget.load_scene(path)) {
    widget.root().play(true);
  } else if (!done) {
    // A missing slide goes straight on to the level.
    done = 1;
    finish(true);
  }
}

void s_menu_slideshow::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code == e_gui::gui_event_menu_activated) {
    start_slide();
    return;
  }
  if (code != e_gui::gui_event_click || !sender) return;
  if (sender->name == "btn_over" && !done && started && !widget.is_root_stopped() && !opening &&
      state != e_engine::anim_state_playing) {
    done = 1;
    finish(true);
  }
  menu_play_click(this);
}

void s_menu_slideshow::finish(bool skipped) {
  s_user_record* user = current_user();
  // 20 is the index after the last level; anything above it is treated alike.
  if (user && user->level >= s_user_record::k_last_level) {
    delete_track = 1;
    user->level = 0;
    menu_switch(this, name.c_str(), "main_menu", new s_menu_main(), true);
    return;
  }
  auto* level_screen = new s_menu_game_interface();
  if (skipped) {
    widget.root().stop(true);
    delete_track = 1;
    menu_switch(this, name.c_str(), k_level_screen, level_screen, false);
  } else if (menu_switch(this, name.c_str(), k_level_screen, level_screen, true)) {
    // The level is drawn under the closing slide. switch_menu may have reused
    // an open level screen and deleted the given object: look it up by name.
    send_to_back(menu_find_live_screen(this, k_level_screen));
  }
  menu_fade_out_music(application, k_menu_music, 2.0f);
}
