// The collect game: births, the drag (grab, follow, let go), the drop on a
// cell (absorbed by its own cell, let go elsewhere) and the drawing of cells
// and balls. Changes only its cells' ball records and visibility; the cells
// belong to the GUI tree, the ball texture to each cell.
#include "mini_games/mini_game_11/mini_game_11.h"

#include <new>
#include <string>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/frame_object.h"
#include "engine_library/maths/matrix.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_11/ceil.h"
#include "platform/log.h"

namespace mini_game_11 {

s_mini_game* g_current_game = nullptr;

namespace {

// Where every ball is born and the first point it flies to.
constexpr float k_birth_x = 100.0f;
constexpr float k_birth_y = 100.0f;
constexpr float k_first_target_x = 400.0f;
constexpr float k_first_target_y = 300.0f;
// A held ball is this much larger along each half-diagonal.
constexpr float k_grow = 15.0f;
// The squeeze's drift divides the way to the pivot by the side less this.
constexpr float k_squeeze_margin = 10.0f;

void unit(float out[2], float x, float y) {
  const float f = fast_inv_sqrt(x * x + y * y);
  out[0] = x * f;
  out[1] = y * f;
}

// Each corner moves amount along its diagonal, away from the opposite corner
// (a negative amount moves it inward).
void grow_quad(s_corner_quad& q, float amount) {
  float d1[2];
  float d2[2];
  unit(d1, q.x1 - q.x2, q.y1 - q.y2);  // lower-right -> upper-left
  unit(d2, q.x3 - q.x0, q.y3 - q.y0);  // lower-left -> upper-right
  q.x1 += d1[0] * amount;
  q.y1 += d1[1] * amount;
  q.x2 -= d1[0] * amount;
  q.y2 -= d1[1] * amount;
  q.x3 += d2[0] * amount;
  q.y3 += d2[1] * amount;
  q.x0 -= d2[0] * amount;
  q.y0 -= d2[1] * amount;
}

void move_ball_to(s_ball& ball, const float point[2]) {
  ball.quad.move_by_difference(point, ball.pos);
  ball.pos[0] = point[0];
  ball.pos[1] = point[1];
}

}  // namespace

// The sorting has no hint to give (show_hint is the base's 0) and reads no
// help time: the level screen's help button stays hidden while it is open,
// as in every other game without hints.
s_mini_game::s_mini_game() { help_time = 0.0f; }

s_mini_game::~s_mini_game() {
  held = nullptr;
  if (g_current_game == this) g_current_game = nullptr;
}

void s_mini_game::load(const s_xml_node& attributes) {
  // Deliberately not the scene base's keys: no opening animation, help or
  // skip time of its own.
  if (!attributes.has_attribute("rc_field")) return;
  const std::string_view text = attributes.attribute("rc_field");
  float record[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (parse_float_quadruple(record, text.data(), text.size())) {
    for (int i = 0; i < 4; ++i) field_rect[i] = record[i];
  } else {
    platform::log_line("GAME", "collect game %s: rc_field \"%.*s\" is not four numbers; the field is empty",
                       name.c_str(), static_cast<int>(text.size()), text.data());
  }
}

void s_mini_game::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
  for (int i = 0; i < child_count; ++i) {
    s_ceil* cell = as_ceil(children[static_cast<size_t>(i)]);
    if (cell == nullptr) continue;
    // The tree walk never draws a cell; the game draws it under the balls.
    cell->visible = 0;
    // The drop test reads the frame quad, which the walk only computes for
    // visible nodes.
    cell->update_render_state();
  }
}

void s_mini_game::on_activated(int) {}

void s_mini_game::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis::on_child_event(code, sender);
  if (code != game_event_item_1) return;
  s_ceil* cell = as_ceil(sender);
  if (cell == nullptr) return;
  for (const s_ceil* known : cells) {
    if (known == cell) return;
  }
  cells.push_back(cell);
}

void s_mini_game::step(int dt_ms) {
  s_game_basis::step(dt_ms);
  birth();
}

void s_mini_game::birth() {
  for (s_ceil* cell : cells) {
    if (cell->ball_texture == nullptr) continue;
    for (s_ball& ball : cell->balls) {
      if (ball.state != ball_free) continue;
      ball.cell = cell;
      ball.pos[0] = k_birth_x;
      ball.pos[1] = k_birth_y;
      ball.frame = 1;
      ball.column = 1;
      ball.state = ball_flying;
      ball.target[0] = k_first_target_x;
      ball.target[1] = k_first_target_y;
      // One cell of the sheet, centred on the birth point.
      const int32_t cols = cell->ball_cols > 0 ? cell->ball_cols : 1;
      const int32_t rows = cell->ball_frames > 0 ? cell->ball_frames : 1;
      const float hw = static_cast<float>(cell->ball_texture->width / cols) * 0.5f;
      const float hh = static_cast<float>(cell->ball_texture->height / rows) * 0.5f;
      ball.quad = s_corner_quad{k_birth_x - hw, k_birth_y + hh, k_birth_x - hw, k_birth_y - hh,
                                k_birth_x + hw, k_birth_y + hh, k_birth_x + hw, k_birth_y - hh};
      return;
    }
  }
}

