// The demo toolkit's writers against the engine's own readers: TGA, GIF and
// JPEG files decode to what was put in, masks reach the alpha channel beside
// their image, and the text table reads back with the source's keys and texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine_library/formats/text_table.h"
#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "testkit/image_pixels.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/alpha_mask.h"
#include "tools/lib/canvas.h"
#include "tools/lib/gif_writer.h"
#include "tools/lib/jpeg_writer.h"
#include "tools/lib/texts_writer.h"
#include "tools/lib/tga_writer.h"

namespace {

using tools::s_canvas;
using tools::s_rgba;
using velmora_test::pixel;
using velmora_test::rgba;

// A small generator of its own, so fixtures do not come from the code under test.
struct test_random {
  // The caller picks the seed, so each fixture is the same on every run and owes nothing to the
  // code under test.
  uint32_t state;
  uint32_t next() {
    // One linear congruential step; the unsigned arithmetic wraps it modulo 2^32.
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat with short periods, so they are dropped and only the
    // upper 24 bits are returned.
    return state >> 8;
  }
};

// Odd width; a noisy band (every pixel different, alpha varying) over rows of
// one colour whose run is longer than a packet and crosses row ends.
s_canvas tga_fixture() {
  // Rows 0 to 2 are noise and rows 3 to 8 are one colour: 6 rows of 37 make a 222-pixel run,
  // longer than a 128-pixel packet and crossing five row ends.
  s_canvas c(37, 9);
  test_random random{7};
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      if (y < 3) {
        const uint32_t v = random.next();
        // The colour takes three bytes of the random value, and alpha x * 7 runs from 0 to 252, so
        // it varies without wrapping.
        c.set(x, y, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(x * 7)});
      } else {
        c.set(x, y, {10, 200, 30, 128});
      }
    }
  // This leaves the flat run at 221 pixels, so the encoder must close a run packet one pixel
  // before the end and write the last pixel on its own.
  c.set(36, 8, {1, 2, 3, 4});  // the last pixel breaks the run
  return c;
}

// Adapts a byte string to the decoders' pointer-and-length form, always under the name "fixture".
bool decode(bool (*decoder)(const unsigned char*, size_t, const char*, s_image*), const std::string& bytes,
            s_image* image) {
  return decoder(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "fixture", image);
}

// [TGA]

TEST(TgaWriter, EveryLayoutDecodesToTheExactPixels) {
  // Fields are bits per pixel, run-length packets and top-down row order, given to encode_tga in
  // that order.
  struct layout {
    int bits;
    bool run_length;
    bool top_down;
  };
  const layout layouts[] = {{24, false, false}, {24, true, false}, {32, false, false},
                            {32, true, false},  {32, true, true},  {24, false, true}};
  const s_canvas c = tga_fixture();
  for (const layout& l : layouts) {
    // The trace names the layout, so a failure shows which of the six combinations broke.
    SCOPED_TRACE(std::to_string(l.bits) + (l.run_length ? " rle" : " raw") + (l.top_down ? " top-down" : ""));
    const std::string bytes = tools::encode_tga(c, {l.bits, l.run_length, l.top_down});
    s_image image;
    ASSERT_TRUE(decode(decode_tga_image, bytes, &image));
    ASSERT_EQ(image.width, 37);
    ASSERT_EQ(image.height, 9);
    EXPECT_EQ(image.kind, image_kind_rgba);
    // Only the 32-bit files carry alpha, so only they may set the alpha flag.
    EXPECT_EQ(image.flags & image_flag_alpha, l.bits == 32 ? image_flag_alpha : 0u);
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) {
        const s_rgba want = c.at(x, y);
        // A 24-bit file has no alpha channel, so every pixel must read back fully opaque.
        ASSERT_EQ(pixel(image, x, y), (rgba{want.r, want.g, want.b, l.bits == 32 ? want.a : uint8_t(255)}))
            << x << "," << y;
      }
    if (!l.run_length) {
      // Raw size is header, pixels and footer: 24-bit gives 18 + 333 * 3 + 26 = 1043 bytes, and
      // 32-bit gives 18 + 1332 + 26 = 1376.
      EXPECT_EQ(bytes.size(), 18u + 37u * 9u * unsigned(l.bits / 8) + 26u);
    }
  }
}

