// The wall file (path, reading, writing, damaged files) and the wall grid
// (layout, filing, queries: cell edges, one visit per wall, the stamp's wrap).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "arcade/wall_grid.h"
#include "effects/ini_services.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Wall file bytes laid out by hand, independent of write_wall_file.
std::string wall_bytes(uint32_t count, const std::vector<cWall>& walls) {
  std::string bytes(1, '\x03');
  const auto put = [&bytes](const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); };
  put(&count, 4);
  for (const cWall& w : walls) {
    put(&w.x0, 4);
    put(&w.y0, 4);
    put(&w.x1, 4);
    put(&w.y1, 4);
    put(&w.reserved, 4);
    put(&w.flags, 1);
  }
  return bytes;
}

cWall wall(float x0, float y0, float x1, float y1, uint8_t flags = wall_flag::k_solid) {
  cWall w;
  w.x0 = x0;
  w.y0 = y0;
  w.x1 = x1;
  w.y1 = y1;
  w.flags = flags;
  return w;
}

// A grid over a map of the given size holding exactly these walls.
cWallGrid grid_with(const velmora_test::temp_dir& dir, int32_t width, int32_t height, const std::vector<cWall>& walls) {
  const std::string map = (dir.path() / "test.map").string();
  dir.write("test.wrf", wall_bytes(static_cast<uint32_t>(walls.size()), walls));
  cWallGrid grid;
  build_walls(grid, width, height, map.c_str());
  return grid;
}

// The walls a query over the box visits, by index.
std::vector<size_t> visited(cWallGrid& grid, float x0, float y0, float x1, float y1) {
  std::vector<size_t> out;
  grid.visit(x0, y0, x1, y1, [&](cWall& w) { out.push_back(static_cast<size_t>(&w - grid.walls.data())); });
  return out;
}

std::vector<size_t> cell_walls(const cWallGrid& grid, int column, int row) {
  const cWallCell& cell = grid.cells[static_cast<size_t>(row * grid.columns + column)];
  std::vector<size_t> out;
  for (uint32_t i = 0; i < cell.count; ++i) {
    out.push_back(static_cast<size_t>(grid.entries[cell.first + i] - grid.walls.data()));
  }
  return out;
}

TEST(WallFile, PathReplacesTheFirstMapOrAppends) {
  const std::string long_dir(300, 'd');
  struct row {
    std::string map;
    std::string wrf;
  };
  const row rows[] = {
      {"data\\arcade\\maps\\hook.map", "data\\arcade\\maps\\hook.wrf"},
      {"maps\\a.map.map", "maps\\a.wrf.map"},
      {"maps\\HOOK.MAP", "maps\\HOOK.MAP.wrf"},  // case as written
      {"maps\\level", "maps\\level.wrf"},        // no ".map": the map itself is never the wall file
      {long_dir + "\\x.map", long_dir + "\\x.wrf"},
  };
  for (const row& r : rows) EXPECT_EQ(wall_file_path(r.map), r.wrf) << r.map;
}

TEST(WallFile, FirstLoadWritesAnEmptyFileThatTheSecondReads) {
  velmora_test::temp_dir dir;
  const std::string map = (dir.path() / "empty.map").string();
  cWallGrid grid;
  build_walls(grid, 1000, 300, map.c_str());
  unsigned char* bytes = nullptr;
  const size_t n = read_whole_file((dir.path() / "empty.wrf").string().c_str(), &bytes);
  ASSERT_EQ(n, 5u);
  EXPECT_EQ(std::memcmp(bytes, "\x03\0\0\0\0", 5), 0);
  std::free(bytes);
  grid.walls.push_back(wall(0, 0, 1, 1));
  build_walls(grid, 1000, 300, map.c_str());
  EXPECT_TRUE(grid.walls.empty());
  EXPECT_EQ(grid.entry_total, 0);
}

