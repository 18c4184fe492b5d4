// The stream game's reset, state machine and the stream's layout from the
// map's way-point path.
#include "arcade/stream_game.h"

#include "arcade/decor_folder.h"
#include "arcade/property_ids.h"
#include "arcade/stream_spline.h"
#include "arcade/stream_units.h"
#include "arcade/world.h"
#include "engine_library/sound.h"

namespace {

// Scans world.instances in order and returns the first instance of the given type id that is also
// a T; one of that type that is not a T is passed over and the scan goes on, and null comes back
// when none is found.
template <class T>
T* first_unit(cWorld& world, int16_t type) {
  for (cInstance* instance : world.instances) {
    if (instance != nullptr && instance->type() == type) {
      if (T* unit = dynamic_cast<T*>(instance)) return unit;
    }
  }
  return nullptr;
}

// The first folder with at least one way-point child, or null; its other children still feed the
// spline in build_stream.
cFolder* path_folder(cWorld& world) {
  for (cInstance* instance : world.instances) {
    cFolder* folder = instance != nullptr ? instance->as_folder() : nullptr;
    if (folder == nullptr) continue;
    for (cInstance* child : folder->children) {
      if (child != nullptr && child->as_way_point() != nullptr) return folder;
    }
  }
  return nullptr;
}

}  // namespace

cStreamGame::cStreamGame(const char* map_path) : cGenericGame(k_default_seconds) {
  if (s_sound_mgr* sounds = stream_sounds()) sounds->load_sound(k_stream_press_sound, 0);
  load_map(map_path);
}

void cStreamGame::reset() {
  cGenericGame::reset();
  // The ball is found before build_stream, which puts each field on the ball's layer.
  ball = first_unit<cStreamBall>(*world, type_id::k_stream_ball);
  button = first_unit<cStreamButton>(*world, type_id::k_stream_button);
  s_point_f at{0.0f, 0.0f};
  // With no ball the camera starts at the origin (0, 0).
  if (ball != nullptr) ball->get_position(at);
  camera.init(this, at, 1.0f);
  build_stream();
  controlled_unit = ball;
  camera_follows_unit = 1;
  camera.direct = false;
  send_pointer(0);
  state = k_travel;
  // Without either there is nothing to play: completing now, in the first
  // step, reaches the scene (a completion here, inside the constructor, would
  // be lost before the scene has a parent).
  if (ball == nullptr || button == nullptr) {
    log_missing_unit(ball == nullptr ? "stream ball" : "stream button");
    state = k_time_up;
  }
}

void cStreamGame::step() {
  switch (state) {
    case k_travel:
      // Travel counts 10 ms a step, so a duration of 1000 ms ends after 100 travel steps unless
      // the button is pressed first.
      elapsed_ms += 10;
      if (button != nullptr && button->press_state != 0) {
        state = k_sliding;
        send_pointer(0);
        controlled_unit = button;
      } else if (elapsed_ms >= duration_ms) {
        elapsed_ms = duration_ms;
        state = k_time_up;
        controlled_unit = nullptr;
      }
      break;
    case k_sliding:
      // Without a button the slide opens at once.
      if (button == nullptr || button->press_state == 2) state = k_open;
      break;
    case k_time_up:
    case k_open:
      // Both endings complete exactly once, then park in k_finished, which the default case
      // ignores.
      on_complete();
      state = k_finished;
      break;
    default: break;
  }
}

// Each non-null child of the folder adds its position to the spline in child order. Returns the
// number of fields made, 0 when there is no path folder.
int cStreamGame::build_stream() {
  cFolder* folder = path_folder(*world);
  if (folder == nullptr) return 0;
  cStreamSpline spline;
  for (cInstance* child : folder->children) {
    if (child == nullptr) continue;
    s_point_f at{};
    child->get_position(at);
    spline.add(at);
  }
  spline.init();
  const std::vector<s_point_f> samples = stream_samples(spline, world->map_path);
  int made = 0;
  for (const s_stream_place& place : stream_field_places(samples, world->map_path)) {
    auto* field = dynamic_cast<cStreamField*>(world->spawn(type_id::k_stream_field));
    if (field == nullptr) continue;  // not ours: the world drops it unstarted
    field->layer = ball != nullptr ? ball->layer : nullptr;
    field->dir_x = place.dir.x;
    field->dir_y = place.dir.y;
    field->set_position(place.at);
    const float h = cStreamField::k_half_size;
    // The box and bounding box are both a square of side 2 * h centred on the field's position.
    field->bbox_x = field->bbox_y = field->box_x = field->box_y = -h;
    field->bbox_w = field->bbox_h = field->box_w = field->box_h = 2.0f * h;
    ++made;
  }
  return made;
}
