// The hint glint: sparkles spawn inside the target, a live sparkle never
// moves, they fade in and out, and reset kills them.
#include "game_shell/scenes/help_particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine_library/maths/random.h"
#include "testkit/fake_textures.h"
#include "testkit/recording_graph.h"
#include "tests/game_shell/scene_world.h"

namespace {

using velmora_test::scene_world;

// A plain node covering x 100..200, y 50..90 on the screen.
e_gui::t_s_obj* make_target(scene_world& world) {
  auto* target = world.add<e_gui::t_s_obj>("target");
  // The corners are (100,90), (100,50), (200,90), (200,50), giving x 100..200 and y 50..90.
  target->current_frame.quad = s_corner_quad{100.0f, 90.0f, 100.0f, 50.0f, 200.0f, 90.0f, 200.0f, 50.0f};
  target->updating = 0;  // its quad stays as set
  return target;
}

TEST(help_particles, sparkles_spawn_inside_the_target_and_never_jump) {
  scene_world world;
  // Resetting the random state makes the spawn sequence the same on every run.
  g_rand_state.reset();
  e_gui::t_s_obj* target = make_target(world);
  s_help_particles glint;
  // A null target is ignored: target stays null and nothing runs.
  glint.start(nullptr, 1.0f);
  EXPECT_EQ(glint.target, nullptr);
  glint.start(target, 2.0f);

  std::map<int, std::pair<float, float>> alive;  // record -> its point while it lives
  int spawned = 0;
  for (int step = 0; step < 200; ++step) {
    glint.step(10);
    for (int i = 0; i < s_help_particles::k_sparkles; ++i) {
      const s_help_particles::s_sparkle& s = glint.sparkles[i];
      // A dead slot is erased, so a later spawn in the same slot counts as new.
      if (s.remaining_ms <= 0) {
        alive.erase(i);
        continue;
      }
      EXPECT_GE(s.x, 100.0f);
      EXPECT_LE(s.x, 200.0f);
      EXPECT_GE(s.y, 50.0f);
      EXPECT_LE(s.y, 90.0f);
      // Each lifetime is drawn from 500..700 ms.
      EXPECT_GE(s.total_ms, 500);
      EXPECT_LE(s.total_ms, 700);
      const auto found = alive.find(i);
      if (found == alive.end()) {
        alive[i] = {s.x, s.y};
        ++spawned;
      } else {
        ASSERT_EQ(found->second, std::make_pair(s.x, s.y)) << "sparkle " << i << " moved at step " << step;
      }
    }
  }
  // About one sparkle every 1..5 steps while the glint runs.
  EXPECT_GT(spawned, 30);
  glint.reset();
  EXPECT_EQ(glint.remaining, 0.0f);
  for (const auto& s : glint.sparkles) EXPECT_LE(s.remaining_ms, 0);
  // After reset the remaining time is 0, so a step spawns nothing.
  glint.step(10);
  for (const auto& s : glint.sparkles) EXPECT_LE(s.remaining_ms, 0);
}

TEST(help_particles, the_glint_stops_spawning_when_its_time_is_up) {
  scene_world world;
  e_gui::t_s_obj* target = make_target(world);
  s_help_particles glint;
  glint.start(target, 0.1f);
  // 100 steps are 1 s, well past 0.1 s plus the longest 700 ms lifetime.
  for (int step = 0; step < 100; ++step) glint.step(10);
  // Every sparkle lives at most 700 ms: one second later all are dead.
  for (const auto& s : glint.sparkles) EXPECT_LE(s.remaining_ms, 0);
  EXPECT_EQ(glint.remaining, 0.0f);
}

}  // namespace

namespace {

// A sparkle's alpha is round(sin(remaining/total × π) × 128), so halfway through, sin(π/2) = 1
// gives 128.
TEST(help_particles, each_live_sparkle_is_drawn_once_brightest_halfway) {
  scene_world world;
  velmora_test::recording_graph graph;
  velmora_test::fake_textures textures(graph);
  e_gui::t_s_obj* target = make_target(world);
  s_help_particles glint;
  glint.texture = textures.make_texture(8, 8);
  glint.owns_texture = 0;
  float centre[2] = {0.0f, 0.0f};
  glint.fit_rect_to_cell(centre);
  glint.start(target, 5.0f);
  for (int step = 0; step < 40; ++step) glint.step(10);
  std::vector<uint32_t> expected_alpha;
  // Expected alphas are gathered from the last slot down, the order draw emits them in.
  for (int i = s_help_particles::k_sparkles - 1; i >= 0; --i) {
    const auto& s = glint.sparkles[i];
    if (s.remaining_ms <= 0) continue;
    const double angle = static_cast<double>(s.remaining_ms) / s.total_ms * 3.14159265358979;
    expected_alpha.push_back(static_cast<uint32_t>(std::lround(std::sin(angle) * 128.0)));
  }
  ASSERT_GT(expected_alpha.size(), 3u);
  graph.clear_records();
  glint.draw();
  // One quad per live sparkle, no more.
  ASSERT_EQ(graph.draws.size(), expected_alpha.size());
  for (size_t i = 0; i < graph.draws.size(); ++i) {
    ASSERT_FALSE(graph.draws[i].xyz.empty());
    EXPECT_NEAR(static_cast<double>(graph.draws[i].xyz[0].diffuse >> 24), expected_alpha[i], 1.0) << i;
  }
  EXPECT_EQ(glint.colour[3], 255) << "the sprite's own alpha is put back";
}

}  // namespace
