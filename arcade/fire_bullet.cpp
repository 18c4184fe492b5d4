// The sand bag: its preset, its flight under gravity with spin, putting out
// sources, and the splash of sand particles that ends it. World units, y
// down, velocities per 10 ms step; the spin in degrees per step.
#include "arcade/fire_bullet.h"

#include <cmath>

#include "arcade/contact.h"
#include "arcade/context.h"
#include "arcade/fire_launcher.h"
#include "arcade/fire_source.h"
#include "arcade/property_ids.h"
#include "arcade/sprite_draw.h"
#include "arcade/world.h"
#include "effects/ini_services.h"
#include "effects/particle_lib.h"
#include "effects/particle_system.h"

// [SECTION] preset

void cFireBulletPreset::load(const char* preset_name, const char* file, cImageCache* images) {
  // The base preset loads first; gravity_x is reset to 0 on every load, so tick only ever adds
  // vertical gravity.
  cPreset::load(preset_name, file, images);
  gravity_x = 0.0f;
  gravity = ini_get_float(file, "main", "gravity");
  velocity = ini_get_float(file, "main", "velocity");
  read_anim(anim, images, file, "main");
}

// [SECTION] bag

const cFireBulletPreset& cFireBullet::settings() const {
  // Without a preset (a world with no owner) the bag reads these defaults: zero gravity and zero
  // launch speed.
  static const cFireBulletPreset none;
  return preset != nullptr ? *preset : none;
}

void cFireBullet::bind(cWorld* bound_world, cProto* bound_proto) {
  cDynamic::bind(bound_world, bound_proto);
  preset = nullptr;
  if (world != nullptr && world->owner != nullptr) {
    preset = world->owner->presets.get_or_create<cFireBulletPreset>(k_fire_bullet_preset_name,
                                                                   k_fire_bullet_preset_file, world->image_cache());
  }
  // A freshly bound bag has no thrower until set_owner gives it one.
  launcher = nullptr;
}

void cFireBullet::start() {
  cActionUnit::start();
  // Only a bag the world owns is made alive, awake and solid here; k_dynamic keeps it out of the
  // grids.
  if (has_flag(inst_flag::k_owned)) {
    flags |= inst_flag::k_alive | inst_flag::k_awake;
    own_proto.flags |= proto_flag::k_solid | proto_flag::k_dynamic | proto_flag::k_no_images | proto_flag::k_active;
  }
  set_anim_set(preset != nullptr ? &preset->anim : nullptr);
  play_anim(0, true, false, true, 0);
  landed = false;
  hit = false;
  // The spin grows with the drawn value: for v 16384 it is 2.5 + 1.25 = 3.75 degrees per step, and
  // with no world it is 2.5.
  const int v = world != nullptr ? world->rand() : 0;
  spin = 2.5f + static_cast<float>(v) * 2.5f / 32768.0f;
  group = k_group;
  collide_mask = k_collide_mask;
  response_mask = k_response_mask;
  // flight_expired measures the 30 s limit from this moment.
  started_ms = world_clock();
}

void cFireBullet::launch(float rotation_degrees, float direction) {
  angle = rotation_degrees;
  const float speed = settings().velocity;
  // y points down, so for speed 10 a direction of -π/2 gives (0, -10), straight up.
  vel_x = std::cos(direction) * speed;
  vel_y = std::sin(direction) * speed;
}

void cFireBullet::set_owner(cFireLauncher* owner) { launcher = owner; }

void cFireBullet::tick() {
  cActionUnit::tick();
  const cFireBulletPreset& p = settings();
  vel_x += p.gravity_x;
  vel_y += p.gravity;
  angle += spin;
}

bool cFireBullet::flight_expired() const {
  if (world == nullptr || world->owner == nullptr) return false;
  // With no world or owner this check stays false, and the bag splashes only on other conditions.
  return world_clock() - started_ms >= k_flight_limit_ms;
}

void cFireBullet::post_step() {
  // The bag moves before the alive check, and once splash clears k_alive, later steps return here,
  // so it splashes only once.
  x += vel_x;
  y += vel_y;
  if (!has_flag(inst_flag::k_alive)) return;
  // Since y points down, y > 0 means the bag has fallen below the ground line.
  if (landed || y > 0.0f || hit || flight_expired()) splash();
}

void cFireBullet::on_collide(cInstance* other) {
  if (other == nullptr || other->type() != type_id::k_fire_source) return;
  cFireSource* source = dynamic_cast<cFireSource*>(other);
  // Any fire source sets hit, even if the cast fails; the response mask lets the bag pass through,
  // so this handler is the only effect.
  if (source != nullptr) source->burning = false;
  hit = true;
}

void cFireBullet::on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) {
  cKinematic::on_contact(contact, position, velocity);
  // Pads respond to the bag but do not count as landing; only a wall does.
  if (contact.wall != nullptr) landed = true;
}

namespace {

struct s_splash {
  const char* effect;
  float rate;
  float vx, vy, fx, fy, radius;
};

// Every particle starts within 32 units of the bag; negative y is up.
constexpr s_splash k_splashes[] = {
    {"sand_splash3", 20.0f, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f},
    {"sand_splash4", 20.0f, 1.0f, -1.0f, 1.0f, 1.0f, 0.5f},
    {"sand_splash1", 30.0f, 0.0f, -2.0f, 0.8f, 1.0f, 1.0f},
    {"sand_splash2", 70.0f, 0.0f, -1.5f, 1.0f, 1.0f, 1.0f},
};

}  // namespace

void cFireBullet::splash() {
  // Only the thrower forgets it: a bag placed in a map has no owner.
  if (launcher != nullptr && launcher->shot == this) launcher->shot = nullptr;
  if (world != nullptr && world->particles) {
    for (const s_splash& s : k_splashes) {
      s_emitter_record* emitter = world->particles->get_free_emitter();
      // If the emitter pool runs dry, the remaining splashes are skipped.
      if (emitter == nullptr) break;
      s_particle_domain where;
      where.set_sphere(x, y, 32.0f, 0.0f, 1.0f, 1.0f);
      s_particle_domain speed;
      speed.set_sphere(s.vx, s.vy, s.radius, 0.0f, s.fx, s.fy);
      emitter->start(200, s.rate, find_particle_effect(s.effect), where, speed, 700, 700, 0);
    }
  }
  flags &= static_cast<uint16_t>(~inst_flag::k_alive);
}

void cFireBullet::draw() {
  e_engine::s_texture* image = player.anim != nullptr ? player.anim->image : nullptr;
  draw_instance_image(*this, image, player.frame(), nullptr, true);
}
