// The game on the demo content, headless (SDL's offscreen video, dummy audio,
// a simulated clock that moves 10 ms per frame): start-up to the first frame
// of the main menu with an empty splash folder and a windowed profile (goal
// under 0.5 s); entering a level: its scene built, its module imported and
// on_create run, cold (each level's first entry) and warm (goal under 100 ms);
// the main thread's CPU per frame (update and draw) on a jigsaw and on two
// hidden-object levels, on the largest collect board refilling over level 11,
// on the largest tile board (32 x 32, rockets and wires) kept refilling over
// a level, on the largest pipe board playing round after round, on 30 fish
// in the air over level 12 and on the hook game in play over level 13 (goals
// under 2 ms); resident memory after each of the 20 levels played through in
// order (goal under 150 MB, and flat from level to level).
// Counters: milliseconds per entry, resident megabytes after each level; after
// the 20th the process's own (anonymous) share, the GL driver's share, the heap
// in use and the free heap the allocator still holds.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "effects/particle_widgets.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/menu.h"
#include "engine_library/render/graph.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/graph_dx7.h"
#include "game_shell/app/game_app.h"
#include "game_shell/profile_store.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/screens/hero.h"
#include "game_shell/screens/level_screen.h"
#include "game_shell/screens/menu_common.h"
#include "game_shell/screens/menu_slideshow.h"
#include "game_shell/script/python_host.h"
#include "mini_games/mini_game_11/ceil.h"
#include "mini_games/mini_game_11/mini_game_11.h"
#include "mini_games/mini_game_3/mini_game_3.h"
#include "mini_games/mini_game_4/elevator.h"
#include "mini_games/mini_game_4/figure.h"
#include "mini_games/mini_game_4/mini_game_4.h"
#include "mini_games/mini_game_4/piece_field.h"
#include "mini_games/mini_game_6/hook.h"
#include "mini_games/mini_game_6/mini_game_6.h"
#include "mini_games/mini_game_7/mini_game_7.h"
#include "mini_games/mini_game_8/mini_game_8.h"
#include "mini_games/mini_game_9/mini_game_9.h"
#include "mini_games/tile_board.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/window.h"
#include "program/all_games.h"
#include "testkit/profile_bytes.h"

namespace {

namespace fs = std::filesystem;

// Time moves only when a frame is stepped; sleeps pass at once.
class frame_clock final : public platform::clock_source {
 public:
  void advance(uint32_t ms) { m_ms += ms; }
  uint32_t tick_ms() override { return static_cast<uint32_t>(m_ms); }
  bool counter(int64_t* value) override {
    *value = static_cast<int64_t>(m_ms) * 1000;
    return true;
  }
  bool counter_frequency(int64_t* per_second) override {
    *per_second = 1000000;
    return true;
  }
  void sleep(int ms) override {
    if (ms > 0) m_ms += static_cast<uint64_t>(ms);
  }

 private:
  uint64_t m_ms = 1000;
};

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// One "Rss..." line of /proc/self/status in megabytes (kB there), 0 when absent.
double status_mb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.compare(0, prefix.size(), prefix) == 0) return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
  }
  return 0.0;
}

// Resident megabytes of the mappings of the GL driver: its libraries (Mesa's
// drivers, LLVM for the software rasteriser, the GL dispatch) and the device
// files it maps. Its heap allocations are counted with the process's heap.
double driver_mb() {
  static const char* const names[] = {"_dri.so", "libgallium", "libLLVM", "libGLX_mesa", "libEGL_mesa",
                                      "libglapi", "libdrm", "/dev/dri/"};
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool driver = false;
  double kb = 0.0;
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    // A mapping's header starts with its address range ("7f..-7f.. r-xp ...").
    const bool header = std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ');
    if (header) {
      driver = false;
      for (const char* name : names) driver = driver || line.find(name) != std::string::npos;
    } else if (driver && line.compare(0, 4, "Rss:") == 0) {
      kb += std::strtod(line.c_str() + 4, nullptr);
    }
  }
  return kb / 1024.0;
}

// Free heap the allocator keeps (in its arenas, not given back to the system).
double heap_free_mb() { return static_cast<double>(mallinfo2().fordblks) / (1024.0 * 1024.0); }
// Heap in use, every thread's arena (ours, the interpreter's and the GL driver's).
double heap_used_mb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double resident_mb() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The process's content folder (the demo's data without splash pictures, the
// current folder), data and runtime folders, drivers and clock, made once.
class game_host {
 public:
  static game_host& get() {
    static game_host host;
    return host;
  }

  // A windowed profile with one user "Bench" at the given level, no saved game.
  void write_profile(int level) {
    using namespace velmora_test;
    write_file(m_profile, profile(header(1, u"Bench", 1, 1, 0.5f, 0.7f), record(u"Bench", level, "")));
  }

