// Tests of the jigsaw: scenes built from inline XML through our own creators,
// pieces over 8 x 8 TGA images whose right half is transparent (so every
// piece's 80 x 80 quad is opaque only in its left 40 pixels), drags, drops
// and the win, the hover glow, and the drawing passes on the recording renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_0/mini_game_0.h"
#include "mini_games/mini_game_0/piece_0.h"
#include "testkit/recording_graph.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using mini_game_0::s_mini_game_0;
using mini_game_0::s_piece_0;
using velmora_test::recording_graph;

// White texels, opaque in the left half (x < 4) only.
std::string half_opaque_tga() {
  tools::s_canvas image(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) image.set(x, y, {0xFF, 0xFF, 0xFF, static_cast<uint8_t>(x < 4 ? 0xFF : 0x00)});
  }
  return tools::encode_tga(image, {32, false, true});
}

// "rect" text of the axis-aligned quad left..right by top..bottom, corners
// bottom-left, top-left, bottom-right, top-right.
std::string quad_text(float left, float top, float right, float bottom) {
  auto n = [](float v) {
    std::string s = std::to_string(v);
    return s;
  };
  return n(left) + "," + n(bottom) + "," + n(left) + "," + n(top) + "," + n(right) + "," + n(bottom) + "," +
         n(right) + "," + n(top);
}

// The game's parent: keeps every event that reaches it.
struct event_sink : t_s_obj {
  void on_child_event(int code, t_s_obj* sender) override { events.emplace_back(code, sender); }
  int count(int code) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [code](const auto& e) { return e.first == code; }));
  }
  std::vector<std::pair<int, t_s_obj*>> events;
};

// The game with its sounds written down instead of played.
struct listening_game : s_mini_game_0 {
  void play_effect(const char* sound_name) override { sounds.emplace_back(sound_name); }
  std::vector<std::string> sounds;
};

t_s_obj* make_test_object(const char* tag) {
  const std::string t(tag);
  if (t == "puzzle_game") return new listening_game();
  if (t == "puzzle_piece") return new s_piece_0();
  return new t_s_obj();
}

constexpr const char* k_take = "data\\sound\\p_take.ogg";
constexpr const char* k_drop = "data\\sound\\p_drop.ogg";
constexpr const char* k_right = "data\\sound\\p_right.ogg";

class Jigsaw : public ::testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    image_a = dir.write("a.tga", half_opaque_tga());
    image_b = dir.write("b.tga", half_opaque_tga());
    resource.factory_hook = &make_test_object;
  }
  void TearDown() override {
    if (game != nullptr) destroy(game);
    game = nullptr;
    sink.reset();
    app.shutdown();
    e_engine::g_app = nullptr;
  }

  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }

  // A piece element: image, own quad and (when not empty) its target.
  std::string piece(const std::string& name, const std::string& image, const std::string& rect,
                    const std::string& rect_must, const std::string& extra = "") const {
    std::string xml = "<puzzle_piece img=\"" + image + "\" rect=\"" + rect + "\"";
    if (!rect_must.empty()) xml += " rect_must=\"" + rect_must + "\"";
    return xml + extra + ">" + name + "</puzzle_piece>";
  }

  // Builds the game under the sink as the object loader does it.
  listening_game* build(const std::string& pieces) {
    const std::string xml = "<puzzle_game>jigsaw" + pieces + "</puzzle_game>";
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    t_s_obj* root = resource.load_object_document(document, "jigsaw.xml", nullptr, sink.get());
    game = dynamic_cast<listening_game*>(root);
    EXPECT_NE(game, nullptr);
    return game;
  }

  s_piece_0* piece_named(const char* name) const {
    return dynamic_cast<s_piece_0*>(t_s_obj::find_child(game, name));
  }

  void press(float x, float y, int button = e_gui::mouse_left) {
    float p[2] = {x, y};
    EXPECT_EQ(game->on_mouse_down(p, button), 1);
  }
  void release(float x, float y, int button = e_gui::mouse_left) {
    float p[2] = {x, y};
    EXPECT_EQ(game->on_mouse_up(p, button), 1);
  }
  void move(float x, float y) {
    float p[2] = {x, y};
    game->on_mouse_move(p);
  }

  // The device texture a piece draws with.
  static e_engine::texture_handle handle_of(const s_piece_0* p) {
    return p->texture->parts.at(0).page->device_texture;
  }

  recording_graph graph{800, 600};
  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  std::unique_ptr<event_sink> sink = std::make_unique<event_sink>();
  listening_game* game = nullptr;
  std::string image_a;
  std::string image_b;
};

