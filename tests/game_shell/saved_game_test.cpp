// The saved game: the snapshot's bytes read back by offset, a playing
// animation restored at the same time and still playing, records of renamed
// children skipped by their size, damaged snapshots refused before anything is
// applied, save_game / load_game through the level screen (a damaged snapshot
// is dropped and the profile kept beside it), a scene with a state block of
// its own (its block, the goal text, the active scene and the tutorial phase
// after the tree, all checked before any is applied), the scene-name rule and
// the dump.
#include "game_shell/saved_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/anim_track.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "game_shell/profile_store.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/screens/level_screen.h"
#include "testkit/profile_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/python_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace {

using e_gui::t_s_obj;

// Two tracks moving right and down over a second.
constexpr const char* k_animations =
    "<animations cnt=\"1\"><sequence name=\"move\" cnt=\"2\">"
    "<track cnt=\"2\"><f t=\"0\" tr=\"0,0\"/><f t=\"1\" tr=\"100,0\"/></track>"
    "<track cnt=\"2\"><f t=\"0\" tr=\"0,0\"/><f t=\"1\" tr=\"0,100\"/></track>"
    "</sequence></animations>";

// A scene whose activation does nothing, used for nodes the snapshot leaves out; the mini-game
// test asserts that one attached under a scene starts with saved at 0, while other tests also
// clear saved by hand.
struct test_scene : s_game_basis {
  void on_activated(int) override {}
};

// Copies from the buffer start up to the stream's position, so only what was written counts, not
// any room the stream holds beyond it.
std::string bytes_of(const s_mem_stream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.buffer()), stream.position());
}

// A failed write marks the test failed but still returns the bytes written so far, so callers go
// on to compare a short string rather than stop.
std::string snapshot_of(t_s_obj* scene) {
  s_mem_stream stream(16, true);
  EXPECT_TRUE(write_snapshot(scene, stream));
  return bytes_of(stream);
}

// Calls restore_snapshot without a level-state argument; the block tests pass one explicitly where
// they need the level part read back.
snapshot_result restore(t_s_obj* scene, const std::string& bytes) {
  return restore_snapshot(scene, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Reads four bytes little-endian by folding from the highest byte down: E6 00 00 00 gives 0xE6,
// that is 230. b.at throws std::out_of_range past the end, so a short snapshot fails the test
// instead of reading beyond the string.
uint32_t u32_at(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b.at(at + static_cast<size_t>(i)));
  return v;
}

float f32_at(const std::string& b, size_t at) {
  const uint32_t bits = u32_at(b, at);
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Writes the low byte first, the mirror of u32_at: 231 becomes E7 00 00 00. Using at keeps every
// write inside the existing string and never grows it.
void put_u32(std::string& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Stores a float's exact bit pattern, which lets the damage cases plant NaN or infinity where a
// float field sits.
void put_f32(std::string& b, size_t at, float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  put_u32(b, at, bits);
}

// Everything a restore may change, for the whole subtree.
std::string fingerprint(const t_s_obj* node) {
  std::ostringstream out;
  // Only name, visible, updating, track, state, time, translation and whether a sequence is set
  // are compared, with time printed at the stream's default six significant digits; rate,
  // duration, mode and the rest of the frame are not part of the string.
  out << node->name << ' ' << int{node->visible} << int{node->updating} << ' ' << node->current_track << ' '
      << node->state << ' ' << node->time << ' ' << node->current_frame.translation.x << ','
      << node->current_frame.translation.y << (node->sequence ? " seq" : "") << " {";
  // Recurses in child order, so a record applied to the wrong sibling changes the string as well.
  for (int i = 0; i < node->child_count; ++i) out << fingerprint(node->children[static_cast<size_t>(i)]);
  out << '}';
  return out.str();
}

// Each test starts a fresh environment and loads the "move" sequence from k_animations; SetUp
// asserts each step, so no test body runs without move set.
class saved_game_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.start());
    ASSERT_TRUE(env.app().anim_player->load_from_memory(k_animations, std::strlen(k_animations), "move.xml"));
    move = env.app().anim_player->find("move");
    ASSERT_NE(move, nullptr);
  }

  // Builds a plain node when none is given, so callers pass a scene subclass only where the type
  // matters. A failed attach is reported, but the node is still returned.
  t_s_obj* add(t_s_obj* parent, const char* name, t_s_obj* node = nullptr) {
    if (!node) node = new t_s_obj();
    node->name = name;
    EXPECT_TRUE(s_gui_manager::attach_child(parent, node));
    return node;
  }
  t_s_obj* child(t_s_obj* parent, const char* name) { return t_s_obj::find_child(parent, name); }

  // Sets a node playing (or stopped) on "move" without the player, so every field is chosen here.
  void give_animation(t_s_obj* node, int state) {
    node->sequence = move;
    node->state = state;
    // Only a playing node takes a reference, which is the count the restore tests expect
    // afterwards: one playing node leaves the sequence at 1.
    if (state == e_engine::anim_state_playing) ++move->ref.count;
  }

  // Declared before env, so it is constructed first and destroyed last, capturing log output
  // around the environment's whole life.
  velmora_test::log_capture quiet;
  velmora_test::test_env env;
  e_engine::t_s_anim_sequence* move = nullptr;
};

// [SECTION] layout

// The snapshot of scene "s" (visible, not updating, track 3) with one saved
// child "c" playing "move", and one unsaved child: offsets counted by hand.
class snapshot_layout : public saved_game_test {
 protected:
  // The frame values 1 to 31 are all distinct, so each checked offset can match only one field.
  void SetUp() override {
    saved_game_test::SetUp();
    scene = add(env.root(), "s");
    scene->visible = 1;
    scene->updating = 0;
    scene->current_track = 3;
    c = add(scene, "c");
    c->visible = 0;
    c->updating = 1;
    c->current_track = 1;
    give_animation(c, e_engine::anim_state_playing);
    c->last_frame_tick = 7.0;
    c->rate = 100.0f;
    c->time = 0.07;
    c->duration = 0.5f;
    c->mode = e_engine::anim_mode_loop;
    e_gui::t_s_frame_object& f = c->current_frame;
    f.quad = s_corner_quad{1, 2, 3, 4, 5, 6, 7, 8};
    f.pivot_offset = {9, 10};
    f.scale = {11, 12};
    f.translation = {13, 14};
    f.angle = 15;
    f.colour[0] = 16;
    f.colour[1] = 17;
    f.colour[2] = 18;
    f.colour[3] = 19;
    f.time = 20;
    f.column = 21;
    f.row = 22;
    f.ease = 23;
    f.visible = 0;
    f.corner_offsets = s_corner_quad{24, 25, 26, 27, 28, 29, 30, 31};
    // The unsaved child gets no record, which is why the scene's child count in the bytes is 1
    // although it has two children.
    t_s_obj* unsaved = add(scene, "unsaved", new test_scene());
    unsaved->saved = 0;
  }

