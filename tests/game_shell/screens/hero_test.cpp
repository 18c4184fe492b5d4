// Tests of the hero and the border text: the balloon's text height against the
// lines the layout really makes, the balloon's place and size, the nine-part
// frame drawn on the recording renderer (positions worked out by hand from the
// image sizes of the fixture), and the degenerate inputs.
#include "game_shell/screens/hero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_resource.h"
#include "tests/game_shell/screens/screens_fixture.h"

namespace velmora_screens_test {
namespace {

using e_gui::t_s_obj;

struct node_deleter {
  void operator()(t_s_obj* node) const {
    node->release();
    delete node;
  }
};
template <class T>
using node_ptr = std::unique_ptr<T, node_deleter>;

// The smallest rectangle around a recorded draw, in logical pixels.
struct box {
  float left, top, right, bottom;
};
box box_of(const recording_graph::draw_call& call, const Screens&) {
  box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const e_engine::s_vertex_xyz& v : call.xyz) {
    const float x = v.x + 0.5f + 400.0f;
    const float y = 300.5f - v.y;
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

class Balloon : public Screens {
 protected:
  // The node the registered tag makes, loaded from one element.
  template <class T>
  node_ptr<T> build(const std::string& xml) {
    register_balloon_tags();
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    const std::string tag(document.root()->name());
    node_ptr<T> node(dynamic_cast<T*>(resource.create_node(tag.c_str())));
    EXPECT_NE(node, nullptr) << tag;
    if (node) {
      node->load(*document.root());
      node->on_built();
      node->update_render_state();
    }
    return node;
  }

  // The draws of one texture, in order.
  std::vector<const recording_graph::draw_call*> draws_of(const std::string& name) const {
    std::vector<const recording_graph::draw_call*> out;
    const e_engine::texture_handle h = handle_of(name);
    for (const recording_graph::draw_call& d : graph.draws) {
      if (h != nullptr && d.texture == h) out.push_back(&d);
    }
    return out;
  }

  // Distinct line positions of a laid-out text.
  static size_t lines_of(const e_engine::t_s_font_text& t) {
    std::set<float> tops;
    for (const e_engine::s_glyph_quad& q : t.base_quads) tops.insert(q.y[1]);
    return tops.size();
  }

  e_gui::t_s_gui_resource resource;
};

// A sprite 100..200 by 50..150 (centre 150, 100), its balloon anchored 10 right of and 20 above it.
constexpr const char* k_hero =
    "<hero img=\"sprite.tga\" rect=\"100,150,100,50,200,150,200,50\" font=\"f\" key_text=\"goal\" "
    "border_pos=\"10,-20\" border_width=\"200\">sprHero</hero>";

TEST_F(Balloon, TheTextHeightCountsTheLinesTheLayoutMakes) {
  struct height_case {
    const char* label;
    const wchar_t* text;
    float width;
    int lines;
  };
  // 'a' advances 5, the space 5: "aa " is 15 wide, "aa" 10.
  const height_case cases[] = {
      {"one line", L"ab", 130.0f, 1},
      {"the second word does not fit", L"aa aa", 20.0f, 2},
      {"both words fit exactly", L"aa aa", 25.0f, 1},
      {"a line break", L"a\na", 100.0f, 2},
      {"two line breaks leave an empty line", L"a\n\na", 100.0f, 3},
      {"a word wider than the width stays alone", L"aaaaa", 20.0f, 1},
      {"no room at all: a word a line", L"aa aa aa", 0.0f, 3},
      {"an empty text has no lines", L"", 100.0f, 0},
  };
  for (const height_case& c : cases) {
    SCOPED_TRACE(c.label);
    // Ascent 6 + lines x line height 9.
    EXPECT_FLOAT_EQ(balloon_text_height(font, c.text, c.width), 6.0f + 9.0f * static_cast<float>(c.lines));
    e_engine::t_s_font_text laid_out;
    laid_out.font = font;
    laid_out.layout(c.text, 0.0f, 0.0f, c.width, 0.0f);
    EXPECT_EQ(lines_of(laid_out), static_cast<size_t>(c.lines));
  }
  EXPECT_FLOAT_EQ(balloon_text_height(nullptr, L"ab", 100.0f), 0.0f);
}

TEST_F(Balloon, AOneLineBalloonIsAscentPlusALinePlusThirtyHighAndGrowsUpward) {
  node_ptr<cHero> hero = build<cHero>(k_hero);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->type_code, e_gui::type_sprite);
  // The anchor is made absolute: (150 + 10, 100 - 20).
  EXPECT_FLOAT_EQ(hero->border_pos[0], 160.0f);
  EXPECT_FLOAT_EQ(hero->border_pos[1], 80.0f);
  // Text height 6 + 9 = 15: the balloon's top is 15 above the anchor.
  EXPECT_FLOAT_EQ(hero->balloon.left, 160.0f);
  EXPECT_FLOAT_EQ(hero->balloon.top, 65.0f);
  EXPECT_FLOAT_EQ(hero->balloon.width, 200.0f);
  EXPECT_FLOAT_EQ(hero->balloon.height, 45.0f);
  // "ab" (a at 0..4, b at 6..10) centred in 195..325 and its top at 65 + 15.
  ASSERT_EQ(hero->quads.size(), 2u);
  EXPECT_FLOAT_EQ(hero->quads[0].x[1], 255.0f);
  EXPECT_FLOAT_EQ(hero->quads[1].x[3], 265.0f);
  EXPECT_FLOAT_EQ(hero->quads[0].y[1], 80.0f);

  // Two lines: the balloon keeps its bottom and grows by one line.
  hero->set_text(L"aaaaaaaaaaaaaaaaaaaa aaaaaaaaaa");
  EXPECT_FLOAT_EQ(hero->balloon.height, 54.0f);
  EXPECT_FLOAT_EQ(hero->balloon.top, 56.0f);
  EXPECT_FLOAT_EQ(hero->balloon.top + hero->balloon.height, 110.0f);
}

TEST_F(Balloon, TheFrameHasNinePartsAroundTheTextInTheNodesColour) {
  node_ptr<cHero> hero = build<cHero>(k_hero);
  ASSERT_NE(hero, nullptr);
  hero->colour[0] = 0x20;
  hero->colour[1] = 0x40;
  hero->colour[2] = 0x60;
  hero->colour[3] = 0x80;
  graph.clear_records();
  hero->draw();

  // Balloon 160, 65, 200 x 45; corners lu 10x10, ru 12x10, rd 12x14, ld 10x14;
  // the middle is 200 - 10 - 12 = 178 wide and 45 - 10 - 14 = 21 high.
  struct part {
    int image;
    std::vector<box> boxes;
  };
  const part parts[] = {
      {4, {{170, 75, 348, 96}}},                      // fill
      {5, {{170, 65, 348, 75}, {170, 100, 348, 110}}},  // top and bottom edges
      {6, {{160, 75, 170, 96}, {350, 75, 360, 96}}},    // left and right edges
      {0, {{160, 65, 170, 75}}},
      {1, {{348, 65, 360, 75}}},
      {2, {{348, 96, 360, 110}}},
      {3, {{160, 96, 170, 110}}},
  };
  for (const part& p : parts) {
    SCOPED_TRACE(k_balloon_images[p.image].file);
    const auto draws = draws_of(balloon_name(p.image));
    ASSERT_EQ(draws.size(), p.boxes.size());
    for (size_t i = 0; i < draws.size(); ++i) {
      const box b = box_of(*draws[i], *this);
      EXPECT_FLOAT_EQ(b.left, p.boxes[i].left);
      EXPECT_FLOAT_EQ(b.top, p.boxes[i].top);
      EXPECT_FLOAT_EQ(b.right, p.boxes[i].right);
      EXPECT_FLOAT_EQ(b.bottom, p.boxes[i].bottom);
      EXPECT_EQ(draws[i]->xyz.at(0).diffuse, 0x80204060u);
    }
  }
  // The bottom edge is the top edge turned over: its top vertices show the image's bottom.
  const auto edges = draws_of(balloon_name(5));
  ASSERT_EQ(edges.size(), 2u);
  for (const e_engine::s_vertex_xyz& v : edges[1]->xyz) {
    EXPECT_FLOAT_EQ(v.v, logical_y(v.y) == 100.0f ? 1.0f : 0.0f);
  }
  // The right edge likewise turned left to right.
  const auto sides = draws_of(balloon_name(6));
  ASSERT_EQ(sides.size(), 2u);
  for (const e_engine::s_vertex_xyz& v : sides[1]->xyz) {
    EXPECT_FLOAT_EQ(v.u, logical_x(v.x) == 350.0f ? 1.0f : 0.0f);
  }
  // The sprite first, the glyphs last.
  ASSERT_FALSE(graph.draws.empty());
  EXPECT_EQ(graph.draws.front().texture, handle_of("sprite.tga"));
  EXPECT_EQ(graph.draws.back().texture, font->texture->parts.at(0).page->device_texture);
}

TEST_F(Balloon, AnEmptyTextDrawsTheSpriteButNoFrameNorText) {
  std::string xml = k_hero;
  xml.replace(xml.find(" key_text=\"goal\""), 16, "");
  node_ptr<cHero> hero = build<cHero>(xml);
  ASSERT_NE(hero, nullptr);
  graph.clear_records();
  hero->draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  EXPECT_EQ(graph.draws[0].texture, handle_of("sprite.tga"));

  // The same once a text was shown and taken away again.
  hero->set_text(L"ab");
  hero->set_text(L"");
  graph.clear_records();
  hero->draw();
  EXPECT_EQ(graph.draws.size(), 1u);
}

TEST_F(Balloon, DegenerateWidthsFontsAndImagesGiveNoNegativeSizes) {
  struct degenerate_case {
    const char* label;
    const char* attributes;  // replaces the font and width of k_hero
    float balloon_width;
    float balloon_height;
    bool draws_frame;
  };
  const degenerate_case cases[] = {
      // No room for text: each of the two words on a line of its own (6 + 18 + 30).
      {"width below the margins", "font=\"f\" border_width=\"50\"", 70.0f, 54.0f, true},
      {"negative width", "font=\"f\" border_width=\"-30\"", 70.0f, 54.0f, true},
      {"no width", "font=\"f\"", 70.0f, 54.0f, true},
      {"no font", "border_width=\"200\"", 200.0f, 30.0f, false},
      {"an unknown font", "font=\"absent\" border_width=\"200\"", 200.0f, 30.0f, false},
  };
  for (const degenerate_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string xml = std::string("<hero img=\"sprite.tga\" rect=\"100,150,100,50,200,150,200,50\" key_text=\"words\" ") +
                      c.attributes + ">sprHero</hero>";
    node_ptr<cHero> hero = build<cHero>(xml);
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->balloon.width, c.balloon_width);
    EXPECT_FLOAT_EQ(hero->balloon.height, c.balloon_height);
    graph.clear_records();
    hero->draw();
    EXPECT_EQ(graph.draws.size() > 1, c.draws_frame);
    for (const recording_graph::draw_call& d : graph.draws) {
      const box b = box_of(d, *this);
      EXPECT_GT(b.right, b.left);
      EXPECT_GT(b.bottom, b.top);
    }
  }
}

TEST_F(Balloon, AMissingImageLeavesItsPartUndrawn) {
  std::filesystem::remove("data/img/hero/baloon/ru.gif");
  node_ptr<cHero> hero = build<cHero>(k_hero);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->balloon.images[1], nullptr);
  graph.clear_records();
  hero->draw();
  // Sprite, fill, two edges each way, three corners, one strip per glyph.
  EXPECT_EQ(graph.draws.size(), 1u + 1u + 4u + 3u + 2u);
  // The right side moves out to the frame's edge: the middle is 200 - 10 wide.
  const auto fill = draws_of(balloon_name(4));
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_FLOAT_EQ(box_of(*fill[0], *this).right, 360.0f);
}

