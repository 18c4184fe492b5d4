// The sprite, button, check box and slider widgets on the recording renderer,
// with small TGA sheets written in code and loaded through a real texture
// cache: sheet cells and blend modes, pixel hit tests on transparent texels,
// the button's state machine, cross-fade and label, the check box toggle and
// the slider's drag, easing and handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/widgets/button.h"
#include "engine_library/widgets/checkbox.h"
#include "engine_library/widgets/font.h"
#include "engine_library/render/graph.h"
#include "engine_library/gui_manager.h"
#include "engine_library/widgets/progress.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/formats/xml_reader.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"
#include "tests/support/log_capture.h"
#include "testkit/recording_graph.h"
#include "tests/support/temp_dir.h"
#include "testkit/utf16_bytes.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;
using e_gui::t_s_button;
using e_gui::t_s_checkbox;
using e_gui::t_s_obj;
using e_gui::t_s_progress;
using e_gui::t_s_sprite;
using velmora_test::recording_graph;

// A 32-bit TGA stored top to bottom; white texels whose alpha alpha(x, y) gives.
std::string sheet_tga(int width, int height, const std::function<uint8_t(int, int)>& alpha) {
  tools::s_canvas sheet(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) sheet.set(x, y, {0xFF, 0xFF, 0xFF, alpha(x, y)});
  }
  return tools::encode_tga(sheet, {32, false, true});
}

uint8_t opaque(int, int) { return 0xFF; }

// The parent of the widgets under test: keeps every event sent up to it.
struct event_sink : t_s_obj {
  void on_child_event(int code, t_s_obj* sender) override { events.emplace_back(code, sender); }
  std::vector<std::pair<int, t_s_obj*>> events;
};

// Smallest and largest value of a vertex field over one recorded draw.
struct span_f {
  float low, high;
};
template <class F>
span_f span_of(const recording_graph::draw_call& call, F field) {
  span_f s{1e30f, -1e30f};
  for (const e_engine::s_vertex_xyz& v : call.xyz) {
    s.low = std::min(s.low, field(v));
    s.high = std::max(s.high, field(v));
  }
  return s;
}
span_f u_span(const recording_graph::draw_call& call) {
  return span_of(call, [](const e_engine::s_vertex_xyz& v) { return v.u; });
}
span_f v_span(const recording_graph::draw_call& call) {
  return span_of(call, [](const e_engine::s_vertex_xyz& v) { return v.v; });
}
uint32_t alpha_of(const recording_graph::draw_call& call) { return call.xyz.at(0).diffuse >> 24; }

class SpriteWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache;
    ASSERT_TRUE(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
    app.text_table = new s_text_table;
    sink = std::make_unique<event_sink>();
  }
  void TearDown() override {
    for (t_s_obj* node : nodes) destroy(node);
    nodes.clear();
    sink.reset();
    delete app.text_table;
    delete app.font_cache;
    delete app.texture_cache;
    app.text_table = nullptr;
    app.font_cache = nullptr;
    app.texture_cache = nullptr;
    e_engine::g_app = nullptr;
  }

  // Releases and deletes a node and its subtree, children first (as the GUI manager does).
  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[i]);
    node->release();
    delete node;
  }

  std::string image(const std::string& name, int width, int height,
                    const std::function<uint8_t(int, int)>& alpha = opaque) {
    return dir.write(name, sheet_tga(width, height, alpha));
  }

  // A widget of type T made from one element's attributes, attached to the
  // sink, with its render state computed.
  template <class T>
  T* make(const std::string& attributes) {
    s_xml_document document;
    const std::string xml = "<w " + attributes + " >w</w>";
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    auto* node = new T();
    node->load(*document.root());
    EXPECT_TRUE(s_gui_manager::attach_child(sink.get(), node));
    nodes.push_back(node);
    node->update_render_state();
    return node;
  }

  // Releases a node made by make before the fixture does.
  void drop(t_s_obj* node) {
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
    destroy(node);
  }

  recording_graph graph{800, 600};
  velmora_test::temp_dir dir;
  app_type app;
  std::unique_ptr<event_sink> sink;
  std::vector<t_s_obj*> nodes;
};

