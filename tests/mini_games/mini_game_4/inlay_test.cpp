// Tests of the inlay puzzle: scenes built from inline XML through the type
// factory, level files written with the tools' writer, images as small TGA
// files. The grid geometry, the level file's checks, registration and
// inert scenes, pick, turn, drop (fit, misfit, snap, burn), the falls and the
// win, the spawn weights, the conveyor's requests and slide, the glow, the
// tutorial and the board's drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_4/elevator.h"
#include "mini_games/mini_game_4/figure.h"
#include "mini_games/mini_game_4/fire.h"
#include "mini_games/mini_game_4/level_file.h"
#include "mini_games/mini_game_4/mini_game_4.h"
#include "mini_games/mini_game_4/piece_field.h"
#include "testkit/recording_graph.h"
#include "testkit/solid_tga.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/demo_game_inlay.h"
#include "tools/lib/inlay_level_writer.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using mini_game_4::s_mini_game_4;
using mini_game_4::s_piece;
using mini_game_4::s_triangle;

// A solid, opaque white TGA of the given size, as bytes; the fixture writes these into the
// temporary directory so that scenes can name them as image files.
std::string image_tga(int width, int height) { return velmora_test::solid_tga(width, height, {0xFF, 0xFF, 0xFF, 0xFF}); }

// Encodes a picture of rows with the tools' writer: '1' gives an up triangle and '2' a down one,
// and any other character, such as '.' or 'x', leaves its place empty. The tests therefore read
// exactly the bytes the tools produce.
std::string level_of(const std::vector<std::string>& rows) {
  return tools::encode_inlay_level(tools::inlay_cells_from_picture(rows));
}

void centroid(const s_triangle& t, float out[2]) { mini_game_4::triangle_centroid(t, out); }

// A bare node that serves as the parent of every scene loaded in a test; it is freed after the
// games in TearDown.
struct sink : t_s_obj {};

// These match offsetX and offsetY in build. cell_centre adds them because cell triangles stay in
// file coordinates while pointers are in screen coordinates.
constexpr float k_ox = 100.0f, k_oy = 50.0f;

class Inlay : public ::testing::Test {
 protected:
  // Tags are registered before any XML is loaded so the factory can make the inlay types. The
  // global app is set because the texture cache is reached through it. Resetting the random state
  // makes the spawn draws of each test start alike, which keeps the counted ranges in the weight
  // test repeatable.
  void SetUp() override {
    mini_game_4::register_game_tags();
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    cell_image = dir.write("cell.tga", image_tga(40, 35));
    piece_image = dir.write("piece.tga", image_tga(60, 36));
    glow_image = dir.write("glow.tga", image_tga(100, 100));
    resource.factory_hook = &create_game_object;
    g_rand_state.reset();
  }
  // Only the games recorded by build_xml are destroyed here; a test that deletes its game another
  // way clears games first so nothing is freed twice. The root goes after the games, and the
  // global app is cleared only after shutdown.
  void TearDown() override {
    for (t_s_obj* g : games) destroy(g);
    games.clear();
    root.reset();
    app.shutdown();
    e_engine::g_app = nullptr;
  }
  // Depth first and from the last child to the first: every descendant is released and deleted
  // before its parent, and each node's release runs before its delete.
  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }

  std::string level_file(const std::vector<std::string>& rows) { return dir.write("board.lev", level_of(rows)); }
  // The image defaults to the PIECE placeholder, which build replaces with the piece image's path;
  // an empty img leaves the attribute out, giving a template with no image. Every template gets
  // bound 20, and the probability attributes default to 1 at start and end.
  static std::string figure(const std::string& name, const std::string& lines, const std::string& centre,
                            const std::string& probs = "probS=\"1\" probE=\"1\"", const std::string& img = "PIECE") {
    return "<figure_inlay" + (img.empty() ? std::string() : " img=\"" + img + "\"") + " center=\"" + centre +
           "\" bound=\"20\" " + probs + " " + lines + ">" + name + "</figure_inlay>";
  }
  // The rect spans x -20..20 and y -17..18 around the origin, 40 by 35, the same size as the cell
  // image written in SetUp.
  std::string board() const {
    return "<field_inlay img=\"" + cell_image + "\" rect=\"-20,18,-20,-17,20,18,20,-17\">board</field_inlay>";
  }
  // A vertical chute 650..750 by 40..360. Pieces sit at x 700, its middle, and the first one rests
  // at y 340, the bottom 360 less a bound of 20.
  static std::string conveyor() { return "<conveer_inlay rect=\"650,40,750,360\">chute</conveer_inlay>"; }
  // The glow covers 600..700 by 400..500, the same area as the rc_eraser that build sets, so
  // pointers such as (650, 450) are over both.
  std::string glow() const {
    return "<fire_inlay img=\"" + glow_image + "\" rect=\"600,500,600,400,700,500,700,400\">glow</fire_inlay>";
  }
  // The game over a board from rows, offsets (100, 50), the eraser 600..700 x 400..500.
  s_mini_game_4* build(const std::vector<std::string>& rows, std::string children, const std::string& name = "inlay",
                       const std::string& keys = "") {
    // The search restarts from the start after each replacement, so every PIECE placeholder, in
    // any child, becomes the piece image's path. The name given here becomes the scene's text,
    // which the tutorial test varies.
    for (size_t at = children.find("PIECE"); at != std::string::npos; at = children.find("PIECE"))
      children.replace(at, 5, piece_image);
    const std::string xml = "<inlay_game name_lev=\"" + level_file(rows) +
                            "\" rc_eraser=\"600,400,700,500\" offsetX=\"100\" offsetY=\"50\" " + keys + ">" + name +
                            children + "</inlay_game>";
    return build_xml(xml);
  }
  // EXPECT rather than ASSERT, so a failed load returns nullptr and the caller's own check stops
  // the test. Only a game that was really made is kept for TearDown.
  s_mini_game_4* build_xml(const std::string& xml) {
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    t_s_obj* made = resource.load_object_document(document, "inlay.xml", nullptr, root.get());
    auto* g = dynamic_cast<s_mini_game_4*>(made);
    EXPECT_NE(g, nullptr);
    if (g != nullptr) games.push_back(g);
    return g;
  }

  // The return value is on_mouse_down's own result; the inert test expects 1 even when nothing is
  // picked up.
  static int press(s_mini_game_4* g, float x, float y, int button = e_gui::mouse_left) {
    float p[2] = {x, y};
    return g->on_mouse_down(p, button);
  }
  static void move(s_mini_game_4* g, float x, float y) {
    float p[2] = {x, y};
    g->on_mouse_move(p);
  }
  // One game step and one pass over its children, both of 10 ms. The board's cells, the conveyor
  // and the glow therefore all advance together.
  static void frame(s_mini_game_4* g) {
    g->step(10);
    e_gui::update_children(g, 10);
  }
  // A fresh piece on the conveyor, picked up at its first triangle.
  static s_piece* pick(s_mini_game_4* g) {
    // spawn puts a new piece on the conveyor. Pressing at the centroid of its first triangle picks
    // it up, so the result is whatever the game now holds, or nullptr if the press missed.
    s_piece* p = g->spawn();
    if (p == nullptr) return nullptr;
    float c[2];
    centroid(p->triangles.front(), c);
    press(g, c[0], c[1]);
    return g->held;
  }
  // The pointer that puts triangle t of the held piece on the screen point (x, y).
  static void aim(s_mini_game_4* g, size_t t, float x, float y, float at[2]) {
    // The centroid's offset from the piece's position is subtracted from the target. For example,
    // a centroid 10 right of the piece's x, aimed at x 300, gives a pointer at x 290.
    float c[2];
    centroid(g->held->triangles[t], c);
    at[0] = x - (c[0] - g->held->x);
    at[1] = y - (c[1] - g->held->y);
  }
  // Screen centroid of the cell under key.
  static void cell_centre(s_mini_game_4* g, int key, float out[2]) {
    centroid(g->board->cells.at(key).record->triangle, out);
    out[0] += k_ox;
    out[1] += k_oy;
  }
  // Drops the held piece with triangle t on the cell of that key.
  static bool drop_on(s_mini_game_4* g, size_t t, int key, float dx = 0.0f, float dy = 0.0f) {
    // The pointer moves first so that the held piece follows it to the spot, and drop is then
    // called at the same point. dx and dy shift the aim away from the cell's centroid.
    float c[2], at[2];
    cell_centre(g, key, c);
    aim(g, t, c[0] + dx, c[1] + dy, at);
    move(g, at[0], at[1]);
    return g->drop(at);
  }

  // Records every draw on an 800 by 600 device so the drawing tests can inspect the vertices and
  // colours.
  velmora_test::recording_graph graph{800, 600};
  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  std::unique_ptr<sink> root = std::make_unique<sink>();
  std::vector<t_s_obj*> games;
  std::string cell_image, piece_image, glow_image;
};

