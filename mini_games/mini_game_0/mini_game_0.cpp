// The jigsaw game: picking the piece under the pointer, dragging it, the drop
// test against its target quad, the win when no loose piece is left, the hover
// glow, and drawing the pieces in two passes. Changes only its own pieces'
// quads, flags and order among its children; the pieces belong to the GUI tree.
#include "mini_games/mini_game_0/mini_game_0.h"

#include <new>

#include "engine_library/app.h"
#include "engine_library/sound.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_0/piece_0.h"
#include "platform/log.h"

namespace mini_game_0 {

s_mini_game_0* g_current_game = nullptr;

namespace {

constexpr const char* k_sound_take = "data\\sound\\p_take.ogg";
constexpr const char* k_sound_drop = "data\\sound\\p_drop.ogg";
constexpr const char* k_sound_right = "data\\sound\\p_right.ogg";

// A drop snaps when every corner lies closer than this to its target corner
// (squared, strictly below).
constexpr float k_snap_distance_squared = 100.0f;

bool corner_near(float x, float y, float target_x, float target_y) {
  const float dx = x - target_x;
  const float dy = y - target_y;
  return dx * dx + dy * dy < k_snap_distance_squared;
}

// Each corner against the same corner of the target.
bool fits_target(const s_piece_0& piece) {
  const s_corner_quad& q = piece.local_quad;
  const s_corner_quad& t = piece.rect_must;
  return corner_near(q.x0, q.y0, t.x0, t.y0) && corner_near(q.x1, q.y1, t.x1, t.y1) &&
         corner_near(q.x2, q.y2, t.x2, t.y2) && corner_near(q.x3, q.y3, t.x3, t.y3);
}

}  // namespace

s_mini_game_0::s_mini_game_0() {
  if (application != nullptr && application->sound_mgr != nullptr) {
    for (const char* sound : {k_sound_take, k_sound_drop, k_sound_right}) {
      application->sound_mgr->load_sound(sound, 0);
    }
  }
}

s_mini_game_0::~s_mini_game_0() {
  if (g_current_game == this) g_current_game = nullptr;
}

void s_mini_game_0::on_activated(int) {}

void s_mini_game_0::play_effect(const char* sound_name) {
  if (application != nullptr && application->sound_mgr != nullptr) {
    application->sound_mgr->play_sound(sound_name, false);
  }
}

void s_mini_game_0::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
  for (int i = 0; i < child_count; ++i) {
    s_piece_0* piece = as_piece(children[static_cast<size_t>(i)]);
    if (piece == nullptr) continue;
    // The tree walk never draws a piece: the game draws them in its own order.
    piece->visible = 0;
    // Its frame quad is what the hit test reads; the walk skips hidden nodes,
    // so the game computes it: here, whenever it moves the piece, and at each draw.
    piece->update_render_state();
  }
}

void s_mini_game_0::draw_after_children() {
  s_game_basis::draw_after_children();
  // Placed pieces lie under the loose ones; within a pass the children's order
  // holds, so the piece brought to the front last is drawn last.
  for (int pass = 0; pass < 2; ++pass) {
    const int wanted_loose = pass;
    for (int i = 0; i < child_count; ++i) {
      s_piece_0* piece = as_piece(children[static_cast<size_t>(i)]);
      if (piece == nullptr || (piece->loose == 1 ? 1 : 0) != wanted_loose) continue;
      piece->visible = 1;
      // The walk skips hidden nodes, so the frame quad is brought up to date
      // here (a restored saved game may have moved the piece since).
      piece->update_render_state();
      piece->draw();
      piece->visible = 0;
    }
  }
}

s_piece_0* s_mini_game_0::piece_at(float x, float y) {
  for (int i = child_count; i-- > 0;) {
    s_piece_0* piece = as_piece(children[static_cast<size_t>(i)]);
    if (piece != nullptr && piece->hit_test_xy(x, y)) return piece;
  }
  return nullptr;
}

void s_mini_game_0::forget_stale_pieces() {
  bool dragged_found = false;
  bool hovered_found = false;
  for (int i = 0; i < child_count; ++i) {
    const e_gui::t_s_obj* child = children[static_cast<size_t>(i)];
    dragged_found = dragged_found || child == dragged;
    hovered_found = hovered_found || child == hovered;
  }
  if (!dragged_found) dragged = nullptr;
  if (!hovered_found) hovered = nullptr;
}

bool s_mini_game_0::any_loose_piece() {
  for (int i = 0; i < child_count; ++i) {
    const s_piece_0* piece = as_piece(children[static_cast<size_t>(i)]);
    if (piece != nullptr && piece->loose == 1) return true;
  }
  return false;
}

void s_mini_game_0::update_hover(float point[2]) {
  s_piece_0* now = piece_at(point[0], point[1]);
  if (now == hovered) return;
  if (hovered != nullptr) hovered->glow_on = 0;
  if (now != nullptr) now->glow_on = 1;
  hovered = now;
}

void s_mini_game_0::on_mouse_move(float point[2]) {
  forget_stale_pieces();
  if (dragged == nullptr) {
    update_hover(point);
    return;
  }
  // The pivot follows the pointer at the distance it had when picked up.
  const float target[2] = {point[0] + drag_offset[0], point[1] + drag_offset[1]};
  dragged->local_quad.move_by_difference(target, dragged->pivot);
  dragged->pivot[0] = target[0];
  dragged->pivot[1] = target[1];
  dragged->update_render_state();
}

int s_mini_game_0::on_mouse_down(float point[2], int button) {
  if (button != e_gui::mouse_left) return 1;
  forget_stale_pieces();
  s_piece_0* piece = piece_at(point[0], point[1]);
  if (piece == nullptr) return 1;
  dragged = piece;
  // The glow goes off at once; the piece's step then fades it out.
  if (hovered != nullptr) hovered->glow_on = 0;
  hovered = nullptr;
  drag_offset[0] = piece->pivot[0] - point[0];
  drag_offset[1] = piece->pivot[1] - point[1];
  piece->dragging = 1;
  on_mouse_move(point);
  e_gui::t_s_obj::bring_to_front(piece);
  play_effect(k_sound_take);
  return 1;
}

int s_mini_game_0::on_mouse_up(float point[2], int) {
  forget_stale_pieces();
  if (dragged == nullptr) return 1;
  s_piece_0* piece = dragged;
  if (fits_target(*piece)) {
    piece->loose = 0;
    piece->local_quad = piece->rect_must;
    piece->rect_must.centre(piece->pivot);
    piece->update_render_state();
    if (!any_loose_piece()) set_won();
    play_effect(k_sound_right);
  } else {
    play_effect(k_sound_drop);
  }
  piece->dragging = 0;
  dragged = nullptr;
  update_hover(point);
  return 1;
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  const bool game =
      register_game_tag("puzzle_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game_0(); });
  const bool piece =
      register_game_tag("puzzle_piece", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_piece_0(); });
  registered = game && piece;
  if (!registered) platform::log_line("GAME", "the jigsaw tags could not be registered");
}

}  // namespace mini_game_0