// [sprite]

TEST_F(SpriteWidgets, SpriteDrawsItsOwnCellEvenAfterAnotherNodeChangedTheSharedTexture) {
  const std::string sheet = image("sheet.tga", 8, 4);
  t_s_sprite* four = make<t_s_sprite>("img=\"" + sheet + "\" cols=\"4\" rows=\"2\" rect=\"0,20,0,0,20,20,20,0\"");
  // The same texture loaded by a node that says it has one cell.
  make<t_s_sprite>("img=\"" + sheet + "\" cols=\"1\" rows=\"1\"");
  ASSERT_NE(four->texture, nullptr);
  ASSERT_EQ(four->texture->sheet_columns, 1);

  four->current_frame.column = 3.7f;  // floor: column 3
  four->current_frame.row = 2.0f;
  graph.clear_records();
  four->draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  // Column 3 of 4 spans u 0.5..0.75; row 2 of 2 spans v 0.5..1.
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).low, 0.5f);
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).high, 0.75f);
  EXPECT_FLOAT_EQ(v_span(graph.draws[0]).low, 0.5f);
  EXPECT_FLOAT_EQ(v_span(graph.draws[0]).high, 1.0f);
  // The shared texture keeps what the last load stored.
  EXPECT_EQ(four->texture->sheet_columns, 1);
  EXPECT_EQ(four->texture->sheet_rows, 1);
}

TEST_F(SpriteWidgets, SpriteSnapsOnlyWhileStillAndNotSmooth) {
  const std::string sheet = image("one.tga", 4, 4);
  t_s_sprite* s = make<t_s_sprite>("img=\"" + sheet + "\" rect=\"10.3,20,10.3,0,30.3,20,30.3,0\"");
  auto left_x = [&] {
    graph.clear_records();
    s->draw();
    return span_of(graph.draws.at(0), [](const e_engine::s_vertex_xyz& v) { return v.x; }).low;
  };
  // Snapped: floor(10.3 - 400) - 0.5; smooth: 10.3 - 400 - 0.5.
  EXPECT_FLOAT_EQ(left_x(), -390.5f);
  s->smooth = 1;
  EXPECT_NEAR(left_x(), -390.2f, 1e-3f);
  s->smooth = 0;
  s->state = e_engine::anim_state_playing;
  EXPECT_NEAR(left_x(), -390.2f, 1e-3f);
  s->state = e_engine::anim_state_stopped;
}

TEST_F(SpriteWidgets, SpriteBlendModesAndColourWord) {
  const std::string sheet = image("one.tga", 4, 4);
  t_s_sprite* s = make<t_s_sprite>("img=\"" + sheet + "\" color=\"128,10,20,30\" rect=\"0,4,0,0,4,4,4,0\"");
  struct mode_case {
    int mode;
    uint32_t blend;
  };
  const mode_case cases[] = {{0, e_engine::k_blend_alpha},      {1, e_engine::k_blend_add},
                             {2, e_engine::k_blend_multiply},   {3, e_engine::k_blend_multiply2x},
                             {4, e_engine::k_blend_add_color},  {7, e_engine::k_blend_none},
                             {-1, e_engine::k_blend_none}};
  for (const mode_case& c : cases) {
    graph.blend_mode = e_engine::k_blend_none;
    s->blend_mode = c.mode;
    graph.clear_records();
    s->draw();
    EXPECT_EQ(graph.blend_mode, c.blend) << "mode " << c.mode;
    ASSERT_EQ(graph.draws.size(), 1u);
    EXPECT_EQ(graph.draws[0].xyz.at(0).diffuse, 0x800A141Eu) << "mode " << c.mode;
  }
}

