// The JPEG decoder on files written by libjpeg's compressor: three, one and
// four components (with and without Adobe's marker), progressive files, broken
// headers and a body cut short. Lossy coding moves colours a little, so
// comparisons allow a small distance.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "testkit/hostile_media.h"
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

TEST(JpegDecoder, CmykWithoutAdobeMarkerReadsAsTheMarkedFile) {
  // Both hold inverted values (255 = no ink), so each channel is what its ink and
  // black leave: red = C * K / 255. (200, 100, 50, 160) gives 32000 / 255 = 125.5,
  // 16000 / 255 = 62.7 and 8000 / 255 = 31.4; with K = 255 the values pass through.
  const int w = 24, h = 32;
  const std::vector<uint8_t> inks = two_halves(w, h, 4, {200, 100, 50, 160}, {40, 230, 255, 255});
  const std::string marked = encode_jpeg_samples(w, h, 4, inks);
  const std::string unmarked = encode_jpeg_samples(w, h, 4, inks, {.adobe_marker = false});
  ASSERT_NE(marked.find("Adobe"), std::string::npos);
  ASSERT_EQ(unmarked.find("Adobe"), std::string::npos);
  s_image from_marked, from_unmarked;
  ASSERT_TRUE(decode(marked, from_marked));
  ASSERT_TRUE(decode(unmarked, from_unmarked));
  for (const s_image* image : {&from_marked, &from_unmarked}) {
    SCOPED_TRACE(image == &from_marked ? "marked" : "unmarked");
    EXPECT_EQ(image->kind, image_kind_rgba);
    for (int y : {0, 7, 23, 31})
      for (int x : {0, 11, 23})
        EXPECT_TRUE(near(pixel(*image, x, y), y < h / 2 ? rgba{125, 63, 31, 255} : rgba{40, 230, 255, 255}))
            << x << "," << y;
  }
  // The coded data is the same, so the two pictures are too.
  ASSERT_EQ(from_marked.width, from_unmarked.width);
  ASSERT_EQ(from_marked.height, from_unmarked.height);
  EXPECT_EQ(std::memcmp(from_marked.pixels, from_unmarked.pixels, size_t(w) * h * 4), 0);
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

// Noise spreads the coded bytes evenly over the rows.
std::vector<uint8_t> noise(size_t count, uint32_t seed) {
  std::vector<uint8_t> out(count);
  for (uint8_t& v : out) {
    seed = seed * 1103515245u + 12345u;
    v = uint8_t(96 + ((seed >> 16) & 63));
  }
  return out;
}

bool row_is(const s_image& image, int y, const s_image& like) {
  const size_t stride = size_t(image.width) * 4;
  return std::memcmp(image.pixels + y * stride, like.pixels + y * stride, stride) == 0;
}

bool row_is_zero(const s_image& image, int y) {
  const uint8_t* row = image.pixels + size_t(y) * image.width * 4;
  for (size_t i = 0; i < size_t(image.width) * 4; ++i)
    if (row[i] != 0) return false;
  return true;
}

TEST(JpegDecoder, BodyCutShortKeepsTheRowsDecodedSoFar) {
  // Cutting the file in the middle leaves the top rows whole and the bottom undecoded.
  const int w = 64, h = 128;
  const std::string whole = encode_jpeg_samples(w, h, 1, noise(size_t(w) * h, 7));
  s_image full, cut;
  ASSERT_TRUE(decode(whole, full));
  velmora_test::log_capture log;
  ASSERT_TRUE(decode(whole.substr(0, whole.size() / 2), cut));
  EXPECT_EQ(log.lines().size(), 1u);
  // The rows match the complete decode down to the top of a block row (8 rows for
  // one component) somewhere in the middle; from there on none holds filler.
  int first_missing = 0;
  while (first_missing < h && row_is(cut, first_missing, full)) ++first_missing;
  EXPECT_EQ(first_missing % 8, 0);
  EXPECT_GT(first_missing, h / 4);
  EXPECT_LT(first_missing, h * 3 / 4);
  for (int y = first_missing; y < h; ++y) EXPECT_TRUE(row_is_zero(cut, y)) << "row " << y;
}

// The first byte of coded data: after the start-of-scan marker and its header,
// whose length (big-endian) counts its own two bytes.
size_t scan_data_start(const std::string& jpeg) {
  const size_t sos = jpeg.find("\xFF\xDA");
  if (sos == std::string::npos || sos + 4 > jpeg.size()) return jpeg.size();
  return sos + 2 + (size_t(uint8_t(jpeg[sos + 2])) << 8 | uint8_t(jpeg[sos + 3]));
}

// Where each restart marker (FF D0..D7) starts in the scan data. Coded bytes never
// hold FF followed by anything but 00, so the markers are found by their bytes.
std::vector<size_t> restart_markers(const std::string& jpeg) {
  std::vector<size_t> out;
  for (size_t at = scan_data_start(jpeg); at + 1 < jpeg.size(); ++at) {
    const uint8_t next = uint8_t(jpeg[at + 1]);
    if (uint8_t(jpeg[at]) == 0xFF && next >= 0xD0 && next <= 0xD7) out.push_back(at);
  }
  return out;
}

TEST(JpegDecoder, RowsFromTheBlockRowWhereTheDataEndsStayZero) {
  // One restart marker after each block row (a row of MCUs) tells where each one's
  // data starts. MCUs are 8 rows for one or four components and for three with
  // chroma at full height (4:4:4, 4:2:2), 16 with chroma at half height (4:2:0,
  // 4:4:0). A file cut within block row k's data, or just before it, keeps the
  // first k * MCU height rows, exactly as the whole file decodes them; with
  // chroma at half height the last of them is dropped too, since smooth
  // upsampling would give it a quarter of its colour from the missing chroma row.
  struct cut_case {
    const char* label;
    int components, luma_h, luma_v, w, h, mcu_height, cut_row_group, kept_rows;
  };
  const cut_case cases[] = {
      {"one component", 1, 2, 2, 40, 64, 8, 3, 24},
      {"4:2:0", 3, 2, 2, 48, 64, 16, 2, 31},
      {"4:4:0", 3, 1, 2, 48, 64, 16, 2, 31},
      {"4:2:2", 3, 2, 1, 48, 64, 8, 3, 24},
      {"4:4:4", 3, 1, 1, 48, 64, 8, 5, 40},
      {"four components", 4, 2, 2, 32, 32, 8, 2, 16},
      {"4:2:0, cut in the first block row", 3, 2, 2, 48, 64, 16, 0, 0},
  };
  for (const cut_case& c : cases) {
    const std::string whole =
        encode_jpeg_samples(c.w, c.h, c.components, noise(size_t(c.w) * c.h * c.components, 11),
                            {.restart_in_rows = 1, .luma_h = c.luma_h, .luma_v = c.luma_v});
    const std::vector<size_t> markers = restart_markers(whole);
    ASSERT_EQ(markers.size(), size_t(c.h / c.mcu_height - 1)) << c.label;
    s_image full;
    ASSERT_TRUE(decode(whole, full)) << c.label;
    const size_t group_start = c.cut_row_group == 0 ? scan_data_start(whole) : markers[c.cut_row_group - 1] + 2;
    const size_t group_end = markers[c.cut_row_group];
    for (size_t cut_at : {group_start, (group_start + group_end) / 2}) {
      SCOPED_TRACE(std::string(c.label) + ", cut at byte " + std::to_string(cut_at));
      velmora_test::log_capture log;
      s_image cut;
      ASSERT_TRUE(decode(whole.substr(0, cut_at), cut));
      ASSERT_EQ(cut.width, c.w);
      ASSERT_EQ(cut.height, c.h);
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find("rows " + std::to_string(c.kept_rows) + " and below are missing"),
                std::string::npos)
          << log.lines()[0];
      for (int y = 0; y < c.kept_rows; ++y) EXPECT_TRUE(row_is(cut, y, full)) << "row " << y;
      for (int y = c.kept_rows; y < c.h; ++y) EXPECT_TRUE(row_is_zero(cut, y)) << "row " << y;
    }
  }
}

