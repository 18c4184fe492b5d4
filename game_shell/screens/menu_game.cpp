// The in-game options: back to the level, replay it from its file without the
// saved game, or save and leave for the main menu. The leave actions switch
// screens, so they run in release (the GUI manager's deletion of the closed
// screen), never while the whole tree is being deleted.
#include "game_shell/screens/menu_game.h"

#include "engine_library/app.h"
#include "engine_library/gui_manager.h"
#include "engine_library/sound.h"
#include "game_shell/profile_store.h"
#include "game_shell/screens/level_screen.h"
#include "game_shell/screens/menu_common.h"
#include "game_shell/screens/menu_main.h"
#include "game_shell/screens/menu_options.h"
#include "platform/system.h"

namespace {

constexpr int k_key_escape = 27;
constexpr const char* k_level_screen = "game_menu";
constexpr const wchar_t* k_save_failed_text =
    L"The game could not be saved (the disk may be full or write-protected). The level goes on.";
// The level's state itself could not be kept (too large, or not readable back).
constexpr const wchar_t* k_snapshot_failed_text =
    L"The game could not be saved (the level's state could not be kept). The level goes on.";
// profile.dat would have had to drop another player's saved game to hold it.
// A message box does not wrap its text: it stays within an 800-pixel screen.
constexpr const wchar_t* k_no_room_text =
    L"The game could not be saved (no room left beside the other players' saved games). The level goes on.";
constexpr const wchar_t* k_save_failed_caption = L"Error";

s_user_record* current_user() { return g_profile_store ? g_profile_store->current_user() : nullptr; }

}  // namespace

s_menu_game::s_menu_game() { menu_select_arrow(this); }

s_menu_game::~s_menu_game() = default;

int s_menu_game::on_key_up(int key) {
  if (key == k_key_escape) menu_switch(this, name.c_str(), k_level_screen, nullptr, true);
  return 1;
}

void s_menu_game::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code != e_gui::gui_event_click || !sender) return;
  const std::string& control = sender->name;
  if (control == "btn_continue") {
    menu_switch(this, name.c_str(), k_level_screen, nullptr, true);
  } else if (control == "btn_replay") {
    if (s_user_record* user = current_user()) user->drop_saved_game();
    menu_switch(this, name.c_str(), k_level_screen, nullptr, true);
    leave_mode = leave_replay;
  } else if (control == "btn_save_exit") {
    menu_switch(this, name.c_str(), k_level_screen, nullptr, true);
    // The snapshot is taken while the level screen still stands.
    s_user_record* user = current_user();
    // Only a snapshot that was kept and a profile that reached the disk let
    // the player leave: after a failed save the level goes on, so nothing of
    // it is lost by leaving. The box is logged too, beside the line with the cause.
    s_user_record::refusal refused = s_user_record::refusal::none;
    if (user && !user->save_game(&refused)) {
      const bool no_room = refused == s_user_record::refusal::no_room;
      platform::message_box(no_room ? k_no_room_text : k_snapshot_failed_text, k_save_failed_caption);
    } else if (!g_profile_store || g_profile_store->save()) {
      leave_mode = leave_save_exit;
    } else {
      platform::message_box(k_save_failed_text, k_save_failed_caption);
    }
  } else if (control == "btn_options") {
    menu_switch(this, "", "options_menu", new s_menu_options(name.c_str()), true);
  }
  menu_play_click(this);
}

void s_menu_game::release() {
  t_s_menu::release();
  const int mode = leave_mode;
  leave_mode = leave_none;
  if (mode == leave_none || !application) return;
  // At shutdown nothing is switched to: the program is closing.
  if (application->gui_manager && application->gui_manager->is_deleting_all()) return;
  if (mode == leave_save_exit) {
    menu_switch(this, k_level_screen, "main_menu", new s_menu_main(), false);
    menu_music_back(application);
  } else if (mode == leave_replay) {
    // The same name as the current level screen loads a second instance,
    // which builds the level again from its file.
    menu_switch(this, k_level_screen, k_level_screen, new s_menu_game_interface(), false);
    if (application->sound_mgr) application->sound_mgr->stop_effects();
  }
}
