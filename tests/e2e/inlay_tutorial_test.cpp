// Level 7's inlay puzzle, the one with the tutorial, played by mouse: the
// level entered, the mossy stone clicked (the game attached and opened beside
// the level's jigsaw), the tutorial's plate, arrow and text hidden until the
// first piece is picked, then popping in with the brazier's flames, the arrow
// bobbing while the piece is turned and carried, and fading out at the first
// placement, never to come back. The game is then played to its win: the
// script closes it and the reward part shows. With VELMORA_E2E_SHOTS naming a
// folder, frames at the open, the tutorial's start, the piece over its place,
// after the placement and at the end are written there (PPM); a second run
// checks that the Russian text fits its plate too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "effects/particle_system.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"
#include "tests/e2e/inlay_play.h"

namespace {

using namespace velmora_test;

// The brazier of level 7's inlay (its eraser rectangle 470..610 x 370..460).
constexpr point k_brazier{540, 420};
// What the level's plan hides until the inlay is won (hidden_levels.py).
constexpr const char* k_reward = "lantern_gem";

class inlay_tutorial_flow : public inlay_fixture {
 protected:
  void SetUp() override {
    inlay_fixture::SetUp();
    // One user at level index 6 (the demo's level 7), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 6, "")));
  }
  static inlay_game* inlay() { return inlay_fixture::inlay("loc_7_2"); }

  static std::array<e_gui::t_s_obj*, 3> tutorial(inlay_game* g) { return {g->tut_plate, g->tut_arrow, g->tut_text}; }
  // The tutorial's text reads on its plate: drawn, every glyph inside the
  // dark panel within the plate's brass rim (9 to 13 px in from its picture's edges).
  static testing::AssertionResult text_on_plate(inlay_game* g) {
    s_corner_quad plate = g->tut_plate->current_frame.quad;
    plate.x1 += 11.0f, plate.x3 -= 11.0f, plate.y1 += 9.0f, plate.y0 -= 13.0f;
    if (g->tut_text->quads.empty()) return testing::AssertionFailure() << "no text";
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const e_engine::s_glyph_quad& q : g->tut_text->quads) {
      for (int k = 0; k < 4; ++k) {
        left = std::min(left, q.x[k]), right = std::max(right, q.x[k]);
        top = std::min(top, q.y[k]), bottom = std::max(bottom, q.y[k]);
      }
    }
    if (left >= plate.x1 && right <= plate.x3 && top >= plate.y1 && bottom <= plate.y0) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the text spans " << left << ".." << right << " x " << top << ".." << bottom
                                       << ", the plate " << plate.x1 << ".." << plate.x3 << " x " << plate.y1 << ".."
                                       << plate.y0;
  }
  // Active emitters started for 2 s at the brazier's bottom middle: the tutorial's flames.
  static int tutorial_flames(inlay_game* g) {
    int n = 0;
    for (int i = 0; g->particles && i < g->particles->emitter_count(); ++i) {
      const s_emitter_record* e = g->particles->emitter(i);
      float c[2];
      e->position_domain.centre(c);
      if (e->active() && e->duration == 2000 && c[0] == k_brazier.x && c[1] == 460.0f) ++n;
    }
    return n;
  }
};