// [SECTION] loading

TEST_F(Jigsaw, TargetsAreReadMovedByTheOffsetsAndZeroWithoutAReadableRectMust) {
  velmora_test::log_capture log;
  build(piece("moved", image_a, quad_text(0, 0, 80, 80), quad_text(100, 100, 180, 180),
              " offset_x=\"5\" offset_y=\"-3\"") +
        piece("none", image_a, quad_text(0, 0, 80, 80), "", " offset_x=\"5\"") +
        piece("broken", image_a, quad_text(0, 0, 80, 80), "1,2,3"));
  const s_piece_0* moved = piece_named("moved");
  ASSERT_NE(moved, nullptr);
  // The common offsets move the piece's own quad, and the target with it.
  EXPECT_FLOAT_EQ(moved->local_quad.x1, 5.0f);
  EXPECT_FLOAT_EQ(moved->local_quad.y1, -3.0f);
  EXPECT_FLOAT_EQ(moved->rect_must.x1, 105.0f);
  EXPECT_FLOAT_EQ(moved->rect_must.y1, 97.0f);
  EXPECT_FLOAT_EQ(moved->rect_must.x2, 185.0f);
  EXPECT_FLOAT_EQ(moved->rect_must.y2, 177.0f);
  EXPECT_EQ(moved->type_code, 16);
  EXPECT_EQ(moved->loose, 1);

  for (const char* name : {"none", "broken"}) {
    const s_piece_0* p = piece_named(name);
    ASSERT_NE(p, nullptr) << name;
    const s_corner_quad& t = p->rect_must;
    EXPECT_TRUE(t.x0 == 0 && t.y0 == 0 && t.x1 == 0 && t.y1 == 0 && t.x2 == 0 && t.y2 == 0 && t.x3 == 0 &&
                t.y3 == 0)
        << name;
  }
  EXPECT_TRUE(log.contains("broken")) << "a malformed target is reported by the piece's name";
}

TEST_F(Jigsaw, BuildingPublishesTheGameAndHidesItsPieces) {
  build(piece("p", image_a, quad_text(100, 100, 180, 180), ""));
  EXPECT_EQ(mini_game_0::g_current_game, game);
  EXPECT_EQ(piece_named("p")->visible, 0);
  destroy(game);
  game = nullptr;
  EXPECT_EQ(mini_game_0::g_current_game, nullptr);
}

// [SECTION] picking and dragging

TEST_F(Jigsaw, TheLaterOfTwoOverlappingPiecesIsPickedAndOnlyWhereItsTexelIsOpaque) {
  // a covers x 100..180 (opaque 100..140), b covers 120..200 (opaque 120..160).
  build(piece("a", image_a, quad_text(100, 100, 180, 180), "") +
        piece("b", image_b, quad_text(120, 100, 200, 180), ""));
  s_piece_0* a = piece_named("a");
  s_piece_0* b = piece_named("b");
  struct pick_case {
    float x;
    s_piece_0* expected;
  };
  const pick_case cases[] = {
      {130.0f, b},        // both opaque: the later child
      {150.0f, b},        // a transparent there, b opaque
      {110.0f, a},        // only a
      {170.0f, nullptr},  // both transparent there
      {90.0f, nullptr},   // outside both
  };
  for (const pick_case& c : cases) EXPECT_EQ(game->piece_at(c.x, 140.0f), c.expected) << c.x;

  // Dragging a brings it to the front: it is then picked where both are opaque.
  press(110.0f, 140.0f);
  EXPECT_EQ(game->dragged, a);
  EXPECT_EQ(game->children[static_cast<size_t>(game->child_count - 1)], a);
  release(110.0f, 140.0f);
  EXPECT_EQ(game->piece_at(130.0f, 140.0f), a);
}

