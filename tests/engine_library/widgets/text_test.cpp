// The text, edit box and list widgets on an application without a window: a
// font of a few glyphs and a two-cell selector image written into a temporary
// font folder, the recording renderer for the draws. Layout positions and
// snapped vertices are worked out by hand from the font below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/widgets/edit.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/list.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_manager.h"
#include "platform/window.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"
#include "testkit/recording_graph.h"
#include "tests/support/temp_dir.h"
#include "testkit/utf16_bytes.h"

namespace {

using velmora_test::recording_graph;

std::string blank_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {0xFF, 0xFF, 0xFF, 0xFF}), {32, false, true});
}

// Ascent 6, descent 2, leading 1 (line height 9); glyphs 8 high. 'a': 4 wide,
// advance 5. 'b': 4 wide, advance 5 with 1 either side (7 in all). 'c': 8
// wide, advance 10, so the space advances 5. Letters missing here fall back
// to the newline glyph (no width).
constexpr const char* k_font_xml =
    "<font img=\"f.tga\" cnt=\"3\" ascent=\"6\" descent=\"2\" leading=\"1\">"
    "<g r=\"0,0,4,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"97\" />"
    "<g r=\"4,0,8,8\" w=\"5\" _o=\"1\" o_=\"1\" code=\"98\" />"
    "<g r=\"8,0,16,8\" w=\"10\" _o=\"0\" o_=\"0\" code=\"99\" />"
    "</font>";

// Records the events children send up.
struct event_sink : e_gui::t_s_obj {
  void on_child_event(int code, e_gui::t_s_obj* sender) override { events.push_back({code, sender}); }
  std::vector<std::pair<int, e_gui::t_s_obj*>> events;
};

class TextWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_folder = g_font_folder;
    g_font_folder = dir.path().string() + "/";
    dir.write("f.tga", blank_tga(16, 8));
    dir.write("sel.tga", blank_tga(16, 4));
    dir.write("f.xml", k_font_xml);
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
    ASSERT_TRUE(app.font_cache->load_font("f"));
    font = app.font_cache->find_font("f");
    app.text_table = new s_text_table();
    const std::string texts = velmora_test::utf16le(u"hello\tab\r\n");
    ASSERT_TRUE(app.text_table->load_from_memory(texts.data(), texts.size(), "texts.txt"));
    set_text_table(app.text_table);
  }
  void TearDown() override {
    app.shutdown();
    e_engine::g_app = nullptr;
    g_font_folder = saved_folder;
  }

  // Loads the widget from one element.
  template <class W>
  std::unique_ptr<W> make(const std::string& xml) {
    auto widget = std::make_unique<W>();
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    if (document.root()) widget->load(*document.root());
    return widget;
  }

  // Snapped screen x and y of a logical point on the 800 x 600 recorder.
  static float snap_x(float x) { return std::floor(x - 400.0f) - 0.5f; }
  static float snap_y(float y) { return 0.5f - std::floor(y - 300.0f); }

  velmora_test::temp_dir dir;
  std::string saved_folder;
  recording_graph graph;
  e_engine::t_s_app<e_engine::s_graph> app;
  e_engine::s_font* font = nullptr;
};

// [SECTION] text

