// s_banner_text: the letters of one line, their clocks and states, the motion
// maths (scale with an optional closing wobble, turns, fade, slide, fly) and
// the drawing of each letter as two textured triangles. Touches only its own
// letters and its one font reference; the font and its image belong to the caches.
#include "game_shell/screens/banner_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine_library/app.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/widgets/font.h"

namespace {

constexpr int k_step_ms = 10;

// (1 - a)^2, the easing every motion uses: fast at the start, settling at the end.
float ease_out(float a) {
  const float r = 1.0f - a;
  return r * r;
}

}  // namespace

void s_banner_letter::reset_transforms() {
  move.set_identity();
  scale.set_identity();
  turn.set_identity();
  second_turn.set_identity();
}

s_banner_text::s_banner_text() {
  // The values a banner starts with before any set_text gives it motions.
  s_letter_motion fresh;
  fresh.wobble_amplitude = 0.25f;
  fresh.wobble_time = 150;
  fresh.scale_amount = 15.0f;
  fresh.turn_amount = 2.0f * std::numbers::pi_v<float>;
  m_appear = fresh;
  m_disappear = fresh;
}

s_banner_text::~s_banner_text() { drop_font(); }

size_t s_banner_text::letter_count() const { return m_letters.size(); }

void s_banner_text::hold_font(e_engine::s_font* font) {
  if (font == m_font) return;
  drop_font();
  e_engine::t_s_app<e_engine::s_graph>* app = e_engine::g_app;
  // Only a font the cache knows under its name can be given back by name later.
  if (font == nullptr || app == nullptr || app->font_cache == nullptr ||
      app->font_cache->find_font(font->name.c_str()) != font) {
    return;
  }
  ++font->ref_count;
  m_font = font;
}

void s_banner_text::drop_font() {
  if (m_font == nullptr) return;
  // Copied: the release may destroy the record that holds the name.
  const std::string name = m_font->name;
  m_font = nullptr;
  e_engine::t_s_app<e_engine::s_graph>* app = e_engine::g_app;
  if (app != nullptr && app->font_cache != nullptr) app->font_cache->release_font(name.c_str());
}

void s_banner_text::set_text(const std::wstring& text, e_engine::s_font* font, float x, float y, int hold_ms,
                             const s_letter_motion& appear, const s_letter_motion& disappear) {
  if (text.empty()) return;
  colour[0] = colour[1] = colour[2] = colour[3] = 255;
  m_letters.clear();
  m_pen = 0.0f;
  if (font != nullptr) {
    m_letters.reserve(text.size());
    for (wchar_t c : text) {
      // An exact lookup: the font's fallback glyph would add a letter of its own.
      const auto found = font->glyphs.find(static_cast<int>(c));
      if (found == font->glyphs.end()) continue;
      const e_engine::s_glyph& g = found->second;
      s_banner_letter letter;
      letter.texture = font->texture;
      letter.code = g.code;
      m_pen += g.left_offset;
      letter.x = m_pen;
      letter.y = font->ascent;
      letter.tex_left = g.left_u;
      letter.tex_top = g.top_v;
      letter.tex_width = g.right_u - g.left_u;
      letter.tex_height = g.bottom_v - g.top_v;
      letter.quad_width = g.quad_width;
      letter.quad_height = g.quad_height;
      // The extra pixel keeps neighbouring letters apart while they turn.
      m_pen += g.right_offset + g.advance + 1.0f;
      letter.index = static_cast<int>(m_letters.size());
      letter.clock = 0;
      letter.state = letter_idle;
      letter.owner = this;
      letter.reset_transforms();
      m_letters.push_back(letter);
    }
  }
  if (!m_letters.empty()) {
    // Centres the line on the banner's position: half the pen to the left, and
    // the first letter's half height above the ascent line.
    const float first_half_height = m_letters.front().quad_height / 2.0f;
    for (s_banner_letter& letter : m_letters) {
      letter.offset_x = std::trunc(letter.x - m_pen / 2.0f);
      letter.offset_y = std::trunc(letter.y - first_half_height);
    }
    hold_font(font);
  } else {
    drop_font();
  }
  m_appear = appear;
  m_disappear = disappear;
  m_clock = 0;
  m_hold_ms = hold_ms;
  m_x = x;
  m_y = y;
}