TEST_F(Jigsaw, ADraggedPieceKeepsItsDistanceToThePointer) {
  build(piece("a", image_a, quad_text(100, 100, 180, 180), ""));
  s_piece_0* a = piece_named("a");
  press(110.0f, 150.0f);  // the pivot (140, 140) lies 30 right and 10 up of the pointer
  EXPECT_EQ(a->dragging, 1);
  ASSERT_EQ(game->sounds, std::vector<std::string>{k_take});
  move(210.0f, 250.0f);
  EXPECT_FLOAT_EQ(a->pivot[0], 240.0f);
  EXPECT_FLOAT_EQ(a->pivot[1], 240.0f);
  EXPECT_FLOAT_EQ(a->local_quad.x1, 200.0f);
  EXPECT_FLOAT_EQ(a->local_quad.y1, 200.0f);
  // The frame quad follows at once, so the hit test sees the new place.
  EXPECT_FLOAT_EQ(a->current_frame.quad.x3, 280.0f);
  EXPECT_EQ(game->piece_at(210.0f, 250.0f), a);
  EXPECT_EQ(game->piece_at(110.0f, 150.0f), nullptr);
}

TEST_F(Jigsaw, TheRightButtonPicksNothingButItsReleaseDropsADraggedPiece) {
  build(piece("a", image_a, quad_text(100, 100, 180, 180), quad_text(300, 300, 380, 380)));
  s_piece_0* a = piece_named("a");
  press(110.0f, 140.0f, e_gui::mouse_right);
  EXPECT_EQ(game->dragged, nullptr);
  EXPECT_EQ(a->dragging, 0);
  EXPECT_TRUE(game->sounds.empty());

  press(110.0f, 140.0f);
  release(110.0f, 140.0f, e_gui::mouse_right);
  EXPECT_EQ(game->dragged, nullptr);
  EXPECT_EQ(a->dragging, 0);
  EXPECT_EQ(a->loose, 1);
  EXPECT_EQ(game->sounds, (std::vector<std::string>{k_take, k_drop}));
  // A later release has nothing to drop.
  release(110.0f, 140.0f);
  EXPECT_EQ(game->sounds.size(), 2u);
}

// [SECTION] dropping

TEST_F(Jigsaw, APieceSnapsOnlyWhenEveryCornerIsCloserThanTenToItsTarget) {
  // The piece is dropped where it lies (100..180); each case moves the target
  // corners by their own amounts (corners bottom-left, top-left, bottom-right, top-right).
  struct drop_case {
    const char* label;
    float d[8];
    bool placed;
  };
  const drop_case cases[] = {
      {"all four at 9.9", {9.9f, 0, 0, 9.9f, -9.9f, 0, 0, -9.9f}, true},
      {"three at 9.9, the fourth at 10.0", {9.9f, 0, 0, 9.9f, -9.9f, 0, 10.0f, 0}, false},
      {"one corner at (6, 8): exactly 10", {0, 0, 6.0f, 8.0f, 0, 0, 0, 0}, false},
      {"one corner at (7, 7): below 10", {0, 0, 7.0f, 7.0f, 0, 0, 0, 0}, true},
  };
  for (const drop_case& c : cases) {
    SCOPED_TRACE(c.label);
    const float base[8] = {100, 180, 100, 100, 180, 180, 180, 100};
    std::string target;
    for (int i = 0; i < 8; ++i) target += (i ? "," : "") + std::to_string(base[i] + c.d[i]);
    build(piece("a", image_a, quad_text(100, 100, 180, 180), target));
    s_piece_0* a = piece_named("a");
    press(110.0f, 140.0f);
    release(110.0f, 140.0f);
    EXPECT_EQ(a->loose, c.placed ? 0 : 1);
    EXPECT_EQ(game->sounds.back(), c.placed ? k_right : k_drop);
    if (c.placed) {
      // The piece takes its target quad and the target's centre as its pivot.
      EXPECT_FLOAT_EQ(a->local_quad.x1, base[2] + c.d[2]);
      EXPECT_FLOAT_EQ(a->local_quad.y1, base[3] + c.d[3]);
      float centre[2];
      a->rect_must.centre(centre);
      EXPECT_FLOAT_EQ(a->pivot[0], centre[0]);
      EXPECT_FLOAT_EQ(a->pivot[1], centre[1]);
    } else {
      EXPECT_FLOAT_EQ(a->local_quad.x1, 100.0f);
    }
    destroy(game);
    game = nullptr;
  }
}

