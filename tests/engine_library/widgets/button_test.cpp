// The button: its state columns, the press-and-release state machine and
// focus, the cross-fade between state images, and its centred label.
#include "engine_library/widgets/button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_library/formats/text_table.h"
#include "engine_library/widgets/font.h"
#include "testkit/utf16_bytes.h"
#include "tests/engine_library/widgets/widget_fixture.h"

namespace {

using e_gui::t_s_button;
using velmora_widget_test::alpha_of;
using velmora_widget_test::SpriteWidgets;
using velmora_widget_test::u_span;

// Builds buttons on a 16 x 4 sheet whose rect spans x 0..100 and y 0..20, so (50, 10) is inside
// and (500, 10) is outside; it also counts the clicks reported to the sink.
class ButtonWidget : public SpriteWidgets {
 protected:
  t_s_button* make_button(const std::string& extra = "") {
    // Four columns give each state its own quarter of the sheet; extra goes last so a test can add
    // color, font or key_text.
    const std::string sheet = image("button.tga", 16, 4);
    return make<t_s_button>("img=\"" + sheet + "\" cols=\"4\" rect=\"0,20,0,0,100,20,100,0\" " + extra);
  }
  int clicks() const {
    return static_cast<int>(std::count_if(sink->events.begin(), sink->events.end(),
                                          [](const auto& e) { return e.first == e_gui::gui_event_click; }));
  }
};

TEST_F(ButtonWidget, StateColumnsFollowTheSheet) {
  struct column_case {
    int columns;
    int want[4];
  };
  // Columns are 1-based and listed for states 0..3: two columns pair states 0, 1 and 2, 3, three
  // give states 0 and 1 column 1, and one or five fall back to column 1 for all.
  const column_case cases[] = {
      {2, {1, 1, 2, 2}}, {3, {1, 1, 2, 3}}, {4, {1, 2, 3, 4}}, {1, {1, 1, 1, 1}}, {5, {1, 1, 1, 1}}};
  const std::string sheet = image("button.tga", 16, 4);
  for (const column_case& c : cases) {
    t_s_button* b = make<t_s_button>("img=\"" + sheet + "\" cols=\"" + std::to_string(c.columns) + "\"");
    for (int s = 0; s < 4; ++s) EXPECT_EQ(b->state_columns[s], c.want[s]) << c.columns << " columns, state " << s;
    EXPECT_EQ(b->cross_fade, 255);
  }
}

TEST_F(ButtonWidget, IdleFourColumnButtonShowsColumnTwo) {
  t_s_button* b = make_button();
  // Records from building are dropped so the single draw below is the button image alone.
  graph.clear_records();
  b->draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  // State 1 maps to column 2, and a column is a quarter of the width, so u runs from 1/4 to 2/4.
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).low, 0.25f);
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).high, 0.5f);
}

