// Generated arcade maps for the arcade benchmarks, written through the map
// writer into a temporary folder: plain sprites scattered over the map, a few
// dynamic ones, layers of several parallaxes, and optionally a wall file.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "arcade/layer.h"
#include "arcade/map_writer.h"
#include "arcade/property_ids.h"
#include "arcade/wall_grid.h"
#include "effects/ini_services.h"
#include "engine_library/formats/mem_stream.h"

namespace arcade_bench {

struct map_plan {
  int32_t width = 4000, height = 3000;
  int plain = 8000;    // type 200, static
  int dynamic = 2000;  // type 300, dynamic and active
  int walls = 2000;
  std::vector<float> parallaxes = {0.0f, 0.5f, 1.0f, 1.0f};
};

// A fixed-seed generator, so every run measures the same map.
struct lcg {
  uint32_t state = 12345;
  float next(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
  }
};

inline std::string map_bytes(const map_plan& plan) {
  s_mem_stream out(0, true);
  map_write_head(out, 3, nullptr, nullptr, plan.width, plan.height);
  cProto protos[2] = {cProto(200), cProto(300)};
  protos[1].flags = proto_flag::k_dynamic | proto_flag::k_active;
  out.write_u16(2);
  map_write_proto(out, protos[0], {});
  map_write_proto(out, protos[1], {prop::k_flag_dynamic, prop::k_flag_active});
  out.write_u16(static_cast<uint16_t>(plan.dynamic));
  out.write_u16(static_cast<uint16_t>(plan.plain));
  lcg random;
  const float hw = plan.width * 0.5f, hh = plan.height * 0.5f;
  for (int i = 0; i < plan.plain + plan.dynamic; ++i) {
    const uint16_t proto = i < plan.plain ? 0 : 1;
    cInstance object;
    object.bind(nullptr, &protos[proto]);
    object.x = random.next(-hw, hw);
    object.y = random.next(-hh, hh);
    object.box_x = object.box_y = -16;
    object.box_w = object.box_h = 32;
    map_write_instance(out, proto, object, {39, 40, 41, 42, 43, 44});
  }
  const int layers = static_cast<int>(plan.parallaxes.size());
  out.write_u16(static_cast<uint16_t>(layers));
  for (int l = 0; l < layers; ++l) {
    cLayer layer;
    cProto proto;
    layer.bind(nullptr, &proto);
    std::snprintf(layer.name, sizeof(layer.name), l == layers - 1 ? "player" : "layer_%d", l);
    layer.parallax_x = layer.parallax_y = plan.parallaxes[l];
    std::vector<uint16_t> members;
    for (int i = l; i < plan.plain + plan.dynamic; i += layers) members.push_back(static_cast<uint16_t>(i + 1));
    map_write_layer(out, layer, members, {}, {prop::k_parallax_x, prop::k_parallax_y});
  }
  return std::string(reinterpret_cast<const char*>(out.buffer()), out.position());
}

// A folder of its own under the system's temporary folder, removed on exit.
struct bench_folder {
  std::filesystem::path path;
  bench_folder() {
    path = std::filesystem::temp_directory_path() / ("velmora_arcade_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  ~bench_folder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

// Writes the map and its wall file (floors 20 to 200 long, sloping up to 40
// either way, dealt out to the wall grid's cells in turn, each inside its
// cell and the map, so the cells hold all alike: the 2,000 walls of the
// default map file 10 or 11 in each of its 16 x 12 cells, under a cell's
// budget); returns the map's path.
inline std::string write_map(const bench_folder& folder, const char* name, const map_plan& plan) {
  const std::string path = (folder.path / name).string();
  const std::string bytes = map_bytes(plan);
  write_whole_file(path.c_str(), bytes.data(), bytes.size());
  cWallGrid grid;
  lay_wall_grid(grid, plan.width, plan.height, name);
  lcg random;
  const float hw = plan.width * 0.5f, hh = plan.height * 0.5f;
  const int cells = grid.columns * grid.rows;
  for (int i = 0; i < plan.walls; ++i) {
    // The cell's box inside the map, one unit in from its borders.
    const int c = i % cells % grid.columns, r = i % cells / grid.columns;
    const float left = std::max(-hw, static_cast<float>(c * grid.cell_w - grid.half_w)) + 1.0f;
    const float right = std::min(hw, static_cast<float>((c + 1) * grid.cell_w - grid.half_w)) - 1.0f;
    const float top = std::max(-hh, static_cast<float>(r * grid.cell_h - grid.half_h)) + 41.0f;
    const float bottom = std::min(hh, static_cast<float>((r + 1) * grid.cell_h - grid.half_h)) - 41.0f;
    const float length = std::min(random.next(20, 200), right - left);
    cWall wall;
    wall.x0 = random.next(left, right - length);
    wall.y0 = random.next(top, bottom);
    wall.x1 = wall.x0 + length;
    wall.y1 = wall.y0 + random.next(-40, 40);
    wall.flags = i % 3 == 0 ? wall_flag::k_solid : 0;
    grid.walls.push_back(wall);
  }
  write_wall_file(grid, wall_file_path(path).c_str());
  return path;
}

}  // namespace arcade_bench