// [SECTION] geometry

TEST(InlayGrid, RowTextsMakeWoundTrianglesWithTheirOrientationAndKey) {
  // One triangle made from a row text, together with the orientation and grid key its centroid
  // must give.
  struct row_case {
    const char* text;
    int row;
    size_t index;     // which triangle of the text
    bool down;
    int key;          // of its centroid: 38 r + i + 1
  };
  // Worked keys: ".1" in row 2 skips place 0, so its '1' sits at place 1 and gets key 38*2 + 1 + 1
  // = 78. "x2x1" in row 16 yields two triangles, and the second is the '1' at place 3, giving key
  // 16*38 + 3 + 1.
  const row_case cases[] = {
      {"1", 0, 0, false, 1},   {"2", 0, 0, true, 1},   {"12", 0, 1, true, 2},
      {".1", 2, 0, false, 78}, {"x2x1", 16, 1, false, 16 * 38 + 4},
  };
  for (const row_case& c : cases) {
    std::vector<s_triangle> out;
    mini_game_4::append_row_triangles(c.text, c.row, &out);
    ASSERT_GT(out.size(), c.index) << c.text;
    const s_triangle& t = out[c.index];
    EXPECT_EQ(mini_game_4::triangle_points_down(t), c.down) << c.text;
    float m[2];
    centroid(t, m);
    // The centroid lies inside by the containment rule, which holds only if the corners are wound
    // as that rule expects.
    EXPECT_TRUE(mini_game_4::triangle_contains(t, m[0], m[1])) << c.text << ": wound for the inside rule";
    // A point 30 below the centroid is outside both an up triangle and a down one.
    EXPECT_FALSE(mini_game_4::triangle_contains(t, m[0], m[1] + 30.0f)) << c.text;
    EXPECT_EQ(mini_game_4::grid_key_at(m[0], m[1]), c.key) << c.text;
  }
  // Keys beyond 645, before 0, or of a point that is no number have no cell.
  EXPECT_EQ(mini_game_4::grid_key_at(799.0f, 599.0f), -1);
  // Points left of the grid, a NaN coordinate and a huge coordinate each yield -1 rather than a
  // wrapped key.
  EXPECT_EQ(mini_game_4::grid_key_at(-30.0f, 5.0f), -1);
  EXPECT_EQ(mini_game_4::grid_key_at(std::numeric_limits<float>::quiet_NaN(), 5.0f), -1);
  EXPECT_EQ(mini_game_4::grid_key_at(1e30f, 5.0f), -1);
}

// [SECTION] level file

