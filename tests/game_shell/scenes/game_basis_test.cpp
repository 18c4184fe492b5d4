// The scene base: event codes, the won latch, opening and closing children
// (at once and with animations, reversing at the mirrored point), input
// routing to the open child, the debug keys, the fade clock and its overlay.
#include "game_shell/scenes/game_basis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/particle_system.h"
#include "engine_library/gui/frame_object.h"
#include "game_shell/scenes/game_events.h"
#include "testkit/recording_graph.h"
#include "tests/game_shell/scene_world.h"

namespace {

using velmora_test::event_recorder;
using velmora_test::heard_event;
using velmora_test::probe_game;
using velmora_test::scene_world;

// Values every level script and mini-game relies on.
TEST(game_events, codes_keep_their_values) {
  // Each row pairs a named constant with the literal it must equal, so a failure shows which code
  // changed.
  struct code_case {
    int code;
    int value;
  };
  const code_case cases[] = {
      {game_event_item_1, 10001}, {game_event_item_2, 10002},       {game_event_item_3, 10003},
      {game_event_item_4, 10004}, {game_event_item_5, 10005},       {game_event_object_found, 10100},
      {game_event_object_done, 10101}, {game_event_won, 11000},     {game_event_fade_off_done, 11001},
      {game_event_fade_on_done, 11002}, {game_event_opened, 11003}, {game_event_closed, 11004},
      {game_event_level_back, 11005},   {e_gui::anim_event_ended, 22}, {e_gui::anim_event_looped, 24},
  };
  for (const code_case& c : cases) EXPECT_EQ(c.code, c.value);
}

TEST(game_basis, a_new_game_covers_the_screen_hidden_from_the_saved_game) {
  scene_world world;
  probe_game game;
  // With no parent, a new game gets the game type code, saved 0, and a quad from 0,0 to 800,600.
  EXPECT_EQ(game.type_code, e_gui::type_game);
  EXPECT_EQ(game.saved, 0);
  EXPECT_EQ(game.local_quad.x1, 0.0f);
  EXPECT_EQ(game.local_quad.y1, 0.0f);
  EXPECT_EQ(game.local_quad.x2, 800.0f);
  EXPECT_EQ(game.local_quad.y2, 600.0f);
  // The particle system is created by the constructor, sized for 2500 particles and 50 emitters.
  ASSERT_NE(game.particles, nullptr);
  EXPECT_EQ(game.particles->max_particles(), 2500);
  EXPECT_EQ(game.particles->emitter_count(), 50);
}

// set_won raises game_event_won once and then latches; activate(1) clears won, so the next set_won
// reports again.
TEST(game_basis, the_won_latch_reports_once_until_the_game_opens_again) {
  scene_world world;
  auto* parent = world.add<event_recorder>("parent");
  auto* game = world.add<probe_game>("game", parent);
  game->set_won();
  // The second call finds the latch set and sends nothing.
  game->set_won();
  EXPECT_EQ(parent->events, (std::vector<heard_event>{{game_event_won, game}}));
  game->activate(1);
  EXPECT_EQ(game->won, 0);
  parent->events.clear();
  game->set_won();
  EXPECT_EQ(parent->events, (std::vector<heard_event>{{game_event_won, game}}));
}

// A child with no act_anim or dact_anim opens or closes inside activate itself, with no update
// steps needed.
TEST(game_basis, children_without_animations_open_and_close_at_once_in_order) {
  scene_world world;
  auto* top = world.add<event_recorder>("top");
  auto* scene = world.add<probe_game>("scene", top);
  auto* first = world.add<probe_game>("first", scene);
  auto* second = world.add<probe_game>("second", scene);
  // Both children start hidden so the test can see activate make them visible.
  first->visible = second->visible = 0;

  first->activate(1);
  EXPECT_EQ(first->activations, std::vector<int>{1});
  EXPECT_EQ(scene->open_child, first);
  EXPECT_EQ(first->visible, 1);
  // Opening a second child closes the first one first.
  second->activate(1);
  // The first child's on_activated(0) comes from the scene closing it, before the second child
  // opens.
  EXPECT_EQ(first->activations, (std::vector<int>{1, 0}));
  EXPECT_EQ(first->visible, 0);
  EXPECT_EQ(first->updating, 0);
  EXPECT_EQ(scene->open_child, second);
  // The scene's probe records each child event and then hands it to s_game_basis, which keeps the
  // order opened, closed, opened.
  EXPECT_EQ(scene->events, (std::vector<heard_event>{{game_event_opened, first},
                                                      {game_event_closed, first},
                                                      {game_event_opened, second}}));
  // Everything travels on to the top.
  EXPECT_EQ(top->events, scene->events);
}

// An act_d of 0.2 s lasts 20 steps of 10 ms: 19 steps (190 ms) leave it running, and the 20th ends
// it.
TEST(game_basis, an_opening_animation_reports_opened_only_at_its_end_on_its_track) {
  scene_world world;
  auto* top = world.add<event_recorder>("top");
  auto* scene = world.add<probe_game>("scene", top);
  auto* child = world.add<probe_game>("child", scene);
  child->act_anim = "open";
  child->act_d = 0.2f;
  child->activate(1);
  EXPECT_TRUE(child->is_current_anim("open"));
  EXPECT_TRUE(child->activations.empty());
  world.step(19);
  EXPECT_TRUE(child->activations.empty());
  world.step(1);
  EXPECT_EQ(child->activations, std::vector<int>{1});
  // Above the scene "opened" arrives before the animation's end that caused it.
  ASSERT_GE(top->events.size(), 2u);
  // The last two events the top hears are checked, because events from earlier steps may come
  // before them.
  EXPECT_EQ(top->events[top->events.size() - 2], (heard_event{game_event_opened, child}));
  EXPECT_EQ(top->events.back(), (heard_event{e_gui::anim_event_ended, child}));
}

TEST(game_basis, asking_a_game_to_open_while_it_opens_or_is_open_changes_nothing) {
  // Each mode builds a fresh world, so the two passes share no state.
  for (const bool animated : {true, false}) {
    SCOPED_TRACE(animated ? "with an opening animation" : "opened at once");
    scene_world world;
    auto* scene = world.add<probe_game>("scene");
    auto* child = world.add<probe_game>("child", scene);
    // The child starts hidden and still, so only activate can open it.
    child->visible = child->updating = 0;
    if (animated) {
      child->act_anim = "open";
      child->act_d = 0.2f;
    }
    child->activate(1);
    // 5 steps are 50 ms, a quarter of the 0.2 s opening.
    world.step(5);
    child->activate(1);
    if (animated) {
      EXPECT_TRUE(child->is_current_anim("open"));
      // time is in seconds: 5 steps of 10 ms give 0.05.
      EXPECT_NEAR(child->time, 0.05, 1e-6) << "the opening goes on where it stood";
      EXPECT_TRUE(child->activations.empty());
    }
    // 20 more steps (250 ms in all) pass the 200 ms end, so the opening completes exactly once
    // despite the three requests.
    world.step(20);
    child->activate(1);
    EXPECT_EQ(child->activations, std::vector<int>{1});
    EXPECT_EQ(std::count(scene->events.begin(), scene->events.end(), heard_event{game_event_opened, child}), 1);
    EXPECT_EQ(scene->open_child, child);
  }
}

// After 50 of 200 ms of opening, the close starts at 0.75 × 0.2 = 0.15 s, so it needs only the
// remaining 0.05 s (5 steps).
TEST(game_basis, closing_during_the_opening_completes_it_then_reverses_at_the_mirrored_point) {
  scene_world world;
  auto* scene = world.add<probe_game>("scene");
  auto* child = world.add<probe_game>("child", scene);
  child->act_anim = "open";
  child->dact_anim = "close";
  child->act_d = child->dact_d = 0.2f;
  child->activate(1);
  world.step(5);  // 50 ms of 200: a quarter played
  // Closing mid-opening first delivers on_activated(1), so the child never misses its opened call.
  child->activate(0);
  EXPECT_EQ(child->activations, std::vector<int>{1});
  EXPECT_TRUE(child->is_current_anim("close"));
  // The close plays on track 1, the dact_tr track the fixture animations provide, not the
  // opening's track 0.
  EXPECT_EQ(child->current_track, 1);
  EXPECT_NEAR(child->time, 0.75 * 0.2, 1e-6);
  // open_child is cleared as soon as the close starts, not when it ends.
  EXPECT_EQ(scene->open_child, nullptr);
  world.step(5);
  EXPECT_EQ(child->activations, (std::vector<int>{1, 0}));
  EXPECT_EQ(child->visible, 0);
  EXPECT_EQ(child->updating, 0);
}

// An act_d of 0 means nothing of the opening has played, so the close starts at time 0 rather than
// at a mirrored point.
TEST(game_basis, an_animation_of_no_duration_counts_as_not_played) {
  scene_world world;
  auto* scene = world.add<probe_game>("scene");
  auto* child = world.add<probe_game>("child", scene);
  child->act_anim = "open";
  child->dact_anim = "close";
  child->act_d = 0.0f;
  child->dact_d = 0.2f;
  child->activate(1);
  child->activate(0);
  EXPECT_TRUE(child->is_current_anim("close"));
  EXPECT_EQ(child->time, 0.0);
  // The frame evaluated at time 0 must still hold a real scale, not NaN.
  EXPECT_FALSE(std::isnan(child->current_frame.scale.x));
}

TEST(game_basis, a_modal_open_child_keeps_the_mouse_from_its_parent) {
  // A non-modal child keeps only the presses it took (a non-zero result).
  struct route_case {
    // modal and child_result set up the child; result and parent_presses are the expected routed
    // return value and the number of presses the scene handles itself.
    int modal;
    int child_result;
    int result;
    int parent_presses;
  };
  // Only a non-modal child that returns 0 lets the press fall through to the scene, whose own
  // result of 5 is returned.
  const route_case cases[] = {
      {1, 3, 3, 0},
      {1, 0, 0, 0},
      {0, 3, 3, 0},
      {0, 0, 5, 1},
  };
  for (const route_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "modal " << c.modal << ", child result " << c.child_result);
    scene_world world;
    auto* scene = world.add<probe_game>("scene");
    auto* child = world.add<probe_game>("child", scene);
    // With no animation the child opens at once and becomes scene's open_child, so
    // route_mouse_down asks it first.
    child->activate(1);
    float point[2] = {10.0f, 10.0f};
    child->modal = c.modal;
    child->press_result = c.child_result;
    scene->press_result = 5;
    EXPECT_EQ(scene->route_mouse_down(point, e_gui::mouse_left), c.result);
    // The open child is asked in every row; only the parent's share varies.
    EXPECT_EQ(child->presses, 1);
    EXPECT_EQ(scene->presses, c.parent_presses);
  }
}

