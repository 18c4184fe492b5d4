// The user list screen. The profile store is the one source of the users: the
// list is only its picture, rebuilt when it no longer matches (a user was
// created, deleted or chosen on another screen, also the last one deleted).
#include "game_shell/screens/menu_profile.h"

#include <string>
#include <vector>

#include "engine_library/gui_manager.h"
#include "engine_library/widgets/list.h"
#include "game_shell/profile_store.h"
#include "game_shell/screens/menu_common.h"
#include "game_shell/screens/menu_delete.h"
#include "game_shell/screens/menu_name.h"

namespace {

// Callback for enumerate_users, with the list passed through as the context pointer; each call
// appends one row, so rows come out in the store's order.
void add_user_row(e_gui::t_s_list* list, const wchar_t* name) { list->add_row(name); }

// Same callback shape, but it copies each name so list_matches_store can compare names without
// touching the rows.
void collect_name(std::vector<std::wstring>* names, const wchar_t* name) { names->emplace_back(name); }

}  // namespace

s_menu_profile::s_menu_profile() = default;

s_menu_profile::~s_menu_profile() = default;

void s_menu_profile::on_built() {
  t_s_menu::on_built();
  // Null when the menu file has no "list_users"; every method below then leaves the list alone.
  list_users = static_cast<e_gui::t_s_list*>(s_gui_manager::find_child_list(this, "list_users"));
  fill_list();
}

void s_menu_profile::fill_list() {
  if (!list_users) return;
  // The rows are cleared before the store is checked, so without a store the list ends up empty.
  list_users->clear_rows();
  if (!g_profile_store) return;
  g_profile_store->enumerate_users(&add_user_row, list_users);
  // add_row selected the last row; the current user's row counts.
  if (const s_user_record* user = g_profile_store->current_user()) {
    list_users->select_text(user->name_view());
  }
}

// A null list counts as matching, so on_focus_gained never refills it; without a store the names
// stay empty and only an empty list matches.
bool s_menu_profile::list_matches_store() const {
  if (!list_users) return true;
  std::vector<std::wstring> names;
  if (g_profile_store) g_profile_store->enumerate_users(&collect_name, &names);
  if (names.size() != list_users->rows.size()) return false;
  for (size_t i = 0; i < names.size(); ++i) {
    if (list_users->rows[i]->text != names[i]) return false;
  }
  const s_user_record* user = g_profile_store ? g_profile_store->current_user() : nullptr;
  // With no current user, any selection passes.
  return !user || list_users->selected_text() == user->name_view();
}

void s_menu_profile::on_focus_gained() {
  t_s_menu::on_focus_gained();
  // The refill runs only on a mismatch, so coming back to an unchanged store leaves the rows and
  // selection as they were.
  if (!list_matches_store()) fill_list();
}

void s_menu_profile::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (code == e_gui::gui_event_list_row_clicked) {
    // The row's text names the user to select; no click sound follows.
    if (list_users && g_profile_store) g_profile_store->select_user(list_users->selected_text().c_str());
    return;
  }
  if (code != e_gui::gui_event_click || !sender) return;
  const std::string& control = sender->name;
  if (control == "btn_ok") {
    menu_switch(this, name.c_str(), "main_menu", nullptr, true);
  } else if (control == "btn_up") {
    if (list_users) list_users->scroll_up(k_scroll_step);
  } else if (control == "btn_down") {
    if (list_users) list_users->scroll_down(k_scroll_step);
  } else if (control == "btn_create_user") {
    // The name screen returns here by this screen's name, accepts an empty name, and does not go
    // on to the slideshow.
    menu_switch(this, "", "name_menu", new s_menu_name(name.c_str(), true, false), true);
  } else if (control == "btn_del") {
    if (list_users) {
      const std::wstring selected = list_users->selected_text();
      menu_switch(this, "", "delete_menu", new s_menu_delete(name.c_str(), selected.c_str()), true);
    }
  }
  // Every click event reaches this, including clicks on controls not named above.
  menu_play_click(this);
}
