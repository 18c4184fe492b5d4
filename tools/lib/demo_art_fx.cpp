// The particle images: white or grey shapes, so that each effect's colours tint
// them. The TGAs carry alpha (effects drawn with normal blending); the GIFs are
// glows on black (effects drawn additively, where black adds nothing); the red
// cross is a JPEG with its mask. Also a snowflake and a sparkle for later effects.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/lib/demo_images.h"

namespace tools {

namespace {

constexpr s_rgba white = {255, 255, 255, 255};

// A circle whose edge is feathered over softness pixels; the colour's own alpha sets the peak.
void soft_disc(s_canvas& c, float cx, float cy, float r, s_rgba colour, float softness) {
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx, cy, r); }, colour, softness);
}

// Fades from the colour at the centre to the same RGB with alpha 0 at radius r, so the edge thins
// out without darkening.
void glow(s_canvas& c, float cx, float cy, float r, s_rgba colour) {
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx, cy, r); },
               radial_gradient(cx, cy, r, colour, with_alpha(colour, 0.0f)));
}

void thin_ray(s_canvas& c, float cx, float cy, float angle, float length, float half_width, s_rgba colour) {
  const float ex = cx + art_cos(angle) * length, ey = cy + art_sin(angle) * length;
  // The ray fades along its length: a gradient from the centre out.
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, cx, cy, ex, ey, half_width); },
               radial_gradient(cx, cy, length, colour, with_alpha(colour, 0.0f)), 1.5f);
}

// A bubble of the stream: a faint disc, a thin rim and a glint, all at
// strength of their full alpha. The stream shows thousands at once, so they
// are small and faint enough to leave the ball and the bank readable.
s_canvas bubble(int size, float strength) {
  // For size 6, h = 3 and r = 2: one pixel inside the half size, so the anti-aliased edge stays on
  // the canvas.
  const float h = float(size) / 2, r = h - 1.0f;
  // Scales an alpha by strength and rounds it. With strength 0.45, a(200) is 90 and a(40) is 18.
  auto a = [strength](float alpha) { return uint8_t(std::lround(alpha * strength)); };
  s_canvas c(size, size, {255, 255, 255, 0});
  soft_disc(c, h, h, r, {255, 255, 255, a(40)}, 1);
  // |distance| - 0.6 is negative only within 0.6 pixels of the circle of radius r - 0.5, which
  // gives a rim 1.2 pixels wide.
  c.fill_shape([=](float x, float y) { return std::fabs(circle_distance(x, y, h, h, r - 0.5f)) - 0.6f; },
               {255, 255, 255, a(200)}, 1.0f);
  soft_disc(c, h - r * 0.4f, h - r * 0.4f, r * 0.25f, {255, 255, 255, a(240)}, 1.0f);
  return c;
}

// A puff of dust: a soft disc whose density wavers with noise.
s_canvas puff(int size, uint32_t seed, float density) {
  const float h = float(size) / 2;
  s_canvas c(size, size, {255, 255, 255, 0});
  // For size 32, h = 16: a core of radius 8.8, feathered over 12.8 pixels.
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, h, h, h * 0.55f); },
               [=](float x, float y) {
                 const float n = value_noise(seed, x, y, float(size) / 4, 3);
                 // Noise in 0..1 sets alpha between 45% and 100% of 255 times density. With
                 // density 0.8 that runs from 91 to 204.
                 return s_rgba{236, 232, 226, uint8_t(255 * density * (0.45f + 0.55f * n))};
               },
               h * 0.8f);
  return c;
}

s_canvas cloud() {
  s_canvas c(64, 64, {255, 255, 255, 0});
  s_art_random random(71);
  for (int i = 0; i < 7; ++i) {
    // Seven puffs at even angles around the centre, each 6..13 pixels out with a radius of 9..13.
    // The fixed seed gives the same cloud on every run.
    const float a = 2 * art_pi * float(i) / 7, d = random.range(6, 13);
    soft_disc(c, 32 + art_cos(a) * d, 32 + art_sin(a) * d, random.range(9, 13), {250, 248, 244, 150}, 12);
  }
  soft_disc(c, 32, 32, 12, {255, 255, 255, 200}, 14);
  return c;
}

