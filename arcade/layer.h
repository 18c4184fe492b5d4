// A draw layer of an arcade world (cLayer: parallax, name, draw list) and the
// layer grid shared by all layers of the same parallax, whose cells file the
// static instances so that only those near the view are registered.
#pragma once

#include <cstdint>
#include <vector>

#include "arcade/ptr_list.h"
#include "arcade/instance.h"

class cLayerGrid;

class cLayer : public cDynamic {
 public:
  cLayer() = default;
  ~cLayer() override;  // frees the list, not its instances

  // Ids 55, 56 (plain floats), else the base.
  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  // The 30 fixed bytes, the name, the member count and the members (1-based
  // positions in the world's instances; each member's layer := this). False
  // for a member outside the list or a record cut short (the reader logs it).
  bool read_fixed(s_mem_stream& stream) override;
  // Every alive instance of the draw list, in order.
  void draw() override;
  cLayer* get_layer() override { return this; }

  float parallax_x = 1.0f, parallax_y = 1.0f;
  char name[128] = {};
  uint8_t index = 0;
  cPtrList<cInstance> draw_list;
  cLayerGrid* grid = nullptr;
};

// The cells covered by the view: first column, first row, last column, last row.
struct cCellRange {
  uint8_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  bool operator==(const cCellRange&) const = default;
};

struct cLayerCell {
  uint32_t count = 0;  // entries of the cell
  uint32_t spare = 0;  // kept at 0
  cInstance** items = nullptr;  // into the grid's item array
};

class cLayerGrid {
 public:
  // Cell indices are bytes: a grid never has more than this many columns or rows.
  static constexpr int32_t k_max_cells = 256;

  // The column and row of a coordinate of the layer's space (clamped).
  int32_t column_of(float v) const;
  int32_t row_of(float v) const;
  cLayerCell& cell(int32_t column, int32_t row) { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
  // The cells the view covers with this grid's parallax (see world.cpp).
  cCellRange view_range() const;

  int32_t cell_w = 256, cell_h = 256;
  int32_t columns = 1, rows = 1;
  int32_t total_w = 0, total_h = 0;
  int32_t half_w = 0, half_h = 0;
  float parallax_x = 1.0f, parallax_y = 1.0f;
  std::vector<cLayerCell> cells;
  int64_t item_total = 0;
  std::vector<cInstance*> items;
  cWorld* world = nullptr;
  cCellRange previous_range;
  cCellRange current_range;
};
