// The catapult game of demo level 16 played with the mouse only: the level
// entered, the sand bags clicked (the game attached and opened over the
// scene), a low miss, then each fire put out by a throw held for the number
// of winding steps the discrete ballistic form gives (the live game read only
// to time the press and release); the last fire wins the game, the script
// closes it, the reward shows (the owl tells of it once the game has gone),
// the bags never open it again, and the rest of the level played by clicks
// wins it. Also a game saved open coming back as a
// new game (its counter at 0), and the skip button ending the game on its
// first opening. The aiming view shows the catapult and every fire clear of
// the owl and its balloon, each fire has a window of holds a person can time,
// and the camera is back and the catapult ready soon after every throw.
// With VELMORA_E2E_SHOTS naming a folder, frames at the start, in the middle
// and at the end, and of the won level (PPM).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "arcade/fire_bullet.h"
#include "arcade/fire_launcher.h"
#include "arcade/fire_scene.h"
#include "arcade/property_ids.h"
#include "arcade/register_arcade.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/widgets/text.h"
#include "tests/e2e/arcade_view.h"
#include "game_shell/screens/level_screen.h"
#include "tests/e2e/hidden_level_win.h"

namespace {

using namespace velmora_test;
using mini_game_fire_vodrin::s_mini_game_fire_vodrin;

constexpr double k_pi = 3.14159265358979;

// The demo presets and map (tools/lib/demo_game_fire.cpp, demo/src/arcade/fire.txt):
// the axle at (-700, -280), the bag 60 units out along the arm, q = 250 steps
// to wind pi, 13 units per step at the release, gravity 0.4 per step; the bag's
// box 16 x 16 round its centre; fires 64 x 64 standing on y 0.
constexpr double k_axle_x = -700, k_axle_y = -280, k_arm = 60, k_q = 250, k_speed = 13, k_gravity = 0.4;

// After k winding steps the arm stands at 3 pi / 4 - k pi / q; the bag leaves
// from the spoon along the arm's normal: x_n = x0 + n vx, y_n = y0 + n vy +
// g n (n + 1) / 2. True when its box meets the fire's before it reaches the
// ground.
bool reaches(int k, double fire_x) {
  const double arm = 3 * k_pi / 4 - k * k_pi / k_q;
  const double x0 = k_axle_x - k_arm * std::cos(arm), y0 = k_axle_y - k_arm * std::sin(arm);
  const double vx = k_speed * std::sin(arm), vy = -k_speed * std::cos(arm);
  for (int n = 0; n < 1000; ++n) {
    const double x = x0 + n * vx, y = y0 + n * vy + k_gravity * n * (n + 1) / 2;
    if (std::fabs(x - fire_x) <= 40 && y >= -72 && y <= 8) return true;
    if (y + 8 >= 0) return false;
  }
  return false;
}

// Each fire's throw, in the middle of the steps the form above gives for it
// (about 3-32, 33-51, 52-69 and 70-97), left to right.
struct s_throw {
  double fire_x;
  int k;
};
constexpr s_throw k_throws[] = {{-400, 17}, {-315, 42}, {-230, 60}, {-145, 83}};

// A person holding the button can hit a moment to within about a tenth of a
// second: every fire has a run of at least 15 winding steps (150 ms) whose
// throws reach it, and a click at once (one step) falls short of the first.
TEST(FireGameAiming, EachFireHasAWindowOfHoldsAPersonCanTime) {
  for (const s_throw& t : k_throws) {
    int longest = 0, run = 0;
    for (int k = 0; k < int(k_q); ++k) {
      run = reaches(k, t.fire_x) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 15) << "the fire at " << t.fire_x;
  }
  EXPECT_FALSE(reaches(1, k_throws[0].fire_x));
}

// The game's own state (the scene node has a state of its own).
int game_state(const cFireGame* g) { return g->state; }

class fire_game_flow : public hidden_level_fixture {
 protected:
  void SetUp() override {
    hidden_level_fixture::SetUp();
    arcade::register_game_tags();
    // One user at level index 15 (the demo's level 16), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 15, "")));
  }

  s_mini_game_fire_vodrin* catapult() const {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return dynamic_cast<s_mini_game_fire_vodrin*>(scene ? e_gui::t_s_obj::find_child(scene, "loc_16_2") : nullptr);
  }

