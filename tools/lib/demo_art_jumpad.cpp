// The jump pad's demo art and preset: a red-capped mushroom as two vertical
// sheets of 64 x 64 frames (idle breathing, 4 frames; the spring after a
// throw, 6 frames) and mushroom.ini with every key of the preset and a
// default section the animations share.
#include <string>

#include "tools/lib/demo_images.h"

namespace tools {

namespace {

constexpr int k_frame = 64;

// One mushroom in a frame whose top is at y0, its cap scaled by (sx, sy)
// about the middle of its rim; the stem stands on the frame's bottom row.
void mushroom(s_canvas& c, int y0, float sx, float sy) {
  const float cx = 32.0f;
  const float rim = float(y0) + 40.0f - (sy - 1.0f) * 6.0f;
  const s_box box{0, y0, k_frame, y0 + k_frame};
  // The stem, cream, darker at its foot.
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cx - 8, rim - 4, cx + 8, float(y0) + 63, 5); },
               linear_gradient(0, rim, {238, 226, 196, 255}, 0, float(y0) + 63, {196, 178, 140, 255}), 1.0f, &box);
  // The cap: the upper half of an ellipse, red with a lighter crown.
  const float rx = 27.0f * sx, ry = 24.0f * sy;
  auto cap = [=](float x, float y) {
    const float ex = (x - cx) / rx, ey = (y - rim) / ry;
    const float d = (ex * ex + ey * ey - 1.0f) * (rx < ry ? rx : ry) * 0.5f;
    const float below = y - rim;
    return d > below ? d : below;
  };
  c.fill_shape(cap, radial_gradient(cx - 6, rim - ry * 0.7f, rx * 1.2f, {236, 74, 60, 255}, {160, 30, 28, 255}),
               1.0f, &box);
  // White spots, squashed with the cap.
  const float spots[][3] = {{-12, -10, 4.5f}, {3, -17, 5.5f}, {14, -8, 4}, {-2, -6, 3}};
  for (const auto& s : spots) {
    const float px = cx + s[0] * sx, py = rim + s[1] * sy, r = s[2] * (sx < sy ? sx : sy);
    c.fill_shape([=](float x, float y) { return circle_distance(x, y, px, py, r); }, {250, 246, 236, 255}, 1.0f,
                 &box);
  }
}

s_canvas sheet(const float (*scales)[2], int frames) {
  s_canvas c(k_frame, k_frame * frames, {200, 60, 50, 0});
  for (int k = 0; k < frames; ++k) mushroom(c, k * k_frame, scales[k][0], scales[k][1]);
  return c;
}

// Every key the preset reads; the animations take frames, time and the boxes
// from the default section unless their own section says otherwise.
const char* const k_preset_ini =
    "[default]\r\n"
    "frames=4\r\n"
    "time=800\r\n"
    "bbx=-24\r\n"
    "bby=-36\r\n"
    "bbxs=48\r\n"
    "bbys=36\r\n"
    "sprx=-32\r\n"
    "spry=-63\r\n"
    "flip_dx=0\r\n"
    "flip_dy=0\r\n"
    "reverse=0\r\n"
    "[idle]\r\n"
    "name=data\\arcade\\objects\\jumpad\\mushroom_idle\r\n"
    "[active]\r\n"
    "name=data\\arcade\\objects\\jumpad\\mushroom_active\r\n"
    "frames=6\r\n"
    "time=360\r\n"
    "[offset]\r\n"
    "skew=0\r\n"
    "period=180\r\n"
    "delta=3\r\n"
    "[options]\r\n"
    "time=600\r\n"
    "animate=1\r\n"
    "sphere=0\r\n"
    "destroy=0\r\n"
    "sound=spring\r\n"
    "[deform]\r\n"
    "period=150\r\n"
    "delta=0.15\r\n"
    "[breath]\r\n"
    "period=2000\r\n"
    "delta=0.02\r\n";

}  // namespace

bool add_jumpad_art(generated_files* out) {
  // Breathing: the cap a little wider, then a little taller.
  const float idle[4][2] = {{1.0f, 1.0f}, {1.03f, 0.97f}, {1.0f, 1.0f}, {0.97f, 1.03f}};
  // After a throw: pressed flat, flung up, settling.
  const float active[6][2] = {{1.2f, 0.72f}, {1.1f, 0.85f}, {0.88f, 1.16f}, {0.93f, 1.1f}, {1.03f, 0.97f}, {1.0f, 1.0f}};
  if (!add_tga(out, "arcade/objects/jumpad/mushroom_idle.tga", sheet(idle, 4))) return false;
  return add_tga(out, "arcade/objects/jumpad/mushroom_active.tga", sheet(active, 6));
}

s_generated_file jumpad_preset_file() { return {"arcade/objects/jumpad/mushroom.ini", k_preset_ini}; }

}  // namespace tools