TEST(InlayLevelFile, RefusesBadHeadersAndTakesOnlyCompleteRecords) {
  // Three complete records after a header of 120 bytes; the 119-byte case cuts into that header.
  const std::string three = level_of({"121"});
  // Returns a copy with four bytes at the given offset overwritten; offset 8 holds the header size
  // and offset 12 the record count N.
  auto with_i32 = [](std::string bytes, size_t at, int32_t v) {
    std::memcpy(&bytes[at], &v, 4);
    return bytes;
  };
  struct file_case {
    const char* what;
    std::string bytes;
    bool accepted;
    size_t records;
  };
  // Records are limited by both N and the bytes present: a larger N still yields the three whole
  // records, a truncated last record is dropped, and N = 1 keeps only the first. Refused files
  // yield no records.
  const file_case cases[] = {
      {"whole", three, true, 3},
      {"shorter than the header", three.substr(0, 119), false, 0},
      {"header size 100", with_i32(three, 8, 100), false, 0},
      {"N below 0", with_i32(three, 12, -1), false, 0},
      {"N larger than the records", with_i32(three, 12, 1000), true, 3},
      {"a record cut short", three.substr(0, three.size() - 1), true, 2},
      {"N smaller than the records", with_i32(three, 12, 1), true, 1},
  };
  for (const file_case& c : cases) {
    velmora_test::log_capture log;
    mini_game_4::s_level_file level;
    EXPECT_EQ(mini_game_4::read_level_file(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), "b.lev",
                                           &level),
              c.accepted)
        << c.what;
    EXPECT_EQ(level.records.size(), c.records) << c.what;
    // Every refusal writes exactly one log line, and that line names the file.
    if (!c.accepted) {
      ASSERT_EQ(log.lines().size(), 1u) << c.what;
      EXPECT_NE(log.lines()[0].find("b.lev"), std::string::npos) << c.what << ": the line names the file";
    }
  }
}

// The demo's level file, as the tools write it, read back cell for cell.
TEST(InlayLevelFile, TheDemoBoardReadsBackAsItsPicture) {
  const std::string bytes = tools::inlay_level_bytes();
  mini_game_4::s_level_file level;
  ASSERT_TRUE(mini_game_4::read_level_file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "demo", &level));
  const std::vector<std::string>& rows = tools::inlay_board_picture();
  size_t n = 0;
  // Only '1' and '2' make records, in reading order, so n steps through the records while r and i
  // walk the picture. For each record, x is 20 times the place and y is 34.64 times the row.
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t i = 0; i < rows[r].size(); ++i) {
      if (rows[r][i] != '1' && rows[r][i] != '2') continue;
      ASSERT_LT(n, level.records.size());
      const mini_game_4::s_cell_record& c = level.records[n++];
      EXPECT_FLOAT_EQ(c.x, 20.0f * float(i));
      EXPECT_FLOAT_EQ(c.y, 34.64f * float(r));
      EXPECT_EQ(c.flipped != 0, rows[r][i] == '2');
      EXPECT_EQ(mini_game_4::triangle_points_down(c.triangle), rows[r][i] == '2');
      EXPECT_EQ(c.key, int(38 * r + i + 1));
      float m[2];
      centroid(c.triangle, m);
      EXPECT_TRUE(mini_game_4::triangle_contains(c.triangle, m[0], m[1]));
      // The stored key must equal the key the lookup computes from the triangle's own centroid.
      EXPECT_EQ(mini_game_4::grid_key_at(m[0], m[1]), c.key) << "the key the lookup computes";
    }
  }
  EXPECT_EQ(n, level.records.size());
  // A sanity range on the demo board's size, so that an empty or runaway picture fails.
  EXPECT_GE(n, 30u);
  EXPECT_LE(n, 60u);
}

TEST_F(Inlay, RecordsOutOfRangeAreDroppedAndOffsetsMoveTheRest) {
  // Four records keyed 1 to 4, at offsets 120 + 64 k; a record is 64 bytes.
  std::string bytes = level_of({"1212"});
  const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 1e30f;
  std::memcpy(&bytes[120 + 0 * 64 + 4], &nan, 4);       // y of the first
  // 120 + 2*64 + 40 + 8 = 288, a coordinate of the third record's second corner; the corners start
  // at byte 40 of a record, 8 bytes each.
  std::memcpy(&bytes[120 + 2 * 64 + 40 + 8], &huge, 4);  // a corner of the third
  // A fresh copy of the first record, with its key at byte 28 changed to 400, so the key no longer
  // matches its triangle.
  std::string off_key = level_of({"1212"}).substr(120, 64);
  const int32_t far_key = 400;  // the lookup never tries it at this triangle
  std::memcpy(&off_key[28], &far_key, 4);
  bytes += off_key;
  // Two copies of the second record that no piece can cover, with its key
  // and centroid: wound the other way (its first two corners swapped) and
  // flat (every corner on the centroid).
  const std::string second = bytes.substr(120 + 64, 64);
  std::string reversed = second;
  // Swapping corners 0 and 1 keeps the centroid and the key but reverses the winding.
  std::memcpy(&reversed[40], &second[48], 8);
  std::memcpy(&reversed[48], &second[40], 8);
  s_triangle t;
  // The three corners are read from the record's bytes only to compute the centroid onto which the
  // flat copy collapses.
  std::memcpy(&t.p, &second[40], sizeof t.p);
  float middle[2];
  centroid(t, middle);
  std::string flat = second;
  for (int c = 0; c < 3; ++c) std::memcpy(&flat[40 + 8 * c], middle, 8);
  bytes += reversed + flat;
  const int32_t seven = 7;
  // N becomes 7, so all appended records are read: the first (NaN y), the third (huge corner), the
  // off-key copy, the reversed copy and the flat copy make the five left out, and keys 2 and 4
  // remain.
  std::memcpy(&bytes[12], &seven, 4);
  const std::string path = dir.write("bad.lev", bytes);
  velmora_test::log_capture log;
  s_mini_game_4* g = build_xml("<inlay_game name_lev=\"" + path + "\" offsetX=\"100\" offsetY=\"nan\">inlay" + board() +
                               "</inlay_game>");
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->offset_y, 0.0f) << "an offset that is no number is refused";
  EXPECT_TRUE(log.contains("5 cell records out of range, off their key or not coverable are left out"));
  EXPECT_EQ(g->total, 2);
  EXPECT_EQ(g->remaining, 2);
  ASSERT_EQ(g->board->cells.size(), 2u);
  // The record's x, 20, plus offsetX 100 gives 120; offsetY is NaN and is refused, so it stays 0.
  EXPECT_FLOAT_EQ(g->board->cells.at(2).record->x, 120.0f) << "x 20 plus the offset";
  EXPECT_FLOAT_EQ(g->board->cells.at(2).record->triangle.p[0][0], 20.0f) << "triangles stay in file coordinates";
}

