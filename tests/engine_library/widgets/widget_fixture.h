// Fixtures for the image widgets' tests on the recording renderer: SpriteWidgets
// (the sprite and the widgets built on it, over a real texture cache and TGA
// sheets written in code) and DecorWidgets (the decorative widgets, made through
// the tag table). Shared by several test files, so nothing here is file-local.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "testkit/recording_graph.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace velmora_widget_test {

using app_type = e_engine::t_s_app<e_engine::s_graph>;
using e_gui::t_s_obj;
using velmora_test::recording_graph;

// A 32-bit TGA stored top to bottom; white texels whose alpha alpha(x, y) gives.
inline std::string sheet_tga(int width, int height, const std::function<uint8_t(int, int)>& alpha) {
  tools::s_canvas sheet(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) sheet.set(x, y, {0xFF, 0xFF, 0xFF, alpha(x, y)});
  }
  return tools::encode_tga(sheet, {32, false, true});
}

inline uint8_t opaque(int, int) { return 0xFF; }

// The parent of the widgets under test: keeps every event sent up to it.
struct event_sink : t_s_obj {
  void on_child_event(int code, t_s_obj* sender) override { events.emplace_back(code, sender); }
  std::vector<std::pair<int, t_s_obj*>> events;
};

// Smallest and largest value of a vertex field over one recorded draw.
struct span_f {
  float low, high;
};
template <class F>
span_f span_of(const recording_graph::draw_call& call, F field) {
  span_f s{1e30f, -1e30f};
  for (const e_engine::s_vertex_xyz& v : call.xyz) {
    s.low = std::min(s.low, field(v));
    s.high = std::max(s.high, field(v));
  }
  return s;
}
inline span_f u_span(const recording_graph::draw_call& call) {
  return span_of(call, [](const e_engine::s_vertex_xyz& v) { return v.u; });
}
inline span_f v_span(const recording_graph::draw_call& call) {
  return span_of(call, [](const e_engine::s_vertex_xyz& v) { return v.v; });
}
inline uint32_t alpha_of(const recording_graph::draw_call& call) { return call.xyz.at(0).diffuse >> 24; }

class SpriteWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache;
    ASSERT_TRUE(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
    app.text_table = new s_text_table;
    sink = std::make_unique<event_sink>();
  }
  void TearDown() override {
    for (t_s_obj* node : nodes) destroy(node);
    nodes.clear();
    sink.reset();
    delete app.text_table;
    delete app.font_cache;
    delete app.texture_cache;
    app.text_table = nullptr;
    app.font_cache = nullptr;
    app.texture_cache = nullptr;
    e_engine::g_app = nullptr;
  }

  // Releases and deletes a node and its subtree, children first (as the GUI manager does).
  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[i]);
    node->release();
    delete node;
  }

  std::string image(const std::string& name, int width, int height,
                    const std::function<uint8_t(int, int)>& alpha = opaque) {
    return dir.write(name, sheet_tga(width, height, alpha));
  }

  // A widget of type T made from one element's attributes, attached to the
  // sink, with its render state computed.
  template <class T>
  T* make(const std::string& attributes) {
    s_xml_document document;
    const std::string xml = "<w " + attributes + " >w</w>";
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    auto* node = new T();
    node->load(*document.root());
    EXPECT_TRUE(s_gui_manager::attach_child(sink.get(), node));
    nodes.push_back(node);
    node->update_render_state();
    return node;
  }

  // Releases a node made by make before the fixture does.
  void drop(t_s_obj* node) {
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
    destroy(node);
  }

  recording_graph graph{800, 600};
  velmora_test::temp_dir dir;
  app_type app;
  std::unique_ptr<event_sink> sink;
  std::vector<t_s_obj*> nodes;
};

// An opaque 32-bit TGA of one colour, rows from the top.
inline std::string solid_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {0xC0, 0x40, 0x20, 0xFF}), {32, false, true});
}

struct node_deleter {
  void operator()(t_s_obj* node) const {
    node->release();
    delete node;
  }
};
template <class T>
using node_ptr = std::unique_ptr<T, node_deleter>;

// An application holding only a texture cache, and the recorder as g_graph
// (declared first: the cache gives its pages back to it at shutdown).
class DecorWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    base_image = dir.write("base.tga", solid_tga(8, 8));
    overlay_image = dir.write("overlay.tga", solid_tga(4, 4));
  }
  void TearDown() override {
    app.shutdown();
    e_engine::g_app = nullptr;
  }

  // The widget the tag table makes for the element, loaded and built as the
  // builder does it.
  template <class T>
  node_ptr<T> build(const std::string& xml) {
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    const s_xml_node* root = document.root();
    EXPECT_NE(root, nullptr);
    const std::string tag(root->name());
    node_ptr<T> node(dynamic_cast<T*>(resource.create_node(tag.c_str())));
    EXPECT_NE(node, nullptr) << tag;
    if (node) {
      node->load(*root);
      node->on_built();
    }
    return node;
  }

  recording_graph graph{800, 600};
  app_type app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  std::string base_image;
  std::string overlay_image;
};

// rect 10..110 by 20..70 in the corner order bottom-left, top-left, bottom-right, top-right.
inline constexpr const char* k_rect = " rect=\"10,70,10,20,110,70,110,20\"";

}  // namespace velmora_widget_test
