// The arcade world: lifetime, spawning, registration, view and the step.
#include "arcade/world.h"

#include <cmath>
#include <cstring>

#include "arcade/context.h"
#include "arcade/decor_folder.h"
#include "arcade/image_cache.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"
#include "effects/draw_services.h"
#include "effects/particle_system.h"
#include "engine_library/maths/random.h"

cWorld::cWorld(cContext* context) : owner(context) {}

cWorld::~cWorld() { world_empty(); }

void cWorld::world_empty() {
  active_list.clear();
  light_list.clear();
  tick_list.clear();
  spawn_list.clear();
  for (cInstance* instance : instances) {
    if (instance && instance->type() != type_id::k_plain) delete instance;
  }
  instances.clear();
  for (cLayer* layer : layers) delete layer;
  layers.clear();
  for (cLayerGrid* grid : grids) delete grid;
  grids.clear();
  walls.clear();
  pool.reset();
  pool_count = pool_used = 0;
  protos.reset();
  proto_count = 0;
  particles.reset();
}

void cWorld::world_reset() {
  world_empty();
  view_w = screen_w = 800.0f;
  view_h = screen_h = 600.0f;
  view_x0 = view_y0 = 0.0f;
  view_x1 = 800.0f;
  view_y1 = 600.0f;
  camera_x = 400.0f;
  camera_y = 300.0f;
  spawn_list.reset(32);
  cInstance::next_serial = 0;
  zoom = 1.0f;
  particles = std::make_unique<cParticleSystem>();
  particles->init(5000, 250);
}

bool cWorld::load_map(const char* path) {
  world_reset();
  map_path = path ? path : "";
  build_walls(*this, map_path.c_str());
  build_grids();
  return false;
}

void cWorld::set_all_alive() {
  for (cInstance* instance : instances) {
    if (instance) instance->flags |= inst_flag::k_alive;
  }
}

cInstance* cWorld::spawn(int16_t type) {
  cInstance* instance = create_instance_by_type(type);
  if (!instance) return nullptr;
  cProto blank(type);
  instance->bind(this, &blank);
  if (instance->proto == &blank) instance->proto = nullptr;
  instance->flags |= inst_flag::k_owned;
  spawn_list.append(instance);
  return instance;
}

void cWorld::register_instance(cInstance* instance, bool set_flag) {
  (void)instance, (void)set_flag;
}

void cWorld::build_grids() {}

void cWorld::place_view(const s_point_f& point, const s_point_f& screen) {
  camera_x = point.x;
  camera_y = point.y;
  screen_w = screen.x;
  screen_h = screen.y;
  const float s = zoom == 0.0f ? 0.0001f : 1.0f / zoom;
  view_w = screen_w * s;
  view_h = screen_h * s;
  view_x0 = camera_x - view_w * 0.5f;
  view_x1 = view_x0 + view_w;
  view_y0 = camera_y - view_h * 0.5f;
  view_y1 = view_y0 + view_h;
}

void cWorld::jump_view(const s_point_f& point, const s_point_f& screen) { place_view(point, screen); }

void cWorld::jump_view(const s_point_f& point) { jump_view(point, {screen_w, screen_h}); }

void cWorld::move_view(const s_point_f& point) { place_view(point, {screen_w, screen_h}); }

bool cWorld::view_overlaps(const s_point_f& min, const s_point_f& max) const {
  const bool in_x = min.x >= view_x0 ? min.x < view_x1 : max.x > view_x0;
  const bool in_y = min.y >= view_y0 ? min.y < view_y1 : max.y > view_y0;
  return in_x && in_y;
}

void cWorld::remove_from_lists(cInstance* instance) { (void)instance; }

void cWorld::cull() {}

void cWorld::activate(cLayerGrid& grid, const cCellRange& range, const cCellRange* skip) {
  (void)grid, (void)range, (void)skip;
}

void cWorld::set_draw_view(float origin_x, float origin_y) const {
  g_view_origin_x = origin_x;
  g_view_origin_y = origin_y;
  g_view_x = camera_x;
  g_view_y = camera_y;
  g_view_centre_x = screen_w * 0.5f;
  g_view_centre_y = screen_h * 0.5f;
  g_view_zoom = zoom;
}

void cWorld::world_step() { set_draw_view(0.0f, 0.0f); }

void cWorld::world_draw(int offset_x, int offset_y) {
  set_draw_view(static_cast<float>(offset_x), static_cast<float>(offset_y));
  for (cLayer* layer : layers) layer->draw();
}

cImageCache* cWorld::image_cache() const { return owner ? owner->image_cache.get() : nullptr; }

int cWorld::rand() { return owner ? owner->rand() : lcg_rand(); }
