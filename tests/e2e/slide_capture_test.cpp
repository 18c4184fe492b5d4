// Frame capture of a demo story slide played through the real headless game,
// hosted as the slide-show screen hosts it (each 10 ms step lends the root the
// host colour, marks the tree dirty and updates it; the frame draws it). The
// expected places come from scene_13.xml's keys by hand, with ftl 0.1 s, so
// frame f of the slide is f * 10 steps:
// - walk_path goes from x 41 to x 601 over frames 0..80 at y 554, scale 1.1:
//   7 px a frame. Its child, the walker, is a 48 x 64 cell centred at 24, 64:
//   drawn over x-26.4..x+26.4 and y 483.6..554.
// - The walker's sheet loops over 8 frames: cells 0 to 7 over frames 0..7,
//   then 7 held. At loop frame 0.5 the cell is 0, at 3.5 it is 3.
// - caption fades in over frames 0..10 and out over 72..80; its chapter text
//   sits at y 14 and its story line at y 44, each in an 800 x 28 quad, once
//   frame 10 is past.
// - picture (the map, 240 x 180 at 280, 110) is fully revealed from frame 25 on.
// An object's own pixels are found as the difference between the frame and the
// same state drawn with that object hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine_library/render/graph_dx7.h"
#include "engine_library/widgets/font.h"
#include "slide_show/anim_widget.h"
#include "testkit/screen_transforms.h"
#include "tests/support/demo_data.h"
#include "tests/support/test_env.h"

namespace {

using velmora_test::file_bytes;
using velmora_test::k_demo_data;
using velmora_test::write_demo_data;
constexpr int k_width = 800;
constexpr int k_height = 600;

void set_screen_transforms() { velmora_test::set_screen_transforms(*g_graph, 800.0f, 600.0f); }

using frame = std::vector<uint8_t>;

const uint8_t* pixel(const frame& f, int x, int y) { return &f[(static_cast<size_t>(y) * k_width + x) * 4]; }

int largest_channel_difference(const frame& a, const frame& b, int x, int y) {
  const uint8_t* p = pixel(a, x, y);
  const uint8_t* q = pixel(b, x, y);
  int most = 0;
  for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(p[c] - q[c]));
  return most;
}

// Where an object drew: pixels whose colour changed by more than a filtering
// fringe between the frame with it and the frame without it.
constexpr int k_drawn_threshold = 24;

struct drawn_region {
  std::vector<bool> mask = std::vector<bool>(static_cast<size_t>(k_width) * k_height);
  int count = 0;
  int left = k_width, top = k_height, right = -1, bottom = -1;  // inclusive
  int largest = 0;                                              // channel difference
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < k_width && y < k_height && mask[static_cast<size_t>(y) * k_width + x];
  }
};

drawn_region region_between(const frame& with, const frame& without) {
  drawn_region r;
  for (int y = 0; y < k_height; ++y) {
    for (int x = 0; x < k_width; ++x) {
      const int d = largest_channel_difference(with, without, x, y);
      r.largest = std::max(r.largest, d);
      if (d <= k_drawn_threshold) continue;
      r.mask[static_cast<size_t>(y) * k_width + x] = true;
      ++r.count;
      r.left = std::min(r.left, x);
      r.right = std::max(r.right, x);
      r.top = std::min(r.top, y);
      r.bottom = std::max(r.bottom, y);
    }
  }
  return r;
}

// Pixels of a that b does not have at the same place moved by dx, and the
// other way round: 0 for the same silhouette moved by dx.
int silhouette_mismatch(const drawn_region& a, const drawn_region& b, int dx) {
  int mismatch = 0;
  for (int y = 0; y < k_height; ++y) {
    for (int x = 0; x < k_width; ++x) mismatch += a.at(x, y) != b.at(x + dx, y) ? 1 : 0;
  }
  return mismatch;
}

// Keyed values of scene_13.xml (see the file comment).
constexpr int k_steps_per_frame = 10;  // ftl 0.1 s over 10 ms steps
constexpr double k_walk_from_x = 41.0;
constexpr double k_walk_to_x = 601.0;
constexpr double k_walk_frames = 80.0;
constexpr double k_walk_y = 554.0;
constexpr double k_walker_scale = 1.1;
constexpr double k_walker_centre_x = 24.0, k_walker_centre_y = 64.0;
constexpr double k_walker_w = 48.0, k_walker_h = 64.0;
constexpr double k_px_per_frame = (k_walk_to_x - k_walk_from_x) / k_walk_frames;  // 7

