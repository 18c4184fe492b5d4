// One 10 ms step of a story slide of 300 objects (120 sheet sprites stepping
// cells, 90 texts, 45 controllers each starting and stopping a slave sprite):
// c_anim_widget::update and c_anim_widget::draw, through the tests' recording
// renderer (CPU work only) and through the real OpenGL device (offscreen
// window, each frame finished on the GPU). The slide is generated and loaded
// through the loader, as the game loads its slides; the update-only row shows
// the player's share. Goal: well under 1 ms per step on the recording renderer.
// Counters: microseconds per step, objects in the slide.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/render/graph_dx7.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "slide_show/anim_widget.h"
#include "testkit/device_renderer.h"
#include "testkit/recording_graph.h"
#include "testkit/utf16_bytes.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;

constexpr int k_width = 800;
constexpr int k_height = 600;
constexpr int k_sprites = 120;
constexpr int k_texts = 90;
constexpr int k_controllers = 45;  // each with one slave sprite
// 120 sprites plus 90 texts plus 45 controllers, each counted with its slave sprite: 120 + 90 + 2
// × 45 = 300, the figure reported as the objects counter.
constexpr int k_objects = k_sprites + k_texts + 2 * k_controllers;

// Every pixel is white with alpha 0xC0, so each image drawn from it is translucent; only its size
// differs between the sheet and the font image.
std::string white_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {0xFF, 0xFF, 0xFF, 0xC0}), {32, false, true});
}