s_canvas spark(int size) {
  const float h = float(size) / 2;
  s_canvas c(size, size, {255, 255, 255, 0});
  glow(c, h, h, h, {255, 255, 255, 210});
  // The hot core has radius 0.2h and is feathered over 0.3h; for size 16 that is 1.6 and 2.4
  // pixels.
  soft_disc(c, h, h, h * 0.2f, white, h * 0.3f);
  return c;
}

s_canvas swirl() {
  s_canvas c(32, 32, {255, 255, 255, 0});
  for (int i = 0; i < 14; ++i) {
    // t runs from 0 to 13/14, so the angle reaches about 2.97π and the distance about 12.2, while
    // the dot radius shrinks from 4.5 to about 2.2: a spiral that thins outward.
    const float t = float(i) / 14, a = t * 3.2f * art_pi, d = 2 + 11 * t;
    soft_disc(c, 16 + art_cos(a) * d, 16 + art_sin(a) * d, 4.5f - 2.5f * t, {255, 255, 255, 120}, 5);
  }
  return c;
}

s_canvas star_shape(int size, int points, float inner) {
  const float h = float(size) / 2;
  std::vector<float> outline;
  for (int i = 0; i < 2 * points; ++i) {
    // Makes 2 * points vertices that alternate between the outer radius h - 1 and inner * (h - 1),
    // starting straight up at -π/2. For size 32, 4 points and inner 0.32, the radii are 15 and 4.8
    // and the first vertex is (16, 1).
    const float a = art_pi * float(i) / float(points) - art_pi / 2, r = (i % 2 ? inner : 1.0f) * (h - 1);
    outline.push_back(h + art_cos(a) * r);
    outline.push_back(h + art_sin(a) * r);
  }
  s_canvas c(size, size, {0, 0, 0, 0});
  glow(c, h, h, h * 0.8f, {255, 255, 255, 120});
  c.fill_shape([outline](float x, float y) { return polygon_distance(x, y, outline); },
               radial_gradient(h, h, h, white, {150, 150, 150, 255}), 1.5f);
  return c;
}

s_canvas bonus_glow() {
  s_canvas c(64, 64, {0, 0, 0, 0});
  glow(c, 32, 32, 31, {255, 255, 255, 200});
  // The eight rays are offset by π/8, so none lies on an axis.
  for (int i = 0; i < 8; ++i) thin_ray(c, 32, 32, art_pi * float(i) / 4 + art_pi / 8, 30, 1.2f, white);
  soft_disc(c, 32, 32, 6, white, 8);
  return c;
}

s_canvas ring() {
  s_canvas c(64, 64, {0, 0, 0, 0});
  // A band 4 pixels wide around radius 26, feathered over 4 pixels.
  c.fill_shape([](float x, float y) { return std::fabs(circle_distance(x, y, 32, 32, 26)) - 2.0f; }, white, 4.0f);
  glow(c, 32, 32, 28, {255, 255, 255, 50});
  return c;
}

s_canvas glow_spot() {
  s_canvas c(32, 32, {0, 0, 0, 0});
  glow(c, 16, 16, 16, white);
  return c;
}

s_canvas firework_spark() {
  s_canvas c(16, 16, {0, 0, 0, 0});
  // Four rays along the axes form a plus reaching 7.5 pixels each way in the 16-pixel cell.
  for (int i = 0; i < 4; ++i) thin_ray(c, 8, 8, art_pi * float(i) / 2, 7.5f, 0.8f, white);
  soft_disc(c, 8, 8, 1.5f, white, 3);
  return c;
}

