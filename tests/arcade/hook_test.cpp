// The hook game on small maps made here: the hand's spin and throw (speed
// from the spin time, the inputs it ignores), the hook's catch, its losses
// (below the hand, on a wall, the flight limit) and bounces, the game's
// turns and time-out, and the mends: q of at least 1, acc_time of 0 or less,
// negative times, a rope spacing of 0 or less, a hook without a hand and a
// map without a hand. Files go into a temporary folder made current.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arcade/hook_game.h"
#include "arcade/hook_hand.h"
#include "arcade/hook_one.h"
#include "arcade/hook_scene.h"
#include "arcade/wall_grid.h"
#include "arcade/world.h"
#include "game_shell/scenes/type_factory.h"
#include "tests/arcade/map_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/arcade/preset_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using arcade_test::run_until;

constexpr float k_pi = 3.14159265f;

// The demo's values: q = 50 steps for a half turn, the hook circles from
// 200 ms, full speed, radius and throw speed after 800 ms of it.
const char* const k_hand_ini =
    "[main]\ncharge_time=500\nacc_time=800\nintro_time=500\nhand_radius=10\n"
    "[hook]\nphase=200\nradius=40\nrope_x=0\nrope_y=-50\nstart_rope_x=0\nstart_rope_y=0\n"
    "[dot]\nstep=8\n";
const char* const k_bullet_keys = "gravity=0.2\nvel_min=8\nvel_max=32\n";

struct hook_layout {
  bool hand = true;
  std::vector<s_point_f> hooks;  // hooks placed in the map
  std::vector<cWall> walls;
};

// hook.map: 2000 x 4000 (y from -2000 to 2000), the hand at (0, 0) with a
// 40 x 40 box (its bottom edge at y 20).
void write_hook_map(velmora_test::temp_dir& dir, const hook_layout& layout) {
  arcade_test::map_spec spec;
  spec.height = 4000;
  spec.protos = {{type_id::k_hook_hand, proto_flag::k_active}, {type_id::k_hook_one, proto_flag::k_active}};
  if (layout.hand) spec.instances.push_back({0, 0, 0, -20, -20, 40, 40});
  for (const s_point_f& p : layout.hooks) spec.instances.push_back({1, p.x, p.y, -8, -8, 16, 16});
  arcade_test::put_all_in_player_layer(spec);
  dir.write("data/arcade/maps/hook.map", arcade_test::map_bytes(spec));
  cWallGrid grid;
  grid.walls = layout.walls;
  const std::filesystem::path wrf = std::filesystem::current_path() / "data/arcade/maps/hook.wrf";
  std::filesystem::create_directories(wrf.parent_path());
  ASSERT_TRUE(write_wall_file(grid, wrf.string().c_str()));
}

struct counted_game : cHookGame {
  void on_complete() override { ++completes; }
  int completes = 0;
};

int alive_hooks(cWorld& world) {
  int n = 0;
  for (cInstance* i : world.instances) {
    n += (i && i->type() == type_id::k_hook_one && i->has_flag(inst_flag::k_alive)) ? 1 : 0;
  }
  return n;
}

// The angle distance on the circle.
float circle_gap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 2.0f * k_pi);
  return std::min(d, 2.0f * k_pi - d);
}

class HookGame : public velmora_test::preset_fixture {
 protected:
  void SetUp() override {
    preset_fixture::SetUp();
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    arcade::register_hook_game();
    hook_image = image("hook", 16, 16);
  }
  void TearDown() override {
    game.reset();
    std::filesystem::current_path(previous);
    preset_fixture::TearDown();
  }

