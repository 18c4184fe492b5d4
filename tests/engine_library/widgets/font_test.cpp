// The font reader and cache over a real texture cache, on font files and a
// small TGA written into a temporary font folder: inheritance of missing glyph
// attributes, rectangles that do not parse, the newline and space glyphs, the
// smallest-code fallback, reference counts and the files that must not load.
#include "engine_library/widgets/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/texture_cache.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_engine::s_font;
using e_engine::s_font_cache;
using e_engine::s_glyph;
using e_engine::s_texture_cache;

// A 16 x 8 image, every texel transparent white.
std::string blank_tga() { return tools::encode_tga(tools::s_canvas(16, 8, {0xFF, 0xFF, 0xFF, 0}), {32, false, true}); }

class Font : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_folder = g_font_folder;
    g_font_folder = dir.path().string() + "/";
    dir.write("f.tga", blank_tga());
    ASSERT_TRUE(textures.init());
  }
  void TearDown() override { g_font_folder = saved_folder; }

  std::string image_path() const { return g_font_folder + "f.tga"; }
  void font_file(const std::string& base, const std::string& root_attributes, const std::string& children) {
    dir.write(base + ".xml", "<font " + root_attributes + " >" + children + "</font>");
  }

  velmora_test::temp_dir dir;
  std::string saved_folder;
  s_texture_cache textures;
};

void expect_glyph(const s_glyph* g, const s_glyph& want) {
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->code, want.code);
  EXPECT_FLOAT_EQ(g->left_u, want.left_u) << want.code;
  EXPECT_FLOAT_EQ(g->top_v, want.top_v) << want.code;
  EXPECT_FLOAT_EQ(g->right_u, want.right_u) << want.code;
  EXPECT_FLOAT_EQ(g->bottom_v, want.bottom_v) << want.code;
  EXPECT_FLOAT_EQ(g->quad_width, want.quad_width) << want.code;
  EXPECT_FLOAT_EQ(g->quad_height, want.quad_height) << want.code;
  EXPECT_FLOAT_EQ(g->advance, want.advance) << want.code;
  EXPECT_FLOAT_EQ(g->left_offset, want.left_offset) << want.code;
  EXPECT_FLOAT_EQ(g->right_offset, want.right_offset) << want.code;
}

TEST_F(Font, GlyphsInheritMissingAttributesAndTheFileEndsWithNewlineAndSpace) {
  // The first child lacks "w", "_o" and "o_" (0 each); "C" has a broken "r"
  // and inherits B's rectangle and metrics; the second 66 replaces the first;
  // the file's own space is replaced by half the widest "w" (20 / 2).
  font_file("f", "img=\"f.tga\" cnt=\"6\" ascent=\"10\" descent=\"3\" leading=\"2\"",
            "<g r=\"0,0,4,8\" code=\"65\" />"
            "<g r=\"4,0,8,8\" w=\"5\" _o=\"1\" o_=\"2\" code=\"66\" />"
            "<g r=\"oops\" code=\"67\" />"
            "<x r=\"8,0,12,6\" w=\"7\" code=\"68\" />"
            "<g r=\"12,0,16,8\" w=\"3\" code=\"66\" />"
            "<g r=\"1,1,2,2\" w=\"20\" code=\"32\" />");
  s_font_cache cache(&textures);
  ASSERT_TRUE(cache.load_font("data\\fonts\\f.xml"));
  const s_font* font = cache.find_font("f");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->name, "f");
  EXPECT_FLOAT_EQ(font->ascent, 10.0f);
  EXPECT_FLOAT_EQ(font->descent, 3.0f);
  EXPECT_FLOAT_EQ(font->leading, 2.0f);
  ASSERT_EQ(font->glyphs.size(), 6u);  // 10, 32, 65, 66, 67, 68

  // Image 16 x 8: u = x / 16, v = y / 8.
  expect_glyph(font->find_glyph(65), {65, 0.0f, 0.0f, 0.25f, 1.0f, 4, 8, 0, 0, 0});
  expect_glyph(font->find_glyph(66), {66, 0.75f, 0.0f, 1.0f, 1.0f, 4, 8, 3, 1, 2});
  expect_glyph(font->find_glyph(67), {67, 0.25f, 0.0f, 0.5f, 1.0f, 4, 8, 5, 1, 2});
  expect_glyph(font->find_glyph(68), {68, 0.5f, 0.0f, 0.75f, 0.75f, 4, 6, 7, 1, 2});
  // Both keep the quad size of the last child read (1 x 1).
  expect_glyph(font->find_glyph(32), {32, 0, 0, 0, 0, 1, 1, 10, 0, 0});
  expect_glyph(font->find_glyph(10), {10, 0, 0, 0, 0, 1, 1, 0, 0, 0});
  // A code the font lacks falls back to the smallest code: the newline.
  EXPECT_EQ(font->find_glyph(0x44F), font->find_glyph(10));
}

