// The two forms every arcade object draws through: the plain sprite (the
// instance's rectangle, optionally turned and with corner offsets) and the
// tiled sprite (the image repeated at fixed world positions, cut where it
// wraps), on the screen through the drawing view and the layer's parallax.
// Nothing here owns an image; everything draws through g_port_renderer.
#pragma once

#include <cstdint>

#include "effects/draw_services.h"

namespace e_engine {
class s_texture;
}
class cInstance;

// [colours] c0 + ((k * (c1 - c0)) >> 8) per channel, k = round(t * 256), with
// an arithmetic shift: black to white at 0.5 gives 127 in every channel.
uint32_t lerp_colour(uint32_t c0, uint32_t c1, float t);
// Bilinear over the four corners (top-left, top-right, bottom-right,
// bottom-left) at fractions a across and b down: top and bottom edges at a,
// then between them at b.
uint32_t corner_colour(const uint32_t corners[4], float a, float b);

// [frames] The frame size of an image (its width and height divided by its
// sheet's columns and rows). False for a null image or a size of 0.
bool frame_size(const e_engine::s_texture* image, int& fw, int& fh);

// [plain sprite] The instance's rectangle at its position (moved by shift,
// world units), each corner plus its offset (8 floats or null), turned by
// angle when turn is set, on the screen.
s_port_quad sprite_screen_quad(const cInstance& instance, const float* corner_offsets, bool turn,
                               s_point_f shift = {0.0f, 0.0f});
// The sprite as one quad of the frame; nothing for a null image or a frame
// size of 0.
void draw_plain_sprite(const cInstance& instance, e_engine::s_texture* image, int frame, const float* corner_offsets,
                       bool turn, s_point_f shift = {0.0f, 0.0f});

// [tiled sprite] Never turned, without offsets. Up to one tile in each
// direction the rectangle is cut at most once each way; larger ones are first
// clipped to what the view shows of the layer and then cut at every wrap, so
// no piece reads outside the image. Nothing for a null image, a frame size of
// 0 or a rectangle that is empty or not finite.
void draw_tiled_sprite(const cInstance& instance, e_engine::s_texture* image, int frame,
                       s_point_f shift = {0.0f, 0.0f});

// [turned frames] The quad of an image frame whose unturned corners are
// (x0, y0)..(x1, y1) from c (world units), turned by theta radians about c,
// positive clockwise on the screen: (u cos - v sin, u sin + v cos); never
// turned for a tiled prototype. On the screen through the owner's layer.
s_port_quad turned_quad(const cInstance& owner, const s_point_f& c, float x0, float y0, float x1, float y1,
                        float theta);
// One frame of image into quad, mirrored and blended as the owner's prototype says.
void draw_quad(const cInstance& owner, e_engine::s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
               const uint32_t specular[4]);
// The span of a layer's x (horizontal) or y that the screen shows through
// the drawing view, for a layer of that parallax. False when the zoom cannot
// be inverted or the span is not finite.
bool view_visible_span(bool horizontal, float parallax, double& lo, double& hi);

// [either] Tiled when the prototype has its tiled flag, else plain.
void draw_instance_image(const cInstance& instance, e_engine::s_texture* image, int frame, const float* corner_offsets,
                         bool turn, s_point_f shift = {0.0f, 0.0f});
