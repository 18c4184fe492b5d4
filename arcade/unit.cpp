// cUnit, cActionUnit and cKinematic: start positions, swept bounds, the view
// test that keeps a moving unit awake, and the animation-driven geometry.
#include "arcade/unit.h"

#include <algorithm>

#include "arcade/contact.h"
#include "arcade/property_ids.h"
#include "arcade/world.h"

// [SECTION] cUnit

void cUnit::start() {
  cBoundInstance::start();
  start_x = x;
  start_y = y;
}

void cUnit::get_shape(s_point_f out[5]) const {
  out[0] = {bbox_x, bbox_y};
  out[1] = {bbox_x, bbox_y + bbox_h};
  out[2] = {bbox_x + bbox_w, bbox_y + bbox_h};
  out[3] = {bbox_x + bbox_w, bbox_y};
  out[4] = out[3];
}

void cUnit::set_position(const s_point_f& point) {
  x = start_x = point.x;
  y = start_y = point.y;
}

void cUnit::reset_to_start() {
  x = start_x;
  y = start_y;
}

void cUnit::on_enter_view() {
  // A unit the world spawned (a thrown bag or hook) has no start of its own to
  // go back to: its start is its throw point, and a reset would carry it back
  // there in mid-flight when it comes into view again. It goes on from where it is.
  if (!has_flag(inst_flag::k_owned)) reset_to_start();
}

void cUnit::get_bounds(s_point_f& min, s_point_f& max) const {
  // For a thrown unit the start is its throw point: a bag stays awake while
  // its catapult is in view, even when its arc rises above the view.
  min = {std::min(start_x, x) + bounds_min_x, std::min(start_y, y) + bounds_min_y};
  max = {std::max(start_x, x) + bounds_max_x, std::max(start_y, y) + bounds_max_y};
}

bool cUnit::is_in_view() {
  s_point_f min, max;
  get_bounds(min, max);
  if (world && world->view_overlaps(min, max)) {
    offscreen_steps = 0;
    return true;
  }
  if (offscreen_steps < UINT16_MAX) ++offscreen_steps;
  return offscreen_steps < offscreen_limit;
}

// [SECTION] cActionUnit

cActionUnit::cActionUnit() { player_init(player); }

void cActionUnit::start() {
  cUnit::start();
  for (int k = 0; k < 4; ++k) {
    colour[k] = 0xFFFFFFFFu;
    colour2[k] = 0;
  }
}

void cActionUnit::tick() { last_advance = player_advance(player); }

namespace {

void apply_geometry(cActionUnit& unit) {
  s_point_f bbox_offset{unit.bbox_x, unit.bbox_y}, bbox_size{unit.bbox_w, unit.bbox_h};
  s_point_f sprite_offset{unit.box_x, unit.box_y}, frame_size{unit.box_w, unit.box_h};
  player_geometry(unit.player, bbox_offset, bbox_size, sprite_offset, frame_size, unit.scale_box);
  unit.bbox_x = bbox_offset.x;
  unit.bbox_y = bbox_offset.y;
  unit.bbox_w = bbox_size.x;
  unit.bbox_h = bbox_size.y;
  unit.box_x = sprite_offset.x;
  unit.box_y = sprite_offset.y;
  unit.box_w = frame_size.x;
  unit.box_h = frame_size.y;
}

}  // namespace

void cActionUnit::set_anim_set(const cAnimation* descriptions) {
  if (descriptions == anim_set) return;
  anim_set = descriptions;
  player_set(player, anim_set ? &anim_set[anim_index] : nullptr, 0, false);
  apply_geometry(*this);
}

void cActionUnit::play_anim(int index, bool loop, bool backwards, bool force, int start_frame) {
  const bool playing_loop = (player.mode & anim_mode::k_loop) != 0;
  const bool playing_backwards = (player.mode & anim_mode::k_backwards) != 0;
  if (!force && index == anim_index && loop == playing_loop && backwards == playing_backwards) return;
  anim_index = static_cast<uint8_t>(index);
  player_set(player, anim_set ? &anim_set[anim_index] : nullptr, 0, true);
  player_start(player, loop, backwards, start_frame);
  player.mode = static_cast<uint8_t>(player.mode & ~(anim_mode::k_mirror_x | anim_mode::k_mirror_y));
  if (proto_has(proto_flag::k_mirror_x)) player.mode |= anim_mode::k_mirror_x;
  if (proto_has(proto_flag::k_mirror_y)) player.mode |= anim_mode::k_mirror_y;
  apply_geometry(*this);
}

// [SECTION] cKinematic

void cKinematic::on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) {
  (void)contact;
  x = position.x;
  y = position.y;
  vel_x = velocity.x;
  vel_y = velocity.y;
}