  t_s_obj* scene = nullptr;
  t_s_obj* c = nullptr;
};

TEST_F(snapshot_layout, bytes_by_offset) {
  const std::string b = snapshot_of(scene);
  // 236 = 5 for the root's name, 4 for its size, 4 for its child count, 198 for the child's record
  // (offsets 13 to 211), 24 for the scene's own fields and end marker (211 to 235), and the flag
  // byte at 235.
  ASSERT_EQ(b.size(), 236u);
  struct field {
    size_t at;
    char kind;  // 'u' u32, 'b' byte, 'f' float32, 's' text of the given length
    double value;
    const char* text;
  };
  // Each record is a name length and name, a size counting from its own first byte to the record's
  // end (5 + 230 = 235, 18 + 193 = 211), the child count, the children's records, then the node's
  // own fields and the 13-character end marker; the scene's flags therefore sit at offset 211,
  // after its child.
  static const field fields[] = {
      {0, 'u', 1, nullptr},     {4, 's', 1, "s"},        {5, 'u', 230, nullptr},  {9, 'u', 1, nullptr},
      {13, 'u', 1, nullptr},    {17, 's', 1, "c"},       {18, 'u', 193, nullptr}, {22, 'u', 0, nullptr},
      {26, 'b', 0, nullptr},    {27, 'b', 1, nullptr},   {28, 'u', 1, nullptr},   {32, 'b', 1, nullptr},
      {33, 'u', 4, nullptr},    {37, 's', 4, "move"},    {41, 'b', 0, nullptr},   {42, 'f', 7, nullptr},
      {46, 'f', 100, nullptr},  {50, 'f', 0.07, nullptr}, {54, 'f', 0.5, nullptr}, {58, 'u', 0, nullptr},
      {62, 'u', 1002, nullptr},
      // The frame record at 66.
      {66 + 0, 'f', 1, nullptr}, {66 + 28, 'f', 8, nullptr}, {66 + 32, 'f', 9, nullptr}, {66 + 36, 'f', 10, nullptr},
      {66 + 40, 'f', 11, nullptr}, {66 + 44, 'f', 12, nullptr}, {66 + 48, 'f', 13, nullptr},
      {66 + 52, 'f', 14, nullptr}, {66 + 56, 'f', 15, nullptr}, {66 + 60, 'f', 16, nullptr},
      {66 + 72, 'f', 19, nullptr}, {66 + 76, 'f', 20, nullptr}, {66 + 80, 'f', 21, nullptr},
      {66 + 84, 'f', 22, nullptr}, {66 + 88, 'u', 23, nullptr}, {66 + 92, 'b', 0, nullptr},
      {66 + 93, 'b', 0, nullptr}, {66 + 95, 'b', 0, nullptr}, {66 + 96, 'f', 24, nullptr},
      {66 + 124, 'f', 31, nullptr},
      {194, 'u', 13, nullptr},  {198, 's', 13, "end_of_object"},
      {211, 'b', 1, nullptr},   {212, 'b', 0, nullptr},  {213, 'u', 3, nullptr},  {217, 'b', 0, nullptr},
      {218, 'u', 13, nullptr},  {222, 's', 13, "end_of_object"}, {235, 'b', 0, nullptr},
  };
  // The frame record runs from 66 to 194: eight quad floats, pivot, scale, translation, angle,
  // four colours, time, column, row, ease as u32 at 88, the visible byte at 92, zeroes at 93 and
  // 95, and corner offsets from 96. The trace names the offset of any failing field.
  for (const field& f : fields) {
    SCOPED_TRACE(f.at);
    switch (f.kind) {
      case 'u':
        EXPECT_EQ(u32_at(b, f.at), static_cast<uint32_t>(f.value));
        break;
      case 'b':
        EXPECT_EQ(static_cast<uint8_t>(b.at(f.at)), static_cast<uint8_t>(f.value));
        break;
      case 'f':
        EXPECT_EQ(f32_at(b, f.at), static_cast<float>(f.value));
        break;
      default:
        EXPECT_EQ(b.substr(f.at, static_cast<size_t>(f.value)), f.text);
    }
  }

  // Read back into a tree whose values all differ: the same bytes come out.
  const std::string before = fingerprint(scene);
  // Every value the snapshot holds is changed, so the restore has to write each one back.
  scene->visible = 0;
  scene->updating = 1;
  scene->current_track = 0;
  c->visible = 1;
  c->current_frame = e_gui::t_s_frame_object{};
  c->time = 0.0;
  c->mode = e_engine::anim_mode_once;
  c->state = e_engine::anim_state_stopped;
  // Undoes give_animation's reference and clears the player's current node, so the checks below
  // show the restore takes the reference again (count back to 1) and makes c the current node.
  --move->ref.count;
  env.app().anim_player->current_node = nullptr;
  ASSERT_EQ(restore(scene, b), snapshot_result::restored);
  EXPECT_EQ(move->ref.count, 1);
  EXPECT_EQ(env.app().anim_player->current_node, c);
  EXPECT_EQ(c->time, 0.07);
  // The first eight characters cover the root's name, visible, updating, track and state ("s 10 3
  // " plus the state digit), the fields of the scene itself.
  EXPECT_EQ(fingerprint(scene).substr(0, 8), before.substr(0, 8));
  // The frame was evaluated again from the track: its key values, not the saved ones.
  EXPECT_FLOAT_EQ(c->current_frame.translation.y, 100.0f * 0.07f / 0.5f);
  EXPECT_EQ(c->current_frame.translation.x, 0.0f);
}

