// The catapult game's state machine, its world queries, the camera during a
// flight and the status text. States and their order are in fire_game.h.
#include "arcade/fire_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "arcade/fire_bullet.h"
#include "arcade/fire_launcher.h"
#include "arcade/fire_scene.h"
#include "arcade/fire_source.h"
#include "arcade/property_ids.h"
#include "arcade/world.h"

cFireGame::cFireGame() : cFireGame(k_map_path) {}

cFireGame::cFireGame(const char* map_path) : cGenericGame(k_default_seconds) {
  load_map(map_path);
  load_sounds();
}

void cFireGame::load_sounds() {
  for (const char* name : {fire_sound::k_begin, fire_sound::k_launch, fire_sound::k_fire, fire_sound::k_deck}) {
    fire_sound::load(name);
  }
}

// [SECTION] world queries

cFireLauncher* cFireGame::find_launcher() const {
  for (cInstance* instance : world->instances) {
    if (instance != nullptr && instance->type() == type_id::k_fire_launcher) {
      if (auto* found = dynamic_cast<cFireLauncher*>(instance)) return found;
    }
  }
  return nullptr;
}

namespace {

template <class F>
void for_each_source(cWorld& world, F&& f) {
  for (cInstance* instance : world.instances) {
    if (instance == nullptr || instance->type() != type_id::k_fire_source) continue;
    if (auto* source = dynamic_cast<cFireSource*>(instance)) f(*source);
  }
}

}  // namespace

void cFireGame::relight_sources() {
  for_each_source(*world, [](cFireSource& source) { source.burning = true; });
}

int cFireGame::count_burning() const {
  int n = 0;
  for_each_source(*world, [&n](cFireSource& source) { n += source.burning ? 1 : 0; });
  return n;
}

void cFireGame::burning_x_range(float& smallest, float& largest) const {
  smallest = static_cast<float>(world->width / 2);
  largest = static_cast<float>(-(world->width / 2));
  for_each_source(*world, [&](cFireSource& source) {
    if (!source.burning) return;
    smallest = std::min(smallest, source.x);
    largest = std::max(largest, source.x);
  });
}

std::wstring cFireGame::status_text() const {
  char text[32];
  std::snprintf(text, sizeof(text), "%d/%d", total - remaining, total);
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

void cFireGame::show_status() {
  using mini_game_fire_vodrin::g_current_game;
  // Only this game's own scene: a new game resets (and shows its count)
  // before an older scene of the same kind has gone.
  if (g_current_game == nullptr || static_cast<cFireGame*>(g_current_game) != this) return;
  write_status_text(g_current_game->count_text, status_text());
}

// [SECTION] state machine

void cFireGame::reset() {
  cGenericGame::reset();
  hits = 0;
  relight_sources();
  camera.init(this, {0.0f, k_view_y}, 1.0f);
  launcher = find_launcher();
  remaining = total = count_burning();
  show_status();
  if (launcher == nullptr) {
    // Nothing to throw with: the game would wait for ever. It completes on
    // its first step (a completion here would reach no scene).
    log_missing_unit("launcher (type 1010)");
    state = k_all_out;
    return;
  }
  state = k_to_launcher;
  float smallest = 0.0f, largest = 0.0f;
  burning_x_range(smallest, largest);
  camera.target_x = largest;
  camera.target_y = k_view_y;
  camera.zoom = 1.0f;
  start_pan({launcher->x + k_launcher_view_dx, k_view_y}, k_pan_speed, k_pan_max_ms);
}

void cFireGame::pan_to_launcher() {
  if (launcher == nullptr) return;
  start_pan({launcher->x + k_launcher_view_dx, k_view_y}, k_pan_speed, k_pan_max_ms);
  state = k_to_launcher;
}

void cFireGame::pan_after_hit() {
  float smallest = 0.0f, largest = 0.0f;
  burning_x_range(smallest, largest);
  if (largest > camera.target_x) {
    start_pan({largest, k_view_y}, k_pan_speed, k_pan_max_ms);
    state = k_show_fire;
  } else {
    pan_to_launcher();
  }
}

void cFireGame::count_hits() {
  const int n = count_burning();
  hits = remaining - n;
  remaining = n;
  if (hits > 0) show_status();
}

void cFireGame::follow_shot() {
  const cFireBullet& shot = *launcher->shot;
  // Forward only: the camera never turns back with a bouncing bag.
  if (camera.target_x < shot.x) camera.target_x = shot.x;
  // The zoom keeps the bag and the ground line in view as it rises; from
  // zoom 0.5 on the camera climbs with it instead.
  const float h = world->screen_h;
  const float gap = std::fabs(shot.y - 100.0f - (h * 0.5f + 100.0f));
  const float z = gap > 0.0f ? h / gap : 1.0f;
  camera.target_y = k_view_y;
  if (z < 0.5f) {
    camera.zoom = 0.5f;
    camera.target_y = shot.y - 100.0f + h;
  } else {
    camera.zoom = std::min(z, 1.0f);
  }
}

void cFireGame::step() {
  switch (state) {
    case k_show_fire:
      if (step_pan()) pan_to_launcher();
      break;
    case k_to_launcher:
      if (step_pan()) {
        state = k_aiming;
        controlled_unit = launcher;
        send_pointer(-1);
        if (launcher != nullptr) launcher->reload();
      }
      break;
    case k_aiming:
      elapsed_ms += 10;
      if (launcher != nullptr && launcher->shot != nullptr) {
        controlled_unit = nullptr;
        state = k_flying;
      }
      break;
    case k_flying:
      if (launcher == nullptr) break;
      // A bag that never comes down (no gravity, or at rest where it cannot
      // land) would hold the turn for ever: after 30 s it splashes.
      if (launcher->shot != nullptr && launcher->shot->flight_expired()) launcher->shot->splash();
      if (launcher->shot != nullptr) {
        follow_shot();
        break;
      }
      camera.zoom = 1.0f;
      camera.target_y = k_view_y;
      count_hits();
      if (hits <= 0) {
        fire_sound::play(fire_sound::k_deck, false);
        state = k_missed;
      } else {
        fire_sound::play(fire_sound::k_fire, false);
        state = remaining <= 0 ? k_all_out : k_after_hit;
      }
      break;
    case k_missed:
      pan_to_launcher();
      break;
    case k_after_hit:
      pan_after_hit();
      break;
    case k_all_out:
      on_complete();
      state = k_finished;
      break;
    default:
      break;
  }
}
