// Each object kind's drawing on the recording renderer: sprite cells, clipped
// sprites, colours and blending, texts, the silent sound, and a controller
// starting and stopping a slave. Vertex positions are worked out by hand:
// logical (x, y) lands at (x - 0.5 - 400, 300 - (y - 0.5)).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine_library/render/texture.h"
#include "slide_show/scene_controller.h"
#include "slide_show/scene_polygon.h"
#include "slide_show/scene_sound.h"
#include "slide_show/scene_sprite.h"
#include "slide_show/scene_text.h"
#include "tests/slide_show/slide_fixture.h"

namespace {

using e_slide_show::SceneSprite;
using e_slide_show::SceneText;
using velmora_test::recording_graph;

struct span_f {
  float low, high;
};
template <class F>
span_f span_of(const recording_graph::draw_call& call, F field) {
  span_f s{1e30f, -1e30f};
  for (const e_engine::s_vertex_xyz& v : call.xyz) {
    s.low = std::min(s.low, field(v));
    s.high = std::max(s.high, field(v));
  }
  return s;
}
span_f xs(const recording_graph::draw_call& c) {
  return span_of(c, [](const e_engine::s_vertex_xyz& v) { return v.x; });
}
span_f ys(const recording_graph::draw_call& c) {
  return span_of(c, [](const e_engine::s_vertex_xyz& v) { return v.y; });
}
span_f us(const recording_graph::draw_call& c) {
  return span_of(c, [](const e_engine::s_vertex_xyz& v) { return v.u; });
}
span_f vs(const recording_graph::draw_call& c) {
  return span_of(c, [](const e_engine::s_vertex_xyz& v) { return v.v; });
}
// Every vertex drawn, as one call (glyph batches may arrive in several).
recording_graph::draw_call all_drawn(const recording_graph& graph) {
  recording_graph::draw_call merged{recording_graph::primitive::list, recording_graph::layout::xyz, nullptr, {}, {}, {}};
  for (const recording_graph::draw_call& call : graph.draws) merged.xyz.insert(merged.xyz.end(), call.xyz.begin(), call.xyz.end());
  return merged;
}

// A root of 1 s (ftl 0.1, frames 0 to 10) holding the given objects.
std::string slide(const std::string& children) {
  return "<body><object id=\"root\"><animation ftl=\"0.1\"><key frame=\"0\" /><key frame=\"10\" /></animation>"
         "<childs>" +
         children + "</childs></object></body>";
}

const char* k_quad64 = "quad=\"0;0;64;0;64;64;0;64\"";

class SceneKinds : public slide_test::SlideWorld {
 protected:
  // A sprite "s" over image `path` with the given object attributes and keys.
  std::string sprite(const std::string& path, const std::string& attributes, const std::string& keys) {
    return "<object id=\"s\" type=\"sprite\" texture=\"" + path + "\" " + attributes + "><animation ftl=\"0.1\">" +
           keys + "</animation></object>";
  }
};

TEST_F(SceneKinds, ASpriteShowsOneCellOfItsSheetWhereItsKeyPutsIt) {
  const std::string sheet = image("sheet.tga", 64, 256);
  ASSERT_TRUE(load(slide(sprite(sheet, "rows=\"4\"",
                                std::string("<key frame=\"0\" position=\"100;50\" texture_cell=\"0;2\" ") + k_quad64 +
                                    " /><key frame=\"10\" />"))));
  auto* s = find<SceneSprite>("s");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->texture(), nullptr);
  EXPECT_EQ(s->texture()->sheet_rows, 4);
  // The third 64-pixel band.
  EXPECT_EQ(std::vector<float>(s->source_rect(), s->source_rect() + 4), (std::vector<float>{0, 128, 64, 192}));
  step_and_draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  const recording_graph::draw_call& call = graph.draws[0];
  EXPECT_EQ(call.kind, recording_graph::primitive::list);
  EXPECT_EQ(call.count(), 6);
  EXPECT_FLOAT_EQ(xs(call).low, -300.5f);  // 100 - 0.5 - 400
  EXPECT_FLOAT_EQ(xs(call).high, -236.5f);
  EXPECT_FLOAT_EQ(ys(call).high, 250.5f);  // 300 - (50 - 0.5)
  EXPECT_FLOAT_EQ(ys(call).low, 186.5f);
  EXPECT_FLOAT_EQ(us(call).low, 0.0f);
  EXPECT_FLOAT_EQ(us(call).high, 1.0f);
  EXPECT_FLOAT_EQ(vs(call).low, 0.5f);
  EXPECT_FLOAT_EQ(vs(call).high, 0.75f);
  EXPECT_EQ(call.xyz[0].diffuse, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(call.xyz[0].z, 1.0f);
}

TEST_F(SceneKinds, RowsReachTheTextureBeforeOrAfterItAndValuesBelowOneAreIgnored) {
  struct case_row {
    const char* attributes;  // around texture="..."
    bool rows_first;
    int rows;
  };
  const case_row cases[] = {
      {"rows=\"4\"", true, 4},  {"rows=\"4\"", false, 4}, {"rows=\"0\"", false, 1},
      {"rows=\"-2\"", true, 1}, {"rows=\"x\"", true, 1},
  };
  for (const case_row& c : cases) {
    // A fresh image each time: the cache shares one texture per name.
    const std::string sheet = image("rows" + std::to_string(&c - cases) + ".tga", 8, 64);
    const std::string element = c.rows_first
                                    ? "<object id=\"s\" " + std::string(c.attributes) + " texture=\"" + sheet + "\" />"
                                    : "<object id=\"s\" texture=\"" + sheet + "\" " + c.attributes + " />";
    ASSERT_TRUE(load(slide(element))) << element;
    auto* s = find<SceneSprite>("s");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->texture(), nullptr);
    EXPECT_EQ(s->texture()->sheet_rows, c.rows) << element;
  }
  // A later value below 1 leaves the count a valid one set.
  const std::string sheet = image("later.tga", 8, 64);
  ASSERT_TRUE(load(slide("<object id=\"s\" rows=\"4\" texture=\"" + sheet + "\" rows=\"0\" />")));
  EXPECT_EQ(find<SceneSprite>("s")->texture()->sheet_rows, 4);
}

