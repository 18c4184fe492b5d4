// The frame record shared by a GUI node's current frame and every key frame of
// an animation track (e_gui::t_s_frame_object), the two-float vector it is made
// of, and the node's animation state (e_engine::t_s_anim_settings, base of every
// GUI node). Plain data plus the small number-list and quad helpers; no state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine_library/maths/corner_quad.h"

struct s_matrix_3x3;

namespace e_engine {

class t_s_anim_sequence;

// [vector] Two numbers of an attribute such as "tr" or "s".
template <class T>
struct t_s_vector_2D {
  T x;
  T y;

  // "x,y" by the rule of s_corner_quad::parse: true only with exactly one
  // comma; on failure the numbers converted so far stay written.
  bool parse(const char* text, size_t length);
};

extern template struct t_s_vector_2D<float>;

// Animation modes and states of a node (t_s_anim_settings::mode / state).
enum : int { anim_mode_once = 1001, anim_mode_loop = 1002 };
enum : int { anim_state_playing = 0, anim_state_stopped = 2 };

}  // namespace e_engine

namespace e_gui {

// [frame record] Fields in the game's fixed order. Colour channels are floats
// 0..255 in the order alpha, red, green, blue; angle in radians; time 0..1
// within a track; column and row are 1-based sheet cells (or cell counts on a
// sheet track).
struct t_s_frame_object {
  s_corner_quad quad{};  // the node's screen quad, written by update_render_state
  e_engine::t_s_vector_2D<float> pivot_offset{0.0f, 0.0f};  // "pp"
  e_engine::t_s_vector_2D<float> scale{1.0f, 1.0f};         // "s"
  e_engine::t_s_vector_2D<float> translation{0.0f, 0.0f};   // "tr"
  float angle = 0.0f;                                       // "a"
  float colour[4] = {255.0f, 255.0f, 255.0f, 255.0f};       // "c": alpha, red, green, blue
  float time = 0.0f;                                        // "t"
  float column = 1.0f;                                      // "col"
  float row = 1.0f;                                         // "row"
  int ease = 0;                                             // "type": 1 cosine, else linear
  uint8_t visible = 1;                                      // "v": 0 hides the node
  s_corner_quad corner_offsets{};                           // "rc_dt": added after the transform
};

}  // namespace e_gui

namespace e_engine {

// [animation state] of one node, driven by the animation player. Times are in
// seconds; while an animation is stepped its time stays a whole number of
// milliseconds, so that frame ticks (ceil(time * rate)) fall exactly on steps.
class t_s_anim_settings {
 public:
  // Not polymorphic: the node's virtual operations keep their slots.
  t_s_anim_settings() = default;
  ~t_s_anim_settings() = default;
  t_s_anim_settings(const t_s_anim_settings&) = delete;
  t_s_anim_settings& operator=(const t_s_anim_settings&) = delete;

  double last_frame_tick = 0.0;  // the last ceil(time * rate) that raised a frame event
  float rate = 0.0f;             // frame events per second
  double time = 0.0;             // seconds into the animation
  float duration = 0.0f;         // seconds
  t_s_anim_sequence* sequence = nullptr;  // held with one reference while playing
  int mode = anim_mode_once;
  int state = anim_state_stopped;
  e_gui::t_s_frame_object current_frame;
};

}  // namespace e_engine

// [helpers]
// Four numbers separated by commas (three commas), by the rule of
// s_corner_quad::parse.
bool parse_float_quadruple(float record[4], const char* text, size_t length);
// out = a + (b - a) * t; out may be a or b.
void lerp_point(const float a[2], const float b[2], float out[2], float t);
// Address of the x of corner i (1..3); corner 0 for any other i. The y follows.
float* get_quad_corner(s_corner_quad& quad, int i);
const float* get_quad_corner(const s_corner_quad& quad, int i);
// out = each corner of quad through the matrix; out may be quad.
void transform_quad(s_corner_quad& out, const s_matrix_3x3& matrix, const s_corner_quad& quad);
