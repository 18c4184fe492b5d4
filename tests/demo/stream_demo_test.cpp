// The demo's stream game content: ball.ini is the one make_images writes,
// with the game's numbers and a sheet of 32 x 32 frames, and the stream game
// made from the demo folder finds its ball before its button, lays its
// stream from the ball's place toward the button and has the ball's drawn
// rectangle non-empty (a click needs something to land on).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "arcade/property_ids.h"
#include "arcade/stream_game.h"
#include "arcade/stream_units.h"
#include "arcade/world.h"
#include "effects/image_services.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "tests/demo/arcade_demo_fixture.h"
#include "tools/lib/demo_game_stream.h"

namespace {

namespace fs = std::filesystem;

class DemoStreamGame : public velmora_test::arcade_demo_folder {};

TEST_F(DemoStreamGame, TheBallsPresetAndTheMapMakeAPlayableStream) {
  const tools::s_generated_file made = tools::stream_ball_preset_file();
  std::ifstream in(fs::path("data") / made.path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), made.bytes)
      << "run scripts/make_demo.sh";

  register_stream_types();  // as the program does at start-up
  cStreamGame game;
  ASSERT_NE(game.ball, nullptr);
  ASSERT_NE(game.button, nullptr);
  EXPECT_LT(game.world->instances.index_of(game.ball), game.world->instances.index_of(game.button));
  EXPECT_TRUE(game.ball->proto_has(proto_flag::k_solid) && game.ball->proto_has(proto_flag::k_dynamic) &&
              game.ball->proto_has(proto_flag::k_active));
  EXPECT_TRUE(game.button->proto_has(proto_flag::k_active));

  const cBallPreset& p = game.ball->settings();
  // Lighter in the stream than outside it, so that it drifts down the
  // chutes' slopes and falls faster where it leaves the water.
  EXPECT_FLOAT_EQ(p.gravity_stream.y, 0.15f);
  EXPECT_FLOAT_EQ(p.gravity_space.y, 0.3f);
  EXPECT_FLOAT_EQ(p.damp, 0.97f);
  EXPECT_FLOAT_EQ(p.impulse, 4.0f);
  ASSERT_NE(p.anim.image, nullptr);
  EXPECT_EQ(p.anim.frames, 8);
  EXPECT_EQ(p.anim.image->width, 32);
  EXPECT_EQ(p.anim.image->height, 32 * 8);
  EXPECT_GT(game.ball->box_w, 0.0f);
  EXPECT_GT(game.ball->box_h, 0.0f);

  // The stream starts on the ball, and its fields reach the button's side.
  float nearest_start = 1e9f, last_x = -1e9f;
  int fields = 0;
  for (cInstance* i : game.world->instances) {
    if (auto* f = dynamic_cast<cStreamField*>(i)) {
      ++fields;
      nearest_start = std::fmin(nearest_start, std::hypot(f->x - game.ball->x, f->y - game.ball->y));
      last_x = std::fmax(last_x, f->x);
    }
  }
  EXPECT_GT(fields, 15);
  EXPECT_LT(nearest_start, 1.0f);
  EXPECT_GT(last_x + cStreamField::k_half_size, game.button->x + game.button->box_x);
}

}  // namespace