TEST(TgaWriter, ImagesSmallerThanTheFooterStillDecode) {
  // 18 header bytes and one 3-byte pixel: without its 26-byte footer the reader refuses it.
  const std::string bytes = tools::encode_tga(s_canvas(1, 1, {9, 8, 7, 255}), {24, false, false});
  // The footer ends with its 18-byte signature, the readable text plus a terminating zero byte.
  EXPECT_EQ(bytes.compare(bytes.size() - 18, 18, std::string("TRUEVISION-XFILE.\0", 18)), 0);
  s_image image;
  ASSERT_TRUE(decode(decode_tga_image, bytes, &image));
  EXPECT_EQ(pixel(image, 0, 0), (rgba{9, 8, 7, 255}));
}

TEST(TgaWriter, RunLengthShrinksFlatAreasAndOddDepthsAreRefused) {
  const s_canvas flat(300, 20, {5, 6, 7, 255});
  const std::string rle = tools::encode_tga(flat, {32, true, false});
  // 6000 pixels in packets of at most 128: 47 packets of 5 bytes.
  EXPECT_EQ(rle.size(), 18u + 47u * 5u + 26u);
  // A 16-bit depth and an empty canvas both give an empty string rather than a file.
  EXPECT_TRUE(tools::encode_tga(flat, {16, false, false}).empty());
  EXPECT_TRUE(tools::encode_tga(s_canvas(), {}).empty());
}

TEST(TgaWriter, PacketsPerRowStopAtRowEnds) {
  const s_canvas flat(130, 2, {5, 6, 7, 255});
  // 260 pixels across rows: packets of 128, 128 and 4; per row: 128 and 2, twice.
  EXPECT_EQ(tools::encode_tga(flat, {32, true, false, false}).size(), 18u + 3u * 5u + 26u);
  // The fourth option makes each packet stop at a row end.
  const std::string per_row = tools::encode_tga(flat, {32, true, false, true});
  EXPECT_EQ(per_row.size(), 18u + 4u * 5u + 26u);
  s_image image;
  ASSERT_TRUE(decode(decode_tga_image, per_row, &image));
  // The last pixel of the second row proves that the short per-row packets still cover the whole
  // image.
  EXPECT_EQ(pixel(image, 129, 1), (rgba{5, 6, 7, 255}));
}

TEST(TgaWriter, StoredFormWritesTheLayoutAndRefusesAnotherLength) {
  // A grey layout: type 3 and depth 8, with a two-byte id written after the header.
  tools::s_tga_layout grey;
  grey.type = 3;
  grey.depth = 8;
  grey.id = "id";
  const std::string bytes = tools::encode_tga_stored(2, 1, {10, 250}, grey);
  // Id length, no map, type; map and origin fields 0; 2 x 1; depth and
  // descriptor; then the id and the values as given.
  const std::string want = std::string("\x02\x00\x03", 3) + std::string(9, '\0') +
                           std::string("\x02\x00\x01\x00\x08\x00", 6) + "id\x0A\xFA";
  EXPECT_EQ(bytes, want);
  // Two values are needed for 2 x 1, so one value is refused, and so is a zero width.
  EXPECT_TRUE(tools::encode_tga_stored(2, 1, {10}, grey).empty());
  EXPECT_TRUE(tools::encode_tga_stored(0, 1, {}, grey).empty());
}

// [GIF]

struct gif_case {
  const char* label;
  int width, height, colours;
  bool interlace;
  int pattern;  // 0 random, 1 one index everywhere, 2 diagonal stripes
};

// Entry i is (i*37, 255-i, i*11) in bytes; 255-i alone differs for every i up to 255, so each
// decoded colour names exactly one index.
tools::s_indexed_image gif_fixture(const gif_case& g) {
  tools::s_indexed_image image;
  image.width = g.width;
  image.height = g.height;
  for (int i = 0; i < g.colours; ++i)
    image.palette.push_back({uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11), 255});
  // The seed comes from the size, so each case gets its own noise and the same noise on every run.
  test_random random{uint32_t(g.width * 131 + g.height)};
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      // Pattern 2 gives diagonal stripes three pixels wide, cycling through every colour.
      const int index = g.pattern == 0   ? int(random.next() % uint32_t(g.colours))
                        : g.pattern == 1 ? g.colours - 1
                                         : (x + y) / 3 % g.colours;
      image.indices.push_back(uint8_t(index));
    }
  return image;
}

