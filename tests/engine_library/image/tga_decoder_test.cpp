// The TGA decoder: every pixel format, raw and run-length, in all four origins;
// hand-made files for the row order and for runs across row ends; colour maps,
// the extension area, and files that must be refused.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "testkit/image_pixels.h"
#include "tests/support/log_capture.h"
#include "tools/lib/tga_writer.h"

namespace {

using tools::encode_tga_stored;
using tools::s_tga_layout;
using velmora_test::pixel;
using velmora_test::rgba;

bool decode(const std::string& bytes, s_image& image) {
  return velmora_test::decode_bytes(decode_tga_image, bytes, "t.tga", image);
}

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(char(v));
  return out;
}

// An 18-byte header: no id, no map.
std::string header(int type, int width, int height, int depth, int descriptor) {
  return bytes(
      {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, width & 255, width >> 8, height & 255, height >> 8, depth, descriptor});
}

// [formats and origins]

enum class format { grey8, mapped16, mapped24, mapped32, rgb16, bgr24, bgra32 };

struct format_case {
  format f;
  uint8_t raw_type;
  uint8_t depth;
  uint32_t kind;
  uint32_t flags;
};

const format_case formats[] = {
    {format::grey8, 3, 8, image_kind_grey, 0},
    {format::mapped16, 1, 8, image_kind_mapped, 0},
    {format::mapped24, 1, 8, image_kind_mapped, 0},
    {format::mapped32, 1, 8, image_kind_mapped, 0},
    {format::rgb16, 2, 16, image_kind_16bit, 0},
    {format::bgr24, 2, 24, image_kind_rgba, 0},
    {format::bgra32, 2, 32, image_kind_rgba, image_flag_alpha},
};

// A 5 x 3 picture, mostly one colour so that runs cross row ends in every
// origin, with a few distinct pixels to show where each lands. Channels are
// multiples of 8 so the 16-bit format holds them exactly.
constexpr int pw = 5, ph = 3;
std::array<rgba, 4> picture_colours(format f) {
  if (f == format::grey8) return {{{40, 40, 40, 255}, {200, 200, 200, 255}, {8, 8, 8, 255}, {248, 248, 248, 255}}};
  uint8_t a = f == format::bgra32 ? 128 : 255;
  return {{{16, 96, 200, a}, {248, 0, 8, 255}, {0, 248, 0, 64}, {120, 56, 240, 255}}};
}
int picture_index(int x, int y) {
  if (x == 0 && y == 0) return 1;
  if (x == 4 && y == 1) return 2;
  if (x == 2 && y == 2) return 3;
  return 0;
}

// The stored form of one colour (or of a colour-map index).
void store(format f, const rgba& c, int index, std::vector<uint8_t>& out) {
  switch (f) {
    case format::grey8:
      out.push_back(c[0]);
      break;
    case format::mapped16:
    case format::mapped24:
    case format::mapped32:
      out.push_back(uint8_t(index));
      break;
    case format::rgb16: {
      int w = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
      out.push_back(uint8_t(w & 255));
      out.push_back(uint8_t(w >> 8));
      break;
    }
    case format::bgr24:
      out.insert(out.end(), {c[2], c[1], c[0]});
      break;
    case format::bgra32:
      out.insert(out.end(), {c[2], c[1], c[0], c[3]});
      break;
  }
}

struct origin_case {
  uint8_t descriptor;
  const char* label;
};
const origin_case origins[] = {
    {0x00, "bottom-up"}, {0x10, "bottom-up, right-to-left"}, {0x20, "top-down"}, {0x30, "top-down, right-to-left"}};

