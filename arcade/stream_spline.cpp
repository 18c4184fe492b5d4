// The stream's curve and its layout walks: Catmull-Rom points, the sampling
// by the closed polygon's length and the field every 100 units.
#include "arcade/stream_spline.h"

#include <cmath>

#include "platform/log.h"

// Keeps n equal to the point count, so point() clamps correctly even before init. init must still
// run afterwards to reset segment, u_max and density.
void cStreamSpline::add(const s_point_f& p) {
  points.push_back(p);
  n = static_cast<int32_t>(points.size());
}

void cStreamSpline::init() {
  // A segment of -1 matches no index, so the next seek always reloads p0..p3 even when the point
  // list has changed since the last walk.
  segment = -1;
  n = static_cast<int32_t>(points.size());
  u_max = static_cast<float>(n);
  count_copy = n;
  frac = 0.0f;
  u_offset = 0.0f;
  if (n <= 0) return;
  double sum = 0.0;
  // The i == 0 step pairs the first point with the last, closing the polygon. For example, (0,0),
  // (30,0), (30,40) gives 50 + 30 + 40 = 120, so density = 3 / 120 = 0.025.
  for (int32_t i = 0; i < n; ++i) {
    const s_point_f& a = points[size_t(i)];
    const s_point_f& b = points[size_t(i == 0 ? n - 1 : i - 1)];
    sum += std::hypot(double(a.x) - b.x, double(a.y) - b.y);
  }
  length = static_cast<float>(sum);
  density = length > 0.0f ? static_cast<float>(n) / length : 0.0f;
}

s_point_f cStreamSpline::point(int32_t i) const {
  if (points.empty()) return {0.0f, 0.0f};
  if (i < 0) return points.front();
  if (i >= n) return points.back();
  return points[size_t(i)];
}

void cStreamSpline::seek(float u) {
  u = u_offset + u;
  if (!(u >= 0.0f)) u = 0.0f;  // NaN too
  if (u > u_max) u = u_max;
  const int32_t i = static_cast<int32_t>(std::floor(u));
  frac = u - static_cast<float>(i);
  // The four control points are cached per segment, so successive samples inside one segment skip
  // the lookups.
  if (i == segment) return;
  segment = i;
  // At the ends the clamping in point() repeats an end point: i = 0 takes p0 = p1 = points[0].
  p0 = point(i - 1);
  p1 = point(i);
  p2 = point(i + 1);
  p3 = point(i + 2);
}

s_point_f cStreamSpline::point_at(float u) {
  seek(u);
  // The uniform Catmull-Rom weights (a, b, c, d) are (0, 2, 0, 0) at t = 0 and (0, 0, 2, 0) at t =
  // 1. Halved, they give p1 and p2 exactly, so the curve passes through every point.
  const float t = frac, t2 = t * t, t3 = t2 * t;
  const float a = -t3 + 2.0f * t2 - t;
  const float b = 3.0f * t3 - 5.0f * t2 + 2.0f;
  const float c = -3.0f * t3 + 4.0f * t2 + t;
  const float d = t3 - t2;
  return {0.5f * (a * p0.x + b * p1.x + c * p2.x + d * p3.x), 0.5f * (a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
}

std::vector<s_point_f> stream_samples(cStreamSpline& spline, const std::string& map_path) {
  std::vector<s_point_f> samples;
  if (spline.n <= 0) return samples;
  // g = rint(n / (density * 20)): the closed polygon's length in 20-unit
  // pieces. A length of 0 (or under 10) gives g = 0: one sample, and no
  // division by a zero step.
  const double pieces = spline.density > 0.0f ? std::rint(double(spline.n) / (double(spline.density) * 20.0)) : 0.0;
  // A density so small that n / (density * 20) overflows makes pieces infinite. The walk stops
  // here instead of looping.
  if (!std::isfinite(pieces)) {
    platform::log_line("ARCADE", "%s: the stream's path is not finite; no stream is built", map_path.c_str());
    return samples;
  }
  if (pieces < 1.0) {
    samples.push_back(spline.point_at(0.0f));
    return samples;
  }
  // With the three-point example, pieces = rint(3 / (0.025 * 20)) = 6 and step = 0.5. That gives
  // samples at u = 0, 0.5, ..., 2.5.
  const double step = double(spline.n) / pieces;
  for (size_t k = 0;; ++k) {
    const double u = double(k) * step;
    // The loop is bounded by u rather than by k, so u = n itself is never sampled.
    if (!(u < double(spline.n))) break;
    // The cap is checked before pushing, so there are never more than k_stream_max_samples
    // samples.
    if (samples.size() == k_stream_max_samples) {
      platform::log_line("ARCADE", "%s: the stream's path needs more than %zu samples; it is cut there",
                         map_path.c_str(), k_stream_max_samples);
      break;
    }
    samples.push_back(spline.point_at(static_cast<float>(u)));
  }
  return samples;
}

namespace {

s_point_f unit_direction(const s_point_f& from, const s_point_f& to, float& length) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  length = std::sqrt(dx * dx + dy * dy);
  // Coincident or NaN points give length 0 and a zero direction. That segment then adds nothing to
  // the walked distance.
  if (!(length > 0.0f)) {
    length = 0.0f;
    return {0.0f, 0.0f};
  }
  return {dx / length, dy / length};
}

}  // namespace

std::vector<s_stream_place> stream_field_places(const std::vector<s_point_f>& samples, const std::string& map_path) {
  std::vector<s_stream_place> places;
  if (samples.size() < 2) return places;
  float ignored = 0.0f;
  places.push_back({samples[0], unit_direction(samples[0], samples[1], ignored)});
  bool capped = false;
  // place refuses once the cap is reached and sets capped. capped ends the outer loop and produces
  // a single log line.
  auto place = [&](const s_point_f& at, const s_point_f& dir) {
    if (places.size() == k_stream_max_fields) {
      capped = true;
      return false;
    }
    places.push_back({at, dir});
    return true;
  };
  // a: the distance walked since the last field. A segment ending exactly
  // 100 units after it places nothing; the next segment's start then does.
  float a = 0.0f;
  for (size_t k = 0; k + 1 < samples.size() && !capped; ++k) {
    const s_point_f& p = samples[k];
    float length = 0.0f;
    const s_point_f d = unit_direction(p, samples[k + 1], length);
    float next = a + length;
    // For example, a = 70 and a segment of 50 give next = 120: a field 30 units along the segment,
    // and 20 carried on as a.
    if (next > k_stream_field_spacing) {
      s_point_f at{p.x + d.x * (k_stream_field_spacing - a), p.y + d.y * (k_stream_field_spacing - a)};
      if (!place(at, d)) break;
      next -= k_stream_field_spacing;
      // A long segment gets several fields, each 100 further along d. With a = 0 and a length of
      // 350, fields fall at 100, 200 and 300, and 50 is carried.
      while (next > k_stream_field_spacing) {
        at = {at.x + d.x * k_stream_field_spacing, at.y + d.y * k_stream_field_spacing};
        // This break leaves only the inner loop; capped then stops the outer one.
        if (!place(at, d)) break;
        next -= k_stream_field_spacing;
      }
    }
    a = next;
  }
  if (capped) {
    platform::log_line("ARCADE", "%s: the stream needs more than %zu fields; it is cut there", map_path.c_str(),
                       k_stream_max_fields);
  }
  return places;
}
