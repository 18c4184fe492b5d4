// The pipe game: board keys and checks, the deal and reshuffle, swapping two
// pieces, the water's run from cell to cell, the failed attempt with its
// pause, shrink and grow, the win at the exit, and drawing the cells over
// their types. Changes only its own records, its types' frames and flags and
// the level screen's goal text; types and button belong to the GUI tree.
//
// Index: [SECTION] life and keys, [SECTION] grid, [SECTION] water,
// [SECTION] attempts, [SECTION] step, [SECTION] input, [SECTION] drawing,
// [SECTION] factory.
#include "mini_games/mini_game_9/mini_game_9.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <new>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/scan_values.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/maths/matrix.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/progress.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/screens/level_screen.h"
#include "mini_games/board_sides.h"
#include "mini_games/mini_game_9/ceil_type.h"
#include "mini_games/mini_game_9/my_button.h"
#include "platform/log.h"

namespace mini_game_9 {

s_mini_game* g_current_game = nullptr;

namespace {

constexpr const char* k_sound_click = "data\\sound\\t_chelk.ogg";
constexpr const char* k_sound_swap = "data\\sound\\t_swap.ogg";
constexpr const char* k_sound_water = "data\\sound\\t_water.ogg";

// Pieces slide 6 logical pixels per 10 ms step; below 12 (squared) they land.
constexpr float k_move_speed = 6.0f;
constexpr float k_land_distance_squared = 12.0f;
// The start button cuts the 90 s countdown to 60 steps (0.6 s).
constexpr float k_water_step_fast = 1.5f;
constexpr float k_water_step_normal = 0.01f;
constexpr float k_pause_after_failure = 4.0f;  // seconds
constexpr float k_shrink_grow = 0.5f;          // seconds each

// "%i,%i" into a pair; false when the key is missing or has fewer than two
// fields (the pair then stays as it was).
bool read_pair(const s_xml_node& attributes, const char* key, int out[2]) {
  if (!attributes.has_attribute(key)) return false;
  const std::string text(attributes.attribute(key));
  if (std::count(text.begin(), text.end(), ',') < 1) return false;
  int pair[2] = {0, 0};
  scan_values(text, "%i,%i", &pair[0], &pair[1]);
  out[0] = pair[0];
  out[1] = pair[1];
  return true;
}

// The door a neighbour must have to take water that leaves through `side`.
constexpr int opposite(int side) { return (side + 2) % 4; }

}  // namespace

// [SECTION] life and keys

s_mini_game::s_mini_game() {
  if (application != nullptr && application->sound_mgr != nullptr) {
    for (const char* sound : {k_sound_click, k_sound_swap, k_sound_water}) {
      application->sound_mgr->load_sound(sound, 0);
    }
  }
}

s_mini_game::~s_mini_game() {
  if (g_current_game == this) g_current_game = nullptr;
}

void s_mini_game::on_activated(int) {}

void s_mini_game::play_effect(const char* sound_name, bool loop) {
  if (application != nullptr && application->sound_mgr != nullptr) {
    application->sound_mgr->play_sound(sound_name, loop);
  }
}

void s_mini_game::stop_effect(const char* sound_name) {
  if (application == nullptr || application->sound_mgr == nullptr) return;
  if (s_sound* sound = application->sound_mgr->find_sound(sound_name)) application->sound_mgr->stop_sound(sound);
}

void s_mini_game::load(const s_xml_node& attributes) {
  s_game_basis::load(attributes);
  attributes.attribute_float("v_g", &v_g);
  attributes.attribute_float("h_g", &h_g);
  read_board_sides(attributes, name, &col, &row);
  attributes.attribute_float("x_off", &x_off);
  attributes.attribute_float("y_off", &y_off);
  has_b = read_pair(attributes, "b", start_cell);
  has_e = read_pair(attributes, "e", exit_cell);
}

void s_mini_game::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
  // The board's own button: the global names the last one built, which is
  // this board's only when it lies inside this game.
  start_button = nullptr;
  for (e_gui::t_s_obj* up = g_start_button != nullptr ? g_start_button->parent : nullptr; up != nullptr;
       up = up->parent) {
    if (up == this) {
      start_button = g_start_button;
      break;
    }
  }
  progress = nullptr;
  for (int i = 0; i < child_count; ++i) {
    e_gui::t_s_obj* child = children[static_cast<size_t>(i)];
    if (child != nullptr && child->type_code == e_gui::type_progress) {
      progress = dynamic_cast<e_gui::t_s_progress*>(child);
      break;
    }
  }
  const auto inside = [this](const int p[2]) { return p[0] >= 0 && p[0] < col && p[1] >= 0 && p[1] < row; };
  std::string faults;
  if (type_count == 0) faults += " no ceil_type;";
  if (start_button == nullptr) faults += " no trubo_button;";
  if (!has_b) faults += " no \"b\";";
  else if (!inside(start_cell)) faults += " \"b\" outside the grid;";
  if (!has_e) faults += " no \"e\";";
  else if (!inside(exit_cell)) faults += " \"e\" outside the grid;";
  playable = faults.empty();
  cells.clear();
  if (!playable) {
    faults.pop_back();
    platform::log_line("GAME", "pipe game %s:%s: the board is not dealt", name.c_str(), faults.c_str());
    return;
  }
  cells.assign(static_cast<size_t>(col) * static_cast<size_t>(row), s_cell{});
  deal();
  water_timer.remaining = water_timer.duration;
}

