// The GUI node and its walks without a window: number-list parsing, the point
// test, the transform order, colour inheritance and fading, visibility, the
// draw walk on the recording renderer, hover and focus, the common attributes,
// and the deletion queue with its double-queue and full-parent cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui/anim_track.h"
#include "testkit/recording_graph.h"
#include "tests/support/hostile_numbers.h"
#include "tests/support/log_capture.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;
using e_gui::t_s_obj;

// Points at the running GuiTree test's trace and is null otherwise; probe::note checks it, so
// notes made after the fixture is gone are dropped.
std::vector<std::string>* g_trace = nullptr;
// Counts probe destructor runs; the fixture resets it to zero so each deletion test counts only
// its own nodes.
int g_destroyed = 0;

// A node that reports what happens to it into g_trace and draws one filled
// rectangle in its colour.
class probe : public t_s_obj {
 public:
  // Type code 0; take defaults to 1, so a probe accepts focus unless a test passes 0 or later
  // clears takes.
  explicit probe(const char* n, int take = 1) : t_s_obj(0), takes(take) { name = n; }
  ~probe() override { ++g_destroyed; }
  void draw() override {
    note("draw");
    // The colour set here is what the draw test reads back as the first vertex's diffuse value, so
    // a change in colour_word shows up there.
    g_graph->colour = colour_word();
    g_graph->fill_rect({current_frame.quad.x1, current_frame.quad.y1, current_frame.quad.x2, current_frame.quad.y2});
  }
  void draw_after_children() override { note("after"); }
  void on_focus_lost() override { note("lost"); }
  void on_focus_gained() override { note("gained"); }
  void on_shown() override { note("shown"); }
  void on_hidden() override { note("hidden"); }
  // Notes first, then queues queue_on_release before the base release runs; the flush test uses
  // this to queue a node while a flush is already under way.
  void release() override {
    note("release");
    if (queue_on_release) application->delete_later(queue_on_release);
    t_s_obj::release();
  }
  // Both answers are plain fields so a test can make a node refuse focus (takes 0) or hold on to
  // it as if pressed (releases 0).
  int can_take_focus() override { return takes; }
  int can_release_focus() override { return releases; }

  void note(const char* what) {
    if (g_trace) g_trace->push_back(name + ":" + what);
  }

  int takes;
  int releases = 1;
  t_s_obj* queue_on_release = nullptr;
};

// An application that was never started, holding a GUI manager and an
// animation player as start would make them; its shutdown deletes both.
class GuiTree : public testing::Test {
 protected:
  // g_app is set before the manager is built so code reaching the application through the global
  // finds this one; create_root gives the tree its root before any add.
  GuiTree() {
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.anim_player = new s_anim_player();
    EXPECT_TRUE(app.gui_manager->create_root());
    g_trace = &trace;
    g_destroyed = 0;
  }
  // shutdown deletes the manager, the player and the whole tree; the globals are cleared
  // afterwards so a later test never sees this fixture's pointers.
  ~GuiTree() override {
    app.shutdown();
    g_trace = nullptr;
    e_engine::g_app = nullptr;
  }

  s_gui_manager& gui() { return *app.gui_manager; }
  t_s_obj* root() { return app.gui_manager->root; }

  // A probe with the rectangle left..right by top..bottom, attached to parent.
  probe* add(t_s_obj* parent, const char* name, float left, float top, float right, float bottom, int take = 1) {
    auto* node = new probe(name, take);
    // Corner order is bottom-left, top-left, bottom-right, top-right, with y growing downward:
    // corner 1 is (left, top) and corner 3 is (right, top).
    node->local_quad = s_corner_quad{left, bottom, left, top, right, bottom, right, top};
    // Copied into the current frame so drawing and hit tests see the rectangle before any update
    // has run.
    node->current_frame.quad = node->local_quad;
    EXPECT_TRUE(s_gui_manager::attach_child(parent, node));
    node->on_built();
    return node;
  }

  velmora_test::recording_graph graph;
  app_type app;
  std::vector<std::string> trace;
};