TEST(GifWriter, EveryImageDecodesToItsPaletteColours) {
  const gif_case cases[] = {
      {"two colours, smallest code size", 5, 3, 2, false, 0},
      {"one pixel", 1, 1, 1, false, 0},
      // 12288 random 8-bit indices fill the 4096-entry table several times.
      {"full table with resets", 128, 96, 256, false, 0},
      {"interlaced, ten rows", 7, 10, 4, true, 2},
      {"interlaced, odd size", 61, 47, 16, true, 0},
      // One index everywhere: codes that name the entry being defined.
      {"long run", 200, 50, 4, false, 1},
      {"stripes, not a power of two of colours", 90, 33, 5, false, 2},
  };
  for (const gif_case& g : cases) {
    SCOPED_TRACE(g.label);
    const tools::s_indexed_image fixture = gif_fixture(g);
    tools::s_gif_settings settings;
    settings.interlace = g.interlace;
    s_image image;
    // Apart from interlacing, the default settings are used.
    ASSERT_TRUE(decode(decode_gif_image, tools::encode_gif(fixture, settings), &image));
    ASSERT_EQ(image.width, g.width);
    ASSERT_EQ(image.height, g.height);
    // Without a transparent index the image stays mapped, and every pixel reads back as its
    // palette colour, opaque.
    EXPECT_EQ(image.kind, image_kind_mapped);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const s_rgba want = fixture.palette[fixture.indices[size_t(y) * g.width + x]];
        ASSERT_EQ(pixel(image, x, y), (rgba{want.r, want.g, want.b, 255})) << x << "," << y;
      }
  }
}

TEST(GifWriter, InterlacedRowsFollowTheFourPasses) {
  // Ten rows: every 8th from 0 (0, 8), every 8th from 4 (4), every 4th from 2 (2, 6), then every
  // 2nd from 1.
  EXPECT_EQ(tools::interlaced_rows(10), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
  EXPECT_EQ(tools::interlaced_rows(1), (std::vector<int>{0}));
}

TEST(GifWriter, TransparencyIndexMarksTheImageAndBadInputIsRefused) {
  tools::s_indexed_image image = gif_fixture({"", 4, 4, 3, false, 0});
  tools::s_gif_settings settings;
  // Naming a transparent index turns the decode into RGBA with the alpha flag set.
  settings.transparent_index = 2;
  s_image decoded;
  ASSERT_TRUE(decode(decode_gif_image, tools::encode_gif(image, settings), &decoded));
  EXPECT_EQ(decoded.kind, image_kind_rgba);
  EXPECT_EQ(decoded.flags & image_flag_alpha, image_flag_alpha);

  tools::s_indexed_image beyond = image;
  beyond.indices[5] = 3;  // the palette has 3 entries
  // Each broken copy is refused by encode_gif with its default settings: an index past the
  // palette, one index short of 16, and no palette at all.
  EXPECT_TRUE(tools::encode_gif(beyond).empty());
  tools::s_indexed_image short_indices = image;
  short_indices.indices.pop_back();
  EXPECT_TRUE(tools::encode_gif(short_indices).empty());
  tools::s_indexed_image no_palette = image;
  no_palette.palette.clear();
  EXPECT_TRUE(tools::encode_gif(no_palette).empty());
}

TEST(GifWriter, AGivenCodeSizeBoundsTheIndicesInsteadOfThePalette) {
  tools::s_indexed_image image = gif_fixture({"", 4, 4, 3, false, 0});
  tools::s_gif_settings wide;
  wide.min_code_size = 3;
  // Without the wider code size this index is out of bounds, but 3-bit codes allow indices up to
  // 7.
  image.indices[0] = 7;  // past the 3 colours, inside 3-bit codes
  EXPECT_TRUE(tools::encode_gif(image).empty());
  const std::string bytes = tools::encode_gif(image, wide);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes[13 + 12 + 10], 3);  // the code size after header, 4-entry table and descriptor
  // Index 8 needs a fourth bit, so even the 3-bit setting refuses it.
  image.indices[0] = 8;
  EXPECT_TRUE(tools::encode_gif(image, wide).empty());
  image.indices[0] = 0;
  // Code sizes 1 and 12 are both refused whatever the indices.
  for (int size : {1, 12}) {
    wide.min_code_size = size;
    EXPECT_TRUE(tools::encode_gif(image, wide).empty()) << size;
  }
}

// [JPEG]