TEST_F(SpriteWidgets, MissingImageDrawsNothingAndHitsNothing) {
  velmora_test::log_capture log;
  t_s_sprite* s = make<t_s_sprite>("img=\"missing.tga\" rect=\"0,4,0,0,4,4,4,0\"");
  EXPECT_EQ(s->texture, nullptr);
  graph.clear_records();
  s->draw();
  EXPECT_TRUE(graph.draws.empty());
  EXPECT_FALSE(s->is_opaque_at(1.0f, 1.0f));
  EXPECT_TRUE(log.contains("missing.tga"));
}

TEST_F(SpriteWidgets, FitRectToCellCentresOneCell) {
  // 11 x 6 in 2 columns: half width (11 / 2) / 2 = 2, half height 6 / 2 = 3.
  const std::string sheet = image("odd.tga", 11, 6);
  t_s_sprite* s = make<t_s_sprite>("img=\"" + sheet + "\" cols=\"2\"");
  float centre[2] = {5.0f, 7.0f};
  s->fit_rect_to_cell(centre);
  const s_corner_quad want{3, 10, 3, 4, 7, 10, 7, 4};
  for (const s_corner_quad* q : {&s->local_quad, &s->current_frame.quad}) {
    EXPECT_EQ(q->x0, want.x0);
    EXPECT_EQ(q->y0, want.y0);
    EXPECT_EQ(q->x1, want.x1);
    EXPECT_EQ(q->y1, want.y1);
    EXPECT_EQ(q->x2, want.x2);
    EXPECT_EQ(q->y2, want.y2);
    EXPECT_EQ(q->x3, want.x3);
    EXPECT_EQ(q->y3, want.y3);
  }
}

TEST_F(SpriteWidgets, PixelHitTestsSeeTransparentTexels) {
  // A 4 x 2 sheet of two 2 x 2 cells; the first cell is a checker (opaque at
  // (0,0) and (1,1)), the second is opaque throughout.
  const std::string sheet = image("hit.tga", 4, 2, [](int x, int y) -> uint8_t {
    if (x >= 2) return 0xFF;
    return (x + y) % 2 == 0 ? 0x40 : 0x00;
  });
  // 20 x 20 pixels over a 2 x 2 cell: 10 pixels per texel.
  t_s_sprite* s = make<t_s_sprite>("img=\"" + sheet + "\" cols=\"2\" rect=\"100,120,100,100,120,120,120,100\"");
  struct point_case {
    float x, y;
    bool opaque;
  };
  const point_case cases[] = {
      {105, 105, true},  {115, 105, false}, {105, 115, false}, {119.9f, 119.9f, true},
      {100, 100, true},  {95, 105, false},  {105, 95, false},  {125, 105, false},
  };
  for (const point_case& c : cases) EXPECT_EQ(s->is_opaque_at(c.x, c.y), c.opaque) << c.x << "," << c.y;

  // The texel test itself: the last column and row are inside, width and
  // height are outside.
  const e_engine::s_texture* t = s->texture;
  EXPECT_TRUE(t->is_opaque_texel(3, 1));
  EXPECT_TRUE(t->is_opaque_texel(0, 0));
  EXPECT_FALSE(t->is_opaque_texel(1, 0));
  EXPECT_FALSE(t->is_opaque_texel(4, 0));
  EXPECT_FALSE(t->is_opaque_texel(0, 2));
  EXPECT_FALSE(t->is_opaque_texel(-1, 0));

  // A quad of no width or height covers nothing.
  s->current_frame.quad = s_corner_quad{100, 120, 100, 100, 100, 120, 100, 100};
  EXPECT_FALSE(s->is_opaque_at(100.0f, 105.0f));
  s->current_frame.quad = s_corner_quad{100, 100, 100, 100, 120, 100, 120, 100};
  EXPECT_FALSE(s->is_opaque_at(105.0f, 100.0f));
}

