// cGenericGame: pointer and button routing to the controlled unit, the follow
// camera's world step, the play clock's fields and the eased camera pan.
#include "arcade/generic_game.h"

#include <cmath>

#include "arcade/unit.h"
#include "arcade/world.h"
#include "effects/draw_services.h"
#include "platform/log.h"

cGenericGame::cGenericGame(int seconds) {
  duration_ms = seconds > 0 ? uint32_t(seconds) * 1000u : 0u;
  camera.game = this;
}

cGenericGame::~cGenericGame() = default;

void cGenericGame::reset() {
  cContext::reset();
  mouse_x = mouse_y = 0;
  elapsed_ms = 0;
  pan_time_ms = pan_duration_ms = 0;
  pan_delta_x = pan_delta_y = 0.0f;
  pan_start_x = pan_start_y = 0.0f;
}

void cGenericGame::draw(e_engine::s_graph* renderer) {
  g_port_renderer = renderer;
  world->world_draw(0, 0);
}

void cGenericGame::tick() {
  step();
  step_world();
  send_pointer(0);
}

void cGenericGame::mouse_move(int x, int y) {
  mouse_x = x;
  mouse_y = y;
}

void cGenericGame::mouse_move_2(int x, int y) { mouse_move(x, y); }

namespace {

// The input code of a button, 0 for a button that sends none.
int input_code(int button) {
  if (button == 1 || button == 2) return cGenericGame::k_input_primary;
  if (button == -1 || button == -2) return cGenericGame::k_input_secondary;
  return 0;
}

}  // namespace

void cGenericGame::button_up(int x, int y, int button) {
  mouse_x = x;
  mouse_y = y;
  if (const int code = input_code(button)) send_input(code, 0);
}

void cGenericGame::button_down(int x, int y, int button) {
  mouse_x = x;
  mouse_y = y;
  if (const int code = input_code(button)) send_input(code, 1);
  send_pointer(-1);
}

bool cGenericGame::load_map(const char* path) {
  const bool loaded = load_world(path);
  send_pointer(0);
  step_world();
  return loaded;
}

bool cGenericGame::load_world(const char* path) {
  const bool loaded = cContext::load_world(path);
  s_point_f centre{};
  if (camera_follows_unit && unit_centre(controlled_unit, centre)) camera.init(this, centre, 1.0f);
  return loaded;
}

bool cGenericGame::unit_centre(const cUnit* unit, s_point_f& out) {
  if (!unit) return false;
  s_point_f position{}, offset{}, size{};
  unit->get_position(position);
  unit->get_box(offset, size);
  out = {position.x + offset.x + size.x * 0.5f, position.y + offset.y + size.y * 0.5f};
  return true;
}

void cGenericGame::step_world() {
  // The controlled unit is read only while there is one: a game may drop it
  // (a time-out) while following stays on, in the same step.
  s_point_f centre{};
  if (camera_follows_unit && unit_centre(controlled_unit, centre)) {
    camera.target_x = centre.x;
    camera.target_y = centre.y;
  }
  camera.step();
  cContext::step_world();  // clock += 10, then the world's step
}

void cGenericGame::send_input(int code, int down) {
  if (controlled_unit) controlled_unit->on_input(code, down, clock_ms);
}

void cGenericGame::send_pointer(int mode) {
  if (controlled_unit) controlled_unit->on_pointer(mode, {float(mouse_x), float(mouse_y)}, clock_ms, 1);
}

uint32_t cGenericGame::pan_duration(float distance, float speed, int max_ms) {
  const uint32_t limit = max_ms > 0 ? uint32_t(max_ms) : 0u;
  if (!(speed > 0.0f)) return limit;
  const double q = double(distance) / double(speed);
  uint32_t duration = 0;
  if (q >= 4294967295.0) {
    duration = 4294967295u;  // a far goal at a crawl: saturate, never wrap
  } else if (q > 0.0) {
    duration = uint32_t(q);
  }  // else 0 (NaN too): the pan ends on its first step
  if (limit && duration > limit) duration = limit;
  return duration;
}

void cGenericGame::start_pan(const s_point_f& goal, float speed, int max_ms) {
  pan_start_x = camera.target_x;
  pan_start_y = camera.target_y;
  pan_delta_x = goal.x - pan_start_x;
  pan_delta_y = goal.y - pan_start_y;
  pan_time_ms = 0;
  pan_duration_ms = pan_duration(std::hypot(pan_delta_x, pan_delta_y), speed, max_ms);
}

bool cGenericGame::step_pan() {
  pan_time_ms += 10;
  camera.direct = true;
  if (pan_time_ms < pan_duration_ms) {
    // sin(t pi / T + 3 pi / 2) = -cos(t pi / T): e runs 0 .. 1 with zero slope at both ends.
    const double t = double(pan_time_ms) * M_PI / double(pan_duration_ms);
    const float e = float((std::sin(t + 1.5 * M_PI) + 1.0) * 0.5);
    camera.target_x = pan_start_x + e * pan_delta_x;
    camera.target_y = pan_start_y + e * pan_delta_y;
    return false;
  }
  camera.target_x = pan_start_x + pan_delta_x;
  camera.target_y = pan_start_y + pan_delta_y;
  return true;
}

void cGenericGame::log_missing_unit(const char* unit_kind) const {
  platform::log_line("ARCADE", "%s: the map has no %s; the game ends at once", world->map_path.c_str(),
                     unit_kind ? unit_kind : "unit");
}
