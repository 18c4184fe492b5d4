// The inlay puzzle (see mini_game_4.h): the level file and keys, the
// registration of board, templates, conveyor and glow, the spawn by
// weights, pick, turn, drop and burn, the effects, the tutorial and its
// arrow's bob. Changes only its own elements' play state.
#include "mini_games/mini_game_4/mini_game_4.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "effects/particle_lib.h"
#include "effects/particle_system.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/maths/random.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_4/elevator.h"
#include "mini_games/mini_game_4/figure.h"
#include "mini_games/mini_game_4/fire.h"
#include "mini_games/mini_game_4/piece_field.h"
#include "platform/log.h"

namespace mini_game_4 {

// on_built sets this to the game, and the destructor clears it only while it still names that
// game.
s_mini_game_4* g_current_game = nullptr;

namespace {

// A piece triangle matches a cell within this squared distance of centroids.
constexpr float k_match_distance_squared = 200.0f;
// 20 bobs over the 10 s of the tutorial: 2 pi x 20.
constexpr float k_bob_cycles = 125.66371f;
constexpr const char* k_tutorial_scene = "loc_7_2";
constexpr const char* k_tutorial_anim = "quest_anim";
constexpr float k_tutorial_anim_seconds = 0.3f;

// [SECTION] effects

enum : int { occasion_jump = 0, occasion_burn = 1, occasion_tutorial = 2 };

// Each row starts one emitter. start_effects runs every row whose occasion matches, in table
// order.
struct s_effect_row {
  int occasion;
  const char* effect;
  int duration_ms;  // 0: one burst
  float rate;
  bool ring;  // position: ring (else point) at the centre
  float outer, inner, factor_y;
  float vy;  // velocity ring centre (0, vy)
  float v_outer, v_inner;
  bool v_ring;
  int life_ms, life_spread_ms;
};

constexpr s_effect_row k_effects[] = {
    {occasion_jump, "inlay0", 100, 20.0f, true, 1.0f, 0.0f, 1.0f, 0.0f, 0.1f, 0.05f, true, 250, 250},
    {occasion_jump, "inlay1", 100, 50.0f, true, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f, true, 250, 250},
    {occasion_jump, "inlay2", 0, 1.0f, false, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, false, 150, 0},
    {occasion_burn, "inlay_fire0", 100, 20.0f, true, 1.0f, 0.0f, 1.0f, -0.5f, 0.5f, 0.0f, true, 300, 300},
    {occasion_burn, "inlay_fire1", 100, 50.0f, true, 1.0f, 0.0f, 1.0f, -0.5f, 0.5f, 0.0f, true, 250, 250},
    {occasion_burn, "inlay_fire2", 100, 15.0f, false, 0.0f, 0.0f, 1.0f, -0.5f, 0.5f, 0.0f, true, 250, 250},
    {occasion_tutorial, "inlay_fire0", 2000, 20.0f, true, 30.0f, 0.0f, 0.5f, -0.5f, 0.5f, 0.0f, true, 200, 100},
    {occasion_tutorial, "inlay_fire1", 2000, 20.0f, true, 30.0f, 0.0f, 0.5f, -0.5f, 0.5f, 0.0f, true, 200, 100},
    {occasion_tutorial, "inlay_fire2", 2000, 20.0f, false, 0.0f, 0.0f, 1.0f, -0.5f, 0.5f, 0.0f, true, 200, 100},
};

// The cell lookup at the record's centroid would try its key.
bool is_reachable(const s_cell_record& r) {
  // The record is reachable when its key equals the grid key at its centroid or one of the four
  // neighbours (±1, ±k_keys_per_row). A negative key means the centroid is off the grid.
  float c[2];
  triangle_centroid(r.triangle, c);
  const int k = grid_key_at(c[0], c[1]);
  if (k < 0) return false;
  return r.key == k || r.key == k + 1 || r.key == k - 1 || r.key == k + k_keys_per_row || r.key == k - k_keys_per_row;
}

}  // namespace

// [SECTION] life

s_mini_game_4::s_mini_game_4() = default;

s_mini_game_4::~s_mini_game_4() {
  // Elements normally die first and forget themselves; any left are let go
  // here, so none calls back into a dead game or keeps what it lent them.
  if (board != nullptr) forget(board);
  while (!figures.empty()) forget(figures.back());
  if (conveyor != nullptr) forget(conveyor);
  if (glow != nullptr) forget(glow);
  held = nullptr;
  if (g_current_game == this) g_current_game = nullptr;
}

// A field owned by another game is detached there first, and the current board is detached here.
// The new board then gets cells that point into level.records, which is why forget clears them.
void s_mini_game_4::take(s_piece_field* field) {
  if (board == field) return;
  if (field->game != nullptr) field->game->forget(field);
  if (board != nullptr) forget(board);
  board = field;
  field->game = this;
  field->take_cells(level.records.data(), level.records.size());
}

void s_mini_game_4::take(s_figure* figure) {
  // The game check keeps a template from entering figures twice.
  if (figure->game == this) return;
  if (figure->game != nullptr) figure->game->forget(figure);
  figure->game = this;
  figures.push_back(figure);
}

void s_mini_game_4::take(s_elevator* elevator) {
  if (conveyor == elevator) return;
  if (elevator->game != nullptr) elevator->game->forget(elevator);
  if (conveyor != nullptr) forget(conveyor);
  conveyor = elevator;
  elevator->game = this;
}

void s_mini_game_4::take(s_fire* fire) {
  if (glow == fire) return;
  // A glow that already belongs to this game skips the forget call. Replacing the old glow still
  // clears its link.
  if (fire->game != nullptr && fire->game != this) fire->game->forget(fire);
  if (glow != nullptr) forget(glow);
  glow = fire;
  fire->game = this;
}

void s_mini_game_4::forget(s_piece_field* field) {
  if (field->game == this) field->game = nullptr;
  // selected holds pointers to this board's cells, so it is cleared along with the board.
  if (board != field) return;
  board = nullptr;
  selected.clear();
  // Its cells point into this game's records.
  field->cells.clear();
}

void s_mini_game_4::forget(s_figure* figure) {
  if (figure->game == this) figure->game = nullptr;
  // Every occurrence is removed. The conveyor drops the template's pieces without changing their
  // state, since those pieces belong to the template.
  figures.erase(std::remove(figures.begin(), figures.end(), figure), figures.end());
  if (held != nullptr && held->figure == figure) held = nullptr;
  if (conveyor != nullptr) {
    std::erase_if(conveyor->pieces, [figure](const s_piece* p) { return p->figure == figure; });
  }
}

void s_mini_game_4::forget(s_elevator* elevator) {
  if (elevator->game == this) elevator->game = nullptr;
  if (conveyor != elevator) return;
  conveyor = nullptr;
  // The waiting pieces belong to this game's templates: they leave the
  // conveyor and are no longer drawn.
  for (s_piece* piece : elevator->pieces) piece->state = piece_inactive;
  // The pieces go inactive first, so the template's draw no longer shows them once they leave the
  // conveyor.
  elevator->pieces.clear();
}

void s_mini_game_4::forget(s_fire* fire) {
  if (fire->game == this) fire->game = nullptr;
  if (glow == fire) glow = nullptr;
}

// [SECTION] loading

void s_mini_game_4::load(const s_xml_node& attributes) {
  s_game_basis::load(attributes);
  if (attributes.has_attribute("name_lev")) {
    const std::string path(attributes.attribute("name_lev"));
    load_level_file(path.c_str(), name.c_str(), &level);
  }
  if (attributes.has_attribute("rc_eraser")) {
    const std::string_view text = attributes.attribute("rc_eraser");
    float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The rectangle is x0, y0, x1, y1, as on_eraser reads it. It is accepted only when all four
    // values are sane; otherwise eraser keeps its value.
    if (parse_float_quadruple(r, text.data(), text.size()) && std::all_of(r, r + 4, is_sane_coordinate)) {
      std::copy(r, r + 4, eraser);
    } else {
      platform::log_line("GAME", "inlay %s: rc_eraser \"%.*s\" is not four numbers in range; no eraser",
                         name.c_str(), static_cast<int>(text.size()), text.data());
    }
  }
  read_sane_coordinate(attributes, "offsetX", &offset_x, "inlay " + name);
  read_sane_coordinate(attributes, "offsetY", &offset_y, "inlay " + name);
  // Positions move by the offsets; a record that is not a sane place then
  // is dropped before anything converts it to an integer. So is one whose key
  // the lookup never tries at its own centroid, or whose triangle is wound
  // the other way or flat: no piece could ever cover it, and the board could
  // never be cleared.
  std::vector<s_cell_record>& records = level.records;
  for (s_cell_record& r : records) {
    // The offsets are added before the sanity check, so a sum pushed past the limit also drops the
    // record.
    r.x += offset_x;
    r.y += offset_y;
  }
  const size_t before = records.size();
  std::erase_if(records, [](const s_cell_record& r) {
    return !is_sane_record(r) || !is_reachable(r) || !has_coverable_triangle(r);
  });
  if (records.size() != before) {
    platform::log_line("GAME", "inlay %s: %zu cell records out of range, off their key or not coverable are left out",
                       name.c_str(), before - records.size());
  }
  // Both counts come from the kept records; update_weights uses their ratio.
  remaining = total = static_cast<int>(records.size());
}

void s_mini_game_4::on_built() {
  // The global names this game from here on; its children find it through their parent instead.
  g_current_game = this;
  s_game_basis::on_built();
  tut_plate = dynamic_cast<e_gui::t_s_sprite*>(find_child_of_type(this, "sprTutPlate", e_gui::type_sprite));
  tut_arrow = dynamic_cast<e_gui::t_s_sprite*>(find_child_of_type(this, "sprTutArrow", e_gui::type_sprite));
  tut_text = dynamic_cast<e_gui::t_s_text*>(find_child_of_type(this, "txtTut", e_gui::type_text));
  // The three tutorial nodes are hidden only when all are found. on_mouse_down also needs all
  // three to start the tutorial.
  if (tut_plate != nullptr && tut_arrow != nullptr && tut_text != nullptr) {
    tut_plate->visible = 0;
    tut_arrow->visible = 0;
    tut_text->visible = 0;
  }
}

void s_mini_game_4::on_activated(int) {}

void s_mini_game_4::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis::on_child_event(code, sender);
  // Item 4 is handled before the nearest-inlay test: it counts only when the sender is this game's
  // own conveyor.
  if (code == game_event_item_4) {
    // Only this game's conveyor asks for its pieces.
    if (sender != nullptr && sender == conveyor) spawn();
    return;
  }
  // Events bubble up through every game above the element: only its
  // nearest inlay takes it.
  if (sender == nullptr || nearest_inlay(sender) != this) return;
  if (code == game_event_item_1) {
    if (s_piece_field* field = as_piece_field(sender)) take(field);
  } else if (code == game_event_item_2) {
    if (s_figure* f = as_figure(sender)) take(f);
  } else if (code == game_event_item_3) {
    if (s_elevator* e = as_elevator(sender)) take(e);
  }
}