TEST(JpegWriter, SmoothPictureComesBackCloseAndTheBytesRepeat) {
  s_canvas c(64, 48);
  // A smooth gradient keeps the compression error small, so a tight per-channel bound can hold.
  c.fill(tools::linear_gradient(0, 0, {250, 40, 20, 255}, 64, 48, {20, 90, 240, 255}));
  std::string bytes, again;
  ASSERT_TRUE(tools::encode_jpeg(c, 95, "gradient", &bytes));
  ASSERT_TRUE(tools::encode_jpeg(c, 95, "gradient", &again));
  // Encoding the same canvas twice must give identical bytes, so the committed JPEGs can be
  // compared byte for byte.
  EXPECT_EQ(bytes, again);
  s_image image;
  ASSERT_TRUE(decode(decode_jpeg_image, bytes, &image));
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 48);
  EXPECT_EQ(image.kind, image_kind_jpeg_rgb);
  int worst = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const rgba got = pixel(image, x, y);
      const s_rgba want = c.at(x, y);
      // The worst difference over every channel of every pixel must stay at 8 or less.
      worst = std::max({worst, std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b)});
      EXPECT_EQ(got[3], 255);
    }
  EXPECT_LE(worst, 8);
}

TEST(JpegWriter, EmptyCanvasFailsWithOneLine) {
  velmora_test::log_capture log;
  std::string bytes;
  EXPECT_FALSE(tools::encode_jpeg(s_canvas(), 90, "nothing", &bytes));
  // Failure gives exactly one log line, and that line names the picture.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("nothing"));
}