TEST_F(Jigsaw, PlacingTheLastPieceSendsTheWinOnce) {
  // Each target is where the piece already lies.
  build(piece("a", image_a, quad_text(100, 100, 180, 180), quad_text(100, 100, 180, 180)) +
        piece("b", image_b, quad_text(300, 100, 380, 180), quad_text(300, 100, 380, 180)));
  press(110.0f, 140.0f);
  release(110.0f, 140.0f);
  EXPECT_EQ(sink->count(game_event_won), 0) << "one piece is still loose";
  EXPECT_EQ(game->won, 0);

  press(310.0f, 140.0f);
  release(310.0f, 140.0f);
  EXPECT_EQ(sink->count(game_event_won), 1);
  EXPECT_EQ(game->won, 1);
  EXPECT_EQ(game->sounds.back(), k_right);

  // A placed piece is never picked again: the clicks do nothing, the latch holds.
  press(310.0f, 140.0f);
  EXPECT_EQ(game->dragged, nullptr);
  release(310.0f, 140.0f);
  EXPECT_EQ(sink->count(game_event_won), 1);
  EXPECT_EQ(game->won, 1);
}

// [SECTION] hover glow

TEST_F(Jigsaw, TheGlowFadesInAndOutOverSixteenStepsAndPickingClearsItAtOnce) {
  build(piece("a", image_a, quad_text(100, 100, 180, 180), "") +
        piece("b", image_b, quad_text(300, 100, 380, 180), ""));
  s_piece_0* a = piece_named("a");
  s_piece_0* b = piece_named("b");
  move(110.0f, 140.0f);
  EXPECT_EQ(game->hovered, a);
  EXPECT_EQ(a->glow_on, 1);
  for (int i = 0; i < 20; ++i) e_gui::update_children(game, 10);
  EXPECT_EQ(a->glow_level, 16) << "the glow stops at full strength";

  // Another piece hovered: a keeps fading out while b fades in.
  move(310.0f, 140.0f);
  EXPECT_EQ(a->glow_on, 0);
  EXPECT_EQ(b->glow_on, 1);
  for (int i = 0; i < 5; ++i) e_gui::update_children(game, 10);
  EXPECT_EQ(a->glow_level, 11);
  EXPECT_EQ(b->glow_level, 5);

  // Picking b up turns its glow off at once; it then fades out.
  press(310.0f, 140.0f);
  EXPECT_EQ(b->glow_on, 0);
  EXPECT_EQ(game->hovered, nullptr);
  for (int i = 0; i < 3; ++i) e_gui::update_children(game, 10);
  EXPECT_EQ(b->glow_level, 2);
  // Dropped: the hover is found again under the pointer.
  release(310.0f, 140.0f);
  EXPECT_EQ(game->hovered, b);
  EXPECT_EQ(b->glow_on, 1);
  // Over nothing: the hover ends.
  move(500.0f, 500.0f);
  EXPECT_EQ(game->hovered, nullptr);
  EXPECT_EQ(b->glow_on, 0);
}

// [SECTION] drawing

// Snapped x and y of a logical point on the 800 x 600 recorder.
float snap_x(float x) { return std::floor(x - 400.0f) - 0.5f; }
float snap_y(float y) { return 0.5f - std::floor(y - 300.0f); }

