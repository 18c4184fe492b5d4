// The exit question: "btn_exit" and "btn_cancel" both close it back to the main
// menu; only "btn_exit" makes its release end the message loop. Leaving saves
// the profile first and tells the player when it could not be written.
#include "game_shell/screens/menu_exit.h"

#include "engine_library/app.h"
#include "game_shell/profile_store.h"
#include "game_shell/screens/menu_common.h"
#include "platform/system.h"

namespace {

constexpr const wchar_t* k_save_failed_text =
    L"The progress could not be saved (the disk may be full or write-protected). The game closes.";
constexpr const wchar_t* k_save_failed_caption = L"Error";

}  // namespace

s_menu_exit::s_menu_exit() { menu_select_arrow(this); }

s_menu_exit::~s_menu_exit() = default;

void s_menu_exit::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code != e_gui::gui_event_click || !sender) return;
  if (sender->name == "btn_exit" || sender->name == "btn_cancel") {
    if (sender->name == "btn_exit") {
      quit_on_release = 1;
      // The save at shutdown would fail the same way with nobody told; the
      // old profile.dat stays whole either way.
      if (g_profile_store && !g_profile_store->path().empty() && !g_profile_store->save()) {
        platform::message_box(k_save_failed_text, k_save_failed_caption);
      }
    }
    menu_switch(this, name.c_str(), "main_menu", nullptr, true);
  }
  menu_play_click(this);
}

void s_menu_exit::release() {
  t_s_menu::release();
  if (quit_on_release && application) application->quit = 1;
}
