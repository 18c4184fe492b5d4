// The bitmap-font maker against the engine's own readers: every generated font
// loads through the font cache with a glyph of its own for each covered code,
// its image decodes with the TGA decoder, keeps texel (0, 0) clear and has all
// its ink inside the glyph rectangles, white letters in a dark halo that keeps
// them readable on a light picture; the committed demo fonts are reproduced,
// in data/fonts and in the Russian folder a language.ini would pick.
#include "tools/lib/font_maker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using e_engine::s_font;
using e_engine::s_glyph;

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FontTools : public ::testing::Test {
 protected:
  void SetUp() override { saved_folder = g_font_folder; }
  void TearDown() override { g_font_folder = saved_folder; }

  velmora_test::temp_dir dir;
  std::string saved_folder;
};

TEST_F(FontTools, CoveredCodesAreAsciiAndTheRussianAlphabet) {
  const std::vector<int> codes = tools::font_maker_codes();
  // 95 printable ASCII, Ё, the 64 letters А..я, ё.
  ASSERT_EQ(codes.size(), 161u);
  EXPECT_EQ(codes.front(), 32);
  EXPECT_EQ(codes[94], 126);
  EXPECT_EQ(codes[95], 0x401);
  EXPECT_EQ(codes[96], 0x410);
  EXPECT_EQ(codes[159], 0x44F);
  EXPECT_EQ(codes.back(), 0x451);
}

TEST_F(FontTools, GeneratedFontsLoadThroughTheEngineWithEveryGlyph) {
  ASSERT_TRUE(tools::write_demo_fonts(tools::k_dejavu_folder, dir.path().string()));
  g_font_folder = dir.path().string() + "/";
  e_engine::s_texture_cache textures;
  ASSERT_TRUE(textures.init());
  e_engine::s_font_cache cache(&textures);

  for (const tools::demo_font& demo : tools::demo_fonts()) {
    SCOPED_TRACE(demo.base_name);
    ASSERT_TRUE(cache.load_font((std::string("data\\fonts\\") + demo.base_name + ".xml").c_str()));
    const s_font* font = cache.find_font(demo.base_name);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->texture, nullptr);

    const std::string tga = read_bytes(dir.path() / (std::string(demo.base_name) + ".tga"));
    s_image image;
    ASSERT_TRUE(decode_tga_image(reinterpret_cast<const unsigned char*>(tga.data()), tga.size(), demo.base_name,
                                 &image));
    ASSERT_EQ(font->texture->width, image.width);
    ASSERT_EQ(font->texture->height, image.height);
    EXPECT_EQ(image.pixels[3], 0) << "texel (0, 0) is sampled by the space and newline glyphs";

    // The line is as tall as the face's cell, split evenly around the line
    // position the layout centres quads on; each quad adds its halo above and
    // below, so the halo overlaps the lines around it and never moves a line.
    const float cell = font->ascent + font->descent;
    EXPECT_FLOAT_EQ(font->ascent, font->descent);
    EXPECT_GE(cell, static_cast<float>(demo.pixel_size));
    ASSERT_GT(demo.halo, 0);
    const float halo = static_cast<float>(demo.halo);

    std::vector<bool> inside(size_t(image.width) * image.height, false);
    for (int code : tools::font_maker_codes()) {
      const s_glyph* g = font->find_glyph(code);
      ASSERT_NE(g, nullptr);
      ASSERT_EQ(g->code, code);
      if (code == 32) continue;  // the reader sets its own space glyph
      EXPECT_FLOAT_EQ(g->quad_height, cell + 2 * halo) << code;
      // Pen movement: left offset + advance + right offset = the advance.
      EXPECT_FLOAT_EQ(g->left_offset + g->right_offset, 0.0f) << code;
      EXPECT_GT(g->advance, 0.0f) << code;
      const int left = static_cast<int>(std::lround(g->left_u * image.width));
      const int top = static_cast<int>(std::lround(g->top_v * image.height));
      const int right = static_cast<int>(std::lround(g->right_u * image.width));
      const int bottom = static_cast<int>(std::lround(g->bottom_v * image.height));
      ASSERT_TRUE(left >= 1 && top >= 1 && right <= image.width && bottom <= image.height) << code;
      // Ink: white letter texels, each with dark halo texels; the halo ring
      // (the rectangle's outer halo-wide border) holds no white.
      int white = 0, dark = 0;
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
          EXPECT_FALSE(inside[size_t(y) * image.width + x]) << "rectangles overlap at code " << code;
          inside[size_t(y) * image.width + x] = true;
          const uint8_t* p = image.pixels + (size_t(y) * image.width + x) * 4;
          // Thin strokes of the small face never cover a texel fully.
          if (p[3] > 40 && p[0] > 128) ++white;
          if (p[3] > 40 && p[0] < 80) ++dark;
          const bool ring = x < left + demo.halo || x >= right - demo.halo || y < top + demo.halo || y >= bottom - demo.halo;
          if (ring) {
            EXPECT_FALSE(p[3] > 128 && p[0] > 200) << "a letter texel in the halo's margin, code " << code;
          }
        }
      }
      EXPECT_GT(white, 0) << "no letter for code " << code;
      EXPECT_GT(dark, 0) << "no halo for code " << code;
    }
    // Nothing outside the rectangles.
    for (size_t i = 0; i < inside.size(); ++i) {
      if (!inside[i]) {
        ASSERT_EQ(image.pixels[i * 4 + 3], 0) << "ink outside the glyphs at texel " << i;
      }
    }
  }
}

TEST_F(FontTools, CommittedDemoFontsAreReproduced) {
  ASSERT_TRUE(tools::write_demo_fonts(tools::k_dejavu_folder, dir.path().string()));
  const std::filesystem::path demo_folder = std::filesystem::path(VELMORA_SOURCE_DIR) / "demo";
  for (const char* folder : {"data/fonts", "loc/russian/fonts"}) {
    for (const tools::demo_font& demo : tools::demo_fonts()) {
      for (const char* extension : {".xml", ".tga"}) {
        const std::string file = std::string(demo.base_name) + extension;
        const std::string made = read_bytes(dir.path() / file);
        ASSERT_FALSE(made.empty()) << file;
        EXPECT_TRUE(made == read_bytes(demo_folder / folder / file))
            << folder << "/" << file << " differs: run scripts/make_demo.sh";
      }
    }
  }
}

TEST_F(FontTools, AMissingFaceOrAnImpossibleImageFailsWithOneLine) {
  velmora_test::log_capture log;
  tools::font_maker_options options;
  options.face_path = (dir.path() / "absent.ttf").string();
  options.image_name = "x.tga";
  tools::made_font made;
  EXPECT_FALSE(tools::make_font(options, &made));
  EXPECT_TRUE(log.contains("absent.ttf"));

  options.face_path = std::string(tools::k_dejavu_folder) + "DejaVuSans.ttf";
  options.pixel_size = 40;
  options.image_width = 16;  // narrower than a glyph
  EXPECT_FALSE(tools::make_font(options, &made));
  EXPECT_TRUE(log.contains("wider than"));
}

}  // namespace