TEST_F(Font, RectangleTextsFollowTheNumberListRules) {
  struct rect_case {
    const char* r;
    bool parses;
    float left, top, right, bottom;
  };
  // Commas end numbers; digits, "." and "-" are kept and everything else is
  // skipped; exactly three commas are needed.
  const rect_case cases[] = {
      {"2,1,6,5", true, 2, 1, 6, 5},
      {" 2 px, 1 ,6,5;", true, 2, 1, 6, 5},
      {"-2,0.5,4,8", true, -2, 0.5f, 4, 8},
      {"2,1,6,", true, 2, 1, 6, 0},
      {"2,1,6", false, 0, 0, 4, 8},
      {"2,1,6,5,7", false, 0, 0, 4, 8},
      {"", false, 0, 0, 4, 8},
  };
  for (const rect_case& c : cases) {
    font_file("r", "img=\"f.tga\" cnt=\"2\"",
              std::string("<g r=\"0,0,4,8\" w=\"1\" code=\"65\" /><g r=\"") + c.r + "\" code=\"66\" />");
    s_font_cache cache(&textures);
    ASSERT_TRUE(cache.load_font("r"));
    const s_glyph* g = cache.find_font("r")->find_glyph(66);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 66) << c.r;
    EXPECT_FLOAT_EQ(g->left_u, c.left / 16.0f) << c.r << " parses " << c.parses;
    EXPECT_FLOAT_EQ(g->top_v, c.top / 8.0f) << c.r;
    EXPECT_FLOAT_EQ(g->right_u, c.right / 16.0f) << c.r;
    EXPECT_FLOAT_EQ(g->bottom_v, c.bottom / 8.0f) << c.r;
    EXPECT_FLOAT_EQ(g->quad_width, c.right - c.left) << c.r;
    EXPECT_FLOAT_EQ(g->quad_height, c.bottom - c.top) << c.r;
  }
}

TEST_F(Font, FallbackIsTheSmallestCodeAndAnEmptyFontHasNone) {
  font_file("low", "img=\"f.tga\" cnt=\"1\"", "<g r=\"0,0,4,8\" w=\"4\" code=\"5\" />");
  s_font_cache cache(&textures);
  ASSERT_TRUE(cache.load_font("low"));
  const s_font* font = cache.find_font("low");
  ASSERT_NE(font->find_glyph(0x41), nullptr);
  EXPECT_EQ(font->find_glyph(0x41)->code, 5);
  // No children: only the two glyphs the reader sets, both of size 0.
  font_file("none", "img=\"f.tga\" cnt=\"1\"", "");
  ASSERT_TRUE(cache.load_font("none"));
  const s_font* none = cache.find_font("none");
  ASSERT_EQ(none->glyphs.size(), 2u);
  expect_glyph(none->find_glyph(32), {32, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(none->find_glyph(65)->code, 10);

  const s_font empty;
  EXPECT_EQ(empty.find_glyph(10), nullptr);
}

TEST_F(Font, ReferenceCountsKeepOneRecordAndReleaseTheImageAtZero) {
  font_file("f", "img=\"f.tga\" cnt=\"1\"", "<g r=\"0,0,4,8\" w=\"4\" code=\"65\" />");
  {
    s_font_cache cache(&textures);
    ASSERT_TRUE(cache.load_font("data\\fonts\\f.xml"));
    s_font* font = cache.find_font("f.xml");
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(cache.load_font("other\\folder\\f.xml"));
    EXPECT_EQ(cache.find_font("f"), font);
    EXPECT_EQ(font->ref_count, 1);
    EXPECT_EQ(cache.font_count(), 1u);
    ASSERT_NE(textures.find_texture(image_path().c_str()), nullptr);
    EXPECT_EQ(font->texture, textures.find_texture(image_path().c_str()));

    ++cache.find_font("f")->ref_count;  // a widget's own reference
    cache.release_font("f");
    EXPECT_EQ(cache.find_font("f"), font);
    EXPECT_EQ(font->ref_count, 1);
    cache.release_font("f");
    EXPECT_EQ(cache.find_font("f"), nullptr);
    EXPECT_EQ(textures.find_texture(image_path().c_str()), nullptr);
    cache.release_font("f");  // unknown now: nothing happens

    // Left with two references: the destructor releases it all the same.
    ASSERT_TRUE(cache.load_font("f"));
    ++cache.find_font("f")->ref_count;
    EXPECT_EQ(textures.texture_count(), 1u);
  }
  EXPECT_EQ(textures.texture_count(), 0u);
}

TEST_F(Font, FilesThatCannotBeUsedFailWithOneLineAndStayUncached) {
  struct bad_case {
    const char* base;
    const char* xml;  // null: no file at all
    const char* logged;
  };
  const bad_case cases[] = {
      {"missing", nullptr, "missing.xml"},
      {"root", "<fnt img=\"f.tga\" cnt=\"1\" ><g r=\"0,0,1,1\" code=\"65\" /></fnt>", "root.xml"},
      {"nocnt", "<font img=\"f.tga\" ><g r=\"0,0,1,1\" code=\"65\" /></font>", "nocnt.xml"},
      {"zero", "<font img=\"f.tga\" cnt=\"0\" ><g r=\"0,0,1,1\" code=\"65\" /></font>", "zero.xml"},
      {"noimage", "<font img=\"absent.tga\" cnt=\"1\" ><g r=\"0,0,1,1\" code=\"65\" /></font>", "noimage.xml"},
  };
  for (const bad_case& c : cases) {
    if (c.xml != nullptr) dir.write(std::string(c.base) + ".xml", c.xml);
    s_font_cache cache(&textures);
    velmora_test::log_capture log;
    EXPECT_FALSE(cache.load_font(c.base)) << c.base;
    EXPECT_EQ(cache.find_font(c.base), nullptr) << c.base;
    EXPECT_TRUE(log.contains(c.logged)) << c.base;
    EXPECT_EQ(textures.texture_count(), 0u) << c.base;
  }
}

}  // namespace
