// Key-frame animation data: e_engine::t_s_anim_track (key frames of one node's
// part in an animation, with its sheet-cell settings) and
// e_engine::t_s_anim_sequence (a named list of tracks), the key-frame reader,
// the key search, interpolation and sheet-cell rule. Owns the records only.
#pragma once

#include <string>

#include "engine_library/formats/storage.h"
#include "engine_library/gui/frame_object.h"

class s_xml_node;

namespace e_engine {

// One counter; sequences count the nodes playing them (never freed by it).
struct s_ref {
  int count = 0;
};

class t_s_anim_track : public t_s_storage<e_gui::t_s_frame_object> {
 public:
  float seconds_per_cell = 1.0f;  // "d"
  int sheet_animation = 0;        // "bfa": non-zero steps the sheet cell by time

  // Walks the key frames in order: each one whose time is at or below x
  // becomes *before, the first later one becomes *after. Both start as default
  // records. False when no later key frame exists (x holds *before), true when
  // *after is a real key frame after it.
  bool find_key_frames(float x, e_gui::t_s_frame_object* before, e_gui::t_s_frame_object* after) const;
  // out = from + x * (to - from) for the animated fields, x eased first when
  // from's ease is 1 ((1 - cos(x * pi)) / 2); out keeps its quad, time and
  // visible byte, and takes from's ease.
  static void interpolate_frames(const e_gui::t_s_frame_object& from, const e_gui::t_s_frame_object& to,
                                 e_gui::t_s_frame_object* out, float x);
  // Cell c = floor(time / d) counted through the frame's column and row, which
  // act as cell counts (below 1 count as 1): column = fmod(c, columns) + 1,
  // likewise the row. time and d in seconds; d <= 0 stays on the first cell.
  static void set_sheet_cell(double time, float d, e_gui::t_s_frame_object* frame);
};

class t_s_anim_sequence : public t_s_storage<t_s_anim_track> {
 public:
  s_ref ref;
  std::string name;
};

// [reading] The attributes of one `f` element over the default record; an
// absent attribute leaves the default.
void load_key_frame(const s_xml_node& element, e_gui::t_s_frame_object* frame);

}  // namespace e_engine
