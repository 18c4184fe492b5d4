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

bool cAnimDesc::read_anim(cImageCache& cache, const char* file, const char* section) {
  // Copied: the next INI query reuses the getter's buffer.
  const std::string name = ini_get_string(file, section, "name");
  if (name.empty()) return false;
  image = cache.image(name.c_str());
  frames = saturate<uint16_t>(anim_value(file, section, "frames"));
  time_ticks = saturate<uint16_t>(anim_value(file, section, "time") / 10);
  if (frames != 0) set_image_rows(image, frames, frames);
  bbx = saturate<int16_t>(anim_value(file, section, "bbx"));
  bby = saturate<int16_t>(anim_value(file, section, "bby"));
  bbxs = saturate<int16_t>(anim_value(file, section, "bbxs"));
  bbys = saturate<int16_t>(anim_value(file, section, "bbys"));
  sprx = saturate<int16_t>(anim_value(file, section, "sprx"));
  spry = saturate<int16_t>(anim_value(file, section, "spry"));
  flip_dx = saturate<int16_t>(anim_value(file, section, "flip_dx"));
  flip_dy = saturate<int16_t>(anim_value(file, section, "flip_dy"));
  reverse = anim_value(file, section, "reverse");
  return true;
}

// [player]

void cAnimPlayer::player_init() {
  anim = nullptr;
  cursor = end = step = 0;
  mode = 0;
  count = prev_count = 0;
  scale_x = scale_y = 1.0f;
  speed = 1.0f;
}

void cAnimPlayer::player_set(const cAnimDesc* d, int skip, bool reset) {
  if (anim == nullptr || d == nullptr || reset) {
    count = 0;
    prev_count = 0;
  } else if (anim->frames == 0) {
    // No place to keep in proportion (and no division by zero).
    cursor = 0;
  } else {
    cursor = clamp_to_s32(static_cast<int64_t>(d->frames) * cursor / anim->frames);
  }
  anim = d;
  if (d == nullptr) return;
  end = clamp_to_s32((static_cast<int64_t>(d->frames) - skip) * 1024);
  // e is the duration in steps; a NaN or non-positive speed, or a duration
  // under one step, leaves the cursor still. Beyond 2^31 steps the integer
  // quotient is 0 anyway.
  const double e = std::round(static_cast<double>(d->time_ticks) * static_cast<double>(speed));
  if (!(e >= 1.0) || e > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    step = 0;
  } else {
    step = end / static_cast<int32_t>(e);
  }
}

void cAnimPlayer::player_start(bool loop, bool backwards, int start_frame) {
  if (anim == nullptr) return;
  mode = k_anim_running;
  count = 0;
  prev_count = 0;
  const int64_t offset = static_cast<int64_t>(start_frame) * 1024;
  if (backwards || (anim->reverse & 0xFF) != 0) {
    // One below the end: frame frames - 1 - start_frame, at its last 1/1024.
    cursor = clamp_to_s32(static_cast<int64_t>(end) - offset - 1);
    mode |= k_anim_backwards;
  } else {
    cursor = clamp_to_s32(offset);
  }
  if (loop) mode |= k_anim_loop;
}

bool cAnimPlayer::player_advance() {
  if ((mode & k_anim_running) == 0 || anim == nullptr || anim->image == nullptr) return true;
  prev_count = count;
  const bool loop = (mode & k_anim_loop) != 0;
  int64_t next = cursor;
  bool wrapped = false;
  if ((mode & k_anim_backwards) == 0) {
    next += step;
    if (next > static_cast<int64_t>(end) - 1) {
      next = loop ? next - end : static_cast<int64_t>(end) - 1;
      wrapped = true;
    }
  } else {
    next -= step;
    if (next < 0) {
      next = loop ? next + end : 0;
      wrapped = true;
    }
  }
  cursor = clamp_to_s32(next);
  // A once-played animation ends again on every later step; the count wraps
  // rather than overflowing after years of that.
  if (wrapped) count = static_cast<int32_t>(static_cast<uint32_t>(count) + 1u);
  return wrapped;
}

void cAnimPlayer::player_geometry(cAnimGeometry& out, bool scale_box) const {
  if (anim == nullptr || anim->image == nullptr) return;
  const e_engine::s_texture* image = anim->image;
  const int fw = image->width / image_sheet_columns(image);
  const int fh = image->height / image_sheet_rows(image);
  const cAnimDesc& d = *anim;
  out.frame_w = static_cast<float>(fw);
  out.frame_h = static_cast<float>(fh);
  out.bbox_x = d.bbx;
  out.bbox_y = d.bby;
  out.bbox_w = d.bbxs;
  out.bbox_h = d.bbys;
  // Mirrored, the sprite keeps its distance to the far side of the bounding
  // box: its right edge lies as far right of the box's right edge as its left
  // edge lay left of the box's left edge.
  out.sprite_x = (mode & k_anim_mirror_x) != 0 ? static_cast<float>(d.bbx - (d.sprx + fw - (d.bbx + d.bbxs)) + d.flip_dx)
                                               : static_cast<float>(d.sprx);
  out.sprite_y = (mode & k_anim_mirror_y) != 0 ? static_cast<float>(d.bby - (d.spry + fh - (d.bby + d.bbys)) + d.flip_dy)
                                               : static_cast<float>(d.spry);
  out.frame_w *= scale_x;
  out.frame_h *= scale_y;
  out.sprite_x *= scale_x;
  out.sprite_y *= scale_y;
  if (scale_box) {
    out.bbox_x *= scale_x;
    out.bbox_y *= scale_y;
    out.bbox_w *= scale_x;
    out.bbox_h *= scale_y;
  }
}
