// The scene object player: the order of its codes, easing through the from
// key's acc, time carried over key boundaries (and clamped on a long step),
// holds, looping, pause, stop and rewind, and the animations it refuses.
#include "slide_show/scene_object_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "slide_show/scene_object.h"
#include "tests/slide_show/scene_fixtures.h"

namespace {

using e_slide_show::SceneAnimation;
using e_slide_show::SceneObject;
using slide_test::add_key;
using slide_test::current;

struct played_object {
  SceneObject object;
  slide_test::recording_host host;
  SceneAnimation* animation;
  played_object(float frame_time_length, std::vector<std::pair<uint32_t, float>> keys) {
    animation = &object.add_animation("");
    animation->frame_time_length = frame_time_length;
    for (const auto& [frame, x] : keys) add_key(*animation, frame, x);
    object.set_listener(&host);
  }
  std::vector<int> codes() const { return host.codes_of(object); }
};

// [code order]

TEST(SceneObjectPlayer, CodeOrderForKeysAtZeroFiveAndTen) {
  struct order_case {
    const char* what;
    bool loop;
    int steps;
    std::vector<int> codes;
  };
  // Frame length 0.1 s: two segments of 0.5 s, stepped by 0.25 s.
  const order_case cases[] = {
      {"not looping",
       false,
       5,
       {0, 2, 4,       // play: started, restarted, the first key
        5, 5, 4,       // 0.25, 0.5: frame 5 reached
        5, 5, 4, 1}},  // 0.75, 1.0: frame 10 reached, stopped; the fifth step does nothing
      {"looping",
       true,
       5,
       {0, 2, 4,     // play
        5, 5, 4,     // frame 5
        5, 5, 4, 3,  // frame 10 ends the pass: key reached, looped,
        2, 4,        // then restarted with the frame-0 key,
        5}},         // and the fifth step plays on
  };
  for (const order_case& c : cases) {
    played_object p(0.1f, {{0, 0}, {5, 50}, {10, 100}});
    p.animation->loop = c.loop;
    EXPECT_TRUE(p.object.player().play(c.loop)) << c.what;
    for (int i = 0; i < c.steps; ++i) p.object.update(0.25f);
    EXPECT_EQ(p.codes(), c.codes) << c.what;
    EXPECT_EQ(p.object.player().is_running(), c.loop) << c.what;
    EXPECT_EQ(p.object.player().loop_count(), c.loop ? 1 : 0) << c.what;
  }
}

// [interpolation while playing]

TEST(SceneObjectPlayer, EasesWithTheFromKeysAcc) {
  struct ease_case {
    float acc;
    float x, y;
  };
  // From (0, 0) to (100, 50) over 1 s, a quarter of the way in:
  const ease_case cases[] = {
      {0.5f, 25, 12.5f},        // eased t = 0.25
      {0.0f, 6.25f, 3.125f},    // 0.25 * 0.25 = 0.0625
      {1.0f, 43.75f, 21.875f},  // 0.25 * 1.75 = 0.4375
  };
  for (const ease_case& c : cases) {
    played_object p(0.25f, {});
    add_key(*p.animation, 0).acc = c.acc;
    add_key(*p.animation, 4, 100, 50).acc = 0.5f;
    p.object.play(false);
    p.object.update(0.25f);
    EXPECT_FLOAT_EQ(current(p.object).position_x, c.x) << c.acc;
    EXPECT_FLOAT_EQ(current(p.object).position_y, c.y) << c.acc;
  }
}

TEST(SceneObjectPlayer, TwoSecondSegmentIsAtItsMidpointAfterOneSecond) {
  // Frames 0 and 10 at 0.2 s per frame: 2 s; 100 steps of 0.01 s are half of it.
  played_object p(0.2f, {{0, 0}, {10, 200}});
  p.object.play(false);
  for (int i = 0; i < 100; ++i) p.object.update(0.01f);
  EXPECT_NEAR(current(p.object).position_x, 100, 0.01f);
  EXPECT_NEAR(p.object.player().animation_time(), 1.0f, 1e-4f);
  EXPECT_TRUE(p.object.player().is_running());
}

TEST(SceneObjectPlayer, TimePastAKeyCarriesIntoTheNextSegment) {
  // Keys 0, 4, 8 at 0.25 s per frame: 1 s segments from x 0 to 100 to 200.
  played_object p(0.25f, {{0, 0}, {4, 100}, {8, 200}});
  p.object.play(false);
  p.object.update(0.5f);
  p.object.update(0.504f);  // 1.004 s: 0.004 s into the second segment
  EXPECT_NEAR(p.object.player().timer().time(), 0.004f, 1e-5f);
  EXPECT_NEAR(current(p.object).position_x, 100.4f, 1e-3f);  // 100 + 100 * 0.004
  p.object.update(0.496f);
  // 0.5 s into the second segment; the animation time counts the whole pass.
  EXPECT_NEAR(current(p.object).position_x, 150, 1e-3f);
  EXPECT_NEAR(p.object.player().animation_time(), 1.5f, 1e-5f);
}

TEST(SceneObjectPlayer, LongStepStopsAtTheToKey) {
  // 0.1 s segments; one 0.35 s step ends the first and carries 0.25 s into
  // the second, more than it lasts: the object lands on x 200, not 100 + 250.
  played_object p(0.1f, {{0, 0}, {1, 100}, {2, 200}});
  p.object.play(false);
  p.object.update(0.35f);
  EXPECT_FLOAT_EQ(current(p.object).position_x, 200);
  EXPECT_EQ(p.codes(), (std::vector<int>{0, 2, 4, 5, 4}));
  // The carried 0.25 s is past the second segment's end: the next step, even
  // of no time, updates at the to key and finishes there.
  p.object.update(0.0f);
  EXPECT_FLOAT_EQ(current(p.object).position_x, 200);
  EXPECT_EQ(p.codes(), (std::vector<int>{0, 2, 4, 5, 4, 5, 4, 1}));
}

TEST(SceneObjectPlayer, HoldKeyKeepsItsValuesUntilTheNextKey) {
  played_object p(0.25f, {{0, 10}, {4, 100}});
  p.animation->key_at(0)->interpolation = 0;
  p.object.play(false);
  p.object.update(0.5f);
  EXPECT_FLOAT_EQ(current(p.object).position_x, 10);
  p.object.update(0.5f);
  EXPECT_FLOAT_EQ(current(p.object).position_x, 100) << "the to key appears at the segment's end";
}

TEST(SceneObjectPlayer, LoopReturnsToFrameZeroAndNeverStops) {
  // Keys 0 and 4 at 0.25 s per frame: a 1 s pass.
  played_object p(0.25f, {{0, 0}, {4, 100}});
  p.animation->loop = true;
  p.object.play(false);
  for (int pass = 1; pass <= 3; ++pass) {
    p.object.update(0.5f);
    EXPECT_FLOAT_EQ(current(p.object).position_x, 50) << pass;
    p.object.update(0.5f);
    EXPECT_FLOAT_EQ(current(p.object).position_x, 0) << "back at frame 0 after pass " << pass;
    EXPECT_EQ(p.object.player().loop_count(), pass);
  }
  for (int code : p.codes()) EXPECT_NE(code, 1);
}

// [control]

TEST(SceneObjectPlayer, PauseFreezesStopKeepsTheLastValuesRewindShowsFrameZero) {
  played_object p(0.25f, {{0, 0}, {4, 100}});
  p.object.play(false);
  p.object.update(0.25f);
  p.object.pause(false);
  p.object.update(0.25f);
  EXPECT_FLOAT_EQ(current(p.object).position_x, 25) << "a paused player does not advance";
  p.object.stop(false);
  EXPECT_FLOAT_EQ(current(p.object).position_x, 25);
  EXPECT_EQ(p.codes(), (std::vector<int>{0, 2, 4, 5, 6, 7, 1}));
  p.object.rewind(false);
  EXPECT_FLOAT_EQ(current(p.object).position_x, 0);
  EXPECT_EQ(p.object.player().animation_time(), 0);
  EXPECT_EQ(p.codes().size(), 7u) << "rewinding a stopped player reports nothing";
  EXPECT_TRUE(p.object.player().play(false)) << "a stopped player plays again";
}

TEST(SceneObjectPlayer, RefusedAnimationsSendNothing) {
  struct refused_case {
    const char* what;
    std::vector<std::pair<uint32_t, float>> keys;
  };
  const refused_case cases[] = {
      {"no keys", {}},
      {"a single key", {{0, 5}}},
      {"no key at frame 0", {{1, 5}, {4, 9}}},
  };
  for (const refused_case& c : cases) {
    played_object p(0.25f, c.keys);
    EXPECT_FALSE(p.object.player().play(false)) << c.what;
    p.object.update(0.5f);
    EXPECT_TRUE(p.codes().empty()) << c.what;
  }
  SceneObject without_animation;
  EXPECT_FALSE(without_animation.player().play(false));

  // Keys but none at frame 0: rewind applies the work key as it is (the defaults).
  played_object p(0.25f, {{1, 5}, {4, 9}});
  p.object.rewind(false);
  EXPECT_EQ(current(p.object).position_x, 0);
  EXPECT_EQ(current(p.object).color[3], 255);
}

TEST(SceneObjectPlayer, PlayWithAZeroLengthFirstSegmentSaysYesButNeverStarts) {
  // Deliberately true: play only answers whether the animation can be played.
  played_object p(0.0f, {{0, 0}, {4, 100}});
  EXPECT_TRUE(p.object.player().play(false));
  EXPECT_FALSE(p.object.player().is_running());
  p.object.update(0.5f);
  EXPECT_TRUE(p.codes().empty());
  EXPECT_TRUE(p.object.player().play(false)) << "nothing is running, so it may be asked again";
}

TEST(SceneObjectPlayer, PlayWhileRunningIsRefused) {
  played_object p(0.25f, {{0, 0}, {4, 100}});
  EXPECT_TRUE(p.object.player().play(false));
  EXPECT_FALSE(p.object.player().play(true));
}

TEST(SceneObjectPlayer, KeyWithoutFrameLandsLast) {
  played_object p(0.25f, {{0, 0}, {4, 100}});
  e_slide_show::SceneObjectKey unnumbered;
  SceneAnimation& animation = *p.animation;
  animation.ensure_key(unnumbered.frame)->copy(&unnumbered);
  EXPECT_EQ(animation.following_key(4), animation.key_at(4294967295u));
  EXPECT_EQ(animation.following_key(4294967295u), nullptr);
  EXPECT_EQ(animation.following_key(3), nullptr) << "a frame without a key has no follower";
}

}  // namespace