  counted_game& start(const hook_layout& layout = {}, const std::string& hand = k_hand_ini,
                      const std::string& bullet_keys = k_bullet_keys) {
    dir.write("data/arcade/objects/hook_hand/launcher.ini", hand);
    dir.write("data/arcade/objects/hook_hand/bullet.ini",
              "[main]\n" + bullet_keys + "name=" + hook_image +
                  "\nframes=1\ntime=100\nbbx=-8\nbby=-8\nbbxs=16\nbbys=16\nsprx=-8\nspry=-8\n");
    write_hook_map(dir, layout);
    ini_clear_cache();
    game = std::make_unique<counted_game>();
    return *game;
  }
  cHookHand& until_ready() {
    run_until(*game,
              [this] { return game->state == cHookGame::k_aiming && game->hand->swing_state == cHookHand::k_ready; });
    return *game->hand;
  }
  // A left-button press held for n world steps (the hand spins n times).
  void hold(int n) {
    game->button_down(0, 0, -1);
    for (int i = 0; i < n; ++i) game->tick();
  }
  // Holds until the hook's place on its circle is nearest `goal` after at
  // least min_steps; stays held.
  void hold_until_angle(float goal, int min_steps) {
    hold(min_steps);
    cHookHand& h = *game->hand;
    for (int i = 0; i < 500; ++i) {
      // The next step's angle: released now when it would be farther.
      const float turn = h.spin_speed(h.timer_ms + 10 - 200);
      const float gap = circle_gap(h.hook_angle, goal);
      if (gap <= turn && circle_gap(h.hook_angle + turn, goal) >= gap) return;
      game->tick();
    }
    ADD_FAILURE() << "angle not reached";
  }

  std::filesystem::path previous;
  std::string hook_image;
  std::unique_ptr<counted_game> game;
};

// [hand]

TEST_F(HookGame, TheThrowSpeedGrowsWithTheSpinTimeUpToVelMaxFromAccTimeOn) {
  struct throw_case {
    int steps;    // 10 ms each
    float speed;  // vel_min + 24 f, f = min(1, t / 800)
  };
  const throw_case cases[] = {{10, 11.0f}, {40, 20.0f}, {79, 31.7f}, {80, 32.0f}, {150, 32.0f}};
  for (const throw_case& c : cases) {
    start();
    cHookHand& h = until_ready();
    hold(c.steps);
    const float a = h.hook_angle;
    const s_point_f from = h.hook_point();
    game->button_up(0, 0, -1);
    ASSERT_NE(h.hook, nullptr) << c.steps;
    cHookOne& hook = *h.hook;
    // It flies the way the hook points on its circle.
    EXPECT_NEAR(hook.vel_x, c.speed * std::cos(a), 1e-3f) << c.steps;
    EXPECT_NEAR(hook.vel_y, c.speed * std::sin(a), 1e-3f) << c.steps;
    EXPECT_NEAR(hook.x, from.x, 1e-4f);
    EXPECT_NEAR(hook.y, from.y, 1e-4f);
    EXPECT_EQ(hook.hand, &h);
    EXPECT_EQ(hook.layer, h.layer);
    EXPECT_FALSE(h.loaded);
    EXPECT_EQ(h.swing_state, cHookHand::k_thrown);
    EXPECT_FLOAT_EQ(h.hand_angle, 0.0f);
  }
}

TEST_F(HookGame, AReleaseBeforePhaseThrowsStraightUpFromTheCircleCentre) {
  start();
  cHookHand& h = until_ready();
  EXPECT_FLOAT_EQ(h.hook_angle, -k_pi / 2.0f);
  hold(10);  // 100 ms: the hand turned, the hook not yet
  // The hand turned by sum over t = 10..100 of pi / 50 * t / 800.
  const float turned = k_pi / 50.0f * 550.0f / 800.0f;
  EXPECT_NEAR(h.hand_angle, turned, 1e-5f);
  EXPECT_FLOAT_EQ(h.hook_radius, 0.0f);
  game->button_up(0, 0, -1);
  ASSERT_NE(h.hook, nullptr);
  EXPECT_NEAR(h.hook->vel_x, 0.0f, 1e-5f);
  EXPECT_NEAR(h.hook->vel_y, -11.0f, 1e-5f);
  EXPECT_NEAR(h.hook->x, 10.0f * std::cos(turned), 1e-4f);
  EXPECT_NEAR(h.hook->y, 10.0f * std::sin(turned) - 50.0f, 1e-4f);
}