TEST_F(SpriteWidgets, ReleaseGivesTheTextureBack) {
  const std::string sheet = image("one.tga", 4, 4);
  t_s_sprite* a = make<t_s_sprite>("img=\"" + sheet + "\"");
  t_s_sprite* b = make<t_s_sprite>("img=\"" + sheet + "\"");
  b->owns_texture = 0;
  ASSERT_EQ(a->texture->ref_count, 2);
  drop(b);
  EXPECT_EQ(app.texture_cache->texture_count(), 1u);
  drop(a);
  EXPECT_EQ(app.texture_cache->texture_count(), 1u);  // b's count is never given back
  EXPECT_EQ(app.texture_cache->find_texture(sheet.c_str())->ref_count, 1);
}

// [button]

class ButtonWidget : public SpriteWidgets {
 protected:
  t_s_button* make_button(const std::string& extra = "") {
    const std::string sheet = image("button.tga", 16, 4);
    return make<t_s_button>("img=\"" + sheet + "\" cols=\"4\" rect=\"0,20,0,0,100,20,100,0\" " + extra);
  }
  int clicks() const {
    return static_cast<int>(std::count_if(sink->events.begin(), sink->events.end(),
                                          [](const auto& e) { return e.first == e_gui::gui_event_click; }));
  }
};

TEST_F(ButtonWidget, StateColumnsFollowTheSheet) {
  struct column_case {
    int columns;
    int want[4];
  };
  const column_case cases[] = {
      {2, {1, 1, 2, 2}}, {3, {1, 1, 2, 3}}, {4, {1, 2, 3, 4}}, {1, {1, 1, 1, 1}}, {5, {1, 1, 1, 1}}};
  const std::string sheet = image("button.tga", 16, 4);
  for (const column_case& c : cases) {
    t_s_button* b = make<t_s_button>("img=\"" + sheet + "\" cols=\"" + std::to_string(c.columns) + "\"");
    for (int s = 0; s < 4; ++s) EXPECT_EQ(b->state_columns[s], c.want[s]) << c.columns << " columns, state " << s;
    EXPECT_EQ(b->cross_fade, 255);
  }
}

TEST_F(ButtonWidget, IdleFourColumnButtonShowsColumnTwo) {
  t_s_button* b = make_button();
  graph.clear_records();
  b->draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).low, 0.25f);
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).high, 0.5f);
}

TEST_F(ButtonWidget, StateMachineClicksOnlyAfterAPressInHover) {
  enum kind { move, down, up };
  struct action {
    kind what;
    float x, y;
    int mouse;
    int result;  // of down and up
    int state_after;
  };
  struct machine_case {
    const char* name;
    int start_state;
    int anim_state;
    std::vector<action> actions;
    int clicks;
  };
  const int L = e_gui::mouse_left;
  const int R = e_gui::mouse_right;
  const int stopped = e_engine::anim_state_stopped;
  const machine_case cases[] = {
      {"hover, press, release", 1, stopped, {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 1, 3}, {up, 50, 10, L, 1, 2}}, 1},
      {"release outside after a press still clicks", 1, stopped,
       {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 1, 3}, {up, 500, 10, L, 1, 2}}, 1},
      {"moving inside while pressed stays pressed", 1, stopped,
       {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 1, 3}, {move, 60, 10, 0, 0, 3}}, 0},
      {"press, move out, release", 1, stopped,
       {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 1, 3}, {move, 500, 10, 0, 0, 1}, {up, 500, 10, L, 0, 1}}, 0},
      {"press without hover", 1, stopped, {{down, 50, 10, L, 0, 1}, {up, 50, 10, L, 0, 1}}, 0},
      {"right button", 1, stopped, {{move, 50, 10, 0, 0, 2}, {down, 50, 10, R, 0, 2}, {up, 50, 10, R, 0, 2}}, 0},
      {"press outside in hover", 2, stopped, {{down, 500, 10, L, 0, 2}}, 0},
      {"disabled", 0, stopped, {{move, 50, 10, 0, 0, 0}, {down, 50, 10, L, 0, 0}, {up, 50, 10, L, 0, 0}}, 0},
      {"own animation playing", 1, e_engine::anim_state_playing,
       {{move, 50, 10, 0, 0, 2}, {down, 50, 10, L, 0, 2}, {up, 50, 10, L, 0, 2}}, 0},
  };
  for (const machine_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_s_button* b = make_button();
    sink->events.clear();
    b->button_state = c.start_state;
    b->state = c.anim_state;
    for (size_t i = 0; i < c.actions.size(); ++i) {
      const action& a = c.actions[i];
      float p[2] = {a.x, a.y};
      if (a.what == move) {
        b->on_mouse_move(p);
      } else if (a.what == down) {
        EXPECT_EQ(b->on_mouse_down(p, a.mouse), a.result) << "action " << i;
      } else {
        EXPECT_EQ(b->on_mouse_up(p, a.mouse), a.result) << "action " << i;
      }
      EXPECT_EQ(b->button_state, a.state_after) << "action " << i;
    }
    EXPECT_EQ(clicks(), c.clicks);
    if (c.clicks > 0) {
      EXPECT_EQ(sink->events.back().second, b);
    }
    b->state = e_engine::anim_state_stopped;
  }
}

