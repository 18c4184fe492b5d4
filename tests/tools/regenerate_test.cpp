// The committed demo content is what the tools make: the images and the story
// slides regenerate in a temporary folder to the same bytes (a JPEG from another
// libjpeg build may differ in its bytes, so it must at least decode to nearly
// the same picture), both text tables regenerate from their sources and hold
// the same keys, and every committed image loads through the engine and fits
// the widget that uses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_library/formats/file.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "testkit/image_pixels.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/demo_images.h"
#include "tools/lib/demo_levels.h"
#include "tools/lib/slides_writer.h"
#include "tools/lib/texts_writer.h"

namespace {

namespace fs = std::filesystem;

const fs::path game_folder = fs::path(VELMORA_SOURCE_DIR) / "demo";
const fs::path data_folder = game_folder / "data";

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Largest and mean per-channel difference of two JPEG decodes; false when either fails or sizes differ.
bool jpeg_difference(const std::string& a, const std::string& b, int* largest, double* mean) {
  s_image x, y;
  if (!velmora_test::decode_bytes(decode_jpeg_image, a, "a.jpg", x) ||
      !velmora_test::decode_bytes(decode_jpeg_image, b, "b.jpg", y) || x.width != y.width || x.height != y.height)
    return false;
  long total = 0;
  *largest = 0;
  for (size_t i = 0; i < x.byte_size(); ++i) {
    const int d = std::abs(int(x.pixels[i]) - int(y.pixels[i]));
    total += d;
    if (d > *largest) *largest = d;
  }
  *mean = double(total) / double(x.byte_size());
  return true;
}

const tools::generated_files& demo_images() {
  static const tools::generated_files files = [] {
    tools::generated_files made;
    EXPECT_TRUE(tools::make_demo_images(&made));
    return made;
  }();
  return files;
}

std::unique_ptr<s_image_holder> load_committed(const std::string& relative) {
  s_image_info info;
  info.name = (data_folder / relative).string();
  std::unique_ptr<s_image_holder> holder(load_image_file(info, nullptr));
  if (holder) apply_alpha_mask(nullptr, holder.get());
  return holder;
}

const tools::generated_files& slide_content() {
  static const tools::generated_files files = [] {
    tools::generated_files made;
    EXPECT_TRUE(tools::make_slide_content(&made));
    return made;
  }();
  return files;
}

// Writes the files below a temporary folder, reads them back and compares them
// with the committed ones below root.
void expect_regenerates(const tools::generated_files& files, const fs::path& root) {
  ASSERT_FALSE(files.empty());
  velmora_test::temp_dir dir;
  ASSERT_TRUE(tools::write_generated_files(dir.path().string(), files));
  for (const tools::s_generated_file& file : files) {
    SCOPED_TRACE(file.path);
    const std::string made = read_all(dir.path() / file.path);
    EXPECT_EQ(made, file.bytes);
    const std::string committed = read_all(root / file.path);
    ASSERT_FALSE(committed.empty()) << "not committed: run scripts/make_demo.sh";
    if (made == committed) continue;
    ASSERT_TRUE(ends_with(file.path, ".jpg")) << "differs from the committed file: run scripts/make_demo.sh";
    int largest = 0;
    double mean = 0;
    ASSERT_TRUE(jpeg_difference(made, committed, &largest, &mean));
    EXPECT_LE(largest, 24);
    EXPECT_LE(mean, 1.0);
  }
}

const tools::generated_files& level_content() {
  static const tools::generated_files files = [] {
    tools::generated_files made;
    EXPECT_TRUE(tools::make_level_content(&made));
    return made;
  }();
  return files;
}

TEST(DemoContent, ImagesRegenerateToTheCommittedFiles) { expect_regenerates(demo_images(), data_folder); }

TEST(DemoContent, JigsawLevelsAndTheirArtRegenerateToTheCommittedFiles) {
  const tools::generated_files& files = level_content();
  expect_regenerates(files, data_folder);
  // The cheap list of paths that the leftover check uses is the same list.
  std::vector<std::string> paths;
  for (const tools::s_generated_file& file : files) paths.push_back(file.path);
  EXPECT_EQ(paths, tools::level_content_paths());
}

TEST(DemoContent, SlidesAndTheirArtRegenerateToTheCommittedFiles) { expect_regenerates(slide_content(), game_folder); }

TEST(DemoContent, NoCommittedImageIsLeftOverFromOlderArt) {
  // Paths below the game folder: the images' list is below data/.
  std::set<std::string> made;
  for (const tools::s_generated_file& file : demo_images()) made.insert("data/" + file.path);
  for (const tools::s_generated_file& file : slide_content()) made.insert(file.path);
  for (const std::string& path : tools::level_content_paths()) made.insert("data/" + path);
  for (const char* folder : {"data/img", "data/arcade/fx", "data/slide", "data/splash", "loc"}) {
    if (!fs::exists(game_folder / folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game_folder / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = fs::relative(entry.path(), game_folder).generic_string();
      if (relative == "data/splash/param.ini") continue;  // written by hand
      // A language's own text table and fonts: made by make_texts and make_fonts.
      if (relative == "loc/russian/texts.txt" || relative.rfind("loc/russian/fonts/", 0) == 0) continue;
      EXPECT_TRUE(made.count(relative)) << relative << " is not made by make_images, make_levels or make_slides";
    }
  }
}

TEST(DemoContent, TextTablesRegenerateHoldTheSameKeysAndTitleTheWindow) {
  struct language {
    const char* source;  // below demo/src
    fs::path table;
    const wchar_t* level_up;  // the banner's text, in its language
  };
  const language languages[] = {
      {"texts.txt", data_folder / "texts.txt", L"Level complete!"},
      {"texts_russian.txt", game_folder / "loc" / tools::slide_language / "texts.txt", L"Уровень пройден!"},
  };
  std::vector<std::vector<std::string>> key_lists;
  for (const language& l : languages) {
    SCOPED_TRACE(l.source);
    const std::string source = read_all(fs::path(VELMORA_SOURCE_DIR) / "demo" / "src" / l.source);
    std::string bytes;
    std::vector<std::string> keys;
    ASSERT_TRUE(tools::build_text_table(source, l.source, &bytes, &keys));
    EXPECT_EQ(bytes, read_all(l.table)) << "run scripts/make_demo.sh";
    s_text_table table;
    ASSERT_TRUE(table.load(l.table.string().c_str()));
    EXPECT_EQ(table.size(), keys.size());
    EXPECT_EQ(table.text("game_title"), L"Velmora");
    EXPECT_EQ(table.text("level_up0"), l.level_up);
    std::sort(keys.begin(), keys.end());
    key_lists.push_back(keys);
  }
  // A key only one language has shows nothing (or the wrong language) in the other.
  std::vector<std::string> only_one;
  std::set_symmetric_difference(key_lists[0].begin(), key_lists[0].end(), key_lists[1].begin(), key_lists[1].end(),
                                std::back_inserter(only_one));
  EXPECT_TRUE(only_one.empty()) << only_one.size() << " keys in one language only, the first " << only_one.front();
}

TEST(DemoContent, EveryImageLoadsAndFitsItsUse) {
  for (const tools::s_generated_file& file : demo_images()) {
    SCOPED_TRACE(file.path);
    if (file.path.find("/_") != std::string::npos) continue;  // masks are checked with their image
    std::unique_ptr<s_image_holder> holder = load_committed(file.path);
    ASSERT_NE(holder, nullptr);
    const s_image& image = holder->image;
    // Every picture that is not an additive glow carries meaningful alpha: TGAs
    // by their depth, JPEGs through their mask.
    if (!ends_with(file.path, ".gif") && file.path.rfind("img/menu/bg_", 0) != 0 &&
        file.path.rfind("splash/", 0) != 0) {
      EXPECT_EQ(image.flags & image_flag_alpha, image_flag_alpha);
    }
  }

  struct size_rule {
    const char* path;
    int width_divisor;  // columns of the sheet
    int width, height;  // 0: any
  };
  const size_rule rules[] = {
      {"img/menu/bg_main.jpg", 1, 800, 600},
      {"img/menu/bg_options.jpg", 1, 800, 600},
      {"img/menu/button.tga", 4, 0, 0},
      {"img/menu/checkbox.tga", 2, 0, 0},
      {"img/menu/bg_loading.jpg", 1, 800, 600},
      {"img/menu/owl.tga", 2, 0, 0},
      {"img/menu/list_selector.tga", 2, 0, 0},
      {"img/game/button_small.tga", 4, 0, 0},
      {"img/game/goals.tga", 4, 0, 0},
      {"img/cursors/cursor.jpg", 1, 32, 32},
      {"img/cursors/cursor_hand.jpg", 1, 32, 32},
      {"img/cursors/cursor_eye.jpg", 1, 32, 32},
      {"img/cursors/cursor_puzzle.jpg", 1, 32, 32},
      {"img/cursors/cursor_spray.jpg", 1, 32, 32},
  };
  for (const size_rule& rule : rules) {
    SCOPED_TRACE(rule.path);
    std::unique_ptr<s_image_holder> holder = load_committed(rule.path);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->image.width % rule.width_divisor, 0);
    if (rule.width) {
      EXPECT_EQ(holder->image.width, rule.width);
      EXPECT_EQ(holder->image.height, rule.height);
    }
  }
}

TEST(DemoContent, CursorsPointFromTheirTopLeftCorner) {
  for (const char* name : {"cursor", "cursor_hand", "cursor_eye", "cursor_puzzle", "cursor_spray"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<s_image_holder> holder = load_committed(std::string("img/cursors/") + name + ".jpg");
    ASSERT_NE(holder, nullptr);
    // The hot spot is the top-left corner: the shape must reach it, and the
    // opposite top corner stays clear.
    EXPECT_GT(velmora_test::pixel(holder->image, 2, 2)[3], 200);
    EXPECT_EQ(velmora_test::pixel(holder->image, 31, 0)[3], 0);
  }
}

}  // namespace