TEST_F(HookGame, InputDuringTheIntroAndWhileThrownChangesNothing) {
  start();
  run_until(*game, [this] { return game->state == cHookGame::k_aiming; });
  cHookHand& h = *game->hand;
  ASSERT_EQ(h.swing_state, cHookHand::k_intro);
  game->button_down(0, 0, -1);
  game->button_up(0, 0, -1);
  game->button_down(0, 0, 1);  // held into the ready state
  until_ready();
  game->tick();
  EXPECT_FALSE(h.charging);
  EXPECT_EQ(h.timer_ms, 0u);
  game->button_up(0, 0, 1);
  EXPECT_EQ(h.hook, nullptr);
  // While up the hand stands still and keeps its time.
  hold(30);
  game->button_up(0, 0, -1);
  ASSERT_NE(h.hook, nullptr);
  h.on_input(8, 1, 0);
  EXPECT_FALSE(h.charging);
}

// [hook]

TEST_F(HookGame, AFullThrowStraightUpIsCaughtAboveMinus1800AndCompletesOnce) {
  start();
  until_ready();
  hold_until_angle(1.5f * k_pi, 100);
  game->button_up(0, 0, -1);
  cHookOne* hook = game->hand->hook;
  ASSERT_NE(hook, nullptr);
  EXPECT_LT(hook->vel_y, -31.0f);
  run_until(
      *game, [this] { return game->state == cHookGame::k_finished; }, 300);
  EXPECT_EQ(hook->caught, 1);
  EXPECT_LT(hook->y, -1800.0f);
  EXPECT_EQ(hook->vel_x, 0.0f);
  EXPECT_EQ(hook->vel_y, 0.0f);
  EXPECT_NEAR(game->camera.target_y, hook->y, 1e-3f);  // the camera followed it
  EXPECT_EQ(game->completes, 1);
  const float caught_y = hook->y;
  for (int i = 0; i < 50; ++i) game->tick();
  EXPECT_EQ(hook->y, caught_y);
  EXPECT_EQ(game->completes, 1);
}

TEST_F(HookGame, ASlowThrowFallsBelowTheHandAndTheNextTurnBegins) {
  start();
  until_ready();
  hold(10);
  game->button_up(0, 0, -1);
  cHookOne* hook = game->hand->hook;
  ASSERT_NE(hook, nullptr);
  float peak = 0.0f;
  run_until(
      *game,
      [&] {
        if (game->hand->hook == nullptr) return true;
        peak = std::min(peak, hook->y);
        return false;
      },
      500);
  // 11 up at 0.2 a step: about 11^2 / 0.4 = 302 above the throw point (near -48).
  EXPECT_NEAR(peak, -48.0f - 302.0f, 15.0f);
  EXPECT_EQ(alive_hooks(*game->world), 0);
  run_until(
      *game, [this] { return game->state == cHookGame::k_aiming; }, 3);
  EXPECT_EQ(game->controlled_unit, game->hand);
  EXPECT_EQ(game->hand->swing_state, cHookHand::k_intro);
  EXPECT_EQ(game->completes, 0);
}

TEST_F(HookGame, AHookThrownDownwardIsLostAtOnce) {
  start();
  until_ready();
  hold_until_angle(0.5f * k_pi, 100);
  game->button_up(0, 0, -1);
  ASSERT_NE(game->hand->hook, nullptr);
  cHookOne* hook = game->hand->hook;
  EXPECT_GT(hook->vel_y, 31.0f);
  // Lost in the step its move takes it below the hand's bottom edge (y 20).
  float last_y = hook->y;
  run_until(
      *game,
      [&] {
        if (game->hand->hook == nullptr) return true;
        last_y = hook->y;
        return false;
      },
      5);
  EXPECT_LE(last_y, 20.0f);
  EXPECT_GT(last_y + 32.0f, 20.0f);
  EXPECT_EQ(alive_hooks(*game->world), 0);
}