// [SECTION] spawn

void s_mini_game_4::update_weights() {
  // The board's progress: 1 at the start, 0 once every cell is covered; a
  // board without cells counts as at its start.
  const float d = total != 0 ? static_cast<float>(remaining) / static_cast<float>(total) : 1.0f;
  // The weight blends from prob_s toward prob_e as cells are covered. For example, total 40 and
  // remaining 10 give d = 0.25 and weight = 0.75 prob_e + 0.25 prob_s.
  for (s_figure* f : figures) f->weight = (1.0f - d) * f->prob_e + d * f->prob_s;
}

s_piece* s_mini_game_4::spawn() {
  if (conveyor == nullptr || conveyor->pieces.size() >= k_max_waiting) return nullptr;
  // A roulette draw: each weight is subtracted in list order, and the template that brings r to 0
  // or below is chosen. For example, weights 0.3, 0.5 and r = 0.6 give 0.3, then -0.2, so the
  // second is chosen. If the weights sum below r, nothing spawns.
  float r = rand_float(1.0f);
  update_weights();
  for (s_figure* f : figures) {
    // A template without weight is never chosen, even by a draw of exactly
    // 0: weights that sum to 0 give nothing.
    if (!(f->weight > 0.0f)) continue;
    r -= f->weight;
    if (r > 0.0f) continue;
    s_piece* piece = f->new_instance();
    conveyor->add(piece);
    return piece;
  }
  return nullptr;
}