TEST_F(snapshot_layout, the_frame_record_round_trips_field_by_field) {
  s_mem_stream stream(16, true);
  ASSERT_TRUE(write_frame_record(c->current_frame, stream));
  // The record has the fixed size k_frame_record_bytes, the 128 bytes between offsets 66 and 194
  // in the snapshot above.
  ASSERT_EQ(stream.position(), k_frame_record_bytes);
  // Padding is never read: any value there reads the same record.
  std::string bytes = bytes_of(stream);
  // Offset 93 lies between the visible byte at 92 and the corner offsets at 96, among the bytes
  // the snapshot holds as zero.
  bytes[93] = '\x7F';
  s_mem_stream reader;
  reader.attach(bytes.data(), bytes.size(), false);
  e_gui::t_s_frame_object back;
  ASSERT_TRUE(read_frame_record(back, reader));
  EXPECT_EQ(std::memcmp(&back.quad, &c->current_frame.quad, sizeof back.quad), 0);
  EXPECT_EQ(back.scale.y, 12.0f);
  EXPECT_EQ(back.colour[3], 19.0f);
  EXPECT_EQ(back.ease, 23);
  EXPECT_EQ(back.visible, 0);
  EXPECT_EQ(back.corner_offsets.y3, 31.0f);
  // One byte short: refused, the record left as it was.
  s_mem_stream short_reader;
  short_reader.attach(bytes.data(), bytes.size() - 1, false);
  e_gui::t_s_frame_object untouched;
  EXPECT_FALSE(read_frame_record(untouched, short_reader));
  // A default frame has scale.y 1, so that value shows the failed read wrote nothing, not even the
  // scale at offset 44, which lies before the missing byte.
  EXPECT_EQ(untouched.scale.y, 1.0f);
}

// [SECTION] damaged snapshots

TEST_F(snapshot_layout, damaged_snapshots_are_refused_before_anything_is_applied) {
  // Taken before the edits below; every damaged case is a copy of it with one change.
  const std::string good = snapshot_of(scene);
  // Every value now differs from the snapshot's, so any partial apply shows.
  scene->visible = 0;
  scene->updating = 1;
  c->visible = 1;
  c->current_track = 0;
  c->time = 0.25;
  // Compared after each case; the ASSERT stops the loop at the first refused restore that still
  // changed something.
  const std::string before = fingerprint(scene);

  struct damage {
    const char* what;
    std::string bytes;
    snapshot_result result;
  };
  std::vector<damage> cases;
  // Every prefix from 0 to 235 bytes, so each field boundary is tried.
  for (size_t n = 0; n < good.size(); ++n) cases.push_back({"truncated", good.substr(0, n), snapshot_result::damaged});
  cases.push_back({"one byte more", good + '\0', snapshot_result::damaged});
  auto changed = [&good](auto edit) {
    std::string b = good;
    edit(b);
    return b;
  };
  // The root size at offset 5 is 230; one more or one less moves the record's end off the flag
  // byte at 235.
  cases.push_back({"root size + 1", changed([](std::string& b) { put_u32(b, 5, 231); }), snapshot_result::damaged});
  cases.push_back({"root size - 1", changed([](std::string& b) { put_u32(b, 5, 229); }), snapshot_result::damaged});
  // 18 + 230 = 248 runs past the root's end at 235.
  cases.push_back({"child size past its parent", changed([](std::string& b) { put_u32(b, 18, 230); }),
                   snapshot_result::damaged});
  // Only one child record exists, so a second would have to be read from the scene's own fields.
  cases.push_back({"child count 2", changed([](std::string& b) { put_u32(b, 9, 2); }), snapshot_result::damaged});
  cases.push_back({"huge child count", changed([](std::string& b) { put_u32(b, 9, 0xFFFFFFFFu); }),
                   snapshot_result::damaged});
  // A name length near 2^32 at the child's name-length field.
  cases.push_back({"huge name length", changed([](std::string& b) { put_u32(b, 13, 0xFFFFFFF0u); }),
                   snapshot_result::damaged});
  // The byte at offset 32 tells whether animation fields follow; here it is neither 0 nor 1.
  cases.push_back({"has-animation byte 2", changed([](std::string& b) { b[32] = 2; }), snapshot_result::damaged});
  cases.push_back({"state 5", changed([](std::string& b) { b[41] = 5; }), snapshot_result::damaged});
  cases.push_back({"time NaN", changed([](std::string& b) { put_f32(b, 50, std::nanf("")); }),
                   snapshot_result::damaged});
  cases.push_back({"infinite duration",
                   changed([](std::string& b) { put_f32(b, 54, std::numeric_limits<float>::infinity()); }),
                   snapshot_result::damaged});
  cases.push_back({"mode 7", changed([](std::string& b) { put_u32(b, 62, 7); }), snapshot_result::damaged});
  // Offset 210 is the last character of the child's end marker, which starts at 198.
  cases.push_back({"end string", changed([](std::string& b) { b[210] = 'X'; }), snapshot_result::damaged});
  cases.push_back({"flag byte 2", changed([](std::string& b) { b[235] = 2; }), snapshot_result::damaged});
  // The same 236 bytes as the good snapshot, so only the content is wrong, not the length.
  cases.push_back({"garbage", std::string(236, '\xA5'), snapshot_result::damaged});
  // The flag of a state block on a scene that has none.
  cases.push_back({"state-block flag", changed([](std::string& b) { b[235] = 1; }), snapshot_result::damaged});
  for (const damage& d : cases) {
    SCOPED_TRACE(std::string(d.what) + ", " + std::to_string(d.bytes.size()) + " bytes");
    EXPECT_EQ(restore(scene, d.bytes), d.result);
    ASSERT_EQ(fingerprint(scene), before);
  }
  // The good one still restores after all that.
  EXPECT_EQ(restore(scene, good), snapshot_result::restored);
  // The edits to visible, updating, track and time made before the cases are undone, so the
  // fingerprint moves away from that baseline.
  EXPECT_NE(fingerprint(scene), before);
}

// [SECTION] restoring a played tree

