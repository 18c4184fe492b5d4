// Loading an arcade map: a 1600 x 1200 map of 10,000 instances (8,000 plain,
// 2,000 dynamic and active) in four layers of three parallaxes, and 2,000 walls
// in its wall file. Rows: load_map from the files (our goal: under 20 ms),
// load_map_bytes from memory (no map file read), and the peer read_whole_file
// of the same map alone (what the disk costs). No images: those are decoded
// beforehand in the games, so the row is the reader, grids and walls only.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "arcade/context.h"
#include "arcade/world.h"
#include "bench/arcade_bench_maps.h"
#include "effects/ini_services.h"
#include "platform/log.h"

namespace {

const arcade_bench::bench_folder& folder() {
  static const arcade_bench::bench_folder made;
  return made;
}

const std::string& map_path() {
  static const std::string path = arcade_bench::write_map(folder(), "load.map", arcade_bench::map_plan{});
  return path;
}

void load_map_from_files(benchmark::State& state) {
  cContext context;
  for (auto _ : state) benchmark::DoNotOptimize(context.world->load_map(map_path().c_str()));
  state.counters["instances"] = context.world->instances.count();
  state.counters["walls"] = static_cast<double>(context.world->walls.walls.size());
}
BENCHMARK(load_map_from_files)->Unit(benchmark::kMillisecond);

void load_map_from_memory(benchmark::State& state) {
  unsigned char* bytes = nullptr;
  const size_t size = read_whole_file(map_path().c_str(), &bytes);
  cContext context;
  for (auto _ : state) benchmark::DoNotOptimize(context.world->load_map_bytes(map_path().c_str(), bytes, size));
  std::free(bytes);
}
BENCHMARK(load_map_from_memory)->Unit(benchmark::kMillisecond);

void peer_read_whole_file(benchmark::State& state) {
  for (auto _ : state) {
    unsigned char* bytes = nullptr;
    benchmark::DoNotOptimize(read_whole_file(map_path().c_str(), &bytes));
    std::free(bytes);
  }
}
BENCHMARK(peer_read_whole_file)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
