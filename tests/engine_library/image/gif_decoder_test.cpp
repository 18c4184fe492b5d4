// The GIF decoder on files made by the tools' GIF writer: colour tables, interlaced
// row order, reset codes and a full table, transparency, indices beyond the
// table, streams that end early or go wrong, and headers that must be refused.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "testkit/image_pixels.h"
#include "tests/support/log_capture.h"
#include "tools/lib/gif_writer.h"

namespace {

using tools::s_gif_settings;
using tools::s_rgba;
using velmora_test::pixel;
using velmora_test::rgba;
using palette = std::vector<s_rgba>;

bool decode(const std::string& bytes, s_image& image) {
  return velmora_test::decode_bytes(decode_gif_image, bytes, "t.gif", image);
}

// indices: width * height, rows from the top.
std::string write_gif(int width, int height, std::vector<uint16_t> indices, const palette& colours,
                      const s_gif_settings& settings = {}) {
  return tools::encode_gif({width, height, std::move(indices), colours}, settings);
}

// Four colours with distinct channels.
const palette four_colours = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {250, 200, 100, 255}};
rgba colour_of(const palette& colours, int index) {
  const s_rgba c = colours[size_t(index)];
  return {c.r, c.g, c.b, 255};
}

// A deterministic index pattern with both flat stretches and noise, so codes
// cover long strings and the table fills.
std::vector<uint16_t> pattern(int width, int height, int colours) {
  std::vector<uint16_t> out(size_t(width) * height);
  uint32_t state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      bool flat = (x / 8 + y / 8) % 3 == 0;
      out[size_t(y) * width + x] = uint16_t(flat ? (y / 8) % colours : (state >> 16) % colours);
    }
  return out;
}

palette palette_of(int colours) {
  palette out;
  for (int i = 0; i < colours; ++i) out.push_back({uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 31), 255});
  return out;
}

// [tables and headers]

struct table_case {
  const char* label;
  s_gif_settings options;
};

TEST(GifDecoder, DecodesEveryPixelThroughGlobalOrLocalTable) {
  const table_case cases[] = {
      {"global table", {}},
      {"local table",
       [] {
         s_gif_settings o;
         o.table = s_gif_settings::table_kind::local;
         return o;
       }()},
      {"GIF87a",
       [] {
         s_gif_settings o;
         o.gif87 = true;
         return o;
       }()},
      {"comment before the image",
       [] {
         s_gif_settings o;
         o.comment = std::string(300, 'c');
         return o;
       }()},
      {"graphic control without transparency",
       [] {
         s_gif_settings o;
         o.graphic_control = true;
         return o;
       }()},
  };
  const std::vector<uint16_t> indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};
  for (const table_case& c : cases) {
    SCOPED_TRACE(c.label);
    s_image image;
    ASSERT_TRUE(decode(write_gif(4, 3, indices, four_colours, c.options), image));
    EXPECT_EQ(image.kind, image_kind_mapped);
    EXPECT_EQ(image.flags, 0u);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    EXPECT_EQ(image.name, "t.gif");
    for (int i = 0; i < 12; ++i) EXPECT_EQ(pixel(image, i % 4, i / 4), colour_of(four_colours, indices[i])) << i;
  }
}

TEST(GifDecoder, TransparencyFlagGivesKind6WithAlphaStillOpaque) {
  s_gif_settings o;
  o.transparent_index = 1;
  s_image image;
  ASSERT_TRUE(decode(write_gif(2, 1, {0, 1}, four_colours, o), image));
  EXPECT_EQ(image.kind, image_kind_rgba);
  EXPECT_EQ(image.flags, image_flag_alpha);
  // The transparent index itself is not applied.
  EXPECT_EQ(pixel(image, 1, 0), colour_of(four_colours, 1));
}

// [row order]