TEST_F(SceneKinds, EmptyCellsDrawNothing) {
  // More rows than pixels, and a texture narrower than its columns: cell sizes of 0.
  const std::string flat = image("flat.tga", 64, 2);
  const std::string keys = std::string("<key frame=\"0\" ") + k_quad64 + " /><key frame=\"10\" />";
  ASSERT_TRUE(load(slide(sprite(flat, "rows=\"4\"", keys))));
  step_and_draw();
  EXPECT_FALSE(find<SceneSprite>("s")->has_cell());
  EXPECT_TRUE(graph.draws.empty());

  const std::string narrow = image("narrow.tga", 4, 4);
  ASSERT_TRUE(load(slide(sprite(narrow, "", keys))));
  auto* s = find<SceneSprite>("s");
  s->texture()->sheet_columns = 8;
  widget->root().rewind(true);  // applies the frame-0 key again
  step_and_draw();
  EXPECT_FALSE(s->has_cell());
  EXPECT_TRUE(graph.draws.empty());
  s->texture()->sheet_columns = 1;
}

TEST_F(SceneKinds, AClippedSpriteShowsThePartOfTheCellWhereItLiesInTheQuad) {
  const std::string picture = image("picture.tga", 64, 64);
  ASSERT_TRUE(load(slide(sprite(picture, "texture_clip=\"1\"",
                                "<key frame=\"0\" clip_rect=\"0;0;32;64\" quad=\"0;0;100;0;100;100;0;100\" />"
                                "<key frame=\"10\" clip_rect=\"16;32;48;32\" quad=\"0;0;100;0;100;100;0;100\" />"))));
  step_and_draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  // The left half of the cell on the left half of the quad.
  EXPECT_FLOAT_EQ(xs(graph.draws[0]).low, -400.5f);
  EXPECT_FLOAT_EQ(xs(graph.draws[0]).high, -350.5f);
  EXPECT_FLOAT_EQ(ys(graph.draws[0]).low, 200.5f);
  EXPECT_FLOAT_EQ(us(graph.draws[0]).high, 0.5f);
  EXPECT_FLOAT_EQ(vs(graph.draws[0]).high, 1.0f);

  // The end key: 16..64 by 32..64 (clipped to the cell) at the matching part of the quad.
  widget->root().play(true);
  step_and_draw(110);
  auto* s = find<SceneSprite>("s");
  EXPECT_EQ(std::vector<float>(s->source_rect(), s->source_rect() + 4), (std::vector<float>{16, 32, 64, 64}));
  EXPECT_FLOAT_EQ(s->drawn_quad()[0].x, 25.0f);
  EXPECT_FLOAT_EQ(s->drawn_quad()[0].y, 50.0f);
  EXPECT_FLOAT_EQ(s->drawn_quad()[2].x, 100.0f);
  EXPECT_FLOAT_EQ(s->drawn_quad()[2].y, 100.0f);
  ASSERT_EQ(graph.draws.size(), 1u);
  EXPECT_NEAR(us(graph.draws[0]).low, 0.25f, 1e-5f);
  EXPECT_NEAR(vs(graph.draws[0]).low, 0.5f, 1e-5f);
}