TEST_F(saved_game_test, a_playing_animation_comes_back_at_the_same_time_and_plays_on) {
  t_s_obj* scene = add(env.root(), "level");
  t_s_obj* a = add(scene, "a");
  t_s_obj* b = add(scene, "b");
  // A mini-game attached under the scene is not saved: its flags stay.
  t_s_obj* game = add(scene, "game", new test_scene());
  ASSERT_EQ(game->saved, 0);
  a->current_track = 1;
  ASSERT_TRUE(env.app().anim_player->play(a, "move", 1.0f, e_engine::anim_mode_loop, 100.0f));
  // Time advances 0.01 per step here: 37 steps give 0.37, and one more after the restore gives
  // 0.38.
  env.step(37);
  ASSERT_EQ(a->time, 0.37);
  b->visible = 0;
  b->current_track = 4;
  // Drawn once since the last step, as the game always is: the screen quads are current.
  env.gui()->recompute = 1;
  env.app().draw_frame();
  const e_gui::t_s_frame_object frame = a->current_frame;
  const std::string snapshot = snapshot_of(scene);
  // Read straight back into the tree it came from, it writes the same bytes.
  ASSERT_EQ(restore(scene, snapshot), snapshot_result::restored);
  EXPECT_EQ(snapshot_of(scene), snapshot);

  // After the snapshot, 20 more steps move a's time to 0.57 while b's flag and track are reset
  // below.
  env.step(20);
  b->visible = 1;
  b->current_track = 0;
  // game is unsaved, so its new flags survive the restore, as checked below.
  game->visible = 0;
  game->updating = 0;
  // Cleared so the restore has to set the player's current node back to a.
  env.app().anim_player->current_node = nullptr;
  ASSERT_EQ(restore(scene, snapshot), snapshot_result::restored);
  EXPECT_EQ(a->time, 0.37);
  EXPECT_EQ(a->state, e_engine::anim_state_playing);
  EXPECT_EQ(a->current_frame.translation.y, frame.translation.y);
  EXPECT_EQ(a->current_frame.translation.x, 0.0f);
  EXPECT_EQ(env.app().anim_player->current_node, a);
  EXPECT_EQ(env.gui()->recompute, 1);
  EXPECT_EQ(move->ref.count, 1);
  EXPECT_EQ(b->visible, 0);
  EXPECT_EQ(b->current_track, 4);
  EXPECT_EQ(game->visible, 0);
  EXPECT_EQ(game->updating, 0);
  // One step after the restore moves time on by 0.01 from the restored 0.37, so the animation
  // keeps playing from where it was saved.
  env.step();
  EXPECT_EQ(a->time, 0.38);
}

TEST_F(saved_game_test, records_of_renamed_children_are_skipped_by_their_size) {
  t_s_obj* scene = add(env.root(), "level");
  t_s_obj* a = add(scene, "a");
  t_s_obj* a1 = add(a, "a1");
  t_s_obj* b = add(scene, "b");
  t_s_obj* c = add(scene, "c");
  give_animation(a, e_engine::anim_state_stopped);
  a1->current_track = 5;
  for (t_s_obj* node : {a, b, c}) node->visible = 0;
  const std::string snapshot = snapshot_of(scene);

  // After the rename no child is called "a", so the record for "a", with the nested record of
  // "a1", is skipped by its size field; b and c, whose records follow, still get theirs.
  a->name = "x";
  for (t_s_obj* node : {a, b, c}) node->visible = 1;
  a1->current_track = 0;
  ASSERT_EQ(restore(scene, snapshot), snapshot_result::restored);
  // a and a1 keep the values set after the snapshot.
  EXPECT_EQ(a->visible, 1);
  EXPECT_EQ(a1->current_track, 0);
  EXPECT_EQ(b->visible, 0);
  EXPECT_EQ(c->visible, 0);
}

TEST_F(saved_game_test, an_animation_not_loaded_is_read_past) {
  t_s_obj* scene = add(env.root(), "level");
  t_s_obj* a = add(scene, "a");
  t_s_obj* b = add(scene, "b");
  give_animation(a, e_engine::anim_state_stopped);
  b->visible = 0;
  std::string snapshot = snapshot_of(scene);
  // "move" -> "mova": the same length, a sequence nobody loaded.
  const size_t at = snapshot.find("move");
  ASSERT_NE(at, std::string::npos);
  // at + 3 is the final 'e'. The name length stays 4, so every later offset is unchanged.
  snapshot[at + 3] = 'a';
  a->sequence = nullptr;
  b->visible = 1;
  ASSERT_EQ(restore(scene, snapshot), snapshot_result::restored);
  // The unknown sequence is not attached, yet b's record after it is applied, so the reader went
  // past the animation fields.
  EXPECT_EQ(a->sequence, nullptr);
  EXPECT_EQ(b->visible, 0);
}

TEST_F(saved_game_test, siblings_of_one_name_each_get_their_own_record) {
  t_s_obj* scene = add(env.root(), "twins");
  t_s_obj* first = add(scene, "x");
  // The unsaved "x" sits between the two saved ones, so records have to be matched among saved
  // siblings of a name only.
  t_s_obj* unsaved = add(scene, "x", new test_scene());
  unsaved->saved = 0;
  t_s_obj* second = add(scene, "x");
  first->visible = 0;
  first->current_track = 1;
  second->updating = 0;
  second->current_track = 2;
  const std::string snapshot = snapshot_of(scene);
  // Every node is reset so each expectation below shows which record reached it.
  for (t_s_obj* node : {first, second, unsaved}) {
    node->visible = 1;
    node->updating = 1;
    node->current_track = 0;
  }
  unsaved->visible = 0;
  ASSERT_EQ(restore(scene, snapshot), snapshot_result::restored);
  EXPECT_EQ(first->visible, 0);
  EXPECT_EQ(first->updating, 1);
  EXPECT_EQ(first->current_track, 1);
  EXPECT_EQ(second->visible, 1);
  EXPECT_EQ(second->updating, 0);
  EXPECT_EQ(second->current_track, 2);
  EXPECT_EQ(unsaved->visible, 0) << "an unsaved node has no record";
  EXPECT_EQ(unsaved->current_track, 0);

  // A rebuilt tree with one "x" fewer: the first record still goes to the
  // first "x", the second is skipped by its size.
  t_s_obj* rebuilt = add(env.root(), "twins");
  t_s_obj* only = add(rebuilt, "x");
  // "y" has no record in the snapshot, so its track stays 0.
  t_s_obj* after = add(rebuilt, "y");
  ASSERT_EQ(restore(rebuilt, snapshot), snapshot_result::restored);
  EXPECT_EQ(only->visible, 0);
  EXPECT_EQ(only->current_track, 1);
  EXPECT_EQ(after->current_track, 0);
}