TEST_F(ButtonWidget, FocusMovesBetweenHoverAndNormalAndPressedHoldsIt) {
  t_s_button* b = make_button();
  b->on_focus_gained();
  EXPECT_EQ(b->button_state, 2);
  float p[2] = {50, 10};
  ASSERT_EQ(b->on_mouse_down(p, e_gui::mouse_left), 1);
  EXPECT_EQ(b->can_release_focus(), 0);
  b->on_focus_lost();
  EXPECT_EQ(b->button_state, 1);
  EXPECT_EQ(b->can_release_focus(), 1);
  b->set_state(0);
  b->on_focus_gained();
  EXPECT_EQ(b->button_state, 0);
}

TEST_F(ButtonWidget, CrossFadeRisesBy15AndDrawsThePreviousImageUnderneath) {
  t_s_button* b = make_button("color=\"200,255,255,255\"");
  float inside[2] = {50, 10};
  b->on_mouse_move(inside);  // normal (column 2) -> hover (column 3)
  EXPECT_EQ(b->cross_fade, 0);
  EXPECT_EQ(b->previous_column, 2);
  b->step(10);
  EXPECT_EQ(b->cross_fade, 15);

  graph.clear_records();
  b->draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).low, 0.25f);  // previous: column 2
  EXPECT_EQ(alpha_of(graph.draws[0]), 200u);
  EXPECT_FLOAT_EQ(u_span(graph.draws[1]).low, 0.5f);  // current: column 3
  EXPECT_EQ(alpha_of(graph.draws[1]), 11u);           // 200 * 15 / 255, truncated
  EXPECT_EQ(b->colour[3], 200);

  // While the parent plays an animation only the current image shows, whole.
  sink->state = e_engine::anim_state_playing;
  graph.clear_records();
  b->draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  EXPECT_EQ(alpha_of(graph.draws[0]), 200u);
  sink->state = e_engine::anim_state_stopped;

  // 15, 30, ..., 240 after 16 steps, 255 at the 17th.
  for (int i = 1; i < 16; ++i) b->step(10);
  EXPECT_EQ(b->cross_fade, 240);
  b->step(10);
  EXPECT_EQ(b->cross_fade, 255);

  // A node that is not shown does not restart the fade, and its step makes it full.
  b->fade_state = e_gui::fade_state_fading_in;
  b->set_state(1);
  EXPECT_EQ(b->cross_fade, 255);
  b->cross_fade = 30;
  b->step(10);
  EXPECT_EQ(b->cross_fade, 255);
}