TEST_F(HookGame, APassingWallBouncesTheHookAndAnyOtherWallLosesIt) {
  struct wall_case {
    uint8_t flags;
    bool lost;
  };
  for (const wall_case c :
       {wall_case{wall_flag::k_solid | wall_flag::k_no_hook, false}, wall_case{wall_flag::k_solid, true}}) {
    hook_layout layout;
    layout.walls = {cWall{1000, -300, -1000, -300, 0, c.flags}};  // right to left: a ceiling
    start(layout);
    until_ready();
    hold_until_angle(1.5f * k_pi, 100);
    game->button_up(0, 0, -1);
    cHookOne* hook = game->hand->hook;
    ASSERT_NE(hook, nullptr);
    run_until(
        *game, [&] { return game->hand->hook == nullptr || hook->vel_y > 0.0f; }, 100);
    EXPECT_EQ(game->hand->hook == nullptr, c.lost) << int(c.flags);
    if (!c.lost) {
      EXPECT_GT(hook->y, -300.0f);  // turned back below the wall
      EXPECT_NE(hook->spin, 0.0f);  // every contact sets a new spin
      EXPECT_LE(std::fabs(hook->spin), 10.0f);
    }
  }
}

TEST_F(HookGame, AHookRestingOnAPassingLedgeIsLostAfterThirtySecondsAndTheTurnEnds) {
  // A flat ledge that lets the hook pass (it only bounces) just above the
  // hand's bottom edge: a slow throw falls back onto it and settles there,
  // neither caught nor below the hand.
  hook_layout layout;
  layout.walls = {cWall{-100, -20, 100, -20, 0, wall_flag::k_solid | wall_flag::k_no_hook}};
  start(layout);
  until_ready();
  hold(10);
  game->button_up(0, 0, -1);
  cHookOne* hook = game->hand->hook;
  ASSERT_NE(hook, nullptr);
  const uint32_t thrown = game->clock_ms;
  run_until(
      *game, [&] { return game->clock_ms - thrown >= 20000; }, 3000);
  ASSERT_EQ(game->hand->hook, hook);
  EXPECT_NEAR(hook->y, -28.0f, 1.0f);  // its box's bottom on the ledge
  EXPECT_EQ(game->state, cHookGame::k_flying);
  run_until(
      *game, [this] { return game->hand->hook == nullptr; }, 2000);
  EXPECT_NEAR(static_cast<double>(game->clock_ms - thrown), 30000.0, 20.0);
  run_until(
      *game, [this] { return game->state == cHookGame::k_aiming; }, 3);
  EXPECT_EQ(alive_hooks(*game->world), 0);
}

TEST_F(HookGame, AHookThatNeverComesDownIsLostAfterThirtySecondsOfWorldTime) {
  // Thrown to the left and a little up (at 4 a step, without gravity) it
  // flies off the map, never below the hand nor up to the catching line, by
  // the two checks that count world time: its own, while the span from the
  // hand keeps it awake; the game's, once it is carried out of view with its
  // throw point and sleeps (sleeping units are not stepped).
  for (const bool carried_away : {false, true}) {
    SCOPED_TRACE(carried_away ? "asleep" : "awake");
    start({}, k_hand_ini, "gravity=0\nvel_min=4\nvel_max=4\n");
    until_ready();
    hold_until_angle(1.03f * k_pi, 100);
    game->button_up(0, 0, -1);
    cHookOne* hook = game->hand->hook;
    ASSERT_NE(hook, nullptr);
    EXPECT_LT(hook->vel_x, -3.9f);
    EXPECT_LT(hook->vel_y, -0.2f);
    EXPECT_GT(hook->vel_y, -0.6f);
    const uint32_t thrown = game->clock_ms;
    run_until(
        *game, [hook] { return hook->has_flag(inst_flag::k_awake); }, 3);
    if (carried_away) hook->set_position({hook->x + 20000.0f, hook->y});
    bool slept = false, woke = false;
    float farthest = 0.0f;
    run_until(
        *game,
        [&] {
          if (game->hand->hook != hook) return true;
          const bool awake = hook->has_flag(inst_flag::k_awake);
          woke = woke || (slept && awake);
          slept = slept || !awake;
          farthest = std::max(farthest, std::fabs(hook->x));
          return false;
        },
        4000);
    EXPECT_EQ(slept, carried_away);
    EXPECT_FALSE(woke);
    EXPECT_GT(farthest, 1000.0f);  // beside the view either way
    EXPECT_NEAR(static_cast<double>(game->clock_ms - thrown), 30000.0, 20.0);
    run_until(
        *game, [this] { return game->state == cHookGame::k_aiming; }, 3);
    EXPECT_EQ(alive_hooks(*game->world), 0);
  }
}

