// The fixture of the balloon and banner tests: an application without a
// window (texture cache, font cache, text table) whose current folder is a
// temporary content folder holding the seven balloon images (GIF, sizes below)
// and a small font, and the recording renderer for the draws.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "testkit/recording_graph.h"
#include "testkit/utf16_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/gif_writer.h"
#include "tools/lib/tga_writer.h"

namespace velmora_screens_test {

using app_type = e_engine::t_s_app<e_engine::s_graph>;
using velmora_test::recording_graph;

// One balloon image: its file below data/img/hero/baloon/ and its size.
struct balloon_image {
  const char* file;
  int width;
  int height;
};
// Corners of different sizes, so that a part drawn at another's place shows.
inline constexpr balloon_image k_balloon_images[7] = {
    {"lu.gif", 10, 10}, {"ru.gif", 12, 10}, {"rd.gif", 12, 14}, {"ld.gif", 10, 14},
    {"fon.gif", 4, 4},  {"hr.gif", 4, 10},  {"vr.gif", 10, 4},
};

inline std::string one_colour_gif(int width, int height) {
  tools::s_indexed_image image;
  image.width = width;
  image.height = height;
  image.indices.assign(static_cast<size_t>(width * height), 0);
  image.palette = {tools::s_rgba{0xF0, 0xE0, 0xC0, 0xFF}};
  return tools::encode_gif(image);
}

// Ascent 6, descent 2, leading 1 (line height 9); glyphs 8 high. 'a': 4 wide,
// advance 5. 'b': 4 wide, advance 5 with 1 either side (7 in all). 'c': 8
// wide, advance 10, so the space advances 5.
inline constexpr const char* k_font_xml =
    "<font img=\"f.tga\" cnt=\"3\" ascent=\"6\" descent=\"2\" leading=\"1\">"
    "<g r=\"0,0,4,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"97\" />"
    "<g r=\"4,0,8,8\" w=\"5\" _o=\"1\" o_=\"1\" code=\"98\" />"
    "<g r=\"8,0,16,8\" w=\"10\" _o=\"0\" o_=\"0\" code=\"99\" />"
    "</font>";

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_folder = std::filesystem::current_path();
    for (const balloon_image& b : k_balloon_images) {
      dir.write(std::string("data/img/hero/baloon/") + b.file, one_colour_gif(b.width, b.height));
    }
    dir.write("fonts/f.tga", tools::encode_tga(tools::s_canvas(16, 8, {0xFF, 0xFF, 0xFF, 0xFF}), {32, false, true}));
    dir.write("fonts/f.xml", k_font_xml);
    dir.write("sprite.tga", tools::encode_tga(tools::s_canvas(4, 4, {0x80, 0x80, 0x80, 0xFF}), {32, false, true}));
    std::filesystem::current_path(dir.path());
    saved_font_folder = g_font_folder;
    g_font_folder = "fonts\\";

    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
    ASSERT_TRUE(app.font_cache->load_font("f"));
    font = app.font_cache->find_font("f");
    app.text_table = new s_text_table();
    const std::string texts = velmora_test::utf16le(u"goal\tab\r\nwords\ta a\r\n");
    ASSERT_TRUE(app.text_table->load_from_memory(texts.data(), texts.size(), "texts.txt"));
    set_text_table(app.text_table);
  }
  void TearDown() override {
    app.shutdown();
    e_engine::g_app = nullptr;
    g_font_folder = saved_font_folder;
    std::filesystem::current_path(previous_folder);
  }

  // The device texture the cache's texture of that name draws with (null when
  // it is not loaded or not yet on the device).
  e_engine::texture_handle handle_of(const std::string& name) const {
    e_engine::s_texture* t = app.texture_cache->find_texture(name.c_str());
    return t != nullptr && !t->parts.empty() ? t->parts[0].page->device_texture : nullptr;
  }
  static std::string balloon_name(int i) { return std::string("data\\img\\hero\\baloon\\") + k_balloon_images[i].file; }

  // Logical pixels of a snapped vertex on the 800 x 600 recorder.
  static float logical_x(float x) { return x + 0.5f + 400.0f; }
  static float logical_y(float y) { return 300.5f - y; }

  velmora_test::temp_dir dir;
  std::filesystem::path previous_folder;
  std::string saved_font_folder;
  recording_graph graph{800, 600};
  app_type app;
  e_engine::s_font* font = nullptr;
};

}  // namespace velmora_screens_test