TEST_F(Inlay, TwoRecordsWithOneKeyLeaveTheLaterOnBoardAndCountBoth) {
  // Two cells keyed 1 and 2, then a third record copying key 1 but at x 333.
  std::vector<tools::s_inlay_cell> cells = tools::inlay_cells_from_picture({"12"});
  cells.push_back(cells[0]);
  cells.back().x = 333.0f;
  const std::string path = dir.write("twice.lev", tools::encode_inlay_level(cells));
  s_mini_game_4* g = build_xml("<inlay_game name_lev=\"" + path + "\">inlay" + board() + "</inlay_game>");
  ASSERT_NE(g, nullptr);
  // All three records count toward total, but the board keeps one cell per key, the later record
  // for key 1.
  EXPECT_EQ(g->total, 3);
  ASSERT_EQ(g->board->cells.size(), 2u);
  EXPECT_FLOAT_EQ(g->board->cells.at(1).record->x, 333.0f);
}

// [SECTION] registration and inert scenes

TEST_F(Inlay, ElementsRegisterWithTheirGameAndForgetItWhenTheyDie) {
  // Template b has "12" over "x1": two triangles in row 0, and in row 1 the x leaves place 0
  // empty, so three triangles in all.
  s_mini_game_4* g = build({"12"}, board() + figure("a", "line_1=\"1\"", "20,17.32") +
                                       figure("b", "line_1=\"12\" line_2=\"x1\"", "30,34.64") + conveyor() + glow());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(mini_game_4::g_current_game, g);
  ASSERT_NE(g->board, nullptr);
  EXPECT_EQ(g->board->type_code, 20);
  EXPECT_EQ(g->board->cells.size(), 2u);
  ASSERT_EQ(g->figures.size(), 2u);
  EXPECT_EQ(g->figures[0]->name, "a");
  EXPECT_EQ(g->figures[1]->shape.size(), 3u) << "two rows; the x leaves a place empty";
  EXPECT_FLOAT_EQ(g->figures[1]->shape[2].p[0][0], 40.0f) << "the second row's '1' sits at index 1";
  ASSERT_NE(g->conveyor, nullptr);
  EXPECT_EQ(g->conveyor->type_code, 22);
  EXPECT_TRUE(g->conveyor->vertical);
  ASSERT_NE(g->glow, nullptr);
  EXPECT_EQ(g->glow->game, g) << "found through its parent";

  // A second game's build moves the global; the first one's death leaves it.
  s_mini_game_4* second = build({"1"}, board());
  EXPECT_EQ(mini_game_4::g_current_game, second);
  games.erase(games.begin());
  destroy(g);
  EXPECT_EQ(mini_game_4::g_current_game, second);
  // A dying glow stops being its game's glow only when it still is.
  s_mini_game_4* third = build({"1"}, board() + glow());
  mini_game_4::s_fire* own = third->glow;
  {
    // This glow names the game but is not its glow, so its destructor leaves the game's glow in
    // place.
    mini_game_4::s_fire stray;
    stray.game = third;
  }
  EXPECT_EQ(third->glow, own);
  {
    // This one is installed as the game's glow, so its destructor clears the game's pointer.
    mini_game_4::s_fire replacing;
    replacing.game = third;
    third->glow = &replacing;
  }
  EXPECT_EQ(third->glow, nullptr);
}

TEST_F(Inlay, NestedGamesEachHoldOnlyTheirOwnElementsUntilTheyDie) {
  // A second conveyor and glow in one game, an inner game after them whose
  // elements' events pass through the outer one, a template inside a plain
  // sprite, a conveyor inside the inner game's sprite.
  const std::string inner = "<inlay_game name_lev=\"" + dir.write("inner.lev", level_of({"1"})) + "\">inner" + board() +
                            figure("b", "line_1=\"1\"", "20,17.32") + "<sprite>holder" + conveyor() + "</sprite>" +
                            glow() + "</inlay_game>";
  s_mini_game_4* outer = build({"12"}, board() + figure("a", "line_1=\"1\"", "20,17.32") + conveyor() +
                                           "<conveer_inlay rect=\"650,40,750,360\">second</conveer_inlay>" + glow() +
                                           glow() + "<sprite>tray" + figure("c", "line_1=\"1\"", "20,17.32") +
                                           "</sprite>" + inner);
  ASSERT_NE(outer, nullptr);
  // The manager deletes these nodes below; clearing games keeps TearDown from destroying them a
  // second time.
  games.clear();  // deleted below, through the manager, children first
  s_mini_game_4* in = nullptr;
  t_s_obj* first_chute = nullptr;
  t_s_obj* first_glow = nullptr;
  // Finds the inner game and the first chute and glow among the outer game's direct children, by
  // type and by name.
  for (int i = 0; i < outer->child_count; ++i) {
    t_s_obj* child = outer->children[static_cast<size_t>(i)];
    if (in == nullptr) in = mini_game_4::as_inlay(child);
    if (first_chute == nullptr && child->name == "chute") first_chute = child;
    if (first_glow == nullptr && child->name == "glow") first_glow = child;
  }
  ASSERT_TRUE(in != nullptr && first_chute != nullptr && first_glow != nullptr);

  // Each game holds its own: the later conveyor and glow replace the first,
  // which belong to no game now.
  ASSERT_TRUE(outer->board && outer->conveyor && outer->glow && in->board && in->conveyor && in->glow);
  EXPECT_EQ(outer->conveyor->name, "second");
  // The later conveyor and glow took the first ones' places, and the first ones' game pointers
  // were cleared.
  EXPECT_EQ(static_cast<mini_game_4::s_elevator*>(first_chute)->game, nullptr);
  EXPECT_NE(outer->glow, first_glow);
  EXPECT_EQ(static_cast<mini_game_4::s_fire*>(first_glow)->game, nullptr);
  EXPECT_NE(outer->board, in->board);
  EXPECT_EQ(outer->board->game, outer);
  EXPECT_EQ(outer->board->cells.size(), 2u);
  EXPECT_EQ(in->board->cells.size(), 1u);
  EXPECT_EQ(in->conveyor->game, in);
  EXPECT_EQ(in->glow->game, in);
  std::vector<std::string> names;
  for (const auto* f : outer->figures) names.push_back(f->name);
  // Template c, inside a plain sprite, still belongs to the outer game; b belongs only to the
  // inner one.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));
  ASSERT_EQ(in->figures.size(), 1u);
  EXPECT_EQ(in->figures[0]->game, in);

  // A spawn request reaches only the conveyor's own game.
  in->conveyor->step(10);
  EXPECT_EQ(in->conveyor->pieces.size(), 7u);
  EXPECT_TRUE(outer->conveyor->pieces.empty());
  outer->conveyor->step(10);
  EXPECT_EQ(outer->conveyor->pieces.size(), 7u);
  ASSERT_NE(pick(in), nullptr);
  ASSERT_NE(pick(outer), nullptr);

  // The inner game goes, elements first; the outer one plays on with its
  // own, and losing its templates one by one touches only live nodes.
  s_gui_manager manager(&app);
  // Deleting the inner game leaves the outer board, spawning and dropping working.
  manager.delete_node(in);
  EXPECT_EQ(outer->board->cells.size(), 2u);
  EXPECT_NE(outer->spawn(), nullptr);
  float nowhere[2] = {400, 300};
  EXPECT_FALSE(outer->drop(nowhere));
  t_s_obj* tray = outer->figures[1]->parent;
  // Deleting the templates, the second one through its parent sprite, empties the list and also
  // clears the conveyor's pieces and the held piece.
  manager.delete_node(outer->figures[0]);
  manager.delete_node(tray);
  EXPECT_TRUE(outer->figures.empty());
  EXPECT_TRUE(outer->conveyor->pieces.empty());
  EXPECT_EQ(outer->held, nullptr);
  // Without its conveyor the game's pointer is nulled, and spawn yields nothing.
  manager.delete_node(outer->conveyor);
  EXPECT_EQ(outer->conveyor, nullptr);
  EXPECT_EQ(outer->spawn(), nullptr);
  manager.delete_node(outer);
}

