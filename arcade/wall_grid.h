// The walls of an arcade map (line segments from the ".wrf" file beside the
// map) and the uniform grid of 256-unit cells that files them, so that a
// moving unit only tests the walls near its sweep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cWorld;

namespace wall_flag {
inline constexpr uint8_t k_solid = 0x01, k_no_hook = 0x02, k_disabled = 0x10;
}

struct cWall {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // world units
  uint32_t reserved = 0;
  uint8_t flags = 0;
  uint32_t stamp = 0;  // the last query that tested it
};

struct cWallCell {
  uint32_t first = 0;  // index into the entry array
  uint32_t count = 0;
};

class cWallGrid {
 public:
  // Frees walls, cells and entries.
  void clear();

  std::vector<cWall> walls;
  int32_t total_w = 0, total_h = 0, half_w = 0, half_h = 0;
  int32_t cell_w = 256, cell_h = 256;
  int32_t columns = 0, rows = 0;
  int64_t entry_total = 0;
  std::vector<cWallCell> cells;   // columns * rows, row by row
  std::vector<cWall*> entries;    // shared by the cells
  uint32_t query_stamp = 0;
};

// [files]
// The wall file beside a map: its first ".map" replaced by ".wrf".
std::string wall_file_path(const std::string& map_path);
bool read_wall_file(cWallGrid& grid, const char* path);
bool write_wall_file(const cWallGrid& grid, const char* path);

// [build] Lays the grid over the world's size and files the walls of the map's
// wall file (writing an empty one when there is none).
void build_walls(cWorld& world, const char* map_path);