// [SECTION] input

bool s_mini_game_4::on_eraser(float x, float y) const {
  // Edges are inclusive.
  return x >= eraser[0] && x <= eraser[2] && y >= eraser[1] && y <= eraser[3];
}

void s_mini_game_4::start_effects(int occasion, float cx, float cy) {
  if (particles == nullptr) return;
  for (const s_effect_row& row : k_effects) {
    if (row.occasion != occasion) continue;
    // An effect missing from the library skips its row. No free emitter stops the remaining rows
    // too.
    const s_particle_effect* effect = find_particle_effect(row.effect);
    if (effect == nullptr) continue;
    s_emitter_record* emitter = particles->get_free_emitter();
    if (emitter == nullptr) return;
    s_particle_domain position;
    if (row.ring) {
      position.set_sphere(cx, cy, row.outer, row.inner, 1.0f, row.factor_y);
    } else {
      position.set_point(cx, cy);
    }
    s_particle_domain velocity;
    if (row.v_ring) {
      velocity.set_sphere(0.0f, row.vy, row.v_outer, row.v_inner, 1.0f, 1.0f);
    } else {
      velocity.set_point(0.0f, 0.0f);
    }
    emitter->start(row.duration_ms, row.rate, effect, position, velocity, row.life_ms, row.life_spread_ms, 0);
  }
}

