// The list: rows added, selected and scrolled, hover and click, the highlights'
// alpha, the selector under a moved parent and the font references given back.
#include "engine_library/widgets/list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/widgets/sprite.h"
#include "tests/engine_library/widgets/text_fixture.h"

namespace {

using velmora_test::recording_graph;
using velmora_widget_test::event_sink;
using velmora_widget_test::TextWidgets;

// Rectangle 0..200 x 40..100: three rows of 20 show at once.
std::string list_xml(const std::string& selector_path) {
  return "<list rect=\"0,100,0,40,200,100,200,40\" font=\"f\" height=\"20\" img_selector=\"" + selector_path +
         "\" color_selected=\"128,10,20,30\" />";
}

class TextList : public TextWidgets {
 protected:
  void SetUp() override {
    TextWidgets::SetUp();
    list = make<e_gui::t_s_list>(list_xml(g_font_folder + "sel.tga"));
    for (const wchar_t* row : {L"a", L"b", L"c", L"aa", L"bb"}) list->add_row(row);
  }
  void TearDown() override {
    if (list) {
      e_gui::t_s_sprite* selector = list->selector;
      list->release();
      if (selector) {
        selector->release();
        delete selector;
      }
      list.reset();
    }
    TextWidgets::TearDown();
  }
  std::unique_ptr<e_gui::t_s_list> list;
};

TEST_F(TextList, AddedRowsStackAndTheLastIsSelectedAndShown) {
  EXPECT_EQ(list->type_code, e_gui::type_list);
  ASSERT_EQ(list->rows.size(), 5u);
  EXPECT_EQ(font->ref_count, 2 + 5);
  // Each added row is selected and scrolled into view: rows 3 and 4 each
  // pushed the rows up by 20, so row 0 sits at 0 and row 4 at 80.
  EXPECT_EQ(list->selected_row, 4);
  EXPECT_EQ(list->selected_text(), L"bb");
  EXPECT_FLOAT_EQ(list->row_top(0), 0.0f);
  EXPECT_FLOAT_EQ(list->row_top(4), 80.0f);
  // Rows are centred across the list: "bb" spans 1..12, so it moves by 100 - 6.5.
  EXPECT_FLOAT_EQ(list->rows[4]->base_quads[0].x[1], 1.0f + 93.5f);
  EXPECT_EQ(list->find_row(L"aa"), 3);
  EXPECT_EQ(list->find_row(L"a"), 0);
  EXPECT_EQ(list->find_row(L"A"), -1);
  EXPECT_EQ(list->find_row(L"aa "), -1);
  list->add_row(L"");
  EXPECT_EQ(list->rows.size(), 5u);

  ASSERT_NE(list->selector, nullptr);
  EXPECT_EQ(list->selector->name, "__selector_list__");
  EXPECT_EQ(list->selector->parent, list.get());
  EXPECT_EQ(list->selector->visible, 0);
  // One cell of a 16 x 4 image in 2 columns, centred on (0, 0).
  EXPECT_FLOAT_EQ(list->selector->local_quad.x1, -4.0f);
  EXPECT_FLOAT_EQ(list->selector->local_quad.y1, -2.0f);

  list->clear_rows();
  EXPECT_TRUE(list->rows.empty());
  EXPECT_EQ(list->selected_row, -1);
  EXPECT_TRUE(list->selected_text().empty());
  EXPECT_EQ(font->ref_count, 2);
}

TEST_F(TextList, SelectionAndScrollingStopAtTheEdges) {
  // Row 0 above the top: selecting it brings its top to the list's top.
  list->select_row(0);
  EXPECT_FLOAT_EQ(list->row_top(0), 40.0f);
  EXPECT_EQ(list->get_scroll_for_row(4), 40);
  EXPECT_EQ(list->get_scroll_for_row(-1), 0);
  EXPECT_EQ(list->get_scroll_for_row(9), 0);
  list->select_row(7);
  EXPECT_EQ(list->selected_row, 0);

  struct scroll_case {
    bool up;
    float row0_top;
  };
  // At the top scroll_up does nothing; scroll_down moves at most 30 until the
  // last row's bottom meets the list's bottom (40 in all), then stops.
  const scroll_case steps[] = {{true, 40}, {false, 10}, {false, 0}, {false, 0}, {true, 30}, {true, 40}};
  for (const scroll_case& s : steps) {
    if (s.up) {
      list->scroll_up(30.0f);
    } else {
      list->scroll_down(30.0f);
    }
    EXPECT_FLOAT_EQ(list->row_top(0), s.row0_top) << (s.up ? "up" : "down");
  }
  // The drawn quads move with the laid-out ones.
  EXPECT_FLOAT_EQ(list->rows[0]->quads[0].y[1], list->rows[0]->base_quads[0].y[1]);

  // Below the bottom: the last row's bottom is brought to the list's bottom.
  list->select_text(L"bb");
  EXPECT_EQ(list->selected_row, 4);
  EXPECT_FLOAT_EQ(list->row_top(4), 80.0f);
  list->select_text(L"none");
  EXPECT_EQ(list->selected_row, 4);
}

TEST_F(TextList, HoverAndClickSelectARowAndTellTheParent) {
  event_sink sink;
  list->parent = &sink;
  // Rows 2..4 show at 40, 60, 80 (row 0's top is 0).
  float over_row3[2] = {50.0f, 65.0f};
  float outside[2] = {300.0f, 65.0f};
  list->on_mouse_move(over_row3);
  EXPECT_EQ(list->hover_row, 3);
  EXPECT_EQ(list->on_mouse_down(over_row3, e_gui::mouse_right), 0);
  EXPECT_EQ(list->on_mouse_down(over_row3, e_gui::mouse_left), 1);
  EXPECT_EQ(list->selected_row, 3);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].first, e_gui::gui_event_list_row_clicked);
  EXPECT_EQ(sink.events[0].second, list.get());

  list->on_mouse_move(outside);
  EXPECT_EQ(list->hover_row, -1);
  EXPECT_EQ(list->on_mouse_down(over_row3, e_gui::mouse_left), 0);
  list->on_mouse_move(over_row3);
  list->on_focus_lost();
  EXPECT_EQ(list->hover_row, -1);
  EXPECT_EQ(sink.events.size(), 1u);

  EXPECT_EQ(list->hover_row_at(99), 4);
  EXPECT_EQ(list->hover_row_at(100), -1);
  // A row height below 1 gives no hover row at all.
  for (int height : {0, -20}) {
    list->row_height = height;
    EXPECT_EQ(list->hover_row_at(65), -1) << height;
    list->on_mouse_move(over_row3);
    EXPECT_EQ(list->hover_row, -1) << height;
  }
  list->parent = nullptr;
}

