// The decor classes: way points, omni sprites, blink lights, clouds,
// waterfalls and skew tiles, and their registration with the unit factory.
// Every float that becomes an integer or a divisor is checked first.
#include "arcade/decor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "arcade/context.h"
#include "arcade/decor_folder.h"
#include "arcade/jumpad.h"
#include "arcade/property_ids.h"
#include "arcade/sprite_draw.h"
#include "arcade/unit.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"

namespace {

constexpr double k_pi = 3.1415927;
constexpr double k_two_pi = 6.2831855;

uint8_t channel(uint32_t colour, int shift) { return static_cast<uint8_t>((colour >> shift) & 0xFFu); }

int64_t round_to_int(double v) {
  // Only finite values of sane size reach here (g in 0..1 times a 32-bit delta).
  return std::isfinite(v) ? static_cast<int64_t>(std::llround(std::clamp(v, -4e18, 4e18))) : 0;
}

}  // namespace

// [SECTION] registration

bool register_decor_types() {
  bool ok = register_unit_type(type_id::k_folder, make_unit<cFolder>);
  ok &= register_unit_type(type_id::k_omni, make_unit<cOmni>);
  ok &= register_unit_type(type_id::k_skew_tile, make_unit<cSkewTile>);
  ok &= register_unit_type(type_id::k_waterfall, make_unit<cWaterfall>);
  ok &= register_unit_type(type_id::k_blink_light, make_unit<cBlinkLight>);
  ok &= register_unit_type(type_id::k_cloud, make_unit<cCloud>);
  ok &= register_unit_type(type_id::k_way_point, make_unit<cWayPoint>);
  ok &= register_unit_type(type_id::k_jumpad, make_unit<cJumpad>);
  return ok;
}

// [SECTION] way point

bool cWayPoint::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  if (id == prop::k_way_point_number) return transfer_u32(read, text, stream, number);
  return cDynamic::transfer(id, read, text, stream, kind);
}

void cWayPoint::start() {
  cDynamic::start();
  if (parent == nullptr) return;
  const cPtrList<cInstance>& children = parent->children;
  const int32_t at = children.index_of(this);
  index = at < 0 ? static_cast<int32_t>(children.count()) : at;
  if (at < 0 || static_cast<uint32_t>(at) + 1 >= children.count()) return;
  const cInstance* next = children[static_cast<uint32_t>(at) + 1];
  if (next == nullptr) return;
  // The sprite rectangle's centre, not get_centre: a bound instance would
  // answer with its bounding box.
  const float cx = next->x + next->box_x + next->box_w * 0.5f;
  const float cy = next->y + next->box_y + next->box_h * 0.5f;
  distance = std::hypot(cx - x, cy - y);
}

// [SECTION] omni

void cOmni::after_load() {
  box_h = box_w;
  box_x = -box_w * 0.5f;
  box_y = -box_w * 0.5f;
  cDynamic::after_load();
}

// [SECTION] blink light

bool cBlinkLight::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  switch (id) {
    case 81: return transfer_u32(read, text, stream, phase);
    case 82: return transfer_s32(read, text, stream, delta_r);
    case 83: return transfer_s32(read, text, stream, delta_g);
    case 84: return transfer_s32(read, text, stream, delta_b);
    case 85: return transfer_s32(read, text, stream, delta_a);
    case 86: return transfer_s32(read, text, stream, delta2_r);
    case 87: return transfer_s32(read, text, stream, delta2_g);
    case 88: return transfer_s32(read, text, stream, delta2_b);
    case 89: return transfer_u32(read, text, stream, period);
    case 90: return transfer_u8(read, text, stream, dim);
    default: return cDynamic::transfer(id, read, text, stream, kind);
  }
}

void cBlinkLight::tick() {
  clock += 10;
  // g runs from 0 to 1 and back once per period; the sum wraps as unsigned.
  double g = 1.0;
  if (period != 0) {
    const uint32_t t = clock % period + phase;
    g = (std::sin(static_cast<double>(t) * k_two_pi / period) + 1.0) * 0.5;
  }
  const uint32_t a = proto != nullptr ? proto->colour_a : 0xFFFFFFFFu;
  const uint32_t b = proto != nullptr ? proto->colour_b : 0u;
  int64_t values[7] = {
      channel(a, 16) + round_to_int(g * delta_r), channel(a, 8) + round_to_int(g * delta_g),
      channel(a, 0) + round_to_int(g * delta_b), channel(a, 24) + round_to_int(g * delta_a),
      channel(b, 16) + round_to_int(g * delta2_r), channel(b, 8) + round_to_int(g * delta2_g),
      channel(b, 0) + round_to_int(g * delta2_b),
  };
  // The same pulse darkens by up to dim at its top.
  const int64_t k = 255 - round_to_int(g * dim);
  for (int64_t& v : values) v = std::clamp<int64_t>(v * k / 255, 0, 255);
  const uint32_t rgb = static_cast<uint32_t>((values[0] << 16) | (values[1] << 8) | values[2]);
  const uint32_t rgb2 = static_cast<uint32_t>((values[4] << 16) | (values[5] << 8) | values[6]);
  for (int c = 0; c < 4; ++c) {
    const uint32_t factor = proto != nullptr ? proto->corner_alpha[c] : 255u;
    const uint32_t alpha = (static_cast<uint32_t>(values[3]) * factor) >> 8;
    colour[c] = (alpha << 24) | rgb;
    colour2[c] = (colour2[c] & 0xFF000000u) | rgb2;
  }
}