void s_mini_game::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis::on_child_event(code, sender);
  if (code == game_event_item_1) {
    if (s_ceil_type* type = as_ceil_type(sender)) {
      // A type that reports twice still counts once.
      if (std::find(types.begin(), types.end(), type) == types.end()) {
        types.push_back(type);
        ++type_count;
      }
    }
  } else if (code == game_event_item_2 && playable) {
    fail_attempt();
  }
}

// [SECTION] grid

s_cell* s_mini_game::cell(int c, int r) {
  if (c < 0 || r < 0 || c >= col || r >= row) return nullptr;
  const size_t i = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(col);
  return i < cells.size() ? &cells[i] : nullptr;
}

int s_mini_game::index_of(const s_cell* c) const {
  if (c == nullptr || cells.empty() || c < cells.data() || c >= cells.data() + cells.size()) return -1;
  return static_cast<int>(c - cells.data());
}

void s_mini_game::deal() {
  // Types go out two cells at a time in type order, from type 0 again after
  // the last: a board holds pairs of each kind before the shuffle.
  for (size_t i = 0; i < cells.size(); ++i) {
    s_cell& c = cells[i];
    const int a = static_cast<int>(i % static_cast<size_t>(col));
    const int b = static_cast<int>(i / static_cast<size_t>(col));
    c.x = x_off + h_g * static_cast<float>(a);
    c.y = y_off + v_g * static_cast<float>(b);
    c.target_x = c.x;
    c.target_y = c.y;
    c.col = a;
    c.row = b;
    c.selected = 0;
    c.type = types[(i / 2) % types.size()];
    std::memcpy(c.doors, c.type->doors, sizeof c.doors);
  }
  const unsigned n = static_cast<unsigned>(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    s_cell& a = cells[i];
    s_cell& b = cells[rand_below(n)];
    std::swap(a.type, b.type);
    std::swap(a.doors, b.doors);
  }
}

void s_mini_game::reshuffle() {
  // A swap still pending would be frozen half-way by the states set below.
  finish_pending_swap();
  const unsigned n = static_cast<unsigned>(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    s_cell& a = cells[i];
    a.direction = -1;
    a.state = cell_resting;
    a.entered = 0;
    a.fading_down = 0;
    a.highlight = 0.0f;
    a.water.remaining = 0.0f;
    s_cell& b = cells[rand_below(n)];
    std::swap(a.type, b.type);
    std::swap(a.doors, b.doors);
  }
}

void s_mini_game::exchange_records(int a, int b) {
  std::swap(cells[static_cast<size_t>(a)], cells[static_cast<size_t>(b)]);
}

void s_mini_game::exchange_landed_pair() {
  if (selection_a < 0 || selection_b < 0) return;
  if (cells[static_cast<size_t>(selection_a)].state != cell_resting ||
      cells[static_cast<size_t>(selection_b)].state != cell_resting) {
    return;
  }
  exchange_records(selection_a, selection_b);
  selection_a = -1;
  selection_b = -1;
}

void s_mini_game::finish_pending_swap() {
  if (selection_a >= 0 && selection_b >= 0) {
    s_cell& a = cells[static_cast<size_t>(selection_a)];
    s_cell& b = cells[static_cast<size_t>(selection_b)];
    // Both set means the swap began: each record already carries the other's
    // col and row and moves towards the other's place.
    for (s_cell* c : {&a, &b}) {
      if (c->state == cell_moving) {
        c->x = c->target_x;
        c->y = c->target_y;
        c->state = cell_resting;
      }
    }
    stop_effect(k_sound_swap);
    exchange_records(selection_a, selection_b);
  }
  for (int i : {selection_a, selection_b}) {
    if (i >= 0) cells[static_cast<size_t>(i)].selected = 0;
  }
  selection_a = -1;
  selection_b = -1;
}