TEST(JpegDecoder, FileWithoutItsEndMarkerKeepsEveryRow) {
  // libjpeg reports the end of the file while its bit reader still holds the last
  // rows' data: nothing is missing, and the warning is the one log line.
  const int w = 64, h = 64;
  const std::string whole = encode_jpeg_samples(w, h, 1, noise(size_t(w) * h, 5));
  ASSERT_EQ(whole.substr(whole.size() - 2), "\xFF\xD9");
  s_image full, cut;
  ASSERT_TRUE(decode(whole, full));
  velmora_test::log_capture log;
  ASSERT_TRUE(decode(whole.substr(0, whole.size() - 2), cut));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].find("missing"), std::string::npos) << log.lines()[0];
  for (int y = 0; y < h; ++y) EXPECT_TRUE(row_is(cut, y, full)) << "row " << y;
}

// How many scans the file holds: one start-of-scan marker each.
int scan_count(const std::string& jpeg) {
  int n = 0;
  for (size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) ++n;
  return n;
}

TEST(JpegDecoder, ProgressiveFileCutShortKeepsOnlyTheRowsItsDataReached) {
  // A progressive file is read whole before its first row comes out; cut
  // short, the rows below the point where its data ran out are missing, as in
  // a baseline file. Cut inside the last scan, the rows above that point have
  // every scan and match the complete decode; cut inside the first, they have
  // only their first coarse values, and the rest is zero either way.
  const int w = 64, h = 128;
  const std::string whole = encode_jpeg_samples(w, h, 1, noise(size_t(w) * h, 3), {.progressive = true});
  ASSERT_GT(scan_count(whole), 2);
  s_image full;
  ASSERT_TRUE(decode(whole, full));
  const size_t first_scan = scan_data_start(whole);
  const size_t last_sos = whole.rfind("\xFF\xDA");
  const size_t last_scan = last_sos + 2 + (size_t(uint8_t(whole[last_sos + 2])) << 8 | uint8_t(whole[last_sos + 3]));
  struct cut_case {
    const char* label;
    size_t cut_at;
    bool kept_rows_match;
  };
  const cut_case cases[] = {
      {"inside the first scan", first_scan + (whole.find("\xFF", first_scan) - first_scan) / 2, false},
      {"inside the last scan", last_scan + (whole.size() - 2 - last_scan) / 2, true},
  };
  for (const cut_case& c : cases) {
    SCOPED_TRACE(c.label);
    velmora_test::log_capture log;
    s_image cut;
    ASSERT_TRUE(decode(whole.substr(0, c.cut_at), cut));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    const size_t at = line.find("; rows ");
    ASSERT_NE(at, std::string::npos) << line;
    const int kept = std::atoi(line.c_str() + at + 7);
    EXPECT_NE(line.find(" and below are missing"), std::string::npos) << line;
    // One component: block rows of 8, somewhere in the middle.
    EXPECT_EQ(kept % 8, 0);
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, h);
    for (int y = 0; y < kept; ++y) {
      if (c.kept_rows_match) EXPECT_TRUE(row_is(cut, y, full)) << "row " << y;
      else EXPECT_FALSE(row_is_zero(cut, y)) << "row " << y;
    }
    for (int y = kept; y < h; ++y) EXPECT_TRUE(row_is_zero(cut, y)) << "row " << y;
  }
}

