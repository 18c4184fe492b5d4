// Loading an arcade map: a 4000 x 3000 map of 10,000 instances (8,000 plain,
// 2,000 dynamic and active) in four layers of three parallaxes, and 2,000 walls
// in its wall file, 10 or 11 in each cell of its wall grid. Rows: load_map from the files (our goal: under 20 ms),
// load_map_bytes from memory (no map file read), and the peer read_whole_file
// of the same map alone (what the disk costs). No images: those are decoded
// beforehand in the games, so the row is the reader, grids and walls only.
// Then three hostile maps, written byte by byte from the file layout (not by
// our writer), each loaded or refused and shown in under 100 ms with under
// 64 MB of heap kept: 400 layers each with a parallax of its own, 16,000
// instances followed by 16,000 plain ones of the same image in one cell
// (shown, sent out of view and shown again), and a chain of 65,535 folders
// each inside the one before, with an active unit at the bottom. And two
// hostile wall files beside an empty map of the largest size, loaded or
// refused in under 1 s with under 64 MB kept: a million tiny walls in one cell
// (refused), and the largest still accepted, the wall budget's worth filed
// in two cells each, every cell holding its budget.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arcade/context.h"
#include "arcade/decor.h"
#include "arcade/property_ids.h"
#include "arcade/wall_grid.h"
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

// [hostile maps] Little-endian bytes as the file layout gives them.

struct map_bytes {
  std::string out;
  void u8(uint8_t v) { out.push_back(char(v)); }
  void u16(uint16_t v) { u8(uint8_t(v)), u8(uint8_t(v >> 8)); }
  void u32(uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); }
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  void text(const char* t) { out.append(t, std::strlen(t) + 1); }
  // A record's length field, filled in by end() with the bytes from it on.
  size_t begin() {
    const size_t at = out.size();
    u32(0);
    return at;
  }
  void end(size_t at) {
    const uint32_t length = uint32_t(out.size() - at);
    for (int k = 0; k < 4; ++k) out[at + k] = char(length >> (8 * k));
  }
  // Magic, version 3 (no options block), a zero header, the size.
  void head(int32_t width, int32_t height) {
    out.append("MAP_V3.0", 8);
    u8(3);
    out.append(128, '\0');
    u32(uint32_t(width));
    u32(uint32_t(height));
  }
  // The 30 fixed bytes: parent index, then four corners of 7 colour bytes.
  void fixed(uint16_t parent) {
    u16(parent);
    for (int k = 0; k < 4; ++k) out.append("\xff\xff\xff\xff\0\0\0", 7);
  }
  void prop_u8(uint16_t id, uint8_t v) { u16(id), u8(6), u8(v); }
  void prop_float(uint16_t id, float v) { u16(id), u8(7), f32(v); }
  void prop_text(uint16_t id, const char* v) { u16(id), u8(9), text(v); }
  void proto(int16_t type, bool dynamic_active, const char* image) {
    const size_t at = begin();
    u16(uint16_t(type));
    if (dynamic_active) prop_u8(2, 1), prop_u8(3, 1);
    if (image) prop_text(13, image);
    end(at);
  }
  // An instance at (x, y) with a box of w x h centred on it.
  void instance(uint16_t proto_index, uint16_t parent, float x, float y, float w, float h) {
    const size_t at = begin();
    u16(proto_index);
    fixed(parent);
    prop_float(39, x), prop_float(40, y), prop_float(41, -w / 2), prop_float(42, -h / 2);
    prop_float(43, w), prop_float(44, h);
    end(at);
  }
  // A layer record: its prototype part (type 1) and its instance part.
  void layer(const char* name, float px, float py, uint16_t first, uint16_t count) {
    size_t at = begin();
    u16(1);
    end(at);
    at = begin();
    u16(0);
    fixed(0);
    text(name);
    u16(count);
    for (uint16_t i = 0; i < count; ++i) u16(uint16_t(first + i));
    prop_float(55, px), prop_float(56, py);
    end(at);
  }
};

// 400 layers, each with a parallax of its own, on the largest map.
std::string many_parallaxes() {
  map_bytes m;
  m.head(65535, 65535);
  m.u16(0);  // prototypes
  m.u16(0), m.u16(0);
  m.u16(400);
  for (int i = 0; i < 400; ++i) m.layer("far", 0.5f + float(i) / 1000.0f, 1.0f, 1, 0);
  return m.out;
}

// 16,000 instances of a type the factory makes, then 16,000 plain ones (made
// from the pool first, so of lower serials), one image, all in one cell.
std::string mixed_cell() {
  constexpr uint16_t k_each = 16000;
  map_bytes m;
  m.head(4000, 4000);
  m.u16(2);
  m.proto(300, false, "tile");
  m.proto(200, false, "tile");
  m.u16(k_each), m.u16(k_each);
  for (int i = 0; i < 2 * k_each; ++i) m.instance(i < k_each ? 0 : 1, 0, 10.0f + float(i % 100), 20.0f, 8, 8);
  m.u16(1);
  m.layer("player", 1.0f, 1.0f, 1, 2 * k_each);
  return m.out;
}

// 65,534 folders, each inside the one before, and an active unit in the last.
std::string folder_chain() {
  constexpr uint16_t k_count = 65535;
  map_bytes m;
  m.head(2000, 2000);
  m.u16(2);
  m.proto(type_id::k_folder, false, nullptr);
  m.proto(300, true, nullptr);
  m.u16(k_count), m.u16(0);
  for (uint32_t i = 1; i < k_count; ++i) m.instance(0, uint16_t(i - 1), 0, 0, 0, 0);
  m.instance(1, k_count - 1, 0, 0, 16, 16);
  m.u16(1);
  m.layer("player", 1.0f, 1.0f, k_count, 1);
  return m.out;
}