TEST_F(TextWidgets, TextLoadsItsKeyAlignedAndDrawsInItsModeAndColour) {
  // Local quad 0..100 x 20..40. "ab" spans 0..10: centred at 50 it moves by
  // 45; its bottom (20 + 6 + 4 = 30) goes to 40, moving it down by 10.
  auto text = make<e_gui::t_s_text>(
      "<text rect=\"0,40,0,20,100,40,100,20\" font=\"f\" key_text=\"hello\" mode=\"1\" align=\"0\" valign=\"1\" "
      "color=\"255,200,100,50\" />");
  EXPECT_EQ(text->type_code, e_gui::type_text);
  EXPECT_EQ(font->ref_count, 2);
  ASSERT_EQ(text->text, L"ab");
  EXPECT_FLOAT_EQ(text->base_quads[0].x[1], 45.0f);
  EXPECT_FLOAT_EQ(text->base_quads[0].y[1], 32.0f);
  EXPECT_FLOAT_EQ(text->base_quads[1].x[3], 55.0f);

  text->update_render_state();
  graph.clear_records();
  text->draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  EXPECT_EQ(graph.blend_calls.back(), e_engine::k_blend_add);
  EXPECT_EQ(graph.colour, text->colour_word());
  EXPECT_FLOAT_EQ(graph.draws[0].xyz[1].x, snap_x(45.0f));
  EXPECT_FLOAT_EQ(graph.draws[0].xyz[1].y, snap_y(32.0f));
  EXPECT_EQ(graph.draws[0].xyz[1].diffuse, text->colour_word());

  text->release();
  EXPECT_EQ(font->ref_count, 1);
}

TEST_F(TextWidgets, TextWithoutFontOrKeyShowsNothing) {
  auto missing = make<e_gui::t_s_text>("<text rect=\"0,40,0,20,100,40,100,20\" font=\"f\" key_text=\"nokey\" />");
  EXPECT_TRUE(missing->text.empty());
  auto fontless = make<e_gui::t_s_text>("<text rect=\"0,40,0,20,100,40,100,20\" font=\"absent\" key_text=\"hello\" />");
  EXPECT_EQ(fontless->font, nullptr);
  fontless->set_text(L"abc");
  EXPECT_TRUE(fontless->text.empty());
  graph.clear_records();
  missing->draw();
  fontless->draw();
  EXPECT_TRUE(graph.draws.empty());
  missing->release();
  fontless->release();
  EXPECT_EQ(font->ref_count, 1);
}

// [SECTION] edit box

// Field 10..110 x 20..30, at most 4 characters.
constexpr const char* k_edit_xml = "<edit rect=\"10,30,10,20,110,30,110,20\" font=\"f\" cnt_chars=\"4\" />";

TEST_F(TextWidgets, EditAcceptsDigitsLettersAndCyrillicUnchanged) {
  struct char_case {
    int ch;
    int result;
  };
  // Units are taken whole: U+0441 is not its low byte 'A', U+0130 is not '0',
  // and U+00C0 is not the windows-1251 byte 0xC0.
  const char_case cases[] = {
      {'0', 1},   {'9', 1},   {'A', 1},   {'Z', 1},   {'a', 1},   {'z', 1},   {0x410, 1}, {0x44F, 1},
      {0x441, 1}, {' ', 0},   {'.', 0},   {'/', 0},   {':', 0},   {'@', 0},   {'[', 0},   {'`', 0},
      {'{', 0},   {0x40F, 0}, {0x450, 0}, {0xC0, 0},  {0x130, 0}, {0x141, 0}, {8, 0},     {13, 0},
  };
  for (const char_case& c : cases) {
    auto edit = make<e_gui::t_s_edit>(k_edit_xml);
    EXPECT_EQ(edit->on_char(c.ch), c.result) << std::hex << c.ch;
    if (c.result == 1) {
      EXPECT_EQ(edit->text, std::wstring(1, static_cast<wchar_t>(c.ch))) << std::hex << c.ch;
      EXPECT_EQ(edit->caret_index, 0) << std::hex << c.ch;
    } else {
      EXPECT_TRUE(edit->text.empty()) << std::hex << c.ch;
    }
    edit->release();
  }
  // At the maximum nothing changes, and every unit reports 1.
  auto full = make<e_gui::t_s_edit>(k_edit_xml);
  for (int ch : {'a', 'b', 'a', 'b'}) EXPECT_EQ(full->on_char(ch), 1);
  EXPECT_EQ(full->on_char('c'), 1);
  EXPECT_EQ(full->on_char(' '), 1);
  EXPECT_EQ(full->text, L"abab");
  full->release();
}

