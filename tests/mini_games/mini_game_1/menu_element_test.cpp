// Tests of the menu elements: the quad kept relative to its centre, time
// lines forward and reversed with their bounds, the centre element's
// transform against hand-computed values, and the texture count it holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "mini_games/mini_game_1/menu_element.h"
#include "tests/mini_games/mini_game_1/panel_world.h"

namespace {

using mini_game_1::cCenterElement;
using mini_game_1::cMenuElement;

// A 20 x 10 quad over x 100..120, y 50..60: bottom-left, top-left,
// bottom-right, top-right. Its centre is (110, 55).
constexpr float k_quad[8] = {100, 60, 100, 50, 120, 60, 120, 50};

// The panel world supplies the texture cache and the count_of reference counts that the last test
// reads.
class MenuElement : public velmora_test::panel_world {};

// k_quad's centre (110, 55) becomes both start_point and position, and each corner is stored as an
// offset from it. For example, (100, 60) becomes (-10, 5).
TEST_F(MenuElement, TheQuadIsKeptRelativeToItsCentreAndReversedTimesAreSwapped) {
  cMenuElement forward(nullptr, nullptr, k_quad, 300, 600);
  EXPECT_FLOAT_EQ(forward.start_point[0], 110.0f);
  EXPECT_FLOAT_EQ(forward.start_point[1], 55.0f);
  EXPECT_FLOAT_EQ(forward.position[0], 110.0f);
  EXPECT_FLOAT_EQ(forward.position[1], 55.0f);
  const float relative[8] = {-10, 5, -10, -5, 10, 5, 10, -5};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(forward.quad[i], relative[i]) << i;
  EXPECT_EQ(forward.time, 0);
  EXPECT_EQ(forward.time_from, 300);
  EXPECT_EQ(forward.time_to, 600);
  EXPECT_EQ(forward.reverse, 0);
  EXPECT_EQ(forward.alpha, 255);
  EXPECT_FLOAT_EQ(forward.scale[0], 1.0f);

  // Given 600 then 300, the constructor stores the smaller time as time_from and the larger as
  // time_to, and sets reverse to 1.
  cMenuElement backward(nullptr, nullptr, k_quad, 600, 300);
  EXPECT_EQ(backward.time_from, 300);
  EXPECT_EQ(backward.time_to, 600);
  EXPECT_EQ(backward.reverse, 1);
}

// Each update moves time by 10 toward the bound, even below the range. So 0 reaches 50 after five
// steps, and a reversed 500 reaches 470 after three steps.
TEST_F(MenuElement, TimeRunsInTenMillisecondStepsAndStopsAtItsBound) {
  struct time_case {
    const char* label;
    int t0, t1, start;
    int steps;
    int time_after;
    bool running_after;
  };
  const time_case cases[] = {
      {"forward, waiting below its range", 300, 320, 0, 5, 50, true},
      {"forward, reaching its end", 300, 320, 310, 1, 320, true},
      {"forward, passing its end", 300, 320, 320, 1, 320, false},
      {"reversed, above its range", 320, 300, 500, 3, 470, true},
      {"reversed, reaching its start", 320, 300, 310, 1, 300, true},
      {"reversed, passing its start", 320, 300, 300, 1, 300, false},
  };
  for (const time_case& c : cases) {
    SCOPED_TRACE(c.label);
    cMenuElement element(nullptr, nullptr, k_quad, c.t0, c.t1);
    element.time = c.start;
    bool running = true;
    // Only the last update's result is kept, and that is the one the case checks.
    for (int i = 0; i < c.steps; ++i) running = element.update();
    EXPECT_EQ(element.time, c.time_after);
    EXPECT_EQ(running, c.running_after);
  }
}

TEST_F(MenuElement, TheCentreElementGrowsTurnsAndFadesInFromItsTarget) {
  struct transform_case {
    const char* label;
    int flags;
    float scale_from;
    int t0, t1, time;  // the time before one update
    float sx, sy, rotation;
    int alpha;
    float x, y;
  };
  // l = (time - from) / (to - from) after the update; angle = l * pi / 2;
  // s = from + sin(angle) (1 - from); position = start + cos(angle) (target - start)
  // with start (110, 55) and target (10, 15).
  const transform_case cases[] = {
      // l 0.1: sin 0.156434, cos 0.987688.
      {"turning, l 0.1", 2, 0.1f, 0, 100, 0, 0.240791f, 0.240791f, 6.205829f, 26, 11.2312f, 15.49248f},
      // l 0.5: sin = cos = 0.707107; alpha round(127.5).
      {"turning, l 0.5", 2, 0.1f, 0, 100, 40, 0.736396f, 0.736396f, 4.442883f, 128, 39.28932f, 26.71573f},
      {"turning, at its end", 2, 0.1f, 0, 100, 90, 1.0f, 1.0f, 0.0f, 255, 110.0f, 55.0f},
      {"past its end stays at l 1", 2, 0.1f, 0, 100, 100, 1.0f, 1.0f, 0.0f, 255, 110.0f, 55.0f},
      // l 0.25: sin 0.382683, cos 0.923880; |cos(l 2 pi)| = 0 folds x flat.
      {"squash x, l 0.25", 4, 5.0f, 0, 700, 165, 0.0f, 3.469266f, 0.0f, 64, 17.6121f, 18.0448f},
      // l 0.5: |cos(pi)| = 1.
      {"squash y, l 0.5", 8, 5.0f, 0, 700, 340, 2.171573f, 2.171573f, 0.0f, 128, 39.28932f, 26.71573f},
      // Reversed 400 .. 0, from 400 down to 200: l 0.5 again.
      {"reversed, l 0.5", 2, 0.1f, 400, 0, 210, 0.736396f, 0.736396f, 4.442883f, 128, 39.28932f, 26.71573f},
      {"reversed, at its start", 2, 0.1f, 400, 0, 0, 0.1f, 0.1f, 6.2831855f, 0, 10.0f, 15.0f},
  };
  for (const transform_case& c : cases) {
    SCOPED_TRACE(c.label);
    cCenterElement element(nullptr, nullptr, k_quad, c.t0, c.t1);
    // As the labels read, flag 2 turns, 4 squashes x and 8 squashes y.
    element.flags = c.flags;
    element.scale_from = c.scale_from;
    element.rotation_from = 0.0f;
    element.rotation_to = 6.2831855f;
    element.target[0] = 10.0f;
    element.target[1] = 15.0f;
    element.time = c.time;
    // Unlike cMenuElement, update returns true even at or past its bound.
    EXPECT_TRUE(element.update()) << "a centre element always runs";
    EXPECT_NEAR(element.scale[0], c.sx, 1e-4);
    EXPECT_NEAR(element.scale[1], c.sy, 1e-4);
    EXPECT_NEAR(element.rotation, c.rotation, 1e-4);
    EXPECT_EQ(element.alpha, c.alpha);
    EXPECT_NEAR(element.position[0], c.x, 1e-3);
    EXPECT_NEAR(element.position[1], c.y, 1e-3);
  }
}

// After one step, 0 becomes 10, still below 300, and the reversed 600 becomes 590, still above
// 400. So scale, rotation, alpha and position keep the values the constructor gave them.
TEST_F(MenuElement, OutsideItsRangeTheTransformIsLeftAlone) {
  for (const auto& [t0, t1, start] : {std::tuple{300, 600, 0}, std::tuple{400, 0, 600}}) {
    cCenterElement element(nullptr, nullptr, k_quad, t0, t1);
    element.flags = 2;
    element.scale_from = 0.1f;
    element.rotation_to = 6.0f;
    element.time = start;
    EXPECT_TRUE(element.update());
    EXPECT_FLOAT_EQ(element.scale[0], 1.0f);
    EXPECT_FLOAT_EQ(element.rotation, 0.0f);
    EXPECT_EQ(element.alpha, 255);
    EXPECT_FLOAT_EQ(element.position[0], 110.0f);
  }
}

TEST_F(MenuElement, AnElementHoldsOneCountOfItsTextureButNoneOfItsOverlay) {
  const std::string image = velmora_test::part_image(0);
  e_engine::s_texture* texture = cache().load_texture(image.c_str(), false);
  e_engine::s_texture* overlay = cache().load_texture(velmora_test::k_circle, false);
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(overlay, nullptr);
  {
    auto element = std::make_unique<cCenterElement>(texture, overlay, k_quad, 0, 100);
    // The test's own load counts 1, and the element adds the second count. The overlay stays at
    // the 1 from its load.
    EXPECT_EQ(count_of(image), 2);
    EXPECT_EQ(count_of(velmora_test::k_circle), 1);
  }
  // Destroying the element gives back only its own count.
  EXPECT_EQ(count_of(image), 1);
  // This drops the test's load count on the part image.
  cache().release_texture(image.c_str());
  {
    // The last count goes with the element: the texture leaves the cache.
    auto element = std::make_unique<cMenuElement>(overlay, nullptr, k_quad, 0, 100);
    // After the test's count is released, the element's count is the only one left.
    cache().release_texture(velmora_test::k_circle);
    EXPECT_EQ(count_of(velmora_test::k_circle), 1);
  }
  EXPECT_EQ(cache().find_texture(velmora_test::k_circle), nullptr);
}

}  // namespace