  // One program start: the app (g_app) and init_game; false when it failed.
  bool start() {
    stop();
    ini_clear_cache();
    platform::clear_message_queue();
    m_app = std::make_unique<s_game_app>();
    e_engine::g_app = m_app.get();
    m_app->windowed = 1;
    return m_app->init_game();
  }
  void stop() {
    if (!m_app) return;
    m_app->shutdown();
    m_app.reset();
    e_engine::g_app = nullptr;
    platform::clear_message_queue();
  }

  // One frame: 10 ms, the queued messages, the tick.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      m_clock.advance(10);
      platform::window_message message;
      while (platform::peek_message(&message, true)) {
        if (message.message == platform::wm_quit) continue;
        platform::translate_message(message);
        platform::dispatch_message(message);
      }
      m_app->tick();
    }
  }
  std::string current_name() const {
    const e_gui::t_s_obj* screen = m_app && m_app->gui_manager ? m_app->gui_manager->current_screen() : nullptr;
    return screen ? screen->name : std::string();
  }
  bool step_until_screen(const char* name, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (current_name() == name) return true;
      step();
    }
    return current_name() == name;
  }
  // The level screen, current, with the scene of level index `level` (its
  // root is named after its module, "level_<level + 1>").
  bool step_until_level(int level, int limit) {
    const std::string scene = "level_" + std::to_string(level + 1);
    for (int i = 0; i < limit; ++i) {
      if (g_level_screen && g_level_screen->level_scene && g_level_screen->level_scene->name == scene &&
          m_app->gui_manager->current_screen() == g_level_screen) {
        return true;
      }
      step();
    }
    return false;
  }
  // The story slide's skip button, as a click on it reports itself, once the
  // slide screen takes it (it is current and has finished opening).
  bool skip_slide(int limit) {
    for (int i = 0; i < limit; ++i) {
      auto* slideshow =
          dynamic_cast<s_menu_slideshow*>(menu_find_live_screen(m_app->gui_manager->root, "slideshow_menu"));
      e_gui::t_s_obj* button = slideshow ? e_gui::t_s_obj::find_child(slideshow, "btn_over") : nullptr;
      if (button && m_app->gui_manager->current_screen() == slideshow) {
        slideshow->on_child_event(e_gui::gui_event_click, button);
        if (slideshow->done) return true;
      }
      step();
    }
    return false;
  }

  s_game_app& app() { return *m_app; }

 private:
  game_host() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_folder = fs::temp_directory_path() / ("velmora_bench_game_" + std::to_string(getpid()));
    fs::create_directories(m_folder / "content");
    fs::create_directories(m_folder / "home" / "data");
    fs::create_directories(m_folder / "home" / "runtime");
    setenv("XDG_DATA_HOME", (m_folder / "home" / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_folder / "home" / "runtime").c_str(), 1);
    const fs::path demo = fs::path(VELMORA_SOURCE_DIR) / "demo" / "data";
    for (const auto& entry : fs::recursive_directory_iterator(demo)) {
      if (!entry.is_regular_file()) continue;
      const fs::path relative = fs::relative(entry.path(), demo);
      // An empty splash folder: the sequence hands over to loading at once.
      if (relative.parent_path() == "splash" && relative.extension() == ".jpg") continue;
      write_file(m_folder / "content" / "data" / relative, file_bytes(entry.path()));
    }
    m_profile = m_folder / "home" / "data" / "Velmora Studio" / "Velmora" / "profile.dat";
    fs::current_path(m_folder / "content");
    m_previous_clock = platform::set_clock_source(&m_clock);
    platform::set_active_override(true);
    platform::set_message_box_hook([](const std::wstring&, const std::wstring&) {});
    // The game logs every file it loads; the figures are the output here.
    platform::set_log_sink([](const std::string&) {});
    register_particle_widgets();
    register_balloon_tags();
    register_game_shell_tags();
    register_all_game_tags();
  }
  ~game_host() {
    stop();
    platform::set_clock_source(m_previous_clock);
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(m_folder, ignored);
  }

  fs::path m_folder;
  fs::path m_profile;
  frame_clock m_clock;
  platform::clock_source* m_previous_clock = nullptr;
  std::unique_ptr<s_game_app> m_app;
};

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Draw calls the device has sent so far (0 without the real renderer).
uint64_t device_draw_calls() {
  const auto* graph = dynamic_cast<const e_engine::s_graph_dx7*>(g_graph);
  return graph ? graph->device_draw_calls() : 0;
}

// Once per process: every app after the first finds it running and leaves it
// (it cannot be restarted), as in the game, where the one app starts it.
void BM_interpreter_start(benchmark::State& state) {
  game_host::get();
  for (auto _ : state) {
    const bool started = script_host::start();
    if (!started) state.SkipWithError("the interpreter did not start");
  }
}
BENCHMARK(BM_interpreter_start)->Iterations(1)->Unit(benchmark::kMillisecond);

