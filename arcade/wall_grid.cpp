// Placeholder wall grid: an empty grid over the map, so worlds load and step
// while the wall file and the grid are being built.
#include "arcade/wall_grid.h"

#include "arcade/world.h"

void cWallGrid::clear() {
  walls.clear();
  cells.clear();
  entries.clear();
  entry_total = 0;
  query_stamp = 0;
}

std::string wall_file_path(const std::string& map_path) { return map_path; }

bool read_wall_file(cWallGrid& grid, const char* path) {
  (void)grid, (void)path;
  return false;
}

bool write_wall_file(const cWallGrid& grid, const char* path) {
  (void)grid, (void)path;
  return false;
}

void build_walls(cWorld& world, const char* map_path) {
  (void)map_path;
  world.walls.clear();
}
