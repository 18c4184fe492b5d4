// s_corner_quad: the four corners of an image on the screen, in logical pixels
// (origin top-left, y down), in triangle-strip order. Shared by the GUI nodes,
// the animation key frames, the cursor and the renderer's quad routines.
// Data only: the GUI code adds the operations that build and transform it.
#pragma once

// Corner 0 is the bottom-left, 1 the top-left, 2 the bottom-right and 3 the
// top-right corner; they carry the texture's left-bottom, left-top, right-bottom
// and right-top corners. The order matches the "rect" and "rc_dt" attributes.
struct s_corner_quad {
  float x0, y0;  // bottom-left
  float x1, y1;  // top-left
  float x2, y2;  // bottom-right
  float x3, y3;  // top-right
};

static_assert(sizeof(s_corner_quad) == 8 * sizeof(float), "s_corner_quad is eight packed floats");
