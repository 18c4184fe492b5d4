// The catapult game on small maps made here: the launcher's winding, throw,
// swing back and the inputs it ignores; the bag's splashes (ground line,
// wall, fire, a bag placed in a map, the flight limit); the game's turn, its
// counting and completion, the missing-unit mends, and the status text that
// only its own scene shows. Files go into a temporary folder made current.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "arcade/fire_bullet.h"
#include "arcade/fire_game.h"
#include "arcade/fire_launcher.h"
#include "arcade/fire_scene.h"
#include "arcade/fire_source.h"
#include "arcade/wall_grid.h"
#include "arcade/world.h"
#include "engine_library/maths/random.h"
#include "engine_library/widgets/text.h"
#include "tests/arcade/map_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/arcade/preset_fixture.h"
#include "tests/game_shell/scene_world.h"

namespace {

using arcade_test::run_until;

constexpr float k_pi = 3.14159265f;
constexpr float k_rest = 3.0f * k_pi / 4.0f;

using writer = std::function<void(const std::string&, const std::string&)>;

// The default preset values the tests' arithmetic uses: q = 100 steps of
// winding, 40 of swinging back, 500 ms of reload; the pivot sits on the
// launcher's position (box corner -40, spade +40), the bag 60 left of it.
const char* const k_launcher_ini =
    "[main]\ncharge_time=1000\nlaunch_time=400\nintro_time=500\nspade_x=40\nspade_y=40\n"
    "[spade]\nbullet_x=-60\nbullet_y=0\ncenter_x=-70\ncenter_y=-8\n";

std::string bullet_ini(const std::string& image, const std::string& keys = "velocity=24\ngravity=0.4\n") {
  return "[main]\n" + keys + "name=" + image +
         "\nframes=1\ntime=100\nbbx=-8\nbby=-8\nbbxs=16\nbbys=16\nsprx=-8\nspry=-8\n";
}

struct fire_layout {
  bool launcher = true;
  std::vector<float> fires = {-110.0f, 200.0f, 500.0f, 740.0f};
  std::vector<s_point_f> bags;  // bags placed in the map
  bool ground = true;           // a solid wall along y 0
};

// fire.map and its wall file: a 2000 x 1000 map, one layer "player"; the
// launcher at (-700, -80), fires standing on y 0 (60 x 60 boxes).
void write_fire_map(const writer& write, const fire_layout& layout) {
  arcade_test::map_spec spec;
  spec.protos = {{type_id::k_fire_launcher, proto_flag::k_active},
                 {type_id::k_fire_source, proto_flag::k_solid | proto_flag::k_active},
                 {type_id::k_fire_bullet, proto_flag::k_active}};
  if (layout.launcher) spec.instances.push_back({0, -700, -80, -40, -40, 80, 80});
  for (float x : layout.fires) spec.instances.push_back({1, x, 0, -30, -60, 60, 60});
  for (const s_point_f& p : layout.bags) spec.instances.push_back({2, p.x, p.y, -8, -8, 16, 16});
  arcade_test::put_all_in_player_layer(spec);
  write("data/arcade/maps/fire.map", arcade_test::map_bytes(spec));
  cWallGrid grid;
  if (layout.ground) grid.walls = {cWall{-1000, 0, 1000, 0, 0, wall_flag::k_solid}};
  const std::filesystem::path wrf = std::filesystem::current_path() / "data/arcade/maps/fire.wrf";
  std::filesystem::create_directories(wrf.parent_path());
  ASSERT_TRUE(write_wall_file(grid, wrf.string().c_str()));
}

// A game that counts its completions.
struct counted_game : cFireGame {
  void on_complete() override { ++completes; }
  int completes = 0;
};

int count_type(cWorld& world, int16_t type) {
  int n = 0;
  for (cInstance* i : world.instances) n += (i && i->type() == type && i->has_flag(inst_flag::k_alive)) ? 1 : 0;
  return n;
}

class FireGame : public velmora_test::preset_fixture {
 protected:
  void SetUp() override {
    preset_fixture::SetUp();
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    arcade::register_fire_game();
    bag_image = image("bag", 16, 16);
  }
  void TearDown() override {
    game.reset();
    std::filesystem::current_path(previous);
    preset_fixture::TearDown();
  }

