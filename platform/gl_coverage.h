// How many render-target pixels a draw covers, from its vertices alone: the
// measure by which the device hands work to the driver and a screen's draws
// are budgeted. Pure arithmetic on the device layer's vertex layouts; no GL.
#pragma once

#include <cstdint>

#include "platform/gl_device.h"

namespace platform {

// Render-target pixels (width x height) the triangles of a draw cover, summed
// over its triangles: each triangle's area inside the target, so a triangle off
// the target counts nothing and a huge one at most the whole target. A vertex
// that cannot be placed (NaN, infinite) counts its triangle as the whole
// target. One quad (a strip of four vertices or a list of six) wholly inside
// counts its box: exact on the axes, at most twice a turned quad's pixels.
// Overlaps count once per triangle: this is the work the
// rasteriser is given, not the area in sight. xyz positions go through
// transform (v * M, stored column by column as gl_device::set_transforms keeps
// it); a triangle with a vertex at or behind the eye (w <= 0) counts as the
// whole target. Line strips cover nothing. vertices holds count vertices of the
// layout; null or a count too small for one triangle gives 0.
uint64_t gl_covered_pixels(gl_layout layout, gl_primitive primitive, const void* vertices, int count,
                           const float transform[16], int width, int height);

}  // namespace platform
