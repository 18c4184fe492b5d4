// The walls of an arcade map (line segments kept in a ".wrf" file beside the
// map) and the uniform grid of 256-unit cells they are filed in, so that a
// sweep tests only the walls near its path, each once per query. Owns the wall
// records and the cell entries; knows nothing of instances or units.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine_library/formats/content_budgets.h"

// [wall record] End points in world units (the map's coordinates, centred on 0).
struct cWall {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  uint32_t reserved = 0;  // read and written, never used
  uint8_t flags = 0;
  // The query that tested it last: 32-bit, see cWallGrid::next_stamp.
  uint32_t stamp = 0;
};

// Wall flags.
namespace wall_flag {
inline constexpr uint8_t k_solid = 0x01;     // stops the whole box; without it one-way (catches feet, pushes left)
inline constexpr uint8_t k_no_hook = 0x02;   // the hook does not catch on it
inline constexpr uint8_t k_disabled = 0x10;  // filed, never tested
}  // namespace wall_flag

// [grid]
struct cWallCell {
  uint32_t first = 0;  // index of its first entry in cWallGrid::entries
  uint32_t count = 0;
};

class cWorld;

struct cWallGrid {
  // A wall file or a crafted map may ask for more cell entries than any real
  // map: 2,000 walls spanning a few cells each need thousands. Past this many
  // (32 MB of pointers) the wall file is refused, with a log line.
  static constexpr uint64_t k_entry_budget = uint64_t{1} << 22;
  // The entries of one cell. Far above any hand-made map (a smooth curve of
  // short segments, long diagonals whose boxes overlap: the demo's maps file
  // at most 3 walls in a cell), and within the format's 16-bit cell counts.
  // A query tests every wall of its cells, so this bounds its cost: walls the
  // unit cannot touch are turned away by a box test and a few products each
  // (see wall_may_hit in contact.cpp), hits end the query once the contact
  // list is full, and the walk over a full cell under each of 200 units
  // stays well inside a 10 ms step (bench/arcade_world_step.cpp).
  static constexpr uint32_t k_cell_budget = static_cast<uint32_t>(content_budgets::k_walls_in_one_cell.limit);
  // Walls in one file: their records (28 bytes each, 14 MB), the file's own
  // bytes while it is read (11 MB) and the entries stay under 64 MB together.
  static constexpr uint32_t k_wall_budget = uint32_t{1} << 19;

  // file_walls must follow any change to the walls: the cells point into them.
  std::vector<cWall> walls;
  int32_t total_w = 0;
  int32_t total_h = 0;
  int32_t half_w = 0;
  int32_t half_h = 0;
  int32_t cell_w = 256;
  int32_t cell_h = 256;
  int32_t columns = 0;
  int32_t rows = 0;
  int64_t entry_total = 0;
  std::vector<cWallCell> cells;  // columns * rows, row by row
  std::vector<cWall*> entries;   // shared by the cells, in cell order
  uint32_t query_stamp = 0;      // raised by one per query (next_stamp)

  // Frees walls, cells and entries.
  void clear();

  // The column of a coordinate: clamped to 0 and columns - 1. Non-finite or
  // huge values land on a border column, never in an undefined conversion.
  int column_of(double v) const;
  int row_of(double v) const;

  // A new query's stamp. When the counter wraps every wall's stamp is zeroed
  // and counting restarts at 1, so an old stamp never matches a new query.
  uint32_t next_stamp();

  // Calls fn(cWall&) once for every wall filed in the cells under the box
  // (x0, y0)..(x1, y1), skipping disabled walls; an fn returning bool ends
  // the walk by returning false. Walls are filed by round()ed end points, so
  // the query spans floor() of the low corner to ceil() of the high one: a
  // box reaching under one unit into the next cell still finds it.
  template <class F>
  void visit(float x0, float y0, float x1, float y1, F&& fn);
};

// [file and build]
// What reading a wall file found, for the one line the map's load logs.
struct cWallRead {
  bool refused = false;  // more walls than k_wall_budget: none kept (logged at once)
  uint32_t declared = 0; // the count the file gives
  size_t held = 0;       // the records it holds: the count cut to its bytes
  size_t dropped = 0;    // records left out for an end point that is not a number
};

// The wall file of a map: its first ".map" (case as written) becomes ".wrf";
// a path without ".map" gets ".wrf" appended.
std::string wall_file_path(const std::string& map_path);
// Replaces grid.walls with the file's records, reading no more of the file
// than its count asks for. False (walls empty) when the file cannot be read
// or holds more walls than the budget (refused with one line naming it). A
// count larger than the bytes hold is cut to the records present; records
// with a non-finite end point are dropped. What it found goes to *read.
bool read_wall_file(cWallGrid& grid, const char* path, cWallRead* read = nullptr);
// The same over bytes in memory; name is for the refusal's line. Logs nothing else.
cWallRead parse_wall_file(cWallGrid& grid, const unsigned char* bytes, size_t size, const char* name);
// Version 3, the count, the records; false when the file could not be written.
bool write_wall_file(const cWallGrid& grid, const char* path);
// Lays the grid over a map of width x height units, reads the map's wall file
// (or writes the current, empty, wall list as a new one) and files every wall
// in the cells of its box. The file is loaded or refused with at most one line.
void build_walls(cWallGrid& grid, int32_t width, int32_t height, const char* map_path);
// The same over the world's size, into world.walls (called by the map loader).
void build_walls(cWorld& world, const char* map_path);
// The grid's layout over a map of width x height units, every cell empty, the
// walls gone. A size outside 0..65535 (no map is larger) gets one cell, logged.
void lay_wall_grid(cWallGrid& grid, int32_t width, int32_t height, const char* name);
// Files grid.walls in the grid's cells (the counting and filing passes).
// False, after one line naming the file (name), when the walls need more
// cell entries than the budget, in all or in one cell: the grid then keeps
// no walls at all.
bool file_walls(cWallGrid& grid, const char* name);

// [template bodies]
template <class F>
void cWallGrid::visit(float x0, float y0, float x1, float y1, F&& fn) {
  if (cells.empty()) return;
  const uint32_t stamp = next_stamp();
  const int c0 = column_of(std::floor(static_cast<double>(x0)));
  const int c1 = column_of(std::ceil(static_cast<double>(x1)));
  const int r0 = row_of(std::floor(static_cast<double>(y0)));
  const int r1 = row_of(std::ceil(static_cast<double>(y1)));
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const cWallCell& cell = cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
      for (uint32_t i = 0; i < cell.count; ++i) {
        cWall& wall = *entries[cell.first + i];
        if (wall.stamp == stamp) continue;
        wall.stamp = stamp;
        if ((wall.flags & wall_flag::k_disabled) != 0) continue;
        if constexpr (std::is_same_v<decltype(fn(wall)), bool>) {
          if (!fn(wall)) return;
        } else {
          fn(wall);
        }
      }
    }
  }
}