// [SECTION] water

bool s_mini_game::fill(s_cell& c, int direction) {
  if (c.direction != -1 || c.entered != 0) return false;
  const int i = index_of(&c);
  if (i >= 0 && (i == selection_a || i == selection_b)) {
    if (selection_a >= 0 && selection_b >= 0) {
      // Emptying the pair mid-swap lands it first; the slot then holds the
      // piece that now rests at this grid place, which is the one to fill.
      finish_pending_swap();
    } else {
      c.selected = 0;
      selection_a = -1;
      selection_b = -1;
    }
  }
  c.entered = 1;
  c.direction = direction;
  c.water.remaining = c.water.duration;
  return true;
}

void s_mini_game::branch(s_cell& c, int side, s_cell* n, int n_side, int direction) {
  if (c.doors[side] == 0) return;
  if (n != nullptr && n->state == cell_resting && n->doors[n_side] != 0) {
    fill(*n, direction);
    return;
  }
  // After the win the water still runs out into the side branches; their dead
  // ends are no failed attempt, and the level hears of none.
  if (won == 0) on_child_event(game_event_item_2, nullptr);
}

void s_mini_game::step_cell(s_cell& c) {
  if (c.state == cell_moving) {
    const float dx = c.target_x - c.x;
    const float dy = c.target_y - c.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 < k_land_distance_squared) {
      stop_effect(k_sound_swap);
      c.x = c.target_x;
      c.y = c.target_y;
      c.state = cell_resting;
    } else {
      const float inv = fast_inv_sqrt(d2);
      c.x += dx * inv * k_move_speed;
      c.y += dy * inv * k_move_speed;
    }
    c.fading_down = 1;
    c.highlight = 255.0f;
    return;
  }
  if (c.highlight != 0.0f || c.selected != 0) {
    c.blink.step();
    const float r = c.blink.duration != 0.0f ? c.blink.remaining / c.blink.duration : 0.0f;
    c.highlight = c.fading_down != 0 ? r * 255.0f : (1.0f - r) * 255.0f;
    // A selected cell pulses every 0.2 s; a deselected one fades out and stops at 0.
    if (c.blink.remaining == 0.0f && (c.selected != 0 || c.highlight != 0.0f)) {
      c.blink.remaining = c.blink.duration;
      c.fading_down = c.fading_down != 0 ? 0 : 1;
    }
    return;
  }
  if (c.entered == 0 || c.direction == -1 || !c.water.is_running()) return;
  c.water.step();
  s_cell* left = cell(c.col - 1, c.row);
  s_cell* right = cell(c.col + 1, c.row);
  s_cell* up = cell(c.col, c.row - 1);
  s_cell* down = cell(c.col, c.row + 1);
  if (c.water.remaining == 0.0f) {
    // Across: straight on through the far side. Leaving the grid is no
    // failure by itself (the exit is judged by the game's step).
    static constexpr int k_side_of[4] = {door_right, door_bottom, door_left, door_top};
    s_cell* ahead[4] = {right, down, left, up};
    const int d = c.direction;
    if (d < 0 || d > 3 || ahead[d] == nullptr) return;
    branch(c, k_side_of[d], ahead[d], opposite(k_side_of[d]), d);
    return;
  }
  if (1.0f - c.water.remaining / c.water.duration < 0.5f) return;
  // Half-way: sideways, in every step until the cell is full. A side door
  // facing the grid's edge spills the water.
  if (c.direction == dir_right || c.direction == dir_left) {
    branch(c, door_top, up, door_bottom, dir_up);
    if (c.entered == 0) return;  // the attempt failed
    branch(c, door_bottom, down, door_top, dir_down);
  } else {
    branch(c, door_left, left, door_right, dir_left);
    if (c.entered == 0) return;
    branch(c, door_right, right, door_left, dir_right);
  }
}

// [SECTION] attempts

