// Shared fixture of the tile-board games' tests: a headless application with
// a texture cache, element images written as TGA files, scenes built from
// inline XML through the games' own creators under an event sink, and the
// game's sounds written down instead of played.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_resource.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/texture_cache.h"
#include "mini_games/tile_board.h"
#include "testkit/recording_graph.h"
#include "testkit/solid_tga.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace tile_test {

// The game's parent: keeps every event that reaches it.
struct event_sink : e_gui::t_s_obj {
  void on_child_event(int code, e_gui::t_s_obj* sender) override { events.emplace_back(code, sender); }
  int count(int code) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [code](const auto& e) { return e.first == code; }));
  }
  std::vector<std::pair<int, e_gui::t_s_obj*>> events;
};

// An opaque image of w x h with rows sheet rows.
inline std::string opaque_tga(int w, int h) { return velmora_test::solid_tga(w, h, {0xC0, 0x80, 0x40, 0xFF}); }

// Game is the test's listening subclass of one of the games.
template <class Game>
class board_test : public ::testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    g_rand_state.reset();
    tile = dir.write("tile.tga", opaque_tga(64, 64));
    tall = dir.write("tall.tga", opaque_tga(16, 32));
    flat = dir.write("flat.tga", opaque_tga(16, 8));
  }
  void TearDown() override {
    destroy_all();
    sink.reset();
    app.shutdown();
    e_engine::g_app = nullptr;
  }

  static void destroy(e_gui::t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }
  void destroy_all() {
    for (e_gui::t_s_obj* g : games) destroy(g);
    games.clear();
    game = nullptr;
  }
  void destroy_game(Game* g) {
    games.erase(std::remove(games.begin(), games.end(), g), games.end());
    destroy(g);
    if (game == g) game = nullptr;
  }

  // Builds the scene under the sink as the object loader does it.
  Game* build(const std::string& xml) {
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    e_gui::t_s_obj* root = resource.load_object_document(document, "board.xml", nullptr, sink.get());
    game = dynamic_cast<Game*>(root);
    EXPECT_NE(game, nullptr);
    if (game != nullptr) games.push_back(game);
    return game;
  }

  // A left click on the centre of the cell.
  int click(int col, int row) {
    tile_board::s_cell* c = game->cell(col, row);
    EXPECT_NE(c, nullptr);
    float p[2] = {c->x, c->y};
    return game->on_mouse_down(p, e_gui::mouse_left);
  }
  // The tile of a straight type lies across (its up door closed).
  bool across(int col, int row) { return game->cell(col, row)->doors[tile_board::side_up] == 0; }
  void steps(int n) {
    for (int i = 0; i < n; ++i) game->step(10);
  }
  // Steps until done holds; the number of steps taken, or -1 past limit.
  template <class F>
  int steps_until(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      game->step(10);
    }
    return done() ? limit : -1;
  }

  velmora_test::recording_graph graph{800, 600};
  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  std::unique_ptr<event_sink> sink = std::make_unique<event_sink>();
  std::vector<Game*> games;
  Game* game = nullptr;
  std::string tile;  // 64 x 64
  std::string tall;  // 16 x 32
  std::string flat;  // 16 x 8
};

}  // namespace tile_test
