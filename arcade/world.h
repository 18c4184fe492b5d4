// The arcade world: one loaded map with its prototypes, instances, layers and
// their grids, the walls, the view and a particle system. It reads the map
// file, then each 10 ms step wakes the instances in view, ticks them, runs the
// collision passes, removes dead ones and adds spawned ones; it draws layer by
// layer. A world runs without a scene: its owner is a cContext.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arcade/layer.h"
#include "arcade/ptr_list.h"
#include "arcade/wall_grid.h"
#include "engine_library/maths/matrix.h"

class cContext;
class cImageCache;
class cParticleSystem;
class cProto;
class cInstance;

class cWorld {
 public:
  // [lifetime] world_init: empty, owner kept, options 1 and 63 zeros, no particles.
  explicit cWorld(cContext* owner);
  ~cWorld();
  cWorld(const cWorld&) = delete;
  cWorld& operator=(const cWorld&) = delete;

  // [loading]
  // Everything freed and deleted (instances, layers, grids, pool, prototypes, particles).
  void world_empty();
  // world_empty, then the view, spawn list, serial counter, zoom and particles as new.
  void world_reset();
  // Reads a map. False (the world as after a wrong magic: no objects, size 0)
  // for a file that cannot be read, has the wrong magic or is damaged (one
  // "ARCADE:" line naming the file and the offset). Walls and grids are built
  // in every case.
  bool load_map(const char* path);
  // The same over bytes already in memory (path: for the log and the walls).
  bool load_map_bytes(const char* path, const unsigned char* bytes, size_t size);
  void set_all_alive();

  // [run-time objects]
  // A new object of the type bound to a blank prototype of it, owned by the
  // world, started at the end of the current step.
  cInstance* spawn(int16_t type_id);
  // Into its layer's draw list (grouped by images, then serial) and the lists
  // its prototype asks for; set_flag also marks it registered.
  void register_instance(cInstance* instance, bool set_flag = false);
  // Between the two, registrations reach their draw lists only at the end,
  // all at once: the lists come out exactly as one-by-one placement makes
  // them, in time linear in the list (a cell of thousands of instances that
  // comes into view). Calls nest; the outermost place_held places.
  void hold_placement();
  void place_held();

  // [view]
  void place_view(const s_point_f& point, const s_point_f& screen);
  void jump_view(const s_point_f& point, const s_point_f& screen);
  void jump_view(const s_point_f& point);
  void move_view(const s_point_f& point);
  bool view_overlaps(const s_point_f& min, const s_point_f& max) const;

  // [running]
  void world_step();
  void world_draw(int offset_x, int offset_y);

  // [grids] The layer grids built for the loaded instances and the dynamic
  // instances registered; false (one log line; the caller discards the map)
  // when the map's grids, their cells or their cell entries, counted over all
  // grids together, would pass the budgets: 256 grids, 2^20 cells (16 MB) and
  // 2^23 entries (64 MB) in all.
  bool build_grids();
  static constexpr uint32_t k_grid_budget = 256;
  static constexpr int64_t k_grid_cell_budget = int64_t(1) << 20;
  static constexpr int64_t k_grid_entry_budget = int64_t(1) << 23;

  // True for the plain instances of the pool (never deleted one by one).
  bool from_pool(const cInstance* instance) const;

  // [services for units]
  cImageCache* image_cache() const;
  // The owner's random state; the shared one without an owner.
  int rand();

  // [fields, in order]
  uint8_t header[128] = {};
  int32_t width = 0, height = 0;
  std::unique_ptr<cProto[]> protos;
  uint32_t proto_count = 0;
  std::unique_ptr<cInstance[]> pool;  // the plain instances (type 200)
  uint32_t pool_count = 0;
  uint32_t pool_used = 0;
  cPtrList<cInstance> instances;  // file order, then spawned ones; not the layers
  cPtrList<cInstance> active_list;
  cPtrList<cLayer> layers;  // owned; the draw order
  cPtrList<cInstance> spawn_list;
  cPtrList<cInstance> light_list;
  cPtrList<cInstance> tick_list;
  float view_w = 800.0f, view_h = 600.0f;
  float view_x0 = 0.0f, view_y0 = 0.0f, view_x1 = 800.0f, view_y1 = 600.0f;
  float camera_x = 400.0f, camera_y = 300.0f;
  float screen_w = 800.0f, screen_h = 600.0f;
  float zoom = 1.0f;
  cWallGrid walls;
  cPtrList<cLayerGrid> grids;  // owned
  cContext* owner = nullptr;
  std::unique_ptr<cParticleSystem> particles;
  uint8_t options[64] = {1};

  // The path of the map being read (for log lines).
  std::string map_path;

 private:
  // Instances registered while placement is held, in registration order.
  std::vector<cInstance*> m_held;
  int m_hold_depth = 0;

  void discard_content();
  void remove_from_lists(cInstance* instance);
  void cull();
  void activate(cLayerGrid& grid, const cCellRange& range, const cCellRange* skip);
  void set_draw_view(float origin_x, float origin_y) const;
};