void s_mini_game::fail_attempt() {
  // A won board stays as it is: no pause, reset or reshuffle starts over it.
  if (won != 0) return;
  // A second report in the same run (another branch of the same water)
  // changes nothing more: the pause has begun.
  if (reset.duration != 0.0f && reset.remaining != 0.0f && reset_phase == reset_waiting) return;
  finish_pending_swap();
  for (s_cell& c : cells) {
    c.entered = 0;
    // A cell caught mid-crossing would otherwise count as running water for
    // ever, and the next dead end would never fail.
    c.water.remaining = 0.0f;
  }
  reset.duration = k_pause_after_failure;
  reset.remaining = k_pause_after_failure;
  reset_phase = reset_waiting;
  water_timer.step_size = k_water_step_normal;
}

void s_mini_game::start_reset() {
  stop_effect(k_sound_swap);
  stop_effect(k_sound_water);
  source = -1;
  exit = -1;
  finish_pending_swap();
  for (s_cell& c : cells) c.water.remaining = 0.0f;
  reset.duration = k_shrink_grow;
  reset.remaining = k_shrink_grow;
  if (g_level_screen != nullptr) g_level_screen->set_goal_text(get_text("tut_5_32"));
}

// [SECTION] step

void s_mini_game::step(int dt_ms) {
  s_game_basis::step(dt_ms);
  if (!playable) return;
  water_timer.step();
  if (reset.is_running()) {
    reset.step();
    const float r = reset.remaining / reset.duration;
    switch (reset_phase) {
      case reset_waiting:
        if (reset.remaining == 0.0f) {
          start_reset();
          reset_phase = reset_shrinking;
        }
        break;
      case reset_shrinking:
        for (s_cell& c : cells) c.scale = r;
        if (reset.remaining == 0.0f) {
          reset.remaining = reset.duration;
          reset_phase = reset_growing;
          reshuffle();
        }
        break;
      default:
        for (s_cell& c : cells) c.scale = 1.0f - r;
        if (reset.remaining == 0.0f) {
          reset_phase = reset_waiting;
          water_timer.remaining = water_timer.duration;
        }
        break;
    }
    return;
  }
  if (progress != nullptr) {
    const float t = water_timer.duration != 0.0f ? water_timer.remaining / water_timer.duration : 0.0f;
    progress->target_value = std::clamp(t, 0.0f, 1.0f);
  }
  if (water_timer.remaining == 0.0f && source < 0) {
    play_effect(k_sound_water, true);
    source = index_of(cell(start_cell[0], start_cell[1]));
    exit = index_of(cell(exit_cell[0], exit_cell[1]));
    if (!fill(cells[static_cast<size_t>(source)], dir_down)) on_child_event(game_event_item_2, nullptr);
  }
  exchange_landed_pair();
  for (s_cell& c : cells) step_cell(c);
  // Once more for a pair that landed in this step: until the records are
  // exchanged, an index names the other piece and the water would look up
  // the wrong neighbours.
  exchange_landed_pair();
  // A failure in this step has started the pause: nothing more is judged.
  if (reset.is_running()) return;
  bool running = false;
  for (const s_cell& c : cells) running = running || c.water.is_running();
  if (water_timer.remaining != 0.0f || source < 0) return;
  const s_cell& out = cells[static_cast<size_t>(exit)];
  if (out.entered != 0 && out.water.remaining == 0.0f && out.doors[door_bottom] != 0 && won == 0) {
    set_won();
    stop_effect(k_sound_water);
  }
  if (won == 0 && !running) on_child_event(game_event_item_2, nullptr);
}

// [SECTION] input

void s_mini_game::place_type(const s_cell& c) {
  c.type->place(c.x, c.y, c.scale);
}

int s_mini_game::cell_at(float point[2]) {
  for (size_t i = 0; i < cells.size(); ++i) {
    const s_cell& c = cells[i];
    if (c.state != cell_resting || c.type == nullptr) continue;
    place_type(c);
    if (c.type->current_frame.quad.contains(point[0], point[1])) return static_cast<int>(i);
  }
  return -1;
}

void s_mini_game::on_mouse_move(float point[2]) {
  if (focused_child != nullptr) focused_child->on_mouse_move(point);
  if (start_button != nullptr) start_button->on_mouse_move(point);
}