TEST_F(TextWidgets, EditCaretMovesByKeysWithinTheText) {
  auto edit = make<e_gui::t_s_edit>(k_edit_xml);
  EXPECT_EQ(edit->type_code, e_gui::type_edit);
  EXPECT_FLOAT_EQ(edit->caret_rect.left, 10.0f);
  EXPECT_FLOAT_EQ(edit->caret_rect.right, 13.0f);
  EXPECT_FLOAT_EQ(edit->caret_rect.top, 20.0f);
  EXPECT_FLOAT_EQ(edit->caret_rect.bottom, 30.0f);
  edit->on_char('a');
  edit->on_char('b');
  // 'a' ends at 14, 'b' at 16 + 4 = 20.
  struct key_case {
    int key;
    int index;
    float left;
  };
  const key_case steps[] = {
      {0, 1, 20},  // after typing
      {platform::vk_left, 0, 14},   {platform::vk_left, -1, 10},  {platform::vk_left, -1, 10},
      {platform::vk_right, 0, 14},  {platform::vk_right, 1, 20},  {platform::vk_right, 1, 20},
      {platform::vk_home, -1, 10},  {platform::vk_end, 1, 20},    {'X', 1, 20},
  };
  for (const key_case& s : steps) {
    if (s.key != 0) {
      EXPECT_EQ(edit->on_key_down(s.key), 1) << s.key;
    }
    EXPECT_EQ(edit->caret_index, s.index) << s.key;
    EXPECT_FLOAT_EQ(edit->caret_rect.left, s.left) << s.key;
    EXPECT_FLOAT_EQ(edit->caret_rect.right, s.left + 3.0f) << s.key;
  }
  EXPECT_EQ(edit->text, L"ab");
  // A character typed in the middle goes after the caret.
  edit->on_key_down(platform::vk_home);
  edit->on_char('c');
  EXPECT_EQ(edit->text, L"cab");
  EXPECT_EQ(edit->caret_index, 0);
  EXPECT_FLOAT_EQ(edit->caret_rect.left, 18.0f);
  edit->release();
}

TEST_F(TextWidgets, EditBackspaceAndDeleteStopAtTheEnds) {
  auto edit = make<e_gui::t_s_edit>(k_edit_xml);
  for (int ch : {'a', 'b', 'c'}) edit->on_char(ch);
  // After the last character Delete does nothing; Backspace takes the 'c'.
  EXPECT_EQ(edit->on_key_down(platform::vk_delete), 1);
  EXPECT_EQ(edit->text, L"abc");
  EXPECT_EQ(edit->on_key_down(platform::vk_back), 1);
  EXPECT_EQ(edit->text, L"ab");
  EXPECT_EQ(edit->caret_index, 1);
  EXPECT_FLOAT_EQ(edit->caret_rect.left, 20.0f);
  // Before the first character Backspace does nothing; Delete takes the 'a'.
  edit->on_key_down(platform::vk_home);
  EXPECT_EQ(edit->on_key_down(platform::vk_back), 1);
  EXPECT_EQ(edit->text, L"ab");
  EXPECT_EQ(edit->on_key_down(platform::vk_delete), 1);
  EXPECT_EQ(edit->text, L"b");
  EXPECT_EQ(edit->caret_index, -1);
  ASSERT_EQ(edit->base_quads.size(), 1u);
  EXPECT_FLOAT_EQ(edit->base_quads[0].x[1], 11.0f);  // laid out again from the left edge
  edit->on_key_down(platform::vk_delete);
  EXPECT_TRUE(edit->text.empty());
  EXPECT_TRUE(edit->base_quads.empty());
  EXPECT_EQ(edit->on_key_down(platform::vk_delete), 1);
  EXPECT_EQ(edit->on_key_down(platform::vk_back), 1);
  EXPECT_EQ(edit->on_key_down(platform::vk_end), 1);
  EXPECT_EQ(edit->caret_index, -1);
  edit->release();
}