TEST(TgaDecoder, EveryFormatRawAndRunLengthInEveryOrigin) {
  for (const format_case& fc : formats) {
    const std::array<rgba, 4> colours = picture_colours(fc.f);
    for (bool rle : {false, true}) {
      for (const origin_case& origin : origins) {
        SCOPED_TRACE(testing::Message() << "format " << int(fc.f) << (rle ? " rle " : " raw ") << origin.label);
        s_tga_layout o;
        o.type = uint8_t(fc.raw_type + (rle ? 8 : 0));
        o.depth = fc.depth;
        o.descriptor = uint8_t(origin.descriptor | (fc.f == format::bgra32 ? 8 : 0));
        if (fc.f == format::mapped16 || fc.f == format::mapped24 || fc.f == format::mapped32) {
          o.map_length = 4;
          o.map_entry_bits = fc.f == format::mapped16 ? 16 : fc.f == format::mapped24 ? 24 : 32;
          // Map entries are opaque: a 32-bit entry's alpha byte (64 for colour 2) is dropped.
          for (const rgba& c : colours)
            store(fc.f == format::mapped16   ? format::rgb16
                  : fc.f == format::mapped24 ? format::bgr24
                                             : format::bgra32,
                  c, 0, o.map);
        }
        // File order: bottom row first unless bit 5; right-to-left when bit 4.
        std::vector<uint8_t> stored;
        for (int sy = 0; sy < ph; ++sy) {
          int y = (origin.descriptor & 0x20) ? sy : ph - 1 - sy;
          for (int sx = 0; sx < pw; ++sx) {
            int x = (origin.descriptor & 0x10) ? pw - 1 - sx : sx;
            int index = picture_index(x, y);
            store(fc.f, colours[index], index, stored);
          }
        }
        s_image image;
        ASSERT_TRUE(decode(encode_tga_stored(pw, ph, stored, o), image));
        EXPECT_EQ(image.kind, fc.kind);
        EXPECT_EQ(image.flags, fc.flags);
        ASSERT_EQ(image.width, pw);
        ASSERT_EQ(image.height, ph);
        for (int y = 0; y < ph; ++y)
          for (int x = 0; x < pw; ++x) {
            rgba want = colours[picture_index(x, y)];
            if (fc.f != format::bgra32) want[3] = 255;
            EXPECT_EQ(pixel(image, x, y), want) << x << "," << y;
          }
      }
    }
  }
}

// Hand-made files: stored bytes blue, green, red.
TEST(TgaDecoder, BottomUpRowsComeOutTopDownAndBit5GivesTheSameOrder) {
  const std::string red = bytes({0, 0, 255}), blue = bytes({255, 0, 0});
  s_image bottom_up, top_down;
  // Bottom-up: the first stored row is the image's last.
  ASSERT_TRUE(decode(header(2, 1, 2, 24, 0x00) + blue + red + std::string(8, '\0'), bottom_up));
  ASSERT_TRUE(decode(header(2, 1, 2, 24, 0x20) + red + blue + std::string(8, '\0'), top_down));
  for (const s_image* image : {&bottom_up, &top_down}) {
    EXPECT_EQ(pixel(*image, 0, 0), (rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*image, 0, 1), (rgba{0, 0, 255, 255}));
  }
}

TEST(TgaDecoder, RunLengthPacketsRunAcrossRowEnds) {
  // 2 x 2, bottom-up: a run of three red pixels fills the bottom row and the
  // top row's first pixel; a raw packet of one blue pixel ends the top row.
  const std::string file = header(10, 2, 2, 24, 0) + bytes({0x82, 0, 0, 255, 0x00, 255, 0, 0}) + std::string(10, '\0');
  s_image image;
  ASSERT_TRUE(decode(file, image));
  const rgba red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
  EXPECT_EQ(pixel(image, 0, 0), red);
  EXPECT_EQ(pixel(image, 1, 0), blue);
  EXPECT_EQ(pixel(image, 0, 1), red);
  EXPECT_EQ(pixel(image, 1, 1), red);
}

TEST(TgaDecoder, RunsAndRawPacketsStopAtTheLastPixel) {
  // 2 x 1 images whose last packet claims 128 pixels.
  const std::string grey_run = header(11, 2, 1, 8, 0) + bytes({0xFF, 77}) + std::string(24, '\0');
  const std::string grey_raw = header(11, 2, 1, 8, 0) + bytes({0x7F, 77, 77}) + std::string(24, '\0');
  for (const std::string& file : {grey_run, grey_raw}) {
    s_image image;
    ASSERT_TRUE(decode(file, image));
    EXPECT_EQ(pixel(image, 1, 0), (rgba{77, 77, 77, 255}));
  }
}

// [colour maps]

TEST(TgaDecoder, ColourMapBeyond256EntriesIsSkippedAndMissingIndicesAreBlack) {
  {
    // 300 entries of 24 bits: the first 256 are kept, the rest skipped, and
    // the pixels after the map are still found.
    s_tga_layout o;
    o.type = 1;
    o.depth = 8;
    o.map_length = 300;
    o.map_entry_bits = 24;
    for (int i = 0; i < 300; ++i) o.map.insert(o.map.end(), {uint8_t(i), 10, 20});
    s_image image;
    ASSERT_TRUE(decode(encode_tga_stored(2, 1, {5, 255}, o), image));
    EXPECT_EQ(pixel(image, 0, 0), (rgba{20, 10, 5, 255}));
    EXPECT_EQ(pixel(image, 1, 0), (rgba{20, 10, 255, 255}));
  }
  {
    s_tga_layout o;
    o.type = 1;
    o.depth = 8;
    o.map_length = 2;
    o.map_entry_bits = 24;
    o.map = {1, 2, 3, 4, 5, 6};
    s_image image;
    ASSERT_TRUE(decode(encode_tga_stored(3, 1, {1, 2, 200}, o), image));
    EXPECT_EQ(pixel(image, 0, 0), (rgba{6, 5, 4, 255}));
    EXPECT_EQ(pixel(image, 1, 0), (rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 2, 0), (rgba{0, 0, 0, 255}));
  }
}

