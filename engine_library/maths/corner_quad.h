// s_corner_quad: the four corners of an image on the screen, in logical pixels
// (origin top-left, y down), in triangle-strip order. Shared by the GUI nodes,
// the animation key frames, the cursor and the renderer's quad routines.
// A plain aggregate of eight floats; its operations touch nothing but the quad.
#pragma once

#include <cstddef>

struct s_matrix_3x3;

// Corner 0 is the bottom-left, 1 the top-left, 2 the bottom-right and 3 the
// top-right corner; they carry the texture's left-bottom, left-top, right-bottom
// and right-top corners. The order matches the "rect" and "rc_dt" attributes.
struct s_corner_quad {
  float x0, y0;  // bottom-left
  float x1, y1;  // top-left
  float x2, y2;  // bottom-right
  float x3, y3;  // top-right

  // [tests] True when the point lies inside or on an edge, walking the edges
  // top-left -> top-right -> bottom-right -> bottom-left (all four cross
  // products at least 0 in y-down coordinates).
  bool contains(float x, float y) const;

  // [moves] Each corner through the matrix, in place.
  void transform(const s_matrix_3x3& matrix);
  // The midpoint of the top edge's and the bottom edge's midpoints.
  void centre(float out[2]) const;
  // Every corner += d.
  void move_by(const float d[2]);
  // Every corner += a - b.
  void move_by_difference(const float a[2], const float b[2]);

  // [text] Eight numbers separated by commas ("rect", "rc_dt"): digits, "."
  // and "-" are collected, every other character is skipped, a comma ends a
  // number. True only with exactly seven commas; on failure the numbers
  // converted so far stay written. Reads at most length bytes of text.
  bool parse(const char* text, size_t length);
};

// The number-list rule of "rect", "rc_dt", "tr" and the like: count numbers
// from text (at most length bytes), true only with exactly count - 1 commas.
// At most count numbers are written; those converted before a failure stay.
bool parse_float_list(const char* text, size_t length, float* out, size_t count);

static_assert(sizeof(s_corner_quad) == 8 * sizeof(float), "s_corner_quad is eight packed floats");