TEST_F(TextWidgets, EditMousePlacesTheCaretAndHoldsTheFocusWhileSelecting) {
  auto edit = make<e_gui::t_s_edit>(k_edit_xml);
  edit->on_char('a');
  edit->on_char('b');
  // Advance spans from the left edge 10: 'a' 0..5 (middle 2.5), 'b' 5..12 (8.5).
  struct click_case {
    float x;
    int index;
    float left;
  };
  const click_case cases[] = {
      {5, -1, 10},   // left of the field
      {12, -1, 10},  // before the middle of 'a'
      {13, 0, 15},   // past it: after 'a', at the end of its advance
      {18, 0, 15},   // before the middle of 'b'
      {19, 1, 22},   // after 'b'
      {60, 1, 20},   // right of the text: the end
  };
  for (const click_case& c : cases) {
    edit->caret_from_x(c.x);
    EXPECT_EQ(edit->caret_index, c.index) << c.x;
    EXPECT_FLOAT_EQ(edit->caret_rect.left, c.left) << c.x;
  }

  float inside[2] = {13.0f, 25.0f};
  float inside_b[2] = {19.0f, 25.0f};
  float outside[2] = {200.0f, 25.0f};
  EXPECT_EQ(edit->on_mouse_down(outside, e_gui::mouse_left), 1);
  EXPECT_EQ(edit->selecting, 0);
  EXPECT_EQ(edit->on_mouse_down(inside, e_gui::mouse_right), 0);
  EXPECT_EQ(edit->on_mouse_down(inside, e_gui::mouse_left), 1);
  EXPECT_EQ(edit->selecting, 1);
  EXPECT_EQ(edit->caret_index, 0);
  EXPECT_EQ(edit->can_release_focus(), 0);
  edit->on_mouse_move(inside_b);
  EXPECT_EQ(edit->caret_index, 1);
  edit->on_mouse_move(outside);
  EXPECT_EQ(edit->selecting, 0);
  EXPECT_EQ(edit->can_release_focus(), 1);
  edit->on_mouse_move(inside);
  EXPECT_EQ(edit->caret_index, 1);  // no longer selecting
  EXPECT_EQ(edit->on_mouse_up(inside, e_gui::mouse_right), 0);
  EXPECT_EQ(edit->on_mouse_up(inside, e_gui::mouse_left), 1);
  edit->release();
}

TEST_F(TextWidgets, EditDrawsGlyphsThenAlwaysTheBlackCaret) {
  auto edit = make<e_gui::t_s_edit>(k_edit_xml);
  edit->current_frame.colour[0] = 200.0f;  // node alpha
  edit->update_render_state();
  graph.clear_records();
  edit->draw();
  // Empty: only the caret, untextured, at the left edge.
  ASSERT_EQ(graph.draws.size(), 1u);
  const auto& caret = graph.draws[0];
  EXPECT_EQ(caret.texture, nullptr);
  ASSERT_EQ(caret.xyz.size(), 4u);
  EXPECT_FLOAT_EQ(caret.xyz[1].x, snap_x(10.0f));
  EXPECT_FLOAT_EQ(caret.xyz[1].y, snap_y(20.0f));
  EXPECT_FLOAT_EQ(caret.xyz[2].x, snap_x(13.0f));
  EXPECT_FLOAT_EQ(caret.xyz[2].y, snap_y(30.0f));
  EXPECT_EQ(caret.xyz[0].diffuse, 200u << 24);

  edit->on_char('a');
  edit->update_render_state();
  graph.clear_records();
  edit->draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  EXPECT_EQ(graph.draws[0].xyz[0].diffuse, edit->colour_word());
  EXPECT_FLOAT_EQ(graph.draws[1].xyz[1].x, snap_x(14.0f));
  edit->release();
  EXPECT_EQ(font->ref_count, 1);
}

// [SECTION] list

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
