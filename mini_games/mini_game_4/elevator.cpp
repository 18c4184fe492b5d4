// The inlay's conveyor (see elevator.h): its rectangle, the spawn requests
// it sends its game and the slide of the waiting pieces.
#include "mini_games/mini_game_4/elevator.h"

#include <algorithm>
#include <string_view>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/texture.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_4/figure.h"
#include "mini_games/mini_game_4/level_file.h"
#include "mini_games/mini_game_4/mini_game_4.h"
#include "platform/log.h"

namespace mini_game_4 {

namespace {

// An empty conveyor sends this many spawn requests in a single step.
constexpr int k_first_requests = 7;

// Event 10004 to the parent; a node without a parent sends nothing.
void request_spawn(e_gui::t_s_obj* node) {
  if (node->parent != nullptr) node->parent->on_child_event(game_event_item_4, node);
}

// The height a waiting piece takes: its image's, or twice its bound without one.
float piece_height(const s_piece* piece) {
  const s_figure* f = piece->figure;
  if (f == nullptr) return 0.0f;
  if (f->texture != nullptr) return static_cast<float>(f->texture->height);
  return 2.0f * f->bound;
}

float bound_of(const s_piece* piece) { return piece->figure != nullptr ? piece->figure->bound : 0.0f; }

}  // namespace

s_elevator::s_elevator() : t_s_obj(type_elevator) {}

s_elevator::~s_elevator() {
  if (game != nullptr) game->forget(this);
}

// The rectangle is kept only when all four numbers parse and pass is_sane_coordinate; otherwise,
// or without the key, it stays as it was, and the zero rectangle counts as vertical since 0 >= 0.
void s_elevator::load(const s_xml_node& attributes) {
  if (attributes.has_attribute("rect")) {
    const std::string_view text = attributes.attribute("rect");
    float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const bool parsed = parse_float_quadruple(r, text.data(), text.size());
    if (parsed && std::all_of(r, r + 4, is_sane_coordinate)) {
      std::copy(r, r + 4, rect);
    } else {
      platform::log_line("GAME", "inlay conveyor %s: rect \"%.*s\" is not four numbers in range; the zero rectangle",
                         name.c_str(), static_cast<int>(text.size()), text.data());
    }
  }
  vertical = rect[3] - rect[1] >= rect[2] - rect[0];
}

void s_elevator::on_built() {
  t_s_obj::on_built();
  if (parent != nullptr) parent->on_child_event(game_event_item_3, this);
}

// Arrival order decides between overlapping pieces.
s_piece* s_elevator::pick(float x, float y) const {
  for (s_piece* piece : pieces) {
    if (piece->contains(x, y)) return piece;
  }
  return nullptr;
}

void s_elevator::remove(const s_piece* piece) {
  pieces.erase(std::remove(pieces.begin(), pieces.end(), piece), pieces.end());
}

// New pieces start 2 × bound before the entry edge, centred across it: with rect (100, 0, 200,
// 600) and bound 30 a vertical conveyor puts the piece at (150, -60).
void s_elevator::add(s_piece* piece) {
  piece->state = piece_on_conveyor;
  const float bound = bound_of(piece);
  if (vertical) {
    piece->move_to(rect[0] + (rect[2] - rect[0]) * 0.5f, rect[1] - 2.0f * bound);
  } else {
    piece->move_to(rect[0] - 2.0f * bound, rect[1] + (rect[3] - rect[1]) * 0.5f);
  }
  pieces.push_back(piece);
}

void s_elevator::step(int) {
  if (pieces.empty()) {
    for (int i = 0; i < k_first_requests; ++i) request_spawn(this);
    return;
  }
  // One more request a step while the waiting heights sum under k_conveyor_fill; a horizontal
  // conveyor only requests and never slides.
  float heights = 0.0f;
  for (const s_piece* piece : pieces) heights += piece_height(piece);
  if (heights < k_conveyor_fill) request_spawn(this);
  if (!vertical) return;
  // One pixel a step towards the bottom; each piece rests on the one before
  // it, centre to centre the sum of their bounds.
  const float bottom = rect[3];
  for (size_t i = 0; i < pieces.size(); ++i) {
    s_piece* piece = pieces[i];
    const float bound = bound_of(piece);
    float y = piece->y + 1.0f;
    // The first piece stops on the bottom edge: bottom 600, bound 30 and y 569.5 would reach
    // 600.5, so it rests at 570.
    if (i == 0) {
      if (bound + piece->y + 1.0f >= bottom) y = bottom - bound;
    } else {
      // A later piece stops on the top edge of the one before: a previous piece at 570 with bound
      // 30 has its edge at 540, so a bound-20 piece at 519.5 rests at 520.
      const s_piece* prev = pieces[i - 1];
      const float prev_edge = prev->y - bound_of(prev);
      if (prev_edge <= bound + piece->y + 1.0f) y = prev_edge - bound;
    }
    piece->move_to(piece->x, y);
  }
}

s_elevator* as_elevator(e_gui::t_s_obj* node) { return dynamic_cast<s_elevator*>(node); }

}  // namespace mini_game_4
