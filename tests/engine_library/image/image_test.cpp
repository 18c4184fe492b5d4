// load_image_file on real files (extension dispatch, missing files, the holder
// it returns), the alpha-mask search beside an image, the pixel copies and the
// allocation rules of s_image.
#include "engine_library/image/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine_library/image/image_decoders.h"
#include "testkit/hostile_media.h"
#include "testkit/image_pixels.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/gif_writer.h"
#include "tools/lib/jpeg_writer.h"
#include "tools/lib/tga_writer.h"

namespace {

using velmora_test::temp_dir;
using velmora_test::pixel;
using velmora_test::rgba;

// A w x h bottom-up 24-bit TGA of one colour.
std::string flat_tga(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  // The canvas is filled with one opaque colour, so every pixel of the decoded TGA is (r, g, b,
  // 255).
  return tools::encode_tga(tools::s_canvas(w, h, {r, g, b, 255}), {24, false, false});
}

// A GIF of one colour: every index is 0, so the second, black palette entry is never used.
std::string flat_gif(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  return tools::encode_gif({w, h, std::vector<uint16_t>(size_t(w) * h, 0), {{r, g, b, 255}, {0, 0, 0, 255}}});
}

// The raw holder from load_image_file goes into a unique_ptr, so each test frees it on return or
// on a failed ASSERT. Only the name is set in the info. The owner pointer is kept in the holder
// unchanged.
std::unique_ptr<s_image_holder> load(const std::string& name, void* owner = nullptr) {
  s_image_info info;
  info.name = name;
  return std::unique_ptr<s_image_holder>(load_image_file(info, owner));
}

// [extension dispatch]

TEST(Image, ExtensionPicksTheDecoderByItsFirstThreeLowerCaseLetters) {
  // Each case writes its own file into the temporary directory, which every case shares.
  temp_dir dir;
  const std::string tga = flat_tga(2, 2, 1, 2, 3);
  struct dispatch_case {
    const char* file;
    std::string bytes;
    bool loads;
  };
  // The choice goes by the first three letters after the dot, taken case by case. "tgax" still
  // loads as a TGA. "TGA" is refused because case matters, and "jpeg" is refused because its first
  // three letters are "jpe".
  const dispatch_case cases[] = {
      {"image.tga", tga, true},
      {"image.tgax", tga, true},
      {"image.TGA", tga, false},
      {"image.tg", tga, false},
      {"image.gif", flat_gif(2, 2, 1, 2, 3), true},
      {"image.jpg", tools::encode_jpeg_samples(2, 2, 3, std::vector<uint8_t>(12, 1)), true},
      {"image.jpeg", tools::encode_jpeg_samples(2, 2, 3, std::vector<uint8_t>(12, 1)), false},
      {"image.png", tga, false},
      {"tga.image", tga, false},
      // The decoder follows the name, not the content.
      {"really_tga.gif", tga, false},
  };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = dir.write(c.file, c.bytes);
    velmora_test::log_capture log;
    auto holder = load(path);
    // A refused extension leaves a null holder and exactly one log line, and a load leaves no log
    // line.
    EXPECT_EQ(holder != nullptr, c.loads);
    EXPECT_EQ(log.lines().size(), c.loads ? 0u : 1u);
    // The guard keeps lines()[0] from being read when the count check above has already failed
    // with no line.
    if (!c.loads && !log.lines().empty()) {
      // The line names the path that was passed in, not just the bare file name.
      EXPECT_NE(log.lines()[0].find("IMAGE: " + path + ": "), std::string::npos);
    }
  }
}

TEST(Image, HolderStartsUncountedWithItsOwnerAndName) {
  temp_dir dir;
  std::string path = dir.write("data/img/a.tga", flat_tga(3, 2, 10, 20, 30));
  // The stack int is only compared as an address, so its value does not matter.
  int owner = 0;
  // A data path with "\" separators reaches the file too.
  std::string data_path = dir.path().string() + "/data\\img\\a.tga";
  auto holder = load(data_path, &owner);
  ASSERT_NE(holder, nullptr);
  // A fresh holder has a reference count of 0. Whoever takes it must count it.
  EXPECT_EQ(holder->ref_count, 0);
  EXPECT_EQ(holder->owner, &owner);
  // The name keeps the backslashes exactly as they were given.
  EXPECT_EQ(holder->image.name, data_path);
  EXPECT_EQ(holder->image.width, 3);
  EXPECT_EQ(pixel(holder->image, 2, 1), (rgba{10, 20, 30, 255}));
}