// One call of a trivial script function: through script_host::call (watched by
// the watchdog: two atomic stores and a clock read) beside the bare
// PyObject_CallObject of the same function.
void BM_script_call(benchmark::State& state) {
  game_host::get();
  if (!script_host::start() || !script_host::run_statement("def bench_echo(a):\n    return a\n")) {
    state.SkipWithError("the interpreter did not start");
    return;
  }
  PyObject* echo = PyDict_GetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), "bench_echo");
  PyObject* args = Py_BuildValue("(i)", 1);
  const bool watched = state.range(0) == 1;
  for (auto _ : state) {
    PyObject* result = watched ? script_host::call(echo, args, "bench", "echo") : PyObject_CallObject(echo, args);
    benchmark::DoNotOptimize(result);
    Py_XDECREF(result);
  }
  Py_DECREF(args);
  state.SetLabel(watched ? "script_host::call (watched)" : "PyObject_CallObject (bare)");
}
BENCHMARK(BM_script_call)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// The app made, init_game, frames stepped until the main menu is current, and
// its first frame drawn. Shutdown is outside the measured time.
void BM_start_to_main_menu(benchmark::State& state) {
  game_host& host = game_host::get();
  host.write_profile(0);
  int frames = 0;
  for (auto _ : state) {
    if (!host.start()) {
      state.SkipWithError("init_game failed");
      break;
    }
    frames = 0;
    while (host.current_name() != "main_menu" && frames < 1000) {
      host.step();
      ++frames;
    }
    host.app().draw_frame();
    state.PauseTiming();
    if (host.current_name() != "main_menu") state.SkipWithError("no main menu");
    host.stop();
    state.ResumeTiming();
  }
  // Game time the screens' fades take on the way (10 ms a frame): at the
  // real pace the first frame of the menu comes no earlier than that.
  state.counters["game_ms_to_menu"] = frames * 10;
}
BENCHMARK(BM_start_to_main_menu)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Opens the level screen for the user's level over the main menu the way the
// slide show hands over (the level screen's build: menu file, scene file,
// module import, on_create, saved game), timed; then closes it, untimed.
// -1 when the level screen or its scene was not built.
double enter_level_ms(game_host& host, int level) {
  g_profile_store->current_user()->level = level;
  g_profile_store->current_user()->drop_saved_game();
  const auto start = std::chrono::steady_clock::now();
  host.app().switch_menu("main_menu", "game_menu", new s_menu_game_interface(), true);
  const double ms = ms_since(start);
  if (!g_level_screen || !g_level_screen->level_scene) return -1.0;
  host.step(1);
  host.app().switch_menu("game_menu", "main_menu", nullptr, true);
  host.step(40);
  return ms;
}

bool start_at_main_menu(game_host& host, benchmark::State& state) {
  host.write_profile(0);
  if (!host.start() || !host.step_until_screen("main_menu", 1000) || !g_profile_store ||
      !g_profile_store->current_user()) {
    state.SkipWithError("no main menu with a user");
    return false;
  }
  host.step(60);
  return true;
}

// Each level's first entry in this process: its module is imported for the first time.
void BM_enter_level_first_time(benchmark::State& state) {
  game_host& host = game_host::get();
  if (!start_at_main_menu(host, state)) return;
  for (auto _ : state) {
    double total = 0.0;
    double worst = 0.0;
    for (int level = 0; level < s_user_record::k_last_level; ++level) {
      const double ms = enter_level_ms(host, level);
      if (ms < 0.0) {
        state.SkipWithError("a level was not built");
        return;
      }
      total += ms;
      worst = std::max(worst, ms);
    }
    state.counters["mean_ms"] = total / s_user_record::k_last_level;
    state.counters["worst_ms"] = worst;
  }
  host.stop();
}
BENCHMARK(BM_enter_level_first_time)->Iterations(1)->Unit(benchmark::kMillisecond);

