// Sprite animations of arcade units: the description read from a preset's INI
// section (image sheet, duration, boxes) and the player, a frame cursor in
// 1/1024 of a frame that advances once per 10 ms world step. A description
// does not own its image (the image cache does); a player does not own its
// description (its preset does).
#pragma once

#include <cstdint>

namespace e_engine {
class s_texture;
}
class cImageCache;

// [description]
struct cAnimDesc {
  uint16_t frames = 0;      // rows of the image's vertical sprite sheet
  uint16_t time_ticks = 0;  // whole animation at speed 1, in 10 ms steps
  e_engine::s_texture* image = nullptr;
  int16_t sprx = 0, spry = 0;        // frame's top-left relative to the position
  int16_t flip_dx = 0, flip_dy = 0;  // added to the mirrored sprite offset
  int16_t bbx = 0, bby = 0, bbxs = 0, bbys = 0;  // bounding box offset and size
  int32_t reverse = 0;  // plays backwards when its low 8 bits are not 0

  // Reads the section of the INI file; every key but "name" falls back to the
  // file's "default" section when missing or empty. Without a "name" nothing
  // changes and the result is false. The image comes from cache's first list.
  bool read_anim(cImageCache& cache, const char* file, const char* section);
};

// [player]
enum : uint8_t {
  k_anim_loop = 0x01,
  k_anim_backwards = 0x02,
  k_anim_running = 0x04,
  k_anim_mirror_x = 0x08,
  k_anim_mirror_y = 0x10,
};

// Outputs of player_geometry, in world units relative to the unit's position.
struct cAnimGeometry {
  float bbox_x = 0, bbox_y = 0, bbox_w = 0, bbox_h = 0;
  float sprite_x = 0, sprite_y = 0;
  float frame_w = 0, frame_h = 0;
};

struct cAnimPlayer {
  const cAnimDesc* anim = nullptr;
  int32_t cursor = 0;  // frames * 1024; the frame shown is cursor >> 10
  int32_t end = 0;     // frame count * 1024
  int32_t step = 0;    // cursor change per world step
  uint8_t mode = 0;    // k_anim_ bits
  int32_t count = 0;   // ends and loops since the start
  int32_t prev_count = 0;  // count before the last advance
  float scale_x = 1.0f, scale_y = 1.0f;
  float speed = 1.0f;  // divides the duration

  void player_init();
  // Switches to d (null stops). Without reset (and with a previous description)
  // the cursor keeps its place in proportion to the frame counts; from a
  // description of 0 frames it goes to 0. skip frames are left off the end.
  void player_set(const cAnimDesc* d, int skip, bool reset);
  // Nothing without a description. The mirror bits are the owner's to set.
  void player_start(bool loop, bool backwards, int start_frame);
  // One world step. True when the animation ended or looped in it, and at once
  // when it is not running or has no description or image.
  bool player_advance();
  // The geometry of the current frame; nothing without a description, and the
  // outputs keep their values when the description has no image.
  void player_geometry(cAnimGeometry& out, bool scale_box) const;

  // The frame under the cursor.
  int frame() const { return cursor >> 10; }
  bool ended_now() const { return count != prev_count; }
};