TEST_F(HookGame, HooksPlacedInTheMapHaveNoHandAndLeaveSafely) {
  // One rests on a flat passing ledge (only the flight limit ends it), one
  // lands on a catching ledge (lost at once, with no hand to tell).
  hook_layout layout;
  layout.hooks = {{-300.0f, -150.0f}, {300.0f, -150.0f}};
  layout.walls = {cWall{-400, -100, -200, -100, 0, wall_flag::k_solid | wall_flag::k_no_hook},
                  cWall{200, -100, 400, -100, 0, wall_flag::k_solid}};
  start(layout);
  // The intro's view starts at the world's top: out of view, they sleep.
  run_until(
      *game, [this] { return game->state == cHookGame::k_aiming; }, 400);
  run_until(
      *game, [this] { return alive_hooks(*game->world) == 1; }, 200);
  run_until(
      *game, [this] { return alive_hooks(*game->world) == 0; }, 4000);
  // The resting one lasts the 30 s of its flight, counted from its start.
  EXPECT_GE(game->clock_ms, 30000u);
  EXPECT_LE(game->clock_ms, 30020u);
  EXPECT_EQ(game->hand->hook, nullptr);
}

// [game]

TEST_F(HookGame, TheIntroSlidesFromTheWorldsTopEdgeDownToTheAimingView) {
  start();
  EXPECT_EQ(game->state, cHookGame::k_intro_pan);
  // From the view's top on the world's top (300 - 4000 / 2) to (0, 0): 1700
  // units at 0.05 per ms would take 34 s, limited to 3 s.
  EXPECT_FLOAT_EQ(game->pan_start_y, 300.0f - 2000.0f);
  EXPECT_FLOAT_EQ(game->pan_start_y + game->pan_delta_y, 0.0f);
  EXPECT_EQ(game->pan_duration_ms, 3000u);
  // Half way the ease has covered half the way; no control, no clock.
  for (int i = 0; i < 150; ++i) game->tick();
  EXPECT_EQ(game->state, cHookGame::k_intro_pan);
  EXPECT_NEAR(game->camera.target_y, -850.0f, 0.5f);
  EXPECT_EQ(game->controlled_unit, nullptr);
  EXPECT_EQ(game->elapsed_ms, 0u);
  for (int i = 0; i < 149; ++i) game->tick();
  EXPECT_EQ(game->state, cHookGame::k_intro_pan);
  game->tick();
  EXPECT_EQ(game->state, cHookGame::k_aiming);
  EXPECT_EQ(game->controlled_unit, game->hand);
  EXPECT_FLOAT_EQ(game->camera.target_y, 0.0f);
  EXPECT_TRUE(game->is_in_play());
}

TEST_F(HookGame, AimingStopsTheClockAt180000MsAndCompletesOneStepLater) {
  start();
  run_until(*game, [this] { return game->state == cHookGame::k_aiming; });
  const int steps = run_until(
      *game, [this] { return game->state == cHookGame::k_time_up; }, 20000);
  EXPECT_EQ(steps, 18000);
  EXPECT_EQ(game->elapsed_ms, 180000u);
  EXPECT_EQ(game->controlled_unit, nullptr);
  EXPECT_EQ(game->completes, 0);
  game->tick();
  EXPECT_EQ(game->completes, 1);
  EXPECT_EQ(game->state, cHookGame::k_finished);
  EXPECT_EQ(game->elapsed_ms, 180000u);
}

