// The fixture of the slide kinds' and loader's tests: an application without a
// window holding a texture cache, a font cache with one small font and a text
// table, the recording renderer as g_graph, and a temporary folder for images.
// Slides are loaded from inline XML into a c_anim_widget.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "slide_show/anim_widget.h"
#include "testkit/recording_graph.h"
#include "testkit/utf16_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace slide_test {

using app_type = e_engine::t_s_app<e_engine::s_graph>;
using velmora_test::recording_graph;

// An opaque white 32-bit TGA, rows from the top.
inline std::string white_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {0xFF, 0xFF, 0xFF, 0xFF}), {32, false, true});
}

// Ascent 6, descent 2; 'a' is 4 wide and advances 5; 'b' 4 wide, advance 5,
// one pixel either side. Other letters fall back to the newline glyph.
inline constexpr const char* k_font_xml =
    "<font img=\"f.tga\" cnt=\"2\" ascent=\"6\" descent=\"2\" leading=\"1\">"
    "<g r=\"0,0,4,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"97\" />"
    "<g r=\"4,0,8,8\" w=\"5\" _o=\"1\" o_=\"1\" code=\"98\" />"
    "</font>";

class SlideWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_font_folder = g_font_folder;
    g_font_folder = dir.path().string() + "/";
    dir.write("f.tga", white_tga(16, 8));
    dir.write("f.xml", k_font_xml);
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
    ASSERT_TRUE(app.font_cache->load_font("f"));
    app.text_table = new s_text_table();
    const std::string texts = velmora_test::utf16le(u"chapter\tab\r\nstory\tba ab\r\n");
    ASSERT_TRUE(app.text_table->load_from_memory(texts.data(), texts.size(), "texts.txt"));
    set_text_table(app.text_table);
  }
  void TearDown() override {
    widget.reset();  // the slide gives its textures and fonts back before the caches go
    app.shutdown();
    e_engine::g_app = nullptr;
    g_font_folder = saved_font_folder;
  }

  // A white image in the temporary folder; its full path.
  std::string image(const std::string& name, int width, int height) { return dir.write(name, white_tga(width, height)); }

  bool load(const std::string& xml) { return widget->load_scene_from_memory(xml.data(), xml.size(), "slide.xml"); }

  // One 10 ms step of the host screen, then its drawing, recorded afresh.
  void step_and_draw(int steps = 1) {
    for (int i = 0; i < steps; ++i) widget->update(10);
    graph.clear_records();
    widget->draw();
  }

  template <class T>
  T* find(const char* id) {
    return dynamic_cast<T*>(widget->root().find_object(id));
  }

  recording_graph graph{800, 600};
  velmora_test::temp_dir dir;
  std::string saved_font_folder;
  app_type app;
  std::unique_ptr<e_slide_show::c_anim_widget> widget = std::make_unique<e_slide_show::c_anim_widget>();
};

}  // namespace slide_test