TEST_F(Jigsaw, PlacedPiecesAreDrawnFirstAndLoosePiecesWithTheirShadow) {
  build(piece("loose", image_a, quad_text(100, 100, 180, 180), "") +
        piece("placed", image_b, quad_text(300, 100, 380, 180), quad_text(300, 100, 380, 180)));
  s_piece_0* loose = piece_named("loose");
  s_piece_0* placed = piece_named("placed");
  press(310.0f, 140.0f);
  release(310.0f, 140.0f);
  ASSERT_EQ(placed->loose, 0);
  // The game's colour bytes are red, green, blue, alpha.
  game->colour[0] = 200;
  game->colour[1] = 100;
  game->colour[2] = 40;
  game->colour[3] = 250;

  graph.clear_records();
  game->draw_after_children();
  std::vector<const recording_graph::draw_call*> pieces;
  for (const recording_graph::draw_call& d : graph.draws) {
    if (d.texture == handle_of(loose) || d.texture == handle_of(placed)) pieces.push_back(&d);
  }
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0]->texture, handle_of(placed)) << "placed pieces lie under the loose ones";
  EXPECT_EQ(pieces[1]->texture, handle_of(loose));
  EXPECT_EQ(pieces[2]->texture, handle_of(loose));

  // Piece colour 0xFA C8 64 28; shadow alpha 250*128/256 = 125, red 200*8/256 = 6,
  // green 100*8/256 = 3, blue 40*16/256 = 2.
  EXPECT_EQ(pieces[0]->xyz.at(0).diffuse, 0xFAC86428u);
  EXPECT_EQ(pieces[1]->xyz.at(0).diffuse, 0x7D060302u);
  EXPECT_EQ(pieces[2]->xyz.at(0).diffuse, 0xFAC86428u);
  // The shadow lies 10 pixels right and down: vertex 1 is the top-left corner.
  EXPECT_FLOAT_EQ(pieces[1]->xyz.at(1).x, snap_x(110.0f));
  EXPECT_FLOAT_EQ(pieces[1]->xyz.at(1).y, snap_y(110.0f));
  EXPECT_FLOAT_EQ(pieces[2]->xyz.at(1).x, snap_x(100.0f));
  EXPECT_FLOAT_EQ(pieces[2]->xyz.at(1).y, snap_y(100.0f));
  EXPECT_EQ(graph.colour, 0xFAC86428u) << "the renderer keeps the game's colour";
  EXPECT_EQ(loose->visible, 0) << "drawn, yet still hidden from the tree walk";
  EXPECT_EQ(placed->visible, 0);
}

TEST_F(Jigsaw, TheDragHighlightAndTheGlowAreExtraPassesInTheirOwnBlends) {
  build(piece("a", image_a, quad_text(100, 100, 180, 180), ""));
  s_piece_0* a = piece_named("a");
  game->colour[0] = 200;
  game->colour[1] = 100;
  game->colour[2] = 40;
  game->colour[3] = 250;
  struct pass_case {
    const char* label;
    int dragging;
    int glow;
    std::vector<uint32_t> blends;  // device blend calls, starting from alpha blending
    uint32_t last_colour;          // of the last pass
  };
  using e_engine::k_blend_add;
  using e_engine::k_blend_add_color;
  using e_engine::k_blend_alpha;
  using e_engine::k_blend_alpha_color;
  const pass_case cases[] = {
      {"loose, no glow", 0, 0, {k_blend_alpha_color, k_blend_alpha}, 0xFAC86428u},
      {"dragged: drawn again additively, no glow", 1, 8,
       {k_blend_alpha_color, k_blend_alpha, k_blend_add, k_blend_alpha}, 0xFAC86428u},
      // Glow 8: alpha (8*255/16)*250/256 = 124, channels x 80/256: 62, 31, 12.
      {"glow 8", 0, 8, {k_blend_alpha_color, k_blend_alpha, k_blend_add_color, k_blend_alpha}, 0x7C3E1F0Cu},
  };
  for (const pass_case& c : cases) {
    SCOPED_TRACE(c.label);
    a->dragging = c.dragging;
    a->glow_level = c.glow;
    graph.set_blend_alpha();
    graph.clear_records();
    a->draw();
    EXPECT_EQ(graph.blend_calls, c.blends);
    ASSERT_FALSE(graph.draws.empty());
    EXPECT_EQ(graph.draws.back().xyz.at(0).diffuse, c.last_colour);
    // Shadow and piece, and one more for the highlight or the glow.
    EXPECT_EQ(graph.draws.size(), c.dragging != 0 || c.glow > 0 ? 3u : 2u) << "one draw per pass";
    EXPECT_EQ(graph.colour, 0xFAC86428u);
  }
}

TEST_F(Jigsaw, APieceWithoutAnImageIsNeverHitSoTheGameCannotBeWon) {
  build(piece("blank", dir.path().string() + "/missing.tga", quad_text(100, 100, 180, 180),
              quad_text(100, 100, 180, 180)));
  press(110.0f, 140.0f);
  EXPECT_EQ(game->dragged, nullptr);
  release(110.0f, 140.0f);
  EXPECT_EQ(piece_named("blank")->loose, 1);
  EXPECT_EQ(sink->count(game_event_won), 0);
  graph.clear_records();
  game->draw_after_children();  // draws nothing for it, and does not crash
  EXPECT_TRUE(game->sounds.empty());
}

}  // namespace