TEST_F(ButtonWidget, StateMachineClicksOnlyAfterAPressInHover) {
  enum kind { move, down, up };
  struct action {
    kind what;
    float x, y;
    int mouse;
    int result;  // of down and up
    // States as the cases show them: 0 disabled, 1 normal, 2 hover, 3 pressed.
    int state_after;
  };
  struct machine_case {
    const char* name;
    int start_state;
    int anim_state;
    std::vector<action> actions;
    int clicks;
  };
  const int L = e_gui::mouse_left;
  const int R = e_gui::mouse_right;
  const int stopped = e_engine::anim_state_stopped;
  // A click needs a left press while hovering; once pressed, a release anywhere clicks and returns
  // to hover, but leaving the rect first drops to normal and cancels it; right presses, presses
  // outside, state 0 and a playing own animation all return 0.
  const machine_case cases[] = {
      {"hover, press, release", 1, stopped, {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 1, 3}, {up, 50, 10, L, 1, 2}}, 1},
      {"release outside after a press still clicks", 1, stopped,
       {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 1, 3}, {up, 500, 10, L, 1, 2}}, 1},
      {"moving inside while pressed stays pressed", 1, stopped,
       {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 1, 3}, {move, 60, 10, 0, 0, 3}}, 0},
      {"press, move out, release", 1, stopped,
       {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 1, 3}, {move, 500, 10, 0, 0, 1}, {up, 500, 10, L, 0, 1}}, 0},
      {"press without hover", 1, stopped, {{down, 50, 10, L, 0, 1}, {up, 50, 10, L, 0, 1}}, 0},
      {"right button", 1, stopped, {{move, 50, 10, 0, 0, 2}, {down, 50, 10, R, 0, 2}, {up, 50, 10, R, 0, 2}}, 0},
      {"press outside in hover", 2, stopped, {{down, 500, 10, L, 0, 2}}, 0},
      {"disabled", 0, stopped, {{move, 50, 10, 0, 0, 0}, {down, 50, 10, L, 0, 0}, {up, 50, 10, L, 0, 0}}, 0},
      {"own animation playing", 1, e_engine::anim_state_playing,
       {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 0, 2}, {up, 50, 10, L, 0, 2}}, 0},
  };
  for (const machine_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_s_button* b = make_button();
    sink->events.clear();
    b->button_state = c.start_state;
    b->state = c.anim_state;
    for (size_t i = 0; i < c.actions.size(); ++i) {
      const action& a = c.actions[i];
      float p[2] = {a.x, a.y};
      if (a.what == move) {
        b->on_mouse_move(p);
      } else if (a.what == down) {
        EXPECT_EQ(b->on_mouse_down(p, a.mouse), a.result) << "action " << i;
      } else {
        EXPECT_EQ(b->on_mouse_up(p, a.mouse), a.result) << "action " << i;
      }
      EXPECT_EQ(b->button_state, a.state_after) << "action " << i;
    }
    EXPECT_EQ(clicks(), c.clicks);
    if (c.clicks > 0) {
      // The click names the button as its sender.
      EXPECT_EQ(sink->events.back().second, b);
    }
    b->state = e_engine::anim_state_stopped;
  }
}

TEST_F(ButtonWidget, FocusMovesBetweenHoverAndNormalAndPressedHoldsIt) {
  t_s_button* b = make_button();
  // Focus moves normal to hover; a pressed button refuses to give focus up until focus loss drops
  // it to normal, and a disabled one stays at 0 when focus returns.
  b->on_focus_gained();
  EXPECT_EQ(b->button_state, 2);
  float p[2] = {50, 10};
  ASSERT_EQ(b->on_mouse_down(p, e_gui::mouse_left), 1);
  EXPECT_EQ(b->can_release_focus(), 0);
  b->on_focus_lost();
  EXPECT_EQ(b->button_state, 1);
  EXPECT_EQ(b->can_release_focus(), 1);
  b->set_state(0);
  b->on_focus_gained();
  EXPECT_EQ(b->button_state, 0);
}

TEST_F(ButtonWidget, CrossFadeRisesBy15AndDrawsThePreviousImageUnderneath) {
  // Alpha 200 in color lets the fade's share be read from the drawn alpha.
  t_s_button* b = make_button("color=\"200,255,255,255\"");
  float inside[2] = {50, 10};
  b->on_mouse_move(inside);  // normal (column 2) -> hover (column 3)
  // A state change restarts the fade at 0 and keeps the column being left, so both images can be
  // drawn.
  EXPECT_EQ(b->cross_fade, 0);
  EXPECT_EQ(b->previous_column, 2);
  b->step(10);
  EXPECT_EQ(b->cross_fade, 15);

  graph.clear_records();
  b->draw();
  // The old column is drawn underneath at the node's full alpha, then the new one at alpha times
  // cross_fade over 255.
  ASSERT_EQ(graph.draws.size(), 2u);
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).low, 0.25f);  // previous: column 2
  EXPECT_EQ(alpha_of(graph.draws[0]), 200u);
  EXPECT_FLOAT_EQ(u_span(graph.draws[1]).low, 0.5f);  // current: column 3
  EXPECT_EQ(alpha_of(graph.draws[1]), 11u);           // 200 * 15 / 255, truncated
  // The fade only scales the drawn alpha; the node's own colour keeps 200.
  EXPECT_EQ(b->colour[3], 200);

  // While the parent plays an animation only the current image shows, whole.
  sink->state = e_engine::anim_state_playing;
  graph.clear_records();
  b->draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  EXPECT_EQ(alpha_of(graph.draws[0]), 200u);
  sink->state = e_engine::anim_state_stopped;

  // 15, 30, ..., 240 after 16 steps, 255 at the 17th.
  for (int i = 1; i < 16; ++i) b->step(10);
  EXPECT_EQ(b->cross_fade, 240);
  b->step(10);
  EXPECT_EQ(b->cross_fade, 255);

  // A node that is not shown does not restart the fade, and its step makes it full.
  b->fade_state = e_gui::fade_state_fading_in;
  b->set_state(1);
  EXPECT_EQ(b->cross_fade, 255);
  // Forcing 30 shows that the step jumps straight to 255 rather than adding 15.
  b->cross_fade = 30;
  b->step(10);
  EXPECT_EQ(b->cross_fade, 255);
}

