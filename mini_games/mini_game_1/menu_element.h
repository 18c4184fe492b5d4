// cMenuElement and cCenterElement: the animated textured quads of a parts menu
// (its opening and closing, and the colour icon of a placed part flying into
// the menu's centre). Time runs in 10 ms steps, in milliseconds. Each element
// holds one count of its texture (released by name when it dies); the overlay
// is borrowed from the menu.
#pragma once

#include <cstdint>

namespace e_engine {
class s_texture;
}  // namespace e_engine

namespace mini_game_1 {

class cMenuElement {
 public:
  // quad: the source quad's four corners (x0, y0, .. x3, y3), logical pixels;
  // start_point is its centre and quad is kept relative to it. t1 < t0 swaps
  // the two and sets reverse, so that time runs downward from t0. The
  // texture's count is raised (nothing for a null texture).
  cMenuElement(e_engine::s_texture* texture, e_engine::s_texture* overlay, const float quad_corners[8], int t0,
               int t1);
  virtual ~cMenuElement();
  cMenuElement(const cMenuElement&) = delete;
  cMenuElement& operator=(const cMenuElement&) = delete;

  // One 10 ms step: time moves by 10 (down when reversed); false once it
  // passed its bound (time is then set to the bound).
  virtual bool update();

  // [fields, in order]
  e_engine::s_texture* texture = nullptr;
  float start_point[2] = {0.0f, 0.0f};
  float position[2] = {0.0f, 0.0f};
  int time = 0;  // ms
  int time_from = 0;
  int time_to = 0;
  float quad[8] = {};  // corners relative to start_point
  e_engine::s_texture* overlay = nullptr;
  float scale[2] = {1.0f, 1.0f};
  float rotation = 0.0f;  // radians
  int alpha = 255;
  uint8_t reverse = 0;
};

// Flags of a centre element.
enum : int {
  element_rotate = 2,
  element_squash_x = 4,
  element_squash_y = 8,
};

// An element that grows, turns and fades in on its way from the menu's centre
// (target) to its own place, as time goes from time_from to time_to. Always
// reports running.
class cCenterElement : public cMenuElement {
 public:
  cCenterElement(e_engine::s_texture* texture, e_engine::s_texture* overlay, const float quad_corners[8], int t0,
                 int t1);
  bool update() override;

  // [fields, in order]
  int flags = 0;
  float target[2] = {0.0f, 0.0f};
  float scale_from = 1.0f;
  float rotation_from = 0.0f;
  float rotation_to = 0.0f;
};

}  // namespace mini_game_1
