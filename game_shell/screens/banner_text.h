// s_banner_text: one line of text shown letter by letter. The letters come in
// one after another, each with its own scaling, turning, fading and sliding
// motion, stay for the hold time and leave with a second motion. Positions are
// screen pixels (y down). Holds one font reference while it has letters (given
// back through the application's font cache); never owns the font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_library/maths/matrix.h"

namespace e_engine {
class s_font;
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

enum : int {
  letter_motion_turn = 0x01,
  letter_motion_scale = 0x02,
  letter_motion_wobble = 0x04,
  letter_motion_fade = 0x08,
  letter_motion_fly = 0x10,
  letter_motion_slide = 0x20,
  letter_motion_second_turn = 0x40,
};

// Letter states.
enum : int {
  letter_idle = 0,
  letter_appearing = 1,
  letter_shown = 2,
  letter_disappearing = 3,
  letter_gone = 4,
};

class s_banner_text;

// One letter of a banner. Positions are pixels relative to the banner's
// position; the quad runs from (0, 0) to the glyph's size before the transforms.
struct s_banner_letter {
  e_engine::s_texture* texture = nullptr;  // the font's image
  int code = 0;                            // UTF-16 unit
  float x = 0.0f;                          // pen position on the line
  float y = 0.0f;                          // the font's ascent
  int index = 0;                           // among the banner's letters
  uint8_t colour[4] = {255, 255, 255, 0};  // red, green, blue, alpha
  s_matrix_3x3 move;                       // applied third
  s_matrix_3x3 scale;                      // applied second
  s_matrix_3x3 turn;                       // applied first
  s_matrix_3x3 second_turn;                // applied last: a turn about the banner's position
  float offset_x = 0.0f;                   // where the letter rests, centring the line
  float offset_y = 0.0f;
  float tex_left = 0.0f, tex_top = 0.0f, tex_width = 0.0f, tex_height = 0.0f;  // glyph rectangle, 0..1
  float quad_x = 0.0f, quad_y = 0.0f;                                          // always (0, 0)
  float quad_width = 0.0f, quad_height = 0.0f;                                 // glyph pixels
  int clock = 0;  // ms into its motion; below 0 while it waits for its turn
  int state = letter_idle;
  s_banner_text* owner = nullptr;

  // Every transform back to the identity.
  void reset_transforms();
};

class s_banner_text {
 public:
  // No letters; both motions take the new-banner values (wobble 0.25 over
  // 150 ms, scale amount 15, one full turn, everything else 0).
  s_banner_text();
  ~s_banner_text();
  s_banner_text(const s_banner_text&) = delete;
  s_banner_text& operator=(const s_banner_text&) = delete;

  // An empty text changes nothing. font may be null: the banner then has no
  // letters. Characters the font has no glyph for are skipped.
  void set_text(const std::wstring& text, e_engine::s_font* font, float x, float y, int hold_ms,
                const s_letter_motion& appear, const s_letter_motion& disappear);
  // Every letter starts appearing after its delay.
  void start();
  // Every letter back to idle (not drawn).
  void stop();
  // One 10 ms step: the hold time, then each letter's motion.
  void step();
  // The letters not idle or gone, through g_graph.
  void draw();

  // Colour bytes, alpha, red, green, blue (the level screen tints it).
  uint8_t colour[4] = {255, 255, 255, 255};

  // [state the owner and tests read]
  size_t letter_count() const;
  const s_banner_letter& letter(size_t i) const { return m_letters[i]; }
  int clock() const { return m_clock; }
  float pen() const { return m_pen; }
  const s_letter_motion& appear_motion() const { return m_appear; }
  const s_letter_motion& disappear_motion() const { return m_disappear; }

  // Applies motion at t ms (t runs from 0 to the duration) to a letter whose
  // transforms were reset. A duration of 0 or less counts as the motion's end.
  static void apply_motion(const s_letter_motion& motion, int t, s_banner_letter& letter);

 private:
  void step_letter(s_banner_letter& letter);
  // The font reference: taken from the application's font cache when the
  // font lives there, given back by name.
  void hold_font(e_engine::s_font* font);
  void drop_font();

  std::vector<s_banner_letter> m_letters;
  int m_hold_ms = 0;
  int m_clock = 0;
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_pen = 0.0f;
  s_letter_motion m_appear;
  s_letter_motion m_disappear;
  e_engine::s_font* m_font = nullptr;  // non-null only while a reference is held
};