TEST(game_basis, debug_keys_win_the_open_child_or_ask_for_the_level_back) {
  scene_world world;
  auto* top = world.add<event_recorder>("top");
  auto* scene = world.add<probe_game>("scene", top);
  auto* child = world.add<probe_game>("child", scene);
  child->modal = 0;  // modal or not, the open child gets the keys
  child->activate(1);
  // Events from the opening are cleared so that only what the keys cause is checked.
  top->events.clear();
  // '~' wins the open child rather than the scene, and the child's win reaches the scene through
  // on_child_won.
  EXPECT_EQ(scene->on_char('~'), 0);
  EXPECT_EQ(child->won, 1);
  EXPECT_EQ(scene->won, 0);
  EXPECT_EQ(scene->won_children, std::vector<s_game_basis*>{child});
  // With the child closed, the keys act on the scene itself.
  child->activate(0);
  top->events.clear();
  scene->on_char('!');
  EXPECT_EQ(top->events, (std::vector<heard_event>{{game_event_level_back, scene}}));
  // Two '~' presses still raise a single game_event_won, because of the won latch.
  scene->on_char('~');
  scene->on_char('~');
  EXPECT_EQ(scene->won, 1);
  EXPECT_EQ(std::count(top->events.begin(), top->events.end(), heard_event{game_event_won, scene}), 1);
}

