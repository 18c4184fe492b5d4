// Tests of the plate game: a plate built from inline XML through the game
// shell's type factory under a small level scene that records what reaches
// it; two buttons side by side without images (their frame quads are their
// rectangles). Hover, the click that closes the plate on release, the pressed
// button that keeps the hover, and the events that stop at the plate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/widgets/button.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_5/mini_game_5.h"

namespace {

using e_gui::t_s_button;
using e_gui::t_s_obj;
using mini_game_5::s_mini_game;

// The level scene under the plate: keeps the events and counts the clicks
// that reach its own handler.
struct level_scene : s_game_basis {
  void on_activated(int) override {}
  void on_child_event(int code, t_s_obj* sender) override { events.push_back({code, sender}); }
  int on_mouse_down(float[2], int) override {
    ++own_downs;
    return 1;
  }
  int count(int code) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [code](const auto& e) { return e.code == code; }));
  }
  struct event {
    int code;
    t_s_obj* sender;
  };
  std::vector<event> events;
  int own_downs = 0;
};

class PlateGame : public ::testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    mini_game_5::register_game_tags();
    resource.factory_hook = &create_game_object;
    scene = new level_scene();
    // Left button 100..200 x 100..150, right button 300..400 x 100..150;
    // corners bottom-left, top-left, bottom-right, top-right.
    const std::string xml =
        "<plate_game>plate"
        "<sprite rect=\"0,600,0,0,800,600,800,0\">picture</sprite>"
        "<button rect=\"100,150,100,100,200,150,200,100\">left</button>"
        "<button rect=\"300,150,300,100,400,150,400,100\">right</button>"
        "</plate_game>";
    s_xml_document document;
    ASSERT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    plate = dynamic_cast<s_mini_game*>(resource.load_object_document(document, "plate.xml", nullptr, scene));
    ASSERT_NE(plate, nullptr);
    for (int i = 0; i < plate->child_count; ++i) plate->children[static_cast<size_t>(i)]->update_render_state();
    left = dynamic_cast<t_s_button*>(t_s_obj::find_child(plate, "left"));
    right = dynamic_cast<t_s_button*>(t_s_obj::find_child(plate, "right"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    plate->activate(1);
    scene->events.clear();
  }
  void TearDown() override {
    if (scene != nullptr) destroy(scene);
    app.shutdown();
    e_engine::g_app = nullptr;
  }
  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }

  void move(float x, float y) {
    float p[2] = {x, y};
    scene->route_mouse_move(p);
  }
  int press(float x, float y) {
    float p[2] = {x, y};
    return scene->route_mouse_down(p, e_gui::mouse_left);
  }
  int release(float x, float y) {
    float p[2] = {x, y};
    return plate->on_mouse_up(p, e_gui::mouse_left);
  }
  bool plate_open() const { return plate->visible != 0 && scene->open_child == plate; }

  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  level_scene* scene = nullptr;
  s_mini_game* plate = nullptr;
  t_s_button* left = nullptr;
  t_s_button* right = nullptr;
};

TEST_F(PlateGame, IsANonModalSavedSceneBuiltForItsTag) {
  EXPECT_EQ(plate->type_code, e_gui::type_game);
  EXPECT_EQ(plate->modal, 0);
  EXPECT_EQ(plate->saved, 1) << "the plate is written into the saved game, unlike other mini-games";
  EXPECT_TRUE(plate_open());
  // Not modal: a click on the open plate still reaches the scene under it.
  press(600.0f, 400.0f);
  EXPECT_EQ(scene->own_downs, 1);
}

TEST_F(PlateGame, HoverFollowsTheTopmostButtonUnderThePointer) {
  struct hover_case {
    float x;
    t_s_button* hovered;
  };
  const hover_case cases[] = {{150.0f, left}, {350.0f, right}, {250.0f, nullptr}, {150.0f, left}, {600.0f, nullptr}};
  for (const hover_case& c : cases) {
    move(c.x, 125.0f);
    EXPECT_EQ(plate->hovered, c.hovered) << c.x;
    // The focus calls put the look of the buttons in step with the hover.
    EXPECT_EQ(left->button_state, c.hovered == left ? e_gui::button_state_hover : e_gui::button_state_normal) << c.x;
    EXPECT_EQ(right->button_state, c.hovered == right ? e_gui::button_state_hover : e_gui::button_state_normal)
        << c.x;
  }
}

