// The named effect library: first definition wins, exact bytewise names,
// clearing, and the fields init_particle_params fills.
#include "effects/particle_lib.h"

#include <gtest/gtest.h>

#include "engine_library/render/texture.h"

namespace {

// A repeated name still returns a fresh record, but that record is not stored. find_effect keeps
// giving the first one, its values stay unchanged by writes to the second, and the size stays 1.
TEST(ParticleLib, RepeatedNameKeepsTheFirstRecord) {
  cParticleLib lib;
  s_particle_effect* first = lib.add_effect("item_take0");
  ASSERT_NE(first, nullptr);
  // A new record starts with no flags and no image.
  EXPECT_EQ(first->flags, 0);
  EXPECT_EQ(first->image, nullptr);
  first->damping = 0.9f;
  first->cycles = 3;

  s_particle_effect* second = lib.add_effect("item_take0");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  second->damping = 0.1f;
  second->cycles = 7;

  EXPECT_EQ(lib.find_effect("item_take0"), first);
  EXPECT_EQ(first->damping, 0.9f);
  EXPECT_EQ(first->cycles, 3);
  EXPECT_EQ(lib.size(), 1u);
}

// Names compare byte for byte. "spark" and "Spark" are separate entries, while other case
// variants, prefixes, longer names, a leading space and the empty string all miss.
TEST(ParticleLib, NamesAreExactAndCaseSensitive) {
  cParticleLib lib;
  s_particle_effect* lower = lib.add_effect("spark");
  s_particle_effect* upper = lib.add_effect("Spark");
  EXPECT_NE(lower, upper);
  EXPECT_EQ(lib.find_effect("spark"), lower);
  EXPECT_EQ(lib.find_effect("Spark"), upper);
  for (const char* miss : {"SPARK", "spar", "sparks", " spark", ""}) {
    EXPECT_EQ(lib.find_effect(miss), nullptr) << '"' << miss << '"';
  }
  // A null name is refused by both find and add.
  EXPECT_EQ(lib.find_effect(nullptr), nullptr);
  EXPECT_EQ(lib.add_effect(nullptr), nullptr);
}

// The global calls act on g_particle_lib, so the test clears it at the start and again at the end
// to keep other tests' entries out.
TEST(ParticleLib, GlobalEntryPointsAndClear) {
  clear_particle_effects();
  s_particle_effect* a = add_particle_effect("glow_a");
  s_particle_effect* b = add_particle_effect("glow_b");
  EXPECT_EQ(find_particle_effect("glow_a"), a);
  EXPECT_EQ(find_particle_effect("glow_b"), b);
  clear_particle_effects();
  EXPECT_EQ(find_particle_effect("glow_a"), nullptr);
  EXPECT_EQ(find_particle_effect("glow_b"), nullptr);
  EXPECT_EQ(g_particle_lib.size(), 0u);
  // A name cleared away can be defined anew.
  EXPECT_NE(add_particle_effect("glow_a"), nullptr);
  clear_particle_effects();
}

TEST(ParticleLib, InitParticleParamsFillsEveryField) {
  e_engine::s_texture image;
  s_particle_effect effect;
  effect.start.alpha = 3.0f;
  effect.finish.scale = 9.0f;
  effect.pivot[0] = 0.7f;
  effect.floor_y = 40.0f;
  effect.sine_period = 5;
  const float force[2] = {0.25f, -1.5f};
  // These fields were preset to odd values, so each check below proves that init overwrites them.
  // Flags 0x12345 keep only the low 16 bits, giving 0x2345.
  init_particle_params(&effect, &image, 0x12345u, 0.95f, 0.3f, force, 2);
  EXPECT_EQ(effect.image, &image);
  EXPECT_EQ(effect.flags, 0x2345u);  // the low 16 bits
  EXPECT_EQ(effect.damping, 0.95f);
  EXPECT_EQ(effect.centre_fraction, 0.3f);
  EXPECT_EQ(effect.force[0], 0.25f);
  EXPECT_EQ(effect.force[1], -1.5f);
  EXPECT_EQ(effect.cycles, 2);
  // Start, centre and finish all reset to scale 1, no rotation, and full 255 colour and alpha.
  for (const s_particle_key_state* s : {&effect.start, &effect.centre, &effect.finish}) {
    EXPECT_EQ(s->scale, 1.0f);
    EXPECT_EQ(s->rotation, 0.0f);
    EXPECT_EQ(s->red, 255.0f);
    EXPECT_EQ(s->green, 255.0f);
    EXPECT_EQ(s->blue, 255.0f);
    EXPECT_EQ(s->alpha, 255.0f);
  }
  EXPECT_EQ(effect.pivot[0], 0.0f);
  EXPECT_EQ(effect.pivot[1], 0.0f);
  EXPECT_EQ(effect.floor_y, 0.0f);
  EXPECT_EQ(effect.sine_period, 0);
  EXPECT_EQ(effect.sine_amplitude, 0.0f);
}

}  // namespace
