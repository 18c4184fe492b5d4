// Key-frame animation on GUI nodes: the animations-file reader and its
// failures, event order for once and loop play at different rates, stop with
// and without a last frame, linear and cosine interpolation, sheet cells,
// held keys and the degenerate durations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/anim_track.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "tests/support/log_capture.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;
using e_engine::anim_mode_loop;
using e_engine::anim_mode_once;
using e_gui::t_s_obj;

// Every code the node sees: its own on_event calls (frame events included)
// and what reaches its parent.
class recording_node : public t_s_obj {
 public:
  // Records each code before passing it to the base, so whatever the base forwards to the parent
  // still happens. The tests see codes here that never reach the parent.
  void on_event(int code) override {
    events.push_back(code);
    t_s_obj::on_event(code);
  }
  std::vector<int> events;
};

class recording_parent : public t_s_obj {
 public:
  // Code and sender are kept in step, so senders[i] is the node that raised codes[i].
  void on_child_event(int code, t_s_obj* sender) override {
    codes.push_back(code);
    senders.push_back(sender);
  }
  std::vector<int> codes;
  std::vector<t_s_obj*> senders;
};

// The file holds seven distinct names. fade and ease change only the first colour value, from 0 to
// 255, and ease has type 1 on its first key. dup appears twice and only its first copy is kept.
// <other /> is not a sequence, and the file still loads.
const char* const k_file =
    "<animations cnt=\"1\">\n"
    " <sequence name=\"fade\" cnt=\"1\"><track cnt=\"2\">"
    "<f t=\"0\" c=\"0,255,255,255\"/><f t=\"1\" c=\"255,255,255,255\"/></track></sequence>\n"
    " <sequence name=\"ease\" cnt=\"1\"><track cnt=\"2\">"
    "<f t=\"0\" c=\"0,255,255,255\" type=\"1\"/><f t=\"1\" c=\"255,255,255,255\"/></track></sequence>\n"
    " <sequence name=\"sheet\" cnt=\"1\"><track cnt=\"1\" d=\"0.1\" bfa=\"1\"><f t=\"0\" col=\"8\"/></track>"
    "</sequence>\n"
    " <sequence name=\"hide\" cnt=\"1\"><track cnt=\"2\"><f t=\"0\" v=\"0\"/><f t=\"1\" v=\"1\"/></track></sequence>\n"
    " <sequence name=\"dup\" cnt=\"1\"><track cnt=\"1\"><f t=\"0\" a=\"1\"/></track></sequence>\n"
    " <sequence name=\"dup\" cnt=\"1\"><track cnt=\"1\"><f t=\"0\" a=\"2\"/></track></sequence>\n"
    " <sequence name=\"single\" cnt=\"1\"><track cnt=\"1\"><f t=\"0\" tr=\"5,6\"/></track></sequence>\n"
    " <sequence name=\"short\" cnt=\"1\"><track cnt=\"2\"><f t=\"0\" tr=\"0,0\"/><f t=\"0.5\" tr=\"10,0\"/></track>"
    "</sequence>\n"
    " <other />\n"
    "</animations>\n";

class AnimPlayer : public testing::Test {
 protected:
  // g_app is set first. The root then exists before the file is loaded and before parent is
  // attached under it and node under parent.
  AnimPlayer() {
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.anim_player = new s_anim_player();
    EXPECT_TRUE(gui().create_root());
    EXPECT_TRUE(player().load_from_memory(k_file, std::string(k_file).size(), "anims.xml"));
    parent = new recording_parent();
    node = new recording_node();
    EXPECT_TRUE(s_gui_manager::attach_child(gui().root, parent));
    EXPECT_TRUE(s_gui_manager::attach_child(parent, node));
  }
  // Shutdown runs while g_app still points at app, and only then is g_app cleared.
  ~AnimPlayer() override {
    app.shutdown();
    e_engine::g_app = nullptr;
  }

  s_gui_manager& gui() { return *app.gui_manager; }
  s_anim_player& player() { return *app.anim_player; }
  // Frame events raised by step n (1-based) of steps update steps of 10 ms.
  std::vector<int> frame_steps(int steps) {
    std::vector<int> at;
    for (int i = 1; i <= steps; ++i) {
      node->events.clear();
      gui().update(10);
      for (int code : node->events) {
        if (code == e_gui::anim_event_frame) at.push_back(i);
      }
    }
    return at;
  }
  // The fade and ease keys change only this value.
  float alpha() const { return node->current_frame.colour[0]; }