TEST(SceneSpriteKey, AShortClipRectKeepsTheFieldsAfterTheMissingToken) {
  // Each value is read after "0;0;10;10" (left 0, top 0, right 10, bottom 10).
  struct clip_case {
    const char* value;
    bool ok;
    float left, top, right, bottom;
  };
  const clip_case cases[] = {
      {"5;6;20;30", true, 5, 6, 25, 36},  // right = x + w, bottom = y + h
      {"5 6", false, 5, 6, 10, 10},       // no w or h: right and bottom stay
      {"5;6;20", false, 5, 6, 25, 10},    // no h: bottom stays
      {"5", false, 5, 0, 10, 10},
      {"", false, 0, 0, 10, 10},
  };
  for (const clip_case& c : cases) {
    e_slide_show::SceneSpriteKey key;
    ASSERT_TRUE(key.read_attribute("clip_rect", "0;0;10;10"));
    EXPECT_EQ(key.read_attribute("clip_rect", c.value), c.ok) << c.value;
    EXPECT_EQ(key.clip_left, c.left) << c.value;
    EXPECT_EQ(key.clip_top, c.top) << c.value;
    EXPECT_EQ(key.clip_right, c.right) << c.value;
    EXPECT_EQ(key.clip_bottom, c.bottom) << c.value;
  }
}