struct fade_case {
  // seconds is the fade length, steps the number of 10 ms steps it should take, and off picks
  // start_fade_off over start_fade_on.
  float seconds;
  int steps;
  bool off;
};

class fade_clock : public ::testing::TestWithParam<fade_case> {};

// For example, 0.07 s is 7 steps: after 6 the fade still has time left, and the 7th sends the one
// done event.
TEST_P(fade_clock, ends_after_whole_steps_with_one_event) {
  const fade_case c = GetParam();
  scene_world world;
  auto* top = world.add<event_recorder>("top");
  auto* scene = world.add<probe_game>("scene", top);
  if (c.off) {
    scene->start_fade_off(c.seconds, "dusk");
  } else {
    scene->start_fade_on(c.seconds, "dawn");
  }
  const int done = c.off ? game_event_fade_off_done : game_event_fade_on_done;
  world.step(c.steps - 1);
  EXPECT_TRUE(top->events.empty());
  EXPECT_GT(scene->fade_remaining, 0.0f);
  world.step(1);
  EXPECT_EQ(top->events, (std::vector<heard_event>{{done, scene}}));
  // fade_mode −1 is what the fade is left at once it has ended.
  EXPECT_EQ(scene->fade_mode, -1);
  // Twenty further steps send no second done event.
  world.step(20);
  EXPECT_EQ(top->events.size(), 1u);
}

