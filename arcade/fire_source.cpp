// A fire source: three endless emitters at its position while it burns.
// Positions in world units; particle velocities per 10 ms step, y down.
#include "arcade/fire_source.h"

#include "arcade/world.h"
#include "effects/particle_lib.h"

namespace {

struct s_flame {
  const char* effect;
  float rate;       // per second
  int life_spread;  // ms beyond the 700 every particle lives
  float radius;     // of the position ring
};

constexpr s_flame k_flames[3] = {
    {"rocket_fire1", 7.0f, 700, 8.0f},
    {"rocket_spark2", 10.0f, 1000, 32.0f},
    {"rocket_dust2", 5.0f, 700, 16.0f},
};

}  // namespace

void cFireSource::start() {
  cUnit::start();
  cParticleSystem* particles = world != nullptr ? world->particles.get() : nullptr;
  for (int i = 0; i < 3; ++i) {
    const s_flame& f = k_flames[i];
    s_particle_domain where;
    where.set_sphere(x, y, f.radius, 0.0f, 1.0f, 1.0f);
    s_particle_domain speed;
    speed.set_sphere(0.0f, -0.7f, 0.5f, 0.0f, 1.0f, 1.0f);
    emitters[i].start(-1, f.rate, find_particle_effect(f.effect), where, speed, 700, f.life_spread, 0);
    emitters[i].owner = particles;
  }
  burning = true;
  group = k_group;
}

void cFireSource::tick() {
  if (!burning) return;
  for (s_emitter_record& emitter : emitters) {
    if (emitter.owner != nullptr && emitter.active()) emitter.update(0);
  }
}