TEST_F(Inlay, MissingElementsLeaveTheGameInert) {
  // No conveyor: nothing to pick; no board: nothing fits; no glow: no eraser.
  s_mini_game_4* no_conveyor = build({"1"}, board() + figure("a", "line_1=\"1\"", "20,17.32") + glow());
  EXPECT_EQ(no_conveyor->spawn(), nullptr);
  // A press with nothing to pick still reports 1 and holds nothing; the move over the eraser
  // afterwards must simply do nothing.
  EXPECT_EQ(press(no_conveyor, 700, 20), 1);
  EXPECT_EQ(no_conveyor->held, nullptr);
  move(no_conveyor, 650, 450);

  s_mini_game_4* no_board = build({"1"}, figure("a", "line_1=\"1\"", "20,17.32") + conveyor());
  ASSERT_NE(pick(no_board), nullptr);
  float c[2];
  centroid(mini_game_4::g_current_game->figures[0]->shape[0], c);
  EXPECT_FALSE(no_board->drop(c));
  float eraser[2] = {650, 450};
  move(no_board, eraser[0], eraser[1]);
  EXPECT_FALSE(no_board->drop(eraser));
  EXPECT_NE(no_board->held, nullptr) << "without a glow the eraser takes nothing";
  graph.clear_records();
  // Without a glow the eraser's highlight draw is missing, leaving one draw of the held piece.
  no_board->draw_after_children();
  EXPECT_EQ(graph.draws.size(), 1u) << "the held piece once, without the eraser's highlight";

  // A board with no img attribute loads but draws nothing.
  s_mini_game_4* no_image = build_xml("<inlay_game name_lev=\"" + level_file({"1"}) +
                                      "\">inlay<field_inlay>board</field_inlay></inlay_game>");
  graph.clear_records();
  no_image->board->draw();
  EXPECT_TRUE(graph.draws.empty());
}

// [SECTION] play

TEST_F(Inlay, ARhombusDroppedOnItsCellsWinsOnceBothHaveFallenPast650) {
  // The ".." leaves places 0 and 1 empty, so the board is keys 3 and 4, an up and a down cell,
  // which the "12" rhombus covers in one drop.
  s_mini_game_4* g = build({"..12"}, board() + figure("rhombus", "line_1=\"12\"", "30,17.32") + conveyor() + glow());
  ASSERT_NE(g, nullptr);
  ASSERT_NE(pick(g), nullptr);
  EXPECT_EQ(g->held->state, mini_game_4::piece_held);
  // The pick took the only spawned piece off the conveyor and requested one more, leaving one.
  EXPECT_EQ(g->conveyor->pieces.size(), 1u) << "the pick asked for one more";
  s_piece* piece = g->held;
  ASSERT_TRUE(drop_on(g, 0, 3));
  EXPECT_EQ(g->held, nullptr);
  EXPECT_EQ(piece->state, mini_game_4::piece_fading);
  EXPECT_EQ(g->remaining, 0);
  // Both covered cells start falling with an upward speed between -3 and -5 and a gravity of 0.1
  // per step.
  for (int key : {3, 4}) {
    const mini_game_4::s_cell& cell = g->board->cells.at(key);
    EXPECT_EQ(cell.state, mini_game_4::cell_falling);
    EXPECT_GE(cell.vy, -5.0f);
    EXPECT_LE(cell.vy, -3.0f) << "they jump up first";
    EXPECT_FLOAT_EQ(cell.ay, 0.1f);
  }
  EXPECT_EQ(g->won, 0) << "not at the drop";
  int steps = 0;
  // Capped at 1000 frames. Each frame before the win must still have a cell at or above 650, so
  // the win comes with the frame in which the last cell passes 650.
  while (g->won == 0 && steps < 1000) {
    frame(g);
    ++steps;
    if (g->won == 0) {
      bool any_above = false;
      for (const auto& [key, cell] : g->board->cells) any_above = any_above || cell.y <= 650.0f;
      ASSERT_TRUE(any_above) << "won as soon as the last cell passed 650";
    }
  }
  EXPECT_EQ(g->won, 1);
  for (const auto& [key, cell] : g->board->cells) EXPECT_EQ(cell.state, mini_game_4::cell_gone);
  // The piece faded out in 51 steps and can never be picked again.
  EXPECT_EQ(piece->state, mini_game_4::piece_inactive);
}