TEST(JpegWriter, SamplesNeedOneThreeOrFourComponentsOfTheRightCount) {
  const std::string grey = tools::encode_jpeg_samples(8, 8, 1, std::vector<uint8_t>(64, 77));
  s_image image;
  ASSERT_TRUE(decode(decode_jpeg_image, grey, &image));
  EXPECT_EQ(image.kind, image_kind_grey);
  // JPEG is lossy even for a flat grey block, so the value may drift by 2.
  EXPECT_NEAR(pixel(image, 3, 3)[0], 77, 2);
  // Refused in turn: three components one sample short, and two or five components at the right
  // count.
  const std::pair<int, size_t> bad[] = {{3, 8 * 8 * 3 - 1}, {2, 8 * 8 * 2}, {5, 8 * 8 * 5}};
  for (const auto& [components, count] : bad) {
    velmora_test::log_capture log;
    EXPECT_TRUE(tools::encode_jpeg_samples(8, 8, components, std::vector<uint8_t>(count, 0)).empty()) << components;
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

// [alpha masks]

TEST(AlphaMask, NameIsTheFirstOneTheEngineTries) {
  // The mask keeps the folder and its separator style and gets a "_" before the base name and a
  // .gif extension; a dot in a folder name is not an extension, and a path ending in a separator
  // gives no mask.
  const std::pair<const char*, const char*> cases[] = {
      {"data\\img\\cursors\\cursor.jpg", "data\\img\\cursors\\_cursor.gif"},
      {"data/img/tree.jpg", "data/img/_tree.gif"},
      {"tree.jpg", "_tree.gif"},
      {"data\\a.b\\tree", "data\\a.b\\_tree.gif"},
      {"data\\img\\", ""},
  };
  for (const auto& [image, mask] : cases) EXPECT_EQ(tools::alpha_mask_path(image), mask) << image;
}

TEST(AlphaMask, EngineCopiesTheMaskIntoTheImageAlpha) {
  // The alpha pattern (x * 13 + y * 17) % 256 differs from pixel to pixel; the JPEG drops it, so
  // only the mask can bring it back.
  s_canvas c(20, 12, {200, 100, 50, 0});
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) c.set(x, y, {200, 100, 50, uint8_t((x * 13 + y * 17) % 256)});
  std::string jpeg;
  ASSERT_TRUE(tools::encode_jpeg(c, 90, "masked", &jpeg));
  velmora_test::temp_dir dir;
  const std::string path = dir.write("img/masked.jpg", jpeg);
  // The mask is written at the path the engine tries first for this image.
  dir.write(tools::alpha_mask_path("img/masked.jpg"), tools::encode_alpha_mask(c));

  s_image_info info;
  info.name = path;
  std::unique_ptr<s_image_holder> holder(load_image_file(info, nullptr));
  ASSERT_NE(holder, nullptr);
  apply_alpha_mask(nullptr, holder.get());
  EXPECT_EQ(holder->image.flags & image_flag_alpha, image_flag_alpha);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(pixel(holder->image, x, y)[3], (x * 13 + y * 17) % 256) << x << "," << y;
}

// [text table]

TEST(TextsWriter, TableReadsBackWithTheSourceKeysAndTexts) {
  // The source covers a byte order mark, a CRLF ending, a blank line, a \n escape, a four-byte
  // UTF-8 character and a last line with no newline.
  const std::string source =
      "\xEF\xBB\xBF"
      "game_title\tVelmora\r\n"
      "\n"
      "greeting\t\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, %s!\n"
      "two_lines\tfirst\\nsecond\n"
      "smile\t\xF0\x9F\x98\x80\n"
      "last\tno newline at the end";
  std::string bytes;
  std::vector<std::string> keys;
  ASSERT_TRUE(tools::build_text_table(source, "texts.src", &bytes, &keys));
  // The blank line gives no key, and the keys keep the source's order.
  EXPECT_EQ(keys, (std::vector<std::string>{"game_title", "greeting", "two_lines", "smile", "last"}));
  ASSERT_GE(bytes.size(), 6u);
  // The table is UTF-16 little-endian: it starts with FF FE and ends with CR LF as two-byte units.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));

  s_text_table table;
  ASSERT_TRUE(table.load_from_memory(bytes.data(), bytes.size(), "texts.txt"));
  EXPECT_EQ(table.size(), 5u);
  EXPECT_EQ(table.text("game_title"), L"Velmora");
  EXPECT_EQ(table.text("greeting"), L"\x041F\x0440\x0438\x0432\x0435\x0442, %s!");
  // The two-character escape becomes a real newline.
  EXPECT_EQ(table.text("two_lines"), L"first\nsecond");
  // A character beyond 16 bits is stored as a surrogate pair of two units.
  EXPECT_EQ(table.text("smile"), (std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
  EXPECT_EQ(table.text("last"), L"no newline at the end");
}

TEST(TextsWriter, SourceFaultsFailWithOneLineNamingTheLine) {
  struct fault {
    const char* label;
    std::string source;
    int line;
  };
  const fault faults[] = {
      {"no tab", "a\tx\nbroken\n", 2},
      {"empty key", "\tText\n", 1},
      {"empty text", "a\tx\n\nb\t\n", 3},
      {"key twice", "a\tx\na\ty\n", 2},
      {"key not ASCII", "\xD0\xBA\tx\n", 1},
      {"blank in key", "a b\tx\n", 1},
      {"broken UTF-8", "a\t\xC3(\n", 1},
      {"overlong UTF-8", "a\t\xC0\xAF\n", 1},
      {"cut UTF-8 at the end", "a\t\xE2\x82", 1},
      {"carriage return inside", "a\tx\ry\n", 1},
  };
  for (const fault& f : faults) {
    SCOPED_TRACE(f.label);
    velmora_test::log_capture log;
    std::string bytes = "untouched";
    std::vector<std::string> keys;
    EXPECT_FALSE(tools::build_text_table(f.source, "texts.src", &bytes, &keys));
    // On failure the output string is left as it was.
    EXPECT_EQ(bytes, "untouched");
    ASSERT_EQ(log.lines().size(), 1u);
    // The one log line starts with the source name and "line N:".
    EXPECT_TRUE(log.contains("texts.src: line " + std::to_string(f.line) + ":")) << log.lines()[0];
  }
}

TEST(TextsWriter, FileIsWrittenAndABadSourceKeepsTheOldTable) {
  velmora_test::temp_dir dir;
  const std::string good = dir.write("good.txt", "game_title\tVelmora\n");
  const std::string bad = dir.write("bad.txt", "game_title\n");
  const std::string out = (dir.path() / "texts.txt").string();
  size_t count = 0;
  ASSERT_TRUE(tools::make_text_table_file(good.c_str(), out.c_str(), &count));
  EXPECT_EQ(count, 1u);
  velmora_test::log_capture log;
  // The count output can be left out, and a failing source must not overwrite the table written
  // before.
  EXPECT_FALSE(tools::make_text_table_file(bad.c_str(), out.c_str()));
  s_text_table table;
  ASSERT_TRUE(table.load(out.c_str()));
  EXPECT_EQ(table.text("game_title"), L"Velmora");
}

}  // namespace