TEST_F(TextList, HighlightsTakeTheListAlphaOnEveryFrame) {
  list->current_frame.colour[0] = 128.0f;
  list->update_render_state();
  float over_row3[2] = {50.0f, 65.0f};
  list->on_mouse_move(over_row3);
  // Selected alpha 128 under a list alpha of 128: 64. Hover: red at 128.
  const uint32_t selected = 64u << 24 | 10u << 16 | 20u << 8 | 30u;
  const uint32_t hover = 128u << 24 | 255u << 16;
  for (int frame = 0; frame < 2; ++frame) {
    graph.clear_records();
    list->draw();
    std::set<uint32_t> colours;
    for (const auto& d : graph.draws) {
      for (const auto& v : d.xyz) colours.insert(v.diffuse);
    }
    EXPECT_TRUE(colours.count(selected)) << frame;
    EXPECT_TRUE(colours.count(hover)) << frame;
    EXPECT_TRUE(colours.count(list->colour_word())) << frame;
    EXPECT_EQ(graph.clip_enabled, 0) << frame;
    EXPECT_NE(std::find(graph.binds.begin(), graph.binds.end(), list->selector->texture), graph.binds.end());
  }
  EXPECT_EQ(list->selected_colour[3], 128);
  EXPECT_EQ(list->hover_colour[3], 255);
  // Rows 0 and 1 lie above the list: clipping leaves nothing of them, so no
  // drawn vertex is above the list's top (centre-origin y 300 - 40 = 260).
  for (const auto& d : graph.draws) {
    for (const auto& v : d.xyz) EXPECT_LE(v.y, 260.5f);
  }
}

// The centre of the drawn vertices of draws first..last-1, in the recorder's
// snapped centre-origin pixels.
std::pair<float, float> drawn_centre(const recording_graph& graph, size_t first, size_t last) {
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  for (size_t i = first; i < last && i < graph.draws.size(); ++i) {
    for (const auto& v : graph.draws[i].xyz) {
      left = std::min(left, v.x);
      right = std::max(right, v.x);
      bottom = std::min(bottom, v.y);
      top = std::max(top, v.y);
    }
  }
  return {(left + right) / 2.0f, (bottom + top) / 2.0f};
}

