// The slider (t_s_progress): dragging along its axis, the shown value easing
// at its speed, the handle that follows it, and the bar drawn up to it.
#include "engine_library/widgets/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine_library/render/graph.h"
#include "tests/engine_library/widgets/widget_fixture.h"

namespace {

using e_gui::t_s_progress;
using velmora_widget_test::span_of;
using velmora_widget_test::SpriteWidgets;
using velmora_widget_test::u_span;

// Fixture for the slider tests, built on SpriteWidgets. It makes a slider over a 100 x 20 rect and
// counts the slider-changed events that reach the sink.
class SliderWidget : public SpriteWidgets {
 protected:
  // The slider spans x 100..200, y 0..20: its axis runs from (100, 10) to (200, 10).
  t_s_progress* make_slider(bool with_handle) {
    const std::string track = image("track.tga", 8, 2);
    const std::string fill = image("fill.tga", 8, 2);
    // The rect gives four corners as x,y pairs. With speed 0.1, each step(10) moves the shown
    // value by at most 0.1, as the easing test checks.
    std::string attributes = "img=\"" + track + "\" img_progress=\"" + fill +
                             "\" rect=\"100,20,100,0,200,20,200,0\" speed=\"0.1\"";
    // Only with_handle adds an img_center image; the 10 x 10 image becomes the slider's handle
    // child.
    if (with_handle) attributes += " img_center=\"" + image("handle.tga", 10, 10) + "\"";
    t_s_progress* s = make<t_s_progress>(attributes);
    // One step before returning, so every test starts from an already stepped slider and counts
    // its own steps from there.
    s->step(10);
    return s;
  }
  // Counts only gui_event_slider_changed entries, so any other event the slider sends up leaves
  // the count unchanged.
  int slider_events() const {
    return static_cast<int>(std::count_if(sink->events.begin(), sink->events.end(),
                                          [](const auto& e) { return e.first == e_gui::gui_event_slider_changed; }));
  }
};

TEST_F(SliderWidget, DragSetsTheValueAndStaysAtTheEnds) {
  t_s_progress* s = make_slider(false);
  // The axis runs along the vertical middle of the rect: y 10 is halfway through 0..20.
  EXPECT_FLOAT_EQ(s->axis_start[0], 100.0f);
  EXPECT_FLOAT_EQ(s->axis_end[0], 200.0f);
  EXPECT_FLOAT_EQ(s->axis_end[1], 10.0f);

  float outside[2] = {50, 50};
  // A left press outside the rect returns 0. A right press inside it also returns 0, so only the
  // left button starts a drag; neither sends an event.
  EXPECT_EQ(s->on_mouse_down(outside, e_gui::mouse_left), 0);
  float middle[2] = {150, 10};
  EXPECT_EQ(s->on_mouse_down(middle, e_gui::mouse_right), 0);
  EXPECT_EQ(slider_events(), 0);

  // Worked value: (150 - 100) / (200 - 100) = 0.5.
  ASSERT_EQ(s->on_mouse_down(middle, e_gui::mouse_left), 1);
  // The axis length comes from the engine's approximate inverse square root
  // (one refinement step with 1.47 and 0.47): about 1 % off.
  EXPECT_NEAR(s->target_value, 0.5f, 0.01f);
  // A press sets the shown value straight to the target, with no easing.
  EXPECT_EQ(s->shown_value, s->target_value);
  // While the drag lasts, the slider refuses to give up focus.
  EXPECT_EQ(s->can_release_focus(), 0);
  EXPECT_EQ(slider_events(), 1);
  EXPECT_EQ(sink->events.back().second, s);

  float beyond[2] = {260, 40};  // no hit test while dragging
  // Moves clamp to the axis ends: x 260 lies past the end and gives 1, x 20 lies before the start
  // and gives 0. Each move sends one event, so 1 + 2 = 3.
  s->on_mouse_move(beyond);
  EXPECT_EQ(s->target_value, 1.0f);
  float before[2] = {20, 10};
  s->on_mouse_move(before);
  EXPECT_EQ(s->target_value, 0.0f);
  EXPECT_EQ(slider_events(), 3);

  // The release that ends the drag returns 1 and frees focus. The later move then changes nothing,
  // and a second release returns 0.
  EXPECT_EQ(s->on_mouse_up(beyond, e_gui::mouse_left), 1);
  EXPECT_EQ(s->can_release_focus(), 1);
  s->on_mouse_move(middle);
  EXPECT_EQ(s->on_mouse_up(middle, e_gui::mouse_left), 0);
  EXPECT_EQ(slider_events(), 3);
  EXPECT_EQ(s->target_value, 0.0f);
}

TEST_F(SliderWidget, ShownValueEasesAtTheSpeed) {
  t_s_progress* s = make_slider(false);
  s->target_value = 1.0f;
  // Easing from 0 towards 1 at 0.1 a step: nine steps reach 0.9, the tenth lands exactly on 1
  // without overshooting, and further steps keep it there.
  for (int i = 0; i < 9; ++i) s->step(10);
  EXPECT_NEAR(s->shown_value, 0.9f, 1e-5f);
  s->step(10);
  EXPECT_EQ(s->shown_value, 1.0f);
  s->step(10);
  EXPECT_EQ(s->shown_value, 1.0f);
  // Downwards with a remainder smaller than the speed: 1 -> 0.25 takes 8 steps.
  s->target_value = 0.25f;
  // Seven steps down give 1 - 0.7 = 0.3. An eighth full step would reach 0.2, which is past 0.25,
  // so the value stops at the target.
  for (int i = 0; i < 7; ++i) s->step(10);
  EXPECT_NEAR(s->shown_value, 0.3f, 1e-5f);
  s->step(10);
  EXPECT_EQ(s->shown_value, 0.25f);
}

TEST_F(SliderWidget, HandleFollowsTheShownValueAndCountsForHits) {
  t_s_progress* s = make_slider(true);
  ASSERT_NE(s->handle, nullptr);
  // The handle is the slider's only child.
  ASSERT_EQ(s->child_count, 1);
  EXPECT_EQ(s->children[0], s->handle);
  EXPECT_EQ(s->handle->name, "__center_progress__");
  // At 0 the handle sits on the axis start: a 10 x 10 cell around (100, 10).
  EXPECT_FLOAT_EQ(s->handle->pivot[0], 100.0f);
  EXPECT_FLOAT_EQ(s->handle->local_quad.x1, 95.0f);
  EXPECT_FLOAT_EQ(s->handle->local_quad.y1, 5.0f);

  // Setting both values skips easing, so one step moves the handle to the axis end at (200, 10).
  s->target_value = 1.0f;
  s->shown_value = 1.0f;
  s->step(10);
  EXPECT_FLOAT_EQ(s->handle->pivot[0], 200.0f);
  EXPECT_FLOAT_EQ(s->handle->pivot[1], 10.0f);
  // The 10 x 10 handle cell around (200, 10) spans x 195..205 and y 5..15.
  EXPECT_FLOAT_EQ(s->handle->current_frame.quad.x3, 205.0f);
  EXPECT_FLOAT_EQ(s->handle->current_frame.quad.y0, 15.0f);
  // Past the slider's right edge but on the handle.
  EXPECT_TRUE(s->hit_test_xy(204.0f, 10.0f));
  // x 207 lies past the handle's right edge at 205.
  EXPECT_FALSE(s->hit_test_xy(207.0f, 10.0f));

  // Dropping the slider destroys its subtree, handle included, and leaves the texture cache with
  // no textures.
  drop(s);
  EXPECT_EQ(app.texture_cache->texture_count(), 0u);
}

TEST_F(SliderWidget, AxisWithoutLengthGivesZero) {
  const std::string track = image("track.tga", 8, 2);
  // All four corners sit at (50, 50), so the axis has no length.
  t_s_progress* s = make<t_s_progress>("img=\"" + track + "\" rect=\"50,50,50,50,50,50,50,50\"");
  s->step(10);
  float p[2] = {50, 50};
  // The press is still taken (it returns 1), and the value comes out as 0 on both fields.
  ASSERT_EQ(s->on_mouse_down(p, e_gui::mouse_left), 1);
  EXPECT_EQ(s->target_value, 0.0f);
  EXPECT_EQ(s->shown_value, 0.0f);
}

TEST_F(SliderWidget, BarIsDrawnUpToTheShownValue) {
  t_s_progress* s = make_slider(false);
  s->shown_value = 0.5f;
  s->target_value = 0.5f;
  s->blend_mode = 1;
  graph.clear_records();
  s->draw();
  // Two draws: the track first, then the bar.
  ASSERT_EQ(graph.draws.size(), 2u);
  // The bar's u coordinate stops at 0.5: the fill image is cut at the shown value rather than
  // stretched over the whole bar.
  EXPECT_FLOAT_EQ(u_span(graph.draws[1]).high, 0.5f);
  // 100 + 0.5 * 100 - 400 - 0.5
  EXPECT_FLOAT_EQ(span_of(graph.draws[1], [](const e_engine::s_vertex_xyz& v) { return v.x; }).high, -250.5f);
  // After drawing, the graph is left at alpha blending, and the add blend for mode 1 is the call
  // just before that last one.
  EXPECT_EQ(graph.blend_mode, e_engine::k_blend_alpha);
  ASSERT_GE(graph.blend_calls.size(), 2u);
  EXPECT_EQ(graph.blend_calls[graph.blend_calls.size() - 2], e_engine::k_blend_add);
}

}  // namespace
