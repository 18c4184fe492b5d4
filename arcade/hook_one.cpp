// The flying hook: its preset, its flight under gravity with a random spin
// from every contact, the catch above y -1800 and the ways it is lost (a wall
// that catches it, below the hand, the flight limit). World units, y down,
// velocities per 10 ms step; angle and spin in degrees.
#include "arcade/hook_one.h"

#include <cmath>

#include "arcade/contact.h"
#include "arcade/context.h"
#include "arcade/hook_hand.h"
#include "arcade/property_ids.h"
#include "arcade/sprite_draw.h"
#include "arcade/wall_grid.h"
#include "arcade/world.h"
#include "engine_library/maths/random.h"

// [SECTION] preset

namespace {

// Per 10 ms step: a throw of 1000 crosses the highest map in a few dozen
// steps; a gravity of 100 drops a hook from any throw at once.
constexpr float k_max_speed = 1000.0f;
constexpr float k_max_gravity = 100.0f;

}  // namespace

void cHookPreset::load(const char* preset_name, const char* file, cImageCache* images) {
  cPreset::load(preset_name, file, images);
  gravity_x = 0.0f;
  gravity = preset_float(file, "main", "gravity", -k_max_gravity, k_max_gravity);
  vel_min = preset_float(file, "main", "vel_min", 0.0f, k_max_speed);
  vel_max = preset_float(file, "main", "vel_max", 0.0f, k_max_speed);
  read_anim(anim, images, file, "main");
}

// [SECTION] hook

const cHookPreset& cHookOne::settings() const {
  static const cHookPreset none;
  return preset != nullptr ? *preset : none;
}

void cHookOne::bind(cWorld* bound_world, cProto* bound_proto) {
  cDynamic::bind(bound_world, bound_proto);
  preset = nullptr;
  if (world != nullptr && world->owner != nullptr) {
    preset = world->owner->presets.get_or_create<cHookPreset>(k_hook_preset_name, k_hook_preset_file,
                                                             world->image_cache());
  }
  hand = nullptr;
}

void cHookOne::start() {
  cActionUnit::start();
  if (has_flag(inst_flag::k_owned)) {
    flags |= inst_flag::k_alive | inst_flag::k_awake;
    own_proto.flags |= proto_flag::k_solid | proto_flag::k_dynamic | proto_flag::k_no_images | proto_flag::k_active;
  }
  set_anim_set(preset != nullptr ? &preset->anim : nullptr);
  play_anim(0, true, false, true, 0);
  restitution = 0.8f;
  spin = 0.0f;
  caught = 0;
  group = k_group;
  collide_mask = k_collide_mask;
  response_mask = k_response_mask;
  started_ms = world_clock();
}

void cHookOne::launch(float a, float f) {
  const cHookPreset& p = settings();
  const float speed = p.vel_min + (p.vel_max - p.vel_min) * f;
  vel_x = std::cos(a - 1.5707964f) * speed;
  vel_y = std::sin(a - 1.5707964f) * speed;
  angle = std::fmod(4.712389f - std::atan2(vel_y, vel_x) + 6.2831855f, 6.2831855f) * 57.2957763671875f;
  spin = 0.0f;
}

void cHookOne::set_owner(cHookHand* owner) { hand = owner; }

bool cHookOne::push(const s_point_f& impulse, const s_point_f& second, int strength) {
  (void)second, (void)strength;
  vel_x += impulse.x;
  vel_y += impulse.y;
  return true;
}

void cHookOne::tick() {
  cActionUnit::tick();
  if (y < k_catch_y) {
    // Caught: it stays where it is, out of every collision.
    collide_mask = response_mask = 0;
    angle = 0.0f;
    vel_x = vel_y = 0.0f;
    caught = 1;
    return;
  }
  const cHookPreset& p = settings();
  vel_x += p.gravity_x;
  vel_y += p.gravity;
  angle = std::fmod(angle + spin + 360.0f, 360.0f);
}

bool cHookOne::flight_expired() const {
  if (world == nullptr || world->owner == nullptr || caught != 0) return false;
  return world_clock() - started_ms >= k_flight_limit_ms;
}

void cHookOne::lose() {
  // Only the thrower forgets it: a hook placed in a map has no hand.
  if (hand != nullptr && hand->hook == this) hand->hook = nullptr;
  flags &= static_cast<uint16_t>(~inst_flag::k_alive);
}

void cHookOne::post_step() {
  x += vel_x;
  y += vel_y;
  if (!has_flag(inst_flag::k_alive)) return;
  if (flight_expired()) {
    lose();
    return;
  }
  if (hand != nullptr && y > hand->y + hand->bbox_y + hand->bbox_h) lose();
}

void cHookOne::on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) {
  // Bits 16 to 31 of the shared generator's next state, signed: -10 to 10 degrees per step.
  const uint32_t next = static_cast<uint32_t>(g_lcg_state) * 214013u + 2531011u;
  g_lcg_state = static_cast<int32_t>(next);
  const int v = static_cast<int16_t>(static_cast<uint16_t>(next >> 16));
  spin = static_cast<float>(v) * 0.00030517578125f;
  cKinematic::on_contact(contact, position, velocity);
  if (contact.wall != nullptr && (contact.wall->flags & wall_flag::k_no_hook) == 0) lose();
}

void cHookOne::draw() {
  e_engine::s_texture* image = player.anim != nullptr ? player.anim->image : nullptr;
  draw_instance_image(*this, image, player.frame(), nullptr, true);
}
