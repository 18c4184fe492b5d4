// Screens and the screen switch on an application without a window: opening
// with and without create animations, the hand-over to the next screen only
// after the old screen's delete animation ended (with and without show_now),
// screens whose sequences are missing, a second instance of the current
// screen, failed switches, no hand-over at shutdown, the create-animation walk
// and the submenu's event.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/frame_object.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;

// "show" and "hide" have two tracks each (0 fades, 1 moves).
constexpr const char* k_animations =
    "<animations cnt=\"2\">"
    "<sequence cnt=\"2\" name=\"show\">"
    "<track cnt=\"2\"><f t=\"0\" c=\"0,255,255,255\" /><f t=\"1\" c=\"255,255,255,255\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" tr=\"-100,0\" /><f t=\"1\" tr=\"0,0\" /></track>"
    "</sequence>"
    "<sequence cnt=\"2\" name=\"hide\">"
    "<track cnt=\"2\"><f t=\"0\" c=\"255,255,255,255\" /><f t=\"1\" c=\"0,255,255,255\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" tr=\"0,0\" /><f t=\"1\" tr=\"100,0\" /></track>"
    "</sequence>"
    "</animations>";

// Half a second each way: 50 update steps of 10 ms. Plain nodes read no
// attributes, so the animated children are submenus.
constexpr const char* k_animated_screen =
    "<menu on_create_anim=\"show\" cdur=\"0.5\" on_del_anim=\"hide\" ddur=\"0.5\" >"
    "<submenu on_create_anim=\"show\" ctr=\"1\" on_del_anim=\"hide\" dtr=\"1\" >item</submenu>"
    "</menu>";
constexpr int k_anim_steps = 50;

// A screen that notes its opening, activation, other events and deletion.
struct probe_screen : e_gui::t_s_menu {
  static inline int live = 0;
  static inline std::vector<std::string> journal;

  probe_screen() { ++live; }
  ~probe_screen() override {
    --live;
    journal.push_back(name + " deleted");
  }
  void on_opened() override { journal.push_back(name + (parent ? " opened" : " opened unattached")); }
  void release() override {
    if (visible || (parent && parent->focused_child == this)) journal.push_back(name + " released while shown");
    e_gui::t_s_menu::release();
  }
  void on_child_event(int code, e_gui::t_s_obj* sender) override {
    if (code == e_gui::gui_event_menu_activated) {
      journal.push_back(name + (sender ? " activated by a sender" : " activated"));
    } else if (code == e_gui::anim_event_started || code == e_gui::gui_event_submenu_opened) {
      journal.push_back(name + " event " + std::to_string(code) + " from " + (sender ? sender->name : "-"));
    }
    e_gui::t_s_menu::on_child_event(code, sender);
  }
};

// A widget-like node: reads the common attributes, as every widget's load does.
struct widget_probe : e_gui::t_s_obj {
  void load(const s_xml_node& attributes) override { load_common_attributes(attributes); }
};
e_gui::t_s_obj* make_widget(const char*) { return new widget_probe(); }

int count_of(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines) n += l == line ? 1 : 0;
  return n;
}

class screens : public ::testing::Test {
 protected:
  void SetUp() override {
    probe_screen::live = 0;
    probe_screen::journal.clear();
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    ASSERT_TRUE(app.gui_manager->create_root());
    app.anim_player = new s_anim_player();
    ASSERT_TRUE(app.anim_player->load_from_memory(k_animations, std::char_traits<char>::length(k_animations),
                                                   "animations"));
    app.gui_resource = new e_gui::t_s_gui_resource(&app);
  }
  void TearDown() override {
    app.shutdown();
    EXPECT_EQ(probe_screen::live, 0);
    e_engine::g_app = nullptr;
  }