TEST_F(ButtonWidget, LabelIsCentredAndMovesWhilePressed) {
  // The font folder is a global, pointed at the temp dir here and set back at the end so later
  // tests see the saved value.
  const std::string saved_folder = g_font_folder;
  g_font_folder = dir.path().string() + "/";
  image("label.tga", 16, 8);
  // Two 4-wide glyphs, A and B, sit side by side in the 16 x 8 label image.
  dir.write("label.xml",
            "<font img=\"label.tga\" cnt=\"2\" ascent=\"6\" descent=\"2\" leading=\"0\">"
            "<g r=\"0,0,4,8\" w=\"4\" _o=\"0\" o_=\"0\" code=\"65\" />"
            "<g r=\"4,0,8,8\" w=\"4\" _o=\"0\" o_=\"0\" code=\"66\" /></font>");
  ASSERT_TRUE(app.font_cache->load_font("label"));
  // The table is UTF-16LE with key, tab and value on each line, so btn_ok reads as AB.
  const std::string table = velmora_test::utf16le(u"btn_ok\tAB\r\n");
  ASSERT_TRUE(app.text_table->load_from_memory(table.data(), table.size(), "texts.txt"));

  t_s_button* b = make_button("font=\"label\" key_text=\"btn_ok\"");
  ASSERT_NE(b->font, nullptr);
  // Count 2 is the button's reference on top of the one the load left; dropping the button brings
  // it back to 1.
  EXPECT_EQ(b->font->ref_count, 2);
  ASSERT_EQ(b->quads.size(), 2u);
  // Laid out: A at x 0..4, B at 4..8, both y 2..10 (line at 0 + ascent 6,
  // height 8). Centred in 100 x 20: moved by 50 - 4 = 46 and 10 - 6 = 4.
  EXPECT_FLOAT_EQ(b->quads[0].x[1], 46.0f);
  EXPECT_FLOAT_EQ(b->quads[0].y[1], 6.0f);
  EXPECT_FLOAT_EQ(b->quads[1].x[3], 54.0f);
  EXPECT_FLOAT_EQ(b->quads[1].y[0], 14.0f);

  float p[2] = {50, 10};
  b->on_mouse_move(p);
  // Pressing shifts the label one pixel right and down, 46 to 47 and 6 to 7.
  ASSERT_EQ(b->on_mouse_down(p, e_gui::mouse_left), 1);
  EXPECT_FLOAT_EQ(b->quads[0].x[1], 47.0f);
  EXPECT_FLOAT_EQ(b->quads[0].y[1], 7.0f);
  b->update_render_state();  // the drawn quads come from the moved layout
  EXPECT_FLOAT_EQ(b->quads[0].x[1], 47.0f);
  b->on_mouse_up(p, e_gui::mouse_left);
  // Release leaves base_quads at the centred layout and puts quads back on it.
  EXPECT_FLOAT_EQ(b->base_quads[0].x[1], 46.0f);
  EXPECT_FLOAT_EQ(b->quads[0].y[1], 6.0f);

  graph.clear_records();
  b->draw();
  ASSERT_FALSE(graph.binds.empty());
  // The font texture is bound last, so the label is drawn after the button image.
  EXPECT_EQ(graph.binds.back(), b->font->texture);

  e_engine::s_font* font = b->font;
  drop(b);
  EXPECT_EQ(font->ref_count, 1);
  g_font_folder = saved_folder;
}

TEST_F(ButtonWidget, MissingKeyLeavesNoLabel) {
  // With no such font or key the button still draws its image once and has no label.
  t_s_button* b = make_button("font=\"nofont\" key_text=\"no_key\"");
  EXPECT_EQ(b->font, nullptr);
  EXPECT_TRUE(b->quads.empty());
  graph.clear_records();
  b->draw();
  EXPECT_EQ(graph.draws.size(), 1u);
}

}  // namespace
