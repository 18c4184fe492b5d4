// The JPEG decoder on files written by libjpeg's compressor: three, one and
// four components, progressive files, broken headers and a body cut short.
// Lossy coding moves colours a little, so comparisons allow a small distance.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "testkit/image_pixels.h"
#include "tests/support/log_capture.h"
#include "tools/lib/jpeg_writer.h"

namespace {

using tools::encode_jpeg_samples;
using velmora_test::pixel;
using velmora_test::rgba;

bool decode(const std::string& bytes, s_image& image) {
  return velmora_test::decode_bytes(decode_jpeg_image, bytes, "t.jpg", image);
}

// Within tolerance per colour channel; alpha exact.
testing::AssertionResult near(const rgba& got, const rgba& want, int tolerance = 6) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(int(got[k]) - int(want[k])) > tolerance)
      return testing::AssertionFailure() << "channel " << k << ": " << int(got[k]) << " vs " << int(want[k]);
  if (got[3] != want[3]) return testing::AssertionFailure() << "alpha " << int(got[3]) << " vs " << int(want[3]);
  return testing::AssertionSuccess();
}

// w x h, the top half one colour and the bottom half another.
std::vector<uint8_t> two_halves(int w, int h, int components, const std::vector<uint8_t>& top,
                                const std::vector<uint8_t>& bottom) {
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::vector<uint8_t>& c = y < h / 2 ? top : bottom;
      out.insert(out.end(), c.begin(), c.begin() + components);
    }
  return out;
}

TEST(JpegDecoder, ComponentsGiveKindsAndColours) {
  struct component_case {
    const char* label;
    int components;
    bool progressive;
    std::vector<uint8_t> top, bottom;
    uint32_t kind;
    rgba want_top, want_bottom;
  };
  const component_case cases[] = {
      {"three components",
       3,
       false,
       {200, 40, 40},
       {30, 60, 220},
       image_kind_jpeg_rgb,
       {200, 40, 40, 255},
       {30, 60, 220, 255}},
      {"three components, progressive",
       3,
       true,
       {200, 40, 40},
       {30, 60, 220},
       image_kind_jpeg_rgb,
       {200, 40, 40, 255},
       {30, 60, 220, 255}},
      {"one component as grey", 1, false, {90}, {180}, image_kind_grey, {90, 90, 90, 255}, {180, 180, 180, 255}},
      // Adobe-marked CMYK holds inverted values: (255, 0, 0, 255) is magenta and
      // yellow ink without cyan or black, which is red; (255, 255, 255, 128) is half black.
      {"four components, Adobe CMYK",
       4,
       false,
       {255, 0, 0, 255},
       {255, 255, 255, 128},
       image_kind_rgba,
       {255, 0, 0, 255},
       {128, 128, 128, 255}},
  };
  for (const component_case& c : cases) {
    SCOPED_TRACE(c.label);
    const int w = 24, h = 32;
    s_image image;
    ASSERT_TRUE(decode(encode_jpeg_samples(w, h, c.components, two_halves(w, h, c.components, c.top, c.bottom),
                                           {95, c.progressive}),
                       image));
    EXPECT_EQ(image.kind, c.kind);
    EXPECT_EQ(image.flags, 0u);
    EXPECT_FLOAT_EQ(image.gamma, 1.0f);
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    // Away from the edge between the halves, where ringing is allowed.
    for (int y : {0, 7, 23, 31})
      for (int x : {0, 11, 23})
        EXPECT_TRUE(near(pixel(image, x, y), y < h / 2 ? c.want_top : c.want_bottom)) << x << "," << y;
  }
}

TEST(JpegDecoder, BrokenHeadersFailWithOneLogLine) {
  const std::string good = encode_jpeg_samples(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 100));
  std::string bad_marker = good;
  bad_marker[1] = char(0xD9);  // EOI where SOI belongs
  std::vector<uint8_t> wide(16385 * 8, 50);
  struct bad_case {
    const char* label;
    std::string bytes;
  };
  const bad_case cases[] = {
      {"not a JPEG file", "definitely not a jpeg"},   {"start marker only", good.substr(0, 2)},
      {"header cut short", good.substr(0, 60)},       {"wrong first marker", bad_marker},
      {"width 16385", encode_jpeg_samples(16385, 8, 1, wide)},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.label);
    velmora_test::log_capture log;
    s_image image;
    EXPECT_FALSE(decode(c.bytes, image));
    EXPECT_EQ(image.pixels, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("IMAGE: t.jpg: ", 0), 0u) << log.lines()[0];
  }
}

TEST(JpegDecoder, BodyCutShortKeepsTheRowsDecodedSoFar) {
  // A noisy picture spreads the coded bytes evenly over the rows, so cutting
  // the file in the middle leaves the top rows whole and the bottom undecoded.
  const int w = 64, h = 128;
  std::vector<uint8_t> grey(size_t(w) * h);
  uint32_t state = 7;
  for (uint8_t& g : grey) {
    state = state * 1103515245u + 12345u;
    g = uint8_t(96 + ((state >> 16) & 63));
  }
  const std::string whole = encode_jpeg_samples(w, h, 1, grey, {90});
  s_image full, cut;
  ASSERT_TRUE(decode(whole, full));
  velmora_test::log_capture log;
  ASSERT_TRUE(decode(whole.substr(0, whole.size() / 2), cut));
  EXPECT_EQ(log.lines().size(), 1u);
  // The first row matches the complete decode; the last was never written.
  for (int x = 0; x < w; ++x) EXPECT_EQ(pixel(cut, x, 0), pixel(full, x, 0));
  EXPECT_EQ(pixel(cut, w - 1, h - 1), (rgba{0, 0, 0, 0}));
}

}  // namespace