TEST_F(saved_game_test, a_snapshot_of_another_scene_is_refused) {
  t_s_obj* kitchen = add(env.root(), "kitchen");
  add(kitchen, "door")->visible = 0;
  // The snapshot's root is "kitchen"; restoring it under "cellar" is refused even though the child
  // name "door" matches.
  const std::string snapshot = snapshot_of(kitchen);
  // Another level with a child of the same name: nothing of it changes.
  t_s_obj* cellar = add(env.root(), "cellar");
  t_s_obj* door = add(cellar, "door");
  EXPECT_EQ(restore(cellar, snapshot), snapshot_result::damaged);
  EXPECT_EQ(door->visible, 1);
  std::string why;
  // check_snapshot reports the same refusal without applying anything and fills why with the
  // reason.
  EXPECT_FALSE(check_snapshot(cellar, reinterpret_cast<const unsigned char*>(snapshot.data()), snapshot.size(), &why));
  EXPECT_NE(why.find("another scene"), std::string::npos) << why;
  // The same bytes still restore into the scene they came from.
  EXPECT_EQ(restore(kitchen, snapshot), snapshot_result::restored);
}

// [SECTION] the user's saved game

class saved_game_user : public saved_game_test {
 protected:
  void SetUp() override {
    velmora_test::require_python();
    saved_game_test::SetUp();
    // save_game and load_game take no scene argument, yet the saved bytes equal
    // snapshot_of(scene); this fixture sets the scene as the screen's level_scene and the screen
    // as g_level_screen.
    scene = new test_scene();
    add(env.root(), "level", scene);
    a = add(scene, "a");
    screen = std::make_unique<s_menu_game_interface>();
    screen->level_scene = scene;
    g_level_screen = screen.get();
  }
  void TearDown() override {
    // The global is cleared before the screen it points to is destroyed.
    g_level_screen = nullptr;
    screen.reset();
  }

  test_scene* scene = nullptr;
  t_s_obj* a = nullptr;
  std::unique_ptr<s_menu_game_interface> screen;
};

TEST_F(saved_game_user, save_then_load_restores_the_level) {
  s_user_record user;
  a->visible = 0;
  user.save_game();
  ASSERT_TRUE(user.has_saved_game());
  // The user's held bytes are exactly what snapshot_of writes for the level scene.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(user.saved_game->buffer()), user.saved_game_length),
            snapshot_of(scene));
  a->visible = 1;
  // a was made visible after the save, so applying the snapshot brings it back to 0.
  user.load_game();
  EXPECT_EQ(a->visible, 0);
  // A restored saved game stays with the user.
  EXPECT_TRUE(user.has_saved_game());

  // A complete level leaves the user without one.
  screen->level_complete = 1;
  user.save_game();
  EXPECT_FALSE(user.has_saved_game());
}

TEST_F(saved_game_user, a_damaged_saved_game_is_dropped_and_the_profile_kept) {
  velmora_test::temp_dir folder;
  std::string damaged = snapshot_of(scene);
  // Dropping the last three bytes removes the flag byte and the last two characters of the scene's
  // end marker.
  damaged.resize(damaged.size() - 3);
  // One user, "Anna", at level 4 with the short snapshot as the saved game.
  const std::string file = velmora_test::profile(velmora_test::header(1, u"Anna", 1, 0, 0.5f, 0.7f),
                                                 velmora_test::record(u"Anna", 4, damaged));
  const std::string path = folder.write("profile.dat", file);
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.load(path.c_str()));
  // Pointed at the local store while the test runs and cleared before the store goes out of scope.
  g_profile_store = &store;
  s_user_record* user = store.current_user();
  ASSERT_TRUE(user->has_saved_game());
  a->visible = 0;
  velmora_test::log_capture log;
  user->load_game();
  EXPECT_FALSE(user->has_saved_game());
  // Only the saved game is dropped: the user's level stays 4 and a is not touched.
  EXPECT_EQ(user->level, 4);
  EXPECT_EQ(a->visible, 0);
  EXPECT_TRUE(log.contains("damaged"));
  // The whole profile file, as it was before loading, is kept beside it under the ".damaged"
  // suffix.
  std::ifstream kept(path + ".damaged", std::ios::binary);
  const std::string kept_bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept_bytes, file);
  g_profile_store = nullptr;
}

TEST_F(saved_game_user, a_snapshot_the_reader_would_refuse_is_never_kept) {
  a->visible = 0;
  s_user_record user;
  user.save_game();
  ASSERT_TRUE(user.has_saved_game());
  // The bytes of a sound save, compared after each poisoned save to show they were kept.
  const std::string previous(reinterpret_cast<const char*>(user.saved_game->buffer()), user.saved_game_length);
  a->visible = 1;

  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct poison {
    const char* what;
    void (*apply)(t_s_obj*, float, float);
    const char* why;
  };
  // Each case plants one value the reader would refuse; why is the word the single log line must
  // contain.
  const poison cases[] = {
      {"an endless duration", [](t_s_obj* n, float i, float) { n->duration = i; }, "non-finite"},
      {"a NaN rate", [](t_s_obj* n, float, float q) { n->rate = q; }, "non-finite"},
      {"a negative time", [](t_s_obj* n, float, float) { n->time = -1.0; }, "negative"},
      {"a NaN in the frame's translation", [](t_s_obj* n, float, float q) { n->current_frame.translation.x = q; },
       "frame"},
      {"an infinite colour", [](t_s_obj* n, float i, float) { n->current_frame.colour[2] = i; }, "frame"},
  };
  for (const poison& p : cases) {
    SCOPED_TRACE(p.what);
    // Gives a a sequence again, so its animation fields are written and carry the poisoned value.
    give_animation(a, e_engine::anim_state_stopped);
    p.apply(a, inf, nan);
    velmora_test::log_capture log;
    EXPECT_FALSE(user.save_game());
    ASSERT_TRUE(user.has_saved_game());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(user.saved_game->buffer()), user.saved_game_length), previous);
    ASSERT_EQ(log.lines().size(), 1u) << "one line says why";
    EXPECT_NE(log.lines()[0].find("previous saved game is kept"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(p.why), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("\"a\""), std::string::npos) << "names the node: " << log.lines()[0];
    // Reset after each case so the next one starts from sound values and holds only its own
    // poison.
    a->sequence = nullptr;
    a->duration = 0.0f;
    a->rate = 0.0f;
    a->time = 0.0;
    a->current_frame = e_gui::t_s_frame_object{};
  }
  // Without an earlier one the user simply has none.
  s_user_record fresh;
  give_animation(a, e_engine::anim_state_stopped);
  a->duration = inf;
  velmora_test::log_capture log;
  fresh.save_game();
  EXPECT_FALSE(fresh.has_saved_game());
  // A user with nothing to keep logs that it has no saved game.
  EXPECT_TRUE(log.contains("no saved game"));
  a->sequence = nullptr;
  a->duration = 0.0f;
  // Sound values save again.
  user.save_game();
  // a is visible now, so the new bytes differ from the ones saved with a hidden.
  EXPECT_NE(std::string(reinterpret_cast<const char*>(user.saved_game->buffer()), user.saved_game_length), previous);
}