TEST_F(PlateGame, AClickOnEitherButtonClosesThePlateOnRelease) {
  for (const char* which : {"left", "right"}) {
    SCOPED_TRACE(which);
    plate->activate(1);
    scene->events.clear();
    const float x = std::string(which) == "left" ? 150.0f : 350.0f;
    move(x, 125.0f);
    EXPECT_EQ(press(x, 125.0f), 1);
    EXPECT_TRUE(plate_open()) << "the press alone closes nothing";
    EXPECT_EQ(release(x, 125.0f), 1);
    EXPECT_FALSE(plate_open());
    EXPECT_EQ(plate->visible, 0);
    // The plate's own closing is all the scene hears: not the button's click.
    ASSERT_EQ(scene->events.size(), 1u);
    EXPECT_EQ(scene->events[0].code, game_event_closed);
    EXPECT_EQ(scene->events[0].sender, plate);
  }
}

TEST_F(PlateGame, APressedButtonKeepsTheHoverWhenThePointerLeavesAndItsReleaseStillCloses) {
  move(150.0f, 125.0f);
  press(150.0f, 125.0f);
  ASSERT_EQ(left->button_state, e_gui::button_state_pressed);
  move(350.0f, 125.0f);
  EXPECT_EQ(plate->hovered, left);
  EXPECT_EQ(right->button_state, e_gui::button_state_normal) << "the other button never got the focus";
  EXPECT_EQ(release(350.0f, 125.0f), 1);
  EXPECT_FALSE(plate_open());
  // Closing took the focus look off the hovered button; it stays the hovered one.
  EXPECT_EQ(plate->hovered, left);
  EXPECT_EQ(left->button_state, e_gui::button_state_normal);
}

TEST_F(PlateGame, WithoutAHoveredButtonInputGoesToTheFocusedChildOrNowhere) {
  EXPECT_EQ(release(600.0f, 400.0f), 0);
  float p[2] = {600.0f, 400.0f};
  EXPECT_EQ(plate->on_mouse_down(p, e_gui::mouse_left), 0);
  // A focused child (a button the tree walk gave the focus) gets the press.
  plate->focused_child = right;
  right->button_state = e_gui::button_state_hover;
  float on_right[2] = {350.0f, 125.0f};
  EXPECT_EQ(plate->on_mouse_down(on_right, e_gui::mouse_left), 1);
  EXPECT_EQ(right->button_state, e_gui::button_state_pressed);
  plate->focused_child = nullptr;
}

TEST_F(PlateGame, EventsOfItsChildrenNeverReachTheLevelScene) {
  const int codes[] = {e_gui::anim_event_started, e_gui::anim_event_ended, game_event_won, game_event_object_found};
  for (int code : codes) plate->on_child_event(code, left);
  EXPECT_TRUE(scene->events.empty());
  EXPECT_TRUE(plate_open()) << "only a click closes the plate";
  plate->on_child_event(e_gui::gui_event_click, plate->children[0]);
  EXPECT_FALSE(plate_open()) << "a click from any child closes it, not only from a button";
  EXPECT_EQ(scene->count(game_event_closed), 1);
  EXPECT_EQ(scene->count(e_gui::gui_event_click), 0);
}

TEST_F(PlateGame, ADeletedButtonIsForgottenAsTheHoveredOne) {
  move(150.0f, 125.0f);
  ASSERT_EQ(plate->hovered, left);
  s_gui_manager scratch(&app);
  scratch.delete_node(left);
  left = nullptr;
  move(600.0f, 400.0f);
  EXPECT_EQ(plate->hovered, nullptr);
}

}  // namespace