void s_banner_text::start() {
  for (s_banner_letter& letter : m_letters) {
    letter.clock = -(m_appear.letter_delay * letter.index) - m_appear.start_delay;
    letter.state = letter_appearing;
    letter.colour[3] = 0;
    letter.reset_transforms();
  }
}

void s_banner_text::stop() {
  for (s_banner_letter& letter : m_letters) {
    letter.state = letter_idle;
    letter.clock = 0;
    letter.colour[3] = 0;
    letter.reset_transforms();
  }
}

void s_banner_text::step() {
  const int old_clock = m_clock;
  m_clock += k_step_ms;
  // Compared as [old, old + 10) so the leaving starts on exactly one step,
  // whatever the hold time's remainder modulo 10.
  if (m_hold_ms >= 0 && m_hold_ms >= old_clock && m_hold_ms < old_clock + k_step_ms) {
    for (s_banner_letter& letter : m_letters) {
      letter.clock = -(m_disappear.letter_delay * letter.index) - m_disappear.start_delay;
      letter.state = letter_disappearing;
      letter.colour[3] = 255;
      letter.reset_transforms();
      letter.move.set_translation(letter.offset_x, letter.offset_y);
    }
  }
  for (s_banner_letter& letter : m_letters) step_letter(letter);
}

void s_banner_text::step_letter(s_banner_letter& letter) {
  letter.clock += k_step_ms;
  if (letter.clock < 0) return;  // still waiting for its turn
  if (letter.state == letter_idle || letter.state == letter_gone) return;
  letter.reset_transforms();
  if (letter.state == letter_appearing) {
    if (letter.clock < m_appear.duration) {
      apply_motion(m_appear, letter.clock, letter);
      return;
    }
    // The step that ends the motion already shows the letter at rest, so no
    // frame ever draws it with the reset (unplaced) transforms.
    letter.state = letter_shown;
  }
  if (letter.state == letter_shown) {
    letter.move.set_translation(letter.offset_x, letter.offset_y);
    letter.colour[3] = 255;
    return;
  }
  if (letter.state == letter_disappearing) {
    if (letter.clock < m_disappear.duration) {
      // The leaving motion is the appearing one run backwards.
      apply_motion(m_disappear, m_disappear.duration - letter.clock, letter);
      return;
    }
    letter.state = letter_gone;
    letter.colour[3] = 0;
  }
}

void s_banner_text::apply_motion(const s_letter_motion& motion, int t_ms, s_banner_letter& letter) {
  const float duration = static_cast<float>(motion.duration);
  // A motion without length is over at once: every factor at its end value.
  const float t = duration > 0.0f ? static_cast<float>(t_ms) : duration;
  // Clamped so a time outside the motion (a direct call) still gives a valid alpha.
  const float u = duration > 0.0f ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;

  // 1. Scale, evenly in x and y.
  if (motion.flags & letter_motion_scale) {
    float s = 1.0f;
    if (motion.flags & letter_motion_wobble) {
      const float wobble = static_cast<float>(motion.wobble_time);
      const float settle = duration - wobble;  // the part before the wobble
      if (t < settle) {
        s = ease_out(t / settle) * motion.scale_amount + 1.0f;
      } else if (wobble > 0.0f) {
        // Half a sine over the last wobble ms: over-shoot, then back to 1.
        s = std::sin((wobble + t - duration) * std::numbers::pi_v<float> / wobble) * motion.wobble_amplitude + 1.0f;
      }
    } else {
      s = ease_out(u) * motion.scale_amount + 1.0f;
    }
    letter.scale.set_scale(s, s);
  }

  // 2. Turns: (D - t) / D is 1 - u.
  if (motion.flags & letter_motion_turn) letter.turn.set_rotation(ease_out(u) * motion.turn_amount);
  if (motion.flags & letter_motion_second_turn) {
    letter.second_turn.set_rotation(ease_out(u) * motion.second_turn_amount);
  }

  // 3. Alpha.
  letter.colour[3] = (motion.flags & letter_motion_fade) ? static_cast<uint8_t>(std::lround(u * 255.0f)) : 255;

  // 4. The move: from the banner's centre to the letter's place (0x20), and
  // from the fly offset, shrinking the same way as the scale (0x10).
  float mx = letter.offset_x;
  float my = letter.offset_y;
  if (motion.flags & letter_motion_slide) {
    mx *= u;
    my *= u;
  }
  if (motion.flags & letter_motion_fly) {
    mx += motion.fly_x * ease_out(u);
    my += motion.fly_y * ease_out(u);
  }
  letter.move.set_translation(mx, my);
}