  // Lists the screen with a menu file of that content.
  void add_screen(const std::string& name, const std::string& xml) {
    const std::string path = dir.write(name + ".xml", xml);
    app.gui_resource->menus.push_back({name, path.substr(0, path.size() - 4)});
  }
  // What the tick does for the tree: update steps, then the queued deletions.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      app.gui_manager->update(10);
      app.gui_manager->flush_deleted();
    }
  }
  e_gui::t_s_obj* root() { return app.gui_manager->root; }
  e_gui::t_s_obj* current() { return app.gui_manager->current_screen(); }
  e_gui::t_s_obj* screen(const char* name) { return e_gui::t_s_obj::find_child(root(), name); }
  // Switches from nothing to the screen and lets its create animation end.
  e_gui::t_s_obj* open_first(const char* name) {
    EXPECT_TRUE(app.switch_menu("-1", name, new probe_screen(), false));
    step(k_anim_steps);
    EXPECT_EQ(current(), screen(name));
    return screen(name);
  }

  velmora_test::temp_dir dir;
  app_type app;
};

class screen_switch : public screens, public ::testing::WithParamInterface<bool> {};

TEST_P(screen_switch, NewScreenBecomesCurrentWhenTheOldDeleteAnimationEnds) {
  const bool show_now = GetParam();
  add_screen("a", k_animated_screen);
  add_screen("b", k_animated_screen);
  e_gui::t_s_obj* a = open_first("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(current(), a);

  ASSERT_TRUE(app.switch_menu("a", "b", new probe_screen(), show_now));
  e_gui::t_s_obj* b = screen("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(static_cast<e_gui::t_s_menu*>(a)->closing, 1);
  // Without show_now the new screen waits hidden and still; nothing is current.
  EXPECT_EQ(current(), show_now ? b : nullptr);
  EXPECT_EQ(b->visible, show_now ? 1 : 0);
  EXPECT_EQ(b->updating, show_now ? 1 : 0);

  for (int i = 1; i < k_anim_steps; ++i) {
    step();
    SCOPED_TRACE(i);
    ASSERT_EQ(screen("a"), a);
    ASSERT_EQ(count_of(probe_screen::journal, "b activated"), 0);
    ASSERT_EQ(current(), show_now ? b : nullptr);
  }
  // The step that reaches 0.5 s ends the delete animation; that tick's flush
  // deletes the old screen, which hands over first.
  step();
  EXPECT_EQ(screen("a"), nullptr);
  EXPECT_EQ(current(), b);
  EXPECT_EQ(b->visible, 1);
  EXPECT_EQ(b->updating, 1);
  const std::vector<std::string>& j = probe_screen::journal;
  ASSERT_GE(j.size(), 2u);
  EXPECT_EQ((std::vector<std::string>(j.end() - 2, j.end())), (std::vector<std::string>{"b activated", "a deleted"}));

  step(k_anim_steps);
  EXPECT_EQ(count_of(j, "b opened"), 1);
  EXPECT_EQ(count_of(j, "b activated"), 1);
}

INSTANTIATE_TEST_SUITE_P(show_now, screen_switch, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "at_once" : "waiting"; });

// A screen opened on top of the new one while the old one is still closing
// keeps the focus when the old one is deleted (Esc pressed twice within a fade).
TEST_P(screen_switch, AScreenOpenedOnTopDuringTheCloseKeepsTheFocus) {
  const bool show_now = GetParam();
  add_screen("a", k_animated_screen);
  add_screen("b", k_animated_screen);
  add_screen("c", k_animated_screen);
  open_first("a");
  ASSERT_TRUE(app.switch_menu("a", "b", new probe_screen(), show_now));
  step(10);
  ASSERT_TRUE(app.switch_menu("", "c", new probe_screen(), true));
  e_gui::t_s_obj* c = screen("c");
  ASSERT_EQ(current(), c);
  step(k_anim_steps);
  EXPECT_EQ(screen("a"), nullptr);
  EXPECT_EQ(current(), c);
  EXPECT_EQ(screen("b")->visible, 1);
  EXPECT_EQ(count_of(probe_screen::journal, "b activated"), 0);
}

// The program closes while a closed screen still waits to hand over: during
// its delete animation, or with its deletion queued but not yet carried out
// (a screen without a delete animation is queued by the switch itself).
struct closing_case {
  const char* label;
  const char* old_screen;
  int steps_before_shutdown;
};
void PrintTo(const closing_case& c, std::ostream* os) { *os << c.label; }

class shutdown_during_switch : public screens, public ::testing::WithParamInterface<closing_case> {};

TEST_P(shutdown_during_switch, HandsNothingOver) {
  const closing_case& c = GetParam();
  add_screen("a", c.old_screen);
  add_screen("b", k_animated_screen);
  open_first("a");
  ASSERT_TRUE(app.switch_menu("a", "b", new probe_screen(), false));
  step(c.steps_before_shutdown);
  ASSERT_NE(screen("a"), nullptr);
  ASSERT_EQ(current(), nullptr);

  app.shutdown();
  const std::vector<std::string>& j = probe_screen::journal;
  EXPECT_EQ(probe_screen::live, 0);
  EXPECT_EQ(count_of(j, "b activated"), 0);
  EXPECT_EQ(count_of(j, "b released while shown"), 0);
  EXPECT_EQ(count_of(j, "b deleted"), 1);
}

INSTANTIATE_TEST_SUITE_P(closing, shutdown_during_switch,
                         ::testing::Values(closing_case{"delete_animation_running", k_animated_screen, 10},
                                           closing_case{"deletion_queued", "<menu />", 0}),
                         [](const ::testing::TestParamInfo<closing_case>& info) { return info.param.label; });

TEST_F(screens, ScreensWhoseOwnCreateAnimationCannotStartOpenDuringTheLoad) {
  struct open_case {
    const char* label;
    const char* xml;
  };
  const open_case cases[] = {
      {"no create animation", "<menu><x>item</x></menu>"},
      // The children's names alone never end an opening.
      {"only children name one", "<menu><submenu on_create_anim=\"show\" >item</submenu></menu>"},
      {"the screen names a missing sequence",
       "<menu on_create_anim=\"absent\" ><submenu on_create_anim=\"show\" >item</submenu></menu>"},
  };
  int n = 0;
  for (const open_case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "s" + std::to_string(n++);
    add_screen(name, c.xml);
    probe_screen::journal.clear();
    ASSERT_TRUE(app.switch_menu("-1", name.c_str(), new probe_screen(), false));
    // on_opened ran inside load_menu, before the screen joined the root.
    EXPECT_EQ(count_of(probe_screen::journal, name + " opened unattached"), 1);
    EXPECT_EQ(static_cast<e_gui::t_s_menu*>(screen(name.c_str()))->opening, 0);
  }
}

TEST_F(screens, MissingDeleteSequenceClosesAtOnce) {
  add_screen("a", "<menu on_del_anim=\"absent\" ><submenu on_del_anim=\"hide\" >item</submenu></menu>");
  add_screen("b", "<menu />");
  e_gui::t_s_obj* a = open_first("a");
  ASSERT_TRUE(app.switch_menu("a", "b", new probe_screen(), false));
  EXPECT_EQ(static_cast<e_gui::t_s_menu*>(a)->closing, 0);
  EXPECT_EQ(count_of(probe_screen::journal, "a opened unattached"), 1);
  step();
  EXPECT_EQ(screen("a"), nullptr);
  EXPECT_EQ(current(), screen("b"));
  EXPECT_EQ(count_of(probe_screen::journal, "b activated"), 1);
}

TEST_F(screens, SwitchingToTheCurrentScreensNameLoadsASecondInstance) {
  add_screen("a", k_animated_screen);
  e_gui::t_s_obj* first = open_first("a");
  ASSERT_TRUE(app.switch_menu("a", "a", new probe_screen(), false));
  ASSERT_EQ(root()->child_count, 2);
  e_gui::t_s_obj* second = root()->children[1];
  EXPECT_EQ(second->name, "a");
  EXPECT_NE(second, first);
  step(k_anim_steps);
  ASSERT_EQ(root()->child_count, 1);
  EXPECT_EQ(current(), second);
  EXPECT_EQ(count_of(probe_screen::journal, "a activated"), 1);
}

TEST_F(screens, FailedSwitchChangesNothingAndDeletesTheGivenScreen) {
  add_screen("a", k_animated_screen);
  add_screen("wrong_root", "<game />");
  e_gui::t_s_obj* a = open_first("a");
  for (const char* target : {"unlisted", "wrong_root"}) {
    SCOPED_TRACE(target);
    velmora_test::log_capture log;
    EXPECT_FALSE(app.switch_menu("a", target, new probe_screen(), false));
    EXPECT_EQ(probe_screen::live, 1);
    EXPECT_EQ(current(), a);
    EXPECT_EQ(static_cast<e_gui::t_s_menu*>(a)->closing, 0);
    EXPECT_FALSE(static_cast<e_gui::t_s_menu*>(a)->is_closed());
    EXPECT_EQ(root()->child_count, 1);
    EXPECT_FALSE(log.lines().empty());
  }
  // Without a screen object nothing can be loaded either.
  EXPECT_FALSE(app.switch_menu("a", "b", nullptr, false));
  EXPECT_EQ(current(), a);
}

TEST_F(screens, AnOpenScreenIsReusedAndTheGivenObjectDeleted) {
  add_screen("a", k_animated_screen);
  add_screen("b", k_animated_screen);
  e_gui::t_s_obj* a = open_first("a");
  // From nothing: b is shown at once and a stays open behind it.
  ASSERT_TRUE(app.switch_menu("-1", "b", new probe_screen(), false));
  ASSERT_EQ(current(), screen("b"));
  step(k_anim_steps);

  ASSERT_TRUE(app.switch_menu("b", "a", new probe_screen(), false));
  EXPECT_EQ(probe_screen::live, 2);
  EXPECT_EQ(root()->child_count, 2);
  step(k_anim_steps);
  EXPECT_EQ(current(), a);
  EXPECT_EQ(root()->child_count, 1);
}

TEST_F(screens, CreateAnimationsWalkChildrenFirstOnTheScreensSequence) {
  add_screen("a",
             "<menu on_create_anim=\"show\" cdur=\"0.5\" ctr=\"0\" >"
             "<w on_create_anim=\"anything\" ctr=\"1\" cdur=\"3\" >p<w on_create_anim=\"x\" >q</w></w>"
             "<w>r</w>"
             "</menu>");
  app.gui_resource->factory_hook = &make_widget;
  ASSERT_TRUE(app.switch_menu("-1", "a", new probe_screen(), false));
  e_gui::t_s_obj* a = screen("a");
  e_gui::t_s_obj* p = e_gui::t_s_obj::find_child(a, "p");
  e_gui::t_s_obj* q = e_gui::t_s_obj::find_child(p, "q");
  e_gui::t_s_obj* r = e_gui::t_s_obj::find_child(a, "r");
  const e_engine::t_s_anim_sequence* show = app.anim_player->find("show");
  for (e_gui::t_s_obj* node : {a, p, q}) {
    SCOPED_TRACE(node->name);
    EXPECT_EQ(node->state, e_engine::anim_state_playing);
    EXPECT_EQ(node->sequence, show);
    EXPECT_EQ(node->duration, 0.5f);
  }
  EXPECT_EQ(p->current_track, 1);
  EXPECT_EQ(q->current_track, 0);
  EXPECT_EQ(r->state, e_engine::anim_state_stopped);
  // q reports through p; the screen's own start stays in the screen.
  EXPECT_EQ(probe_screen::journal, (std::vector<std::string>{"a event 20 from q", "a event 20 from p"}));
}

TEST_F(screens, SubmenuTellsItsParentWhenItOpened) {
  add_screen("a", "<menu><submenu>sub</submenu></menu>");
  ASSERT_TRUE(app.switch_menu("-1", "a", new probe_screen(), false));
  const e_gui::t_s_obj* sub = e_gui::t_s_obj::find_child(screen("a"), "sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->type_code, e_gui::type_submenu);
  EXPECT_EQ(count_of(probe_screen::journal, "a event 10 from sub"), 1);
}

}  // namespace