  void write_content(const fire_layout& layout = {}, const std::string& launcher = k_launcher_ini,
                     const std::string& bullet_keys = "velocity=24\ngravity=0.4\n") {
    const writer w = [this](const std::string& path, const std::string& bytes) { dir.write(path, bytes); };
    w("data/arcade/objects/fire_launcher/launcher.ini", launcher);
    w("data/arcade/objects/fire_launcher/bullet.ini", bullet_ini(bag_image, bullet_keys));
    write_fire_map(w, layout);
    ini_clear_cache();
  }
  counted_game& start(const fire_layout& layout = {}) {
    write_content(layout);
    return make();
  }
  counted_game& make() {
    game = std::make_unique<counted_game>();
    return *game;
  }
  // Until the player may throw: aiming, the launcher reloaded.
  void until_ready() {
    run_until(*game, [this] {
      return game->state == cFireGame::k_aiming && game->launcher->launch_state == cFireLauncher::k_ready;
    });
  }
  // A left-button press held for k world steps, then released.
  void throw_after(int k) {
    game->button_down(0, 0, -1);
    for (int i = 0; i < k; ++i) game->tick();
    game->button_up(0, 0, -1);
  }
  // Until the bag has splashed and the game has counted.
  void until_counted() {
    run_until(*game, [this] { return game->state != cFireGame::k_aiming && game->state != cFireGame::k_flying; });
  }

