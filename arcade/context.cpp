// cContext: the world's owner outside any scene: clock, random state, input
// target, presets and the image cache its world loads through.
#include "arcade/context.h"

#include "arcade/image_cache.h"
#include "arcade/unit.h"
#include "arcade/world.h"
#include "engine_library/maths/random.h"

cContext::cContext() : image_cache(std::make_unique<cImageCache>()) { new_world(); }

cContext::~cContext() {
  // Presets may hold images and units of the world; the world's instances
  // hold image references of the cache: so presets, then world, then cache.
  presets.clear();
  world.reset();
  image_cache.reset();
}

void cContext::reset() {
  if (controlled_unit) controlled_unit->reset_to_start();
}

void cContext::new_world() {
  presets.clear();
  world.reset();
  world = std::make_unique<cWorld>(this);
  world->world_reset();
  controlled_unit = nullptr;
  clock_ms = 0;
}

bool cContext::load_world(const char* path) {
  // The old map's units go with it: the unit that took the input is one of
  // them, and reset() must not move it after the load (the game's own reset
  // picks the new map's unit).
  controlled_unit = nullptr;
  const bool loaded = world->load_map(path);
  world->set_all_alive();
  reset();
  return loaded;
}

void cContext::step_world() {
  clock_ms += 10;
  world->world_step();
}

int cContext::rand() { return lcg_rand(random_state); }