TEST(JpegDecoder, ScansAreBoundedByTheBlocksTheyDecodeNotOnlyByTheirCount) {
  // 2048 x 2048 grey is 256 x 256 = 65536 blocks a scan, and every scan of a
  // one-component file covers them all: the 2^22 blocks allowed are 64 scans
  // of it. The file's last scan is repeated to make up the total; libjpeg
  // warns of the repeats and decodes each.
  const std::string base = encode_jpeg_samples(2048, 2048, 1, std::vector<uint8_t>(size_t(2048) * 2048, 90),
                                               {.quality = 50, .progressive = true});
  const int base_scans = scan_count(base);
  struct scans_case {
    int total;
    bool loads;
  };
  for (const scans_case& c : {scans_case{64, true}, scans_case{65, false}}) {
    SCOPED_TRACE(testing::Message() << c.total << " scans");
    const std::string bytes = velmora_test::jpeg_with_last_scan_repeated(base, c.total - base_scans + 1);
    ASSERT_EQ(scan_count(bytes), c.total);
    velmora_test::log_capture log;
    s_image image;
    ASSERT_EQ(decode(bytes, image), c.loads);
    ASSERT_EQ(log.lines().size(), 1u);
    if (c.loads) {
      EXPECT_TRUE(near(pixel(image, 2047, 2047), {90, 90, 90, 255}));
      EXPECT_EQ(log.lines()[0].find("missing"), std::string::npos) << log.lines()[0];
    } else {
      EXPECT_NE(log.lines()[0].find("IMAGE: t.jpg: 65 scans decode more than 4194304 blocks"), std::string::npos)
          << log.lines()[0];
    }
  }
}

}  // namespace
