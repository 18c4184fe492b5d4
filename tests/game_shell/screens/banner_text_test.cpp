// Tests of the banner text effect: the letters and their offsets, the timing of
// the letters (delays, the hold time), the motions with the level screen's real
// descriptors (expected values worked out by hand from the formulas), the
// degenerate motions, the drawing on the recording renderer and the font reference.
#include "game_shell/screens/banner_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine_library/widgets/font.h"
#include "testkit/fake_textures.h"
#include "testkit/recording_graph.h"
#include "tests/game_shell/screens/screens_fixture.h"

namespace velmora_screens_test {
namespace {

constexpr float k_pi = std::numbers::pi_v<float>;

// The level screen's descriptors: A and B for the level-up lines, C and D
// for "press any key".
s_letter_motion motion(int flags, int duration, float scale, float turn, float second_turn) {
  s_letter_motion m;
  m.flags = flags;
  m.letter_delay = 30;
  m.duration = duration;
  m.scale_amount = scale;
  m.turn_amount = turn;
  m.second_turn_amount = second_turn;
  return m;
}
const s_letter_motion k_a = motion(0x0b, 400, 3.0f, -2.0f * k_pi, -4.0f * k_pi);
const s_letter_motion k_b = motion(0x0b, 200, -1.0f, 2.0f * k_pi, 0.0f);
const s_letter_motion k_c = motion(0x09, 400, 3.0f, -2.0f * k_pi, 0.0f);
const s_letter_motion k_d = motion(0x08, 200, -1.0f, 2.0f * k_pi, 0.0f);

bool is_identity(const s_matrix_3x3& m) {
  constexpr float e = 1e-5f;
  return std::fabs(m.m0 - 1) < e && std::fabs(m.m1) < e && std::fabs(m.m2) < e && std::fabs(m.m3) < e &&
         std::fabs(m.m4 - 1) < e && std::fabs(m.m5) < e;
}
bool is_finite(const s_matrix_3x3& m) {
  for (float v : {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7, m.m8}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// A font made by hand: ascent 9; 'A' 10 x 12 with advance 10 and 1 pixel
// either side, 'B' 8 x 12 with advance 8 and no sides.
class Banner : public ::testing::Test {
 protected:
  void SetUp() override {
    hand_font.ascent = 9.0f;
    hand_font.texture = textures.make_texture(32, 16);
    e_engine::s_glyph a;
    a.code = 'A';
    a.left_u = 0.0f;
    a.top_v = 0.0f;
    a.right_u = 0.3125f;
    a.bottom_v = 0.75f;
    a.quad_width = 10.0f;
    a.quad_height = 12.0f;
    a.advance = 10.0f;
    a.left_offset = 1.0f;
    a.right_offset = 1.0f;
    e_engine::s_glyph b = a;
    b.code = 'B';
    b.left_u = 0.3125f;
    b.right_u = 0.5625f;
    b.quad_width = 8.0f;
    b.advance = 8.0f;
    b.left_offset = 0.0f;
    b.right_offset = 0.0f;
    hand_font.glyphs[a.code] = a;
    hand_font.glyphs[b.code] = b;
  }

  // Steps the banner n times.
  static void steps(s_banner_text& banner, int n) {
    for (int i = 0; i < n; ++i) banner.step();
  }

  recording_graph graph{800, 600};
  velmora_test::fake_textures textures{graph};
  e_engine::s_font hand_font;
};

TEST_F(Banner, ANewBannerHasNoLettersAndTheStartingMotions) {
  s_banner_text banner;
  EXPECT_EQ(banner.letter_count(), 0u);
  const s_letter_motion& m = banner.appear_motion();
  EXPECT_EQ(m.flags, 0);
  EXPECT_FLOAT_EQ(m.wobble_amplitude, 0.25f);
  EXPECT_EQ(m.wobble_time, 150);
  EXPECT_FLOAT_EQ(m.scale_amount, 15.0f);
  EXPECT_FLOAT_EQ(m.turn_amount, 2.0f * k_pi);
  banner.step();
  banner.draw();
  EXPECT_TRUE(graph.draws.empty());
}

TEST_F(Banner, LettersAreCentredOnThePositionAndUnknownCharactersSkipped) {
  s_banner_text banner;
  banner.set_text(L"AzB", &hand_font, 400.0f, 200.0f, 8000, k_a, k_b);
  ASSERT_EQ(banner.letter_count(), 2u) << "'z' has no glyph";
  // A: pen 0 + 1 -> x 1, pen 13; B: x 13, pen 13 + 8 + 1 = 22.
  EXPECT_FLOAT_EQ(banner.letter(0).x, 1.0f);
  EXPECT_FLOAT_EQ(banner.letter(1).x, 13.0f);
  EXPECT_FLOAT_EQ(banner.pen(), 22.0f);
  EXPECT_EQ(banner.letter(1).index, 1);
  // Offsets: x - pen / 2, and ascent 9 - 12 / 2 = 3.
  EXPECT_FLOAT_EQ(banner.letter(0).offset_x, -10.0f);
  EXPECT_FLOAT_EQ(banner.letter(1).offset_x, 2.0f);
  EXPECT_FLOAT_EQ(banner.letter(0).offset_y, 3.0f);
  EXPECT_EQ(banner.letter(0).state, letter_idle);

  // An empty text changes nothing.
  banner.set_text(L"", &hand_font, 0.0f, 0.0f, 0, k_c, k_d);
  EXPECT_EQ(banner.letter_count(), 2u);
  EXPECT_EQ(banner.appear_motion().duration, 400);
  // Without a font there are no letters.
  banner.set_text(L"AB", nullptr, 400.0f, 200.0f, 8000, k_a, k_b);
  EXPECT_EQ(banner.letter_count(), 0u);
}

TEST_F(Banner, WithALetterDelayOf30LetterFiveStarts150MsAfterLetterZero) {
  s_banner_text banner;
  banner.set_text(L"ABABAB", &hand_font, 400.0f, 200.0f, 8000, k_c, k_d);
  banner.start();
  std::vector<int> first;
  std::vector<int> fifth;
  for (int i = 0; i < 60; ++i) {
    banner.step();
    first.push_back(banner.letter(0).colour[3]);
    fifth.push_back(banner.letter(5).colour[3]);
  }
  // Step k of letter 5 shows what step k - 15 of letter 0 showed; until then
  // it waits (and its motion's first step, at t = 0, is still clear).
  for (int k = 0; k < 60; ++k) {
    const int expected = k < 15 ? 0 : first[static_cast<size_t>(k - 15)];
    EXPECT_EQ(fifth[static_cast<size_t>(k)], expected) << "step " << k + 1;
  }
  EXPECT_GT(fifth[15], 0);
}

TEST_F(Banner, MotionAStartsFourTimesLargerTurnedAndClearAndEndsAtRestAfter400Ms) {
  s_banner_text banner;
  banner.set_text(L"AB", &hand_font, 400.0f, 200.0f, 8000, k_a, k_b);
  banner.start();
  steps(banner, 3);
  // Letter 1 waited 30 ms: its motion is at t = 0.
  const s_banner_letter& second = banner.letter(1);
  EXPECT_EQ(second.state, letter_appearing);
  EXPECT_NEAR(second.scale.m0, 4.0f, 1e-5f);
  EXPECT_NEAR(second.scale.m4, 4.0f, 1e-5f);
  EXPECT_EQ(second.colour[3], 0);
  // A whole turn back (-2 pi): the turn's matrix is the identity's.
  EXPECT_TRUE(is_identity(second.turn));

  // Letter 0 at t = 200: u = 0.5, scale 0.25 x 3 + 1, turn 0.25 x -2 pi = -pi/2, alpha 127.5 rounded.
  steps(banner, 17);
  const s_banner_letter& first = banner.letter(0);
  EXPECT_NEAR(first.scale.m0, 1.75f, 1e-5f);
  EXPECT_NEAR(first.turn.m0, 0.0f, 1e-5f);
  EXPECT_NEAR(first.turn.m3, -1.0f, 1e-5f);
  EXPECT_EQ(first.colour[3], 128);
  // Flag 0x40 is not set: the second turn (-4 pi x 0.25 = -pi) is not used.
  EXPECT_TRUE(is_identity(first.second_turn));
  // The move is the letter's offset all along (no slide).
  EXPECT_FLOAT_EQ(first.move.m2, first.offset_x);
  EXPECT_FLOAT_EQ(first.move.m5, first.offset_y);

  // t = 390 is still moving; at 400 the letter rests: scale 1, unturned, opaque.
  steps(banner, 19);
  EXPECT_EQ(first.state, letter_appearing);
  EXPECT_EQ(first.colour[3], 249);
  banner.step();
  EXPECT_EQ(first.state, letter_shown);
  EXPECT_TRUE(is_identity(first.scale));
  EXPECT_TRUE(is_identity(first.turn));
  EXPECT_EQ(first.colour[3], 255);
  EXPECT_FLOAT_EQ(first.move.m2, first.offset_x);
}

TEST_F(Banner, WithHold8000TheLettersStartLeavingOnTheStepThatPasses8000Ms) {
  s_banner_text banner;
  banner.set_text(L"ABABAB", &hand_font, 400.0f, 200.0f, 8000, k_a, k_b);
  banner.start();
  steps(banner, 800);
  EXPECT_EQ(banner.clock(), 8000);
  for (size_t i = 0; i < banner.letter_count(); ++i) EXPECT_EQ(banner.letter(i).state, letter_shown) << i;

  banner.step();
  // Letter 0 runs B backwards from t = 190: u 0.95, scale 1 - 0.05^2, alpha 242.
  const s_banner_letter& first = banner.letter(0);
  EXPECT_EQ(first.state, letter_disappearing);
  EXPECT_NEAR(first.scale.m0, 0.9975f, 1e-5f);
  EXPECT_EQ(first.colour[3], 242);
  // Letter 1 waits its 30 ms in place, opaque.
  const s_banner_letter& second = banner.letter(1);
  EXPECT_EQ(second.state, letter_disappearing);
  EXPECT_LT(second.clock, 0);
  EXPECT_EQ(second.colour[3], 255);
  EXPECT_FLOAT_EQ(second.move.m2, second.offset_x);

  // Letter 5 leaves 150 ms later and is gone 200 ms after that: 35 steps on.
  steps(banner, 33);
  EXPECT_EQ(banner.letter(5).state, letter_disappearing);
  banner.step();
  for (size_t i = 0; i < banner.letter_count(); ++i) EXPECT_EQ(banner.letter(i).state, letter_gone) << i;
  graph.clear_records();
  banner.draw();
  EXPECT_TRUE(graph.draws.empty()) << "gone letters are not drawn";
}

TEST_F(Banner, ANegativeHoldTimeKeepsTheLettersAndStopReturnsThemToIdle) {
  s_banner_text banner;
  banner.set_text(L"AB", &hand_font, 400.0f, 200.0f, -1, k_a, k_b);
  banner.start();
  steps(banner, 2000);
  EXPECT_EQ(banner.letter(0).state, letter_shown);
  banner.stop();
  EXPECT_EQ(banner.letter(0).state, letter_idle);
  EXPECT_EQ(banner.letter(0).colour[3], 0);
  graph.clear_records();
  banner.draw();
  EXPECT_TRUE(graph.draws.empty());
}

TEST_F(Banner, TheWobbleOvershootsOverTheLastPartOfTheMotion) {
  // The new banner's wobble: amplitude 0.25 over the last 150 of 400 ms, scale amount 15.
  s_letter_motion m;
  m.flags = 0x06;
  m.duration = 400;
  m.wobble_amplitude = 0.25f;
  m.wobble_time = 150;
  m.scale_amount = 15.0f;
  struct wobble_case {
    int t;
    float scale;
  };
  const wobble_case cases[] = {
      {0, 16.0f},     // (1 - 0)^2 x 15 + 1
      {125, 4.75f},   // (1 - 125/250)^2 x 15 + 1
      {250, 1.0f},    // sin(0) x 0.25 + 1
      {325, 1.25f},   // sin(pi/2) x 0.25 + 1
  };
  for (const wobble_case& c : cases) {
    s_banner_letter letter;
    letter.reset_transforms();
    s_banner_text::apply_motion(m, c.t, letter);
    EXPECT_NEAR(letter.scale.m0, c.scale, 1e-4f) << c.t;
  }
}

TEST_F(Banner, DegenerateMotionsNeverDivideByZero) {
  struct degenerate_case {
    const char* label;
    int flags;
    int duration;
    int wobble_time;
  };
  const degenerate_case cases[] = {
      {"duration 0, every flag", 0x7f, 0, 150},
      {"duration 0 and wobble time 0", 0x7f, 0, 0},
      {"wobble time 0", 0x06, 400, 0},
      {"wobble longer than the motion", 0x06, 100, 150},
      {"negative duration", 0x7f, -50, 0},
  };
  for (const degenerate_case& c : cases) {
    SCOPED_TRACE(c.label);
    s_letter_motion m;
    m.flags = c.flags;
    m.duration = c.duration;
    m.wobble_time = c.wobble_time;
    m.wobble_amplitude = 0.25f;
    m.scale_amount = 3.0f;
    m.turn_amount = 1.0f;
    m.second_turn_amount = 1.0f;
    m.fly_x = 5.0f;
    for (int t : {0, c.duration / 2, c.duration}) {
      s_banner_letter letter;
      letter.offset_x = 7.0f;
      letter.reset_transforms();
      s_banner_text::apply_motion(m, t, letter);
      EXPECT_TRUE(is_finite(letter.scale) && is_finite(letter.turn) && is_finite(letter.second_turn) &&
                  is_finite(letter.move))
          << "t " << t;
    }
    if (c.duration > 0) continue;
    // A banner with motions without length shows its letters at once and lets them go at once.
    s_banner_text banner;
    banner.set_text(L"AB", &hand_font, 400.0f, 200.0f, 20, m, m);
    banner.start();
    banner.step();
    EXPECT_EQ(banner.letter(0).state, letter_shown);
    EXPECT_EQ(banner.letter(0).colour[3], 255);
    EXPECT_FLOAT_EQ(banner.letter(0).move.m2, banner.letter(0).offset_x);
    steps(banner, 3);
    EXPECT_EQ(banner.letter(1).state, letter_gone);
  }
}

TEST_F(Banner, LettersAreDrawnAsTwoTrianglesInTheCentredSpaceInTheBannersColour) {
  s_banner_text banner;
  s_letter_motion instant;  // duration 0: at rest after the first step
  banner.set_text(L"AB", &hand_font, 400.0f, 200.0f, -1, instant, instant);
  banner.draw();
  EXPECT_TRUE(graph.draws.empty()) << "idle letters are not drawn";
  banner.start();
  banner.step();
  // Colour bytes alpha, red, green, blue; times the letter's 255, over 256.
  banner.colour[0] = 255;
  banner.colour[1] = 128;
  banner.colour[2] = 64;
  banner.colour[3] = 32;
  graph.clear_records();
  banner.draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  const recording_graph::draw_call& a = graph.draws[0];
  ASSERT_EQ(a.count(), 6);
  EXPECT_EQ(a.kind, recording_graph::primitive::list);
  // Letter A at rest: (0, 0)..(10, 12) moved by (-10, 3) and by (400, 200):
  // 390..400 by 203..215, lowered by 0.5 and centred: x - 400, 300 - y.
  const e_engine::s_vertex_xyz& bottom_left = a.xyz[0];
  const e_engine::s_vertex_xyz& top_left = a.xyz[1];
  const e_engine::s_vertex_xyz& bottom_right = a.xyz[2];
  EXPECT_FLOAT_EQ(bottom_left.x, -10.5f);
  EXPECT_FLOAT_EQ(bottom_left.y, 85.5f);
  EXPECT_FLOAT_EQ(top_left.y, 97.5f);
  EXPECT_FLOAT_EQ(bottom_right.x, -0.5f);
  // The glyph's rectangle of the font image.
  EXPECT_FLOAT_EQ(bottom_left.u, 0.0f);
  EXPECT_FLOAT_EQ(bottom_left.v, 0.75f);
  EXPECT_FLOAT_EQ(bottom_right.u, 0.3125f);
  EXPECT_FLOAT_EQ(top_left.v, 0.0f);
  // 255 x 255 / 256 = 254, 128 -> 127, 64 -> 63, 32 -> 31.
  EXPECT_EQ(bottom_left.diffuse, 0xFE7F3F1Fu);
  // The second triangle is corners 1, 3, 2.
  EXPECT_FLOAT_EQ(a.xyz[3].y, top_left.y);
  EXPECT_FLOAT_EQ(a.xyz[4].x, bottom_right.x);
  EXPECT_FLOAT_EQ(a.xyz[4].y, top_left.y);
  EXPECT_EQ(graph.blend_mode, e_engine::k_blend_alpha);
}

class BannerFont : public Screens {};

TEST_F(BannerFont, ABannerWithLettersHoldsOneReferenceOfItsFont) {
  const int count = font->ref_count;
  {
    s_banner_text banner;
    banner.set_text(L"ab", font, 400.0f, 300.0f, 8000, k_c, k_d);
    EXPECT_EQ(font->ref_count, count + 1);
    banner.set_text(L"ba", font, 400.0f, 300.0f, 8000, k_c, k_d);
    EXPECT_EQ(font->ref_count, count + 1) << "the same font is held once";
    banner.set_text(L"ab", nullptr, 400.0f, 300.0f, 8000, k_c, k_d);
    EXPECT_EQ(font->ref_count, count);
    banner.set_text(L"ab", font, 400.0f, 300.0f, 8000, k_c, k_d);
  }
  EXPECT_EQ(font->ref_count, count);
}

}  // namespace
}  // namespace velmora_screens_test