TEST_F(TextList, SelectorFollowsItsRowUnderAMovedParent) {
  // A screen part-way through sliding in, 100 right and 100 down: the update
  // walk hands its transform to the list and on to the selector.
  e_gui::t_s_obj screen_node(e_gui::type_obj);
  screen_node.transform.set_identity().set_translation(100.0f, 100.0f);
  ASSERT_TRUE(s_gui_manager::attach_child(&screen_node, list.get()));
  list->on_built();
  list->hover_row = 3;
  e_gui::update_children(&screen_node, 0);
  list->update_render_state();
  graph.clear_records();
  list->draw();

  // The selector, then the row's glyphs (one draw): first for the selected
  // row 4 ("bb"), then for the hover row 3 ("aa"). A selector cut away by the
  // clip would leave the rows' draws in its place.
  ASSERT_GE(graph.draws.size(), 4u);
  const struct {
    const char* label;
    size_t selector_draw;
  } highlights[] = {{"selected", 0}, {"hover", 2}};
  for (const auto& h : highlights) {
    SCOPED_TRACE(h.label);
    const auto selector = drawn_centre(graph, h.selector_draw, h.selector_draw + 1);
    const auto row = drawn_centre(graph, h.selector_draw + 1, h.selector_draw + 2);
    EXPECT_NEAR(selector.first, row.first, 1.0f);
    EXPECT_NEAR(selector.second, row.second, 1.0f);
  }
  // Row 4 lies at 80..100 in the list and is centred across its 200 pixels:
  // centre (100, 86) locally, (200, 186) on screen.
  const auto row4 = drawn_centre(graph, 1, 2);
  EXPECT_NEAR(row4.first, snap_x(200.0f), 1.0f);
  EXPECT_NEAR(row4.second, snap_y(186.0f), 1.0f);
  // The walk's transform is kept for the next frame.
  EXPECT_FLOAT_EQ(list->selector->transform.m2, 100.0f);
  EXPECT_FLOAT_EQ(list->selector->transform.m5, 100.0f);
  list->parent = nullptr;
}

TEST_F(TextList, HoverAndScrollingUnderAMovedOrScaledParent) {
  // The rows are laid out in the list's own space (rows 2..4 show at 40, 60,
  // 80); the pointer and the list's frame come in screen pixels.
  struct parent_case {
    const char* label;
    float scale, dx, dy;
    float pointer[2];  // screen point over local (50, 65): row 3
  };
  const parent_case cases[] = {
      {"sliding in", 1.0f, 100.0f, 100.0f, {150.0f, 165.0f}},
      {"scaled", 2.0f, -50.0f, 30.0f, {50.0f, 160.0f}},  // 2 * local + (-50, 30)
  };
  for (const parent_case& c : cases) {
    SCOPED_TRACE(c.label);
    e_gui::t_s_obj screen_node(e_gui::type_obj);
    screen_node.transform.set_identity().set_scale(c.scale, c.scale).set_translation(c.dx, c.dy);
    ASSERT_TRUE(s_gui_manager::attach_child(&screen_node, list.get()));
    e_gui::update_children(&screen_node, 0);
    list->update_render_state();

    float pointer[2] = {c.pointer[0], c.pointer[1]};
    list->on_mouse_move(pointer);
    EXPECT_EQ(list->hover_row, 3);
    // Row 0 lies above the list's top (40 in its own space): selecting it
    // brings it exactly there, and the last row is then 40 below the bottom.
    list->select_row(0);
    EXPECT_FLOAT_EQ(list->row_top(0), 40.0f);
    EXPECT_EQ(list->get_scroll_for_row(4), 40);
    list->select_row(4);
    EXPECT_FLOAT_EQ(list->row_top(4), 80.0f);

    list->parent = nullptr;
  }
}

TEST_F(TextList, ReleaseGivesBackEveryFontReference) {
  e_gui::t_s_sprite* selector = list->selector;
  list->release();
  EXPECT_TRUE(list->rows.empty());
  EXPECT_EQ(font->ref_count, 1);
  selector->release();
  delete selector;
  list.reset();
}

}  // namespace