TEST_F(Inlay, DropsThatFailChangeNoCell) {
  struct drop_case {
    const char* what;
    std::vector<std::string> rows;
    const char* lines;
    const char* centre;
    size_t triangle;
    int key;
    float dx, dy;
    int turns;
  };
  // Worked cases: "121" has three triangles while the board has two cells; three right clicks turn
  // 180 degrees, so triangle 0 points down and no longer fits the up cell 1; dx 15 lands in cell
  // 2, which points down; dy -18 stays in cell 1 but too far from its centroid.
  const drop_case cases[] = {
      {"one triangle of three off the board", {"12"}, "line_1=\"121\"", "40,17.32", 0, 1, 0, 0, 0},
      {"turned: the orientations differ", {"12"}, "line_1=\"12\"", "30,17.32", 0, 1, 0, 0, 3},
      {"off into the neighbour of the other orientation", {"1212"}, "line_1=\"1\"", "20,17.32", 0, 1, 15, 0, 0},
      {"in the cell but too far from its centroid", {"1212"}, "line_1=\"1\"", "20,17.32", 0, 1, 0, -18, 0},
  };
  for (const drop_case& c : cases) {
    s_mini_game_4* g = build(c.rows, board() + figure("f", c.lines, c.centre) + conveyor() + glow());
    ASSERT_NE(pick(g), nullptr) << c.what;
    // Each right click turns the held piece 60 degrees.
    for (int t = 0; t < c.turns; ++t) press(g, 0, 0, e_gui::mouse_right);
    EXPECT_FALSE(drop_on(g, c.triangle, c.key, c.dx, c.dy)) << c.what;
    EXPECT_NE(g->held, nullptr) << c.what << ": the piece stays in the hand";
    // A failed drop leaves every cell on the board and remaining equal to total.
    for (const auto& [key, cell] : g->board->cells) EXPECT_EQ(cell.state, mini_game_4::cell_on_board) << c.what;
    EXPECT_EQ(g->remaining, g->total) << c.what;
  }
}

TEST_F(Inlay, TheSnapPutsTheLastTriangleOnItsCellAndFallingCellsCannotBeCovered) {
  s_mini_game_4* g = build({"1212"}, board() + figure("up", "line_1=\"1\"", "20,17.32") + conveyor() + glow());
  ASSERT_NE(pick(g), nullptr);
  s_piece* piece = g->held;
  // Off by (6, -5): still within the match distance of the centroids.
  ASSERT_TRUE(drop_on(g, 0, 1, 6.0f, -5.0f));
  float placed[2], cell[2];
  centroid(piece->triangles[0], placed);
  cell_centre(g, 1, cell);
  EXPECT_NEAR(placed[0], cell[0], 1e-4);
  EXPECT_NEAR(placed[1], cell[1], 1e-4);

  ASSERT_NE(pick(g), nullptr);
  frame(g);
  float at[2];
  aim(g, 0, cell[0], cell[1], at);
  move(g, at[0], at[1]);
  // Cell 1 is already falling after the first drop, so a second piece aimed at its centroid is
  // refused.
  EXPECT_FALSE(g->drop(at)) << "the cell is falling";
  ASSERT_TRUE(drop_on(g, 0, 3)) << "a free cell of the same orientation takes it";
}

TEST_F(Inlay, AMisfitBurnsOnTheEraserOnly) {
  // Four triangles can never fit a one-cell board, so the only way to get rid of this piece is the
  // eraser.
  s_mini_game_4* g = build({"1"}, board() + figure("f", "line_1=\"1212\"", "40,17.32") + conveyor() + glow());
  ASSERT_NE(pick(g), nullptr);
  s_piece* piece = g->held;
  float beside[2] = {300, 300};
  EXPECT_FALSE(g->drop(beside));
  EXPECT_EQ(g->held, piece);
  float edge[2] = {600, 500};  // the eraser's corner counts
  move(g, edge[0], edge[1]);
  graph.clear_records();
  g->draw_after_children();
  ASSERT_GE(graph.draws.size(), 2u) << "held pieces over the eraser are drawn twice";
  // The alphas are integer products: 255 * 255 / 256 gives 254, and 255 * 80 / 256 gives 79.
  EXPECT_EQ(graph.draws[0].xyz.at(0).diffuse >> 24, 254u) << "255 x 255 / 256";
  EXPECT_EQ(graph.draws[1].xyz.at(0).diffuse >> 24, 79u) << "255 x 80 / 256";
  // Dropping on the eraser still returns false, but the hand is emptied, the piece starts fading
  // and no cell is counted as covered.
  EXPECT_FALSE(g->drop(edge));
  EXPECT_EQ(g->held, nullptr);
  EXPECT_EQ(piece->state, mini_game_4::piece_fading);
  EXPECT_EQ(g->remaining, g->total);
}

TEST_F(Inlay, APieceOfMoreThanAHundredTrianglesFitsWhole) {
  // Three rows of 34: the selection holds every cell of the piece.
  std::vector<std::string> rows(3);
  // The pattern alternates by row and place, so neighbouring rows start with opposite
  // orientations, making 3 x 34 = 102 cells.
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 34; ++i) rows[size_t(r)] += (i + r) % 2 == 0 ? '1' : '2';
  }
  const std::string lines = "line_1=\"" + rows[0] + "\" line_2=\"" + rows[1] + "\" line_3=\"" + rows[2] + "\"";
  s_mini_game_4* g = build(rows, board() + figure("big", lines, "350,51.96") + conveyor() + glow());
  ASSERT_EQ(g->total, 102);
  ASSERT_NE(pick(g), nullptr);
  ASSERT_EQ(g->held->triangles.size(), 102u);
  ASSERT_TRUE(drop_on(g, 0, g->board->cells.begin()->first));
  EXPECT_EQ(g->remaining, 0);
}

