// The plate game: hover tracking over its buttons, input to the hovered button
// before the focused child, and closing on the first click. Never deletes a
// node and never changes a button's state itself beyond the focus calls.
#include "mini_games/mini_game_5/mini_game_5.h"

#include <new>

#include "game_shell/scenes/type_factory.h"
#include "platform/log.h"

namespace mini_game_5 {

s_mini_game::s_mini_game() {
  // Drawn over the scene while it keeps playing, and restored with it.
  modal = 0;
  saved = 1;
}

s_mini_game::~s_mini_game() { hovered = nullptr; }

void s_mini_game::on_activated(int) {}

void s_mini_game::on_child_won(s_game_basis*) {}

e_gui::t_s_obj* s_mini_game::button_at(float point[2]) {
  // The last child is drawn on top, so it is tried first.
  for (int i = child_count; i-- > 0;) {
    e_gui::t_s_obj* child = children[static_cast<size_t>(i)];
    if (child != nullptr && child->type_code == e_gui::type_button && child->hit_test(point)) return child;
  }
  return nullptr;
}

void s_mini_game::forget_stale_hovered() {
  if (hovered == nullptr) return;
  for (int i = 0; i < child_count; ++i) {
    if (children[static_cast<size_t>(i)] == hovered) return;
  }
  hovered = nullptr;
}

void s_mini_game::on_mouse_move(float point[2]) {
  forget_stale_hovered();
  e_gui::t_s_obj* candidate = button_at(point);
  if (candidate != hovered) {
    // A pressed button keeps the hover until it is released, wherever the
    // pointer goes: its release then still reports the click.
    const bool released = hovered == nullptr || hovered->can_release_focus() != 0;
    if (released) {
      if (hovered != nullptr) {
        hovered->on_focus_lost();
        hovered = nullptr;
      }
      if (candidate != nullptr) {
        hovered = candidate;
        hovered->on_focus_gained();
      }
    }
  }
  if (focused_child != nullptr) focused_child->on_mouse_move(point);
}

int s_mini_game::on_mouse_down(float point[2], int button) {
  forget_stale_hovered();
  if (hovered != nullptr && hovered->on_mouse_down(point, button) != 0) return 1;
  return focused_child != nullptr ? focused_child->on_mouse_down(point, button) : 0;
}

int s_mini_game::on_mouse_up(float point[2], int button) {
  forget_stale_hovered();
  // The click the button reports from here closes the game inside this call.
  if (hovered != nullptr && hovered->on_mouse_up(point, button) != 0) return 1;
  return focused_child != nullptr ? focused_child->on_mouse_up(point, button) : 0;
}

void s_mini_game::on_child_event(int code, e_gui::t_s_obj*) {
  if (code == e_gui::gui_event_click) activate(0);
}

void s_mini_game::activate(int open) {
  forget_stale_hovered();
  if (hovered != nullptr) hovered->on_focus_lost();
  s_game_basis::activate(open);
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  registered =
      register_game_tag("plate_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game(); });
  if (!registered) platform::log_line("GAME", "the plate game's tag could not be registered");
}

}  // namespace mini_game_5