TEST_F(ButtonWidget, LabelIsCentredAndMovesWhilePressed) {
  const std::string saved_folder = g_font_folder;
  g_font_folder = dir.path().string() + "/";
  image("label.tga", 16, 8);
  dir.write("label.xml",
            "<font img=\"label.tga\" cnt=\"2\" ascent=\"6\" descent=\"2\" leading=\"0\">"
            "<g r=\"0,0,4,8\" w=\"4\" _o=\"0\" o_=\"0\" code=\"65\" />"
            "<g r=\"4,0,8,8\" w=\"4\" _o=\"0\" o_=\"0\" code=\"66\" /></font>");
  ASSERT_TRUE(app.font_cache->load_font("label"));
  const std::string table = velmora_test::utf16le(u"btn_ok\tAB\r\n");
  ASSERT_TRUE(app.text_table->load_from_memory(table.data(), table.size(), "texts.txt"));

  t_s_button* b = make_button("font=\"label\" key_text=\"btn_ok\"");
  ASSERT_NE(b->font, nullptr);
  EXPECT_EQ(b->font->ref_count, 2);
  ASSERT_EQ(b->quads.size(), 2u);
  // Laid out: A at x 0..4, B at 4..8, both y 2..10 (line at 0 + ascent 6,
  // height 8). Centred in 100 x 20: moved by 50 - 4 = 46 and 10 - 6 = 4.
  EXPECT_FLOAT_EQ(b->quads[0].x[1], 46.0f);
  EXPECT_FLOAT_EQ(b->quads[0].y[1], 6.0f);
  EXPECT_FLOAT_EQ(b->quads[1].x[3], 54.0f);
  EXPECT_FLOAT_EQ(b->quads[1].y[0], 14.0f);

  float p[2] = {50, 10};
  b->on_mouse_move(p);
  ASSERT_EQ(b->on_mouse_down(p, e_gui::mouse_left), 1);
  EXPECT_FLOAT_EQ(b->quads[0].x[1], 47.0f);
  EXPECT_FLOAT_EQ(b->quads[0].y[1], 7.0f);
  b->update_render_state();  // the drawn quads come from the moved layout
  EXPECT_FLOAT_EQ(b->quads[0].x[1], 47.0f);
  b->on_mouse_up(p, e_gui::mouse_left);
  EXPECT_FLOAT_EQ(b->base_quads[0].x[1], 46.0f);
  EXPECT_FLOAT_EQ(b->quads[0].y[1], 6.0f);

  graph.clear_records();
  b->draw();
  ASSERT_FALSE(graph.binds.empty());
  EXPECT_EQ(graph.binds.back(), b->font->texture);

  e_engine::s_font* font = b->font;
  drop(b);
  EXPECT_EQ(font->ref_count, 1);
  g_font_folder = saved_folder;
}

TEST_F(ButtonWidget, MissingKeyLeavesNoLabel) {
  t_s_button* b = make_button("font=\"nofont\" key_text=\"no_key\"");
  EXPECT_EQ(b->font, nullptr);
  EXPECT_TRUE(b->quads.empty());
  graph.clear_records();
  b->draw();
  EXPECT_EQ(graph.draws.size(), 1u);
}

// [check box]