// [extension area]

TEST(TgaDecoder, ExtensionAreaGivesAspectClampedAndGamma) {
  struct extension_case {
    bool extension;
    uint16_t aspect_num, aspect_den, gamma_num, gamma_den;
    float aspect, gamma;
  };
  const extension_case cases[] = {
      {true, 3, 2, 22, 10, 1.5f, 2.2f}, {true, 1, 10, 0, 0, 0.2f, 1.0f}, {true, 10, 1, 1, 2, 5.0f, 0.5f},
      {true, 3, 0, 5, 0, 1.0f, 1.0f},   {false, 0, 0, 0, 0, 1.0f, 1.0f},
  };
  for (const extension_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aspect_num << "/" << c.aspect_den << " " << c.gamma_num << "/" << c.gamma_den);
    s_tga_layout o;
    o.type = 3;
    o.depth = 8;
    o.footer = true;
    o.extension = c.extension;
    o.aspect_numerator = c.aspect_num;
    o.aspect_denominator = c.aspect_den;
    o.gamma_numerator = c.gamma_num;
    o.gamma_denominator = c.gamma_den;
    s_image image;
    ASSERT_TRUE(decode(encode_tga_stored(1, 1, {9}, o), image));
    EXPECT_FLOAT_EQ(image.aspect, c.aspect);
    EXPECT_FLOAT_EQ(image.gamma, c.gamma);
  }
}

// [refused files]

TEST(TgaDecoder, BrokenFilesFailWithOneLogLine) {
  const std::string pad(26, '\0');
  const std::string raw24 = header(2, 2, 2, 24, 0) + std::string(12, 'x');
  // An 8-byte id field brings the file past the footer's 26 bytes without adding pixel bytes.
  std::string run_cut = header(10, 2, 2, 24, 0) + std::string(8, 'i') + bytes({0x83, 1, 2});
  run_cut[0] = 8;
  std::string bad_extension = encode_tga_stored(1, 1, {9}, [] {
    s_tga_layout o;
    o.type = 3;
    o.depth = 8;
    o.footer = true;
    return o;
  }());
  bad_extension[bad_extension.size() - 26] = char(0xF0);  // extension offset far beyond the file
  std::string with_long_map = header(1, 1, 1, 8, 0);
  with_long_map[5] = char(0xFF);  // 255 map entries of 24 bits, none present
  with_long_map[7] = 24;
  std::string with_long_id = header(2, 1, 1, 24, 0) + pad;
  with_long_id[0] = char(200);

  struct bad_case {
    const char* label;
    std::string bytes;
  };
  const bad_case cases[] = {
      {"shorter than the footer", header(3, 1, 1, 8, 0) + bytes({9})},
      {"raw pixels cut short", raw24.substr(0, raw24.size() - 1)},
      {"run-length packets cut short", header(10, 4, 4, 24, 0) + bytes({0x83, 1, 2, 3}) + std::string(8, '\0')},
      {"run value cut short", run_cut},
      {"pixel depth 15", header(2, 1, 1, 15, 0) + pad},
      {"8 bits with image type 2", header(2, 1, 1, 8, 0) + pad},
      {"16 bits with descriptor 8", header(2, 1, 1, 16, 8) + pad},
      {"image type 0", header(0, 1, 1, 24, 0) + pad},
      {"width 0", header(2, 0, 1, 24, 0) + pad},
      {"height 16385", header(2, 1, 16385, 24, 0) + pad},
      {"extension area beyond the file", bad_extension},
      {"colour map beyond the file", with_long_map + pad},
      {"colour map entries of 8 bits", header(1, 1, 1, 8, 0).replace(5, 3, bytes({1, 0, 8})) + pad},
      {"id field beyond the file", with_long_id},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.label);
    velmora_test::log_capture log;
    s_image image;
    EXPECT_FALSE(decode(c.bytes, image));
    EXPECT_EQ(image.pixels, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("IMAGE: t.tga: ", 0), 0u) << log.lines()[0];
  }
}

}  // namespace
