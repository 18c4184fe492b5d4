// The text widget: its key looked up, aligned in its rectangle and drawn in its
// mode and colour; nothing shown without a font or a key.
#include "engine_library/widgets/text.h"

#include <gtest/gtest.h>

#include "engine_library/render/graph.h"
#include "tests/engine_library/widgets/text_fixture.h"

namespace {

using velmora_widget_test::TextWidgets;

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

}  // namespace
