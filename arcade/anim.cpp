// Animation descriptions from INI sections and the fixed-point frame player.
// The cursor arithmetic is done in 64 bits and brought back into 32 only
// after a range check, so no description or speed in a data file overflows it.
#include "arcade/anim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "arcade/image_cache.h"
#include "effects/image_services.h"
#include "effects/ini_services.h"
#include "engine_library/formats/number_text.h"
#include "engine_library/render/texture.h"

namespace {

int32_t clamp_to_s32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

template <typename T>
T saturate(int value) {
  return static_cast<T>(std::clamp<int>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// The section's own value when it is there and not empty, else the default
// section's (0 when neither has it).
int anim_value(const char* file, const char* section, const char* key) {
  const char* own = ini_get_string(file, section, key);
  if (own[0] != '\0') return text_to_int(own);
  return ini_get_int(file, "default", key);
}

}  // namespace

// [description]

bool read_anim(cAnimation& anim, cImageCache* cache, const char* file, const char* section) {
  if (cache == nullptr) return false;
  // Copied: the next INI query reuses the getter's buffer.
  const std::string name = ini_get_string(file, section, "name");
  if (name.empty()) return false;
  anim.image = cache->cache_get(name.c_str(), 0)->image;
  anim.frames = saturate<uint16_t>(anim_value(file, section, "frames"));
  anim.time_ticks = saturate<uint16_t>(anim_value(file, section, "time") / 10);
  if (anim.frames != 0) set_image_rows(anim.image, anim.frames, anim.frames);
  anim.bbx = saturate<int16_t>(anim_value(file, section, "bbx"));
  anim.bby = saturate<int16_t>(anim_value(file, section, "bby"));
  anim.bbxs = saturate<int16_t>(anim_value(file, section, "bbxs"));
  anim.bbys = saturate<int16_t>(anim_value(file, section, "bbys"));
  anim.sprx = saturate<int16_t>(anim_value(file, section, "sprx"));
  anim.spry = saturate<int16_t>(anim_value(file, section, "spry"));
  anim.flip_dx = saturate<int16_t>(anim_value(file, section, "flip_dx"));
  anim.flip_dy = saturate<int16_t>(anim_value(file, section, "flip_dy"));
  anim.reverse = anim_value(file, section, "reverse");
  return true;
}

// [player]

void player_init(cAnimPlayer& p) { p = cAnimPlayer{}; }

void player_set(cAnimPlayer& p, const cAnimation* d, int skip, bool reset) {
  if (p.anim == nullptr || d == nullptr || reset) {
    p.count = 0;
    p.prev_count = 0;
  } else if (p.anim->frames == 0) {
    // No place to keep in proportion (and no division by zero).
    p.cursor = 0;
  } else {
    p.cursor = clamp_to_s32(static_cast<int64_t>(d->frames) * p.cursor / p.anim->frames);
  }
  p.anim = d;
  if (d == nullptr) return;
  p.end = clamp_to_s32((static_cast<int64_t>(d->frames) - skip) * 1024);
  // e is the duration in steps; a NaN or non-positive speed, or a duration
  // under half a step, leaves the cursor still. Beyond 2^31 steps the integer
  // quotient is 0 anyway.
  const double e = std::round(static_cast<double>(d->time_ticks) * static_cast<double>(p.speed));
  if (!(e >= 1.0) || e > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    p.step = 0;
  } else {
    p.step = p.end / static_cast<int32_t>(e);
  }
}

void player_start(cAnimPlayer& p, bool loop, bool backwards, int start_frame) {
  if (p.anim == nullptr) return;
  p.mode = anim_mode::k_running;
  p.count = 0;
  p.prev_count = 0;
  const int64_t offset = static_cast<int64_t>(start_frame) * 1024;
  if (backwards || (p.anim->reverse & 0xFF) != 0) {
    // One below the end: the last 1/1024 of frame frames - 1 - start_frame.
    p.cursor = clamp_to_s32(static_cast<int64_t>(p.end) - offset - 1);
    p.mode |= anim_mode::k_backwards;
  } else {
    p.cursor = clamp_to_s32(offset);
  }
  if (loop) p.mode |= anim_mode::k_loop;
}

bool player_advance(cAnimPlayer& p) {
  if ((p.mode & anim_mode::k_running) == 0 || p.anim == nullptr || p.anim->image == nullptr) return true;
  p.prev_count = p.count;
  const bool loop = (p.mode & anim_mode::k_loop) != 0;
  int64_t next = p.cursor;
  bool wrapped = false;
  if ((p.mode & anim_mode::k_backwards) == 0) {
    next += p.step;
    if (next > static_cast<int64_t>(p.end) - 1) {
      next = loop ? next - p.end : static_cast<int64_t>(p.end) - 1;
      wrapped = true;
    }
  } else {
    next -= p.step;
    if (next < 0) {
      next = loop ? next + p.end : 0;
      wrapped = true;
    }
  }
  p.cursor = clamp_to_s32(next);
  // A once-played animation ends again on every later step; the count wraps
  // rather than overflowing after years of that.
  if (wrapped) p.count = static_cast<int32_t>(static_cast<uint32_t>(p.count) + 1u);
  return wrapped;
}

void player_geometry(const cAnimPlayer& p, s_point_f& bbox_offset, s_point_f& bbox_size, s_point_f& sprite_offset,
                     s_point_f& frame_size, bool scale_box) {
  if (p.anim == nullptr || p.anim->image == nullptr) return;
  const e_engine::s_texture* image = p.anim->image;
  const int fw = image->width / image_sheet_columns(image);
  const int fh = image->height / image_sheet_rows(image);
  const cAnimation& d = *p.anim;
  frame_size = {static_cast<float>(fw), static_cast<float>(fh)};
  bbox_offset = {static_cast<float>(d.bbx), static_cast<float>(d.bby)};
  bbox_size = {static_cast<float>(d.bbxs), static_cast<float>(d.bbys)};
  // Mirrored, the sprite overhangs the box on the near side by what it
  // overhung on the far side: sprx + fw - (bbx + bbxs) is that overhang.
  sprite_offset.x = (p.mode & anim_mode::k_mirror_x) != 0
                        ? static_cast<float>(d.bbx - (d.sprx + fw - (d.bbx + d.bbxs)) + d.flip_dx)
                        : static_cast<float>(d.sprx);
  sprite_offset.y = (p.mode & anim_mode::k_mirror_y) != 0
                        ? static_cast<float>(d.bby - (d.spry + fh - (d.bby + d.bbys)) + d.flip_dy)
                        : static_cast<float>(d.spry);
  frame_size.x *= p.scale_x;
  frame_size.y *= p.scale_y;
  sprite_offset.x *= p.scale_x;
  sprite_offset.y *= p.scale_y;
  if (scale_box) {
    bbox_offset.x *= p.scale_x;
    bbox_offset.y *= p.scale_y;
    bbox_size.x *= p.scale_x;
    bbox_size.y *= p.scale_y;
  }
}