// profile.dat's reader drops a saved game past its budget, so none is kept.
TEST_F(saved_game_user, a_snapshot_past_its_budget_is_not_kept) {
  const size_t budget = content_budgets::k_saved_game_bytes.limit;
  s_user_record user;
  // An initial sound save, so the over-budget case has an earlier saved game to keep.
  ASSERT_TRUE(user.save_game());
  // A node's name grows its record byte for byte.
  t_s_obj* named = add(scene, "n");
  // The size with the one-character name "n".
  const size_t base = snapshot_of(scene).size();
  const struct {
    const char* what;
    size_t bytes;
    bool kept;
  } cases[] = {{"at the budget", budget, true}, {"one byte past it", budget + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The name gets 1 + bytes − base characters, since "n" already counted for one: with base 300
    // and a target of 320 the name has 21 characters and the snapshot 320 bytes.
    named->name = std::string(1 + c.bytes - base, 'n');
    const std::string snapshot = snapshot_of(scene);
    ASSERT_EQ(snapshot.size(), c.bytes);
    const std::string before(reinterpret_cast<const char*>(user.saved_game->buffer()), user.saved_game_length);
    velmora_test::log_capture log;
    // True at the budget, false one byte past it.
    EXPECT_EQ(user.save_game(), c.kept);
    const std::string held(reinterpret_cast<const char*>(user.saved_game->buffer()), user.saved_game_length);
    // Past the budget the held bytes stay the earlier ones.
    EXPECT_EQ(held, c.kept ? snapshot : before);
    if (!c.kept) {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_TRUE(log.contains(content_budgets::k_saved_game_bytes.what)) << log.lines()[0];
      EXPECT_TRUE(log.contains("the previous saved game is kept")) << log.lines()[0];
    }
  }
}

TEST_F(saved_game_user, a_snapshot_of_another_level_is_dropped_and_the_profile_kept) {
  t_s_obj* other = add(env.root(), "other_level", new test_scene());
  add(other, "a")->visible = 0;
  // A snapshot whose root is "other_level" is stored in the profile while the level screen shows
  // "level".
  const std::string snapshot = snapshot_of(other);
  velmora_test::temp_dir folder;
  const std::string file = velmora_test::profile(velmora_test::header(1, u"Anna", 1, 0, 0.5f, 0.7f),
                                                 velmora_test::record(u"Anna", 4, snapshot));
  const std::string path = folder.write("profile.dat", file);
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.load(path.c_str()));
  g_profile_store = &store;
  s_user_record* user = store.current_user();
  velmora_test::log_capture log;
  user->load_game();
  // Loading drops the saved game and copies the profile file to ".damaged", as with a truncated
  // snapshot.
  EXPECT_FALSE(user->has_saved_game());
  EXPECT_EQ(a->visible, 1) << "the snapshot of \"other_level\" is not applied to \"level\"";
  std::ifstream kept(path + ".damaged", std::ios::binary);
  const std::string kept_bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept_bytes, file);
  g_profile_store = nullptr;
}

TEST_F(saved_game_user, a_saved_scene_name_must_be_one_plain_name) {
  // Parent references, both kinds of separator, an empty name and a lone dot are each refused.
  for (const char* name : {"..", "..\\..\\x", "a/b", "a\\b", "", "."}) {
    SCOPED_TRACE(name);
    velmora_test::log_capture log;
    EXPECT_FALSE(restore_active_scene(name));
    EXPECT_TRUE(log.contains("plain name"));
    // The level scene still has only "a", so no refused name added a child.
    EXPECT_EQ(scene->child_count, 1);
  }
  EXPECT_TRUE(is_plain_scene_name("loc_1_1"));
  // 260 characters is refused even though each one is a plain letter.
  EXPECT_FALSE(is_plain_scene_name(std::string(260, 'a')));
}

// [SECTION] a scene with a state block