TEST(Image, MissingFileFailsWithOneLogLine) {
  temp_dir dir;
  velmora_test::log_capture log;
  // A missing file gives null and exactly one log line.
  EXPECT_EQ(load(dir.path().string() + "/nothing.tga"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
}

// [pixel budget]

TEST(Image, SizesPastThePixelBudgetAreRefusedFromTheHeaderWithOneLine) {
  // Files that claim more than they hold (the claim is all a small file needs)
  // and complete ones just past the budget of 2^22 pixels; the budget itself
  // and a long strip within it still load.
  using velmora_test::decode_bytes;
  // Each of these is a complete small file. The gif_with_size, tga_with_size and jpeg_with_size
  // helpers then rewrite the header's size, so the file claims far more pixels than it holds.
  const std::string small_gif = flat_gif(16, 16, 9, 9, 9);
  const std::string small_tga = flat_tga(16, 16, 9, 9, 9);
  // 2048 x 8 is 16384 pixels. That is well inside the budget before the header is patched.
  const std::string strip_jpeg = tools::encode_jpeg_samples(2048, 8, 3, std::vector<uint8_t>(2048 * 8 * 3, 120), {50});
  const std::string progressive_jpeg =
      tools::encode_jpeg_samples(64, 64, 3, std::vector<uint8_t>(64 * 64 * 3, 90), {50, true});
  struct budget_case {
    const char* label;
    velmora_test::image_decoder decode;
    const char* name;
    std::string bytes;
    unsigned width, height;  // as the header gives them
    bool loads;
  };
  // The budget is 2^22 = 4194304 = 2048 x 2048. 4097 x 1024 = 4195328 is 1024 pixels over, and
  // 2048 x 2049 is one row over. 16384 x 256 is exactly the budget, so it loads.
  const budget_case cases[] = {
      {"GIF claiming 16384 x 16384", decode_gif_image, "a.gif", velmora_test::gif_with_size(small_gif, 16384, 16384),
       16384, 16384, false},
      {"GIF one column past the budget", decode_gif_image, "a.gif", velmora_test::gif_with_size(small_gif, 4097, 1024),
       4097, 1024, false},
      {"TGA claiming 16384 x 16384", decode_tga_image, "a.tga", velmora_test::tga_with_size(small_tga, 16384, 16384),
       16384, 16384, false},
      {"complete run-length TGA one row past", decode_tga_image, "a.tga", velmora_test::grey_rle_tga(2048, 2049, 7),
       2048, 2049, false},
      {"baseline JPEG of 8 rows claiming 16384 x 16384", decode_jpeg_image, "a.jpg",
       velmora_test::jpeg_with_size(strip_jpeg, 16384, 16384), 16384, 16384, false},
      {"progressive JPEG claiming 16384 x 7936, cut", decode_jpeg_image, "a.jpg",
       velmora_test::jpeg_with_size(progressive_jpeg, 16384, 7936).substr(0, 600), 16384, 7936, false},
      {"complete run-length TGA of the budget", decode_tga_image, "a.tga", velmora_test::grey_rle_tga(2048, 2048, 7),
       2048, 2048, true},
      {"complete run-length TGA of 16384 x 256", decode_tga_image, "a.tga", velmora_test::grey_rle_tga(16384, 256, 7),
       16384, 256, true},
  };
  for (const budget_case& c : cases) {
    SCOPED_TRACE(c.label);
    velmora_test::log_capture log;
    s_image image;
    // ASSERT stops the case when the result differs. Otherwise the checks below would read pixels
    // from a failed decode.
    ASSERT_EQ(decode_bytes(c.decode, c.bytes, c.name, image), c.loads);
    if (c.loads) {
      EXPECT_EQ(image.width, c.width);
      EXPECT_EQ(image.height, c.height);
      // Every case that loads is a grey_rle_tga built with the value 7. The last pixel is checked
      // so that the run-length data has filled the whole image.
      EXPECT_EQ(pixel(image, image.width - 1, image.height - 1), (rgba{7, 7, 7, 255}));
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    // A refusal leaves no pixel buffer behind.
    EXPECT_EQ(image.pixels, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    // rfind with position 0 returns 0 only when the line starts with this text. So the line must
    // begin with the name and the size the header claimed.
    EXPECT_EQ(log.lines()[0].rfind(std::string("IMAGE: ") + c.name + ": image is " + size + ";", 0), 0u)
        << log.lines()[0];
  }
}

// [alpha masks]

TEST(Image, MaskSearchTakesTheFirstCandidateThatLoads) {
  // Beside data\img\tree.tga (4 x 2): each candidate's red is its rank.
  struct mask_case {
    const char* label;
    // The order matches mask_names. This is also the order in which the search is expected to try
    // the candidates.
    bool present[4];  // _tree.gif, _tree.tga, tre_.gif, tre_.tga
    int want_alpha;   // 255: no mask applied
  };
  const mask_case cases[] = {
      {"all four", {true, true, true, true}, 10},
      {"from _tree.tga on", {false, true, true, true}, 20},
      {"the shortened names", {false, false, true, true}, 30},
      {"only tre_.tga", {false, false, false, true}, 40},
      {"none", {false, false, false, false}, 255},
  };
  const char* mask_names[4] = {"data/img/_tree.gif", "data/img/_tree.tga", "data/img/tre_.gif", "data/img/tre_.tga"};
  for (const mask_case& c : cases) {
    SCOPED_TRACE(c.label);
    temp_dir dir;
    dir.write("data/img/tree.tga", flat_tga(4, 2, 1, 2, 3));
    for (int k = 0; k < 4; ++k) {
      if (!c.present[k]) continue;
      // Candidate k gets the red value 10 * (k + 1): 10, 20, 30 or 40. The alpha that results
      // shows which candidate won. With {false, true, true, true}, for example, _tree.tga gives
      // 20.
      uint8_t red = uint8_t(10 * (k + 1));
      // Even k are GIF candidates and odd k are TGA candidates, matching the extensions in
      // mask_names.
      dir.write(mask_names[k], k % 2 == 0 ? flat_gif(4, 2, red, 99, 99) : flat_tga(4, 2, red, 99, 99));
    }
    auto holder = load(dir.path().string() + "/data\\img\\tree.tga");
    ASSERT_NE(holder, nullptr);
    // The capture starts after the load, so only lines from the mask search are counted.
    velmora_test::log_capture log;
    apply_alpha_mask(nullptr, holder.get());
    EXPECT_TRUE(log.lines().empty());  // absent candidates are not errors
    // The colour stays (1, 2, 3). Only the alpha comes from the mask's red.
    EXPECT_EQ(pixel(holder->image, 3, 1), (rgba{1, 2, 3, uint8_t(c.want_alpha)}));
    EXPECT_EQ(holder->image.flags, c.want_alpha == 255 ? 0u : image_flag_alpha);
  }
}

TEST(Image, MaskOfAnotherSizeIsIgnoredAndEndsTheSearch) {
  temp_dir dir;
  dir.write("img/tree.jpg", tools::encode_jpeg_samples(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 200)));
  dir.write("img/_tree.gif", flat_gif(4, 4, 7, 7, 7));
  // _tree.gif comes first and is 4 x 4 against the 8 x 8 image, so the search ends before this
  // file.
  dir.write("img/tre_.tga", flat_tga(8, 8, 9, 9, 9));  // the right size, but never reached
  auto holder = load(dir.path().string() + "/img/tree.jpg");
  ASSERT_NE(holder, nullptr);
  apply_alpha_mask(nullptr, holder.get());
  // Alpha 255 and flags 0 mean that no mask was applied at all.
  EXPECT_EQ(pixel(holder->image, 0, 0)[3], 255);
  EXPECT_EQ(holder->image.flags, 0u);
}

TEST(Image, MaskCandidateIsComparedByItsHeaderBeforeItIsDecoded) {
  // Beside an 8 x 8 tree.jpg: _tree.gif or _tree.tga holds only a few pixels
  // of what its header claims, and tre_.tga (8 x 8, red 9) would fit. A header
  // of another size ends the search without a decode (a decode would refuse
  // or fail and let the search go on to tre_.tga); a header that cannot be
  // read is left to the decoder, which fails, and the search goes on.
  struct candidate_case {
    const char* label;
    const char* file;
    std::string bytes;
    const char* line;  // the one line; null: none
    int want_alpha;
  };
  const std::string small_gif = flat_gif(8, 8, 7, 7, 7);
  // The first two cases end the search on the header size and keep alpha 255. A GIF cut to 12
  // bytes fails to decode, so the search goes on to tre_.tga and takes its red value of 9.
  const candidate_case cases[] = {
      {"GIF claiming 16384 x 16384", "_tree.gif", velmora_test::gif_with_size(small_gif, 16384, 16384),
       "_tree.gif: mask is 16384x16384, the image 8x8; mask ignored", 255},
      {"TGA claiming 2048 x 2048", "_tree.tga", velmora_test::tga_with_size(flat_tga(8, 8, 7, 7, 7), 2048, 2048),
       "_tree.tga: mask is 2048x2048, the image 8x8; mask ignored", 255},
      {"GIF cut inside its header", "_tree.gif", small_gif.substr(0, 12), "_tree.gif: shorter than a GIF header", 9},
  };
  for (const candidate_case& c : cases) {
    SCOPED_TRACE(c.label);
    temp_dir dir;
    dir.write("img/tree.jpg", tools::encode_jpeg_samples(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 200)));
    dir.write(std::string("img/") + c.file, c.bytes);
    dir.write("img/tre_.tga", flat_tga(8, 8, 9, 9, 9));
    auto holder = load(dir.path().string() + "/img/tree.jpg");
    ASSERT_NE(holder, nullptr);
    velmora_test::log_capture log;
    apply_alpha_mask(nullptr, holder.get());
    EXPECT_EQ(pixel(holder->image, 7, 7)[3], c.want_alpha);
    // Each case logs exactly one line, whether the search ended or went on.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
  }
}

// [pixel copies]

TEST(Image, CopyAlphaTakesTheMasksRedAndRefusesEmptyOrMismatchedImages) {
  // empty is never allocated. Its null pixels make copy_alpha refuse it as either the image or the
  // mask.
  s_image_holder image, mask, empty, small;
  s_image_info info;
  info.kind = image_kind_rgba;
  info.width = 2;
  info.height = 1;
  ASSERT_TRUE(s_image::alloc(info, &image.image));
  ASSERT_TRUE(s_image::alloc(info, &mask.image));
  // With four bytes per RGBA pixel, bytes 0 and 4 are the red values of the mask's two pixels.
  // They must reach the image's alpha bytes 3 and 7.
  mask.image.pixels[0] = 11;
  mask.image.pixels[4] = 22;
  info.width = 1;
  ASSERT_TRUE(s_image::alloc(info, &small.image));

  EXPECT_FALSE(copy_alpha(&image, &empty));
  EXPECT_FALSE(copy_alpha(&empty, &mask));
  EXPECT_FALSE(copy_alpha(&image, &small));
  // None of the three refusals sets the alpha flag.
  EXPECT_EQ(image.image.flags, 0u);
  EXPECT_TRUE(copy_alpha(&image, &mask));
  EXPECT_EQ(image.image.pixels[3], 11);
  EXPECT_EQ(image.image.pixels[7], 22);
  EXPECT_EQ(image.image.flags, image_flag_alpha);
}

TEST(Image, CopyPixelsRectMovesARectangleBetweenPitches) {
  // Source 4 x 3 pixels valued 10 * y + x; destination 3 x 3 of zeros.
  std::vector<uint32_t> src(12), dst(9, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) src[size_t(y) * 4 + x] = uint32_t(10 * y + x);
  // The source row of four 32-bit pixels spans 16 bytes. Pixels 11, 12, 21 and 22 (x 1–2, y 1–2)
  // land in destination rows 1 and 2, columns 0 and 1. Row 0 and column 2 keep their zeros.
  copy_pixels_rect(src.data(), 1, 1, 4 * 4, dst.data(), 0, 1, 2, 2, 3);
  const std::vector<uint32_t> want = {0, 0, 0, 11, 12, 0, 21, 22, 0};
  EXPECT_EQ(dst, want);
}

// [allocation]

TEST(Image, AllocRefusesKindZeroAndSizesOutsideTheRulesAndZeroFills) {
  struct alloc_case {
    uint32_t kind;
    unsigned width, height;
    bool ok;
  };
  const alloc_case cases[] = {
      {image_kind_rgba, 3, 2, true},     {image_kind_none, 3, 2, false},     {image_kind_rgba, 0, 2, false},
      {image_kind_rgba, 3, 0, false},    {image_kind_rgba, 16385, 1, false}, {image_kind_rgba, 1, 16385, false},
      {image_kind_rgba, 16384, 1, true},  {image_kind_rgba, 2048, 2048, true}, {image_kind_rgba, 2048, 2049, false},
  };
  for (const alloc_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << "x" << c.height);
    s_image_info info;
    info.kind = c.kind;
    // 16385 still fits in uint16_t, so the cast keeps every value in the table unchanged.
    info.width = uint16_t(c.width);
    info.height = uint16_t(c.height);
    // The flags and the name from the info must be copied into the image.
    info.flags = image_flag_alpha;
    info.name = "blank";
    s_image image;
    EXPECT_EQ(s_image::alloc(info, &image), c.ok);
    EXPECT_EQ(image.pixels != nullptr, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(image.name, "blank");
    EXPECT_EQ(image.flags, image_flag_alpha);
    bool zero = true;
    // A new buffer must be all zeros across its whole byte_size.
    for (size_t i = 0; i < image.byte_size(); ++i) zero = zero && image.pixels[i] == 0;
    EXPECT_TRUE(zero);
  }
}

}  // namespace
