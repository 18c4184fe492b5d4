// Whole-game runs of the demo's two shooting galleries, mouse input only: the
// level is entered, the opener clicked (the gallery attaches and opens), the
// win asked for in three hits (cnt_collect(3) through game_2: the standing
// target on an opaque texel, the self-launched flyer at its frame quad's
// centre; a crossing flyer may take a shot, so the test asserts the win and
// not the order), then the level script closes the won gallery and shows its
// reward. With VELMORA_E2E_SHOTS naming a folder the start, middle and end
// frames are written there as JPEGs.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine_library/cursor.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"
#include "mini_games/mini_game_2/mini_game_2.h"
#include "mini_games/mini_game_2/obj_find.h"
#include "engine_library/formats/file.h"
#include "tests/e2e/game_fixture.h"
#include "tools/lib/jpeg_writer.h"

namespace {

using namespace velmora_test;
using mini_game_2::s_mini_game_2;

struct gallery_case {
  int level_index;       // the profile's level (the demo's level is one more)
  const char* level;     // the level scene's name
  const char* opener;
  const char* game;
  const char* standing;  // kind 1, a 1 x 1 sheet
  const char* flyer;     // kind 2
  const char* cursor;    // selected while the gallery is open ("" for none of its own)
};

const gallery_case k_cases[] = {
    {2, "level_3", "target_board", "loc_3_2", "duck", "crow", ""},
    {7, "level_8", "spray_can", "loc_8_2", "beetle", "wasp", "spray"},
};

// The reward part of a child game, from the level table the scripts read.
std::string reward_of(const char* game) {
  std::ifstream in(k_demo_data / "menu" / "levels" / "hidden_levels.py");
  std::stringstream text;
  text << in.rdbuf();
  const std::regex entry(std::string("\"") + game + "\", (None|\"([^\"]*)\")\\)");
  std::smatch m;
  const std::string s = text.str();
  return std::regex_search(s, m, entry) ? m[2].str() : std::string();
}

class gallery_flow : public game_fixture, public ::testing::WithParamInterface<gallery_case> {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    write_bytes(demo_profile_path(),
                profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", GetParam().level_index, "")));
  }

  s_menu_game_interface* enter_level() {
    EXPECT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
    click("btn_play");
    EXPECT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
    env->step(60);
    click("btn_over");
    s_menu_game_interface* level = wait_for_level(200);
    if (!level) return nullptr;
    EXPECT_EQ(level->level_scene->name, GetParam().level);
    env->step(150);
    return level;
  }
  e_gui::t_s_obj* level_node(const char* name) {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return scene ? e_gui::t_s_obj::find_child(scene, name) : nullptr;
  }
  e_gui::t_s_sprite* gallery_sprite(s_mini_game_2* gallery, const char* name) {
    return dynamic_cast<e_gui::t_s_sprite*>(e_gui::t_s_obj::find_child(gallery, name));
  }
  // An opaque texel of the standing target, on a grid over its frame quad.
  static bool opaque_point(e_gui::t_s_sprite* sprite, point* at) {
    const s_corner_quad& q = sprite->current_frame.quad;
    for (float y = q.y1 + 3.0f; y < q.y2; y += 6.0f) {
      for (float x = q.x1 + 3.0f; x < q.x2; x += 6.0f) {
        if (sprite->is_opaque_at(x, y)) {
          *at = {static_cast<int>(x), static_cast<int>(y)};
          return true;
        }
      }
    }
    return false;
  }
  static bool on_screen(point p) { return p.x > 20 && p.x < 780 && p.y > 20 && p.y < 580; }