double walker_x(double slide_frame) { return k_walk_from_x + k_px_per_frame * slide_frame; }
int steps_at(double slide_frame) { return static_cast<int>(std::lround(slide_frame * k_steps_per_frame)); }

// Loop frame 0.5 shows cell 0 (the walk cycle lasts 8 frames).
constexpr double k_start_frame = 0.5;     // walker at 44.5, cell 0
constexpr double k_middle_frame = 40.5;   // walker at 324.5, cell 0
constexpr double k_stepped_frame = 43.5;  // walker at 345.5, cell 3
constexpr double k_end_frame = 72.5;      // walker at 548.5, cell 0

class slide_capture : public ::testing::Test {
 protected:
  void SetUp() override {
    write_demo_data(env);
    ASSERT_TRUE(env.start());
    set_screen_transforms();
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\small.xml"));
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\timesnewromancyr14.xml"));
    ASSERT_TRUE(widget.load_scene("data\\slide\\scene_13.xml"));
    widget.root().play(true);
    env.app().on_update_step = [this](int step_ms) {
      lend_host_colour();
      widget.update(step_ms);
      ++steps;
    };
    env.app().on_draw = [this] { widget.draw(); };
  }

  void TearDown() override {
    env.app().on_update_step = nullptr;
    env.app().on_draw = nullptr;
  }

  void lend_host_colour() {
    widget.root().set_host_color(host);
    widget.root().set_dirty();
  }

  void run_to(double slide_frame) {
    const int target = steps_at(slide_frame);
    ASSERT_LE(steps, target);
    while (steps < target) env.step(1);
    ASSERT_EQ(steps, target);
  }

  // The current state drawn with the named objects hidden (their inheriting
  // subtrees with them); no time passes.
  frame capture(const std::vector<const char*>& hidden = {}) {
    set_visibility(hidden, "0");
    lend_host_colour();
    widget.update(0);
    env.app().draw_frame();
    frame f = env.capture_frame();
    set_visibility(hidden, "1");
    lend_host_colour();
    widget.update(0);
    EXPECT_EQ(f.size(), static_cast<size_t>(k_width) * k_height * 4);
    if (f.size() != static_cast<size_t>(k_width) * k_height * 4)
      f.assign(static_cast<size_t>(k_width) * k_height * 4, 0);
    return f;
  }

  drawn_region drawn_by(const char* id) { return region_between(capture(), capture({id})); }
  // The same over the cleared frame: the painted room behind the traveller
  // (planks, rug, its gold rim) would cut its silhouette differently at each place.
  drawn_region drawn_over_black(const char* id) {
    return region_between(capture({"sky", "place"}), capture({"sky", "place", id}));
  }

  void set_visibility(const std::vector<const char*>& ids, const char* value) {
    for (const char* id : ids) {
      e_slide_show::SceneObject* object = widget.root().find_object(id);
      ASSERT_NE(object, nullptr) << id;
      object->read_attribute("visibility", value);
    }
  }

  velmora_test::test_env env{file_bytes(k_demo_data / "resource.xml")};
  e_slide_show::c_anim_widget widget;
  uint8_t host[4] = {255, 255, 255, 255};
  int steps = 0;
};

// The walker lies inside its keyed quad at x; ±2 px for filtering.
void expect_walker_inside_quad(const drawn_region& walker, double x) {
  const double half_w = k_walker_centre_x * k_walker_scale;
  EXPECT_GE(walker.left, x - half_w - 2);
  EXPECT_LE(walker.right, x - half_w + k_walker_w * k_walker_scale + 2);
  EXPECT_GE(walker.top, k_walk_y - k_walker_centre_y * k_walker_scale - 2);
  EXPECT_LE(walker.bottom, k_walk_y - k_walker_centre_y * k_walker_scale + k_walker_h * k_walker_scale + 2);
}