// [SECTION] cloud

bool cCloud::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  switch (id) {
    case 91: return transfer_float(read, text, stream, speed_x);
    case 92: return transfer_float(read, text, stream, speed_y);
    case 93: return transfer_s32(read, text, stream, sway_period_x);
    case 94: return transfer_s32(read, text, stream, sway_period_y);
    case 95: return transfer_float(read, text, stream, sway_x);
    case 96: return transfer_float(read, text, stream, sway_y);
    default: return cDynamic::transfer(id, read, text, stream, kind);
  }
}

void cCloud::after_load() {
  cDynamic::after_load();
  speed_x *= 0.01f;
  speed_y *= 0.01f;
}

void cCloud::tick() {
  clock += 10;
  x += speed_x;
  y += speed_y;
  if (world == nullptr) return;
  // The ends of what the view can show of this layer: at parallax 1 the world's
  // edges, at 0 the screen's, in between in proportion.
  const float half_vw = world->view_w * 0.5f;
  const float half_vh = world->view_h * 0.5f;
  const float px = layer_parallax_x();
  const float py = layer_parallax_y();
  const float right = half_vw + (static_cast<float>(world->width) * 0.5f - half_vw) * px;
  const float left = px * (half_vw - static_cast<float>(world->width) * 0.5f) - half_vw;
  const float bottom = half_vh + (static_cast<float>(world->height) * 0.5f - half_vh) * py;
  const float top = py * (half_vh - static_cast<float>(world->height) * 0.5f) - half_vh;
  if (speed_x > 0.0f) {
    if (right < x + box_x) x = left - box_w;
  } else if (left > x + box_x + box_w) {
    x = right - box_x;
  }
  if (speed_y > 0.0f) {
    if (bottom < y + box_y) y = top - box_h;
  } else if (top > y + box_y + box_h) {
    y = bottom - box_y;
  }
}

s_point_f cCloud::sway_offset() const {
  // A half period of 2^30 ms or more doubles past 32 bits: the sum is 64-bit,
  // so the modulus is never 0.
  auto sway = [this](int32_t half_period, float amplitude) {
    if (half_period == 0) return 0.0f;
    const int64_t full = 2 * static_cast<int64_t>(half_period);
    const int64_t t = static_cast<int64_t>(clock) % full;
    return amplitude * static_cast<float>(std::cos(static_cast<double>(t) * k_pi / half_period));
  };
  return {sway(sway_period_x, sway_x), sway(sway_period_y, sway_y)};
}

void cCloud::draw() {
  if (proto == nullptr) return;
  draw_instance_image(*this, proto->image, proto->frame, nullptr, true, sway_offset());
}

// [SECTION] waterfall

bool cWaterfall::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  switch (id) {
    case 74: return transfer_float(read, text, stream, flow_angle);
    case 75: return transfer_float(read, text, stream, repeat_u);
    case 76: return transfer_float(read, text, stream, repeat_v);
    case 77: return transfer_u16(read, text, stream, flow_period);
    case 78: return transfer_u8(read, text, stream, flow_alpha);
    default: return cDynamic::transfer(id, read, text, stream, kind);
  }
}

void cWaterfall::after_load() {
  cDynamic::after_load();
  flow_angle *= 0.017453292f;
}

void cWaterfall::start() {
  cDynamic::start();
  clock = 0;
}

s_point_f cWaterfall::flow_offset() const {
  // Without a period the overlay stands still (it would divide by zero).
  if (flow_period == 0) return {0.0f, 0.0f};
  auto flow = [this](double dir) {
    if (!(std::fabs(dir) > 0.001)) return 0.0f;
    // One repeat per flow_period along the flow: the clock wraps at the time
    // the offset along this axis takes to pass one repeat.
    const double wrap = flow_period / dir;
    return static_cast<float>(std::fmod(static_cast<double>(clock), wrap) * dir / flow_period);
  };
  return {flow(std::cos(flow_angle)), flow(std::sin(flow_angle))};
}