TEST_F(Balloon, TheBalloonsImagesAndFontAreGivenBack) {
  const int font_count = font->ref_count;
  {
    node_ptr<cHero> hero = build<cHero>(k_hero);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(font->ref_count, font_count + 1);
    EXPECT_NE(app.texture_cache->find_texture(balloon_name(0).c_str()), nullptr);
  }
  EXPECT_EQ(font->ref_count, font_count);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(app.texture_cache->find_texture(balloon_name(i).c_str()), nullptr) << i;
}

TEST_F(Balloon, TheBorderTextLaysItsTextOutLeftAndTopInItsRectangle) {
  // Rectangle 10..210 by 20..100.
  node_ptr<cBorderText> border =
      build<cBorderText>("<border rect=\"10,100,10,20,210,100,210,20\" font=\"f\" key_text=\"goal\">b</border>");
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->type_code, e_gui::type_obj);
  EXPECT_FLOAT_EQ(border->balloon.left, 10.0f);
  EXPECT_FLOAT_EQ(border->balloon.top, 20.0f);
  EXPECT_FLOAT_EQ(border->balloon.width, 200.0f);
  EXPECT_FLOAT_EQ(border->balloon.height, 45.0f);
  ASSERT_EQ(border->quads.size(), 2u);
  EXPECT_FLOAT_EQ(border->quads[0].x[1], 45.0f);
  EXPECT_FLOAT_EQ(border->quads[0].y[1], 35.0f);
  graph.clear_records();
  border->draw();
  EXPECT_EQ(draws_of(balloon_name(0)).size(), 1u);
  EXPECT_EQ(graph.draws.back().texture, font->texture->parts.at(0).page->device_texture);

  // A rectangle without width: no room for text, but nothing negative.
  node_ptr<cBorderText> empty = build<cBorderText>("<border font=\"f\" key_text=\"words\">e</border>");
  ASSERT_NE(empty, nullptr);
  EXPECT_FLOAT_EQ(empty->balloon.width, 70.0f);
  EXPECT_FLOAT_EQ(empty->balloon.height, 54.0f);
}

}  // namespace
}  // namespace velmora_screens_test
