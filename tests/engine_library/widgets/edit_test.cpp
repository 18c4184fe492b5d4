// The edit box: the characters it accepts, the caret moved by keys and the
// mouse, Backspace and Delete at the ends, and its draw with the caret.
#include "engine_library/widgets/edit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/window.h"
#include "tests/engine_library/widgets/text_fixture.h"

namespace {

using velmora_widget_test::TextWidgets;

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

}  // namespace