TEST_F(HookGame, WithoutAHandTheGameCompletesOnItsFirstStep) {
  hook_layout layout;
  layout.hand = false;
  velmora_test::log_capture log;
  start(layout);
  EXPECT_TRUE(log.contains("hook.map: the map has no hand (type 1021); the game ends at once"));
  EXPECT_EQ(game->hand, nullptr);
  EXPECT_EQ(game->completes, 0);  // not inside the constructor: no scene would hear it
  game->button_down(0, 0, -1);
  game->button_up(0, 0, -1);
  game->tick();
  EXPECT_EQ(game->completes, 1);
  game->tick();
  EXPECT_EQ(game->completes, 1);
}

// [mends of the preset]

TEST(HookHand, SpinSpeedKeepsQAtLeastOneAndTakesFullSpeedWithoutAccTime) {
  struct spin_case {
    int32_t charge_time, acc_time;
    uint32_t t;
    float speed;
  };
  const spin_case cases[] = {
      {500, 800, 400, k_pi / 50.0f * 0.5f}, {500, 800, 800, k_pi / 50.0f}, {500, 800, 5000, k_pi / 50.0f},
      {5, 800, 800, k_pi},   // q = 0 counts as 1: a half turn per step
      {500, 0, 10, k_pi / 50.0f},  // no spin-up: full speed at once
      // What the early return stands for: t / 0 is +inf and min(1, inf) is full
      // speed anyway, but a preset made in code may hold a negative acc_time,
      // which without it would spin the hand backwards.
      {500, -800, 400, k_pi / 50.0f},
  };
  for (const spin_case& c : cases) {
    cHookHandPreset preset;
    preset.charge_time = c.charge_time;
    preset.acc_time = c.acc_time;
    cHookHand hand;
    hand.preset = &preset;
    EXPECT_FLOAT_EQ(hand.spin_speed(c.t), c.speed) << c.charge_time << " " << c.acc_time << " " << c.t;
  }
}

TEST(HookHand, RopeDotsCoverTheLineAndASpacingOfZeroOrLessDrawsNone) {
  struct rope_case {
    float length;
    int32_t step;
    int dots;
  };
  const rope_case cases[] = {{40.0f, 8, 5}, {41.0f, 8, 6}, {7.0f, 8, 1},  {0.005f, 8, 1},
                             {0.0f, 8, 0},  {40.0f, 0, 0}, {40.0f, -3, 0}};
  for (const rope_case& c : cases) {
    EXPECT_EQ(rope_dot_count({5.0f, 5.0f}, {5.0f, 5.0f + c.length}, c.step), c.dots) << c.length << " " << c.step;
  }
}

TEST_F(HookGame, NegativeTimesCountAsZeroAndNoAccTimeThrowsAtVelMaxOnACircleOfRadiusZero) {
  start({},
        "[main]\ncharge_time=500\nacc_time=0\nintro_time=-100\nhand_radius=10\n"
        "[hook]\nphase=-50\nradius=40\nrope_y=-50\n[dot]\nstep=-2.5\n");
  run_until(*game, [this] { return game->state == cHookGame::k_aiming; });
  cHookHand& h = *game->hand;
  EXPECT_EQ(h.settings().dot_step, 0);  // below 1: refused
  game->tick();  // an intro of 0 is over on its first step
  EXPECT_EQ(h.swing_state, cHookHand::k_ready);
  hold(1);
  // A phase of 0: the hook circles from the first step, at full speed.
  EXPECT_NEAR(h.hook_angle, -k_pi / 2.0f + k_pi / 50.0f + 2.0f * k_pi, 1e-5f);
  hold(20);
  EXPECT_EQ(h.hook_radius, 0.0f);
  h.draw();  // no rope spacing: the rope is skipped, not walked for ever
  game->button_up(0, 0, -1);
  ASSERT_NE(h.hook, nullptr);
  EXPECT_NEAR(std::hypot(h.hook->vel_x, h.hook->vel_y), 32.0f, 1e-4f);
}

