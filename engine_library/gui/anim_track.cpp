// Key-frame records of the animations file and the rules that turn a track
// into a frame: the key search, linear and cosine interpolation and the
// sprite-sheet cell. Pure functions over the records; no logging.
#include "engine_library/gui/anim_track.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine_library/formats/number_text.h"
#include "engine_library/formats/scan_values.h"
#include "engine_library/formats/xml_reader.h"

namespace e_engine {

using e_gui::t_s_frame_object;

bool t_s_anim_track::find_key_frames(float x, t_s_frame_object* before, t_s_frame_object* after) const {
  *before = t_s_frame_object{};
  *after = t_s_frame_object{};
  for (const t_s_frame_object& key : *this) {
    if (x >= key.time) {
      *before = key;
    } else {
      *after = key;
      return true;
    }
  }
  return false;
}

void t_s_anim_track::interpolate_frames(const t_s_frame_object& from, const t_s_frame_object& to,
                                        t_s_frame_object* out, float x) {
  // The cosine ease: slow at both keys, (1 - cos(x pi)) / 2, pi as the game has it.
  if (from.ease == 1) x = (1.0f - std::cos(x * 3.1415927f)) / 2.0f;
  const auto mix = [x](float a, float b) { return a + x * (b - a); };
  out->angle = mix(from.angle, to.angle);
  out->scale.x = mix(from.scale.x, to.scale.x);
  out->scale.y = mix(from.scale.y, to.scale.y);
  out->translation.x = mix(from.translation.x, to.translation.x);
  out->translation.y = mix(from.translation.y, to.translation.y);
  for (int i = 0; i < 4; ++i) out->colour[i] = mix(from.colour[i], to.colour[i]);
  out->pivot_offset.x = mix(from.pivot_offset.x, to.pivot_offset.x);
  out->pivot_offset.y = mix(from.pivot_offset.y, to.pivot_offset.y);
  out->column = mix(from.column, to.column);
  out->row = mix(from.row, to.row);
  const s_corner_quad& a = from.corner_offsets;
  const s_corner_quad& b = to.corner_offsets;
  out->corner_offsets = s_corner_quad{mix(a.x0, b.x0), mix(a.y0, b.y0), mix(a.x1, b.x1), mix(a.y1, b.y1),
                                      mix(a.x2, b.x2), mix(a.y2, b.y2), mix(a.x3, b.x3), mix(a.y3, b.y3)};
  out->ease = from.ease;
}

void t_s_anim_track::set_sheet_cell(double time, float d, t_s_frame_object* frame) {
  // The frame's interpolated column and row are the cell counts here; a count
  // below 1 would divide by zero, so it counts as one cell.
  const double cell = d > 0.0f ? std::floor(time / d) : 0.0;
  const double columns = std::max(1.0, static_cast<double>(frame->column));
  const double rows = std::max(1.0, static_cast<double>(frame->row));
  const double safe_cell = std::isfinite(cell) ? cell : 0.0;
  frame->column = static_cast<float>(std::fmod(safe_cell, columns) + 1.0);
  frame->row = static_cast<float>(std::fmod(safe_cell, rows) + 1.0);
}

void load_key_frame(const s_xml_node& element, t_s_frame_object* frame) {
  for (const s_xml_attribute& attribute : element.attributes()) {
    const std::string_view key = attribute.name;
    const std::string_view value = attribute.value;
    if (key == "a") {
      element.attribute_float(key, &frame->angle);
    } else if (key == "tr") {
      if (!frame->translation.parse(value.data(), value.size())) frame->translation = {0.0f, 0.0f};
    } else if (key == "s") {
      if (!frame->scale.parse(value.data(), value.size())) frame->scale = {1.0f, 1.0f};
    } else if (key == "pp") {
      if (!frame->pivot_offset.parse(value.data(), value.size())) frame->pivot_offset = {0.0f, 0.0f};
    } else if (key == "t") {
      element.attribute_float(key, &frame->time);
    } else if (key == "col") {
      frame->column = static_cast<float>(text_to_int(value));
    } else if (key == "row") {
      frame->row = static_cast<float>(text_to_int(value));
    } else if (key == "v") {
      frame->visible = value == "1" ? 1 : 0;
    } else if (key == "c") {
      scan_values(std::string(value), "f,f,f,f", &frame->colour[0], &frame->colour[1], &frame->colour[2],
                  &frame->colour[3]);
    } else if (key == "rc_dt") {
      frame->corner_offsets.parse(value.data(), value.size());
    } else if (key == "type") {
      frame->ease = text_to_int(value);
    }
  }
}

}  // namespace e_engine