TEST_F(SpriteWidgets, CheckBoxTogglesOnALeftPressAndReports) {
  const std::string sheet = image("check.tga", 8, 4);
  t_s_checkbox* c = make<t_s_checkbox>("img=\"" + sheet + "\" cols=\"2\" rect=\"0,10,0,0,10,10,10,0\"");
  EXPECT_EQ(c->checked, 1);
  EXPECT_EQ(c->current_frame.column, 1.0f);
  EXPECT_EQ(c->unchecked_column, 2);

  float inside[2] = {5, 5};
  float outside[2] = {50, 5};
  EXPECT_EQ(c->on_mouse_down(inside, e_gui::mouse_left), 1);
  EXPECT_EQ(c->checked, 0);
  EXPECT_EQ(c->current_frame.column, 2.0f);
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0].first, e_gui::gui_event_checkbox_toggled);
  EXPECT_EQ(sink->events[0].second, c);

  EXPECT_EQ(c->on_mouse_down(outside, e_gui::mouse_left), 0);
  EXPECT_EQ(c->on_mouse_down(inside, e_gui::mouse_right), 0);
  c->state = e_engine::anim_state_playing;
  EXPECT_EQ(c->on_mouse_down(inside, e_gui::mouse_left), 0);
  c->state = e_engine::anim_state_stopped;
  EXPECT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(c->checked, 0);

  EXPECT_EQ(c->on_mouse_down(inside, e_gui::mouse_left), 1);
  EXPECT_EQ(c->checked, 1);
  EXPECT_EQ(c->current_frame.column, 1.0f);
  EXPECT_EQ(sink->events.size(), 2u);

  // One column: both values show column 1.
  t_s_checkbox* single = make<t_s_checkbox>("img=\"" + sheet + "\" rect=\"0,10,0,0,10,10,10,0\"");
  single->on_mouse_down(inside, e_gui::mouse_left);
  EXPECT_EQ(single->checked, 0);
  EXPECT_EQ(single->current_frame.column, 1.0f);
}

// [slider]

class SliderWidget : public SpriteWidgets {
 protected:
  // The slider spans x 100..200, y 0..20: its axis runs from (100, 10) to (200, 10).
  t_s_progress* make_slider(bool with_handle) {
    const std::string track = image("track.tga", 8, 2);
    const std::string fill = image("fill.tga", 8, 2);
    std::string attributes = "img=\"" + track + "\" img_progress=\"" + fill +
                             "\" rect=\"100,20,100,0,200,20,200,0\" speed=\"0.1\"";
    if (with_handle) attributes += " img_center=\"" + image("handle.tga", 10, 10) + "\"";
    t_s_progress* s = make<t_s_progress>(attributes);
    s->step(10);
    return s;
  }
  int slider_events() const {
    return static_cast<int>(std::count_if(sink->events.begin(), sink->events.end(),
                                          [](const auto& e) { return e.first == e_gui::gui_event_slider_changed; }));
  }
};

TEST_F(SliderWidget, DragSetsTheValueAndStaysAtTheEnds) {
  t_s_progress* s = make_slider(false);
  EXPECT_FLOAT_EQ(s->axis_start[0], 100.0f);
  EXPECT_FLOAT_EQ(s->axis_end[0], 200.0f);
  EXPECT_FLOAT_EQ(s->axis_end[1], 10.0f);

  float outside[2] = {50, 50};
  EXPECT_EQ(s->on_mouse_down(outside, e_gui::mouse_left), 0);
  float middle[2] = {150, 10};
  EXPECT_EQ(s->on_mouse_down(middle, e_gui::mouse_right), 0);
  EXPECT_EQ(slider_events(), 0);

  ASSERT_EQ(s->on_mouse_down(middle, e_gui::mouse_left), 1);
  // The axis length comes from the engine's approximate inverse square root
  // (one refinement step with 1.47 and 0.47): about 1 % off.
  EXPECT_NEAR(s->target_value, 0.5f, 0.01f);
  EXPECT_EQ(s->shown_value, s->target_value);
  EXPECT_EQ(s->can_release_focus(), 0);
  EXPECT_EQ(slider_events(), 1);
  EXPECT_EQ(sink->events.back().second, s);

  float beyond[2] = {260, 40};  // no hit test while dragging
  s->on_mouse_move(beyond);
  EXPECT_EQ(s->target_value, 1.0f);
  float before[2] = {20, 10};
  s->on_mouse_move(before);
  EXPECT_EQ(s->target_value, 0.0f);
  EXPECT_EQ(slider_events(), 3);

  EXPECT_EQ(s->on_mouse_up(beyond, e_gui::mouse_left), 1);
  EXPECT_EQ(s->can_release_focus(), 1);
  s->on_mouse_move(middle);
  EXPECT_EQ(s->on_mouse_up(middle, e_gui::mouse_left), 0);
  EXPECT_EQ(slider_events(), 3);
  EXPECT_EQ(s->target_value, 0.0f);
}