TEST(WallFile, WrittenWallsReadBackFieldByField) {
  velmora_test::temp_dir dir;
  const std::string path = (dir.path() / "w.wrf").string();
  cWallGrid out;
  out.walls = {wall(-600.5f, 10.25f, 600, 10, 0x12), wall(3, -4, 5, 6, wall_flag::k_solid)};
  out.walls[1].reserved = 0xA1B2C3D4u;
  ASSERT_TRUE(write_wall_file(out, path.c_str()));
  cWallGrid in;
  ASSERT_TRUE(read_wall_file(in, path.c_str()));
  ASSERT_EQ(in.walls.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(in.walls[i].x0, out.walls[i].x0);
    EXPECT_EQ(in.walls[i].y0, out.walls[i].y0);
    EXPECT_EQ(in.walls[i].x1, out.walls[i].x1);
    EXPECT_EQ(in.walls[i].y1, out.walls[i].y1);
    EXPECT_EQ(in.walls[i].reserved, out.walls[i].reserved);
    EXPECT_EQ(in.walls[i].flags, out.walls[i].flags);
    EXPECT_EQ(in.walls[i].stamp, 0u);
  }
}

TEST(WallFile, DamagedFilesReadOnlyTheRecordsPresent) {
  const std::vector<cWall> two = {wall(1, 2, 3, 4), wall(5, 6, 7, 8)};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct row {
    const char* name;
    std::string bytes;
    size_t walls;
  };
  const row rows[] = {
      {"empty", "", 0},
      {"under five bytes", std::string("\x03\x01\0\0", 4), 0},
      {"count of a million, two records", wall_bytes(1000000, two), 2},
      {"count 2, one and a half records", wall_bytes(2, two).substr(0, 5 + 21 + 10), 1},
      {"count 2^32-1, no records", wall_bytes(0xFFFFFFFFu, {}), 0},
      {"non-finite end points dropped", wall_bytes(3, {wall(nan, 0, 1, 1), two[0], wall(0, 0, inf, 1)}), 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    velmora_test::temp_dir dir;
    const std::string map = (dir.path() / "bad.map").string();
    dir.write("bad.wrf", r.bytes);
    velmora_test::log_capture log;
    cWallGrid grid;
    build_walls(grid, 1000, 300, map.c_str());
    EXPECT_EQ(grid.walls.size(), r.walls);
    for (const cWall& w : grid.walls) EXPECT_TRUE(std::isfinite(w.x0) && std::isfinite(w.x1));
  }
}

TEST(WallGrid, LayoutOfAThousandByThreeHundredMap) {
  velmora_test::temp_dir dir;
  const cWallGrid grid = grid_with(dir, 1000, 300, {});
  EXPECT_EQ(grid.columns, 4);
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.total_w, 1024);
  EXPECT_EQ(grid.total_h, 512);
  EXPECT_EQ(grid.half_w, 512);
  EXPECT_EQ(grid.half_h, 256);
  EXPECT_EQ(grid.cells.size(), 8u);
}