  app_type app;
  recording_parent* parent = nullptr;
  recording_node* node = nullptr;
};

TEST_F(AnimPlayer, OnceAtRateHundredRaisesOneFrameEachStepAndEndsInTheStepReachingTheDuration) {
  // The arguments are node, duration in seconds, sequence name, mode and rate. The play itself
  // raises 23 then 20 on the node and sets the first key's values at once.
  ASSERT_TRUE(app.play_anim(node, 1.0f, "fade", anim_mode_once, 100));
  EXPECT_EQ(node->events, (std::vector<int>{23, 20}));
  EXPECT_EQ(parent->codes, (std::vector<int>{20}));
  EXPECT_EQ(parent->senders[0], node);
  EXPECT_FLOAT_EQ(alpha(), 0);

  // Steps 1 to 99 reach 990 ms, short of the one-second duration, and each raises one 23 and
  // nothing else.
  for (int step = 1; step <= 99; ++step) {
    node->events.clear();
    gui().update(10);
    ASSERT_EQ(node->events, std::vector<int>{23}) << "step " << step;
  }
  node->events.clear();
  // The 100th step reaches exactly 1000 ms. It raises a last 23, then 22 on the node and at the
  // parent, leaves alpha at the last key and stops the node.
  gui().update(10);
  EXPECT_EQ(node->events, (std::vector<int>{23, 22}));
  EXPECT_EQ(parent->codes, (std::vector<int>{20, 22}));
  EXPECT_FLOAT_EQ(alpha(), 255);
  EXPECT_EQ(node->state, e_engine::anim_state_stopped);
  node->events.clear();
  // A stopped node raises nothing on later updates.
  gui().update(10);
  EXPECT_TRUE(node->events.empty());
}

TEST_F(AnimPlayer, OnceAtRateTenRaisesFramesEveryHundredMilliseconds) {
  ASSERT_TRUE(app.play_anim(node, 1.0f, "fade", anim_mode_once, 10));
  // Ticks ceil(t * 10) rise at 10 ms, 110 ms, ... 910 ms; the end at 1000 ms
  // adds its last frame.
  EXPECT_EQ(frame_steps(100), (std::vector<int>{1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 100}));
  EXPECT_EQ(parent->codes, (std::vector<int>{20, 22}));
}

TEST_F(AnimPlayer, LoopWrapsWithLoopedAndKeepsTheRemainder) {
  ASSERT_TRUE(app.play_anim(node, 1.0f, "fade", anim_mode_loop, 100));
  // 125 steps of 10 ms make 1.25 s. One wrap raises 24 at the parent, and time keeps the 0.25 s
  // past it, so alpha is 0.25 × 255 = 63.75.
  for (int i = 0; i < 125; ++i) gui().update(10);
  EXPECT_EQ(parent->codes, (std::vector<int>{20, 24}));
  EXPECT_NEAR(node->time, 0.25, 1e-9);
  EXPECT_NEAR(alpha(), 63.75f, 1e-3);
  EXPECT_EQ(node->state, e_engine::anim_state_playing);
}