int s_mini_game::on_mouse_down(float point[2], int button) {
  if (!playable) return 0;
  // Either mouse button starts the water early.
  start_button->on_mouse_down(point, button);
  if (start_button->local_quad.contains(point[0], point[1])) water_timer.step_size = k_water_step_fast;
  if (button != e_gui::mouse_left) return 1;
  // Nothing changes a won board, the player's swaps included.
  if (won != 0) return 1;
  // The third click of a swap waits until the two pieces have landed.
  if (selection_a >= 0 && selection_b >= 0) return 1;
  const int i = cell_at(point);
  if (i < 0) return 0;
  s_cell& c = cells[static_cast<size_t>(i)];
  if (c.direction != -1 || c.entered != 0) return 0;
  if (i == selection_a || i == selection_b) {
    play_effect(k_sound_click, false);
    c.selected = 0;
    (i == selection_a ? selection_a : selection_b) = -1;
    return 0;
  }
  if (selection_a < 0) {
    selection_a = i;
  } else {
    selection_b = i;
  }
  play_effect(k_sound_click, false);
  c.selected = 1;
  if (c.highlight == 0.0f) {
    c.fading_down = 0;
    c.blink.remaining = c.blink.duration;
  }
  if (selection_a < 0 || selection_b < 0) return 1;
  s_cell& a = cells[static_cast<size_t>(selection_a)];
  s_cell& b = cells[static_cast<size_t>(selection_b)];
  play_effect(k_sound_swap, true);
  a.selected = 0;
  b.selected = 0;
  a.target_x = b.x;
  a.target_y = b.y;
  b.target_x = a.x;
  b.target_y = a.y;
  a.state = cell_moving;
  b.state = cell_moving;
  std::swap(a.col, b.col);
  std::swap(a.row, b.row);
  return 1;
}

// [SECTION] drawing

const s_corner_quad& s_mini_game::quad_of(s_cell& c) {
  s_ceil_type* type = c.type;
  if (c.quad_type != type || c.quad_look != type->look_version || c.quad_x != c.x || c.quad_y != c.y ||
      c.quad_scale != c.scale) {
    place_type(c);
    c.quad = type->current_frame.quad;
    c.quad_type = type;
    c.quad_look = type->look_version;
    c.quad_x = c.x;
    c.quad_y = c.y;
    c.quad_scale = c.scale;
  }
  return c.quad;
}

bool s_mini_game::wet_part(s_cell& c, e_engine::s_glyph_quad& out) {
  if (c.direction < 0 || c.direction > 3) return false;
  // The wet part grows with p from the side the water came in; the image
  // is cut the same way, so the water looks poured, not stretched.
  const float p = c.water.duration != 0.0f ? std::clamp(1.0f - c.water.remaining / c.water.duration, 0.0f, 1.0f)
                                           : 1.0f;
  float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;  // across (left->right) and down (top->bottom)
  switch (c.direction) {
    case dir_right: s1 = p; break;
    case dir_left: s0 = 1.0f - p; break;
    case dir_down: t1 = p; break;
    default: t0 = 1.0f - p; break;
  }
  const s_corner_quad& q = quad_of(c);
  // Bilinear over the corners (bottom-left, top-left, bottom-right, top-right).
  const auto at = [&q](float s, float t, float& x, float& y) {
    const float top_x = q.x1 + (q.x3 - q.x1) * s, top_y = q.y1 + (q.y3 - q.y1) * s;
    const float bottom_x = q.x0 + (q.x2 - q.x0) * s, bottom_y = q.y0 + (q.y2 - q.y0) * s;
    x = top_x + (bottom_x - top_x) * t;
    y = top_y + (bottom_y - top_y) * t;
  };
  const float ss[4] = {s0, s0, s1, s1};
  const float ts[4] = {t1, t0, t1, t0};
  for (int k = 0; k < 4; ++k) {
    at(ss[k], ts[k], out.x[k], out.y[k]);
    out.u[k] = ss[k];
    out.v[k] = ts[k];
  }
  return true;
}

void s_mini_game::draw_water(size_t begin, size_t end) {
  e_engine::s_graph* graph = g_graph;
  if (begin == end || graph == nullptr) return;
  s_ceil_type* type = draw_order[begin]->type;
  if (type->water == nullptr) return;
  draw_wet.clear();
  for (size_t i = begin; i < end; ++i) {
    e_engine::s_glyph_quad quad{};
    if (wet_part(*draw_order[i], quad)) draw_wet.push_back(quad);
  }
  if (draw_wet.empty()) return;
  graph->set_blend_alpha();
  graph->colour = type->colour_word();
  graph->draw_quads(type->water, draw_wet.data(), static_cast<int>(draw_wet.size()));
}

