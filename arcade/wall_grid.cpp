// The wall file (little-endian, no magic: version byte, u32 count, 21-byte
// records) and the wall grid's two filing passes. The file is outside bytes:
// the count is cut to the records the file holds and every read is bounded by
// the memory stream.
#include "arcade/wall_grid.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "arcade/world.h"
#include "effects/ini_services.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/mem_stream.h"
#include "platform/log.h"

namespace {

constexpr size_t k_head_bytes = 5;     // version, count
constexpr size_t k_record_bytes = 21;  // four floats, reserved, flags
constexpr uint8_t k_file_version = 3;
// Layer grids hold 8-bit cell indices, so no map is larger than this; the
// wall grid keeps to the same bound so a damaged size cannot ask for millions of cells.
constexpr int32_t k_max_size = 65535;

float read_float(s_mem_stream& stream) {
  uint32_t bits = 0;
  stream.read_u32(bits);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void write_float(s_mem_stream& stream, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  stream.write_u32(bits);
}

// Column or row of v by the grid rule: 0 below the grid, the last one past it.
int cell_of(double v, int32_t half, int32_t total, int32_t size, int32_t count) {
  const double shifted = v + half;
  if (!(shifted >= 0.0)) return 0;  // also NaN
  if (shifted < total) return static_cast<int>(shifted / size);
  return count > 0 ? count - 1 : 0;
}

}  // namespace

int cWallGrid::column_of(double v) const { return cell_of(v, half_w, total_w, cell_w, columns); }
int cWallGrid::row_of(double v) const { return cell_of(v, half_h, total_h, cell_h, rows); }

uint32_t cWallGrid::next_stamp() {
  ++query_stamp;
  if (query_stamp == 0) {
    // Stamps of queries from before the wrap would match new ones and hide
    // their walls: forget them all and count again from 1.
    for (cWall& wall : walls) wall.stamp = 0;
    query_stamp = 1;
  }
  return query_stamp;
}

std::string wall_file_path(const std::string& map_path) {
  std::string path = map_path;
  const size_t at = path.find(".map");
  if (at == std::string::npos) {
    path += ".wrf";
  } else {
    path.replace(at, 4, ".wrf");
  }
  return path;
}

namespace {

void refuse_wall_count(size_t walls, const char* name) {
  platform::log_line("WALLS", "%s: it holds %zu walls, more than %u; the file is refused and the map has no walls",
                     name, walls, cWallGrid::k_wall_budget);
}

}  // namespace

bool read_wall_file(cWallGrid& grid, const char* path, cWallRead* read) {
  grid.walls.clear();
  cWallRead found;
  if (read != nullptr) *read = found;
  // Only the head first: a file may declare or hold far more than any map,
  // and none of that is read before the count is known to be within budget.
  s_file file;
  if (path == nullptr || !file.open(path, s_file::mode_read)) return false;
  const size_t size = file.size();
  unsigned char head[k_head_bytes] = {};
  if (size == 0) return false;
  const size_t head_read = file.read(head, size < k_head_bytes ? size : k_head_bytes);
  uint32_t count = 0;
  if (head_read == k_head_bytes) {
    count = uint32_t{head[1]} | uint32_t{head[2]} << 8 | uint32_t{head[3]} << 16 | uint32_t{head[4]} << 24;
  }
  const size_t present = size >= k_head_bytes ? (size - k_head_bytes) / k_record_bytes : 0;
  const size_t wanted = count < present ? count : present;
  if (wanted > cWallGrid::k_wall_budget) {
    refuse_wall_count(wanted, path);
    found.refused = true;
    found.declared = count;
    found.held = wanted;
    if (read != nullptr) *read = found;
    return false;
  }
  const size_t length = head_read + wanted * k_record_bytes;
  std::vector<unsigned char> bytes(length);
  std::memcpy(bytes.data(), head, head_read);
  if (file.read(bytes.data() + head_read, length - head_read) != length - head_read) return false;
  file.close();
  found = parse_wall_file(grid, bytes.data(), bytes.size(), path);
  found.declared = count;  // the count as written, not the one cut to the bytes read
  if (read != nullptr) *read = found;
  return !found.refused;
}

cWallRead parse_wall_file(cWallGrid& grid, const unsigned char* bytes, size_t size, const char* name) {
  grid.walls.clear();
  cWallRead found;
  s_mem_stream stream;
  stream.attach(bytes, size, false);
  uint8_t version = 0;
  uint32_t count = 0;
  stream.read_u8(version);  // not looked at
  stream.read_u32(count);
  found.declared = count;
  const size_t present = size >= k_head_bytes ? (size - k_head_bytes) / k_record_bytes : 0;
  if (count > present) count = static_cast<uint32_t>(present);
  found.held = count;
  if (count > cWallGrid::k_wall_budget) {
    refuse_wall_count(count, name);
    found.refused = true;
    return found;
  }
  grid.walls.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    cWall wall;
    wall.x0 = read_float(stream);
    wall.y0 = read_float(stream);
    wall.x1 = read_float(stream);
    wall.y1 = read_float(stream);
    stream.read_u32(wall.reserved);
    stream.read_u8(wall.flags);
    if (!std::isfinite(wall.x0) || !std::isfinite(wall.y0) || !std::isfinite(wall.x1) || !std::isfinite(wall.y1)) {
      ++found.dropped;
      continue;
    }
    grid.walls.push_back(wall);
  }
  return found;
}

