// Fuzz target for the story-slide loader: the input is a slide file. It is
// built into an object tree by c_anim_widget, played for a few 10 ms steps
// under a fading host colour (drawn through a null renderer), paused, stopped
// and replaced by an empty slide. The tree's links, the widget's counts and the
// texture and font references must stay consistent; nothing may crash or leak.
// Textures come from two images the target writes into a folder of its own
// (made by mkdtemp, so runs side by side never share it, and removed when the
// process exits normally, as libFuzzer ends a timed or counted run). Inputs
// name the folder by a fixed placeholder, the seeds' own, which is replaced
// by the run's folder; an input naming any other image is skipped, so no
// input reads files elsewhere.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "fuzz/fuzz_support.h"
#include "slide_show/anim_widget.h"
#include "testkit/counting_graph.h"
#include "tools/lib/tga_writer.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;
using velmora_fuzz::check;

// The folder as inputs name it (fuzz/seeds/slide_file_seeds.cpp).
constexpr std::string_view k_placeholder = "/tmp/velmora_slide_fuzz/";

// The run's folder, with a trailing '/'; removed with all it holds at exit.
struct scratch_folder {
  scratch_folder() {
    char pattern[] = "/tmp/velmora-slide-fuzz-XXXXXX";
    check(mkdtemp(pattern) != nullptr);
    path = std::string(pattern) + "/";
  }
  ~scratch_folder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string path;
};

const std::string& folder() {
  static const scratch_folder scratch;
  return scratch.path;
}

const std::string k_images[] = {folder() + "sheet.tga", folder() + "picture.tga", folder() + "absent.tga"};

// The input with every mention of the placeholder folder turned into the run's.
std::string with_run_folder(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t at = text.find(k_placeholder); at != std::string::npos;
       at = text.find(k_placeholder, at + folder().size())) {
    text.replace(at, k_placeholder.size(), folder());
  }
  return text;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 32-bit TGA stored from the top, white with a fading alpha.
std::string tga(int width, int height) {
  std::vector<uint8_t> stored;
  for (int i = 0; i < width * height; ++i) {
    stored.insert(stored.end(), {0xFF, 0xFF, 0xFF, static_cast<uint8_t>(i & 0xFF)});
  }
  tools::s_tga_layout layout;
  layout.depth = 32;
  layout.descriptor = 0x28;
  return tools::encode_tga_stored(width, height, stored, layout);
}

struct world {
  world() {
    velmora_fuzz::silence_logs();
    write_file(k_images[0], tga(16, 64));
    write_file(k_images[1], tga(32, 32));
    write_file(folder() + "f.tga", tga(16, 8));
    write_file(folder() + "f.xml",
               "<font img=\"f.tga\" cnt=\"2\" ascent=\"6\" descent=\"2\" leading=\"1\">"
               "<g r=\"0,0,4,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"97\" />"
               "<g r=\"4,0,8,8\" w=\"5\" _o=\"1\" o_=\"1\" code=\"98\" /></font>");
    g_graph = &graph;
    g_font_folder = folder();
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    check(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
    check(app.font_cache->load_font("f"));
    app.text_table = new s_text_table();
    const char16_t texts[] = u"\uFEFFchapter\tab\r\nstory\tba ab\nab\r\n";
    check(app.text_table->load_from_memory(texts, sizeof texts - sizeof(char16_t), "texts.txt"));
  }
  velmora_test::counting_graph graph;
  app_type app;
  e_slide_show::c_anim_widget widget;
};

// Only the target's own images may be named.
bool names_known_images(const s_xml_document& document) {
  for (size_t i = 0; i < document.node_count(); ++i) {
    const s_xml_node* node = document.node(i);
    if (!node->has_attribute("texture")) continue;
    const std::string_view value = node->attribute("texture");
    bool known = false;
    for (const std::string& image : k_images) known = known || value == image;
    if (!known) return false;
  }
  return true;
}

// Every child knows its parent.
void check_links(const e_slide_show::SceneObject& object, int depth) {
  check(depth < 100000);
  for (const e_slide_show::SceneObject* child = object.first_child(); child; child = child->next_sibling()) {
    check(child->parent() == &object);
    check_links(*child, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static world w;
  const std::string input = with_run_folder(data, size);
  {
    s_xml_document document;
    if (document.load_from_memory(input.data(), input.size(), "", "fuzz") && !names_known_images(document)) return 0;
  }
  e_slide_show::c_anim_widget& widget = w.widget;
  if (widget.load_scene_from_memory(input.data(), input.size(), "fuzz")) {
    widget.root().play(true);
  }
  check_links(widget.root(), 0);
  uint8_t colour[4] = {255, 255, 255, 255};
  for (int step = 0; step < 24; ++step) {
    colour[3] = static_cast<uint8_t>(255 - step * 10);
    widget.root().set_host_color(colour);
    widget.root().set_dirty();
    widget.update(10);
    if (step % 4 == 0) {
      widget.draw();
      check(w.graph.malformed_calls == 0);
    }
    if (step == 12) widget.root().pause(true);
    if (step == 14) widget.root().stop(true);
    if (step == 16) widget.root().play(true);
    check(widget.running_count() >= 0 && widget.paused_count() >= 0);
  }
  widget.root().stop(true);
  check(widget.running_count() == 0 && widget.paused_count() == 0);
  check(!widget.is_playing());

  // An empty slide gives every texture and font reference back.
  static const char k_empty[] = "<body />";
  check(widget.load_scene_from_memory(k_empty, sizeof k_empty - 1, "empty"));
  for (const std::string& image : k_images) check(w.app.texture_cache->find_texture(image.c_str()) == nullptr);
  check(w.app.font_cache->find_font("f")->ref_count == 1);
  return 0;
}