TEST_F(SliderWidget, ShownValueEasesAtTheSpeed) {
  t_s_progress* s = make_slider(false);
  s->target_value = 1.0f;
  for (int i = 0; i < 9; ++i) s->step(10);
  EXPECT_NEAR(s->shown_value, 0.9f, 1e-5f);
  s->step(10);
  EXPECT_EQ(s->shown_value, 1.0f);
  s->step(10);
  EXPECT_EQ(s->shown_value, 1.0f);
  // Downwards with a remainder smaller than the speed: 1 -> 0.25 takes 8 steps.
  s->target_value = 0.25f;
  for (int i = 0; i < 7; ++i) s->step(10);
  EXPECT_NEAR(s->shown_value, 0.3f, 1e-5f);
  s->step(10);
  EXPECT_EQ(s->shown_value, 0.25f);
}

TEST_F(SliderWidget, HandleFollowsTheShownValueAndCountsForHits) {
  t_s_progress* s = make_slider(true);
  ASSERT_NE(s->handle, nullptr);
  ASSERT_EQ(s->child_count, 1);
  EXPECT_EQ(s->children[0], s->handle);
  EXPECT_EQ(s->handle->name, "__center_progress__");
  // At 0 the handle sits on the axis start: a 10 x 10 cell around (100, 10).
  EXPECT_FLOAT_EQ(s->handle->pivot[0], 100.0f);
  EXPECT_FLOAT_EQ(s->handle->local_quad.x1, 95.0f);
  EXPECT_FLOAT_EQ(s->handle->local_quad.y1, 5.0f);

  s->target_value = 1.0f;
  s->shown_value = 1.0f;
  s->step(10);
  EXPECT_FLOAT_EQ(s->handle->pivot[0], 200.0f);
  EXPECT_FLOAT_EQ(s->handle->pivot[1], 10.0f);
  EXPECT_FLOAT_EQ(s->handle->current_frame.quad.x3, 205.0f);
  EXPECT_FLOAT_EQ(s->handle->current_frame.quad.y0, 15.0f);
  // Past the slider's right edge but on the handle.
  EXPECT_TRUE(s->hit_test_xy(204.0f, 10.0f));
  EXPECT_FALSE(s->hit_test_xy(207.0f, 10.0f));

  drop(s);
  EXPECT_EQ(app.texture_cache->texture_count(), 0u);
}

TEST_F(SliderWidget, AxisWithoutLengthGivesZero) {
  const std::string track = image("track.tga", 8, 2);
  t_s_progress* s = make<t_s_progress>("img=\"" + track + "\" rect=\"50,50,50,50,50,50,50,50\"");
  s->step(10);
  float p[2] = {50, 50};
  ASSERT_EQ(s->on_mouse_down(p, e_gui::mouse_left), 1);
  EXPECT_EQ(s->target_value, 0.0f);
  EXPECT_EQ(s->shown_value, 0.0f);
}

TEST_F(SliderWidget, BarIsDrawnUpToTheShownValue) {
  t_s_progress* s = make_slider(false);
  s->shown_value = 0.5f;
  s->target_value = 0.5f;
  s->blend_mode = 1;
  graph.clear_records();
  s->draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  EXPECT_FLOAT_EQ(u_span(graph.draws[1]).high, 0.5f);
  // 100 + 0.5 * 100 - 400 - 0.5
  EXPECT_FLOAT_EQ(span_of(graph.draws[1], [](const e_engine::s_vertex_xyz& v) { return v.x; }).high, -250.5f);
  EXPECT_EQ(graph.blend_mode, e_engine::k_blend_alpha);
  ASSERT_GE(graph.blend_calls.size(), 2u);
  EXPECT_EQ(graph.blend_calls[graph.blend_calls.size() - 2], e_engine::k_blend_add);
}

}  // namespace
