// cContext: what an arcade world needs to run without a scene: the world
// itself, the clock, the game's own random state, the unit that takes the
// input, the preset registry and the image cache the world loads through (so
// two live games never load into or free each other's images).
#pragma once

#include <cstdint>
#include <memory>

#include "arcade/preset.h"

class cWorld;
class cUnit;
class cImageCache;

class cContext {
 public:
  static constexpr int32_t k_random_seed = 125423;

  // A new world and an empty image cache; clock 0.
  cContext();
  cContext(const cContext&) = delete;
  cContext& operator=(const cContext&) = delete;

  // [virtual operations, in slot order]
  // The controlled unit, if any, back to its start position.
  virtual void reset();
  virtual void on_message(int a, int b, int c) { (void)a, (void)b, (void)c; }
  // Presets, then the world, then the image cache.
  virtual ~cContext();

  // [world]
  // The preset registry emptied, then the old world destroyed and a new one
  // made; no controlled unit; clock 0.
  void new_world();
  // No controlled unit (the old map's units are deleted), the world's
  // load_map and set_all_alive, then reset(). False when the map was refused
  // (the world is then empty).
  bool load_world(const char* path);
  // clock += 10 ms, then one world step.
  void step_world();
  // One value 0..32767 of this context's own generator.
  int rand();

  // [fields, in order]
  uint32_t clock_ms = 0;
  std::unique_ptr<cWorld> world;  // never null after construction
  int32_t random_state = k_random_seed;
  cUnit* controlled_unit = nullptr;  // not owned
  cPresetRegistry presets;
  std::unique_ptr<cImageCache> image_cache;
};