TEST(GifDecoder, InterlacedRowsLandInPassOrder) {
  // Ten rows; row r is painted with colour r. The writer stores them in the
  // order of the four passes (0, 8 | 4 | 2, 6 | 1, 3, 5, 7, 9, which the tools'
  // tests check), so every row must come back to its place.
  std::vector<uint16_t> indices;
  for (int r = 0; r < 10; ++r) indices.insert(indices.end(), 3, uint16_t(r));
  const palette colours = palette_of(16);
  s_gif_settings o;
  o.interlace = true;
  s_image image;
  ASSERT_TRUE(decode(write_gif(3, 10, indices, colours, o), image));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(image, x, y), colour_of(colours, y)) << "row " << y;
}

TEST(GifDecoder, InterlacedShortImagesSkipEmptyPasses) {
  // Heights 1 to 3 leave some passes without rows; every row must still arrive.
  const palette colours = palette_of(4);
  for (int height = 1; height <= 3; ++height) {
    SCOPED_TRACE(height);
    std::vector<uint16_t> indices;
    for (int r = 0; r < height; ++r) indices.insert(indices.end(), 2, uint16_t(r));
    s_gif_settings o;
    o.interlace = true;
    s_image image;
    ASSERT_TRUE(decode(write_gif(2, height, indices, colours, o), image));
    for (int y = 0; y < height; ++y) EXPECT_EQ(pixel(image, 1, y), colour_of(colours, y));
  }
}

// [LZW]