bool write_wall_file(const cWallGrid& grid, const char* path) {
  s_mem_stream stream(5000, true);
  stream.write_u8(k_file_version);
  stream.write_u32(static_cast<uint32_t>(grid.walls.size()));
  for (const cWall& wall : grid.walls) {
    write_float(stream, wall.x0);
    write_float(stream, wall.y0);
    write_float(stream, wall.x1);
    write_float(stream, wall.y1);
    stream.write_u32(wall.reserved);
    stream.write_u8(wall.flags);
  }
  if (stream.failed()) return false;
  return write_whole_file(path, stream.buffer(), stream.position()) == stream.position();
}

bool file_walls(cWallGrid& grid, const char* name) {
  grid.entries.clear();
  grid.entry_total = 0;
  for (cWallCell& cell : grid.cells) cell = cWallCell{};
  if (grid.cells.empty()) return true;
  // Each wall's rectangle of cells, from its rounded end points.
  struct s_span {
    int c0, r0, c1, r1;
  };
  const auto span_of = [&grid](const cWall& wall) {
    int c0 = grid.column_of(std::round(static_cast<double>(wall.x0)));
    int c1 = grid.column_of(std::round(static_cast<double>(wall.x1)));
    int r0 = grid.row_of(std::round(static_cast<double>(wall.y0)));
    int r1 = grid.row_of(std::round(static_cast<double>(wall.y1)));
    if (c0 > c1) std::swap(c0, c1);
    if (r0 > r1) std::swap(r0, r1);
    return s_span{c0, r0, c1, r1};
  };
  const auto cell_at = [&grid](int c, int r) -> cWallCell& {
    return grid.cells[static_cast<size_t>(r) * static_cast<size_t>(grid.columns) + static_cast<size_t>(c)];
  };
  // Counting, in 64 bits against the budget, before any cell is touched. Past
  // it the whole file is refused: keeping only the first walls would drop
  // floors without a word, and units would fall through them.
  for (const cWall& wall : grid.walls) {
    const s_span s = span_of(wall);
    grid.entry_total += int64_t{s.c1 - s.c0 + 1} * int64_t{s.r1 - s.r0 + 1};
    if (static_cast<uint64_t>(grid.entry_total) > cWallGrid::k_entry_budget) {
      platform::log_line("WALLS",
                         "%s: its %zu walls need more than %llu cell entries; the file is refused and the "
                         "map has no walls",
                         name, grid.walls.size(), static_cast<unsigned long long>(cWallGrid::k_entry_budget));
      std::vector<cWall>().swap(grid.walls);  // freed: the map keeps no walls
      grid.entry_total = 0;
      return false;
    }
  }
  for (const cWall& wall : grid.walls) {
    const s_span s = span_of(wall);
    for (int r = s.r0; r <= s.r1; ++r) {
      for (int c = s.c0; c <= s.c1; ++c) ++cell_at(c, r).count;
    }
  }
  // One cell over its budget refuses the file as the whole grid's does: the
  // entry total alone lets a million tiny walls into one cell.
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    const uint32_t held = grid.cells[i].count;
    if (content_budget_allows("WALLS", name, content_budgets::k_walls_in_one_cell, held)) continue;
    for (cWallCell& cell : grid.cells) cell = cWallCell{};
    std::vector<cWall>().swap(grid.walls);
    grid.entry_total = 0;
    return false;
  }
  // Each cell's share of the one entry array, in cell order.
  grid.entries.assign(static_cast<size_t>(grid.entry_total), nullptr);
  uint32_t next = 0;
  for (cWallCell& cell : grid.cells) {
    cell.first = next;
    next += cell.count;
    cell.count = 0;  // refilled below as the fill count
  }
  // Filling pass.
  for (cWall& wall : grid.walls) {
    const s_span s = span_of(wall);
    for (int r = s.r0; r <= s.r1; ++r) {
      for (int c = s.c0; c <= s.c1; ++c) {
        cWallCell& cell = cell_at(c, r);
        grid.entries[cell.first + cell.count++] = &wall;
      }
    }
  }
  return true;
}