// A path that cannot be opened is passed over without error, so the failure only shows when the
// loader later reads that file.
void write(const std::filesystem::path& path, const std::string& bytes) {
  FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Images, a font and the generated slide in a folder of their own.
struct slide_files {
  // The folder name carries the process id so that two benchmark processes do not share files;
  // sheet must be set before make_slide runs, because the slide names the sheet by that full path.
  slide_files() {
    folder = std::filesystem::temp_directory_path() / ("velmora_bench_slide_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    sheet = (folder / "sheet.tga").string();
    write(sheet, white_tga(32, 256));
    write(folder / "f.tga", white_tga(16, 8));
    write(folder / "f.xml",
          "<font img=\"f.tga\" cnt=\"2\" ascent=\"6\" descent=\"2\" leading=\"1\">"
          "<g r=\"0,0,4,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"97\" />"
          "<g r=\"4,0,8,8\" w=\"5\" _o=\"1\" o_=\"1\" code=\"98\" /></font>");
    slide = make_slide();
  }
  // The error_code overload keeps remove_all from throwing out of a destructor when the folder is
  // already gone or busy.
  ~slide_files() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  // The root's keys at 0 and 100000 hold the slide open. Sprites sit 20 to a row, 40 px apart, in
  // rows 50 px apart: sprite 25 lands at 200;50. texture_clip is to_string of a bool, so "1" for
  // every third sprite and "0" for the rest. Each sprite steps texture_cell from 0;0 to 0;8 over
  // eight frames and loops.
  std::string make_slide() const {
    const std::string quad = "quad=\"0;0;32;0;32;32;0;32\"";
    std::string xml = "<body><object id=\"root\"><animation ftl=\"1\"><key frame=\"0\" /><key frame=\"100000\" />"
                      "</animation><childs>";
    for (int i = 0; i < k_sprites; ++i) {
      const std::string x = std::to_string((i % 20) * 40), y = std::to_string((i / 20) * 50);
      xml += "<object id=\"s" + std::to_string(i) + "\" texture=\"" + sheet + "\" rows=\"8\" texture_clip=\"" +
             std::to_string(i % 3 == 0) + "\"><animation ftl=\"0.05\" loop=\"1\"><key frame=\"0\" position=\"" + x +
             ";" + y + "\" texture_cell=\"0;0\" clip_rect=\"0;0;32;16\" " + quad +
             " /><key frame=\"8\" texture_cell=\"0;8\" angle=\"0.3\" clip_rect=\"0;0;32;32\" position=\"" + x + ";" +
             y + "\" " + quad + " /></animation></object>";
    }
    // Texts sit six to a row, 130 px apart, in rows 18 px apart from y 300, and drift 10 px right
    // while fading in: text 7 goes from 130;318 to 140;318. The text attribute alternates between
    // the two keys of the text table, and text_align cycles -1, 0, 1.
    for (int i = 0; i < k_texts; ++i) {
      const std::string y = std::to_string(300 + (i / 6) * 18);
      xml += "<object id=\"t" + std::to_string(i) + "\" type=\"text\" font=\"f\" text=\"" +
             (i % 2 ? "chapter" : "story") + "\" text_align=\"" + std::to_string(i % 3 - 1) +
             "\"><animation ftl=\"0.1\" loop=\"1\"><key frame=\"0\" color=\"255,255,255,0\" position=\"" +
             std::to_string((i % 6) * 130) + ";" + y +
             "\" quad=\"0;0;120;0;120;16;0;16\" /><key frame=\"10\" color=\"255,255,255,255\" position=\"" +
             std::to_string((i % 6) * 130 + 10) + ";" + y + "\" quad=\"0;0;120;0;120;16;0;16\" /></animation></object>";
    }
    // Each controller cN sends command 1 at frame 2 and command 2 at frame 8 to its own slave kN,
    // which is declared among its childs. Slaves sit 15 to a row, 50 px apart, in rows 30 px apart
    // from y 500.
    for (int i = 0; i < k_controllers; ++i) {
      const std::string n = std::to_string(i);
      xml += "<object id=\"c" + n + "\" type=\"controller\"><animation ftl=\"0.05\" loop=\"1\"><key frame=\"0\" />"
             "<key frame=\"2\" cntrl_cmd=\"1\" cntrl_object=\"k" + n + "\" /><key frame=\"8\" cntrl_cmd=\"2\" "
             "cntrl_object=\"k" + n + "\" /><key frame=\"10\" /></animation><childs><object id=\"k" + n +
             "\" slave=\"1\" texture=\"" + sheet + "\" draw_mode=\"1\"><animation ftl=\"0.02\" loop=\"1\">"
             "<key frame=\"0\" position=\"" + std::to_string((i % 15) * 50) + ";" + std::to_string(500 + (i / 15) * 30) +
             "\" " + quad + " /><key frame=\"5\" scale=\"1.5;1.5\" " + quad + " /></animation></object></childs></object>";
    }
    return xml + "</childs></object></body>";
  }

  std::filesystem::path folder;
  std::string sheet;
  std::string slide;
};

// The application's caches over whichever renderer is g_graph.
struct slide_world {
  // Order matters here. The font folder and g_app are set before the caches are built, and the
  // texture cache exists before the font cache that is given it. The first failure returns false
  // and leaves the cleanup to the destructor.
  bool start(const slide_files& files) {
    saved_folder = g_font_folder;
    g_font_folder = files.folder.string() + "/";
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    if (!app.texture_cache->init()) return false;
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
    if (!app.font_cache->load_font("f")) return false;
    app.text_table = new s_text_table();
    // Lines are a key, a tab and a text, ended by CRLF and encoded as UTF-16LE. The texts use only
    // a, b and spaces, and a and b are the two glyphs f.xml defines (codes 97 and 98).
    const std::string texts = velmora_test::utf16le(u"chapter\tab ba ab ba\r\nstory\tba ab ba ab ab\r\n");
    if (!app.text_table->load_from_memory(texts.data(), texts.size(), "texts.txt")) return false;
    widget = std::make_unique<e_slide_show::c_anim_widget>();
    if (!widget->load_scene_from_memory(files.slide.data(), files.slide.size(), "bench slide")) return false;
    widget->root().play(true);
    // 100 steps of 10 make one second of play, long enough that the measured steps run in a steady
    // state.
    for (int i = 0; i < 100; ++i) step();  // past the first keys: steady state
    return true;
  }
  void step() {
    const uint8_t colour[4] = {255, 255, 255, 255};
    // The host colour and the dirty flag are set again before every update, so each measured step
    // does the same work.
    widget->root().set_host_color(colour);
    widget->root().set_dirty();
    widget->update(10);
  }
  ~slide_world() {
    // The widget goes first, then the caches, the font cache before the texture cache it was
    // given. The globals are cleared and the font folder is put back.
    widget.reset();
    delete app.text_table;
    delete app.font_cache;
    delete app.texture_cache;
    app.text_table = nullptr;
    app.font_cache = nullptr;
    app.texture_cache = nullptr;
    e_engine::g_app = nullptr;
    g_font_folder = saved_folder;
  }

  app_type app;
  std::unique_ptr<e_slide_show::c_anim_widget> widget;
  std::string saved_folder;
};

void report(benchmark::State& state) {
  // A rate of iterations × 1e-6 per second, inverted, is microseconds per step: 1,000 steps in 0.5
  // s report 500.
  state.counters["us_per_step"] = benchmark::Counter(1e-6 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["objects"] = k_objects;
}

void BM_slide_update_only(benchmark::State& state) {
  // Locals are destroyed in reverse order, so the world goes before the renderer, and the files,
  // with their folder, go last.
  slide_files files;
  velmora_test::recording_graph graph(k_width, k_height);
  slide_world world;
  if (!world.start(files)) {
    state.SkipWithError("slide not loaded");
    return;
  }
  for (auto _ : state) world.step();
  report(state);
}

void BM_slide_update_and_draw_recording(benchmark::State& state) {
  slide_files files;
  velmora_test::recording_graph graph(k_width, k_height);
  slide_world world;
  if (!world.start(files)) {
    state.SkipWithError("slide not loaded");
    return;
  }
  for (auto _ : state) {
    world.step();
    graph.clear_records();
    world.widget->draw();
  }
  report(state);
  // Records are cleared before each draw, so this counts the draws of the last frame only.
  state.counters["draws"] = static_cast<double>(graph.draws.size());
}


void BM_slide_update_and_draw_device(benchmark::State& state) {
  slide_files files;
  velmora_test::device_renderer device(k_width, k_height, L"slide show");
  if (!device.ready()) {
    state.SkipWithError("no device");
    return;
  }
  e_engine::s_graph_dx7& graph = device.graph();
  {
    slide_world world;  // its textures go back before the device is released
    if (!world.start(files)) {
      state.SkipWithError("slide not loaded");
    } else {
      // Counting starts after start(), so warm-up frames are left out; kAvgIterations divides the
      // count by the iterations, giving draw calls per step.
      const uint64_t calls_before = graph.device_draw_calls();
      for (auto _ : state) {
        world.step();
        graph.begin_frame();
        graph.set_default_states();
        world.widget->draw();
        graph.end_frame();
        graph.finish();
      }
      report(state);
      state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(graph.device_draw_calls() - calls_before),
                                                        benchmark::Counter::kAvgIterations);
    }
  }
}

}  // namespace

// With no Arg, each row runs once on the one fixed 300-object slide.
BENCHMARK(BM_slide_update_only)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_slide_update_and_draw_recording)->Unit(benchmark::kMicrosecond);
// The GPU works beside the CPU: wall-clock time is what a frame costs.
BENCHMARK(BM_slide_update_and_draw_device)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
