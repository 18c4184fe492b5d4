// The shared tile board (see tile_board.h): the elements' loading and
// reports, the deal, turns, the flood search, the tile step, burning, the
// columns closing up, the refill and the tile drawing. Changes only its own
// records and its element sprites' frames; never deletes a node.
//
// Index: [SECTION] elements, [SECTION] turns and draws, [SECTION] life and
// keys, [SECTION] deal, [SECTION] input and events, [SECTION] search,
// [SECTION] step, [SECTION] drawing.
#include "mini_games/tile_board.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine_library/app.h"
#include "engine_library/formats/scan_values.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/texture.h"
#include "engine_library/sound.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/board_sides.h"
#include "platform/log.h"

namespace tile_board {

namespace {

// The drawn angle creeps toward its target by this much per 10 ms step: a
// quarter turn takes 16 steps.
constexpr float k_turn_speed = 0.1f;
// Fall acceleration, pixels per step per step.
constexpr float k_gravity = 0.1f;
// Fade-in per step: 0, 15, ..., 255 in 17 steps.
constexpr int k_alpha_step = 15;

}  // namespace

// [SECTION] elements

s_element::s_element(int type_code_, int report_code_) : e_gui::t_s_sprite(type_code_), report_code(report_code_) {}

void s_element::load(const s_xml_node& attributes) {
  e_gui::t_s_sprite::load(attributes);
  float centre[2] = {0.0f, 0.0f};
  fit_rect_to_cell(centre);
  pivot[0] = 0.0f;
  pivot[1] = 0.0f;
  current_frame.quad = local_quad;
  // Drawn by its game only, once per use.
  visible = 0;
}

void s_element::on_built() {
  e_gui::t_s_sprite::on_built();
  if (parent != nullptr) parent->on_child_event(report_code, this);
}

float s_element::cell_height() const {
  if (texture == nullptr) return 0.0f;
  const int safe_rows = rows > 0 ? rows : 1;
  return static_cast<float>(texture->height / safe_rows);
}

s_tile_type::s_tile_type(int type_code_) : s_element(type_code_, game_event_item_1) {}

void s_tile_type::load(const s_xml_node& attributes) {
  s_element::load(attributes);
  if (attributes.has_attribute("door")) {
    // A door the text does not give stays closed.
    int d[4] = {0, 0, 0, 0};
    scan_values(std::string(attributes.attribute("door")), "%i,%i,%i,%i", &d[0], &d[1], &d[2], &d[3]);
    for (int i = 0; i < 4; ++i) doors[i] = d[i] != 0 ? 1 : 0;
  }
  attributes.attribute_float("prob", &prob);
}

// [SECTION] turns and draws

float turn_angle(int turns) {
  static constexpr float k_angles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
  return k_angles[((turns % 4) + 4) % 4];
}

void turned_doors(const uint8_t doors[4], int turns, uint8_t out[4]) {
  // A clockwise quarter turn brings the down door to the left, the left door up, ...
  const int k = ((turns % 4) + 4) % 4;
  for (int side = 0; side < 4; ++side) out[side] = doors[(side + 4 - k) % 4];
}

s_tile_type* pick_type(const std::vector<s_tile_type*>& types, float u) {
  for (s_tile_type* type : types) {
    if (u - type->prob < 0.0f) return type;
    u -= type->prob;
  }
  return types.empty() ? nullptr : types.back();
}

// [SECTION] life and keys

s_board::~s_board() = default;

void s_board::on_activated(int) {}

void s_board::load(const s_xml_node& attributes) {
  s_game_basis::load(attributes);
  read_board_sides(attributes, name, &cols, &rows);
  attributes.attribute_float("v_g", &v_g);
  attributes.attribute_float("h_g", &h_g);
  attributes.attribute_float("x_off", &x_off);
  attributes.attribute_float("y_off", &y_off);
}

void s_board::load_effects(std::initializer_list<const char*> names) {
  if (application == nullptr || application->sound_mgr == nullptr) return;
  for (const char* sound : names) application->sound_mgr->load_sound(sound, 0);
}

void s_board::play_effect(const char* sound_name) {
  if (application != nullptr && application->sound_mgr != nullptr) {
    application->sound_mgr->play_sound(sound_name, false);
  }
}

const char* s_board::missing_element() const { return tile_types.empty() ? "a tile type" : nullptr; }

void s_board::on_tile_burnt(const s_cell&) {}
void s_board::after_burning(bool) {}
void s_board::on_turn_started() {}
void s_board::on_turn_done() {}
void s_board::on_chain_found() {}

// [SECTION] deal

void s_board::on_built() {
  // The elements built before the game and have registered by now.
  s_game_basis::on_built();
  if (const char* missing = missing_element()) {
    platform::log_line("GAME", "%s.xml: the %s board lacks %s: it is not dealt", name.c_str(), game_title(),
                       missing);
    m_refused = true;
    return;
  }
  if (v_g < 0.0f) {
    // Rows would grow upward and the refill would spawn above the top row.
    platform::log_line("GAME", "%s.xml: the %s board's \"v_g\" %g is below 0: it is not dealt", name.c_str(),
                       game_title(), static_cast<double>(v_g));
    m_refused = true;
    return;
  }
  deal();
}

void s_board::random_turn(s_cell& c) {
  const int k = static_cast<int>(rand_below(4));
  c.turns = k;
  c.angle = c.target_angle = turn_angle(k);
  if (c.type != nullptr) turned_doors(c.type->doors, k, c.doors);
}

void s_board::deal() {
  const size_t count = static_cast<size_t>(cols) * static_cast<size_t>(rows);
  cells.assign(count, s_cell{});
  path.clear();
  path.reserve(count);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      s_cell& cell_record = cells[static_cast<size_t>(c + r * cols)];
      cell_record.x = x_off + static_cast<float>(c) * h_g;
      cell_record.y = y_off + static_cast<float>(r) * v_g;
      cell_record.type = pick_type(tile_types, rand_float(1.0f));
      cell_record.col = c;
      cell_record.row = r;
      random_turn(cell_record);
    }
  }
  // The places keep col, row, x and y; the tiles change places.
  for (size_t p = 0; p < count; ++p) {
    const size_t e = rand_below(static_cast<unsigned>(count));
    s_cell& a = cells[p];
    s_cell& b = cells[e];
    std::swap(a, b);
    std::swap(a.col, b.col);
    std::swap(a.row, b.row);
    std::swap(a.x, b.x);
    std::swap(a.y, b.y);
  }
  deal_columns();
  m_dealt = true;
}