// A level scene with a small block of its own: a count, then names that must
// each name a direct child (read_state checks that much without applying).
// Holding a child hides it until drop_held_object puts it back.
struct block_scene : s_game_basis {
  void on_activated(int) override {}
  // Returning true makes the flag byte after the tree 1, with this scene's block following it.
  bool has_state_block() const override { return true; }
  // A script answering the drop may set the goal: goal_on_drop stands for it.
  void drop_held_object() override {
    // Each call is counted so the save test can see it ran twice; the held node is shown again and
    // released.
    ++drops;
    if (held) held->visible = 1;
    held = nullptr;
    // The goal is set only when a text is given and a level screen exists.
    if (!goal_on_drop.empty() && g_level_screen) g_level_screen->goal_text = goal_on_drop;
  }
  bool write_state(s_mem_stream& stream) override {
    bool ok = stream.write_u32(static_cast<uint32_t>(names.size()));
    // Writing before the && keeps every name written even after an earlier write failed, while ok
    // still records the failure.
    for (const std::string& n : names) ok = stream.write_string(n) && ok;
    return ok;
  }
  bool read_state(s_mem_stream& stream, bool apply) override {
    uint32_t count = 0;
    // A count over eight is refused before the vector is sized, so a damaged count never sizes a
    // large vector.
    if (!stream.read_u32(count) || count > 8) return false;
    std::vector<std::string> read(count);
    for (std::string& n : read) {
      // Each name must name a direct child of this scene; the first miss refuses the whole block.
      if (!stream.read_string(n) || !t_s_obj::find_child(this, n.c_str())) return false;
    }
    // A check pass (apply false) reads and validates without keeping; checks and applies count the
    // two kinds of pass.
    if (apply) restored = read;
    ++(apply ? applies : checks);
    return true;
  }
  // names is what write_state writes, restored the names of the last applied block, held a node
  // hidden until the next drop.
  std::vector<std::string> names;
  std::vector<std::string> restored;
  t_s_obj* held = nullptr;
  std::wstring goal_on_drop;
  int drops = 0;
  int checks = 0;
  int applies = 0;
};

// The block scene "level" under a level screen that shows it, with children
// "a" and "b" and the child game "plate" (not saved).
class saved_game_block : public saved_game_test {
 protected:
  void SetUp() override {
    velmora_test::require_python();
    saved_game_test::SetUp();
    scene = new block_scene();
    add(env.root(), "level", scene);
    a = add(scene, "a");
    b = add(scene, "b");
    // A test_scene child; one test names it as the active scene in the level part.
    plate = new test_scene();
    add(scene, "plate", plate);
    plate->visible = 0;
    // The names are in reverse child order; the round trip checks they come back in the order
    // written.
    scene->names = {"b", "a"};
    screen = std::make_unique<s_menu_game_interface>();
    screen->level_scene = scene;
    // The level screen starts with the level scene itself active.
    screen->active_scene = scene;
    g_level_screen = screen.get();
  }
  void TearDown() override {
    g_level_screen = nullptr;
    screen.reset();
  }

  // Where the scene's own record ends: its name, then the size field counts
  // from itself to the end.
  static size_t record_end(const std::string& bytes) {
    // For "level": the size field sits at 4 + 5 = 9, and the record ends at 9 plus the value found
    // there.
    const size_t size_at = 4 + u32_at(bytes, 0);
    return size_at + u32_at(bytes, size_at);
  }

  block_scene* scene = nullptr;
  t_s_obj* a = nullptr;
  t_s_obj* b = nullptr;
  test_scene* plate = nullptr;
  std::unique_ptr<s_menu_game_interface> screen;
};