s_ball* s_mini_game::ball_at(float x, float y) {
  // Drawn last is on top: the last cell's last ball is tried first.
  for (size_t c = cells.size(); c-- > 0;) {
    std::vector<s_ball>& balls = cells[c]->balls;
    for (size_t b = balls.size(); b-- > 0;) {
      if (balls[b].state != ball_free && balls[b].quad.contains(x, y)) return &balls[b];
    }
  }
  return nullptr;
}

s_ceil* s_mini_game::cell_at(float x, float y) {
  for (size_t c = cells.size(); c-- > 0;) {
    s_ceil* cell = cells[c];
    if (cell->has_image == 0) continue;
    cell->update_render_state();
    if (cell->hit_test_xy(x, y)) return cell;
  }
  return nullptr;
}

void s_mini_game::grab(s_ball& ball, float point[2]) {
  held = &ball;
  ball.state = ball_held;
  grow_quad(ball.quad, k_grow);
  move_ball_to(ball, point);
}

void s_mini_game::let_go(s_ball& ball) {
  ball.state = ball_wandering;
  grow_quad(ball.quad, -k_grow);
}

void s_mini_game::absorb(s_ball& ball) {
  const s_corner_quad& q = ball.quad;
  ball.state = ball_absorbed;
  unit(ball.vel, q.x2 - q.x1, q.y2 - q.y1);  // upper-left -> lower-right
  unit(ball.dir, q.x0 - q.x3, q.y0 - q.y3);  // upper-right -> lower-left
  // The drift brings the centre to the pivot in about as many steps as the
  // squeeze takes; the grown side is always well above the margin.
  const float side = 1.0f / fast_inv_sqrt((q.x0 - q.x1) * (q.x0 - q.x1) + (q.y0 - q.y1) * (q.y0 - q.y1));
  const float steps = side - k_squeeze_margin;
  ball.target[0] = (ball.cell->pivot[0] - ball.pos[0]) / steps;
  ball.target[1] = (ball.cell->pivot[1] - ball.pos[1]) / steps;
}

void s_mini_game::on_mouse_move(float point[2]) {
  if (held != nullptr) move_ball_to(*held, point);
}

int s_mini_game::on_mouse_down(float point[2], int button) {
  if (button != e_gui::mouse_left) return 1;
  if (held != nullptr) {
    // A second press before the release: the ball is let go where it is.
    let_go(*held);
    held = nullptr;
    return 1;
  }
  if (s_ball* ball = ball_at(point[0], point[1])) grab(*ball, point);
  return 1;
}

int s_mini_game::on_mouse_up(float point[2], int button) {
  if (button != e_gui::mouse_left || held == nullptr) return 1;
  const s_ceil* cell = cell_at(point[0], point[1]);
  if (cell != nullptr && cell == held->cell) {
    absorb(*held);
  } else {
    let_go(*held);
  }
  held = nullptr;
  return 1;
}

void s_mini_game::draw_after_children() {
  e_engine::s_graph* graph = g_graph;
  if (graph != nullptr) {
    for (s_ceil* cell : cells) {
      cell->visible = 1;
      cell->update_render_state();
      cell->draw();
      cell->visible = 0;
    }
    graph->set_blend_alpha();
    for (s_ceil* cell : cells) {
      e_engine::s_texture* sheet = cell->ball_texture;
      if (sheet == nullptr) continue;
      // The sheet may be shared with a sprite that set other cells on it.
      sheet->sheet_columns = cell->ball_cols;
      sheet->sheet_rows = cell->ball_frames;
      graph->colour = cell->colour_word();
      for (const s_ball& ball : cell->balls) {
        if (ball.state == ball_free) continue;
        graph->draw_quad_smooth(sheet, ball.quad, static_cast<float>(ball.column), static_cast<float>(ball.frame));
      }
    }
    if (held != nullptr && held->cell != nullptr && held->cell->ball_texture != nullptr) {
      // Once more on top of every other ball.
      graph->colour = held->cell->colour_word();
      graph->draw_quad_smooth(held->cell->ball_texture, held->quad, static_cast<float>(held->column),
                              static_cast<float>(held->frame));
    }
  }
  s_game_basis::draw_after_children();
}

e_gui::t_s_obj* create_object(const char* tag) {
  if (tag == nullptr) return nullptr;
  const std::string_view t(tag);
  if (t == "collect_game") return new (std::nothrow) s_mini_game();
  if (t == "collect_ceil") return new (std::nothrow) s_ceil();
  return nullptr;
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  register_game_factory(&create_object);
  registered = true;
}

}  // namespace mini_game_11