// [number lists]

TEST(GuiNumberLists, CommaCountsDecideAndStrayCharactersAreSkipped) {
  // A list is accepted only with exactly seven commas, so six or eight fail even though each
  // number reads; the empty text fails too.
  struct row {
    const char* text;
    bool ok;
  };
  const row rects[] = {
      {"1.5, -2 ,x3,4,5,6,7,8", true},
      {"1,2,3,4,5,6,7", false},       // six commas
      {"1,2,3,4,5,6,7,8,9", false},   // eight commas
      {"", false},
  };
  for (const row& r : rects) {
    s_corner_quad q{};
    // Stray characters are skipped: in the first row " -2 " reads as -2 and "x3" as 3.
    EXPECT_EQ(q.parse(r.text, std::string(r.text).size()), r.ok) << r.text;
  }
  s_corner_quad q{};
  ASSERT_TRUE(q.parse(rects[0].text, std::string(rects[0].text).size()));
  const float expected[8] = {1.5f, -2, 3, 4, 5, 6, 7, 8};
  const float got[8] = {q.x0, q.y0, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << i;

  // A failed list keeps the numbers that a comma ended.
  s_corner_quad partial{-1, -1, -1, -1, -1, -1, -1, -1};
  // Two commas end 9 and 8, which are stored; the 7 has no comma after it, so x1 keeps -1 and the
  // call fails.
  EXPECT_FALSE(partial.parse("9,8,7", 5));
  EXPECT_FLOAT_EQ(partial.x0, 9);
  EXPECT_FLOAT_EQ(partial.y0, 8);
  EXPECT_FLOAT_EQ(partial.x1, -1);

  // The same comma rule with smaller counts: four numbers need three commas and a 2D vector needs
  // one.
  float four[4] = {};
  EXPECT_TRUE(parse_float_quadruple(four, "10,20,30,40", 11));
  EXPECT_FLOAT_EQ(four[3], 40);
  EXPECT_FALSE(parse_float_quadruple(four, "1,2,3", 5));
  e_engine::t_s_vector_2D<float> v{0, 0};
  EXPECT_TRUE(v.parse("3,-4", 4));
  EXPECT_FLOAT_EQ(v.y, -4);
  EXPECT_FALSE(v.parse("3", 1));
}

TEST(GuiQuad, PointsOnEdgesAreInside) {
  // Corners (0,10), (0,0), (10,10), (10,0) in the corner order used by add; all four edges count
  // as inside.
  const s_corner_quad q{0, 10, 0, 0, 10, 10, 10, 0};  // 0..10 square, y down
  struct row {
    float x, y;
    bool inside;
  };
  const row rows[] = {{5, 5, true}, {0, 0, true}, {10, 5, true}, {5, 10, true}, {10.01f, 5, false}, {5, -0.01f, false}};
  for (const row& r : rows) EXPECT_EQ(q.contains(r.x, r.y), r.inside) << r.x << "," << r.y;
  float centre[2];
  // The centre is the midpoint of the square, (5, 5).
  q.centre(centre);
  EXPECT_FLOAT_EQ(centre[0], 5);
  EXPECT_FLOAT_EQ(centre[1], 5);
}

// [transform and render state]

TEST_F(GuiTree, TransformTurnsThenScalesAboutThePivotAndTheParentAppliesLast) {
  // The pivot is the middle of the local rectangle, so the empty parent turns and scales about the
  // origin.
  probe* parent = add(root(), "parent", 0, 0, 0, 0);  // pivot (0, 0)
  probe* child = add(parent, "child", 0, 0, 100, 50);  // pivot (50, 25)
  parent->current_frame.scale = {2, 2};
  child->current_frame.angle = static_cast<float>(M_PI / 2);
  child->current_frame.scale = {2, 1};
  child->current_frame.translation = {10, 0};
  // The parent is updated first because the child's transform includes the parent's doubling.
  parent->update(10);
  child->update(10);
  child->update_render_state();
  // Right-middle (100, 25): to the pivot (50, 0), turned (0, -50), scaled
  // (0, -50), back and translated (60, -25); the parent doubles it.
  s_point_f p{100, 25};
  transform_point(p, child->transform, p);
  EXPECT_NEAR(p.x, 120, 1e-3);
  EXPECT_NEAR(p.y, -50, 1e-3);
  // The screen quad follows the transform, then the corner offsets.
  child->current_frame.corner_offsets.x3 = 7;
  child->update_render_state();
  s_point_f top_right{100, 0};
  transform_point(top_right, child->transform, top_right);
  EXPECT_NEAR(child->current_frame.quad.x3, top_right.x + 7, 1e-3);
  EXPECT_NEAR(child->current_frame.quad.y3, top_right.y, 1e-3);
}

// Frame colour puts alpha at index 0 and red at 1, while the rendered colour puts red at 0 and
// alpha at 3; for example 200 under 128 gives 200 * 128 / 255 = 100.39, stored as 100.
TEST_F(GuiTree, ColourInheritsByTruncatingIntegerProductAndFadesAlpha) {
  struct row {
    float child_red, parent_red;
    int inherit;
    int expected;
  };
  const row rows[] = {{200, 128, 1, 100}, {255, 255, 1, 255}, {0, 200, 1, 0}, {200, 128, 0, 200}};
  for (const row& r : rows) {
    probe* parent = add(root(), "p", 0, 0, 10, 10);
    probe* child = add(parent, "c", 0, 0, 10, 10);
    parent->current_frame.colour[1] = r.parent_red;
    child->current_frame.colour[1] = r.child_red;
    child->inherit_colour = r.inherit;
    parent->update_render_state();
    child->update_render_state();
    EXPECT_EQ(child->colour[0], r.expected) << r.child_red << " under " << r.parent_red;
    // Deleted after each row so the next row starts from a fresh parent and root does not fill
    // with probes.
    gui().delete_node(parent);
  }
  probe* fading = add(root(), "f", 0, 0, 10, 10);
  // Alpha is fade_time / fade_duration * 255, truncated.
  fading->fade_duration = 100;
  fading->fade_time = 50;
  fading->update_render_state();
  EXPECT_EQ(fading->colour[3], 127);  // 0.5 * 255 = 127.5, truncated
}

TEST_F(GuiTree, FadeInTakesTenStepsAndReportsShownInTheLastOne) {
  probe* node = add(root(), "n", 0, 0, 10, 10);
  node->fade_duration = 100;
  node->fade_time = 0;
  // show(false) starts a fade from fade_time 0; each update(10) adds 10 ms, so fade_time reaches
  // the 100 ms duration on step 10, and that step alone reports shown.
  EXPECT_TRUE(node->show(false));
  for (int step = 1; step <= 10; ++step) {
    trace.clear();
    gui().update(10);
    const bool shown = !trace.empty() && trace.back() == "n:shown";
    EXPECT_EQ(shown, step == 10) << "step " << step;
  }
  EXPECT_EQ(node->fade_state, e_gui::fade_state_shown);
  EXPECT_EQ(node->colour[3], 255);
  // Hiding counts fade_time down: one 10 ms step gives 90, and 90 / 100 * 255 = 229.5 truncates to
  // 229.
  EXPECT_TRUE(node->hide(false));
  gui().update(10);
  EXPECT_EQ(node->fade_time, 90);
  EXPECT_EQ(node->colour[3], 229);  // 0.9 * 255 = 229.5
  // Without a fade duration a non-instant hide does nothing.
  probe* plain = add(root(), "plain", 0, 0, 10, 10);
  EXPECT_FALSE(plain->hide(false));
  EXPECT_EQ(plain->fade_state, e_gui::fade_state_shown);
}

// The frame copies a 0 into visible, but a frame with 1 does not set it back; only something else
// can show the node again.
TEST_F(GuiTree, AFrameHidesANodeButNeverShowsItAgain) {
  probe* node = add(root(), "n", 0, 0, 10, 10);
  node->current_frame.visible = 0;
  node->update_render_state();
  EXPECT_EQ(node->visible, 0);
  node->current_frame.visible = 1;
  node->update_render_state();
  EXPECT_EQ(node->visible, 0);
}

// Each node draws, then its children in index order, then calls draw_after_children; a hidden node
// skips itself, its children and its after call.
TEST_F(GuiTree, DrawWalkGoesParentFirstInIndexOrderAndSkipsHiddenSubtrees) {
  probe* a = add(root(), "a", 0, 0, 10, 10);
  add(a, "a1", 0, 0, 5, 5);
  probe* b = add(root(), "b", 20, 0, 30, 10);
  probe* hidden = add(b, "hidden", 0, 0, 5, 5);
  add(hidden, "under_hidden", 0, 0, 5, 5);
  hidden->visible = 0;
  a->current_frame.colour[1] = 100;  // red 100, seen only after a recompute
  graph.clear_records();
  gui().recompute = 1;
  gui().draw();
  EXPECT_EQ(trace, (std::vector<std::string>{"a:draw", "a1:draw", "a1:after", "a:after", "b:draw", "b:after"}));
  ASSERT_EQ(graph.draws.size(), 3u);
  // The recording graph may hold the vertices in either list; 0xFF64FFFF is alpha 255, red 100
  // (0x64), green and blue 255.
  EXPECT_EQ(graph.draws[0].rhw.empty() ? graph.draws[0].xyz[0].diffuse : graph.draws[0].rhw[0].diffuse, 0xFF64FFFFu);
  EXPECT_EQ(gui().recompute, 0);

  // A node hidden in the tree is not hit either.
  int index = b->child_count;
  EXPECT_EQ(e_gui::find_child_at(b, 1, 1, &index), nullptr);
}

// [hover and focus]

TEST_F(GuiTree, HoverPicksTheTopmostChildThatTakesFocus) {
  // The screen must hold root's focus for gui().on_mouse_move to reach its children.
  probe* screen = add(root(), "screen", 0, 0, 800, 600);
  ASSERT_TRUE(t_s_obj::take_focus(screen));
  // upper is attached last, so it has the higher index and wins where the two rectangles overlap
  // at (75, 75).
  probe* lower = add(screen, "lower", 0, 0, 100, 100);
  probe* upper = add(screen, "upper", 50, 50, 150, 150);
  gui().on_mouse_move(75, 75);
  EXPECT_EQ(screen->focused_child, upper);

  // With upper refusing, the same point falls through to lower; focused_child is cleared first so
  // the result comes from this move alone.
  upper->takes = 0;
  screen->focused_child = nullptr;
  gui().on_mouse_move(76, 76);
  EXPECT_EQ(screen->focused_child, lower);

  // Nothing under the point: the focus stays where it was.
  gui().on_mouse_move(400, 400);
  EXPECT_EQ(screen->focused_child, lower);
}

// On a hand-over the old child is told before the new one: lost comes before gained.
TEST_F(GuiTree, FocusHandsOverUnlessThePressedChildRefusesToRelease) {
  probe* screen = add(root(), "screen", 0, 0, 800, 600);
  ASSERT_TRUE(t_s_obj::take_focus(screen));
  probe* first = add(screen, "first", 0, 0, 100, 100);
  probe* second = add(screen, "second", 200, 0, 300, 100);
  gui().on_mouse_move(50, 50);
  ASSERT_EQ(screen->focused_child, first);
  trace.clear();
  gui().on_mouse_move(250, 50);
  EXPECT_EQ(screen->focused_child, second);
  EXPECT_EQ(trace[0], "first:lost");
  EXPECT_EQ(trace[1], "second:gained");

  // A child that will not release keeps the focus both against hover and against a direct
  // take_focus.
  second->releases = 0;  // held down
  gui().on_mouse_move(50, 50);
  EXPECT_EQ(screen->focused_child, second);
  EXPECT_FALSE(t_s_obj::take_focus(first));
  second->releases = 1;
  // The last two checks refuse focus for a hidden node and for one that does not take focus.
  first->visible = 0;
  EXPECT_FALSE(t_s_obj::take_focus(first));  // hidden nodes take no focus
  first->visible = 1;
  first->takes = 0;
  EXPECT_FALSE(t_s_obj::take_focus(first));
}

// a moves to the last slot, the others shift down, and every index is rewritten to match its slot.
TEST_F(GuiTree, BringToFrontMovesTheNodeLastAndRenumbers) {
  probe* a = add(root(), "a", 0, 0, 1, 1);
  probe* b = add(root(), "b", 0, 0, 1, 1);
  probe* c = add(root(), "c", 0, 0, 1, 1);
  t_s_obj::bring_to_front(a);
  EXPECT_EQ(root()->children[0], b);
  EXPECT_EQ(root()->children[2], a);
  EXPECT_EQ(b->index, 0);
  EXPECT_EQ(c->index, 1);
  EXPECT_EQ(a->index, 2);
  EXPECT_EQ(t_s_obj::find_child(root(), "c"), c);
  EXPECT_EQ(t_s_obj::find_child(root(), "missing"), nullptr);
  // find_child_sprite returns null here because the node named c is a plain node and no sprite.
  EXPECT_EQ(s_gui_manager::find_child_sprite(root(), "c"), nullptr);  // a plain node is no sprite
}

// [attributes]

TEST_F(GuiTree, CommonAttributesApplyOffsetsAfterTheRectangle) {
  // offset_x comes before rect in the text, yet x1 still ends at 0 + 10 = 10 and y1 at 0 - 5 = -5,
  // so the offsets are applied after the rectangle.
  const std::string xml =
      "<menu offset_x=\"10\" rect=\"0,100,0,0,100,100,100,0\" offset_y=\"-5\" color=\"128,200,100,50\" "
      "on_create_anim=\"in\" ctr=\"2\" cdur=\"0.5\" on_del_anim=\"out\" dtr=\"1\" ddur=\"3\"/>";
  s_xml_document document;
  ASSERT_TRUE(document.load_from_memory(xml.data(), xml.size()));
  t_s_obj node;
  node.load_common_attributes(*document.root());
  EXPECT_FLOAT_EQ(node.local_quad.x1, 10);
  EXPECT_FLOAT_EQ(node.local_quad.x3, 110);
  EXPECT_FLOAT_EQ(node.local_quad.y1, -5);
  EXPECT_FLOAT_EQ(node.current_frame.quad.x3, 110);
  // color lists alpha, red, green, blue: 128, 200, 100, 50 pack into 0x80C86432.
  EXPECT_EQ(node.colour_word(), 0x80C86432u);
  EXPECT_FLOAT_EQ(node.current_frame.colour[0], 128);
  EXPECT_EQ(node.create_anim, "in");
  EXPECT_EQ(node.create_track, 2);
  EXPECT_FLOAT_EQ(node.create_duration, 0.5f);
  EXPECT_EQ(node.delete_anim, "out");
  EXPECT_EQ(node.delete_track, 1);
  EXPECT_FLOAT_EQ(node.delete_duration, 3);
}

TEST_F(GuiTree, NumbersThatAreNotFiniteKeepTheDefaultsOfNodesAndKeyFrames) {
  // Each text from the hostile list is put into the two offsets, both durations and the key
  // frame's two attributes.
  for (const char* text : velmora_test::k_hostile_numbers) {
    SCOPED_TRACE(text);
    const std::string v(text);
    const std::string xml = "<menu rect=\"0,100,0,0,100,100,100,0\" offset_x=\"" + v + "\" offset_y=\"" + v +
                            "\" cdur=\"" + v + "\" ddur=\"" + v + "\"><f a=\"" + v + "\" t=\"" + v + "\"/></menu>";
    s_xml_document document;
    ASSERT_TRUE(document.load_from_memory(xml.data(), xml.size(), "", "hostile.xml"));
    velmora_test::log_capture log;
    t_s_obj node;
    node.create_duration = 0.25f;
    node.delete_duration = 0.75f;
    node.load_common_attributes(*document.root());
    EXPECT_FLOAT_EQ(node.local_quad.x3, 100);  // no offset moved it
    EXPECT_FLOAT_EQ(node.local_quad.y1, 0);
    EXPECT_FLOAT_EQ(node.create_duration, 0.25f);
    EXPECT_FLOAT_EQ(node.delete_duration, 0.75f);
    e_gui::t_s_frame_object frame;
    frame.angle = 0.5f;
    frame.time = 2.0f;
    e_engine::load_key_frame(*document.first_child(document.root()), &frame);
    EXPECT_FLOAT_EQ(frame.angle, 0.5f);
    EXPECT_FLOAT_EQ(frame.time, 2.0f);
    // Six lines, one for each rejected number, each naming the file given to the load.
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_TRUE(log.contains("hostile.xml")) << (log.lines().empty() ? "" : log.lines()[0]);
  }
}

// [deletion]

TEST_F(GuiTree, ANodeQueuedTwiceAndThroughItsParentIsDeletedOnce) {
  probe* parent = add(root(), "parent", 0, 0, 10, 10);
  probe* child = add(parent, "child", 0, 0, 10, 10);
  probe* keep = add(root(), "keep", 0, 0, 10, 10);
  root()->focused_child = parent;
  // The child is queued twice and again through its parent; queuing hides the node and stops its
  // updates at once.
  app.delete_later(child);
  app.delete_later(parent);
  app.delete_later(child);
  EXPECT_EQ(parent->visible, 0);
  EXPECT_EQ(parent->updating, 0);
  gui().flush_deleted();
  // Two objects are destroyed, parent and child, so neither the duplicate entry nor the parent's
  // deletion frees the child twice.
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_EQ(root()->child_count, 1);
  EXPECT_EQ(root()->children[0], keep);
  EXPECT_EQ(keep->index, 0);
  // keep is renumbered to index 0, and root's focus, which pointed at the deleted parent, is
  // cleared.
  EXPECT_EQ(root()->focused_child, nullptr);
}

TEST_F(GuiTree, NodesQueuedDuringAFlushWaitForTheNextOne) {
  probe* first = add(root(), "first", 0, 0, 10, 10);
  probe* second = add(root(), "second", 0, 0, 10, 10);
  first->queue_on_release = second;
  app.delete_later(first);
  // first's release queues second during this flush; second waits for the next flush.
  gui().flush_deleted();
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(root()->child_count, 1);
  gui().flush_deleted();
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_EQ(root()->child_count, 0);
  // The queue grows past 256 entries in one tick.
  probe* left = add(root(), "left", 0, 0, 1, 1);
  probe* right = add(root(), "right", 0, 0, 1, 1);
  // 300 children, split between left and right; 302 adds the two destroyed earlier.
  for (int i = 0; i < 300; ++i) app.delete_later(add(i % 2 ? left : right, "many", 0, 0, 1, 1));
  gui().flush_deleted();
  EXPECT_EQ(g_destroyed, 302);
  EXPECT_EQ(left->child_count + right->child_count, 0);
}

TEST_F(GuiTree, TheTwoHundredFiftySeventhChildIsRefused) {
  probe* parent = add(root(), "parent", 0, 0, 10, 10);
  // The parent is filled to k_max_children, so slot 255 is its last child.
  for (int i = 0; i < t_s_obj::k_max_children; ++i) add(parent, "c", 0, 0, 1, 1);
  // extra lives on the stack; the checks show the refused attach leaves it outside the tree with
  // no parent.
  probe extra("extra");
  EXPECT_FALSE(s_gui_manager::attach_child(parent, &extra));
  EXPECT_EQ(extra.parent, nullptr);
  EXPECT_EQ(parent->child_count, t_s_obj::k_max_children);
  EXPECT_NE(parent->children[255], &extra);
}

}  // namespace