  void shoot_frame(const std::string& name) {
    game().draw_frame();
    const std::vector<uint8_t> frame = env->capture_frame();
    ASSERT_EQ(frame.size(), size_t{800} * 600 * 4);
    size_t lit = 0;
    for (size_t i = 0; i < frame.size(); i += 4) lit += frame[i] + frame[i + 1] + frame[i + 2] > 60 ? 1 : 0;
    EXPECT_GT(lit, size_t{800 * 600 / 2}) << name << ": mostly dark";
    const char* folder = std::getenv("VELMORA_E2E_SHOTS");
    if (!folder || !*folder) return;
    tools::s_canvas canvas(800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const uint8_t* p = &frame[(size_t(y) * 800 + x) * 4];
        canvas.set(x, y, {p[0], p[1], p[2], 255});
      }
    std::string bytes;
    ASSERT_TRUE(tools::encode_jpeg(canvas, 90, name.c_str(), &bytes));
    const std::string path = (std::filesystem::path(folder) / (name + ".jpg")).string();
    ASSERT_TRUE(write_file_atomically(path.c_str(), bytes.data(), bytes.size())) << path;
  }
};

TEST_P(gallery_flow, OpenedFromTheLevelWonInThreeHitsClosedByTheScript) {
  const gallery_case& c = GetParam();
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level();
  ASSERT_NE(level, nullptr);
  const std::string reward = reward_of(c.game);
  if (!reward.empty()) {
    ASSERT_NE(level_node(reward.c_str()), nullptr) << reward;
    EXPECT_EQ(level_node(reward.c_str())->visible, 0) << reward;
  }

  // The opener's first click attaches the gallery and opens it.
  e_gui::t_s_obj* opener = level_node(c.opener);
  ASSERT_NE(opener, nullptr);
  refresh();
  click_at(centre_of(opener->current_frame.quad));
  ASSERT_TRUE(step_until(
      [&] {
        s_mini_game_2* g = mini_game_2::g_current_game;
        return g != nullptr && g->name == c.game && g->activated == 1 && g->visible == 1;
      },
      100));
  s_mini_game_2* gallery = mini_game_2::g_current_game;
  env->step(60);
  ASSERT_EQ(gallery->targets().size(), 5u);
  EXPECT_EQ(gallery->total, 6);
  if (*c.cursor) {
    EXPECT_EQ(std::string(env->app().cursor_mgr->current_cursor_name()), c.cursor);
  }
  ASSERT_TRUE(script_host::run_statement("import game_2\ngame_2.cnt_collect(3)"));
  ASSERT_EQ(gallery->remaining, 3);
  shoot_frame(std::string(c.game) + "_start");

  e_gui::t_s_sprite* standing = gallery_sprite(gallery, c.standing);
  e_gui::t_s_sprite* flyer = gallery_sprite(gallery, c.flyer);
  ASSERT_NE(standing, nullptr);
  ASSERT_NE(flyer, nullptr);
  bool middle_shot = false;
  for (int tries = 0; tries < 300 && gallery->won == 0; ++tries) {
    refresh();
    point at;
    if (standing->visible != 0 && opaque_point(standing, &at)) {
      click_at(at);
      continue;
    }
    if (!middle_shot) {
      shoot_frame(std::string(c.game) + "_middle");
      middle_shot = true;
    }
    const s_corner_quad& q = flyer->current_frame.quad;
    const point centre{static_cast<int>((q.x1 + q.x2) / 2), static_cast<int>((q.y1 + q.y2) / 2)};
    if (flyer->visible != 0 && flyer->state == e_engine::anim_state_playing && on_screen(centre)) {
      click_at(centre);
    } else {
      env->step(10);
    }
  }
  ASSERT_EQ(gallery->won, 1);
  EXPECT_LE(gallery->remaining, 0);
  shoot_frame(std::string(c.game) + "_won");

  // The level script closes the won gallery and shows the reward.
  ASSERT_TRUE(step_until([&] { return gallery->activated == 0; }, 100));
  env->step(60);
  EXPECT_EQ(gallery->visible, 0);
  if (!reward.empty()) {
    EXPECT_EQ(level_node(reward.c_str())->visible, 1) << reward;
  }
  shoot_frame(std::string(c.game) + "_closed");
  // A won gallery never opens again.
  refresh();
  click_at(centre_of(opener->current_frame.quad));
  env->step(60);
  EXPECT_EQ(gallery->activated, 0);
  EXPECT_EQ(level->level_complete, 0);
  EXPECT_TRUE(no_error_lines(log));
}

INSTANTIATE_TEST_SUITE_P(Demo, gallery_flow, ::testing::ValuesIn(k_cases),
                         [](const ::testing::TestParamInfo<gallery_case>& info) {
                           return std::string(info.param.game);
                         });

}  // namespace