void s_mini_game_4::start_tutorial() {
  bob_remaining = bob_duration;
  // Callers check all three nodes first; end_tutorial checks each node itself.
  for (e_gui::t_s_obj* node : {static_cast<e_gui::t_s_obj*>(tut_plate), static_cast<e_gui::t_s_obj*>(tut_arrow),
                               static_cast<e_gui::t_s_obj*>(tut_text)}) {
    node->visible = 1;
    node->current_track = 0;
    play_node_anim(node, k_tutorial_anim, k_tutorial_anim_seconds, e_engine::anim_mode_once);
  }
  tutorial = tutorial_showing;
  // The tutorial effects start at the middle of the eraser's bottom edge.
  start_effects(occasion_tutorial, eraser[0] + (eraser[2] - eraser[0]) * 0.5f, eraser[3]);
}

void s_mini_game_4::end_tutorial() {
  // The tutorial ends only from the showing state, so a second call, or a drop before the tutorial
  // starts, changes nothing.
  if (tutorial != tutorial_showing) return;
  for (e_gui::t_s_obj* node : {static_cast<e_gui::t_s_obj*>(tut_plate), static_cast<e_gui::t_s_obj*>(tut_arrow),
                               static_cast<e_gui::t_s_obj*>(tut_text)}) {
    if (node == nullptr) continue;
    node->current_track = 1;
    play_node_anim(node, k_tutorial_anim, k_tutorial_anim_seconds, e_engine::anim_mode_once);
  }
  tutorial = tutorial_ended;
}

bool s_mini_game_4::drop(float point[2]) {
  selected.clear();
  if (held == nullptr) return false;
  // Each piece triangle must find a cell and match it. Its centroid is taken back into file
  // coordinates by subtracting the offsets. It matches when the cell's centroid is within
  // sqrt(200) ≈ 14.1 and both triangles point the same way. The first miss ends the check.
  bool fits = board != nullptr && !held->triangles.empty();
  if (fits) {
    for (const s_triangle& t : held->triangles) {
      float c[2];
      triangle_centroid(t, c);
      c[0] -= offset_x;
      c[1] -= offset_y;
      s_cell* cell = board->cell_at(c[0], c[1]);
      if (cell == nullptr) {
        fits = false;
        break;
      }
      float cc[2];
      triangle_centroid(cell->record->triangle, cc);
      const float dx = cc[0] - c[0], dy = cc[1] - c[1];
      if (dx * dx + dy * dy > k_match_distance_squared ||
          triangle_points_down(cell->record->triangle) != triangle_points_down(t)) {
        fits = false;
        break;
      }
      selected.push_back(cell);
    }
  }
  if (fits) {
    // The snap: the last triangle onto the last cell it matched.
    float cell_c[2], piece_c[2];
    triangle_centroid(selected.back()->record->triangle, cell_c);
    triangle_centroid(held->triangles.back(), piece_c);
    // The cell centroid is in file coordinates and the piece's is on screen, so the offsets are
    // added back. This moves the whole piece by the remaining gap.
    held->move_by(cell_c[0] - piece_c[0] + offset_x, cell_c[1] - piece_c[1] + offset_y);
    held->state = piece_fading;
    // remaining drops by one per triangle.
    remaining -= static_cast<int>(held->triangles.size());
    held = nullptr;
    for (s_cell* cell : selected) {
      start_effects(occasion_jump, cell->record->x + 16.0f, cell->record->y + 16.0f);
      // Each covered cell starts falling from its record position with a random sideways speed, an
      // upward speed (y down) and a downward pull of 0.1.
      cell->state = cell_falling;
      cell->x = cell->record->x;
      cell->y = cell->record->y;
      cell->vx = rand_float_range(-1.5f, 1.5f);
      cell->vy = rand_float_range(-3.0f, -5.0f);
      cell->ax = 0.0f;
      cell->ay = 0.1f;
    }
    end_tutorial();
  } else if (glow != nullptr && on_eraser(point[0], point[1])) {
    for (const s_triangle& t : held->triangles) {
      float c[2];
      triangle_centroid(t, c);
      start_effects(occasion_burn, c[0], c[1]);
    }
    end_tutorial();
    held->state = piece_fading;
    held = nullptr;
  }
  selected.clear();
  return fits;
}

