// Every content budget of the engine's readers, at the budget and just past it
// (or, for a file's bytes, a file a hundred times the budget): the time a load
// (or refusal) takes, and the peak resident growth of one load (peak_MB, in a
// forked child: bench/peak_growth.h). Goal: under 1 s and 64 MB whatever the
// file, with one line for a refusal. The files are written once into a
// temporary folder from testkit/budget_files.h; the log is silenced.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/peak_growth.h"
#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/app.h"
#include "engine_library/render/atlas.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/font.h"
#include "platform/log.h"
#include "testkit/budget_files.h"
#include "testkit/recording_graph.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

namespace cb = content_budgets;
using namespace velmora_test;

const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    char pattern[] = "/tmp/velmora-budgets-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::filesystem::path(made ? made : "/tmp");
  }();
  return path;
}

std::string write(const std::string& name, const std::string& bytes) {
  const std::string path = (folder() / name).string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

// A file of size bytes holding head and then zero bytes that cost no disk.
std::string write_sparse(const std::string& name, const std::string& head, uint64_t size) {
  const std::string path = write(name, head);
  std::filesystem::resize_file(path, size);
  return path;
}

// [the readers]

void read_xml(const std::string& path) {
  s_xml_document document;
  benchmark::DoNotOptimize(document.load(path.c_str()));
}

void read_menu(const std::string& path) {
  s_gui_manager manager{nullptr};
  manager.create_root();
  e_gui::t_s_gui_resource resource;
  const std::string base = path.substr(0, path.size() - 4);
  benchmark::DoNotOptimize(resource.load_object_file(base.c_str(), &manager, manager.root));
  manager.delete_all();
}

void read_animations(const std::string& path) {
  s_anim_player player;
  benchmark::DoNotOptimize(player.load_file(path.c_str()));
}

void read_text_table(const std::string& path) {
  s_text_table table;
  benchmark::DoNotOptimize(table.load(path.c_str()));
}

// A look-up of the last key, the file read and indexed again each time.
void read_ini(const std::string& path) {
  ini_clear_cache();
  std::string value;
  benchmark::DoNotOptimize(ini_read_string(path.c_str(), "s", "last", &value, 64));
}

// One look-up of the last key in a file already read and indexed, beside the
// scan over its text that every look-up made before the index.
void lookup_indexed(const std::string& path) {
  std::string value;
  benchmark::DoNotOptimize(ini_read_string(path.c_str(), "s", "last", &value, 64));
}

void lookup_scanned(const std::string& path) {
  static std::string text;
  static std::string read_from;
  if (read_from != path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    text.assign(cb::k_ini_file_bytes.limit, '\0');
    text.resize(f ? std::fread(text.data(), 1, text.size(), f) : 0);
    if (f) std::fclose(f);
    read_from = path;
  }
  std::string value;
  benchmark::DoNotOptimize(ini_scan_text(text, "s", "last", &value, 64));
}

void read_font(const std::string& path) {
  g_font_folder = std::filesystem::path(path).parent_path().string() + "/";
  e_engine::s_font_cache fonts(nullptr);
  benchmark::DoNotOptimize(fonts.load_font(std::filesystem::path(path).stem().string().c_str()));
}

void read_atlas(const std::string& path) {
  e_engine::s_atlas atlas;
  benchmark::DoNotOptimize(e_engine::load_atlas_description(path.c_str(), &atlas));
}

// [decoded pixels] A menu and a font over a real texture cache (no device):
// what the images cost to decode and hold, given back when the menu goes.

e_engine::t_s_app<e_engine::s_graph>& pixel_app() {
  static e_engine::t_s_app<e_engine::s_graph> app;
  if (app.texture_cache == nullptr) {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache;
    app.texture_cache->init();
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
  }
  return app;
}

void read_pixel_menu(const std::string& path) {
  pixel_app();
  s_gui_manager manager{nullptr};
  e_gui::t_s_gui_resource resource;
  auto* target = new e_gui::t_s_obj();
  const std::string base = path.substr(0, path.size() - 4);
  benchmark::DoNotOptimize(resource.load_menu_file(base.c_str(), &manager, target));
  manager.delete_tree(target);
}

void read_pixel_font(const std::string& path) {
  e_engine::s_font_cache& fonts = *pixel_app().font_cache;
  g_font_folder = std::filesystem::path(path).parent_path().string() + "/";
  const std::string name = std::filesystem::path(path).stem().string();
  if (fonts.load_font(name.c_str())) fonts.release_font(name.c_str());
}

std::string run_length_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {10, 20, 30, 255}), {32, true, true});
}