  std::filesystem::path previous;
  std::string bag_image;
  std::unique_ptr<counted_game> game;
};

// [launcher]

TEST_F(FireGame, ReleasingAfterKStepsThrowsAtKPiOverQMinusAQuarterAboveTheHorizontal) {
  start();
  for (int k : {1, 30, 74}) {
    until_ready();
    cFireLauncher& l = *game->launcher;
    EXPECT_FLOAT_EQ(l.arm_angle, k_rest);
    throw_after(k);
    ASSERT_NE(l.shot, nullptr) << "k " << k;
    cFireBullet& bag = *l.shot;
    const float above = static_cast<float>(k) * k_pi / 100.0f - k_pi / 4.0f;
    EXPECT_NEAR(bag.vel_x, 24.0f * std::cos(above), 1e-3f) << "k " << k;
    EXPECT_NEAR(bag.vel_y, -24.0f * std::sin(above), 1e-3f) << "k " << k;
    // The bag leaves from the spoon: 60 units from the pivot (-700, -80) along the arm.
    const float arm = k_rest - static_cast<float>(k) * k_pi / 100.0f;
    EXPECT_NEAR(bag.x, -700.0f - 60.0f * std::cos(arm), 1e-2f);
    EXPECT_NEAR(bag.y, -80.0f - 60.0f * std::sin(arm), 1e-2f);
    EXPECT_NEAR(bag.angle, arm * 57.29578f, 1e-3f);
    EXPECT_EQ(bag.launcher, &l);
    EXPECT_EQ(bag.layer, l.layer);
    EXPECT_FALSE(l.loaded);
    EXPECT_EQ(l.launch_state, cFireLauncher::k_swinging);
    // The spin is drawn from the game's own generator when the bag starts.
    int32_t expected_state = game->random_state;
    const int v = lcg_rand(expected_state);
    game->tick();
    EXPECT_FLOAT_EQ(bag.spin, 2.5f + static_cast<float>(v) * 2.5f / 32768.0f);
    EXPECT_EQ(game->random_state, expected_state);
    until_counted();
    EXPECT_EQ(l.launch_state, cFireLauncher::k_resting);
    EXPECT_FLOAT_EQ(l.arm_angle, k_rest);
  }
}

TEST_F(FireGame, HoldingUntilTheArmIsWoundThrowsStraightUpAndTheReleaseDoesNothing) {
  start();
  until_ready();
  cFireLauncher& l = *game->launcher;
  game->button_down(0, 0, 1);
  // 3 pi / 4 in steps of pi / 100: the arm reaches 0 on the 75th step (76th
  // when rounding leaves it a hair above), which throws.
  const int steps = run_until(
      *game, [&l] { return l.shot != nullptr; }, 200);
  EXPECT_GE(steps, 75);
  EXPECT_LE(steps, 76);
  ASSERT_NE(l.shot, nullptr);
  EXPECT_NEAR(l.shot->vel_x, 0.0f, 1e-4f);
  EXPECT_NEAR(l.shot->vel_y, -24.0f, 1e-4f);
  EXPECT_EQ(l.arm_angle, 0.0f);
  EXPECT_EQ(l.launch_state, cFireLauncher::k_swinging);
  game->tick();
  game->button_up(0, 0, 1);
  game->tick();
  EXPECT_EQ(count_type(*game->world, type_id::k_fire_bullet), 1);
}

TEST_F(FireGame, InputWhileNotReadyIsIgnoredAndAPressInTheIntroIsForgotten) {
  start();
  run_until(*game, [this] { return game->state == cFireGame::k_aiming; });
  cFireLauncher& l = *game->launcher;
  ASSERT_EQ(l.launch_state, cFireLauncher::k_reloading);
  game->button_down(0, 0, -1);
  game->button_up(0, 0, -1);
  game->button_down(0, 0, -1);  // held into the ready state
  until_ready();
  for (int i = 0; i < 10; ++i) game->tick();
  EXPECT_FLOAT_EQ(l.arm_angle, k_rest);  // no winding without a new press
  game->button_up(0, 0, -1);
  EXPECT_EQ(l.shot, nullptr);

  throw_after(1);
  ASSERT_NE(l.shot, nullptr);
  // Swinging back, and then resting: neither a press nor a release throws.
  for (const int state : {cFireLauncher::k_swinging, cFireLauncher::k_resting}) {
    run_until(*game, [&] { return l.launch_state == state; });
    l.on_input(8, 1, 0);
    l.on_input(8, 0, 0);
    EXPECT_FALSE(l.charging);
    EXPECT_EQ(l.launch_state, state);
  }
}

TEST_F(FireGame, TimesUnderTenMsMoveTheArmToItsEndOnTheFirstStepAndNegativeTimesCountAsZero) {
  write_content({},
                "[main]\ncharge_time=5\nlaunch_time=9\nintro_time=-100\nspade_x=40\nspade_y=40\n"
                "[spade]\nbullet_x=-60\n");
  make();
  EXPECT_TRUE(std::isinf(cFireLauncher::arm_step(9)));
  EXPECT_FLOAT_EQ(cFireLauncher::arm_step(1000), k_pi / 100.0f);
  run_until(*game, [this] { return game->state == cFireGame::k_aiming; });
  cFireLauncher& l = *game->launcher;
  game->tick();  // a negative intro is over on its first step
  EXPECT_EQ(l.launch_state, cFireLauncher::k_ready);
  game->button_down(0, 0, -1);
  game->tick();  // wound at once: thrown straight up
  ASSERT_NE(l.shot, nullptr);
  EXPECT_NEAR(l.shot->vel_y, -24.0f, 1e-4f);
  game->tick();  // back at once
  EXPECT_EQ(l.launch_state, cFireLauncher::k_resting);
  EXPECT_FLOAT_EQ(l.arm_angle, k_rest);
}

// [bag]

TEST_F(FireGame, ABagSplashesOnTheGroundLineWithoutAWallAndOnAWall) {
  int steps[2] = {};
  for (const bool ground : {false, true}) {
    fire_layout layout;
    layout.ground = ground;
    layout.fires = {700.0f};
    start(layout);
    until_ready();
    throw_after(20);
    cFireBullet* bag = game->launcher->shot;
    ASSERT_NE(bag, nullptr);
    float last_y = 0.0f, last_vy = 0.0f;
    steps[ground] = run_until(*game, [&] {
      if (game->launcher->shot == nullptr) return true;
      last_y = bag->y;
      last_vy = bag->vel_y;
      return false;
    });
    EXPECT_EQ(count_type(*game->world, type_id::k_fire_bullet), 0) << "ground " << ground;
    // The last step adds gravity (0.4), then moves the bag.
    const float next_y = last_y + last_vy + 0.4f;
    if (ground) {
      // Its box's bottom (8 below its centre) reached the wall in that step.
      EXPECT_LT(last_y + 8.0f, 0.0f);
      EXPECT_GE(next_y + 8.0f, -0.5f);
    } else {
      // Nothing stops it: it splashes in the step it passes below y 0.
      EXPECT_LE(last_y, 0.0f);
      EXPECT_GT(next_y, 0.0f);
    }
  }
  EXPECT_LE(steps[1], steps[0]);
}

TEST_F(FireGame, ABagWhoseArcLeavesTheTopOfTheViewStaysAwakeAndComesBackDown) {
  // Thrown straight up at 40 a step under gravity 0.4: about 2,000 units up,
  // far past the top of the map where the camera stops, and down again after
  // about 200 steps. The span from its throw point keeps it awake all the
  // way; asleep above the view it would hang there until the 30 s check.
  fire_layout layout;
  layout.fires = {700.0f};
  write_content(layout, k_launcher_ini, "velocity=40\ngravity=0.4\n");
  make();
  until_ready();
  game->button_down(0, 0, -1);
  run_until(
      *game, [this] { return game->launcher->shot != nullptr; }, 200);
  cFireBullet* bag = game->launcher->shot;
  float highest = 0.0f;
  bool above_view = false, slept = false;
  const int steps = run_until(
      *game,
      [&] {
        if (game->launcher->shot != bag) return true;
        highest = std::min(highest, bag->y);
        above_view = above_view || bag->y + 8.0f < game->world->view_y0;
        slept = slept || (game->clock_ms > bag->started_ms && !bag->has_flag(inst_flag::k_awake));
        return false;
      },
      1000);
  EXPECT_TRUE(above_view);
  EXPECT_FALSE(slept);
  EXPECT_LT(highest, -1500.0f);
  EXPECT_GT(steps, 150);
  EXPECT_LT(steps, 300);
  run_until(
      *game, [this] { return game->state == cFireGame::k_missed; }, 3);
}

TEST_F(FireGame, ABagThatNeverComesDownSplashesAfterThirtySecondsOfWorldTime) {
  // Straight up without gravity, by the two checks that count world time: its
  // own, while the span from its throw point keeps it awake; the game's, once
  // it is carried out of view with its throw point and sleeps (sleeping units
  // are not stepped).
  for (const bool carried_away : {false, true}) {
    SCOPED_TRACE(carried_away ? "asleep" : "awake");
    fire_layout layout;
    layout.fires = {700.0f};
    write_content(layout, k_launcher_ini, "velocity=24\n");
    make();
    until_ready();
    game->button_down(0, 0, -1);
    run_until(
        *game, [this] { return game->launcher->shot != nullptr; }, 200);
    cFireBullet* bag = game->launcher->shot;
    const uint32_t thrown = game->clock_ms;
    run_until(
        *game, [bag] { return bag->has_flag(inst_flag::k_awake); }, 3);
    if (carried_away) bag->set_position({0.0f, -20000.0f});
    bool slept = false, woke = false;
    run_until(
        *game,
        [&] {
          if (game->launcher->shot != bag) return true;
          const bool awake = bag->has_flag(inst_flag::k_awake);
          woke = woke || (slept && awake);
          slept = slept || !awake;
          return false;
        },
        4000);
    EXPECT_EQ(slept, carried_away);
    EXPECT_FALSE(woke);
    EXPECT_NEAR(static_cast<double>(game->clock_ms - thrown), 30000.0, 20.0);
    run_until(
        *game, [this] { return game->state == cFireGame::k_missed; }, 3);
  }
}

TEST_F(FireGame, ABagPlacedInTheMapHasNoOwnerAndSplashesSafely) {
  fire_layout layout;
  layout.fires = {700.0f};
  layout.bags = {{-400.0f, -150.0f}};
  start(layout);
  // It falls under the preset's gravity onto the ground wall and splashes.
  run_until(
      *game, [this] { return count_type(*game->world, type_id::k_fire_bullet) == 0; }, 2000);
  EXPECT_EQ(game->launcher->shot, nullptr);
  until_ready();
  throw_after(1);
  EXPECT_NE(game->launcher->shot, nullptr);
}

// [game]

TEST_F(FireGame, TheIntroPansFromTheRightmostFireTo200RightOfTheLauncher) {
  start();
  EXPECT_EQ(game->state, cFireGame::k_to_launcher);
  EXPECT_FLOAT_EQ(game->pan_start_x, 740.0f);
  EXPECT_FLOAT_EQ(game->pan_start_y, -200.0f);
  EXPECT_FLOAT_EQ(game->pan_start_x + game->pan_delta_x, -500.0f);
  EXPECT_EQ(game->pan_duration_ms, 3000u);  // 1240 units at 0.2 per ms, limited
  EXPECT_EQ(game->status_text(), L"0/4");
  const int steps = run_until(*game, [this] { return game->state == cFireGame::k_aiming; });
  EXPECT_EQ(steps, 300);
  EXPECT_EQ(game->controlled_unit, game->launcher);
  EXPECT_FLOAT_EQ(game->camera.target_x, -500.0f);
  EXPECT_TRUE(game->is_in_play());
}

TEST_F(FireGame, OneBagThroughTwoFiresCountsTwoAndTheCameraShowsTheRightmostStillBurning) {
  // A low throw (k = 1) comes down about 100 units right of the launcher.
  fire_layout layout;
  layout.fires = {-590.0f, -570.0f, 700.0f};
  start(layout);
  until_ready();
  throw_after(1);
  until_counted();
  EXPECT_EQ(game->hits, 2);
  EXPECT_EQ(game->remaining, 1);
  EXPECT_EQ(game->status_text(), L"2/3");
  EXPECT_EQ(game->state, cFireGame::k_after_hit);
  game->tick();
  EXPECT_EQ(game->state, cFireGame::k_show_fire);
  EXPECT_FLOAT_EQ(game->pan_start_x + game->pan_delta_x, 700.0f);
  run_until(*game, [this] { return game->state == cFireGame::k_aiming; });
  EXPECT_EQ(game->completes, 0);
}

TEST_F(FireGame, AMissCostsOnlyTheShotAndTheLastFireOutCompletesOnce) {
  fire_layout layout;
  layout.fires = {-580.0f};
  layout.fires.push_back(-300.0f);
  start(layout);
  until_ready();
  throw_after(1);
  until_counted();
  EXPECT_EQ(game->hits, 1);
  EXPECT_EQ(game->status_text(), L"1/2");
  // The fire at -300 is missed by another low throw...
  run_until(*game, [this] { return game->state == cFireGame::k_aiming; });
  until_ready();
  throw_after(1);
  until_counted();
  EXPECT_EQ(game->state, cFireGame::k_missed);
  EXPECT_EQ(game->status_text(), L"1/2");
  // ... and put out by a throw raised step by step until it lands there.
  int k = 2;
  while (game->remaining > 0 && k < 60) {
    run_until(*game, [this] { return game->state == cFireGame::k_aiming; });
    until_ready();
    throw_after(k++);
    until_counted();
  }
  ASSERT_EQ(game->remaining, 0);
  EXPECT_EQ(game->state, cFireGame::k_all_out);
  for (int i = 0; i < 50; ++i) game->tick();
  EXPECT_EQ(game->state, cFireGame::k_finished);
  EXPECT_EQ(game->completes, 1);
}

TEST_F(FireGame, WithoutALauncherTheGameCompletesOnItsFirstStep) {
  fire_layout layout;
  layout.launcher = false;
  velmora_test::log_capture log;
  start(layout);
  EXPECT_TRUE(log.contains("fire.map: the map has no launcher (type 1010); the game ends at once"));
  EXPECT_EQ(game->launcher, nullptr);
  EXPECT_EQ(game->state, cFireGame::k_all_out);
  EXPECT_EQ(game->completes, 0);  // not inside the constructor: no scene would hear it
  game->button_down(0, 0, -1);
  game->button_up(0, 0, -1);
  game->tick();
  EXPECT_EQ(game->completes, 1);
  game->tick();
  EXPECT_EQ(game->completes, 1);
}

TEST_F(FireGame, WithoutFiresItShowsNoneOfNoneAndNeverCompletes) {
  fire_layout layout;
  layout.fires = {};
  start(layout);
  EXPECT_EQ(game->status_text(), L"0/0");
  until_ready();
  throw_after(1);
  until_counted();
  EXPECT_EQ(game->state, cFireGame::k_missed);
  for (int i = 0; i < 2000; ++i) game->tick();
  EXPECT_EQ(game->completes, 0);
}

// [scene]

TEST(FireScene, TheCountGoesOnlyIntoTheGamesOwnSceneAndAnOldSceneLeavesTheNewOnesPointer) {
  velmora_test::scene_world gui;
  arcade::register_fire_game();
  const writer w = [&gui](const std::string& path, const std::string& bytes) { gui.write(path, bytes); };
  w("data/arcade/objects/fire_launcher/launcher.ini", k_launcher_ini);
  write_fire_map(w, {});
  using mini_game_fire_vodrin::g_current_game;
  using mini_game_fire_vodrin::s_mini_game_fire_vodrin;

  // Without a font a text keeps no characters: a write shows as the GUI
  // manager's recompute flag, which only a status write raises here.
  uint8_t& written = gui.app.gui_manager->recompute;
  auto* older = gui.add<s_mini_game_fire_vodrin>("older");
  gui.add<e_gui::t_s_text>("count", older);
  written = 0;
  older->on_built();
  EXPECT_EQ(g_current_game, older);
  ASSERT_NE(older->count_text, nullptr);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(older->status_text(), L"0/4");

  // The new scene's game resets (and shows its status) in its constructor,
  // while the older scene is still the one built last: nothing is written.
  written = 0;
  auto* newer = gui.add<s_mini_game_fire_vodrin>("newer");
  EXPECT_EQ(written, 0);
  gui.add<e_gui::t_s_text>("count", newer);
  newer->on_built();
  EXPECT_EQ(g_current_game, newer);
  written = 0;
  older->show_status();  // no longer the scene built last
  EXPECT_EQ(written, 0);
  newer->show_status();
  EXPECT_EQ(written, 1);

  gui.app.gui_manager->delete_node(older);
  EXPECT_EQ(g_current_game, newer);
  gui.app.gui_manager->delete_node(newer);
  EXPECT_EQ(g_current_game, nullptr);
}

}  // namespace
