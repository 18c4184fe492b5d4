// cLayer (its record fields, members and draw) and the layer grid's cell rule.
#include "arcade/layer.h"

#include <cmath>
#include <cstring>

#include "arcade/property_ids.h"
#include "arcade/world.h"
#include "engine_library/formats/mem_stream.h"

// [SECTION] cLayer

cLayer::~cLayer() = default;

bool cLayer::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  if (id == prop::k_parallax_x) return transfer_float(read, text, stream, parallax_x);
  if (id == prop::k_parallax_y) return transfer_float(read, text, stream, parallax_y);
  return cDynamic::transfer(id, read, text, stream, kind);
}

bool cLayer::read_fixed(s_mem_stream& stream) {
  if (!cDynamic::read_fixed(stream)) return false;
  if (!transfer_name(true, stream, name, sizeof(name))) return false;
  uint16_t members = 0;
  if (!stream.read_u16(members)) return false;
  // Without a world, known is 0, so any member fails the check below before the null world could
  // be read.
  const uint32_t known = world ? world->instances.count() : 0;
  for (uint16_t i = 0; i < members; ++i) {
    uint16_t member = 0;
    if (!stream.read_u16(member)) return false;
    // Members are 1-based, so member 1 is instances[0]; 0 or a value past the list refuses the
    // record.
    if (member < 1 || member > known) return false;  // the map reader reports it
    // If several layers name the same instance, the last one read decides its layer.
    world->instances[member - 1u]->layer = this;
  }
  return true;
}

void cLayer::draw() {
  // Skips null entries and instances whose alive flag is cleared.
  for (cInstance* instance : draw_list) {
    if (instance && instance->has_flag(inst_flag::k_alive)) instance->draw();
  }
}

float cInstance::layer_parallax_x() const { return layer ? layer->parallax_x : 1.0f; }

float cInstance::layer_parallax_y() const { return layer ? layer->parallax_y : 1.0f; }

// [SECTION] cLayerGrid

namespace {

// v falls into cell 0 below -half, (v + half) / cell inside, the last cell
// beyond. The float is range-checked before it becomes an integer.
int32_t cell_of(float v, int32_t half, int32_t cell, int32_t count) {
  // The negated tests also send NaN to cell 0. Example with half 512, cell 256, count 4: -600
  // gives 0, 100 gives (100 + 512) / 256 = 2, 600 gives 3.
  if (!(v >= -static_cast<float>(half))) return 0;
  if (!(v < static_cast<float>(half))) return count - 1;
  const int64_t index = static_cast<int64_t>(std::floor(v) + static_cast<float>(half)) / cell;
  // Clamps when half and cell span more than count cells.
  return index < count ? static_cast<int32_t>(index) : count - 1;
}

}  // namespace

int32_t cLayerGrid::column_of(float v) const { return cell_of(v, half_w, cell_w, columns); }

int32_t cLayerGrid::row_of(float v) const { return cell_of(v, half_h, cell_h, rows); }

cCellRange cLayerGrid::view_range() const {
  // The camera is scaled by the grid's parallax, so a 0.5 layer sees half the camera's travel.
  // Indices stay below k_max_cells, so the uint8_t casts keep them whole.
  const float cx = parallax_x * world->camera_x, cy = parallax_y * world->camera_y;
  cCellRange range;
  range.c0 = static_cast<uint8_t>(column_of(std::round(cx - world->view_w * 0.5f)));
  range.c1 = static_cast<uint8_t>(column_of(std::round(cx + world->view_w * 0.5f)));
  range.r0 = static_cast<uint8_t>(row_of(std::round(cy - world->view_h * 0.5f)));
  range.r1 = static_cast<uint8_t>(row_of(std::round(cy + world->view_h * 0.5f)));
  return range;
}
