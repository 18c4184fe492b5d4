// The fixture for the text-based widgets' tests: an application without a
// window, a font of a few glyphs and a two-cell selector image written into a
// temporary font folder, and the recording renderer for the draws. Layout
// positions and snapped vertices in the tests are worked out by hand from it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "testkit/recording_graph.h"
#include "testkit/utf16_bytes.h"
#include "tests/engine_library/widgets/widget_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace velmora_widget_test {

inline std::string blank_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {0xFF, 0xFF, 0xFF, 0xFF}), {32, false, true});
}

// Ascent 6, descent 2, leading 1 (line height 9); glyphs 8 high. 'a': 4 wide,
// advance 5. 'b': 4 wide, advance 5 with 1 either side (7 in all). 'c': 8
// wide, advance 10, so the space advances 5. Letters missing here fall back
// to the newline glyph (no width).
inline constexpr const char* k_font_xml =
    "<font img=\"f.tga\" cnt=\"3\" ascent=\"6\" descent=\"2\" leading=\"1\">"
    "<g r=\"0,0,4,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"97\" />"
    "<g r=\"4,0,8,8\" w=\"5\" _o=\"1\" o_=\"1\" code=\"98\" />"
    "<g r=\"8,0,16,8\" w=\"10\" _o=\"0\" o_=\"0\" code=\"99\" />"
    "</font>";

class TextWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_folder = g_font_folder;
    g_font_folder = dir.path().string() + "/";
    dir.write("f.tga", blank_tga(16, 8));
    dir.write("sel.tga", blank_tga(16, 4));
    dir.write("f.xml", k_font_xml);
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
    ASSERT_TRUE(app.font_cache->load_font("f"));
    font = app.font_cache->find_font("f");
    app.text_table = new s_text_table();
    const std::string texts = velmora_test::utf16le(u"hello\tab\r\n");
    ASSERT_TRUE(app.text_table->load_from_memory(texts.data(), texts.size(), "texts.txt"));
    set_text_table(app.text_table);
  }
  void TearDown() override {
    app.shutdown();
    e_engine::g_app = nullptr;
    g_font_folder = saved_folder;
  }

  // Loads the widget from one element.
  template <class W>
  std::unique_ptr<W> make(const std::string& xml) {
    auto widget = std::make_unique<W>();
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    if (document.root()) widget->load(*document.root());
    return widget;
  }

  // Snapped screen x and y of a logical point on the 800 x 600 recorder.
  static float snap_x(float x) { return std::floor(x - 400.0f) - 0.5f; }
  static float snap_y(float y) { return 0.5f - std::floor(y - 300.0f); }

  velmora_test::temp_dir dir;
  std::string saved_folder;
  recording_graph graph;
  app_type app;
  e_engine::s_font* font = nullptr;
};

}  // namespace velmora_widget_test