TEST(GifDecoder, LongStreamsWithResetCodesOrAFullTable) {
  struct lzw_case {
    const char* label;
    int colours;
    int reset_every;
    bool reset_when_full;
  };
  const lzw_case cases[] = {
      {"reset when the table is full", 16, 0, true}, {"table stays full at 4096 entries", 16, 0, false},
      {"reset every 100 codes", 16, 100, true},      {"8-bit indices widen to 12-bit codes", 256, 0, true},
      {"2-bit minimum code size", 4, 0, false},
  };
  for (const lzw_case& c : cases) {
    SCOPED_TRACE(c.label);
    const int w = 160, h = 120;
    std::vector<uint16_t> indices = pattern(w, h, c.colours);
    const palette colours = palette_of(c.colours);
    s_gif_settings o;
    o.reset_every = c.reset_every;
    o.reset_when_full = c.reset_when_full;
    s_image image;
    ASSERT_TRUE(decode(write_gif(w, h, indices, colours, o), image));
    int wrong = 0;
    for (int i = 0; i < w * h; ++i) wrong += pixel(image, i % w, i / w) != colour_of(colours, indices[i]);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(GifDecoder, IndicesBeyondTheTableReadAsBlack) {
  const rgba black = {0, 0, 0, 255};
  {
    // Two colours but a 2-bit code: indices 2 and 3 have no entry.
    s_gif_settings o;
    o.min_code_size = 2;
    s_image image;
    ASSERT_TRUE(decode(write_gif(4, 1, {0, 1, 2, 3}, {{10, 20, 30, 255}, {40, 50, 60, 255}}, o), image));
    EXPECT_EQ(pixel(image, 0, 0), (rgba{10, 20, 30, 255}));
    EXPECT_EQ(pixel(image, 1, 0), (rgba{40, 50, 60, 255}));
    EXPECT_EQ(pixel(image, 2, 0), black);
    EXPECT_EQ(pixel(image, 3, 0), black);
  }
  {
    // A 9-bit minimum code size allows raw indices up to 511.
    s_gif_settings o;
    o.min_code_size = 9;
    s_image image;
    ASSERT_TRUE(decode(write_gif(3, 1, {1, 300, 511}, four_colours, o), image));
    EXPECT_EQ(pixel(image, 0, 0), colour_of(four_colours, 1));
    EXPECT_EQ(pixel(image, 1, 0), black);
    EXPECT_EQ(pixel(image, 2, 0), black);
  }
  {
    s_gif_settings o;
    o.table = s_gif_settings::table_kind::none;
    s_image image;
    ASSERT_TRUE(decode(write_gif(2, 1, {0, 1}, four_colours, o), image));
    EXPECT_EQ(pixel(image, 0, 0), black);
    EXPECT_EQ(pixel(image, 1, 0), black);
  }
}

// [streams that end early]

TEST(GifDecoder, StreamsThatEndEarlyKeepTheRowsSoFar) {
  const palette colours = palette_of(16);
  const int w = 64, h = 64;
  const std::vector<uint16_t> indices = pattern(w, h, 16);
  const std::string whole = write_gif(w, h, indices, colours);
  const rgba untouched = {0, 0, 0, 0};

  {
    SCOPED_TRACE("file cut in the middle of the image data");
    s_image image;
    ASSERT_TRUE(decode(whole.substr(0, whole.size() / 2), image));
    for (int x = 0; x < w; ++x) EXPECT_EQ(pixel(image, x, 0), colour_of(colours, indices[x]));
    EXPECT_EQ(pixel(image, w - 1, h - 1), untouched);
  }
  {
    SCOPED_TRACE("more data than rows");
    // The stream holds two rows; both descriptors' heights are patched to one.
    std::string two_rows = write_gif(4, 2, {0, 1, 2, 3, 3, 2, 1, 0}, four_colours);
    two_rows[8] = two_rows[32] = 1;
    s_image image;
    ASSERT_TRUE(decode(two_rows, image));
    EXPECT_EQ(pixel(image, 3, 0), colour_of(four_colours, 3));
  }
  {
    SCOPED_TRACE("a code above the next free code");
    // Image data made by hand after the 35 bytes of header, table and descriptor:
    // code size 2, so 3-bit codes, least-significant bit first: reset (4), index 0,
    // then 7 while the next free code is 6: 4 | 0 << 3 | 7 << 6 = 0xC4, then the
    // high bit of 7; one sub-block of those two bytes, its end and the trailer.
    const std::string file = write_gif(4, 1, {0, 0, 0, 0}, four_colours).substr(0, 35) + "\x02\x02\xC4\x01" +
                             std::string(1, '\0') + ";";
    s_image image;
    ASSERT_TRUE(decode(file, image));
    EXPECT_EQ(pixel(image, 0, 0), colour_of(four_colours, 0));
    EXPECT_EQ(pixel(image, 1, 0), untouched);
  }
}

// [refused files]

TEST(GifDecoder, BrokenHeadersFailWithOneLogLine) {
  const std::string good = write_gif(2, 2, {0, 1, 2, 3}, four_colours);
  auto with_code_size = [&](int size) {
    s_gif_settings o;
    o.min_code_size_byte = size;
    return write_gif(2, 2, {0, 1, 2, 3}, four_colours, o);
  };
  // The sizes patched into both descriptors of a 1 x 1 file (the writer refuses a side of 0).
  auto with_size = [&](int w, int h) {
    std::string bytes = write_gif(1, 1, {0}, four_colours);
    for (size_t at : {size_t(6), size_t(30)}) {
      bytes[at] = char(w & 0xFF);
      bytes[at + 1] = char(w >> 8);
      bytes[at + 2] = char(h & 0xFF);
      bytes[at + 3] = char(h >> 8);
    }
    return bytes;
  };
  std::string bad_signature = good;
  bad_signature[4] = '8';
  std::string bad_control = "GIF89a" + good.substr(6, 7 + 12) + "\x21\xF9\x05" + std::string(8, '\0');

  struct bad_case {
    const char* label;
    std::string bytes;
  };
  const bad_case cases[] = {
      {"minimum code size 1", with_code_size(1)},
      {"minimum code size 10", with_code_size(10)},
      {"GIF88a", bad_signature},
      {"12 bytes", good.substr(0, 12)},
      {"global table cut short", good.substr(0, 15)},
      {"trailer before the image", good.substr(0, 13 + 12) + ";"},
      {"no image block at all", good.substr(0, 13 + 12)},
      {"file ends inside an extension", good.substr(0, 13 + 12) + "\x21\xFE\x05"
                                                                  "ab"},
      {"graphic control block size 5", bad_control},
      {"descriptor cut short", good.substr(0, 13 + 12 + 5)},
      {"width 0", with_size(0, 1)},
      {"height 0", with_size(1, 0)},
      {"width 16385", with_size(16385, 1)},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.label);
    velmora_test::log_capture log;
    s_image image;
    EXPECT_FALSE(decode(c.bytes, image));
    EXPECT_EQ(image.pixels, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("IMAGE: t.gif: ", 0), 0u) << log.lines()[0];
  }
}

}  // namespace