  // Until the player may throw: aiming, the launcher reloaded, its arm at rest.
  bool until_ready(s_mini_game_fire_vodrin* g) {
    return step_until([g] { return game_state(g) == cFireGame::k_aiming && g->launcher->launch_state == cFireLauncher::k_ready; },
                      800);
  }

  // The left button pressed in the sky, held until the arm has wound k steps
  // (read from the live launcher), released: the bag it threw.
  cFireBullet* throw_after(s_mini_game_fire_vodrin* g, int k) {
    const point at{400, 200};
    mouse(platform::wm_mousemove, at);
    mouse(platform::wm_lbuttondown, at);
    const float wound = cFireLauncher::k_rest_angle - float(k * k_pi / k_q);
    EXPECT_TRUE(step_until([&] { return g->launcher->arm_angle <= wound + 1e-4f; }, 200));
    env->mouse_at_logical(platform::wm_lbuttonup, at.x, at.y);
    env->step(1);
    return g->launcher->shot;
  }
};

TEST_F(fire_game_flow, EveryFireOutWinsTheGameAndShowsItsReward) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(16);
  ASSERT_NE(level, nullptr);
  e_gui::t_s_obj* reward = node("hourglass_gem");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 0) << "the reward waits for the game";
  ASSERT_EQ(catapult(), nullptr) << "attached only when its opener is clicked";

  click_at(where("sand_bags"));
  s_mini_game_fire_vodrin* g = catapult();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->visible, 1);
  EXPECT_EQ(level->level_scene->open_child, g);
  ASSERT_NE(g->launcher, nullptr);
  ASSERT_NE(g->count_text, nullptr);
  EXPECT_EQ(g->total, 4);
  EXPECT_EQ(g->count_text->text, L"0/4");
  env->step(80);
  shoot("fire_start");

  // A low throw (k = 1: 43 degrees below the horizontal) into the ground.
  ASSERT_TRUE(until_ready(g));
  shoot("fire_aim");
  EXPECT_FLOAT_EQ(g->launcher->arm_angle, cFireLauncher::k_rest_angle);
  // The view that aims shows the catapult and every fire, the balloon still up.
  EXPECT_EQ(level->balloon_shown, 1);
  expect_in_sight(*g->launcher, *g->world, *level, "the catapult");
  for (cInstance* unit : g->world->instances) {
    if (unit != nullptr && unit->type() == type_id::k_fire_source)
      expect_in_sight(*unit, *g->world, *level, "the fire at " + std::to_string(int(unit->x)));
  }
  ASSERT_NE(throw_after(g, 1), nullptr);
  ASSERT_TRUE(step_until([g] { return game_state(g) == cFireGame::k_missed || game_state(g) == cFireGame::k_to_launcher; }, 600));
  EXPECT_EQ(g->remaining, 4);

  int out = 0;
  for (const s_throw& t : k_throws) {
    ASSERT_TRUE(reaches(t.k, t.fire_x)) << "the table's throw for the fire at " << t.fire_x;
    ASSERT_TRUE(until_ready(g)) << "fire at " << t.fire_x;
    EXPECT_FLOAT_EQ(g->launcher->arm_angle, cFireLauncher::k_rest_angle);
    cFireBullet* bag = throw_after(g, t.k);
    ASSERT_NE(bag, nullptr) << "fire at " << t.fire_x;
    // It leaves at k pi / q - pi / 4 above the horizontal at the preset's speed.
    const double above = t.k * k_pi / k_q - k_pi / 4;
    EXPECT_NEAR(std::atan2(-bag->vel_y, bag->vel_x), above, 0.02) << "fire at " << t.fire_x;
    EXPECT_NEAR(std::hypot(bag->vel_x, bag->vel_y), k_speed, 0.5);
    if (out == 2) {
      step_until([g] { return g->launcher->shot == nullptr || g->launcher->shot->vel_y > 0; }, 300);
      shoot("fire_middle");
    }
    ASSERT_TRUE(step_until([g] { return g->launcher->shot == nullptr; }, 600));
    ++out;
    ASSERT_TRUE(step_until([&] { return g->remaining == 4 - out; }, 5)) << "fire at " << t.fire_x;
    EXPECT_EQ(g->count_text->text, std::to_wstring(out) + L"/4");
    // The camera shows the fires still burning and comes back, and the
    // catapult is ready again, within 4 s of the splash.
    if (out < 4) {
      EXPECT_TRUE(step_until([g] { return game_state(g) == cFireGame::k_aiming && g->launcher->launch_state == cFireLauncher::k_ready; },
                             400))
          << "after the fire at " << t.fire_x;
    }
  }
  EXPECT_TRUE(step_until([g] { return g->won != 0; }, 20));

  // The owl tells of the reward once the game has faded out, never over it.
  const std::wstring reward_text = get_text("ho_game_reward");
  bool told_over_game = false;
  ASSERT_TRUE(step_until([&] {
    const bool closed = catapult() == nullptr || catapult()->visible == 0;
    if (!closed && level->balloon_shown && level->goal_text == reward_text) told_over_game = true;
    return closed;
  }, 300));
  EXPECT_FALSE(told_over_game) << "the reward balloon showed over the closing game";
  EXPECT_TRUE(step_until([&] { return level->balloon_shown == 1 && level->goal_text == reward_text; }, 20))
      << "the reward is told once the game has gone";
  EXPECT_EQ(level->level_scene->open_child, nullptr);
  env->step(60);
  EXPECT_EQ(reward->visible, 1) << "the reward shows in the scene";
  shoot("fire_end");

  // The bags never open the won game again.
  click_at(where("sand_bags"));
  env->step(20);
  ASSERT_NE(catapult(), nullptr);
  EXPECT_EQ(catapult()->visible, 0);

  // The rest of the level, the reward among its parts: the level is won.
  expect_rest_of_level_won(16, "fire_level_won");
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(fire_game_flow, AGameSavedOpenComesBackAsANewGameWithItsCounterAtZero) {
  log_capture log;
  start_game(true);
  ASSERT_NE(enter_level(16), nullptr);
  click_at(where("sand_bags"));
  s_mini_game_fire_vodrin* g = catapult();
  ASSERT_NE(g, nullptr);
  // One fire out (1/4), then a second throw on its way to the next fire when
  // the player saves and leaves.
  ASSERT_TRUE(until_ready(g));
  ASSERT_NE(throw_after(g, k_throws[0].k), nullptr);
  ASSERT_TRUE(step_until([g] { return g->remaining == 3; }, 600));
  ASSERT_TRUE(until_ready(g));
  ASSERT_NE(throw_after(g, k_throws[1].k), nullptr);
  env->step(10);
  EXPECT_EQ(g->count_text->text, L"1/4");
  ASSERT_NO_FATAL_FAILURE(click_save_and_leave());
  ASSERT_TRUE(user()->has_saved_game());
  ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();

  // The new start continues the level with the catapult open again: a new
  // game, every fire burning, its counter as a game starts.
  start_game(true);
  ASSERT_NE(enter_level(16), nullptr);
  g = catapult();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->visible, 1);
  ASSERT_NE(g->count_text, nullptr);
  EXPECT_EQ(g->total, 4);
  EXPECT_EQ(g->remaining, 4);
  EXPECT_EQ(g->count_text->text, L"0/4");
  ASSERT_TRUE(until_ready(g));
  EXPECT_EQ(g->count_text->text, L"0/4");
  // And it counts from there: the first fire makes it 1/4.
  ASSERT_NE(throw_after(g, k_throws[0].k), nullptr);
  ASSERT_TRUE(step_until([g] { return g->launcher->shot == nullptr; }, 600));
  env->step(2);
  EXPECT_EQ(g->count_text->text, L"1/4");
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(fire_game_flow, TheSkipButtonEndsTheGameOnItsFirstOpening) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(16);
  ASSERT_NE(level, nullptr);
  click_at(where("sand_bags"));
  s_mini_game_fire_vodrin* g = catapult();
  ASSERT_NE(g, nullptr);
  // The skip button recharges over the game's skip_time, then wins it.
  EXPECT_FLOAT_EQ(level->skip_time, 30.0f);
  ASSERT_TRUE(step_until([&] { return !level->skip_charge.is_running(); }, 3200));
  env->step(30);
  click("btn_skip");
  EXPECT_EQ(g->won, 1);
  ASSERT_TRUE(step_until([&] { return catapult() == nullptr || catapult()->visible == 0; }, 300));
  env->step(60);
  EXPECT_EQ(node("hourglass_gem")->visible, 1);
  EXPECT_EQ(level->level_complete, 0) << "the level still waits for its objects";
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