// [SECTION] input and events

s_cell* s_board::cell(int col, int row) {
  if (col < 0 || row < 0 || col >= cols || row >= rows || cells.empty()) return nullptr;
  return &cells[static_cast<size_t>(col + row * cols)];
}

void s_board::place_element(e_gui::t_s_sprite* sprite, float x, float y, float angle) {
  sprite->current_frame.translation = {x, y};
  sprite->current_frame.angle = -angle;
  sprite->update(0);
  sprite->update_render_state();
}

int s_board::on_mouse_down(float point[2], int button) {
  if (button != e_gui::mouse_left) return 1;
  if (!m_dealt) return 0;
  for (s_cell& c : cells) {
    if (c.state != cell_resting || c.type == nullptr) continue;
    place_element(c.type, c.x, c.y, c.angle);
    if (!c.type->contains_point(point)) continue;
    // A tile still turning takes no second turn.
    if (c.angle != c.target_angle) return 0;
    turn(c);
    return 1;
  }
  return 0;
}

void s_board::turn(s_cell& c) {
  c.turns = (c.turns + 1) % 4;
  c.target_angle += 1.5707964f;
  const uint8_t before[4] = {c.doors[0], c.doors[1], c.doors[2], c.doors[3]};
  turned_doors(before, 1, c.doors);
  on_turn_started();
  if (c.type != nullptr) report_search(c.type);
  on_turn_done();
}

void s_board::report_search(e_gui::t_s_obj* element) {
  // Through the element, as its own report would travel: it forwards to us.
  if (element != nullptr) element->on_child_event(game_event_item_2, element);
}

void s_board::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis::on_child_event(code, sender);
  if (code == game_event_item_1) {
    if (auto* type = dynamic_cast<s_tile_type*>(sender)) tile_types.push_back(type);
  } else if (code == game_event_item_2) {
    search();
  }
}

// [SECTION] search

void s_board::flood(s_cell* c, int side, int id) {
  if (c->doors[side] == 0) return;
  // A tile still fading in is no part of any chain.
  while (c->alpha == 255) {
    c->visit = id;
    if (c->connected == 0) new_cells = 1;
    if (c->row == 0 && c->doors[side_up] != 0) ++top_hits;
    if (c->row == rows - 1 && c->doors[side_down] != 0) ++bottom_hits;
    path.push_back(c);
    // Left reaches the neighbour's right side, up its down side, right its left side.
    static constexpr int k_step[3][3] = {{-1, 0, side_right}, {0, -1, side_down}, {1, 0, side_left}};
    for (int d = 0; d < 3; ++d) {
      if (c->doors[d] == 0) continue;
      s_cell* n = cell(c->col + k_step[d][0], c->row + k_step[d][1]);
      if (n != nullptr && n->state == cell_resting && n->visit == 0) flood(n, k_step[d][2], id);
    }
    if (c->doors[side_down] == 0) return;
    s_cell* below = cell(c->col, c->row + 1);
    if (below == nullptr || below->state != cell_resting || below->visit != 0 || below->doors[side_up] == 0) return;
    c = below;
  }
}

