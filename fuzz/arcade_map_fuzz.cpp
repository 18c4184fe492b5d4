// Fuzz target for the arcade map reader: the bytes are a map file. The map is
// loaded (its wall file path lies in a folder that does not exist, so no file
// is touched), made alive, and run for 100 steps while the camera sweeps
// across it and a spawned probe unit moves about. Lists must stay free of
// dead pointers and duplicates, a refused map must leave an empty world, and
// nothing may crash or hang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>

#include "arcade/context.h"
#include "arcade/decor_folder.h"
#include "arcade/property_ids.h"
#include "arcade/unit.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

constexpr int16_t k_probe_type = 1099;

class probe : public cKinematic {
 public:
  void post_step() override {
    x += vel_x;
    y += vel_y;
  }
};

void check_list(const cPtrList<cInstance>& list) {
  std::set<const cInstance*> seen;
  for (const cInstance* entry : list) {
    check(entry != nullptr);
    check(seen.insert(entry).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();
  static cContext context;
  cWorld& world = *context.world;
  const bool loaded = world.load_map_bytes("/nonexistent-velmora-fuzz/fuzz.map", data, size);
  world.set_all_alive();
  if (!loaded) {
    check(world.instances.count() == 0 && world.layers.count() == 0 && world.width == 0);
  }
  const float w = static_cast<float>(world.width), h = static_cast<float>(world.height);
  world.jump_view({-w * 0.5f, -h * 0.5f}, {800, 600});
  static const bool registered = register_unit_type(k_probe_type, make_unit<probe>);
  check(registered);
  if (auto* unit = static_cast<probe*>(world.spawn(k_probe_type))) {
    unit->flags |= inst_flag::k_alive;
    unit->proto->flags |= proto_flag::k_active | proto_flag::k_dynamic;
    unit->collide_mask = unit->response_mask = 0x60 | 0xFF;
    unit->bbox_x = unit->bbox_y = -8;
    unit->bbox_w = unit->bbox_h = 16;
    unit->vel_x = 6;
    unit->vel_y = 3;
    unit->set_position({-w * 0.25f, -h * 0.25f});
    if (world.layers.count()) unit->layer = world.layers[0];
  }
  for (int step = 0; step < 100; ++step) {
    const float t = static_cast<float>(step) / 99.0f;
    world.move_view({-w * 0.5f + t * w, -h * 0.5f + t * h});
    context.step_world();
    check_list(world.active_list);
    check_list(world.tick_list);
    check_list(world.light_list);
    for (const cLayer* layer : world.layers) check_list(layer->draw_list);
    // Every chain of folders ends.
    for (const cInstance* instance : world.instances) {
      uint32_t depth = 0;
      for (const cInstance* up = instance; up; up = up->parent) check(++depth <= world.instances.count() + 1);
    }
  }
  world.world_draw(0, 0);
  return 0;
}