TEST(WallGrid, WallsAreFiledInEveryCellOfTheirBox) {
  velmora_test::temp_dir dir;
  // 0: spans the map, columns clamped to 0 and 3; 1: a diagonal over four
  // cells it only partly crosses; 2: disabled, still filed.
  cWallGrid grid = grid_with(
      dir, 1000, 300,
      {wall(-600, 10, 600, 10), wall(200, 100, -200, -100, 0), wall(-300, -200, -290, -190, wall_flag::k_disabled)});
  EXPECT_EQ(grid.entry_total, 4 + 4 + 1);
  EXPECT_EQ(cell_walls(grid, 0, 1), (std::vector<size_t>{0}));
  EXPECT_EQ(cell_walls(grid, 1, 1), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(cell_walls(grid, 2, 1), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(cell_walls(grid, 3, 1), (std::vector<size_t>{0}));
  EXPECT_EQ(cell_walls(grid, 1, 0), (std::vector<size_t>{1}));
  EXPECT_EQ(cell_walls(grid, 2, 0), (std::vector<size_t>{1}));
  EXPECT_EQ(cell_walls(grid, 0, 0), (std::vector<size_t>{2}));
  EXPECT_TRUE(cell_walls(grid, 3, 0).empty());
  // A query over the whole map meets each enabled wall once, the disabled one never.
  EXPECT_EQ(visited(grid, -500, -150, 500, 150), (std::vector<size_t>{1, 0}));
}

TEST(WallGrid, QueriesReachEveryCellAWallWasFiledIn) {
  // On the 1000 x 300 map, column borders lie at x -256, 0, 256 and the row
  // border at y 0. Each wall sits just past a border and rounds across it;
  // each box reaches under one unit towards it.
  struct row {
    const char* name;
    cWall w;
    float x0, y0, x1, y1;
  };
  const row rows[] = {
      {"ceiling at y -0.6, box from y -0.8", wall(-50, -0.6f, 50, -0.6f), -10, -0.8f, 10, 30},
      {"floor at y 0.4, box down to y 0.3", wall(-50, 0.4f, 50, 0.4f), -10, -30, 10, 0.3f},
      {"wall at x -0.4, box right to x -0.3", wall(-0.4f, -50, -0.4f, 50), -30, -10, -0.3f, 10},
      {"wall at x -0.6, box left to x -0.8", wall(-0.6f, -50, -0.6f, 50), -0.8f, -10, 30, 10},
      {"wall at x 255.6, box right to x 255.55", wall(255.6f, 10, 255.6f, 20), 200, 10, 255.55f, 20},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    velmora_test::temp_dir dir;
    cWallGrid grid = grid_with(dir, 1000, 300, {r.w});
    EXPECT_EQ(visited(grid, r.x0, r.y0, r.x1, r.y1), (std::vector<size_t>{0}));
  }
}

TEST(WallGrid, StampWrapForgetsOldStampsAndRestartsAtOne) {
  velmora_test::temp_dir dir;
  cWallGrid grid = grid_with(dir, 1000, 300, {wall(-600, 10, 600, 10), wall(-10, -10, 10, -10)});
  // As after 2^32 - 1 queries, with one wall never tested (stamp 0) and one
  // last tested by query 1: a counter wrapping to 0 would skip the first, one
  // restarting at 1 without forgetting the second.
  grid.query_stamp = std::numeric_limits<uint32_t>::max();
  grid.walls[0].stamp = 0;
  grid.walls[1].stamp = 1;
  EXPECT_EQ(visited(grid, -500, -150, 500, 150), (std::vector<size_t>{1, 0}));
  EXPECT_EQ(grid.query_stamp, 1u);
  EXPECT_EQ(visited(grid, -500, -150, 500, 150), (std::vector<size_t>{1, 0}));
  EXPECT_EQ(grid.query_stamp, 2u);
}

TEST(WallGrid, SizesAndBudgetBoundTheEntries) {
  velmora_test::temp_dir dir;
  {
    // A damaged size gets one cell instead of millions.
    velmora_test::log_capture log;
    const cWallGrid grid = grid_with(dir, 0x7FFFFFFF, -5, {wall(0, 0, 1, 1)});
    EXPECT_EQ(grid.cells.size(), 1u);
    EXPECT_EQ(grid.entry_total, 1);
    EXPECT_TRUE(log.contains("WALLS:"));
  }
  // The largest map has 256 x 256 cells. 64 walls spanning it fill every
  // cell with 64 (far within the cell budget) and reach the entry budget
  // exactly: kept. A 65th goes past the entry budget before any cell is
  // counted and refuses the whole file with one line naming it (keeping a
  // part would drop floors without a word).
  static_assert(cWallGrid::k_entry_budget == 64 * 65536 && cWallGrid::k_cell_budget > 64);
  std::vector<cWall> walls(64, wall(-40000, -40000, 40000, 40000));
  {
    velmora_test::log_capture log;
    cWallGrid grid = grid_with(dir, 65535, 65535, walls);
    EXPECT_EQ(grid.entry_total, int64_t{64} * 65536);
    EXPECT_EQ(cell_walls(grid, 255, 255).size(), 64u);
    EXPECT_TRUE(log.lines().empty());
  }
  walls.push_back(wall(0, 0, 1, 1));
  {
    velmora_test::log_capture log;
    cWallGrid grid = grid_with(dir, 65535, 65535, walls);
    EXPECT_TRUE(grid.walls.empty());
    EXPECT_EQ(grid.entry_total, 0);
    EXPECT_TRUE(grid.entries.empty());
    EXPECT_TRUE(cell_walls(grid, 128, 128).empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("test.wrf: "), std::string::npos);
    EXPECT_NE(log.lines()[0].find("cell entries"), std::string::npos) << log.lines()[0];
  }
}

TEST(WallGrid, OneCellHoldsAtMostItsBudgetOrTheFileIsRefused) {
  // On the 1000 x 300 map cell (1, 0) spans x -256..0, y -256..0. The budget
  // counts every wall filed in a cell, long ones crossing it too.
  const uint32_t budget = cWallGrid::k_cell_budget;
  const auto tiny = [](uint32_t n, float x) {
    std::vector<cWall> walls;
    for (uint32_t i = 0; i < n; ++i) walls.push_back(wall(x, -100.0f + float(i % 64), x + 2.0f, -100.0f, 0));
    return walls;
  };
  const auto join = [](std::vector<cWall> a, const std::vector<cWall>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct row {
    const char* name;
    std::vector<cWall> walls;
    bool kept;
  };
  const row rows[] = {
      {"the budget in one cell", tiny(budget, -200), true},
      {"one more", tiny(budget + 1, -200), false},
      {"the budget and a floor across the map", join(tiny(budget, -200), {wall(-500, -50, 500, -50)}), false},
      {"the budget in each of two cells", join(tiny(budget, -200), tiny(budget, 100)), true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    velmora_test::temp_dir dir;
    velmora_test::log_capture log;
    const cWallGrid grid = grid_with(dir, 1000, 300, r.walls);
    EXPECT_EQ(grid.walls.size(), r.kept ? r.walls.size() : 0u);
    EXPECT_EQ(cell_walls(grid, 1, 0).size(), r.kept ? size_t{budget} : 0u);
    if (r.kept) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_EQ(grid.entry_total, 0);
      EXPECT_TRUE(grid.entries.empty());
      ASSERT_EQ(log.lines().size(), 1u);
      const std::string line = "test.wrf: walls in one cell of the wall grid asks for " + std::to_string(budget + 1) +
                               ", the budget is " + std::to_string(budget);
      EXPECT_NE(log.lines()[0].find(line), std::string::npos) << log.lines()[0];
    }
  }
}

TEST(WallFile, EveryFileIsLoadedOrRefusedWithAtMostOneLine) {
  const uint32_t most = cWallGrid::k_wall_budget;
  const std::vector<cWall> two = {wall(1, 2, 3, 4), wall(5, 6, 7, 8)};
  std::vector<cWall> crowded(cWallGrid::k_cell_budget + 1, wall(1, 2, 3, 4));
  // The budget's worth of walls and one more, each in a cell of its own on
  // the largest map (256 x 256 cells).
  std::vector<cWall> spread;
  for (uint32_t i = 0; i <= most; ++i) {
    const float x = -32700.0f + float(i % 256) * 256.0f, y = -32700.0f + float(i / 256 % 256) * 256.0f;
    spread.push_back(wall(x, y, x + 10.0f, y));
  }
  const std::string too_many = wall_bytes(most + 1, spread);
  struct row {
    const char* name;
    std::string bytes;
    size_t walls;
    const char* line;  // nullptr: no line
  };
  const row rows[] = {
      {"sound", wall_bytes(2, two), 2, nullptr},
      {"bytes past its count are not read", wall_bytes(1, two), 1, nullptr},
      {"a count of 2^32-1 over two records", wall_bytes(0xFFFFFFFFu, two), 2,
       "bad.wrf: the file says 4294967295 walls and holds 2 records; 0 with an end point that is not a number are "
       "left out, 2 are read"},
      {"more walls than the budget", too_many, 0, "bad.wrf: it holds 524289 walls, more than 524288; the file is refused"},
      {"a count of 2^32-1 over too many in one cell", wall_bytes(0xFFFFFFFFu, crowded), 0,
       "bad.wrf: walls in one cell of the wall grid asks for 1025, the budget is 1024"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    velmora_test::temp_dir dir;
    dir.write("bad.wrf", r.bytes);
    velmora_test::log_capture log;
    cWallGrid grid;
    const int32_t size = r.bytes.size() > 1000000 ? 65535 : 1000;
    build_walls(grid, size, size, (dir.path() / "bad.map").string().c_str());
    EXPECT_EQ(grid.walls.size(), r.walls);
    EXPECT_EQ(grid.entries.size(), r.walls);
    if (r.line == nullptr) {
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(r.line), std::string::npos) << log.lines()[0];
  }
}

}  // namespace