void s_banner_text::draw() {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr || m_letters.empty()) return;
  // The centred space of the application's logical screen.
  e_engine::t_s_app<e_engine::s_graph>* app = e_engine::g_app;
  const float half_w = app != nullptr ? static_cast<float>(app->get_width() / 2) : graph->half_width();
  const float half_h = app != nullptr ? static_cast<float>(app->get_height() / 2) : graph->half_height();

  for (const s_banner_letter& letter : m_letters) {
    if (letter.state == letter_idle || letter.state == letter_gone || letter.texture == nullptr) continue;
    graph->set_blend_alpha();
    graph->bind_texture(letter.texture);
    // Colour bytes: the banner's are alpha, red, green, blue; the letter's
    // red, green, blue, alpha.
    const uint32_t a = uint32_t{colour[0]} * letter.colour[3] / 256;
    const uint32_t r = uint32_t{colour[1]} * letter.colour[0] / 256;
    const uint32_t g = uint32_t{colour[2]} * letter.colour[1] / 256;
    const uint32_t b = uint32_t{colour[3]} * letter.colour[2] / 256;
    const uint32_t diffuse = a << 24 | r << 16 | g << 8 | b;

    // Turn, scale, move, then the second turn (about the banner's position,
    // which is added last).
    s_matrix_3x3 ts;
    s_matrix_3x3 mts;
    s_matrix_3x3 whole;
    letter.scale.multiply(ts, letter.turn);
    letter.move.multiply(mts, ts);
    letter.second_turn.multiply(whole, mts);

    // Corners 0..3: bottom-left, top-left, bottom-right, top-right.
    const float qx[4] = {letter.quad_x, letter.quad_x, letter.quad_x + letter.quad_width,
                         letter.quad_x + letter.quad_width};
    const float qy[4] = {letter.quad_y + letter.quad_height, letter.quad_y, letter.quad_y + letter.quad_height,
                         letter.quad_y};
    const float tu[4] = {letter.tex_left, letter.tex_left, letter.tex_left + letter.tex_width,
                         letter.tex_left + letter.tex_width};
    const float tv[4] = {letter.tex_top + letter.tex_height, letter.tex_top, letter.tex_top + letter.tex_height,
                         letter.tex_top};
    e_engine::s_vertex_xyz corners[4];
    for (int c = 0; c < 4; ++c) {
      s_point_f p{qx[c], qy[c]};
      transform_point(p, whole, p);
      const float sx = p.x + m_x - 0.5f;
      const float sy = p.y + m_y - 0.5f;
      corners[c] = e_engine::s_vertex_xyz{sx - half_w, half_h - sy, 1.0f, diffuse, tu[c], tv[c]};
    }
    const e_engine::s_vertex_xyz triangles[6] = {corners[0], corners[1], corners[2],
                                                 corners[1], corners[3], corners[2]};
    letter.texture->emit_triangles(graph, triangles, 6);
  }
}
