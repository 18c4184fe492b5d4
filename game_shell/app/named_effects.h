// The game's named particle effects: the 33 effect templates the scenes, the
// mini-games and the arcade games spawn by name, as one table of values, and
// the start-up step that fills the effect library from it. Owns nothing: the
// records belong to g_particle_lib, the images to the texture cache.
#pragma once

#include <cstddef>
#include <cstdint>

namespace e_engine {
class s_texture_cache;
}  // namespace e_engine

// One key state: scale, rotation in radians, colour 0..255.
struct s_named_effect_state {
  float scale;
  float rotation;
  float red, green, blue, alpha;
};

// One row of the table. The force x, the pivot, the floor and the sine fields
// are 0 in every effect.
struct s_named_effect {
  const char* name;
  const char* image;  // data path of its image
  uint16_t flags;
  float damping;
  float force_y;
  float centre_fraction;
  int cycles;
  s_named_effect_state start, centre, finish;
};

// [table] in the order they are added.
const s_named_effect* named_effects();
size_t named_effect_count();

// Adds every effect of the table to g_particle_lib and fills it. Each image is
// loaded through textures with its keep flag, so it stays resident for as long
// as the cache lives; a missing image (or no cache) leaves the effect without one.
void add_named_particle_effects(e_engine::s_texture_cache* textures);
