// cStreamSpline: the smooth curve of the stream game, a uniform Catmull-Rom
// spline through the way points of its path, and the two walks the game lays
// the stream out with: samples about every 20 units along the curve, then a
// field every 100 units of the sampled polyline. World units, y down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_library/maths/matrix.h"

struct cStreamSpline {
  // [making] Points are added in path order, then init.
  void add(const s_point_f& point);
  // segment -1; u_max and count_copy n; density n / the closed polygon's
  // length (the last point joined back to the first); 0 for a length of 0.
  void init();
  // The parameter u_offset + u clamped to 0..u_max: its fraction kept, and
  // the four control points taken when its segment changes.
  void seek(float u);
  // The curve's point at u.
  s_point_f point_at(float u);
  // Point i, an index below 0 giving the first point and one past the end the last.
  s_point_f point(int32_t i) const;

  // [fields, in order]
  std::vector<s_point_f> points;
  int32_t n = 0;
  float u_max = 0.0f;
  float frac = 0.0f;
  float u_offset = 0.0f;
  float density = 0.0f;  // points per world unit of the closed polygon
  float length = 0.0f;   // the closed polygon's length, world units
  int32_t segment = -1;
  int32_t count_copy = 0;
  s_point_f p0{}, p1{}, p2{}, p3{};
};

// [layout] Caps against a far-off way point, which would otherwise make
// the walks run practically for ever; reaching one logs a content error
// naming the map.
inline constexpr size_t k_stream_max_samples = 100000;
inline constexpr size_t k_stream_max_fields = 20000;
inline constexpr float k_stream_field_spacing = 100.0f;

// The samples at u = 0, step, 2 step, ... below n, with step = n / g and g
// the closed polygon's length in 20-unit pieces (rint: ties to even). No
// points: none; a length under 10 units (g = 0): one sample at u = 0.
std::vector<s_point_f> stream_samples(cStreamSpline& spline, const std::string& map_path);

struct s_stream_place {
  s_point_f at;
  s_point_f dir;  // unit length, or zero
};
// One place at the first sample (aimed at the second), then one every 100
// units along the polyline of the samples, aimed along its segment; fewer
// than two samples: none.
std::vector<s_stream_place> stream_field_places(const std::vector<s_point_f>& samples, const std::string& map_path);