size_t heap_in_use() { return mallinfo2().uordblks; }
// With the blocks the allocator maps on their own (the large arrays of walls and entries).
size_t heap_and_maps_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Loads (or refuses) the bytes and shows the map: the view on the map, one
// step, the view far away and back. Counters: the heap the loaded world
// keeps, the file's size, whether it loaded.
void load_hostile(benchmark::State& state, const std::string& bytes) {
  register_decor_types();
  // The refusal's line becomes the row's label.
  static std::string last_line;
  last_line.clear();
  platform::set_log_sink([](const std::string& line) { last_line = line; });
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  cContext context;
  bool loaded = false;
  size_t kept = 0;
  for (auto _ : state) {
    const size_t before = heap_in_use();
    loaded = context.world->load_map_bytes("hostile.map", data, bytes.size());
    context.world->set_all_alive();
    context.world->jump_view({0, 0});
    context.step_world();
    context.world->move_view({30000, 30000});
    context.world->move_view({0, 0});
    const size_t after = heap_in_use();
    kept = after > before ? after - before : 0;
    state.PauseTiming();
    context.world->world_reset();  // the next round starts from an empty world
    state.ResumeTiming();
  }
  state.counters["heap_MB"] = double(kept) / (1024.0 * 1024.0);
  state.counters["file_KB"] = double(bytes.size()) / 1024.0;
  state.counters["loaded"] = loaded ? 1 : 0;
  if (!loaded) state.SetLabel(last_line.substr(0, 100));
  platform::set_log_sink({});
}

// A wall file as its layout gives it: version, count, 21-byte records.
std::string wall_file(const std::vector<cWall>& walls) {
  map_bytes m;
  m.u8(3);
  m.u32(uint32_t(walls.size()));
  for (const cWall& w : walls) m.f32(w.x0), m.f32(w.y0), m.f32(w.x1), m.f32(w.y1), m.u32(0), m.u8(w.flags);
  return m.out;
}

std::string million_walls_in_one_cell() {
  std::vector<cWall> walls(1000000, cWall{10.0f, 10.0f, 10.05f, 10.0f, 0, wall_flag::k_solid, 0});
  return wall_file(walls);
}

// The wall budget's worth, each across 2 cells of a row of the 256 x 256
// cells: every cell holds its budget of 16, 2^20 entries in all.
std::string widest_walls_accepted() {
  std::vector<cWall> walls;
  for (uint32_t i = 0; i < cWallGrid::k_wall_budget; ++i) {
    const float x = -32758.0f + float(i % 128 * 2) * 256.0f, y = -32758.0f + float(i / 128 % 256) * 256.0f;
    walls.push_back({x, y, x + 256.0f, y, 0, wall_flag::k_solid, 0});
  }
  return wall_file(walls);
}

// As load_hostile, from files: an empty map of the largest size and the wall
// file beside it.
void load_hostile_walls(benchmark::State& state, const std::string& walls) {
  map_bytes m;
  m.head(65535, 65535);
  m.u16(0), m.u16(0), m.u16(0), m.u16(0);  // prototypes, instances, layers
  const std::string path = (folder().path / "walls.map").string();
  write_whole_file(path.c_str(), m.out.data(), m.out.size());
  write_whole_file(wall_file_path(path).c_str(), walls.data(), walls.size());
  static std::string last_line;
  last_line.clear();
  platform::set_log_sink([](const std::string& line) { last_line = line; });
  cContext context;
  size_t kept = 0, kept_walls = 0;
  int64_t entries = 0;
  for (auto _ : state) {
    const size_t before = heap_and_maps_in_use();
    context.world->load_map(path.c_str());
    context.world->jump_view({0, 0});
    context.step_world();
    const size_t after = heap_and_maps_in_use();
    kept = std::max(kept, after > before ? after - before : 0);  // the first round: later ones reuse it
    state.PauseTiming();
    kept_walls = context.world->walls.walls.size();
    entries = context.world->walls.entry_total;
    context.world->world_reset();
    state.ResumeTiming();
  }
  state.counters["heap_MB"] = double(kept) / (1024.0 * 1024.0);
  state.counters["file_KB"] = double(walls.size()) / 1024.0;
  state.counters["walls"] = double(kept_walls);
  state.counters["entries"] = double(entries);
  if (!last_line.empty()) state.SetLabel(last_line.substr(0, 100));
  platform::set_log_sink({});
}

void hostile_400_parallaxes(benchmark::State& state) { load_hostile(state, many_parallaxes()); }
BENCHMARK(hostile_400_parallaxes)->Unit(benchmark::kMillisecond);

void hostile_16000_and_16000_in_one_cell(benchmark::State& state) { load_hostile(state, mixed_cell()); }
BENCHMARK(hostile_16000_and_16000_in_one_cell)->Unit(benchmark::kMillisecond);

void hostile_chain_of_65535_folders(benchmark::State& state) { load_hostile(state, folder_chain()); }
BENCHMARK(hostile_chain_of_65535_folders)->Unit(benchmark::kMillisecond);

void hostile_walls_1000000_in_one_cell(benchmark::State& state) {
  load_hostile_walls(state, million_walls_in_one_cell());
}
BENCHMARK(hostile_walls_1000000_in_one_cell)->Unit(benchmark::kMillisecond);

void hostile_walls_widest_accepted(benchmark::State& state) { load_hostile_walls(state, widest_walls_accepted()); }
BENCHMARK(hostile_walls_widest_accepted)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
