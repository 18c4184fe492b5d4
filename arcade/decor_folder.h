// cFolder (type 100): a group of instances of the map, ordered by position or
// by order key; it wakes, moves and answers for its children as one object.
#pragma once

#include <cstdint>

#include "arcade/instance.h"
#include "arcade/ptr_list.h"

class cFolder : public cDynamic {
 public:
  explicit cFolder(bool owns = false);
  ~cFolder() override;

  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  void start() override;
  cFolder* as_folder() override { return this; }
  cLayer* get_layer() override;
  bool has_content() override { return !children.empty(); }
  void debug_draw_bounds(const uint8_t colour[4]) override;
  void debug_draw_shape() override;
  void set_position(const s_point_f& point) override;
  bool is_in_view() override;
  void on_enter_view() override;
  bool message(float value, int a, int b, int c) override;

  // Inserts by order (0 append; 1 centre x; 3 order key; else centre y) and
  // sets the child's parent.
  void add_child(cInstance* child);
  void remove_child(cInstance* child);

  uint8_t spare = 0;
  bool owns_children = false;
  uint8_t order = 0;
  cPtrList<cInstance> children;
};