TEST_F(inlay_tutorial_flow, TheFirstPieceShowsTheTutorialUntilItIsLaidThenTheBoardIsCleared) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(7);
  ASSERT_NE(level, nullptr);
  e_gui::t_s_obj* reward = node(k_reward);
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 0) << "the reward waits for the game";
  EXPECT_NE(node("picture_frame"), nullptr) << "the level's jigsaw keeps its opener";
  ASSERT_EQ(inlay(), nullptr) << "attached only when its opener is clicked";

  inlay_game* g = open_inlay("inlay_stone", "loc_7_2");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->total, 36);
  ASSERT_NE(g->tut_plate, nullptr);
  ASSERT_NE(g->tut_arrow, nullptr);
  ASSERT_NE(g->tut_text, nullptr);
  env->step(150);
  // Open, nothing picked yet: the tutorial waits, hidden.
  EXPECT_EQ(g->tutorial, mini_game_4::tutorial_waiting);
  for (e_gui::t_s_obj* n : tutorial(g)) EXPECT_EQ(n->visible, 0) << n->name;
  shoot("inlay_tutorial_open");

  // The first pick: plate, arrow and text pop in (track 0, 0.3 s), the brazier flares.
  point at{};
  ASSERT_TRUE(step_until([&] { return visible_piece(g, &at) != nullptr; }, 600));
  mouse(platform::wm_mousemove, at);
  left_click(at);
  ASSERT_NE(g->held, nullptr);
  EXPECT_EQ(g->tutorial, mini_game_4::tutorial_showing);
  EXPECT_EQ(tutorial_flames(g), 3);
  const float arrow_top = g->tut_arrow->local_quad.y1;
  env->step(40);
  refresh();
  for (e_gui::t_s_obj* n : tutorial(g)) {
    EXPECT_EQ(n->visible, 1) << n->name;
    EXPECT_EQ(n->current_track, 0) << n->name;
    EXPECT_EQ(n->colour[3], 255) << n->name << " fully shown";
  }
  EXPECT_TRUE(text_on_plate(g));
  // The arrow bobs: 20 times over 10 s, a few pixels at 0.4 s.
  EXPECT_GT(std::fabs(g->tut_arrow->local_quad.y1 - arrow_top), 1.0f);
  shoot("inlay_tutorial_start");

  // The piece is turned and carried to its place: the tutorial stays, the
  // arrow never more than 20 px from its place.
  ASSERT_TRUE(lay_held(g, at, [&] {
    EXPECT_EQ(g->tutorial, mini_game_4::tutorial_showing);
    EXPECT_LT(std::fabs(g->tut_arrow->local_quad.y1 - arrow_top), 20.0f);
    for (e_gui::t_s_obj* n : tutorial(g)) EXPECT_EQ(n->visible, 1) << n->name;
    shoot("inlay_tutorial_pick");
  })) << "a piece on an empty board fits in one of its turns";

  // The first placement ends it: track 1 swells and fades each object away.
  EXPECT_EQ(g->tutorial, mini_game_4::tutorial_ended);
  for (e_gui::t_s_obj* n : tutorial(g)) EXPECT_EQ(n->current_track, 1) << n->name;
  env->step(40);
  refresh();
  for (e_gui::t_s_obj* n : tutorial(g)) EXPECT_EQ(n->colour[3], 0) << n->name << " faded away";
  shoot("inlay_tutorial_placed");

  // The rest of the board, by the same moves; the tutorial never returns.
  int placed = 1, burnt = 0;
  play_until_won(g, k_brazier, &placed, &burnt, [&] {
    EXPECT_EQ(g->tutorial, mini_game_4::tutorial_ended);
    for (e_gui::t_s_obj* n : tutorial(g)) EXPECT_EQ(n->colour[3], 0) << n->name;
  });
  EXPECT_EQ(g->won, 1) << placed << " placed, " << burnt << " burnt";

  ASSERT_TRUE(step_until([&] { return inlay() == nullptr || inlay()->visible == 0; }, 300));
  EXPECT_EQ(level->level_scene->open_child, nullptr);
  env->step(60);
  EXPECT_EQ(reward->visible, 1) << "the reward shows in the scene";
  EXPECT_EQ(level->level_complete, 0) << "the objects and the jigsaw are still to do";
  shoot("inlay_tutorial_end");

  // The stone never opens the won game again.
  click_at(where("inlay_stone"));
  env->step(20);
  ASSERT_NE(inlay(), nullptr);
  EXPECT_EQ(inlay()->visible, 0);
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(inlay_tutorial_flow, TheRussianTutorialReadsOnItsPlateToo) {
  play_russian();
  log_capture log;
  start_game(true);
  ASSERT_NE(enter_level(7), nullptr);
  click_at(where("inlay_stone"));
  inlay_game* g = inlay();
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->tut_text, nullptr);
  EXPECT_EQ(g->tut_text->text, get_text("tut_inlay_7"));
  EXPECT_EQ(g->tut_text->text.substr(0, 6), L"Правая");
  point at{};
  ASSERT_TRUE(step_until([&] { return visible_piece(g, &at) != nullptr; }, 600));
  mouse(platform::wm_mousemove, at);
  left_click(at);
  env->step(40);
  refresh();
  EXPECT_TRUE(text_on_plate(g));
  shoot("inlay_tutorial_russian");
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