// Entering level N again (the module is imported already: Python keeps it).
void BM_enter_level(benchmark::State& state) {
  game_host& host = game_host::get();
  if (!start_at_main_menu(host, state)) return;
  const int level = static_cast<int>(state.range(0));
  double total = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const double ms = enter_level_ms(host, level);
    if (ms < 0.0) {
      state.SkipWithError("the level was not built");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    state.ResumeTiming();
  }
  state.counters["ms_per_entry"] = total / static_cast<double>(state.iterations());
  host.stop();
}
BENCHMARK(BM_enter_level)->Arg(0)->Arg(9)->Arg(19)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The largest collect board over demo level 11, refilling: eight cells of the
// greatest count (64 marbles each, 512 in all) over the demo's board, and one
// marble dropped on its own cell every frame, so the squeeze and the births
// never stop. The main thread's CPU per frame (goal under 2 ms).
std::string largest_collect_board() {
  std::string xml = "<collect_game rc_field=\"180,90,640,330\">collect_bench"
                    "<sprite img=\"data\\img\\levels\\l11\\collect_board.jpg\" "
                    "rect=\"0,600,0,0,800,600,800,0\">board</sprite>";
  for (int i = 0; i < 8; ++i) {
    const int left = 20 + i * 96;
    char cell[512];
    std::snprintf(cell, sizeof cell,
                  "<collect_ceil img=\"data\\img\\levels\\l11\\collect_bowl.tga\" "
                  "img_ball=\"data\\img\\levels\\l11\\collect_marble.tga\" cnt=\"%d\" "
                  "color=\"255,%d,%d,%d\" rect=\"%d,472,%d,372,%d,472,%d,372\">bowl_%d</collect_ceil>",
                  mini_game_11::k_max_balls, 80 + 20 * i, 200 - 15 * i, 60 + 25 * i, left, left, left + 90, left + 90, i);
    xml += cell;
  }
  return xml + "</collect_game>";
}

void BM_collect_board_frame(benchmark::State& state) {
  game_host& host = game_host::get();
  host.write_profile(10);
  if (!host.start() || !host.step_until_screen("main_menu", 1000)) {
    state.SkipWithError("no main menu");
    return;
  }
  host.app().switch_menu("main_menu", "slideshow_menu", new s_menu_slideshow(), false);
  if (!host.skip_slide(200) || !host.step_until_level(10, 400)) {
    state.SkipWithError("the level did not open");
    return;
  }
  host.step(200);
  const std::string xml = largest_collect_board();
  s_xml_document document;
  auto* board = document.load_from_memory(xml.data(), xml.size())
                    ? dynamic_cast<mini_game_11::s_mini_game*>(
                          create_scene_from_document(document, "collect_bench.xml", g_level_screen->level_scene))
                    : nullptr;
  if (!board) {
    state.SkipWithError("the board did not build");
    return;
  }
  board->activate(1);
  // Every record born and flown into the field.
  host.step(900);
  size_t next = 0;
  int drops = 0;
  for (auto _ : state) {
    // The next live marble (cell by cell) goes to its own bowl.
    const size_t total = board->cells.size() * mini_game_11::k_max_balls;
    for (size_t tries = 0; tries < total; ++tries, ++next) {
      mini_game_11::s_ceil* cell = board->cells[(next / mini_game_11::k_max_balls) % board->cells.size()];
      mini_game_11::s_ball& ball = cell->balls[next % mini_game_11::k_max_balls];
      if (ball.state != mini_game_11::ball_wandering) continue;
      float at[2] = {ball.pos[0], ball.pos[1]};
      board->on_mouse_down(at, e_gui::mouse_left);
      if (board->held != nullptr) {
        mini_game_11::s_ceil* own = board->held->cell;
        float bowl[2] = {own->pivot[0], own->pivot[1]};
        board->on_mouse_move(bowl);
        board->on_mouse_up(bowl, e_gui::mouse_left);
        ++drops;
      }
      ++next;
      break;
    }
    host.step();
  }
  state.counters["drops"] = drops;
  host.stop();
}
BENCHMARK(BM_collect_board_frame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// One frame (update steps and the paced draw) of a demo level that stands
// still after its fade-in: the main thread's CPU time. Level index 0 is a
// jigsaw; 2 and 19 are hidden-object scenes with every object still to find
// (the panel, its icons, hidden menus and parts all in the tree).
void BM_level_frame(benchmark::State& state) {
  game_host& host = game_host::get();
  host.write_profile(static_cast<int>(state.range(0)));
  if (!host.start() || !host.step_until_screen("main_menu", 1000)) {
    state.SkipWithError("no main menu");
    return;
  }
  host.app().switch_menu("main_menu", "slideshow_menu", new s_menu_slideshow(), false);
  if (!host.skip_slide(200) || !host.step_until_level(static_cast<int>(state.range(0)), 400)) {
    state.SkipWithError("the level did not open");
    return;
  }
  // Past the fade-in and the goal balloon's first seconds; the draw rate has settled.
  host.step(500);
  const uint64_t calls_before = device_draw_calls();
  for (auto _ : state) host.step();
  state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(device_draw_calls() - calls_before),
                                                    benchmark::Counter::kAvgIterations);
  host.stop();
}
BENCHMARK(BM_level_frame)->Arg(0)->Arg(2)->Arg(19)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The fishing game over demo level 12 with every fish up: the demo's five
// kinds six times over (30 fish), all of them allowed in the air at once and
// launched without a pause, so every frame steps and draws 30 flights (and
// relaunches each one that lands). The main thread's CPU per frame (goal
// under 2 ms).
std::string busiest_fishing_scene() {
  std::string xml = "<catch_game cnt_catch=\"1000\" cnt_simul=\"30\" time_next_fish=\"0\" "
                    "rect_where_fly=\"0,150,800,320\">fishing_bench"
                    "<sprite img=\"data\\img\\levels\\l12\\fishing_pond.jpg\" "
                    "rect=\"0,600,0,0,800,600,800,0\">pond</sprite>"
                    "<show_catch_object rect=\"324,460,324,386,476,460,476,386\">show</show_catch_object>";
  for (int i = 0; i < 30; ++i) {
    char fish[256];
    std::snprintf(fish, sizeof fish,
                  "<catch_object img=\"data\\img\\levels\\l12\\fishing_fish_%d.tga\" "
                  "rect=\"0,48,0,0,96,48,96,0\">fish_%d</catch_object>",
                  i % 5, i);
    xml += fish;
  }
  return xml + "<text>count</text></catch_game>";
}

