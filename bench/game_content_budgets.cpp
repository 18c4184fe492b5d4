// The game readers at their content budgets and past them: a menu of particle
// layers, story slides of many objects or keys, profile.dat of many users,
// the inlay's level file, an arcade wall file of a full cell. Each row loads
// (or refuses) one file made by testkit/content_budget_files.h and frees what
// it made; goal: under 1 s and under 64 MB of peak growth whatever the file
// asks. Counters: peak_MB (bench/peak_growth.h, one load in a forked child),
// file_MB.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "arcade/wall_grid.h"
#include "bench/peak_growth.h"
#include "effects/particle_widgets.h"
#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "game_shell/profile_store.h"
#include "mini_games/mini_game_4/level_file.h"
#include "platform/log.h"
#include "slide_show/anim_widget.h"
#include "testkit/content_budget_files.h"

namespace {

namespace budgets = content_budgets;
namespace fs = std::filesystem;

fs::path folder() { return fs::temp_directory_path() / ("velmora_bench_budgets_" + std::to_string(getpid())); }

std::string write(const std::string& name, const std::string& bytes) {
  fs::create_directories(folder());
  const fs::path path = folder() / name;
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// [loads] Each reads the file and lets go of everything it made.

void load_menu(const std::string& path) {
  register_particle_widgets();
  s_xml_document document;
  e_gui::t_s_gui_resource resource;
  s_gui_manager manager;
  auto* screen = new e_gui::t_s_obj();
  document.load(path.c_str());
  resource.load_menu_document(document, path.c_str(), &manager, screen);
  for (int i = 0; i < 10; ++i) e_gui::update_children(screen, 10);  // 0.1 s of the menu
  manager.delete_tree(screen);
}

void load_slide(const std::string& path) {
  e_slide_show::c_anim_widget widget;
  widget.load_scene(path.c_str());
}

void load_profile(const std::string& path) {
  s_profile_store store(nullptr);
  store.load(path.c_str());
}

void load_inlay(const std::string& path) {
  mini_game_4::s_level_file level;
  mini_game_4::load_level_file(path.c_str(), "inlay", &level);
}

void load_walls(const std::string& map) {
  cWallGrid grid;
  build_walls(grid, 4000, 3000, map.c_str());
}

// Writes the file once (again before each load when the load moves it aside),
// times the loads and measures one load's peak growth.
void run(benchmark::State& state, const std::string& name, const std::string& bytes,
         const std::function<void(const std::string&)>& load, bool moves_the_file = false) {
  platform::set_log_sink([](const std::string&) {});  // the refusals' lines
  const std::string written = write(name, bytes);
  std::string path = written;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wrf") == 0)
    path = written.substr(0, written.size() - 4) + ".map";
  for (auto _ : state) {
    if (moves_the_file) {
      state.PauseTiming();
      write(name, bytes);
      state.ResumeTiming();
    }
    load(path);
  }
  if (moves_the_file) write(name, bytes);
  state.counters["peak_MB"] = velmora_bench::peak_growth_mb([&] { load(path); });
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
  platform::set_log_sink({});
  fs::remove_all(folder());
}

using namespace velmora_test;

void BM_particles_one_layer_at_the_cap(benchmark::State& state) {
  run(state, "layer.xml",
      particle_layers_menu(1, budgets::k_particles_in_layer.limit, budgets::k_particle_emitters_in_layer.limit),
      load_menu);
}
// 255 layers at their cap whose emitters ask for far more than the pool each
// step: the pool fills in the first one and every later birth is refused.
void BM_particles_255_layers_filling_the_pool(benchmark::State& state) {
  std::string xml = "<menu>";
  for (int i = 0; i < 255; ++i) {
    xml += "<part_layer max_part=\"" + std::to_string(budgets::k_particles_in_layer.limit) +
           "\" max_emitter=\"1\">l" + std::to_string(i) +
           "<part_emitter part_rate=\"1e9\" part_min_time=\"100000\">e</part_emitter></part_layer>";
  }
  run(state, "full.xml", xml + "</menu>", load_menu);
}
void BM_particles_255_layers_asking_a_billion(benchmark::State& state) {
  run(state, "layers.xml", particle_layers_menu(255, 1000000000, 1000000000), load_menu);
}
void BM_particles_255_layers_at_a_layers_cap(benchmark::State& state) {
  run(state, "layers.xml",
      particle_layers_menu(255, budgets::k_particles_in_layer.limit, budgets::k_particle_emitters_in_layer.limit),
      load_menu);
}
void BM_slide_objects_at_the_budget(benchmark::State& state) {
  run(state, "objects.xml", slide_of_objects(budgets::k_slide_objects.limit), load_slide);
}
void BM_slide_100000_objects(benchmark::State& state) {
  run(state, "objects.xml", slide_of_objects(100000), load_slide);
}
void BM_slide_keys_at_the_budget(benchmark::State& state) {
  run(state, "keys.xml", slide_of_keys(budgets::k_slide_keys.limit), load_slide);
}
void BM_slide_keys_past_the_budget(benchmark::State& state) {
  run(state, "keys.xml", slide_of_keys(budgets::k_slide_keys.limit + 1), load_slide);
}
void BM_slide_1000000_keys(benchmark::State& state) { run(state, "keys.xml", slide_of_keys(1000000), load_slide); }
void BM_profile_users_at_the_budget(benchmark::State& state) {
  run(state, "profile.dat", profile_of_users(budgets::k_profile_users.limit), load_profile);
}
void BM_profile_1000000_users(benchmark::State& state) {
  run(state, "profile.dat", profile_of_users(1000000), load_profile, true);
}
void BM_profile_saved_game_at_the_budget(benchmark::State& state) {
  run(state, "profile.dat", profile_with_saved_game(budgets::k_saved_game_bytes.limit), load_profile);
}
// The largest profile the save writes: every user the users budget holds, and
// more saved games at their budget than the file's bytes hold, which the save
// itself cuts to those that fit.
std::string largest_profile_the_save_writes() {
  platform::set_log_sink([](const std::string&) {});  // the saved games left out
  s_profile_store store(nullptr);
  const uint64_t users = budgets::k_profile_users.limit;
  const size_t game = budgets::k_saved_game_bytes.limit;
  const std::string saved(game, '\0');
  for (uint64_t i = 0; i < users; ++i) {
    const std::u16string name = user_name(i);
    store.create_user(std::wstring(name.begin(), name.end()).c_str());
  }
  for (uint64_t i = 0; i <= budgets::k_profile_file_bytes.limit / game; ++i) {
    const std::u16string name = user_name(i);
    auto stream = std::make_unique<s_mem_stream>(game, false);
    stream->write_bytes(saved.data(), game);
    store.find_user(std::wstring(name.begin(), name.end()).c_str())->set_saved_game(std::move(stream), game);
  }
  std::string bytes = store.to_bytes();
  platform::set_log_sink({});
  return bytes;
}
void BM_profile_largest_the_save_writes(benchmark::State& state) {
  run(state, "profile.dat", largest_profile_the_save_writes(), load_profile);
}
void BM_inlay_records_at_the_budget(benchmark::State& state) {
  run(state, "board.lev", inlay_level_of(budgets::k_inlay_records.limit), load_inlay);
}
void BM_inlay_1000000_records(benchmark::State& state) { run(state, "board.lev", inlay_level_of(1000000), load_inlay); }
void BM_walls_one_cell_at_the_budget(benchmark::State& state) {
  run(state, "walls.wrf", walls_in_one_cell(budgets::k_walls_in_one_cell.limit), load_walls);
}
void BM_walls_one_cell_past_the_budget(benchmark::State& state) {
  run(state, "walls.wrf", walls_in_one_cell(budgets::k_walls_in_one_cell.limit + 1), load_walls);
}

}  // namespace

BENCHMARK(BM_particles_one_layer_at_the_cap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_particles_255_layers_filling_the_pool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_particles_255_layers_asking_a_billion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_particles_255_layers_at_a_layers_cap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_slide_objects_at_the_budget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_slide_100000_objects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_slide_keys_at_the_budget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_slide_keys_past_the_budget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_slide_1000000_keys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_profile_users_at_the_budget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_profile_1000000_users)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_profile_saved_game_at_the_budget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_profile_largest_the_save_writes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_inlay_records_at_the_budget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_inlay_1000000_records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_walls_one_cell_at_the_budget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_walls_one_cell_past_the_budget)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
