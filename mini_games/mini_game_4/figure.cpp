// The inlay's piece templates and pieces (see figure.h): the shape from its
// row texts, the moves and the turn of a piece, its angle and fade steps,
// and drawing each piece with the template's image.
#include "mini_games/mini_game_4/figure.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/maths/matrix.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_4/level_file.h"
#include "mini_games/mini_game_4/mini_game_4.h"
#include "platform/log.h"

namespace mini_game_4 {

namespace {

// Sixty degrees in radians. turn() rotates the triangles by this amount and lowers target_angle by
// it, so a turn changes both the hit shape and the drawn angle.
constexpr float k_turn = 1.0471976f;  // pi / 3
// At 0.1 a step, one turn of about 1.047 takes 11 steps: ten of 0.1, then step() snaps the last
// 0.047.
constexpr float k_angle_step = 0.1f;  // radians per 10 ms step
constexpr int k_fade_step = 5;        // alpha per step: 51 steps from 255

}  // namespace

// [SECTION] piece

bool s_piece::contains(float px, float py) const {
  // The triangles are tested in order and the first hit ends the search, so a piece with no
  // triangles contains no point.
  for (const s_triangle& t : triangles) {
    if (triangle_contains(t, px, py)) return true;
  }
  return false;
}

void s_piece::move_by(float dx, float dy) {
  // Every corner and the centre move by the same amount, so x, y keep the same offset from the
  // triangles. That offset is what lets draw_instance place the image over the shape.
  for (s_triangle& t : triangles) {
    for (auto& corner : t.p) {
      corner[0] += dx;
      corner[1] += dy;
    }
  }
  x += dx;
  y += dy;
}

// Moving by the difference keeps each corner's offset from the centre. For example, going from
// centre (10, 20) to (15, 20) shifts every corner by (5, 0).
void s_piece::move_to(float px, float py) { move_by(px - x, py - y); }

void s_piece::turn() {
  target_angle -= k_turn;
  // The centre is saved, the shape is moved to the origin, rotated there and moved back. This
  // turns the piece about its own centre rather than about (0, 0).
  const float cx = x, cy = y;
  move_to(0.0f, 0.0f);
  s_matrix_3x3 m;
  m.set_identity();
  m.set_rotation(k_turn);
  for (s_triangle& t : triangles) {
    for (auto& corner : t.p) {
      s_point_f turned;
      transform_point(s_point_f{corner[0], corner[1]}, m, turned);
      corner[0] = turned.x;
      corner[1] = turned.y;
    }
  }
  move_to(cx, cy);
}

void s_piece::step() {
  // The angle moves toward target_angle by one step per call and snaps once it is within a step,
  // so it never overshoots. For example, d = -0.25 gives -0.1, -0.1, then a snap of -0.05.
  const float d = target_angle - angle;
  if (std::fabs(d) <= k_angle_step) {
    angle = target_angle;
  } else {
    angle += d > 0.0f ? k_angle_step : -k_angle_step;
  }
  if (state == piece_fading) {
    // 255 - 5 x 51 = 0, so the 51st call ends the fade. The piece then becomes inactive and its
    // alpha is back at 255.
    alpha -= k_fade_step;
    if (alpha <= 0) {
      alpha = 255;
      state = piece_inactive;
    }
  }
}

// [SECTION] template

s_figure::s_figure() = default;

// forget removes the template from the game's list, clears a held piece made from it and erases
// its pieces from the conveyor, so the game keeps no pointer to it.
s_figure::~s_figure() {
  if (game != nullptr) game->forget(this);
}

void s_figure::load(const s_xml_node& attributes) {
  t_s_sprite::load(attributes);
  if (attributes.has_attribute("center")) {
    const std::string_view text = attributes.attribute("center");
    e_engine::t_s_vector_2D<float> c{0.0f, 0.0f};
    // Both numbers must parse and be sane, or centre keeps its value, which is (0, 0) on a fresh
    // template.
    if (c.parse(text.data(), text.size()) && is_sane_coordinate(c.x) && is_sane_coordinate(c.y)) {
      centre[0] = c.x;
      centre[1] = c.y;
    } else {
      platform::log_line("GAME", "inlay piece %s: center \"%.*s\" is not two numbers in range; 0,0 is used",
                         name.c_str(), static_cast<int>(text.size()), text.data());
    }
  }
  // Numbers the game can move and turn a piece by.
  read_sane_coordinate(attributes, "bound", &bound, "inlay piece " + name);
  read_sane_coordinate(attributes, "probS", &prob_s, "inlay piece " + name);
  read_sane_coordinate(attributes, "probE", &prob_e, "inlay piece " + name);
  // weight starts at the start-of-board value. The game recomputes it before each spawn.
  weight = prob_s;
  char key[32];
  // Rows are read from line_1 upward and stop at the first missing key, so a gap ends the shape.
  // Row indices passed on are 0-based.
  for (int n = 1;; ++n) {
    std::snprintf(key, sizeof key, "line_%d", n);
    if (!attributes.has_attribute(key)) break;
    const std::string row(attributes.attribute(key));
    append_row_triangles(row.c_str(), n - 1, &shape);
  }
  float origin[2] = {0.0f, 0.0f};
  // The frame takes the quad fitted around (0, 0). draw_instance then only sets the translation to
  // put that point at a piece's x, y.
  fit_rect_to_cell(origin);
  current_frame.quad = local_quad;
  pivot[0] = 0.0f;
  pivot[1] = 0.0f;
}

void s_figure::on_built() {
  t_s_obj::on_built();
  // The parent passes the event up. A game takes the template only when it is the template's
  // nearest inlay.
  if (parent != nullptr) parent->on_child_event(game_event_item_2, this);
}

s_piece* s_figure::new_instance() {
  // Each piece gets its own copy of the shape and is owned by the template through unique_ptr. The
  // returned pointer stays valid when the vector grows, until the template dies.
  auto piece = std::make_unique<s_piece>();
  piece->triangles = shape;
  piece->x = centre[0];
  piece->y = centre[1];
  piece->figure = this;
  instances.push_back(std::move(piece));
  return instances.back().get();
}

void s_figure::draw_instance(const s_piece& piece, int blend, int alpha) {
  // One sprite draws every piece by overwriting its frame's translation and angle before each
  // draw.
  current_frame.translation.x = piece.x;
  current_frame.translation.y = piece.y;
  current_frame.angle = piece.angle;
  // colour[0] of the frame serves as its alpha. It and blend_mode are saved and restored, so the
  // template's own values survive each call.
  const float frame_alpha = current_frame.colour[0];
  if (piece.state == piece_fading) current_frame.colour[0] = static_cast<float>(piece.alpha);
  // The changed frame is applied and the render state rebuilt before drawing; without this the
  // sprite would draw with the previous piece's placement.
  update(0);
  update_render_state();
  const int own_blend = blend_mode;
  blend_mode = blend;
  // A negative alpha leaves colour[3] as it is.
  if (alpha >= 0) colour[3] = static_cast<uint8_t>(alpha & 0xFF);
  t_s_sprite::draw();
  blend_mode = own_blend;
  current_frame.colour[0] = frame_alpha;
}

void s_figure::draw() {
  for (const auto& piece : instances) {
    if (piece->state != piece_inactive) draw_instance(*piece, blend_mode, -1);
  }
}

// dt is not used: each piece advances exactly one step per call.
void s_figure::step(int) {
  for (const auto& piece : instances) piece->step();
}

// Null for any node that is not a template.
s_figure* as_figure(e_gui::t_s_obj* node) { return dynamic_cast<s_figure*>(node); }

}  // namespace mini_game_4