// A header of width x height and a body of one pixel: refused from its header,
// it costs its read; decoded, it would fail at once.
std::string claiming_tga(int width, int height) {
  std::string bytes = run_length_tga(1, 1);
  bytes[12] = char(width & 0xFF), bytes[13] = char(width >> 8);
  bytes[14] = char(height & 0xFF), bytes[15] = char(height >> 8);
  return bytes;
}

// Distinct files of the same bytes, as content naming many images would.
std::vector<std::string> copies(const std::string& stem, const std::string& bytes, int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) paths.push_back(write(stem + std::to_string(i) + ".tga", bytes));
  return paths;
}

// [rows]

void run(benchmark::State& state, const std::string& path, void (*read)(const std::string&)) {
  platform::set_log_sink([](const std::string&) {});
  for (auto _ : state) read(path);
  // The child measured inherits this heap: what the reader keeps (the INI
  // cache) is freed here first, so the child cannot reuse its pages.
  ini_clear_cache();
  state.counters["peak_MB"] = velmora_bench::peak_growth_mb([&] { read(path); });
  state.counters["file_MB"] = double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

using maker = std::string (*)(uint64_t);

// At the budget and one past it, written once.
void register_pair(const char* family, const s_content_budget& budget, const char* file, maker make,
                   void (*read)(const std::string&)) {
  for (uint64_t n : {budget.limit, budget.limit + 1}) {
    const std::string name = std::string(family) + (n == budget.limit ? "/at_budget" : "/past_budget");
    const std::string path = write(std::to_string(n) + "_" + file, make(n));
    benchmark::RegisterBenchmark(name.c_str(), [path, read](benchmark::State& state) { run(state, path, read); })
        ->Unit(benchmark::kMillisecond);
  }
}

// A file's bytes: the largest file of the kind the budget lets through, in
// the shape that costs its reader most, and a sparse file a hundred times
// the budget (refused from its size; nothing is read).
void register_bytes(const char* family, const s_content_budget& budget, const char* file, const std::string& at,
                    void (*read)(const std::string&)) {
  const std::string at_path = write(std::string("at_") + file, at);
  benchmark::RegisterBenchmark((std::string(family) + "/at_budget").c_str(),
                               [at_path, read](benchmark::State& state) { run(state, at_path, read); })
      ->Unit(benchmark::kMillisecond);
  const std::string past_path = write_sparse(std::string("past_") + file, "", budget.limit * 100);
  benchmark::RegisterBenchmark((std::string(family) + "/100x_budget").c_str(),
                               [past_path, read](benchmark::State& state) { run(state, past_path, read); })
      ->Unit(benchmark::kMillisecond);
}

// An XML file of exactly the budget's bytes: as many elements as the element
// budget lets through, each with attributes, the rest one element's text.
std::string xml_at_bytes_budget() {
  const uint64_t limit = cb::k_xml_file_bytes.limit;
  std::string text = "<r>" + repeated("<a b=\"1\" c=\"2\" d=\"3\" />", 100'000) + "<t>";
  const std::string tail = "</t></r>";
  text += std::string(limit - text.size() - tail.size(), 'x');
  return text + tail;
}

// An INI file of exactly the budget's bytes: one section of short keys, the
// looked-up key last.
std::string ini_at_bytes_budget() {
  const uint64_t limit = cb::k_ini_file_bytes.limit;
  std::string text = "[s]\n";
  const std::string last = "last=1\n";
  for (uint64_t i = 0; text.size() + 16 + last.size() < limit; ++i) text += "k" + std::to_string(i) + "=1\n";
  text += std::string(limit - text.size() - last.size(), '\n');
  return text + last;
}

std::string text_table_at_bytes_budget() {
  const uint64_t units = cb::k_text_table_file_bytes.limit / 2 - 1;
  std::u16string records;
  for (uint64_t i = 0; records.size() + 64 < units; ++i) {
    std::u16string key = u"key";
    for (char c : std::to_string(i)) key += static_cast<char16_t>(c);
    records += key + u"\tA text of the table, one of many\\nwith a break\r\n";
  }
  records += std::u16string(units - records.size() - 2, u' ') + u"\r\n";
  return utf16le(records);
}

std::string gui_menu(uint64_t n) { return gui_tree("scene", n); }

void register_pixels() {
  // The budget filled exactly by 1024 x 1024 images (4 MB each); past it, 2,000
  // sprites more, each naming a distinct 512 x 512 image (the images are not read).
  const int fit = int(cb::k_decoded_bytes_in_file.limit / (1024 * 1024 * 4));
  const std::vector<std::string> filling = copies("fill_", run_length_tga(1024, 1024), fit);
  const std::vector<std::string> past = copies("more_", claiming_tga(512, 512), 2000);
  auto menu = [](const std::string& name, const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::string xml = "<menu>";
    for (const auto* list : {&a, &b}) {
      for (const std::string& image : *list) xml += "<sprite img=\"" + image + "\">s</sprite>";
    }
    return write(name, xml + "</menu>");
  };
  const std::string at_menu = menu("pixels_at.xml", filling, {});
  const std::string past_menu = menu("pixels_past.xml", filling, past);
  benchmark::RegisterBenchmark("pixels/menu/at_budget",
                               [at_menu](benchmark::State& state) { run(state, at_menu, read_pixel_menu); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("pixels/menu/past_budget",
                               [past_menu](benchmark::State& state) { run(state, past_menu, read_pixel_menu); })
      ->Unit(benchmark::kMillisecond);
  // A font whose image is an atlas description of 200 pages of 4096 x 1024
  // (16 MB each; pieces of 256 x 256, the page limit without a device): the
  // real one is built first (pages are built from the last), the next is past
  // the budget and refused from its header, and the atlas with it.
  std::vector<std::string> pages = copies("page_claims_", claiming_tga(4096, 1024), 199);
  pages.push_back(write("page_real.tga", run_length_tga(4096, 1024)));
  std::string atlas = "<a cnt=\"1\"><atlas_set w=\"256\" h=\"256\" cnt=\"200\">";
  for (size_t i = 0; i < pages.size(); ++i) {
    atlas += "<atlas bmp=\"" + pages[i] + "\" cnt=\"1\"><tex img=\"0,0,256,256\" atl=\"0,0,256,256\" name=\"p" +
             std::to_string(i) + "\" /></atlas>";
  }
  write("pixel_pages.xml", atlas + "</atlas_set></a>");
  const std::string font =
      write("pixel_font.xml", "<font cnt=\"1\" img=\"pixel_pages.xml\"><g code=\"65\" r=\"0,0,8,8\" w=\"8\" /></font>");
  benchmark::RegisterBenchmark("pixels/atlas_font/past_budget",
                               [font](benchmark::State& state) { run(state, font, read_pixel_font); })
      ->Unit(benchmark::kMillisecond);
}

// [device pages] A menu whose one sprite names an atlas of 1024 x 1024 pages
// over one 4 x 4 image, loaded and drawn once on the recording renderer with a
// 1024 page limit (it keeps every device texture as the page's own pixels, as
// the device would hold them): the file's device budget filled exactly, and
// 1,000 pages, refused at the page past it before any texture is made.

void read_page_menu(const std::string& path) {
  pixel_app();
  velmora_test::recording_graph::device_settings device;
  device.max_texture_width = 1024;
  device.max_texture_height = 1024;
  velmora_test::recording_graph graph(800, 600, device);
  graph.device_ready = 1;
  s_gui_manager manager{nullptr};
  e_gui::t_s_gui_resource resource;
  auto* target = new e_gui::t_s_obj();
  const std::string base = path.substr(0, path.size() - 4);
  benchmark::DoNotOptimize(resource.load_menu_file(base.c_str(), &manager, target));
  if (target->child_count > 0) {
    e_engine::s_texture_cache::upload_texture(static_cast<e_gui::t_s_sprite*>(target->children[0])->texture, false);
  }
  manager.delete_tree(target);
}

void register_pages() {
  const std::string tiny = write("page_tiny.tga", run_length_tga(4, 4));
  const int fit = int(cb::k_device_bytes_in_file.limit / (1024 * 1024 * 4));
  for (int pages : {fit, 1000}) {
    const std::string stem = "pages_" + std::to_string(pages);
    const std::string atlas_path = (folder() / (stem + ".xml")).string();
    std::string atlas = "<a cnt=\"1\"><atlas_set w=\"1024\" h=\"1024\" cnt=\"" + std::to_string(pages) + "\">";
    for (int i = 0; i < pages; ++i) {
      atlas += "<atlas bmp=\"" + tiny + "\" cnt=\"1\"><tex img=\"" + std::to_string(4 * i) + ",0," +
               std::to_string(4 * i + 4) + ",4\" atl=\"0,0,4,4\" name=\"" + atlas_path + "\" /></atlas>";
    }
    write(stem + ".xml", atlas + "</atlas_set></a>");
    const std::string menu = write(stem + "_menu.xml", "<menu><sprite img=\"" + atlas_path + "\">s</sprite></menu>");
    const std::string name = pages == fit ? "pages/atlas_menu/at_budget" : "pages/atlas_menu/1000_pages";
    benchmark::RegisterBenchmark(name.c_str(), [menu](benchmark::State& state) { run(state, menu, read_page_menu); })
        ->Unit(benchmark::kMillisecond);
  }
}

int register_all() {
  register_bytes("bytes/xml", cb::k_xml_file_bytes, "big.xml", xml_at_bytes_budget(), read_xml);
  register_bytes("bytes/ini", cb::k_ini_file_bytes, "big.ini", ini_at_bytes_budget(), read_ini);
  const std::string ini_path = (folder() / "at_big.ini").string();
  using lookup_fn = void (*)(const std::string&);
  const std::pair<const char*, lookup_fn> lookups[] = {{"ini/lookup/indexed", lookup_indexed},
                                                       {"ini/lookup/scanned", lookup_scanned}};
  for (const auto& [name, lookup] : lookups) {
    benchmark::RegisterBenchmark(name, [ini_path, lookup = lookup](benchmark::State& state) {
      platform::set_log_sink([](const std::string&) {});
      lookup(ini_path);
      for (auto _ : state) lookup(ini_path);
    })->Unit(benchmark::kMicrosecond);
  }
  register_bytes("bytes/text_table", cb::k_text_table_file_bytes, "texts.txt", text_table_at_bytes_budget(),
                 read_text_table);
  register_pair("xml/elements", cb::k_xml_nodes, "nodes.xml", xml_elements, read_xml);
  register_pair("xml/attributes", cb::k_xml_attributes, "attributes.xml", xml_attributes, read_xml);
  register_pair("xml/nesting", cb::k_xml_depth, "deep.xml", xml_nesting, read_xml);
  register_pair("gui/nodes", cb::k_gui_nodes, "scene.xml", gui_menu, read_menu);
  register_pair("anim/sequences", cb::k_anim_sequences, "seq.xml", anim_sequences, read_animations);
  register_pair("anim/tracks", cb::k_anim_tracks, "tracks.xml", anim_tracks, read_animations);
  register_pair("anim/keys", cb::k_anim_keys, "keys.xml", anim_keys, read_animations);
  register_pair("text/records", cb::k_text_records, "records.txt", text_records, read_text_table);
  register_pair("text/length", cb::k_text_length, "long.txt", text_length, read_text_table);
  register_pair("font/glyphs", cb::k_font_glyphs, "glyphs.xml", font_glyphs, read_font);
  register_pair("atlas/entries", cb::k_atlas_entries, "atlas.xml", atlas_entries, read_atlas);
  register_pixels();
  register_pages();
  return 0;
}

const int k_registered = register_all();

}  // namespace

BENCHMARK_MAIN();
