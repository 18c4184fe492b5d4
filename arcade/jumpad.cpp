// The jump pad and its preset: the throw (turned by the pad's angle, or away
// from its centre for a sphere), the wobble and breathing as corner offsets,
// and the way back to idle or out of the world.
#include "arcade/jumpad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "arcade/context.h"
#include "arcade/property_ids.h"
#include "arcade/sprite_draw.h"
#include "arcade/world.h"
#include "effects/ini_services.h"

namespace {

constexpr float k_pi = 3.1415927f;

uint8_t byte_of(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// [SECTION] preset

void cJumpadPreset::load(const char* preset_name, const char* file, cImageCache* images) {
  cPreset::load(preset_name, file, images);
  read_anim(idle, images, file, "idle");
  read_anim(active, images, file, "active");
  skew = byte_of(ini_get_int(file, "offset", "skew"));
  offset_period = ini_get_int(file, "offset", "period");
  offset_delta = ini_get_float(file, "offset", "delta");
  time = ini_get_int(file, "options", "time");
  deform_period = ini_get_int(file, "deform", "period");
  deform_delta = ini_get_float(file, "deform", "delta");
  breath_period = ini_get_int(file, "breath", "period");
  breath_delta = ini_get_float(file, "breath", "delta");
  animate = byte_of(ini_get_int(file, "options", "animate"));
  sphere = byte_of(ini_get_int(file, "options", "sphere"));
  destroy = byte_of(ini_get_int(file, "options", "destroy"));
  const char* text = ini_get_string(file, "options", "sound");
  sound.assign(text, strnlen(text, 127));
}

// [SECTION] pad

const cJumpadPreset& cJumpad::settings() const {
  static const cJumpadPreset none;
  return preset != nullptr ? *preset : none;
}

bool cJumpad::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  switch (id) {
    case 97: return transfer_s16(read, text, stream, throw_x);
    case 98: return transfer_s16(read, text, stream, throw_y);
    case 99: return transfer_s16(read, text, stream, throw2_x);
    case 100: return transfer_s16(read, text, stream, throw2_y);
    case 101: return transfer_u16(read, text, stream, strength);
    case 102: return transfer_u16(read, text, stream, spin);
    case 103: return transfer_u8(read, text, stream, keep_preset);
    default: return cUnit::transfer(id, read, text, stream, kind);
  }
}

void cJumpad::play_idle() {
  player_set(player, preset != nullptr ? &preset->idle : nullptr, 0, true);
  player_start(player, true, false, 0);
}

void cJumpad::start() {
  cUnit::start();
  // keep_preset keeps the pad's own preset; a pad that has none would have
  // nothing to animate or wobble with, so it takes the shared one too.
  if ((keep_preset == 0 || preset == nullptr) && world != nullptr && world->owner != nullptr) {
    preset = world->owner->presets.get_or_create<cJumpadPreset>(k_jumpad_preset_name, k_jumpad_preset_file,
                                                               world->image_cache());
  }
  play_idle();
  group = k_group;
}

void cJumpad::reset_to_start() {
  state = 0;
  play_idle();
  wobble_ms = 0;
  breath_ms = 0;
  cUnit::reset_to_start();
}

void cJumpad::tick() {
  const cJumpadPreset& p = settings();
  if (spin != 0) angle = std::fmod(spin * 0.01f + angle + 360.0f, 360.0f);
  const bool ended = player_advance(player);
  if (state == 1 && ended && p.destroy == 0) {
    state = 0;
    play_idle();
  }
  std::fill(std::begin(corner_offsets), std::end(corner_offsets), 0.0f);
  float* c = corner_offsets;  // TL (0, 1), TR (2, 3), BR (4, 5), BL (6, 7)

  // The wobble fades out with the time left: every term is scaled by e / T.
  // Clamped at 0: a time that is not a multiple of 10 would end below 0,
  // leaving the pad unable to be destroyed or to squash again.
  if (wobble_ms > 0) {
    wobble_ms = std::max(0, wobble_ms - 10);
    const float e = static_cast<float>(wobble_ms);
    const float t = static_cast<float>(p.time);
    const float f = e * k_pi;
    if (wobble_ms > 0 && t != 0.0f) {
      if (p.deform_period != 0) {
        const float d = static_cast<float>(p.deform_period);
        if (p.sphere != 0) {
          const float a = f / d;
          const float u = p.deform_delta * (std::sin(a) * squash_x * box_w * e) / t;
          const float v = p.deform_delta * (std::sin(a + k_pi) * squash_y * box_h * e) / t;
          c[0] += u, c[1] += v;
          c[2] -= u, c[3] += v;
          c[4] -= u, c[5] -= v;
          c[6] += u, c[7] -= v;
        } else {
          const float m = std::sin(f / d) * p.deform_delta * box_h * e;
          c[1] += m / t;
          c[3] += m / t;
        }
      }
      if (p.offset_period != 0) {
        const float o = e * (p.offset_delta * std::cos(f / static_cast<float>(p.offset_period))) / t;
        if (p.skew == 0) {
          c[1] += o, c[3] += o, c[5] += o, c[7] += o;
        } else if (proto_has(proto_flag::k_mirror_x)) {
          c[3] += o, c[5] += o;
        } else {
          c[1] += o, c[7] += o;
        }
      }
    }
  }

  if (p.breath_period != 0) {
    breath_ms = static_cast<int32_t>((static_cast<int64_t>(breath_ms) + 10) % p.breath_period);
    const float a = static_cast<float>(breath_ms) * 6.2831855f / static_cast<float>(p.breath_period);
    const float g = p.breath_delta * (box_w * std::cos(a));
    const float h = p.breath_delta * (box_h * std::sin(a));
    c[0] += g, c[1] += h;
    c[2] -= g, c[3] += h;
    c[4] -= g, c[5] -= h;
    c[6] += g, c[7] -= h;
  }

  if (p.destroy != 0 && wobble_ms == 0 && ended && state == 1) flags &= static_cast<uint16_t>(~inst_flag::k_alive);
}

void cJumpad::on_collide(cInstance* other) {
  if (other != nullptr && state == 0) throw_unit(*other);
}

void cJumpad::throw_unit(cInstance& other) {
  const cJumpadPreset& p = settings();
  const float h = throw_x * 0.01f;
  const float l = throw_y * 0.01f;
  const float m = throw2_x * 0.01f;
  const float o = throw2_y * 0.01f;
  if (p.sphere == 0) {
    // Turned with the pad: a positive angle turns counter-clockwise on screen.
    const float r = angle * 0.017453292f;
    const float s = std::sin(r);
    const float co = std::cos(r);
    hit(other, {l * s + h * co, -h * s + l * co}, {o * s + m * co, -m * s + o * co});
    return;
  }
  // b is the direction from the pad's centre to the unit's, measured from
  // straight up (y-down screen), in -pi..pi.
  s_point_f mine{}, theirs{};
  get_centre(mine);
  other.get_centre(theirs);
  float b = 4.712389f - std::atan2(theirs.y - mine.y, theirs.x - mine.x);
  if (std::fabs(b) >= k_pi) b -= 6.2831855f;
  const float s = std::sin(b);
  const float co = std::cos(b);
  if (std::fabs(b) > 1.5707964f) {
    // From below: no throw, but the pad squashes.
    if (wobble_ms == 0) {
      squash_x = std::fabs(s);
      squash_y = std::fabs(co);
      wobble_ms = std::max(0, p.time);
    }
    return;
  }
  if (hit(other, {s * l + co * h, -s * h + co * l}, {s * o + co * m, -s * m + co * o}) && p.deform_period != 0 &&
      p.time != 0) {
    squash_x = std::fabs(s);
    squash_y = std::fabs(co);
  }
}

bool cJumpad::hit(cInstance& other, const s_point_f& w1, const s_point_f& w2) {
  if (!other.push(w1, w2, strength)) return false;
  const cJumpadPreset& p = settings();
  if (state != 1) {
    state = 1;
    if (p.animate != 0 && preset != nullptr) {
      player_set(player, &preset->active, 0, true);
      player_start(player, false, false, 0);
    }
  }
  wobble_ms = std::max(0, p.time);
  // The preset's sound would be played here at volume 1; the pad has no voice.
  return true;
}

void cJumpad::draw() {
  e_engine::s_texture* image = player.anim != nullptr ? player.anim->image : nullptr;
  draw_instance_image(*this, image, player.frame(), corner_offsets, true);
}