// The lengths cover whole seconds and fractions, for example 2.5 s giving 250 steps.
INSTANTIATE_TEST_SUITE_P(game_basis, fade_clock,
                         ::testing::Values(fade_case{1.0f, 100, true}, fade_case{1.0f, 100, false},
                                           fade_case{0.3f, 30, true}, fade_case{2.5f, 250, false},
                                           fade_case{0.07f, 7, true}));

// A new fade started by the handler of the done event must survive the code that ends the old one.
TEST(game_basis, a_fade_started_from_the_end_event_keeps_running) {
  struct restarter : probe_game {
    void on_child_event(int code, e_gui::t_s_obj* sender) override {
      // Only its own fade-off end restarts it, so forwarded events from other senders do nothing.
      if (code == game_event_fade_off_done && sender == this) start_fade_on(0.5f, "again");
      probe_game::on_child_event(code, sender);
    }
  };
  scene_world world;
  auto* scene = world.add<restarter>("scene");
  scene->start_fade_off(0.1f, "first");
  world.step(10);
  // fade_mode 0 and the name "again" are what start_fade_on set, so the ending did not overwrite
  // them.
  EXPECT_EQ(scene->fade_mode, 0);
  EXPECT_EQ(scene->fade_name, "again");
}

TEST(game_basis, the_fade_overlay_is_black_with_the_alpha_of_its_course) {
  scene_world world;
  velmora_test::recording_graph graph;
  auto* scene = world.add<probe_game>("scene");
  struct overlay_case {
    bool off;
    int steps_of_100;
    uint32_t alpha;
  };
  // Off: remaining / duration x 255; on: (1 - that) x 255, truncated.
  for (const overlay_case c : {overlay_case{true, 0, 255}, overlay_case{true, 50, 127}, overlay_case{false, 25, 63},
                               overlay_case{false, 0, 0}}) {
    if (c.off) {
      // The same scene is reused; each start replaces the previous fade from its beginning.
      scene->start_fade_off(1.0f, "f");
    } else {
      scene->start_fade_on(1.0f, "f");
    }
    world.step(c.steps_of_100);
    // Records are cleared so that only the overlay drawn by draw_after_children is inspected.
    graph.clear_records();
    scene->draw_after_children();
    if (c.alpha == 0) {
      EXPECT_TRUE(graph.draws.empty());
      continue;
    }
    ASSERT_FALSE(graph.draws.empty());
    const auto& quad = graph.draws.back();
    ASSERT_FALSE(quad.xyz.empty());
    // RGB is 0 (black), and the alpha sits in the top byte of diffuse.
    EXPECT_EQ(quad.xyz[0].diffuse, c.alpha << 24) << "after " << c.steps_of_100 << " steps";
  }
}

}  // namespace