void cWaterfall::draw() {
  cDynamic::draw();
  if (proto == nullptr || proto->image == nullptr || proto->image2 == nullptr) return;
  const e_engine::s_texture* second = proto->image2;
  if (second->width <= 0 || second->height <= 0) return;
  const float su = repeat_u * box_w / static_cast<float>(second->width);
  const float sv = repeat_v * box_h / static_cast<float>(second->height);
  const s_point_f o = flow_offset();
  const s_port_quad quad = sprite_screen_quad(*this, nullptr, true);
  const uint32_t tint = (static_cast<uint32_t>(flow_alpha) << 24) | 0x00FFFFFFu;
  const uint32_t diffuse[4] = {tint, tint, tint, tint};
  const uint32_t specular[4] = {0, 0, 0, 0};
  const e_engine::s_rect_f rect{su + o.x, sv + o.y, 2.0f * su + o.x, 2.0f * sv + o.y};
  // Only the first image is bound (and so uploaded) by the draw; a second
  // image never drawn alone would sample as plain white.
  e_engine::s_texture_cache::upload_texture(proto->image2, false);
  draw_image_frame_dual(proto->image, quad, diffuse, specular, proto_has(proto_flag::k_mirror_x),
                        proto_has(proto_flag::k_mirror_y), 0, 0, proto->image2, rect, 0);
}

// [SECTION] skew tile

bool cSkewTile::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  switch (id) {
    case 62: return transfer_u8(read, text, stream, edge);
    case 63: return transfer_s16(read, text, stream, sway_period_x);
    case 64: return transfer_s16(read, text, stream, sway_period_y);
    case 65: return transfer_float(read, text, stream, sway_x);
    case 66: return transfer_float(read, text, stream, sway_y);
    case 67: return transfer_float(read, text, stream, limit_x);
    case 68: return transfer_float(read, text, stream, limit_y);
    case 69: return transfer_float(read, text, stream, drag);
    case 70: return transfer_float(read, text, stream, push);
    case 71: return transfer_float(read, text, stream, stiffness);
    case 72: return transfer_float(read, text, stream, gain);
    case 73: return transfer_float(read, text, stream, damping);
    default: return cDynamic::transfer(id, read, text, stream, kind);
  }
}

void cSkewTile::start() {
  cDynamic::start();
  // The shared generator on purpose, not the game's own: tiles of every game
  // draw from one sequence.
  clock = (static_cast<int32_t>(sway_period_x) + sway_period_y) * lcg_rand() / 32768;
}

void cSkewTile::tick() {
  clock = static_cast<int32_t>(static_cast<uint32_t>(clock) + 10u);
  if (limit_x == 0.0f && limit_y == 0.0f) return;
  float fx = 0.0f;
  float fy = 0.0f;
  const cUnit* unit = world != nullptr && world->owner != nullptr ? world->owner->controlled_unit : nullptr;
  if (unit != nullptr) {
    s_point_f offset{}, size{};
    unit->get_box(offset, size);
    const float ux0 = unit->x + offset.x, uy0 = unit->y + offset.y;
    const float ux1 = ux0 + size.x, uy1 = uy0 + size.y;
    const float tx0 = x + box_x, ty0 = y + box_y;
    const float tx1 = tx0 + box_w, ty1 = ty0 + box_h;
    if (ux0 < tx1 && tx0 < ux1 && uy0 < ty1 && ty0 < uy1) {
      // Dragged along with the unit and pushed away from the side it is on.
      fx = drag * unit->vel_x + ((ux0 + ux1) * 0.5f < (tx0 + tx1) * 0.5f ? push : -push);
      fy = drag * unit->vel_y + ((uy0 + uy1) * 0.5f < (ty0 + ty1) * 0.5f ? push : -push);
    }
  }
  // A damped spring per axis: acceleration (force - stiffness * displacement) * gain.
  auto spring = [this](float force, float& disp, float& vel, float limit) {
    vel = (force - stiffness * disp) * gain + vel;
    disp += vel;
    vel *= damping;
    const float bound = std::fabs(limit);
    disp = std::clamp(disp, -bound, bound);
    // Constants that blow the spring up leave it at rest instead of NaN corners.
    if (!std::isfinite(disp) || !std::isfinite(vel)) disp = vel = 0.0f;
  };
  spring(fx, disp_x, vel_x, limit_x);
  spring(fy, disp_y, vel_y, limit_y);
}

void cSkewTile::corner_offsets(float out[8]) const {
  auto sway = [this](int16_t half_period, float amplitude) {
    if (half_period == 0) return 0.0f;
    return amplitude * static_cast<float>(std::sin(static_cast<double>(clock) * k_pi / half_period));
  };
  const float dx = disp_x + sway(sway_period_x, sway_x);
  const float dy = disp_y + sway(sway_period_y, sway_y);
  for (int i = 0; i < 8; ++i) out[i] = 0.0f;
  const int e = edge % 4;
  // Mirrored across the swaying edge, the far edge's corners carry the sway.
  const bool mirrored = (e == 1 || e == 3) ? proto_has(proto_flag::k_mirror_x) : proto_has(proto_flag::k_mirror_y);
  const int first = mirrored ? e + 2 : e;
  for (int c : {first % 4, (first + 1) % 4}) {
    out[2 * c] += dx;
    out[2 * c + 1] += dy;
  }
}

void cSkewTile::draw() {
  if (proto == nullptr) return;
  float offsets[8];
  corner_offsets(offsets);
  draw_instance_image(*this, proto->image, proto->frame, offsets, true);
}
