// The particle engine: emitter counts and timing, particle life, floor rules,
// key interpolation over cycles, the guards against NaN and overflow, the
// free-slot rule of a full pool, and drawing through the recording renderer.
#include "effects/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/draw_services.h"
#include "effects/particle_lib.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "testkit/recording_graph.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

s_particle_effect plain_effect(unsigned flags = particle_flag_taken) {
  s_particle_effect effect;
  init_particle_params(&effect, nullptr, flags, 1.0f, 0.5f, nullptr, 1);
  return effect;
}

s_particle_domain point(float x, float y) {
  s_particle_domain d;
  d.set_point(x, y);
  return d;
}

// A white width x height image, written as a TGA and loaded through the cache.
e_engine::s_texture* white_image(e_engine::s_texture_cache& cache, velmora_test::temp_dir& dir, const char* name,
                                 int width, int height) {
  const tools::s_canvas canvas(width, height, {0xFF, 0xFF, 0xFF, 0xFF});
  const std::string path = dir.write(name, tools::encode_tga(canvas, {32, false, true}));
  return cache.load_texture(path.c_str(), false);
}

int live_in_list(const cParticleSystem& system) {
  int n = 0;
  for (const s_particle_record* p = system.oldest(); p != nullptr; p = p->next) ++n;
  return n;
}

// [emission counts]

TEST(ParticleEmitter, CountsOfBurstAndTimedEmitters) {
  struct checkpoint {
    int steps;  // total system steps so far
    int live;
    bool active;
  };
  struct emitter_case {
    const char* what;
    int duration;
    float rate;
    std::vector<checkpoint> checkpoints;
  };
  const emitter_case cases[] = {
      {"burst of 10", 0, 10.0f, {{1, 10, false}, {2, 10, false}, {5, 10, false}}},
      // elapsed * 100 / 1000 per step: one particle every 10 ms, 100 in 1000 ms.
      {"100 per second for 1000 ms", 1000, 100.0f,
       {{1, 1, true}, {2, 2, true}, {3, 3, true}, {99, 99, true}, {100, 100, false}, {120, 100, false}}},
      // 25 per second: rint(0.25) = 0, rint(0.5) = 0 (ties to even), rint(0.75) = 1.
      {"25 per second", 1000, 25.0f, {{1, 0, true}, {2, 0, true}, {3, 1, true}, {4, 1, true}, {100, 25, false}}},
  };
  const s_particle_effect effect = plain_effect();
  for (const emitter_case& c : cases) {
    SCOPED_TRACE(c.what);
    cParticleSystem system;
    system.init(500, 4);
    s_emitter_record* emitter = system.get_free_emitter();
    ASSERT_EQ(emitter->start(c.duration, c.rate, &effect, point(10, 20), point(0, 0), 100000, 0, 0), 0);
    int steps = 0;
    for (const checkpoint& at : c.checkpoints) {
      while (steps < at.steps) {
        system.update();
        ++steps;
      }
      SCOPED_TRACE("after " + std::to_string(steps) + " steps");
      EXPECT_EQ(system.live_count(), at.live);
      EXPECT_EQ(live_in_list(system), at.live);
      EXPECT_EQ(emitter->active(), at.active);
    }
  }
}

TEST(ParticleEmitter, StartDelayHoldsTheEmitterStillThenEmits) {
  const s_particle_effect effect = plain_effect();
  cParticleSystem system;
  system.init(100, 1);
  s_emitter_record* emitter = system.get_free_emitter();
  ASSERT_EQ(emitter->start(1000, 100.0f, &effect, point(10, 20), point(0, 0), 100000, 0, 50), 0);
  emitter->vx = 2.0f;
  for (int step = 1; step <= 4; ++step) {
    EXPECT_EQ(emitter->update(0), -1) << "step " << step;
    EXPECT_EQ(emitter->x, 10.0f) << "step " << step;
  }
  EXPECT_EQ(system.live_count(), 0);
  // Fifth step: elapsed 0, the emitter moves, rint(0) = 0 particles.
  EXPECT_EQ(emitter->update(0), 1000);
  EXPECT_EQ(emitter->x, 12.0f);
  EXPECT_EQ(system.live_count(), 0);
  emitter->update(0);
  EXPECT_EQ(system.live_count(), 1);
}