TEST_F(saved_game_block, the_block_and_the_level_part_follow_the_tree_and_come_back) {
  // "ключ": code units above one byte. The goal is the one the drop left.
  screen->goal_text = L"goal before the drop";
  scene->goal_on_drop = L"Find the \u043A\u043B\u044E\u0447";
  // Phase 3 and plate as the active scene make each part of the level state differ from what the
  // load later starts with.
  screen->tutorial_phase = 3;
  screen->active_scene = plate;
  a->visible = 0;
  // a is held and hidden; the drop before the tree shows it again, so the snapshot records it
  // visible.
  scene->held = a;
  s_user_record user;
  user.save_game();
  ASSERT_TRUE(user.has_saved_game());
  const std::string bytes(reinterpret_cast<const char*>(user.saved_game->buffer()), user.saved_game_length);
  EXPECT_EQ(scene->drops, 2) << "before the tree and again after it";
  EXPECT_EQ(scene->checks, 1) << "the save reads its own block back before it keeps it";
  EXPECT_EQ(a->visible, 1);

  size_t at = record_end(bytes);
  ASSERT_LT(at, bytes.size());
  EXPECT_EQ(bytes[at], 1) << "the state-block flag";
  at += 1;
  // The scene's block as it wrote it.
  EXPECT_EQ(u32_at(bytes, at), 2u);
  EXPECT_EQ(bytes.substr(at + 4, 5), std::string("\x01\x00\x00\x00" "b", 5));
  EXPECT_EQ(bytes.substr(at + 9, 5), std::string("\x01\x00\x00\x00" "a", 5));
  at += 14;
  // Goal: 13 code units of two bytes each, little-endian.
  ASSERT_EQ(u32_at(bytes, at), 13u);
  // 'F' is unit 0; unit 9, 0x043A, sits at at + 4 + 18 and unit 12, 0x0447, at at + 4 + 24, so 13
  // units take 26 bytes.
  EXPECT_EQ(bytes.substr(at + 4, 2), std::string("F\0", 2));
  EXPECT_EQ(bytes.substr(at + 22, 2), std::string("\x3A\x04", 2));
  EXPECT_EQ(bytes.substr(at + 28, 2), std::string("\x47\x04", 2));
  at += 4 + 26;
  // The active scene's name, "plate", as a length and its text.
  EXPECT_EQ(u32_at(bytes, at), 5u);
  EXPECT_EQ(bytes.substr(at + 4, 5), "plate");
  at += 9;
  // The tutorial phase, 3, as a u32.
  EXPECT_EQ(u32_at(bytes, at), 3u);
  EXPECT_EQ(at + 4, bytes.size()) << "the tutorial phase ends the snapshot";

  // The level as on_create leaves it, then the saved game on top.
  scene->goal_on_drop.clear();
  a->visible = 0;
  screen->goal_text = L"goal of on_create";
  screen->tutorial_phase = 0;
  screen->active_scene = scene;
  screen->balloon_shown = 0;
  user.load_game();
  EXPECT_TRUE(user.has_saved_game());
  EXPECT_EQ(a->visible, 1);
  // The load checks the block once more and applies it once: checks goes from 1 to 2 and applies
  // to 1.
  EXPECT_EQ(scene->checks, 2);
  EXPECT_EQ(scene->applies, 1);
  EXPECT_EQ(scene->restored, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(screen->goal_text, L"Find the \u043A\u043B\u044E\u0447");
  EXPECT_EQ(screen->balloon_shown, 1) << "the goals balloon opens with the restored goal";
  EXPECT_EQ(screen->tutorial_phase, 3);
  // (A screen without its controls keeps its active scene itself.)
  EXPECT_EQ(plate->activated, 1) << "the saved active game is opened again";
  EXPECT_EQ(plate->visible, 1);
}

TEST_F(saved_game_block, a_damaged_block_or_level_part_is_refused_before_anything_is_applied) {
  screen->goal_text = L"goal";
  screen->tutorial_phase = 2;
  const std::string good = snapshot_of(scene);
  // Past the tree come the flag byte, the 14-byte block, the goal "goal" as count 4 and 8 bytes,
  // then the active scene's name.
  const size_t block_at = record_end(good) + 1;
  const size_t goal_at = block_at + 14;
  const size_t name_at = goal_at + 4 + 8;
  // Every value now differs from the snapshot's, so any partial apply shows.
  a->visible = 0;
  screen->goal_text = L"other";
  screen->tutorial_phase = 7;
  const std::string before = fingerprint(scene);

  struct damage {
    std::string what;
    std::string bytes;
  };
  std::vector<damage> cases;
  // Every length from the tree's end up to one byte short, so the tree is whole while the block
  // and level part are cut.
  for (size_t n = record_end(good); n < good.size(); ++n) cases.push_back({"truncated", good.substr(0, n)});
  cases.push_back({"one byte more", good + '\0'});
  auto changed = [&good](auto edit) {
    std::string bytes = good;
    edit(bytes);
    return bytes;
  };
  // block_at + 8 is the first name's only character; "b" becomes "z", which names no child.
  cases.push_back({"block names no child", changed([&](std::string& x) { x[block_at + 8] = 'z'; })});
  // Nine is over read_state's limit of eight.
  cases.push_back({"block count 9", changed([&](std::string& x) { put_u32(x, block_at, 9); })});
  cases.push_back({"goal count past the end", changed([&](std::string& x) { put_u32(x, goal_at, 0x7FFFFFFFu); })});
  // The goal has four units; reading five shifts every later field by two bytes.
  cases.push_back({"goal count one more", changed([&](std::string& x) { put_u32(x, goal_at, 5); })});
  // Length 2 and "..": the string shrinks by three bytes so all later fields still line up, and
  // only the plain-name rule can refuse it.
  cases.push_back({"scene name not plain", changed([&](std::string& x) {
                     put_u32(x, name_at, 2);
                     x.replace(name_at + 4, 5, "..");
                   })});
  cases.push_back({"scene name length past the end", changed([&](std::string& x) { put_u32(x, name_at, 900); })});
  for (const damage& d : cases) {
    SCOPED_TRACE(d.what + ", " + std::to_string(d.bytes.size()) + " bytes");
    EXPECT_EQ(restore(scene, d.bytes), snapshot_result::damaged);
    ASSERT_EQ(fingerprint(scene), before);
    // Even a block read_state accepts is not applied when a later part fails.
    EXPECT_EQ(scene->applies, 0);
    EXPECT_EQ(screen->goal_text, L"other");
    EXPECT_EQ(screen->tutorial_phase, 7);
  }
  // The flag of a plain scene on this one: the tree alone, the block untouched.
  std::string plain = good.substr(0, record_end(good));
  plain += '\0';
  // Flag 0 after the tree: the tree is restored and read_state is never asked to apply.
  EXPECT_EQ(restore(scene, plain), snapshot_result::restored);
  EXPECT_EQ(scene->applies, 0);
  EXPECT_EQ(screen->goal_text, L"other");
  EXPECT_EQ(a->visible, 1);

  // And the good one, read back into the level part the caller asked for.
  s_level_state level;
  EXPECT_EQ(restore_snapshot(scene, reinterpret_cast<const unsigned char*>(good.data()), good.size(), &level),
            snapshot_result::restored);
  EXPECT_EQ(scene->applies, 1);
  EXPECT_EQ(level.goal_text, L"goal");
  // The level part names the active scene, set to the level scene in SetUp.
  EXPECT_EQ(level.active_scene, "level");
  EXPECT_EQ(level.tutorial_phase, 2);
  // The screen's phase also ends at 2.
  EXPECT_EQ(screen->tutorial_phase, 2);
}

TEST_F(saved_game_block, a_damaged_block_through_the_user_is_dropped_and_the_profile_kept) {
  velmora_test::temp_dir folder;
  std::string damaged = snapshot_of(scene);
  damaged.pop_back();  // the tutorial phase is a byte short
  const std::string file = velmora_test::profile(velmora_test::header(1, u"Anna", 1, 0, 0.5f, 0.7f),
                                                 velmora_test::record(u"Anna", 2, damaged));
  const std::string path = folder.write("profile.dat", file);
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.load(path.c_str()));
  g_profile_store = &store;
  s_user_record* user = store.current_user();
  ASSERT_TRUE(user->has_saved_game());
  a->visible = 0;
  velmora_test::log_capture log;
  user->load_game();
  EXPECT_FALSE(user->has_saved_game());
  EXPECT_EQ(a->visible, 0);
  // The block is not applied, like the tree.
  EXPECT_EQ(scene->applies, 0);
  EXPECT_TRUE(log.contains("damaged"));
  EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
  g_profile_store = nullptr;
}

// [SECTION] dump

TEST_F(saved_game_test, the_dump_prints_full_addresses) {
  t_s_obj* scene = add(env.root(), "s");
  t_s_obj* c = add(scene, "c");
  velmora_test::log_capture log;
  dump_object_tree(env.gui(), scene);
  char line[128];
  EXPECT_TRUE(log.contains(">TREE OF OBJECTS DUMP:"));
  // Formatted with %p from the same pointers, so each address must appear in full; the scene's
  // line is indented three spaces and its child's five.
  std::snprintf(line, sizeof line, "   *-->OBJECT:s address %p", static_cast<void*>(scene));
  EXPECT_TRUE(log.contains(line)) << line;
  std::snprintf(line, sizeof line, "     *-->OBJECT:c address %p", static_cast<void*>(c));
  EXPECT_TRUE(log.contains(line)) << line;
  // c's parent field shows the scene's address.
  std::snprintf(line, sizeof line, "p_parent:         %p", static_cast<void*>(scene));
  EXPECT_TRUE(log.contains(line)) << line;
}

}  // namespace
