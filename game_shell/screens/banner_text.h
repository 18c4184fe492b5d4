// s_banner_text: one line of text shown letter by letter. The letters come in
// one after another, each with its own scaling, turning, fading and sliding
// motion, stay for the hold time and leave with a second motion. Positions are
// screen pixels (y down). Holds a font reference while it has text.
#pragma once

#include <string>
#include <vector>

#include "engine_library/maths/matrix.h"

class s_font;

namespace e_engine {
class s_texture;
}  // namespace e_engine

// One letter's motion (appear or disappear). Flags: 0x01 turn, 0x02 scale,
// 0x04 (with 0x02) scale with a closing wobble, 0x08 fade, 0x10 fly in from an
// offset, 0x20 slide from the banner's centre, 0x40 second turn.
struct s_letter_motion {
  int flags = 0;
  int letter_delay = 0;  // ms between one letter and the next
  int duration = 0;      // ms
  float fly_x = 0.0f;
  float fly_y = 0.0f;
  int start_delay = 0;   // ms before the first letter
  float wobble_amplitude = 0.0f;
  int wobble_time = 0;  // ms at the end spent wobbling
  float scale_amount = 0.0f;
  float turn_amount = 0.0f;  // radians
  float second_turn_amount = 0.0f;  // radians
};

struct s_banner_letter;  // defined in the .cpp

class s_banner_text {
 public:
  s_banner_text();
  ~s_banner_text();
  s_banner_text(const s_banner_text&) = delete;
  s_banner_text& operator=(const s_banner_text&) = delete;

  // An empty text changes nothing. font may be null (nothing is laid out).
  void set_text(const std::wstring& text, s_font* font, float x, float y, int hold_ms,
                const s_letter_motion& appear, const s_letter_motion& disappear);
  void start();
  void stop();
  void step();
  void draw();

  // Colour bytes, alpha, red, green, blue (the level screen tints it).
  uint8_t colour[4] = {255, 255, 255, 255};

  // [state the owner and tests read]
  size_t letter_count() const;
  int clock() const { return m_clock; }

 private:
  std::vector<s_banner_letter> m_letters;  // complete in the .cpp
  int m_hold_ms = 0;
  int m_clock = 0;
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_pen = 0.0f;
  s_letter_motion m_appear;
  s_letter_motion m_disappear;
  s_font* m_font = nullptr;
};