TEST_F(Inlay, SixTurnsBringAPieceBackAndTheAngleFollowsInSteps) {
  s_mini_game_4* g = build({"1"}, figure("f", "line_1=\"121\" line_2=\"x2\"", "40,34.64") + conveyor());
  ASSERT_NE(pick(g), nullptr);
  s_piece* p = g->held;
  const std::vector<s_triangle> before = p->triangles;
  press(g, 0, 0, e_gui::mouse_right);
  // One turn sets the target to -pi/3 radians and turns the triangles at once, while the drawn
  // angle follows.
  EXPECT_NEAR(p->target_angle, -1.0471976f, 1e-6);
  EXPECT_NE(mini_game_4::triangle_points_down(p->triangles[0]), mini_game_4::triangle_points_down(before[0]))
      << "a turn of 60 degrees points each triangle the other way";
  p->step();
  // Each step moves the angle 0.1 toward the target.
  EXPECT_NEAR(p->angle, -0.1f, 1e-6);
  // Five more turns make six, 360 degrees, so every corner returns to within 1e-3 of where it
  // started.
  for (int i = 0; i < 5; ++i) press(g, 0, 0, e_gui::mouse_right);
  for (size_t t = 0; t < before.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(p->triangles[t].p[k][0], before[t].p[k][0], 1e-3);
      EXPECT_NEAR(p->triangles[t].p[k][1], before[t].p[k][1], 1e-3);
    }
  }
  // 100 steps cover up to 10 radians, more than the -2 pi target needs, and the angle stops
  // exactly on it.
  for (int i = 0; i < 100; ++i) p->step();
  EXPECT_FLOAT_EQ(p->angle, p->target_angle) << "it lands on the target";
}

// [SECTION] spawn and conveyor

TEST_F(Inlay, SpawnWeightsMoveFromStartToEndAndAZeroSumGivesNothing) {
  struct weight_case {
    const char* what;
    const char* probs;
    int remaining, total;
    float weight;
    int spawned_min, spawned_max;  // of 200 requests
  };
  // Weight = probS + (probE - probS) * (1 - remaining / total); half way gives 0.25 + 0.75 * 0.5 =
  // 0.625. With total 0 the weight stays probS. Each range brackets 200 times the weight, e.g.
  // 0.25 gives 50, checked between 30 and 70.
  const weight_case cases[] = {
      {"at the start", "probS=\"0.25\" probE=\"1\"", 54, 54, 0.25f, 30, 70},
      {"half way", "probS=\"0.25\" probE=\"1\"", 27, 54, 0.625f, 105, 145},
      {"at the end", "probS=\"0.25\" probE=\"1\"", 0, 54, 1.0f, 200, 200},
      {"no cells: as at the start", "probS=\"0.5\" probE=\"1\"", 0, 0, 0.5f, 80, 120},
      {"weights summing to 0", "probS=\"0\" probE=\"0\"", 10, 10, 0.0f, 0, 0},
  };
  for (const weight_case& c : cases) {
    s_mini_game_4* g = build({"1"}, figure("f", "line_1=\"1\"", "20,17.32", c.probs) + conveyor());
    g->remaining = c.remaining;
    g->total = c.total;
    int spawned = 0;
    for (int i = 0; i < 200; ++i) {
      if (g->spawn() != nullptr) ++spawned;
      // Clearing the conveyor after each request keeps the cap on waiting pieces from limiting the
      // count.
      g->conveyor->pieces.clear();
    }
    EXPECT_FLOAT_EQ(g->figures[0]->weight, c.weight) << c.what;
    EXPECT_GE(spawned, c.spawned_min) << c.what;
    EXPECT_LE(spawned, c.spawned_max) << c.what;
  }
}

TEST_F(Inlay, TheConveyorAsksForSevenThenOneAStepAndStacksItsPieces) {
  // Templates without an image count twice their bound (20): 40 high.
  s_mini_game_4* g = build_xml("<inlay_game>inlay" + figure("f", "line_1=\"1\"", "20,17.32", "probS=\"1\"", "") +
                               conveyor() + "</inlay_game>");
  ASSERT_NE(g->conveyor, nullptr);
  mini_game_4::s_elevator* c = g->conveyor;
  // The first step requests seven pieces; each later step adds one until the chute is full.
  c->step(10);
  EXPECT_EQ(c->pieces.size(), 7u);
  EXPECT_FLOAT_EQ(c->pieces[0]->x, 700.0f) << "the middle of the conveyor";
  c->step(10);
  EXPECT_EQ(c->pieces.size(), 8u);
  for (int i = 0; i < 1000; ++i) c->step(10);
  EXPECT_EQ(c->pieces.size(), 10u) << "ten of 40 make 400";
  // Pieces stack upward from y 340, each 40 above the one before.
  EXPECT_FLOAT_EQ(c->pieces[0]->y, 340.0f) << "the first rests on the bottom, bound above it";
  for (size_t i = 1; i < c->pieces.size(); ++i) {
    EXPECT_FLOAT_EQ(c->pieces[i - 1]->y - c->pieces[i]->y, 40.0f) << "stacked bound to bound";
  }
  // A piece taken off lets the rest slide down one pixel a step.
  s_piece* first = c->pieces[0];
  float at[2];
  centroid(first->triangles[0], at);
  // Picking the bottom piece leaves a gap, which the rest close one pixel per step.
  press(g, at[0], at[1]);
  ASSERT_EQ(g->held, first);
  const float second_y = c->pieces[0]->y;
  c->step(10);
  EXPECT_FLOAT_EQ(c->pieces[0]->y, second_y + 1.0f);
  // A fading piece is no longer on the conveyor: it cannot be picked.
  move(g, 650, 450);
  // Marking the held piece fading and emptying the hand leaves the conveyor with nothing at that
  // point to pick.
  g->held->state = mini_game_4::piece_fading;
  g->held = nullptr;
  EXPECT_EQ(c->pick(at[0], at[1]), nullptr);
  // Whatever the heights, at most 32 wait.
  for (int i = 0; i < 100; ++i) g->spawn();
  EXPECT_EQ(c->pieces.size(), mini_game_4::k_max_waiting);
}