s_canvas red_cross() {
  const s_rgba dark = {90, 10, 8, 255};
  // The transparent pixels carry the outline colour, as the cursors' do.
  s_canvas c(24, 24, {dark.r, dark.g, dark.b, 0});
  // Union of the two diagonal capsules, grown by grow: 1.4 for the dark outline, and 0 for the red
  // body painted over it.
  auto cross = [](float grow) {
    return [grow](float x, float y) {
      return std::min(segment_distance(x, y, 5, 5, 19, 19, 2.6f), segment_distance(x, y, 19, 5, 5, 19, 2.6f)) - grow;
    };
  };
  c.fill_shape(cross(1.4f), dark);
  c.fill_shape(cross(0), linear_gradient(0, 4, {255, 90, 70, 255}, 0, 20, {190, 24, 16, 255}));
  return c;
}

s_canvas snowflake() {
  s_canvas c(32, 32, {255, 255, 255, 0});
  for (int i = 0; i < 6; ++i) {
    const float a = art_pi * float(i) / 3, ca = art_cos(a), sa = art_sin(a);
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, 16, 16, 16 + ca * 12, 16 + sa * 12, 1.1f); },
                 white);
    for (int side = -1; side <= 1; side += 2) {
      // Two branches at ±45° from the arm, starting 7 pixels out and 4 pixels long.
      const float b = a + float(side) * art_pi / 4;
      const float bx = 16 + ca * 7, by = 16 + sa * 7;
      c.fill_shape(
          [=](float x, float y) {
            return segment_distance(x, y, bx, by, bx + art_cos(b) * 4, by + art_sin(b) * 4, 0.8f);
          },
          white);
    }
  }
  // The blur softens the thin strokes. The glow is added after it, so the glow stays unblurred.
  c.blur(1);
  glow(c, 16, 16, 15, {255, 255, 255, 90});
  return c;
}

s_canvas sparkle() {
  s_canvas c(32, 32, {255, 255, 255, 0});
  glow(c, 16, 16, 12, {255, 255, 255, 130});
  for (int i = 0; i < 4; ++i) thin_ray(c, 16, 16, art_pi * float(i) / 2, 15.5f, 1.1f, white);
  for (int i = 0; i < 4; ++i) thin_ray(c, 16, 16, art_pi * float(i) / 2 + art_pi / 4, 8, 0.7f, {255, 255, 255, 200});
  soft_disc(c, 16, 16, 2.5f, white, 3);
  return c;
}

}  // namespace

// && stops at the first failed write, so the images after it are not painted.
bool add_particle_art(generated_files* out) {
  return add_tga(out, "arcade/fx/bubble_small.tga", bubble(6, 0.45f)) &&
         add_tga(out, "arcade/fx/bubble_big.tga", bubble(14, 0.55f)) &&
         add_tga(out, "arcade/fx/bomb_dust.tga", puff(32, 81, 0.8f)) &&
         add_tga(out, "arcade/fx/bomb_cloud.tga", cloud()) && add_tga(out, "arcade/fx/bomb_spark.tga", spark(16)) &&
         add_tga(out, "arcade/fx/flame_dust.tga", swirl()) &&
         add_gif(out, "img/fx/star.gif", star_shape(32, 4, 0.32f), white, false) &&
         add_gif(out, "img/fx/bonus_glow.gif", bonus_glow(), white, true) &&
         add_gif(out, "img/fx/circle.gif", ring(), white, true) &&
         add_gif(out, "img/fx/glow_spot.gif", glow_spot(), white, false) &&
         add_gif(out, "img/fx/firework_spark.gif", firework_spark(), white, false) &&
         add_jpeg_with_mask(out, "img/fx/cross_small.jpg", red_cross(), 95) &&
         add_tga(out, "img/fx/snow.tga", snowflake()) && add_tga(out, "img/fx/sparkle.tga", sparkle());
}

}  // namespace tools