void s_board::search() {
  if (!m_dealt) return;
  for (int i = 0; i < cols; ++i) {
    path.clear();
    top_hits = 0;
    bottom_hits = 0;
    new_cells = 0;
    s_cell* top = cell(i, 0);
    if (top->state != cell_resting || top->visit != 0) continue;
    const int id = i + 1;
    flood(top, side_up, id);
    // A chain this column held before but no longer reaches stops counting.
    for (s_cell& c : cells) {
      if (c.connected == id && c.visit == 0) {
        c.connected = 0;
        c.burn_left = 0.0f;
      }
    }
    const bool joined = top_hits > 0 && bottom_hits > 0;
    for (s_cell* c : path) {
      if (!joined) {
        c->visit = 0;
        c->connected = 0;
        c->burn_left = 0.0f;
        continue;
      }
      c->connected = c->visit;
      c->visit = 0;
      // A chain that took in a new tile counts its second from the start.
      if (new_cells != 0) c->burn_left = c->burn_time;
    }
    if (joined) on_chain_found();
  }
}

// [SECTION] step

void s_board::tile_step(s_cell& c) {
  const float target = y_off + static_cast<float>(c.row) * v_g;
  if (c.y + c.speed < target) {
    c.state = cell_falling;
    c.y += c.speed;
    c.speed += k_gravity;
  } else if (c.state == cell_falling) {
    c.y = target;
    c.state = cell_resting;
    c.speed = 0.0f;
    report_search(c.type);
  }
  if (c.angle + k_turn_speed < c.target_angle) {
    c.angle += k_turn_speed;
  } else {
    c.angle = c.target_angle = turn_angle(c.turns);
  }
  if (c.connected != 0) c.burn_left = std::max(c.burn_left - c.burn_step, 0.0f);
  if (c.alpha + k_alpha_step < 256) c.alpha += k_alpha_step;
}

void s_board::burn() {
  bool any = false;
  for (size_t i = 0; i < cells.size(); ++i) {
    s_cell& c = cells[i];
    if (c.state == cell_empty || c.connected == 0 || c.burn_left != 0.0f) continue;
    any = true;
    if (c.row == 0 && c.doors[side_up] != 0) on_top_burn(c.col);
    c.state = cell_empty;
    c.connected = 0;
    on_tile_burnt(c);
    // The tiles above move one row down in the grid, keeping where they are
    // drawn, and fall into their new rows; the empty record ends on top.
    const int column = c.col;
    for (int r = c.row; r >= 1; --r) {
      s_cell& lower = *cell(column, r);
      s_cell& upper = *cell(column, r - 1);
      std::swap(lower, upper);
      std::swap(lower.row, upper.row);
    }
  }
  after_burning(any);
}

void s_board::spawn(int col, int row) {
  s_cell* c = cell(col, row);
  if (c == nullptr || c->state != cell_empty) return;
  c->y = y_off;
  c->type = pick_type(tile_types, rand_float(1.0f));
  c->speed = 0.0f;
  c->visit = 0;
  c->connected = 0;
  c->alpha = 0;
  c->state = cell_falling;
  random_turn(*c);
}

void s_board::refill() {
  for (int col = 0; col < cols; ++col) {
    int top = -1;
    for (int r = 0; r < rows; ++r) {
      if (cell(col, r)->state != cell_empty) {
        top = r;
        break;
      }
    }
    if (top < 0) {
      spawn(col, rows - 1);
    } else if (top > 0 && cell(col, top)->y > y_off + v_g / 2.0f) {
      // Once the topmost tile has fallen half a row below the top.
      spawn(col, top - 1);
    }
  }
}

void s_board::step(int dt_ms) {
  s_game_basis::step(dt_ms);
  if (!m_dealt) return;
  for (s_cell& c : cells) {
    if (c.state != cell_empty) tile_step(c);
  }
  burn();
  refill();
  step_columns();
}

// [SECTION] drawing

void s_board::draw_element(e_gui::t_s_sprite* sprite, float x, float y, float angle, int alpha) {
  if (sprite == nullptr) return;
  place_element(sprite, x, y, angle);
  sprite->visible = 1;
  if (alpha < 255) sprite->colour[3] = static_cast<uint8_t>(sprite->colour[3] * std::max(alpha, 0) / 255);
  sprite->draw();
  sprite->visible = 0;
}

void s_board::draw_after_children() {
  if (m_dealt) {
    // Type by type, each in index order, and the glow of connected chains
    // after every tile: the tiles of a well-formed board never overlap, so
    // the picture is the one index order gives, and runs of one image and
    // one blend reach the renderer as one batch (a full 32 x 32 board drawn
    // cell by cell costs a texture switch per tile).
    for (int pass = 0; pass < 2; ++pass) {
      for (s_tile_type* type : tile_types) {
        for (s_cell& c : cells) {
          if (c.type != type || c.state == cell_empty) continue;
          if (pass == 0) {
            draw_element(c.type, c.x, c.y, c.angle, c.alpha);
          } else if (c.connected != 0) {
            // A tile of a connected chain glows: drawn once more, additive.
            const int mode = type->blend_mode;
            type->blend_mode = e_gui::sprite_blend_add;
            draw_element(c.type, c.x, c.y, c.angle, c.alpha);
            type->blend_mode = mode;
          }
        }
      }
    }
    draw_columns();
  }
  s_game_basis::draw_after_children();
}

}  // namespace tile_board
