// The check box: a left press toggles it, shows the other column and reports.
#include "engine_library/widgets/checkbox.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine_library/widgets/widget_fixture.h"

namespace {

using e_gui::t_s_checkbox;
using velmora_widget_test::SpriteWidgets;

// A 2-column 8 x 4 sheet on a 10 x 10 rect: the box starts checked on column 1, and each accepted
// left press flips checked, switches to the other column and posts one toggle event naming the
// box.
TEST_F(SpriteWidgets, CheckBoxTogglesOnALeftPressAndReports) {
  const std::string sheet = image("check.tga", 8, 4);
  t_s_checkbox* c = make<t_s_checkbox>("img=\"" + sheet + "\" cols=\"2\" rect=\"0,10,0,0,10,10,10,0\"");
  EXPECT_EQ(c->checked, 1);
  EXPECT_EQ(c->current_frame.column, 1.0f);
  EXPECT_EQ(c->unchecked_column, 2);

  float inside[2] = {5, 5};
  float outside[2] = {50, 5};
  EXPECT_EQ(c->on_mouse_down(inside, e_gui::mouse_left), 1);
  EXPECT_EQ(c->checked, 0);
  EXPECT_EQ(c->current_frame.column, 2.0f);
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0].first, e_gui::gui_event_checkbox_toggled);
  EXPECT_EQ(sink->events[0].second, c);

  // Presses outside the rect, with the right button, or while the box's own animation plays return
  // 0, post nothing and leave the value as it was.
  EXPECT_EQ(c->on_mouse_down(outside, e_gui::mouse_left), 0);
  EXPECT_EQ(c->on_mouse_down(inside, e_gui::mouse_right), 0);
  c->state = e_engine::anim_state_playing;
  EXPECT_EQ(c->on_mouse_down(inside, e_gui::mouse_left), 0);
  c->state = e_engine::anim_state_stopped;
  EXPECT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(c->checked, 0);

  EXPECT_EQ(c->on_mouse_down(inside, e_gui::mouse_left), 1);
  EXPECT_EQ(c->checked, 1);
  EXPECT_EQ(c->current_frame.column, 1.0f);
  EXPECT_EQ(sink->events.size(), 2u);

  // One column: both values show column 1.
  t_s_checkbox* single = make<t_s_checkbox>("img=\"" + sheet + "\" rect=\"0,10,0,0,10,10,10,0\"");
  // Without cols the toggle still flips checked; only the image stays put.
  single->on_mouse_down(inside, e_gui::mouse_left);
  EXPECT_EQ(single->checked, 0);
  EXPECT_EQ(single->current_frame.column, 1.0f);
}

}  // namespace
