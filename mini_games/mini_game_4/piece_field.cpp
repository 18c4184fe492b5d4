// The inlay's board (see piece_field.h): the cells from the level records,
// the lookup under a point, drawing each cell with the board's image and
// the falls that end the game.
#include "mini_games/mini_game_4/piece_field.h"

#include "engine_library/render/texture.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_4/level_file.h"
#include "mini_games/mini_game_4/mini_game_4.h"

namespace mini_game_4 {

s_piece_field::s_piece_field() : t_s_sprite(type_piece_field) {}

s_piece_field::~s_piece_field() {
  if (game != nullptr) game->forget(this);
}

void s_piece_field::on_built() {
  t_s_obj::on_built();
  if (parent != nullptr) parent->on_child_event(game_event_item_1, this);
}

void s_piece_field::take_cells(s_cell_record* records, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    s_cell cell;
    cell.record = &records[i];
    cells[records[i].key] = cell;
  }
}

s_cell* s_piece_field::cell_at(float x, float y) {
  const int k = grid_key_at(x, y);
  if (k < 0) return nullptr;
  for (int key : {k + 1, k - 1, k + k_keys_per_row, k - k_keys_per_row, k}) {
    auto it = cells.find(key);
    if (it == cells.end() || it->second.state != cell_on_board) continue;
    if (triangle_contains(it->second.record->triangle, x, y)) return &it->second;
  }
  return nullptr;
}

void s_piece_field::draw() {
  if (texture == nullptr) return;
  // The image's top-left goes to the record's position: the local quad is
  // the image centred on (0, 0). Falling cells keep their position in their
  // record, so both states draw from it.
  const float half_w = static_cast<float>(texture->width >> 1);
  const float half_h = static_cast<float>(texture->height >> 1);
  for (int pass : {cell_on_board, cell_falling}) {
    for (const auto& [key, cell] : cells) {
      if (cell.state != pass) continue;
      const float d[2] = {cell.record->x + half_w, cell.record->y + half_h};
      s_corner_quad q = local_quad;
      q.move_by(d);
      if (cell.record->flipped != 0) {
        // A vertical flip: bottom and top corners change places on each side.
        std::swap(q.x0, q.x1);
        std::swap(q.y0, q.y1);
        std::swap(q.x2, q.x3);
        std::swap(q.y2, q.y3);
      }
      // Through the board's transform, so the cells follow the game's opening.
      transform_quad(current_frame.quad, transform, q);
      t_s_sprite::draw();
    }
  }
  transform_quad(current_frame.quad, transform, local_quad);
}

void s_piece_field::step(int dt_ms) {
  t_s_obj::step(dt_ms);
  bool any_gone = false;
  for (auto& [key, cell] : cells) {
    if (cell.state != cell_falling) continue;
    cell.x += cell.vx;
    cell.y += cell.vy;
    cell.vx += cell.ax;
    cell.vy += cell.ay;
    cell.record->x = cell.x;
    cell.record->y = cell.y;
    if (cell.y > k_fall_end_y) {
      cell.state = cell_gone;
      any_gone = true;
    }
  }
  if (!any_gone || game == nullptr) return;
  for (const auto& [key, cell] : cells) {
    if (cell.state == cell_on_board || cell.state == cell_falling) return;
  }
  game->set_won();
}

s_piece_field* as_piece_field(e_gui::t_s_obj* node) { return dynamic_cast<s_piece_field*>(node); }

}  // namespace mini_game_4
