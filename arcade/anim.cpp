// Placeholder bodies of the animation player and description reader, so the
// object model links; the full behaviour lands with the presets work.
#include "arcade/anim.h"

bool read_anim(cAnimation& anim, cImageCache* cache, const char* file, const char* section) {
  (void)anim, (void)cache, (void)file, (void)section;
  return false;
}

void player_init(cAnimPlayer& player) { player = cAnimPlayer{}; }

void player_set(cAnimPlayer& player, const cAnimation* anim, int skip, bool reset) {
  (void)skip, (void)reset;
  player.anim = anim;
}

void player_start(cAnimPlayer& player, bool loop, bool backwards, int start_frame) {
  (void)loop, (void)backwards, (void)start_frame;
  if (player.anim) player.mode = anim_mode::k_running;
}

bool player_advance(cAnimPlayer& player) {
  (void)player;
  return true;
}

void player_geometry(const cAnimPlayer& player, s_point_f& bbox_offset, s_point_f& bbox_size, s_point_f& sprite_offset,
                     s_point_f& frame_size, bool scale_box) {
  (void)player, (void)bbox_offset, (void)bbox_size, (void)sprite_offset, (void)frame_size, (void)scale_box;
}