TEST_F(SceneKinds, CellsStepThroughTheSheetDuringASegment) {
  const std::string sheet = image("cells.tga", 8, 64);  // 8 rows of 8 pixels
  ASSERT_TRUE(load(slide(sprite(sheet, "rows=\"8\"",
                                std::string("<key frame=\"0\" texture_cell=\"0;0\" ") + k_quad64 +
                                    " /><key frame=\"7\" texture_cell=\"0;7\" " + k_quad64 + " />"))));
  auto* s = find<SceneSprite>("s");
  widget->root().play(true);
  std::vector<int> seen;
  for (int step = 0; step < 75; ++step) {
    widget->update(10);
    const int cell = static_cast<int>(s->source_rect()[1]) / 8;
    if (seen.empty() || seen.back() != cell) seen.push_back(cell);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(s->player().is_running());
}

TEST_F(SceneKinds, ColourBlendAndAHalfTransparentHost) {
  const std::string picture = image("plain.tga", 4, 4);
  ASSERT_TRUE(load(slide(
      sprite(picture, "draw_mode=\"1\"", std::string("<key frame=\"0\" color=\"200,100,50,255\" ") + k_quad64 + " />") +
      "<object id=\"own\" type=\"sprite\" derived=\"0\" texture=\"" + picture +
      "\"><animation ftl=\"1\"><key frame=\"0\" color=\"255,255,255,255\" /></animation></object>")));
  const uint8_t half[4] = {255, 255, 255, 128};
  widget->root().set_host_color(half);
  widget->root().set_dirty();
  graph.blend_mode = e_engine::k_blend_none;
  graph.set_blend_alpha();
  graph.blend_calls.clear();
  step_and_draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  // Alpha 255 x 128 / 255; red, green, blue kept under a white host.
  EXPECT_EQ(graph.draws[0].xyz[0].diffuse, 0x80C86432u);
  // Inheritance off for the second: its own colour.
  EXPECT_EQ(graph.draws[1].xyz[0].diffuse, 0xFFFFFFFFu);
  // Additive for the first, back to normal after it; the second asks for normal.
  EXPECT_EQ(graph.blend_calls, (std::vector<uint32_t>{e_engine::k_blend_add, e_engine::k_blend_alpha}));
  EXPECT_EQ(graph.colour, 0xFFFFFFFFu);
}

TEST_F(SceneKinds, ATextLaysOutItsTableTextInTheQuadAndFollowsItsOwnKeys) {
  ASSERT_TRUE(load(slide("<object id=\"t\" type=\"text\" font=\"f\" text=\"chapter\"><animation ftl=\"0.1\">"
                         "<key frame=\"0\" position=\"100;0\" quad=\"10;20;110;20;110;60;10;60\" />"
                         "<key frame=\"10\" position=\"200;0\" quad=\"10;20;110;20;110;60;10;60\" />"
                         "</animation></object>")));
  auto* t = find<SceneText>("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, L"ab");
  EXPECT_EQ(app.font_cache->find_font("f")->ref_count, 2);
  step_and_draw();
  EXPECT_EQ(all_drawn(graph).count(), 8);  // two glyph quads
  // 'a' laid out at x 10, moved by the key's 100, snapped: floor(110 - 400) - 0.5.
  EXPECT_FLOAT_EQ(xs(all_drawn(graph)).low, -290.5f);

  widget->root().play(true);
  step_and_draw(110);
  EXPECT_FLOAT_EQ(xs(all_drawn(graph)).low, -190.5f);

  // Right-aligned within 10..110: the line ends at 110, moved by 200.
  ASSERT_TRUE(load(slide("<object id=\"t\" type=\"text\" font=\"f\" text=\"chapter\" text_align=\"1\"><animation ftl=\"1\">"
                         "<key frame=\"0\" quad=\"10;20;110;20;110;60;10;60\" /></animation></object>")));
  step_and_draw();
  EXPECT_FLOAT_EQ(xs(all_drawn(graph)).high, std::floor(110.0f - 400.0f) - 0.5f);
}

TEST_F(SceneKinds, ATextWithoutFontOrWithoutTextDrawsNothing) {
  velmora_test::log_capture log;
  ASSERT_TRUE(load(slide("<object id=\"a\" type=\"text\" font=\"absent\" text=\"chapter\"><animation ftl=\"1\">"
                         "<key frame=\"0\" quad=\"0;0;100;0;100;50;0;50\" /></animation></object>"
                         "<object id=\"b\" type=\"text\" font=\"f\" text=\"no_such_key\"><animation ftl=\"1\">"
                         "<key frame=\"0\" quad=\"0;0;100;0;100;50;0;50\" /></animation></object>")));
  EXPECT_TRUE(log.contains("\"absent\" is not loaded"));
  EXPECT_EQ(find<SceneText>("b")->table_text(), nullptr);
  step_and_draw();
  EXPECT_TRUE(graph.draws.empty());
  // The slide's font references go back with the slide.
  widget.reset();
  EXPECT_EQ(app.font_cache->find_font("f")->ref_count, 1);
}

TEST_F(SceneKinds, PolygonsAndSoundsDrawAndPlayNothing) {
  ASSERT_TRUE(load(slide("<object id=\"p\" type=\"polygon\"><animation ftl=\"1\"><key frame=\"0\" "
                         "quad=\"1;2;3;4;5;6;7;8\" /></animation></object>"
                         "<object id=\"n\" type=\"sound\" sound=\"data\\sounds\\wind.ogg\"><animation ftl=\"0.1\">"
                         "<key frame=\"0\" sound_cmd=\"1\" sound_volume=\"0.5\" sound_pan=\"-1\" />"
                         "<key frame=\"2\" sound_start=\"2\" sound_volume=\"1\" sound_pan=\"1\" /></animation></object>")));
  auto* p = find<e_slide_show::ScenePolygon>("p");
  EXPECT_FLOAT_EQ(p->quad()[3].x, 7.0f);
  EXPECT_FLOAT_EQ(p->quad()[3].y, 8.0f);
  auto* n = find<e_slide_show::SceneSound>("n");
  EXPECT_EQ(n->sound_file(), "data\\sounds\\wind.ogg");
  widget->root().play(true);
  step_and_draw(10);
  // Halfway: the command of the from key, volume and pan halfway.
  EXPECT_EQ(n->command(), 1u);
  EXPECT_NEAR(n->volume(), 0.75f, 1e-4f);
  EXPECT_NEAR(n->pan(), 0.0f, 1e-4f);
  step_and_draw(20);
  EXPECT_EQ(n->command(), 2u);
  EXPECT_FALSE(n->is_playing());
  EXPECT_TRUE(graph.draws.empty());
}

// Keys at 0 (nothing), 2 (play the slave) and 4 (stop it), 0.1 s a frame.
TEST_F(SceneKinds, AControllerStartsAndStopsASlaveBelowIt) {
  const std::string picture = image("spark.tga", 4, 4);
  ASSERT_TRUE(load(slide("<object id=\"c\" type=\"controller\"><animation ftl=\"0.1\"><key frame=\"0\" />"
                         "<key frame=\"2\" cntrl_cmd=\"1\" cntrl_object=\"spark\" />"
                         "<key frame=\"4\" cntrl_cmd=\"2\" cntrl_object=\"spark\" /></animation><childs>"
                         "<object id=\"spark\" slave=\"1\" texture=\"" +
                         picture + "\"><animation ftl=\"1\"><key frame=\"0\" " + k_quad64 +
                         " /><key frame=\"10\" /></animation></object>"
                         "<object id=\"other\" type=\"controller\"><animation ftl=\"0.1\"><key frame=\"0\" "
                         "cntrl_cmd=\"1\" cntrl_object=\"root\" /><key frame=\"1\" /></animation></object>"
                         "</childs></object>")));
  auto* c = find<e_slide_show::SceneController>("c");
  auto* spark = find<SceneSprite>("spark");
  widget->root().play(true);
  EXPECT_FALSE(spark->player().is_running());  // the recursive play skips slaves
  step_and_draw(15);
  EXPECT_FALSE(spark->is_running());
  EXPECT_TRUE(graph.draws.empty());  // a slave shows only while it runs
  step_and_draw(10);  // 0.25 s: past frame 2
  EXPECT_EQ(c->target(), spark);
  EXPECT_TRUE(spark->player().is_running());
  EXPECT_TRUE(spark->is_running());
  EXPECT_EQ(graph.draws.size(), 1u);
  step_and_draw(20);  // 0.45 s: past frame 4
  EXPECT_FALSE(spark->player().is_running());
  EXPECT_TRUE(graph.draws.empty());
  // A controller names only itself or what lies below it: "root" is neither.
  EXPECT_EQ(find<e_slide_show::SceneController>("other")->target(), nullptr);
  EXPECT_TRUE(widget->root().player().is_running());
}

}  // namespace

namespace {

// A looping controller whose last key plays itself: that key is reported from
// the player's stop at the end of each pass, so playing itself there would
// start it twice. It plays only what lies below it; the host's count stays true.
TEST_F(SceneKinds, AControllerNamingItselfPlaysOnlyItsChildren) {
  ASSERT_TRUE(load(slide("<object id=\"c\" type=\"controller\"><animation ftl=\"0.1\" loop=\"1\"><key frame=\"0\" />"
                         "<key frame=\"2\" cntrl_cmd=\"1\" cntrl_object=\"c\" /></animation><childs>"
                         "<object id=\"below\" type=\"dummy\"><animation ftl=\"0.1\"><key frame=\"0\" />"
                         "<key frame=\"1\" /></animation></object></childs></object>")));
  widget->root().play(true);
  step_and_draw(15);  // "below" has ended
  EXPECT_FALSE(widget->root().find_object("below")->player().is_running());
  step_and_draw(10);  // the controller's pass ended at 0.2 s and played "below" again
  EXPECT_TRUE(widget->root().find_object("below")->player().is_running());
  EXPECT_EQ(widget->running_count(), 3);
  widget->root().stop(true);
  EXPECT_EQ(widget->running_count(), 0);
}

}  // namespace