void BM_fishing_frame(benchmark::State& state) {
  game_host& host = game_host::get();
  host.write_profile(11);
  if (!host.start() || !host.step_until_screen("main_menu", 1000)) {
    state.SkipWithError("no main menu");
    return;
  }
  host.app().switch_menu("main_menu", "slideshow_menu", new s_menu_slideshow(), false);
  if (!host.skip_slide(200) || !host.step_until_level(11, 400)) {
    state.SkipWithError("the level did not open");
    return;
  }
  host.step(200);
  const std::string xml = busiest_fishing_scene();
  s_xml_document document;
  auto* pond = document.load_from_memory(xml.data(), xml.size())
                   ? dynamic_cast<mini_game_3::s_mini_game_3*>(
                         create_scene_from_document(document, "fishing_bench.xml", g_level_screen->level_scene))
                   : nullptr;
  if (!pond) {
    state.SkipWithError("the pond did not build");
    return;
  }
  pond->activate(1);
  // One launch a step: every fish is up after 30.
  host.step(100);
  int most_in_flight = 0;
  const uint64_t calls_before = device_draw_calls();
  for (auto _ : state) {
    host.step();
    most_in_flight = std::max(most_in_flight, pond->in_flight);
  }
  state.counters["in_flight"] = most_in_flight;
  state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(device_draw_calls() - calls_before),
                                                    benchmark::Counter::kAvgIterations);
  host.stop();
}
BENCHMARK(BM_fishing_frame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The hook game of demo level 13 in play over its level: the demo's seabed,
// claw and five treasures (loc_13_2), the claw shot again whenever it swings
// and every treasure it brings in laid back where it lay (so the game is never
// won and closed), so each frame steps a flying or hauling claw with its rope
// and draws the whole scene. The main thread's CPU per frame (goal under 2 ms).
void BM_hook_frame(benchmark::State& state) {
  game_host& host = game_host::get();
  host.write_profile(12);
  if (!host.start() || !host.step_until_screen("main_menu", 1000)) {
    state.SkipWithError("no main menu");
    return;
  }
  host.app().switch_menu("main_menu", "slideshow_menu", new s_menu_slideshow(), false);
  if (!host.skip_slide(200) || !host.step_until_level(12, 400) || !g_level_screen) {
    state.SkipWithError("the level did not open");
    return;
  }
  host.step(200);
  auto* game = dynamic_cast<mini_game_6::s_mini_game*>(
      create_scene_object("data\\menu\\levels\\loc_13_2", g_level_screen->level_scene));
  if (!game || !game->hook || game->objects.empty()) {
    state.SkipWithError("the hook game was not built");
    return;
  }
  game->activate(1);
  host.step(100);
  int shots = 0;
  const uint64_t calls_before = device_draw_calls();
  for (auto _ : state) {
    for (mini_game_6::s_catch_object* treasure : game->objects) {
      if (treasure->caught == 0) continue;
      treasure->caught = 0;
      treasure->visible = 1;
      treasure->current_frame.translation.x = 0.0f;
      treasure->current_frame.translation.y = 0.0f;
      treasure->update(0);
      treasure->update_render_state();
    }
    if (game->hook->state == mini_game_6::hook_swinging) {
      float at[2] = {400.0f, 300.0f};
      game->on_mouse_down(at, e_gui::mouse_left);
      ++shots;
    }
    host.step();
  }
  state.counters["shots"] = shots;
  state.counters["brought"] = game->brought;
  state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(device_draw_calls() - calls_before),
                                                    benchmark::Counter::kAvgIterations);
  host.stop();
}
BENCHMARK(BM_hook_frame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The inlay puzzle of demo level 15 with a full chute: the demo's scene
// opened over its level, stepped until the chute holds what its 400-pixel
// fill allows, then a piece held and swept between the tray and the brazier
// (drawn twice there) while the rest wait and the glow pulses; every 50th
// frame a fresh piece is dropped on the free cell it fits (the cells jump
// out and fall), until the tray is empty. The main thread's CPU per frame
// (goal under 2 ms).
void BM_inlay_frame(benchmark::State& state) {
  game_host& host = game_host::get();
  host.write_profile(14);
  if (!host.start() || !host.step_until_screen("main_menu", 1000)) {
    state.SkipWithError("no main menu");
    return;
  }
  host.app().switch_menu("main_menu", "slideshow_menu", new s_menu_slideshow(), false);
  if (!host.skip_slide(200) || !host.step_until_level(14, 400)) {
    state.SkipWithError("the level did not open");
    return;
  }
  host.step(200);
  auto* inlay = dynamic_cast<mini_game_4::s_mini_game_4*>(
      create_scene_object("data\\menu\\levels\\loc_15_2", g_level_screen->level_scene));
  if (!inlay || !inlay->conveyor || !inlay->board) {
    state.SkipWithError("the inlay did not build");
    return;
  }
  inlay->activate(1);
  // The first piece needs 300 steps to slide to the foot of the chute.
  host.step(600);
  const size_t waiting = inlay->conveyor->pieces.size();
  int frame = 0, laid = 0;
  for (auto _ : state) {
    if (!inlay->held && !inlay->conveyor->pieces.empty()) {
      float c[2];
      mini_game_4::triangle_centroid(inlay->conveyor->pieces.front()->triangles.front(), c);
      inlay->on_mouse_down(c, e_gui::mouse_left);
    }
    if (inlay->held && ++frame % 50 == 0) {
      // The first free cell of the held piece's first triangle's orientation, aimed as a player aims.
      const bool down = mini_game_4::triangle_points_down(inlay->held->triangles.front());
      for (auto& [key, cell] : inlay->board->cells) {
        if (cell.state != mini_game_4::cell_on_board ||
            mini_game_4::triangle_points_down(cell.record->triangle) != down) continue;
        float cc[2], first[2];
        mini_game_4::triangle_centroid(cell.record->triangle, cc);
        mini_game_4::triangle_centroid(inlay->held->triangles.front(), first);
        float at[2] = {cc[0] + inlay->offset_x - (first[0] - inlay->held->x),
                       cc[1] + inlay->offset_y - (first[1] - inlay->held->y)};
        inlay->on_mouse_move(at);
        if (inlay->drop(at)) {
          ++laid;
          break;
        }
      }
    } else if (inlay->held) {
      float at[2] = {frame % 2 == 0 ? 300.0f : 620.0f, frame % 2 == 0 ? 250.0f : 440.0f};
      inlay->on_mouse_move(at);
    }
    host.step();
  }
  state.counters["waiting"] = static_cast<double>(waiting);
  state.counters["laid"] = laid;
  host.stop();
}
BENCHMARK(BM_inlay_frame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The largest pipe board (32 x 32 pieces of the demo's art, 12 pixels apart)
// opened over level 5 and played round and round: the countdown cut short,
// the water flooding every piece (each piece opens to all its neighbours and
// the exit's bottom), the win, then a failure's pause, shrink, reshuffle and
// growth, and the pieces laid out again. The main thread's CPU per frame,
// averaged over whole rounds (goal under 2 ms).
void lay_pipe_plumbing(mini_game_9::s_mini_game* game) {
  for (mini_game_9::s_cell& c : game->cells) {
    c.doors[0] = c.col > 0;
    c.doors[1] = c.row > 0;
    c.doors[2] = c.col + 1 < game->col;
    c.doors[3] = c.row + 1 < game->row || c.col == game->exit_cell[0];
  }
}

void BM_pipe_board_frame(benchmark::State& state) {
  game_host& host = game_host::get();
  host.write_profile(4);
  if (!host.start() || !host.step_until_screen("main_menu", 1000)) {
    state.SkipWithError("no main menu");
    return;
  }
  host.app().switch_menu("main_menu", "slideshow_menu", new s_menu_slideshow(), false);
  if (!host.skip_slide(200) || !host.step_until_level(4, 400)) {
    state.SkipWithError("level 5 did not open");
    return;
  }
  host.step(300);
  std::string xml = "<trubo_game col=\"32\" row=\"32\" h_g=\"12\" v_g=\"12\" x_off=\"214\" y_off=\"40\" b=\"16,0\" "
                    "e=\"16,31\">bench_pipes";
  const char* const kinds[] = {"vertical", "horizontal", "corner_tr", "corner_rb", "corner_bl", "corner_lt", "cross"};
  for (const char* kind : kinds) {
    xml += std::string("<ceil_type img=\"data\\img\\levels\\l05\\pipe_") + kind + ".tga\" img_water=\"data\\img\\levels\\l05\\water_" +
           kind + ".tga\" door=\"1,1,1,1\">" + kind + "</ceil_type>";
  }
  xml += "<trubo_button rect=\"700,540,700,500,790,540,790,500\">start</trubo_button></trubo_game>";
  s_xml_document document;
  auto* game = document.load_from_memory(xml.data(), xml.size(), "", "bench_pipes")
                   ? dynamic_cast<mini_game_9::s_mini_game*>(
                         create_scene_from_document(document, "bench_pipes.xml", g_level_screen->level_scene))
                   : nullptr;
  if (!game || !game->is_playable()) {
    state.SkipWithError("the board was not built");
    return;
  }
  game->activate(1);
  lay_pipe_plumbing(game);
  game->water_timer.step_size = 1.5f;
  host.step(50);
  int rounds = 0;
  for (auto _ : state) {
    host.step();
    if (game->won != 0) {
      // The next round begins with a failed attempt's pause and reshuffle.
      game->won = 0;
      game->on_child_event(game_event_item_2, nullptr);
      ++rounds;
    } else if (!game->reset.is_running() && game->source < 0 && game->water_timer.step_size != 1.5f) {
      lay_pipe_plumbing(game);
      game->water_timer.step_size = 1.5f;
    }
  }
  state.counters["rounds"] = rounds;
  host.stop();
}
BENCHMARK(BM_pipe_board_frame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The largest tile board (32 x 32 tiles 18 apart, the demo's art) opened over
// level 4 and kept refilling: whenever every tile rests, the whole board burns
// at once, so most frames step falling, fading tiles, run searches on landings
// and draw the full grid. Arg 0 rockets, 1 wires. The main thread's CPU per frame.
std::string largest_board(bool wires) {
  const std::string game = wires ? "rocket_game_2" : "rocket_game";
  const std::string tile = wires ? "rock_elem_type_2" : "rock_elem_type";
  const std::string folder = wires ? "data\\img\\levels\\wires\\" : "data\\img\\levels\\rockets\\";
  std::string xml = "<" + game + " col=\"32\" row=\"32\" v_g=\"18\" h_g=\"18\" x_off=\"121\" y_off=\"21\">board";
  const char* kinds[4][2] = {{"straight", "0,1,0,1"}, {"corner", "0,1,1,0"}, {"tee", "1,1,1,0"}, {"cross", "1,1,1,1"}};
  for (const auto& k : kinds) {
    xml += "<" + tile + " img=\"" + folder + k[0] + ".tga\" door=\"" + k[1] + "\">" + k[0] + "</" + tile + ">";
  }
  if (wires) {
    xml += "<rock_lamp img=\"" + folder + "lamp.tga\" rows=\"2\">lamp</rock_lamp>";
  } else {
    xml += "<rocket_type img=\"" + folder + "rocket_red.tga\">rocket</rocket_type>";
    xml += "<fitil_type img=\"" + folder + "fuse.tga\">fuse</fitil_type>";
  }
  return xml + "</" + game + ">";
}

void BM_tile_board_refill(benchmark::State& state) {
  game_host& host = game_host::get();
  host.write_profile(3);
  if (!host.start() || !host.step_until_screen("main_menu", 1000)) {
    state.SkipWithError("no main menu");
    return;
  }
  host.app().switch_menu("main_menu", "slideshow_menu", new s_menu_slideshow(), false);
  if (!host.skip_slide(200) || !host.step_until_level(3, 400)) {
    state.SkipWithError("the level did not open");
    return;
  }
  host.step(300);
  const std::string xml = largest_board(state.range(0) == 1);
  s_xml_document document;
  auto* board = document.load_from_memory(xml.data(), xml.size())
                    ? dynamic_cast<tile_board::s_board*>(
                          create_scene_from_document(document, "board.xml", g_level_screen->level_scene))
                    : nullptr;
  if (!board || !board->dealt()) {
    state.SkipWithError("the board was not built");
    return;
  }
  board->activate(1);
  host.step(50);
  int64_t burns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool resting = true;
    for (const tile_board::s_cell& c : board->cells) resting = resting && c.state == tile_board::cell_resting;
    if (resting) {
      for (tile_board::s_cell& c : board->cells) {
        c.connected = 1;
        c.burn_left = 0.0f;
      }
      ++burns;
    }
    state.ResumeTiming();
    host.step();
  }
  state.counters["board_burns"] = static_cast<double>(burns);
  host.stop();
}
BENCHMARK(BM_tile_board_refill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// One frame of the largest boards over a hidden-object level: arg 0 the card
// game at 32 x 32 (1,024 cards drawn, one pair turning), arg 1 the demo's
// jumping game kept at 30 figures in the air (every free slot thrown again
// before each frame). Goal under 2 ms of main-thread CPU per frame.
void BM_board_frame(benchmark::State& state) {
  game_host& host = game_host::get();
  host.write_profile(state.range(0) == 0 ? 8 : 9);
  if (!host.start() || !host.step_until_screen("main_menu", 1000)) {
    state.SkipWithError("no main menu");
    return;
  }
  host.app().switch_menu("main_menu", "slideshow_menu", new s_menu_slideshow(), false);
  if (!host.skip_slide(200) || !host.step_until_level(state.range(0) == 0 ? 8 : 9, 400) || !g_level_screen) {
    state.SkipWithError("the level did not open");
    return;
  }
  const bool cards = state.range(0) == 0;
  if (cards) {
    std::string xml =
        "<cards_game img_sark=\"data\\img\\levels\\l09\\cards\\back.tga\" col=\"32\" row=\"32\" h_g=\"25\" "
        "v_g=\"18\" x_off=\"12\" y_off=\"10\">bench_cards";
    for (int k = 0; k < 8; ++k) {
      xml += "<card_type img=\"data\\img\\levels\\l09\\cards\\face_" + std::to_string(k) + ".tga\">f" +
             std::to_string(k) + "</card_type>";
    }
    write_file(fs::current_path() / "data" / "menu" / "levels" / "bench_cards.xml", xml + "</cards_game>");
  }
  s_game_basis* board =
      as_game(create_scene_object(cards ? "data\\menu\\levels\\bench_cards" : "data\\menu\\levels\\loc_10_2",
                                  g_level_screen->level_scene));
  if (!board) {
    state.SkipWithError("the board was not built");
    return;
  }
  board->activate(1);
  host.step(100);
  auto* jumper = dynamic_cast<mini_game_8::s_mini_game*>(board);
  auto* card_game = dynamic_cast<mini_game_7::s_mini_game*>(board);
  for (auto _ : state) {
    if (jumper) {
      while (jumper->flying_count() < mini_game_8::k_figure_slots) jumper->launch();
    } else if (card_game && card_game->first == nullptr) {
      // Keeps one card turning (and turning back) so the state table runs.
      float p[2] = {card_game->slots[0].x, card_game->slots[0].y};
      card_game->on_mouse_down(p, -1);
    }
    host.step();
  }
  host.stop();
}
BENCHMARK(BM_board_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// All 20 levels in order as a player goes: slide (skipped), level, a second
// of play, the win, the banners cut short by the countdown's end, the next
// slide. Resident memory after each level.
void BM_play_all_levels(benchmark::State& state) {
  game_host& host = game_host::get();
  for (auto _ : state) {
    // Before the app: the process with the interpreter and what earlier rows left.
    state.counters["rss_mb_before_start"] = resident_mb();
    host.write_profile(0);
    if (!host.start() || !host.step_until_screen("main_menu", 1000)) {
      state.SkipWithError("no main menu");
      return;
    }
    state.counters["rss_mb_at_menu"] = resident_mb();
    state.counters["rss_anon_mb_at_menu"] = status_mb("RssAnon");
    host.app().switch_menu("main_menu", "slideshow_menu", new s_menu_slideshow(), false);
    for (int level = 0; level < s_user_record::k_last_level; ++level) {
      if (!host.skip_slide(200) || !host.step_until_level(level, 400)) {
        state.SkipWithError("a level did not open");
        return;
      }
      s_menu_game_interface* screen = g_level_screen;
      host.step(100);
      screen->level_scene->set_won();
      host.step(100);
      screen->end_charge.remaining = 0.0f;
      screen->start_next_slideshow();
      if (!host.step_until_screen("slideshow_menu", 200)) {
        state.SkipWithError("no slide after a level");
        return;
      }
      char name[32];
      std::snprintf(name, sizeof name, "rss_mb_after_%02d", level + 1);
      state.counters[name] = resident_mb();
    }
    // The split after the last level: the process's own memory (heap,
    // textures in CPU memory, the driver's buffers) and the mapped files (the
    // libraries, the GL driver's among them, count with the pages they touched).
    state.counters["rss_anon_mb_after_20"] = status_mb("RssAnon");
    state.counters["rss_file_mb_after_20"] = status_mb("RssFile");
    state.counters["rss_driver_mb_after_20"] = driver_mb();
    state.counters["heap_used_mb_after_20"] = heap_used_mb();
    state.counters["heap_free_mb_after_20"] = heap_free_mb();
    // The most pixels one screen drew in one frame, in frames of the logical
    // size: the demo's largest beside content_budgets::k_screen_draw_screens.
    if (g_graph && g_graph->screen_width > 0) {
      state.counters["busiest_screen_frames"] = static_cast<double>(g_graph->screen_draws.most_pixels()) /
                                                (static_cast<double>(g_graph->screen_width) * g_graph->screen_height);
    }
    host.stop();
    state.counters["rss_mb_after_exit"] = resident_mb();
  }
}
BENCHMARK(BM_play_all_levels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