void s_mini_game::draw_pieces(size_t begin, size_t end) {
  if (begin == end) return;
  draw_quads.clear();
  for (size_t i = begin; i < end; ++i) draw_quads.push_back(quad_of(*draw_order[i]));
  draw_order[begin]->type->draw_over(draw_quads.data(), static_cast<int>(draw_quads.size()));
}

void s_mini_game::draw_glow(s_cell& c) {
  s_ceil_type* type = c.type;
  if (type == nullptr || c.highlight == 0.0f) return;
  const s_corner_quad& quad = quad_of(c);
  const int mode = type->blend_mode;
  const uint8_t alpha = type->colour[3];
  type->blend_mode = e_gui::sprite_blend_add;
  type->colour[3] = static_cast<uint8_t>(std::clamp(c.highlight, 0.0f, 255.0f));
  type->draw_over(&quad, 1);
  type->blend_mode = mode;
  type->colour[3] = alpha;
}

void s_mini_game::draw_cell(s_cell& c) {
  if (c.type == nullptr) return;
  draw_order.assign(1, &c);
  draw_water(0, 1);
  draw_pieces(0, 1);
  draw_glow(c);
}

void s_mini_game::sort_draw_order() {
  // Grouped by type, the types in the order they registered (any other type a
  // cell holds after them), the cells of a type in index order. The order
  // shows where pieces overlap, so it must not hang on where the types lie in
  // memory. Counted out in two passes: each cell's group, then its place.
  draw_types.assign(types.begin(), types.end());
  draw_groups.resize(cells.size());
  draw_runs.assign(draw_types.size() + 1, 0);
  size_t group = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    s_ceil_type* type = cells[i].type;
    draw_groups[i] = -1;
    if (type == nullptr) continue;
    if (group >= draw_types.size() || draw_types[group] != type) {
      group = static_cast<size_t>(std::find(draw_types.begin(), draw_types.end(), type) - draw_types.begin());
      if (group == draw_types.size()) {
        draw_types.push_back(type);
        draw_runs.push_back(0);
      }
    }
    draw_groups[i] = static_cast<int>(group);
    ++draw_runs[group + 1];
  }
  // Counts to starts: the run of group k is [draw_runs[k], draw_runs[k + 1]).
  for (size_t k = 1; k < draw_runs.size(); ++k) draw_runs[k] += draw_runs[k - 1];
  draw_order.resize(draw_runs.back());
  draw_filled.assign(draw_runs.begin(), draw_runs.end() - 1);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (draw_groups[i] >= 0) draw_order[draw_filled[static_cast<size_t>(draw_groups[i])]++] = &cells[i];
  }
}

void s_mini_game::draw_after_children() {
  // Cells at rest never overlap, so the board goes out in passes (water, then
  // pieces, then glows), each with the cells grouped by their type: one draw
  // call per image and pass instead of two or three per cell. The picture is
  // the one cell by cell would give; the swapped pair, which does cross other
  // cells, is drawn whole again on top. A type is placed once a frame, a
  // cell's quad again only when the cell or its type's look has moved.
  sort_draw_order();
  for (s_ceil_type* type : draw_types) type->refresh_look();
  for (size_t k = 0; k + 1 < draw_runs.size(); ++k) draw_water(draw_runs[k], draw_runs[k + 1]);
  for (size_t k = 0; k + 1 < draw_runs.size(); ++k) draw_pieces(draw_runs[k], draw_runs[k + 1]);
  for (s_cell* c : draw_order) draw_glow(*c);
  if (selection_a >= 0 && selection_b >= 0) {
    draw_cell(cells[static_cast<size_t>(selection_a)]);
    draw_cell(cells[static_cast<size_t>(selection_b)]);
  }
  s_game_basis::draw_after_children();
}

// [SECTION] factory

e_gui::t_s_obj* create_object(const char* tag) {
  if (tag == nullptr) return nullptr;
  if (std::strcmp(tag, "trubo_game") == 0) return new (std::nothrow) s_mini_game();
  if (std::strcmp(tag, "ceil_type") == 0) return new (std::nothrow) s_ceil_type();
  if (std::strcmp(tag, "trubo_button") == 0) return new (std::nothrow) s_my_button();
  return nullptr;
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  const bool game =
      register_game_tag("trubo_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game(); });
  const bool type =
      register_game_tag("ceil_type", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_ceil_type(); });
  const bool button =
      register_game_tag("trubo_button", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_my_button(); });
  register_game_factory(&create_object);
  registered = game && type && button;
  if (!registered) platform::log_line("GAME", "the pipe game's tags could not be registered");
}

}  // namespace mini_game_9