// [SECTION] glow and tutorial

TEST_F(Inlay, TheGlowPulsesFasterAndBrighterWhileHovered) {
  s_mini_game_4* g = build({"1"}, glow());
  mini_game_4::s_fire* f = g->glow;
  // Unhovered, the phase grows 0.01 per 10 ms step, so 50 steps reach 0.5; the alpha is sin(phase)
  // * 150, truncated.
  for (int i = 0; i < 50; ++i) f->step(10);
  EXPECT_NEAR(f->phase, 0.5f, 1e-4);
  EXPECT_EQ(f->colour[3], static_cast<uint8_t>(std::sin(f->phase) * 150.0f));
  const uint8_t alpha = f->colour[3];
  // Hovering raises the peak to 255 and sets the phase to alpha / 255, so the glow's brightness
  // does not jump.
  move(g, 650, 450);
  EXPECT_TRUE(f->hovered);
  EXPECT_FLOAT_EQ(f->peak, 255.0f);
  EXPECT_FLOAT_EQ(f->phase, static_cast<float>(alpha) / 255.0f) << "the phase keeps the brightness";
  const float phase = f->phase;
  // Hovered, the phase grows 0.02 per step, twice the unhovered rate.
  f->step(10);
  EXPECT_NEAR(f->phase, phase + 0.02f, 1e-5);
  move(g, 100, 100);
  EXPECT_FALSE(f->hovered);
  EXPECT_FLOAT_EQ(f->peak, 150.0f);
}

TEST_F(Inlay, TheTutorialShowsOnItsSceneFromTheFirstPickToThePlacementOrTenSeconds) {
  // The tutorial's plate, arrow and text are found by these names.
  const std::string tutorial = "<sprite>sprTutPlate</sprite><sprite rect=\"0,10,0,0,10,10,10,0\">sprTutArrow</sprite>"
                               "<text>txtTut</text>";
  const std::string parts = board() + figure("up", "line_1=\"1\"", "20,17.32") + conveyor() + glow() + tutorial;
  struct tutorial_case {
    const char* scene;
    int how;  // 0 placement, 1 burn, 2 time
    bool shown;
  };
  // how: 0 ends the tutorial by placement, 1 by burning on the eraser, 2 by waiting. Only the
  // scene named loc_7_2 shows it; loc_15_2 keeps waiting after the pick.
  const tutorial_case cases[] = {
      {"loc_7_2", 0, true}, {"loc_7_2", 1, true}, {"loc_7_2", 2, true}, {"loc_15_2", 0, false}};
  for (const tutorial_case& c : cases) {
    s_mini_game_4* g = build({"1"}, parts, c.scene);
    ASSERT_NE(g->tut_arrow, nullptr);
    EXPECT_EQ(g->tut_arrow->visible, 0) << "hidden at once";
    ASSERT_NE(pick(g), nullptr);
    EXPECT_EQ(g->tutorial, c.shown ? mini_game_4::tutorial_showing : mini_game_4::tutorial_waiting) << c.scene;
    EXPECT_EQ(g->tut_text->visible, c.shown ? 1 : 0) << c.scene;
    if (!c.shown) continue;
    // The arrow bobs for 10 seconds from the first pick.
    EXPECT_FLOAT_EQ(g->bob_remaining, 10.0f);
    if (c.how == 0) {
      ASSERT_TRUE(drop_on(g, 0, 1));
    } else if (c.how == 1) {
      float eraser[2] = {650, 450};
      g->drop(eraser);
    } else {
      const float top = g->tut_arrow->local_quad.y1;
      g->step(10);
      EXPECT_NE(g->tut_arrow->local_quad.y1, top) << "the arrow bobs";
      int steps = 1;
      // About 1000 steps of 10 ms reach the 10 seconds, with 1100 as a cap.
      while (g->tutorial == mini_game_4::tutorial_showing && steps < 1100) {
        g->step(10);
        ++steps;
      }
      EXPECT_NEAR(steps, 1000, 3) << "10 s of 10 ms steps";
    }
    EXPECT_EQ(g->tutorial, mini_game_4::tutorial_ended) << c.how;
    // However the tutorial ended, the plate switches to track 1.
    EXPECT_EQ(g->tut_plate->current_track, 1);
  }
}

// [SECTION] drawing

TEST_F(Inlay, TheBoardDrawsEachCellAtItsRecordFlippingThoseThatPointDown) {
  // A "12" board: an up cell and a down cell, drawn in that order.
  s_mini_game_4* g = build({"12"}, board());
  graph.clear_records();
  g->board->draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  // Corner 0 is the quad's bottom-left, 1 its top-left; the recorded vertices
  // are in the device's space (centre origin, y up).
  const auto& up = graph.draws[0].xyz;
  const auto& down = graph.draws[1].xyz;
  ASSERT_EQ(up.size(), 4u);
  ASSERT_EQ(down.size(), 4u);
  EXPECT_GT(up[1].y, up[0].y) << "an up cell's image the right way up";
  EXPECT_LT(down[1].y, down[0].y) << "a down cell's image upside down";
  EXPECT_FLOAT_EQ(down[0].x - up[0].x, 20.0f) << "half a triangle apart";
  EXPECT_FLOAT_EQ(down[1].y, up[0].y) << "a flip keeps the image's place";
  // A falling cell is drawn where it falls, after the cells on the board.
  const float top = up[1].y;
  mini_game_4::s_cell& cell = g->board->cells.at(1);
  cell.state = mini_game_4::cell_falling;
  cell.x = cell.record->x;
  cell.y = cell.record->y;
  // A speed of 30 and one board step move the falling cell 30 pixels down the screen, so 30 lower
  // in the device's y-up space. It is drawn second, after the cell still on the board.
  cell.vy = 30.0f;
  g->board->step(10);
  graph.clear_records();
  g->board->draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  EXPECT_FLOAT_EQ(top - graph.draws[1].xyz.at(1).y, 30.0f);
}

}  // namespace
