// Sprite animation descriptions (read from a preset's INI section) and the
// animation player, a frame cursor in 1/1024 of a frame advanced once per
// 10 ms world step. The descriptions' images come from the image cache.
#pragma once

#include <cstdint>

#include "engine_library/maths/matrix.h"

namespace e_engine {
class s_texture;
}
class cImageCache;

// [description]
struct cAnimation {
  uint16_t frames = 0;      // rows of the image's vertical sheet
  uint16_t time_ticks = 0;  // whole animation at speed 1, in 10 ms steps
  e_engine::s_texture* image = nullptr;  // a reference of the cache's first list
  int16_t sprx = 0, spry = 0;
  int16_t flip_dx = 0, flip_dy = 0;
  int16_t bbx = 0, bby = 0, bbxs = 0, bbys = 0;
  int32_t reverse = 0;
};

// Reads one section (keys but `name` fall back to "default"); false without a
// name, leaving the description as it was.
bool read_anim(cAnimation& anim, cImageCache* cache, const char* file, const char* section);

// [player]
namespace anim_mode {
inline constexpr uint8_t k_loop = 0x01, k_backwards = 0x02, k_running = 0x04, k_mirror_x = 0x08, k_mirror_y = 0x10;
}

struct cAnimPlayer {
  const cAnimation* anim = nullptr;
  int32_t cursor = 0;  // frames * 1024
  int32_t end = 0;
  int32_t step = 0;
  uint8_t mode = 0;
  int32_t count = 0;
  int32_t prev_count = 0;
  float scale_x = 1.0f, scale_y = 1.0f;
  float speed = 1.0f;
};

void player_init(cAnimPlayer& player);
void player_set(cAnimPlayer& player, const cAnimation* anim, int skip, bool reset);
void player_start(cAnimPlayer& player, bool loop, bool backwards, int start_frame);
// True in the step the animation ended or looped, or when there is nothing to play.
bool player_advance(cAnimPlayer& player);
void player_geometry(const cAnimPlayer& player, s_point_f& bbox_offset, s_point_f& bbox_size, s_point_f& sprite_offset,
                     s_point_f& frame_size, bool scale_box);