int s_mini_game_4::on_mouse_down(float point[2], int button) {
  if (button == e_gui::mouse_right) {
    // The right button turns a held piece and does nothing otherwise.
    if (held != nullptr) held->turn();
    return 1;
  }
  // Any button other than left or right is ignored.
  if (button != e_gui::mouse_left) return 1;
  if (held != nullptr) {
    drop(point);
    return 1;
  }
  s_piece* piece = conveyor != nullptr ? conveyor->pick(point[0], point[1]) : nullptr;
  if (piece == nullptr) return 1;
  // The picked piece leaves the conveyor before spawn, so the conveyor's cap counts one fewer
  // waiting piece.
  conveyor->remove(piece);
  piece->state = piece_held;
  piece->move_to(point[0], point[1]);
  held = piece;
  spawn();
  if (tutorial == tutorial_waiting && tut_plate != nullptr && tut_arrow != nullptr && tut_text != nullptr &&
      name == k_tutorial_scene) {
    start_tutorial();
  }
  return 1;
}

int s_mini_game_4::on_mouse_up(float*, int) { return 1; }

void s_mini_game_4::on_mouse_move(float point[2]) {
  if (glow != nullptr) glow->on_mouse_move(point);
  if (held != nullptr) held->move_to(point[0], point[1]);
}

// [SECTION] frame

void s_mini_game_4::step(int dt_ms) {
  s_game_basis::step(dt_ms);
  // The bob runs only while the tutorial shows. The zero checks also keep the division below from
  // dividing by zero.
  if (tutorial != tutorial_showing || bob_remaining == 0.0f || bob_duration == 0.0f) return;
  bob_remaining = std::max(0.0f, bob_remaining - bob_step);
  // The argument runs from 0 up to k_bob_cycles as bob_remaining falls to 0. Halfway through, it
  // is 0.5 x k_bob_cycles.
  const float d = std::sin((1.0f - bob_remaining / bob_duration) * k_bob_cycles);
  if (tut_arrow != nullptr) {
    s_corner_quad& q = tut_arrow->local_quad;
    // d is added to the quad each step, so the arrow's height follows the running sum of the sine.
    q.y0 += d;
    q.y1 += d;
    q.y2 += d;
    q.y3 += d;
    tut_arrow->update_render_state();
  }
  if (bob_remaining == 0.0f) end_tutorial();
}

void s_mini_game_4::draw_after_children() {
  if (held != nullptr && held->figure != nullptr) {
    // The held piece is drawn after the children, so it lies over them. Its alpha is scaled by
    // 255/256, e.g. 255 gives 254.
    held->figure->draw_instance(*held, e_gui::sprite_blend_alpha, (held->alpha * 255) >> 8);
    if (glow != nullptr && on_eraser(held->x, held->y)) {
      // A second, additive pass at about 80/256 of the alpha marks the piece while its centre is
      // over the eraser.
      held->figure->draw_instance(*held, e_gui::sprite_blend_add_color, (held->alpha * 80) >> 8);
    }
  }
  s_game_basis::draw_after_children();
}

// [SECTION] tags

s_mini_game_4* as_inlay(e_gui::t_s_obj* node) { return dynamic_cast<s_mini_game_4*>(node); }

s_mini_game_4* nearest_inlay(const e_gui::t_s_obj* node) {
  // The search starts at the parent, so a game asking about itself gets the inlay that encloses
  // it, not itself.
  for (e_gui::t_s_obj* up = node != nullptr ? node->parent : nullptr; up != nullptr; up = up->parent) {
    if (s_mini_game_4* game = as_inlay(up)) return game;
  }
  return nullptr;
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  // Each later call comes before "&& ok", so every tag is tried even after a failure.
  bool ok = register_game_tag("inlay_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game_4(); });
  ok = register_game_tag("field_inlay", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_piece_field(); }) && ok;
  ok = register_game_tag("figure_inlay", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_figure(); }) && ok;
  ok = register_game_tag("conveer_inlay", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_elevator(); }) && ok;
  ok = register_game_tag("fire_inlay", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_fire(); }) && ok;
  if (!ok) platform::log_line("GAME", "the inlay's tags could not all be registered");
  // The flag is set even after a failure, so registration is never retried.
  registered = true;
}

}  // namespace mini_game_4