TEST_F(HookGame, PresetValuesOutOfBoundsAreRefusedWithALineAndReadAsZero) {
  velmora_test::log_capture log;
  start({},
        "[main]\ncharge_time=500\nacc_time=-5\nintro_time=60001\nhand_radius=10\n"
        "[hook]\nphase=200\nradius=-1\nrope_x=1e9\nrope_y=-50\n[dot]\nstep=0.5\n",
        "gravity=0.2\nvel_min=8\nvel_max=1e9\n");
  run_until(*game, [this] { return game->state == cHookGame::k_aiming; });
  const cHookHandPreset& hand = game->hand->settings();
  // Kept: the values inside their bounds.
  EXPECT_EQ(hand.charge_time, 500);
  EXPECT_EQ(hand.phase, 200);
  EXPECT_FLOAT_EQ(hand.hand_radius, 10.0f);
  EXPECT_FLOAT_EQ(hand.rope_y, -50.0f);
  struct refused {
    const char* file;
    const char* key;
    float value;
  };
  const refused cases[] = {{"launcher.ini", "acc_time", float(hand.acc_time)},
                           {"launcher.ini", "intro_time", float(hand.intro_time)},
                           {"launcher.ini", "radius", hand.radius},
                           {"launcher.ini", "rope_x", hand.rope_x},
                           {"launcher.ini", "step", float(hand.dot_step)}};
  for (const refused& c : cases) {
    EXPECT_EQ(c.value, 0.0f) << c.key;
    int lines = 0;
    for (const std::string& line : log.lines()) {
      lines += line.find(c.file) != std::string::npos && line.find("] " + std::string(c.key) + " =") != std::string::npos;
    }
    EXPECT_EQ(lines, 1) << c.key;
  }
  // The hook's: a throw of 1e9 units per step is refused, vel_min kept.
  hold(100);
  game->button_up(0, 0, -1);
  ASSERT_NE(game->hand->hook, nullptr);
  EXPECT_FLOAT_EQ(game->hand->hook->settings().vel_max, 0.0f);
  EXPECT_FLOAT_EQ(game->hand->hook->settings().vel_min, 8.0f);
  EXPECT_TRUE(log.contains("bullet.ini: [main] vel_max ="));
  int refusals = 0;
  for (const std::string& line : log.lines()) refusals += line.find("is outside") != std::string::npos;
  EXPECT_EQ(refusals, 6);
}

TEST_F(HookGame, ARopeToAHookFarOutDrawsOnlyTheDotsOnTheScreen) {
  // The dot 6 x 6, the hook 16 x 16: the rope's quads are told by their size.
  const std::string dot = image("dot", 6, 6);
  start({}, std::string(k_hand_ini) + "image=" + dot + "\n");
  cHookHand& h = until_ready();
  hold(100);
  game->button_up(0, 0, -1);
  ASSERT_NE(h.hook, nullptr);
  // The camera stays on the hand; the hook stands a million units up (and,
  // for the second case, a billion, where a walk along the rope would never
  // end), straight above the rope's start.
  for (const float far : {1.0e6f, 1.0e9f}) {
    h.hook->x = h.hand_point().x;
    h.hook->y = h.hand_point().y - far;
    graph.draws.clear();
    game->draw(&graph);
    int dots = 0;
    for (const auto& call : graph.draws) {
      if (call.rhw.size() != 6 || std::fabs(call.rhw[2].x - call.rhw[0].x - 6.0f) > 0.01f) continue;
      ++dots;
      // Every dot drawn meets the 800 x 600 screen.
      EXPECT_GT(call.rhw[2].y, 0.0f);
      EXPECT_LT(call.rhw[0].y, 600.0f);
    }
    // The rope crosses the screen from its top to the hand: some dozens of
    // dots 8 apart, never the whole rope.
    EXPECT_GT(dots, 20) << far;
    ASSERT_LE(dots, 600 / 8 + 2) << far;
  }
}

// [scene]

TEST(HookScene, TheTagMakesTheHookScene) {
  arcade::register_hook_game();
  arcade::register_hook_game();
  e_gui::t_s_obj* node = create_game_object("vodrin_hook_game");
  auto* scene = dynamic_cast<mini_game_hook_vodrin::s_mini_game_hook_vodrin*>(node);
  ASSERT_NE(scene, nullptr);
  delete scene;
}

}  // namespace