TEST(ParticleEmitter, StartingWithoutAnEffectLeavesItIdle) {
  velmora_test::log_capture log;
  cParticleSystem system;
  system.init(10, 1);
  s_emitter_record* emitter = system.get_free_emitter();
  EXPECT_EQ(emitter->start(0, 5.0f, nullptr, point(0, 0), point(0, 0), 100, 0, 0), -1);
  EXPECT_FALSE(emitter->active());
  emitter->update(0);
  system.update();
  EXPECT_EQ(system.live_count(), 0);
  EXPECT_TRUE(log.contains("without an effect"));
}

TEST(ParticleEmitter, EndlessClockRunsPast32Bits) {
  const s_particle_effect effect = plain_effect();
  cParticleSystem system;
  system.init(10, 1);
  s_emitter_record* emitter = system.get_free_emitter();
  ASSERT_EQ(emitter->start(-1, 100.0f, &effect, point(0, 0), point(0, 0), 100000, 0, 0), 0);
  // About 58 days of running: 5e9 ms, 5e8 particles placed so far.
  emitter->clock = 5'000'000'000;
  emitter->emitted = 500'000'000;
  emitter->update(0);
  EXPECT_EQ(emitter->clock, 5'000'000'010);
  EXPECT_EQ(system.live_count(), 1);
  EXPECT_EQ(emitter->emitted, 500'000'001);
  EXPECT_TRUE(emitter->active());
}

TEST(ParticleEmitter, BoxEmitterStartsAtTheCentreAndSpawnsInside) {
  const s_particle_effect effect = plain_effect();
  cParticleSystem system;
  system.init(200, 1);
  s_particle_domain box;
  box.set_box(200, 150, 100, 100);  // corners in either order
  s_emitter_record* emitter = system.get_free_emitter();
  ASSERT_EQ(emitter->start(0, 200.0f, &effect, box, point(0, 0), 1000, 0, 0), 0);
  EXPECT_EQ(emitter->x, 150.0f);
  EXPECT_EQ(emitter->y, 125.0f);
  system.update();
  ASSERT_EQ(system.live_count(), 200);
  float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
  for (const s_particle_record* p = system.oldest(); p != nullptr; p = p->next) {
    min_x = std::min(min_x, p->x);
    max_x = std::max(max_x, p->x);
    min_y = std::min(min_y, p->y);
    max_y = std::max(max_y, p->y);
  }
  EXPECT_GE(min_x, 100.0f);
  EXPECT_LT(max_x, 200.0f);
  EXPECT_GE(min_y, 100.0f);
  EXPECT_LT(max_y, 150.0f);
  // 200 uniform samples spread over most of the box.
  EXPECT_LT(min_x, 120.0f);
  EXPECT_GT(max_x, 180.0f);
}

// [particles]

TEST(ParticleSystem, LifeOf100LivesTenStepsAndDiesOnTheEleventh) {
  const s_particle_effect effect = plain_effect();
  cParticleSystem system;
  system.init(10, 1);
  ASSERT_EQ(system.get_free_emitter()->start(0, 1.0f, &effect, point(0, 0), point(0, 0), 100, 0, 0), 0);
  system.update();  // emitted with age 0
  ASSERT_EQ(system.live_count(), 1);
  for (int step = 1; step <= 10; ++step) {
    system.update();
    ASSERT_EQ(system.live_count(), 1) << "step " << step;
  }
  EXPECT_EQ(system.oldest()->age, 100);
  system.update();
  EXPECT_EQ(system.live_count(), 0);
  EXPECT_EQ(system.oldest(), nullptr);
  EXPECT_EQ(system.particle(0)->flags, 0);
}

TEST(ParticleSystem, FloorRules) {
  struct floor_case {
    const char* what;
    unsigned flags;
    float y, vy;
    bool survives;
    float y_after, vy_after;
  };
  // Floor 500, force y 1, damping 0.5: a survivor's vy becomes (vy + 1) * 0.5.
  const floor_case cases[] = {
      {"bounce reverses before force", particle_flag_bounce, 490, 20, true, 500, -9.5f},
      {"bounce above the floor", particle_flag_bounce, 400, 20, true, 420, 10.5f},
      {"dies below", particle_flag_die_below, 490, 20, false, 0, 0},
      {"alive above when dying below", particle_flag_die_below, 490, 5, true, 495, 3.0f},
      {"dies above", particle_flag_die_above, 510, -20, false, 0, 0},
      {"bounce beats dying below", particle_flag_bounce | particle_flag_die_below, 490, 20, true, 500, -9.5f},
  };
  for (const floor_case& c : cases) {
    SCOPED_TRACE(c.what);
    s_particle_effect effect = plain_effect(particle_flag_taken | c.flags);
    effect.floor_y = 500.0f;
    effect.force[1] = 1.0f;
    effect.damping = 0.5f;
    cParticleSystem system;
    system.init(4, 1);
    s_particle_record* p = system.take_free_slot();
    ASSERT_NE(p, nullptr);
    p->effect = &effect;
    p->flags = effect.flags;
    p->life = 1000;
    p->y = c.y;
    p->vy = c.vy;
    system.update();
    ASSERT_EQ(system.live_count(), c.survives ? 1 : 0);
    if (c.survives) {
      EXPECT_FLOAT_EQ(p->y, c.y_after);
      EXPECT_FLOAT_EQ(p->vy, c.vy_after);
    }
  }
}

TEST(ParticleSystem, FullPoolTakesTheFirstFreedSlotOnly) {
  const s_particle_effect old_effect = plain_effect();
  const s_particle_effect new_effect = plain_effect();
  cParticleSystem system;
  system.init(10, 2);
  for (int i = 0; i < 10; ++i) {
    s_particle_record* p = system.take_free_slot();
    ASSERT_EQ(p, system.particle(i));
    p->effect = &old_effect;
    p->flags = old_effect.flags;
    p->life = i == 3 ? 5 : 100000;  // slot 3 dies in the first step
  }
  EXPECT_EQ(system.take_free_slot(), nullptr);
  s_emitter_record* emitter = system.get_free_emitter();
  ASSERT_EQ(emitter->start(1000, 500.0f, &new_effect, point(0, 0), point(0, 0), 100000, 0, 0), 0);
  system.update();  // particles first (slot 3 frees), then the emitter: 5 due, 1 placed
  EXPECT_EQ(system.live_count(), 10);
  EXPECT_EQ(system.particle(3)->effect, &new_effect);
  EXPECT_EQ(emitter->emitted, 1);
  // The refilled slot is the newest particle: the end of the live list.
  const s_particle_record* last = system.oldest();
  while (last->next != nullptr) last = last->next;
  EXPECT_EQ(last, system.particle(3));
  // Nothing frees: the timed emitter keeps trying without placing more.
  system.update();
  EXPECT_EQ(system.live_count(), 10);
  EXPECT_EQ(emitter->emitted, 1);
}

// Slots are made in chunks as the pool fills (64, 128, then the rest of 300):
// a record never moves once handed out, and the first free slot is still the
// lowest one, on either side of a chunk's border.
TEST(ParticleSystem, SlotsStayPutAndTheLowestFreeIsTakenAcrossChunks) {
  const s_particle_effect effect = plain_effect();
  cParticleSystem system;
  system.init(300, 1);
  EXPECT_EQ(system.particle(0), nullptr) << "no slot before one is needed";
  std::vector<s_particle_record*> taken;
  const std::vector<int> dying = {63, 64, 191, 192, 299};
  for (int i = 0; i < 300; ++i) {
    s_particle_record* p = system.take_free_slot();
    ASSERT_NE(p, nullptr) << i;
    p->effect = &effect;
    p->flags = effect.flags;
    p->life = std::find(dying.begin(), dying.end(), i) != dying.end() ? 5 : 100000;
    taken.push_back(p);
  }
  EXPECT_EQ(system.take_free_slot(), nullptr);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(system.particle(i), taken[static_cast<size_t>(i)]) << i;
  system.update();
  EXPECT_EQ(system.live_count(), 295);
  for (const int slot : dying) EXPECT_EQ(system.take_free_slot(), taken[static_cast<size_t>(slot)]) << slot;
  EXPECT_EQ(system.take_free_slot(), nullptr);
}

// Systems sharing a pool: what one holds alive is what the others cannot take,
// and a particle that dies gives its place back to any of them.
TEST(ParticleSystem, ASharedPoolCountsWhatIsAliveInEverySystem) {
  const s_particle_effect effect = plain_effect();
  s_particle_share share{4, 2};
  auto a = std::make_unique<cParticleSystem>();
  cParticleSystem b;
  a->set_share(&share);
  b.set_share(&share);
  a->init(100, 10);
  b.init(100, 10);
  for (int i = 0; i < 4; ++i) {
    s_particle_record* p = a->take_free_slot();
    ASSERT_NE(p, nullptr);
    p->effect = &effect;
    p->flags = effect.flags;
    p->life = i == 0 ? 5 : 100000;
  }
  EXPECT_EQ(b.take_free_slot(), nullptr);
  EXPECT_EQ(b.take_share_refusals(), 1u);
  EXPECT_EQ(b.take_share_refusals(), 0u) << "the call clears it";
  a->update();  // one of a's dies
  EXPECT_EQ(share.particles, 3u);
  EXPECT_NE(b.take_free_slot(), nullptr);
  EXPECT_EQ(share.particles, 4u);
  // Emitter records likewise: two for the whole share.
  EXPECT_NE(a->get_free_emitter(), nullptr);
  EXPECT_NE(b.emitter(0), nullptr);
  EXPECT_EQ(b.emitter(1), nullptr);
  EXPECT_EQ(b.take_share_refusals(), 2u);
  // A system freed gives back all it held.
  a.reset();
  EXPECT_EQ(share.particles, 1u);
  EXPECT_EQ(share.emitters, 1u);
  EXPECT_NE(b.emitter(1), nullptr);
}

TEST(ParticleSystem, InitBoundsAndFreeEmitters) {
  cParticleSystem empty;
  EXPECT_EQ(empty.get_free_emitter(), nullptr);
  empty.update();
  empty.draw();

  cParticleSystem system;
  EXPECT_EQ(system.init(0, -3), 0);
  EXPECT_EQ(system.max_particles(), 1);
  EXPECT_EQ(system.emitter_count(), 1);

  const s_particle_effect effect = plain_effect();
  system.init(5, 2);
  EXPECT_EQ(system.get_free_emitter(), system.emitter(0));
  system.emitter(0)->start(-1, 1.0f, &effect, point(0, 0), point(0, 0), 10, 0, 0);
  EXPECT_EQ(system.get_free_emitter(), system.emitter(1));
  system.emitter(1)->start(-1, 1.0f, &effect, point(0, 0), point(0, 0), 10, 0, 0);
  EXPECT_EQ(system.get_free_emitter(), system.emitter(0));  // all busy: the first
  EXPECT_EQ(system.emitter(1)->owner, &system);
}

TEST(ParticleSystem, RemoveParticlesOfOneEffect) {
  const s_particle_effect a = plain_effect();
  const s_particle_effect b = plain_effect();
  cParticleSystem system;
  system.init(10, 2);
  system.emitter(0)->start(0, 3.0f, &a, point(0, 0), point(0, 0), 1000, 0, 0);
  system.emitter(1)->start(0, 2.0f, &b, point(0, 0), point(0, 0), 1000, 0, 0);
  system.update();
  ASSERT_EQ(system.live_count(), 5);
  system.remove_particles_of(&a);
  EXPECT_EQ(system.live_count(), 2);
  for (const s_particle_record* p = system.oldest(); p != nullptr; p = p->next) EXPECT_EQ(p->effect, &b);
  // Freed slots are found again from slot 0.
  EXPECT_EQ(system.take_free_slot(), system.particle(0));
}

// [look]

class ParticleLook : public ::testing::Test {
 protected:
  void SetUp() override {
    image.width = 32;
    image.height = 64;
    image.sheet_columns = 1;
    image.sheet_rows = 4;  // cell 32 x 16
    effect = plain_effect();
    effect.image = &image;
  }
  s_particle_look look(int64_t age, int64_t life, const float factor[3] = nullptr) {
    static constexpr float k_ones[3] = {1.0f, 1.0f, 1.0f};
    s_particle_look out{};
    EXPECT_TRUE(particle_look(&effect, age, life, 0.0f, factor != nullptr ? factor : k_ones, tint, &out));
    return out;
  }

  e_engine::s_texture image;
  s_particle_effect effect;
  float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

TEST_F(ParticleLook, TwoCyclesPassStartCentreFinishTwice) {
  effect.cycles = 2;
  effect.centre_fraction = 0.5f;
  effect.start.scale = 1.0f;
  effect.centre.scale = 2.0f;
  effect.finish.scale = 3.0f;
  effect.start.alpha = 0.0f;
  effect.centre.alpha = 200.0f;
  effect.finish.alpha = 100.0f;
  effect.centre.rotation = 1.0f;  // radians: 57.295776 degrees at the centre
  struct at {
    int age;
    float scale;
    uint32_t alpha;
    float angle;
  };
  // Life 1000, two cycles: f = frac(2 * age / 1000).
  const at cases[] = {
      {0, 1.0f, 0, 0.0f},          {125, 1.5f, 100, 28.647888f}, {250, 2.0f, 200, 57.295776f},
      {375, 2.5f, 150, 28.647888f}, {500, 1.0f, 0, 0.0f},         {625, 1.5f, 100, 28.647888f},
      {750, 2.0f, 200, 57.295776f}, {875, 2.5f, 150, 28.647888f},
  };
  for (const at& c : cases) {
    SCOPED_TRACE("age " + std::to_string(c.age));
    const s_particle_look l = look(c.age, 1000);
    EXPECT_FLOAT_EQ(l.size[0], 32.0f * c.scale);
    EXPECT_FLOAT_EQ(l.size[1], 16.0f * c.scale);
    EXPECT_FLOAT_EQ(l.offset[0], -16.0f * c.scale);
    EXPECT_FLOAT_EQ(l.offset[1], -8.0f * c.scale);
    EXPECT_NEAR(l.angle_deg, c.angle, 1e-3f);
    EXPECT_EQ(l.diffuse, c.alpha << 24 | 0x00FFFFFFu);
  }
}

TEST_F(ParticleLook, GuardsAgainstZeroLifeZeroCentreBadSheetsAndOverflow) {
  effect.start.alpha = 10.0f;
  effect.centre.alpha = 20.0f;
  effect.finish.alpha = 30.0f;

  // Life 0 and centre fraction 0: no division by zero, the centre state at f = 0.
  effect.centre_fraction = 0.0f;
  EXPECT_EQ(look(0, 0).diffuse, 20u << 24 | 0x00FFFFFFu);
  EXPECT_EQ(look(10, -5).diffuse, 20u << 24 | 0x00FFFFFFu);
  // Centre fraction 0 halfway through a life: centre -> finish.
  EXPECT_EQ(look(50, 100).diffuse, 25u << 24 | 0x00FFFFFFu);

  // Channels clamp to 0..255 rather than wrapping.
  effect.centre_fraction = 1.0f;
  effect.start.red = 300.0f;
  effect.start.green = -40.0f;
  const float factors[3] = {1.0f, 1.0f, 2.0f};
  effect.start.blue = 200.0f;
  EXPECT_EQ(look(0, 100, factors).diffuse, 10u << 24 | 0xFF0000u | 0x0000FFu);

  // Sheet counts below 1 count as 1.
  image.sheet_columns = 0;
  image.sheet_rows = -2;
  const s_particle_look whole = look(0, 100);
  EXPECT_FLOAT_EQ(whole.size[0], 32.0f);
  EXPECT_FLOAT_EQ(whole.size[1], 64.0f);

  // The pivot flag takes the factors: 0 pivots on the top-left corner.
  effect.flags |= particle_flag_pivot;
  effect.pivot[0] = effect.pivot[1] = 0.0f;
  EXPECT_FLOAT_EQ(look(0, 100).offset[0], 0.0f);
  effect.pivot[0] = effect.pivot[1] = 0.25f;
  EXPECT_FLOAT_EQ(look(0, 100).offset[1], -16.0f);

  // No image: nothing to draw.
  s_particle_look out{};
  effect.image = nullptr;
  EXPECT_FALSE(particle_look(&effect, 0, 100, 0.0f, factors, tint, &out));
  EXPECT_FALSE(particle_look(nullptr, 0, 100, 0.0f, factors, tint, &out));
}

TEST_F(ParticleLook, TintScalesColourAndAlpha) {
  effect.centre_fraction = 1.0f;
  tint[0] = 0.5f;
  tint[3] = 128.0f / 255.0f;
  // rint(255 * 0.5) = 128 (127.5 ties to even), rint(255 * 128 / 255) = 128.
  EXPECT_EQ(look(0, 100).diffuse, 0x8080FFFFu);
}

// [drawing]

TEST(ParticleDraw, LiveParticlesDrawThroughTheRecordingRenderer) {
  velmora_test::recording_graph graph;
  velmora_test::temp_dir dir;
  e_engine::s_texture_cache cache;
  ASSERT_TRUE(cache.init());
  e_engine::s_texture* image = white_image(cache, dir, "dot.tga", 16, 8);
  ASSERT_NE(image, nullptr);

  s_particle_effect lit = plain_effect(particle_flag_taken | particle_flag_additive);
  lit.image = image;
  lit.centre_fraction = 1.0f;
  lit.start.alpha = 128.0f;
  s_particle_effect blank = plain_effect();  // no image: never drawn

  cParticleSystem system;
  system.init(10, 2);
  s_emitter_record* e = system.get_free_emitter();
  ASSERT_EQ(e->start(0, 1.0f, &lit, point(100, 50), point(0, 0), 1000, 0, 0), 0);
  e->rotation_range = 0.0f;
  system.emitter(1)->start(0, 3.0f, &blank, point(0, 0), point(0, 0), 1000, 0, 0);
  system.update();
  ASSERT_EQ(system.live_count(), 4);

  set_gui_view(&graph);
  graph.clear_records();
  system.draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  const auto& call = graph.draws[0];
  ASSERT_EQ(call.format, velmora_test::recording_graph::layout::rhw);
  ASSERT_EQ(call.count(), 6);
  float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
  for (const e_engine::s_port_vertex& v : call.rhw) {
    min_x = std::min(min_x, v.x);
    max_x = std::max(max_x, v.x);
    min_y = std::min(min_y, v.y);
    max_y = std::max(max_y, v.y);
    EXPECT_EQ(v.diffuse, 0x80FFFFFFu);
    EXPECT_EQ(v.specular, 0xFF000000u);
  }
  // A 16 x 8 image centred on (100, 50) in GUI space.
  EXPECT_FLOAT_EQ(min_x, 92.0f);
  EXPECT_FLOAT_EQ(max_x, 108.0f);
  EXPECT_FLOAT_EQ(min_y, 46.0f);
  EXPECT_FLOAT_EQ(max_y, 54.0f);
  ASSERT_FALSE(graph.blend_calls.empty());
  EXPECT_EQ(graph.blend_calls.back(), e_engine::k_blend_add);
}

// The draw works an effect's part of the look out once for each run of one
// effect along the list: particles of three effects taking turns must each be
// drawn with their own effect's cell and sheet band, and the imageless one not at all.
TEST(ParticleDraw, EffectsTakingTurnsAlongTheListEachDrawWithTheirOwnImage) {
  velmora_test::recording_graph graph;
  velmora_test::temp_dir dir;
  e_engine::s_texture_cache cache;
  ASSERT_TRUE(cache.init());
  e_engine::s_texture* dot = white_image(cache, dir, "dot.tga", 16, 8);
  e_engine::s_texture* sheet = white_image(cache, dir, "sheet.tga", 32, 64);
  ASSERT_NE(dot, nullptr);
  ASSERT_NE(sheet, nullptr);
  sheet->sheet_rows = 4;  // cell 32 x 16, frame 0 the top quarter

  s_particle_effect small = plain_effect();
  small.image = dot;
  s_particle_effect blank = plain_effect();  // no image: never drawn
  s_particle_effect large = plain_effect();
  large.image = sheet;
  const s_particle_effect* effects[3] = {&small, &blank, &large};

  cParticleSystem system;
  system.init(30, 3);
  for (int i = 0; i < 3; ++i) {
    s_emitter_record* e = system.emitter(i);
    ASSERT_EQ(e->start(-1, 100.0f, effects[i], point(100, 50), point(0, 0), 1000, 0, 0), 0);
    e->rotation_range = 0.0f;
  }
  for (int step = 0; step < 4; ++step) system.update();
  std::vector<const s_particle_effect*> drawn;
  for (const s_particle_record* p = system.oldest(); p != nullptr; p = p->next) {
    if (p->effect != &blank) drawn.push_back(p->effect);
  }
  ASSERT_GE(drawn.size(), 4u);

  set_gui_view(&graph);
  graph.clear_records();
  system.draw();
  ASSERT_EQ(graph.draws.size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    const std::vector<e_engine::s_port_vertex>& v = graph.draws[i].rhw;
    ASSERT_EQ(v.size(), 6u);
    const bool is_small = drawn[i] == &small;
    // Corners 0 (top-left) and 2 (bottom-right) of the unturned quad.
    EXPECT_FLOAT_EQ(v[2].x - v[0].x, is_small ? 16.0f : 32.0f) << "sprite " << i;
    EXPECT_FLOAT_EQ(v[2].y - v[0].y, is_small ? 8.0f : 16.0f) << "sprite " << i;
    EXPECT_FLOAT_EQ(v[0].v, 0.0f) << "sprite " << i;
    EXPECT_FLOAT_EQ(v[2].v, is_small ? 1.0f : 0.25f) << "sprite " << i;
  }
}

// Deaths free slots all over the pool and new particles refill them: the step
// and the draw must still go through the live list's order, every step.
TEST(ParticleDraw, DrawOrderIsTheLiveListThroughDeathsRefillsAndRemovals) {
  velmora_test::recording_graph graph;
  velmora_test::temp_dir dir;
  e_engine::s_texture_cache cache;
  ASSERT_TRUE(cache.init());
  e_engine::s_texture* image = white_image(cache, dir, "dot.tga", 16, 8);
  ASSERT_NE(image, nullptr);
  s_particle_effect kept = plain_effect();
  kept.image = image;
  s_particle_effect removed = kept;

  cParticleSystem system;
  system.init(60, 2);
  s_particle_domain box;
  box.set_box(0, 0, 700, 500);
  for (int i = 0; i < 2; ++i) {
    s_emitter_record* e = system.emitter(i);
    ASSERT_EQ(e->start(-1, 900.0f, i == 0 ? &kept : &removed, box, point(0.5f, -0.25f), 30, 300, 0), 0);
    e->rotation_range = 0.0f;
  }
  set_gui_view(&graph);
  for (int step = 0; step < 80; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    if (step == 40) {
      // As when an effect dies: its emitter stops and its particles go.
      system.emitter(1)->flags = 0;
      system.remove_particles_of(&removed);
    }
    system.update();
    std::vector<const s_particle_record*> listed;
    for (const s_particle_record* p = system.oldest(); p != nullptr; p = p->next) listed.push_back(p);
    ASSERT_EQ(static_cast<int>(listed.size()), system.live_count());
    graph.clear_records();
    system.draw();
    ASSERT_EQ(graph.draws.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
      // Corners 0 and 2 of the unturned, centred quad lie about the position.
      const std::vector<e_engine::s_port_vertex>& v = graph.draws[i].rhw;
      ASSERT_EQ(v.size(), 6u);
      EXPECT_NEAR((v[0].x + v[2].x) * 0.5f, listed[i]->x, 1e-3f) << "sprite " << i;
      EXPECT_NEAR((v[0].y + v[2].y) * 0.5f, listed[i]->y, 1e-3f) << "sprite " << i;
    }
    if (step >= 40) {
      for (const s_particle_record* p : listed) ASSERT_NE(p->effect, &removed);
    }
  }
  // The pool was full and turned over, so the list ran through scattered slots.
  EXPECT_EQ(system.live_count(), 60);
}

}  // namespace
