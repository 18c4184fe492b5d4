// Sprite animations of arcade units: the description read from a preset's INI
// section (image sheet, duration, boxes) and the player, a frame cursor in
// 1/1024 of a frame advanced once per 10 ms world step. A description does
// not own its image (the image cache does); a player does not own its
// description (its preset does).
#pragma once

#include <cstdint>

#include "engine_library/maths/matrix.h"

namespace e_engine {
class s_texture;
}
class cImageCache;

// [description]
struct cAnimation {
  uint16_t frames = 0;      // rows of the image's vertical sprite sheet
  uint16_t time_ticks = 0;  // whole animation at speed 1, in 10 ms steps
  e_engine::s_texture* image = nullptr;  // a reference of the cache's first list
  int16_t sprx = 0, spry = 0;        // the frame's top-left relative to the position
  int16_t flip_dx = 0, flip_dy = 0;  // added to the mirrored sprite offset
  int16_t bbx = 0, bby = 0, bbxs = 0, bbys = 0;  // bounding box offset and size
  int32_t reverse = 0;  // plays backwards when its low 8 bits are not 0
};

// Reads one section of the INI file: every key but "name" falls back to the
// file's "default" section when it is missing or empty; values beyond a
// field's range saturate. Without a "name" (or without a cache) nothing
// changes and the result is false. The image comes from the cache's first list.
bool read_anim(cAnimation& anim, cImageCache* cache, const char* file, const char* section);

// [player]
namespace anim_mode {
inline constexpr uint8_t k_loop = 0x01, k_backwards = 0x02, k_running = 0x04, k_mirror_x = 0x08, k_mirror_y = 0x10;
}

struct cAnimPlayer {
  const cAnimation* anim = nullptr;
  int32_t cursor = 0;  // frames * 1024; the frame shown is cursor >> 10
  int32_t end = 0;     // frame count * 1024
  int32_t step = 0;    // cursor change per world step
  uint8_t mode = 0;    // anim_mode bits
  int32_t count = 0;   // ends and loops since the start
  int32_t prev_count = 0;  // count before the last advance
  float scale_x = 1.0f, scale_y = 1.0f;
  float speed = 1.0f;  // divides the duration

  int frame() const { return cursor >> 10; }
  // True right after the advance in which the animation ended or looped.
  bool ended_now() const { return count != prev_count; }
};

void player_init(cAnimPlayer& player);
// Switches to anim (null stops). Without reset, and with a previous
// description, the cursor keeps its place in proportion to the frame counts
// (from a description of 0 frames it goes to 0); skip frames are left off the end.
void player_set(cAnimPlayer& player, const cAnimation* anim, int skip, bool reset);
// Nothing without a description. The mirror bits are the owner's to set.
void player_start(cAnimPlayer& player, bool loop, bool backwards, int start_frame);
// One world step. True in the step the animation ended or looped, and at once
// when it is not running or has no description or image.
bool player_advance(cAnimPlayer& player);
// The geometry of the current frame, relative to the unit's position. Nothing
// without a description; the outputs keep their values when it has no image.
void player_geometry(const cAnimPlayer& player, s_point_f& bbox_offset, s_point_f& bbox_size, s_point_f& sprite_offset,
                     s_point_f& frame_size, bool scale_box);