TEST_F(slide_capture, WalkerMovesByTheKeyedDistanceAndItsCellSteps) {
  run_to(k_start_frame);
  const drawn_region start = drawn_over_black("walker");
  ASSERT_GT(start.count, 300) << "the walker is not drawn at the start";
  expect_walker_inside_quad(start, walker_x(k_start_frame));

  run_to(k_middle_frame);
  const drawn_region middle = drawn_over_black("walker");
  expect_walker_inside_quad(middle, walker_x(k_middle_frame));
  const double middle_shift = k_px_per_frame * (k_middle_frame - k_start_frame);  // 280
  EXPECT_NEAR(middle.left - start.left, middle_shift, 2);
  EXPECT_NEAR(middle.right - start.right, middle_shift, 2);
  EXPECT_NEAR(middle.top, start.top, 1);
  EXPECT_NEAR(middle.bottom, start.bottom, 1);
  // The same cell moved: the silhouettes match but for the filtered fringe.
  const int same_cell = silhouette_mismatch(start, middle, static_cast<int>(middle_shift));
  EXPECT_LT(same_cell, start.count / 10);

  run_to(k_stepped_frame);
  const drawn_region stepped = drawn_over_black("walker");
  expect_walker_inside_quad(stepped, walker_x(k_stepped_frame));
  // Cell 3 put where cell 0 was: a different silhouette.
  const int other_cell =
      silhouette_mismatch(start, stepped, static_cast<int>(k_px_per_frame * (k_stepped_frame - k_start_frame)));
  EXPECT_GT(other_cell, 3 * same_cell + start.count / 10);

  run_to(k_end_frame);
  const drawn_region end = drawn_over_black("walker");
  expect_walker_inside_quad(end, walker_x(k_end_frame));
  const double end_shift = k_px_per_frame * (k_end_frame - k_start_frame);  // 504
  EXPECT_NEAR(end.left - start.left, end_shift, 2);
  EXPECT_NEAR(end.right - start.right, end_shift, 2);
  EXPECT_LT(silhouette_mismatch(start, end, static_cast<int>(end_shift)), start.count / 10);

  // The root's animation lasts 80 frames.
  EXPECT_FALSE(widget.is_root_stopped());
  run_to(k_walk_frames - 0.5);
  EXPECT_FALSE(widget.is_root_stopped());
  run_to(k_walk_frames + 0.5);
  EXPECT_TRUE(widget.is_root_stopped());
}

TEST_F(slide_capture, CaptionTextShowsInItsQuadOnceFadedIn) {
  // Frame 0.5: caption alpha 255 * 0.5 / 10 = 12.75, cut to 12, so the text
  // can change no channel by more than 12 (a level for rounding).
  run_to(k_start_frame);
  EXPECT_LE(drawn_by("chapter").largest, 13);

  struct text_case {
    const char* id;
    int top;  // keyed y once frame 10 is past; the quad is 28 high
  };
  const text_case texts[] = {{"chapter", 14}, {"story", 44}};
  for (double at : {k_middle_frame, k_end_frame}) {
    run_to(at);
    for (const text_case& t : texts) {
      SCOPED_TRACE(std::string(t.id) + " at frame " + std::to_string(at));
      const drawn_region text = drawn_by(t.id);
      EXPECT_GT(text.count, 100) << "no text drawn";
      // Glyphs may reach a few pixels past the quad (accents, descenders).
      EXPECT_GE(text.top, t.top - 4);
      EXPECT_LE(text.bottom, t.top + 28 + 4);
    }
  }
}

TEST_F(slide_capture, HalfTransparentHostColourHalvesWhatInheritingObjectsDraw) {
  run_to(k_middle_frame);
  // Everything but the walker and the revealed picture is hidden, so both
  // draw over the cleared black frame: a host alpha of 128 must scale every
  // channel by 128 / 255.
  const std::vector<const char*> others = {"sky", "place", "pin", "sparkle_start", "caption"};
  const frame opaque = capture(others);
  host[3] = 128;
  const frame half = capture(others);

  const frame black(opaque.size(), 0);
  const drawn_region shown = region_between(opaque, black);
  ASSERT_GT(shown.count, 240 * 180 - 1000) << "the picture and the walker are not drawn";
  int worst = 0;
  for (int y = 0; y < k_height; ++y) {
    for (int x = 0; x < k_width; ++x) {
      const uint8_t* full = pixel(opaque, x, y);
      const uint8_t* halved = pixel(half, x, y);
      for (int c = 0; c < 3; ++c) {
        const int expected = (full[c] * 128 + 127) / 255;
        worst = std::max(worst, std::abs(halved[c] - expected));
      }
    }
  }
  EXPECT_LE(worst, 3) << "a channel is off half by more than a few levels";
}

}  // namespace