// Lengths that are not exact in binary loop once per cycle: 0.05 s is a little
// over 50 ms as a float, 0.3 s a little over 300 ms.
TEST_F(AnimPlayer, ALoopReportsOneLoopPerCycleWhateverItsLength) {
  // 0.05 s over 20 steps is 200 ms, so four cycles. 0.3 s over 900 ms gives three, 0.07 s over 700
  // ms gives ten, and 1 s over 2.5 s gives two.
  const struct {
    float seconds;
    int steps;
    int loops;
  } cases[] = {{0.05f, 20, 4}, {0.3f, 90, 3}, {0.07f, 70, 10}, {1.0f, 250, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Clearing here makes each case count only its own loop codes.
    parent->codes.clear();
    ASSERT_TRUE(app.play_anim(node, c.seconds, "fade", anim_mode_loop, 100));
    for (int i = 0; i < c.steps; ++i) gui().update(10);
    int loops = 0;
    for (int code : parent->codes) loops += code == e_gui::anim_event_looped ? 1 : 0;
    EXPECT_EQ(loops, c.loops);
    // After each wrap, time stays below the duration.
    EXPECT_LT(node->time, c.seconds);
  }
}

TEST_F(AnimPlayer, StopOutsideZeroToOneEndsWithoutALastFrame) {
  ASSERT_TRUE(app.play_anim(node, 2.0f, "fade", anim_mode_loop, 100));
  node->events.clear();
  // stop works on the player's current_node, so current_node is pointed at the node first.
  player().current_node = node;
  // An argument outside 0 to 1 ends with 22 alone and leaves alpha where the play put it.
  player().stop(-1);
  EXPECT_EQ(node->events, std::vector<int>{22});
  EXPECT_FLOAT_EQ(alpha(), 0);

  ASSERT_TRUE(app.play_anim(node, 2.0f, "fade", anim_mode_once, 100));
  node->events.clear();
  player().current_node = node;
  // 0.5 is a position within the sequence. A last frame at half way sets alpha to 127.5 before 22,
  // and the sequence's ref count drops to 0.
  player().stop(0.5f);
  EXPECT_EQ(node->events, (std::vector<int>{23, 22}));
  EXPECT_FLOAT_EQ(alpha(), 127.5f);
  EXPECT_EQ(node->sequence->ref.count, 0);
  // A stopped node ignores a second stop.
  node->events.clear();
  // current_node still points at the node, which is already stopped.
  player().stop(0.5f);
  EXPECT_TRUE(node->events.empty());
}

TEST_F(AnimPlayer, CosineEaseAndLinearValues) {
  struct row {
    const char* sequence;
    double time;
    float alpha;
  };
  // (1 - cos(x pi)) / 2 * 255: 127.5 at 0.5 and 37.35 at 0.25.
  const row rows[] = {{"ease", 0.5, 127.5f}, {"ease", 0.25, 37.347f}, {"fade", 0.25, 63.75f}, {"ease", 1.0, 255}};
  for (const row& r : rows) {
    ASSERT_TRUE(app.play_anim(node, 1.0f, r.sequence, anim_mode_once, 100));
    // time is set directly, and evaluate(0) computes track 0 at that time with no update step.
    node->time = r.time;
    player().current_node = node;
    EXPECT_TRUE(player().evaluate(0));
    EXPECT_NEAR(alpha(), r.alpha, 0.01f) << r.sequence << " at " << r.time;
  }
  player().current_node = node;
  EXPECT_FALSE(player().evaluate(1));  // the sequence has one track
  EXPECT_FALSE(player().evaluate(-1));
}

TEST_F(AnimPlayer, SheetTracksStepTheCellByTime) {
  ASSERT_TRUE(app.play_anim(node, 2.0f, "sheet", anim_mode_once, 100));
  struct row {
    double time;
    float column;
  };
  // d = 0.1 s per cell over 8 columns: cell floor(t / 0.1) mod 8, 1-based.
  const row rows[] = {{0.0, 1}, {0.35, 4}, {0.75, 8}, {0.85, 1}};
  // With d = 0.1, 0.35 s is cell 3, shown as 4. 0.85 s is cell 8, which wraps to 0 and shows as 1.
  for (const row& r : rows) {
    node->time = r.time;
    player().current_node = node;
    ASSERT_TRUE(player().evaluate(0));
    EXPECT_FLOAT_EQ(node->current_frame.column, r.column) << r.time;
    EXPECT_FLOAT_EQ(node->current_frame.row, 1);
  }
  // Counts below one count as one cell.
  e_gui::t_s_frame_object frame;
  frame.column = 0;
  frame.row = -3;
  // 0.55 / 0.1 is cell 5. A column count of 0 counts as one, so the column is 1, and the row of -3
  // becomes 1 as well.
  e_engine::t_s_anim_track::set_sheet_cell(0.55, 0.1f, &frame);
  EXPECT_FLOAT_EQ(frame.column, 1);
  EXPECT_FLOAT_EQ(frame.row, 1);
}

TEST_F(AnimPlayer, AHidingFirstKeyHidesTheNodeForGood) {
  // The first key has v 0, so the play hides the node at once.
  ASSERT_TRUE(app.play_anim(node, 0.5f, "hide", anim_mode_once, 100));
  EXPECT_EQ(node->visible, 0);
  // 600 ms runs past the 0.5 s duration to the last key, which has v 1.
  for (int i = 0; i < 60; ++i) {
    gui().update(10);
    node->update_render_state();
  }
  // The frame ends visible, yet the node stays hidden after update_render_state.
  EXPECT_EQ(node->current_frame.visible, 1);
  EXPECT_EQ(node->visible, 0);
}

TEST_F(AnimPlayer, KeysHoldPastTheLastOneAndAnExactHitKeepsTheNodesQuad) {
  ASSERT_TRUE(app.play_anim(node, 1.0f, "single", anim_mode_once, 100));
  // The only key, at t 0 with tr 5,6, sets the translation as soon as the play starts.
  EXPECT_FLOAT_EQ(node->current_frame.translation.x, 5);
  // 0.7 s is past the only key, which holds.
  node->time = 0.7;
  player().current_node = node;
  ASSERT_TRUE(player().evaluate(0));
  EXPECT_FLOAT_EQ(node->current_frame.translation.x, 5);
  EXPECT_FLOAT_EQ(node->current_frame.translation.y, 6);

  ASSERT_TRUE(app.play_anim(node, 1.0f, "short", anim_mode_once, 100));
  // Half way between the keys at 0 s (x 0) and 0.5 s (x 10) gives 5.
  node->time = 0.25;
  player().current_node = node;
  ASSERT_TRUE(player().evaluate(0));
  EXPECT_FLOAT_EQ(node->current_frame.translation.x, 5);
  // Held past the last key and hit exactly on one: the key's record, but
  // the screen quad stays the node's own (keys record none).
  node->current_frame.quad = s_corner_quad{1, 2, 3, 4, 5, 6, 7, 8};
  // 0.8 s is past the last key and 0.5 s falls exactly on it; both give x 10.
  for (double time : {0.8, 0.5}) {
    node->time = time;
    ASSERT_TRUE(player().evaluate(0));
    EXPECT_FLOAT_EQ(node->current_frame.translation.x, 10) << time;
    EXPECT_FLOAT_EQ(node->current_frame.quad.x0, 1) << time;
    EXPECT_FLOAT_EQ(node->current_frame.quad.y3, 8) << time;
  }
}

TEST_F(AnimPlayer, ADurationOfZeroEndsAtTheFirstStepOnTheLastKey) {
  for (int mode : {anim_mode_once, anim_mode_loop}) {
    parent->codes.clear();
    // A zero duration ends at the first update in both modes. The loop raises no wrap and ends
    // like once.
    ASSERT_TRUE(app.play_anim(node, 0.0f, "fade", mode, 100));
    gui().update(10);
    EXPECT_EQ(parent->codes, (std::vector<int>{20, 22})) << mode;
    EXPECT_FLOAT_EQ(alpha(), 255) << mode;
  }
}

TEST_F(AnimPlayer, UnknownNamesPlayNothingAndDuplicatesKeepTheFirst) {
  // An unknown name returns false and raises no code.
  EXPECT_FALSE(app.play_anim(node, 1.0f, "missing", anim_mode_once, 100));
  EXPECT_TRUE(node->events.empty());
  EXPECT_EQ(node->state, e_engine::anim_state_stopped);
  ASSERT_TRUE(app.play_anim(node, 1.0f, "dup", anim_mode_once, 100));
  // The first dup has a 1, which sets the angle.
  EXPECT_FLOAT_EQ(node->current_frame.angle, 1);
  // The file has seven distinct names, counting dup once.
  EXPECT_EQ(player().size(), 7u);
}

TEST_F(AnimPlayer, DeletingAPlayingNodeDropsItsReferenceWithoutEvents) {
  ASSERT_TRUE(app.play_anim(node, 1.0f, "fade", anim_mode_loop, 100));
  e_engine::t_s_anim_sequence* fade = player().find("fade");
  // Playing takes one reference on the sequence.
  EXPECT_EQ(fade->ref.count, 1);
  parent->codes.clear();
  app.delete_later(node);
  // delete_later queues the node and flush_deleted removes it. The reference is dropped with no
  // code at the parent, and current_node no longer points at the node.
  gui().flush_deleted();
  // The node is gone, so the fixture must not touch it.
  node = nullptr;
  EXPECT_EQ(fade->ref.count, 0);
  EXPECT_TRUE(parent->codes.empty());
  EXPECT_EQ(player().current_node, nullptr);
}

TEST(AnimFile, BadFilesFailAndKeepTheSequencesBeforeTheFault) {
  struct row {
    const char* what;
    const char* xml;
  };
  // The first three rows fail at the root: another name, no cnt, cnt 0. Each later row puts a good
  // sequence with cnt 0 before the bad one.
  const row rows[] = {
      {"root", "<anims cnt=\"1\"/>"},
      {"no cnt", "<animations />"},
      {"cnt 0", "<animations cnt=\"0\"/>"},
      {"track without cnt",
       "<animations cnt=\"1\"><sequence name=\"good\" cnt=\"0\"/><sequence name=\"bad\" cnt=\"1\"><track />"
       "</sequence></animations>"},
      {"missing track",
       "<animations cnt=\"1\"><sequence name=\"good\" cnt=\"0\"/><sequence name=\"bad\" cnt=\"2\">"
       "<track cnt=\"0\"/></sequence></animations>"},
      {"not a track",
       "<animations cnt=\"1\"><sequence name=\"good\" cnt=\"0\"/><sequence name=\"bad\" cnt=\"1\"><f />"
       "</sequence></animations>"},
      {"missing key",
       "<animations cnt=\"1\"><sequence name=\"good\" cnt=\"0\"/><sequence name=\"bad\" cnt=\"1\">"
       "<track cnt=\"2\"><f /></track></sequence></animations>"},
      {"negative count",
       "<animations cnt=\"1\"><sequence name=\"good\" cnt=\"0\"/><sequence name=\"bad\" cnt=\"-1\"/>"
       "</animations>"},
      {"negative key count",
       "<animations cnt=\"1\"><sequence name=\"good\" cnt=\"0\"/><sequence name=\"bad\" cnt=\"1\">"
       "<track cnt=\"-2\"/></sequence></animations>"},
  };
  for (const row& r : rows) {
    velmora_test::log_capture log;
    s_anim_player player;
    // Every row fails, and bad is never kept.
    EXPECT_FALSE(player.load_from_memory(r.xml, std::string(r.xml).size(), "broken.xml")) << r.what;
    EXPECT_EQ(player.find("bad"), nullptr) << r.what;
    // One line of the loader's own (the XML reader may add one of its own).
    int anim_lines = 0;
    // Lines containing ANIM are the loader's, and each must quote broken.xml; the XML reader's own
    // lines are not counted.
    for (const std::string& line : log.lines()) {
      if (line.find("ANIM") != std::string::npos) {
        ++anim_lines;
        EXPECT_NE(line.find("broken.xml"), std::string::npos) << line;
      }
    }
    EXPECT_EQ(anim_lines, 1) << r.what;
    // A sequence read before the fault stays loaded.
    if (std::string(r.xml).find("good") != std::string::npos) {
      EXPECT_NE(player.find("good"), nullptr) << r.what;
    }
  }
  velmora_test::log_capture log;
  s_anim_player player;
  // A missing file fails with a line naming its path.
  EXPECT_FALSE(player.load_file("no\\such\\file.xml"));
  EXPECT_TRUE(log.contains("no\\such\\file.xml"));
}

TEST(AnimFile, KeyFrameAttributesAndTheirMalformedForms) {
  const std::string xml =
      "<f a=\"0.5\" tr=\"1,2\" s=\"3\" pp=\"4,5\" t=\"0.25\" col=\"3.9\" row=\"2\" v=\"yes\" c=\"10,20,30,40\" "
      "rc_dt=\"1,2,3,4,5,6,7,8\" type=\"1\"/>";
  s_xml_document document;
  ASSERT_TRUE(document.load_from_memory(xml.data(), xml.size()));
  e_gui::t_s_frame_object frame;
  // load_key_frame fills the frame from one <f> element's attributes.
  e_engine::load_key_frame(*document.root(), &frame);
  EXPECT_FLOAT_EQ(frame.angle, 0.5f);
  // tr 1,2 gives the translation.
  EXPECT_FLOAT_EQ(frame.translation.y, 2);
  EXPECT_FLOAT_EQ(frame.scale.x, 1);  // one number: back to the default 1, 1
  EXPECT_FLOAT_EQ(frame.scale.y, 1);
  // pp 4,5 sets the pivot offset.
  EXPECT_FLOAT_EQ(frame.pivot_offset.x, 4);
  EXPECT_FLOAT_EQ(frame.time, 0.25f);
  EXPECT_FLOAT_EQ(frame.column, 3);  // integers only
  EXPECT_FLOAT_EQ(frame.row, 2);
  EXPECT_EQ(frame.visible, 0);  // only "1" is visible
  // c gives the four colour values in order.
  EXPECT_FLOAT_EQ(frame.colour[0], 10);
  EXPECT_FLOAT_EQ(frame.colour[3], 40);
  // rc_dt takes eight numbers, and the last goes to y3.
  EXPECT_FLOAT_EQ(frame.corner_offsets.y3, 8);
  // type 1 sets the ease.
  EXPECT_EQ(frame.ease, 1);
}

}  // namespace