void cWallGrid::clear() {
  // Freed, not only emptied: a world keeps its grid between maps.
  std::vector<cWall>().swap(walls);
  std::vector<cWallCell>().swap(cells);
  std::vector<cWall*>().swap(entries);
  entry_total = 0;
  query_stamp = 0;
}

void build_walls(cWorld& world, const char* map_path) { build_walls(world.walls, world.width, world.height, map_path); }

void lay_wall_grid(cWallGrid& grid, int32_t width, int32_t height, const char* name) {
  grid.clear();
  if (width < 0 || width > k_max_size || height < 0 || height > k_max_size) {
    platform::log_line("WALLS", "%s: map size %d x %d is outside 0..%d; the walls get one cell", name, width, height,
                       k_max_size);
    width = 0;
    height = 0;
  }
  grid.cell_w = 256;
  grid.cell_h = 256;
  grid.columns = width / grid.cell_w + 1;
  grid.rows = height / grid.cell_h + 1;
  grid.total_w = grid.cell_w * grid.columns;
  grid.total_h = grid.cell_h * grid.rows;
  grid.half_w = grid.total_w / 2;  // totals are multiples of 256: exact halves
  grid.half_h = grid.total_h / 2;
  grid.cells.assign(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows), cWallCell{});
}

void build_walls(cWallGrid& grid, int32_t width, int32_t height, const char* map_path) {
  if (map_path == nullptr) map_path = "";
  lay_wall_grid(grid, width, height, map_path);
  const std::string path = wall_file_path(map_path);
  cWallRead read;
  if (file_exists(path.c_str())) {
    read_wall_file(grid, path.c_str(), &read);
  } else {
    // A map without walls gets an empty file, which later loads then find.
    // One that cannot be written just has no walls.
    write_wall_file(grid, path.c_str());
  }
  // A refused file has had its line; a damaged one that loads gets one here.
  if (!file_walls(grid, path.c_str()) || read.refused) return;
  if (read.declared > read.held || read.dropped > 0) {
    platform::log_line("WALLS",
                       "%s: the file says %u walls and holds %zu records; %zu with an end point that is not a "
                       "number are left out, %zu are read",
                       path.c_str(), read.declared, read.held, read.dropped, grid.walls.size());
  }
}
