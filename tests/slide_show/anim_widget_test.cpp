// The slide loader's rules and the host widget's counting of object codes.
// Slides are inline XML; expected values come from the file format's rules.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "slide_show/anim_widget.h"
#include "slide_show/scene_controller.h"
#include "slide_show/scene_polygon.h"
#include "slide_show/scene_sound.h"
#include "slide_show/scene_sprite.h"
#include "slide_show/scene_text.h"
#include "tests/slide_show/scene_fixtures.h"
#include "tests/slide_show/slide_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using e_slide_show::SceneObject;
using slide_test::current;

// A root with a 10-frame animation around the given children.
std::string slide(const std::string& children, const std::string& root_keys = "<key frame=\"0\" /><key frame=\"10\" />") {
  // The root has one animation with frame time 0.1 around the given keys, so the default keys at
  // frames 0 and 10 make a 1 s run. Tests that need values on the root pass their own keys; its
  // frame-0 key is what a freshly loaded slide shows.
  return "<body><object id=\"root\"><animation ftl=\"0.1\">" + root_keys + "</animation><childs>" + children +
         "</childs></object></body>";
}

// Every test here uses the inherited load(), widget, dir and app. A call to load() writes the text
// as slide.xml and reports whether the widget accepted it.
class SlideLoader : public slide_test::SlideWorld {};

TEST_F(SlideLoader, RootElementMustBeBodyAndTheFileReadable) {
  velmora_test::log_capture log;
  EXPECT_FALSE(load("<slide>\n<object id=\"a\" /></slide>"));
  EXPECT_TRUE(log.contains("slide.xml:1: the root element is <slide>")) << log.lines().at(0);
  EXPECT_FALSE(load("<Body><object id=\"a\" /></Body>"));  // the name is exact
  // A path that cannot be opened fails the same way, and only the file's name is logged.
  EXPECT_FALSE(widget->load_scene((dir.path() / "absent.xml").string().c_str()));
  EXPECT_TRUE(log.contains("absent.xml: the slide cannot be read"));
  EXPECT_TRUE(load("<body />"));  // an empty slide loads; its root never starts
  EXPECT_TRUE(widget->is_root_stopped());
}

// Any element the loader reads must carry an attribute; the failure names the line.
TEST_F(SlideLoader, AMissingTextureNamesTheSlideAndTheLineOfItsObject) {
  velmora_test::log_capture log;
  ASSERT_TRUE(load("<body><object id=\"root\"><animation ftl=\"0.1\"><key frame=\"0\" /></animation><childs>\n"
                   "<object id=\"a\" type=\"dummy\" />\n"
                   "<object id=\"s\" type=\"sprite\" texture=\"gone.tga\" />\n"
                   "</childs></object></body>"));
  std::vector<std::string> about_image;
  for (const std::string& line : log.lines()) {
    if (line.find("gone.tga") != std::string::npos) about_image.push_back(line);
  }
  // Without this check, an empty list would let the suffix loop below pass without testing
  // anything.
  ASSERT_FALSE(about_image.empty());
  const std::string origin = " (asked for by slide.xml:3)";
  for (const std::string& line : about_image) {
    // If a line were shorter than the suffix, size() - origin.size() would wrap around as an
    // unsigned value and substr would throw.
    ASSERT_GT(line.size(), origin.size());
    EXPECT_EQ(line.substr(line.size() - origin.size()), origin) << line;
  }
}

TEST_F(SlideLoader, AnElementWithoutAttributesFailsTheLoad) {
  struct case_row {
    const char* xml;
    const char* logged;
  };
  const case_row cases[] = {
      {"<body>\n<object></object></body>", "slide.xml:2: <object> has no attribute"},
      {"<body><object id=\"r\">\n<childs>\n\n<object /></childs></object></body>", "slide.xml:4: <object>"},
      {"<body><object id=\"r\">\n<animation><key frame=\"0\" /></animation></object></body>", ":2: <animation>"},
      {"<body><object id=\"r\"><animations>\n<animation ftl=\"1\">\n<key /></animation></animations></object></body>",
       ":3: <key> has no attribute"},
  };
  for (const case_row& c : cases) {
    // A fresh capture for each row means contains() sees only that row's lines.
    velmora_test::log_capture log;
    EXPECT_FALSE(load(c.xml)) << c.xml;
    // On failure this prints the last logged line, or nothing if the load logged none.
    EXPECT_TRUE(log.contains(c.logged)) << c.xml << " logged " << (log.lines().empty() ? "" : log.lines().back());
  }
}

TEST_F(SlideLoader, WhatWasBuiltBeforeAFailureStaysUntilTheNextLoad) {
  // The attribute-less <object> fails the load. Object "a", built before it, stays in the tree,
  // while "c", which comes after it, is never read.
  EXPECT_FALSE(load(slide("<object id=\"a\" type=\"dummy\" /><object></object><object id=\"c\" />")));
  EXPECT_NE(widget->root().find_object("a"), nullptr);
  EXPECT_EQ(widget->root().find_object("c"), nullptr);
  // A successful load replaces the whole tree, so "a" from the failed slide is gone.
  EXPECT_TRUE(load(slide("<object id=\"b\" type=\"dummy\" />")));
  EXPECT_EQ(widget->root().find_object("a"), nullptr);
  EXPECT_NE(widget->root().find_object("b"), nullptr);
}

TEST_F(SlideLoader, ValueFormatsAcceptEitherSeparator) {
  struct case_row {
    const char* position;
    const char* color;
  };
  // Position tokens are split on ';' and colour tokens on ','. Whitespace also separates, and
  // empty tokens are skipped, so the last row still reads 10, 20 and 10, 20, 30, 40.
  const case_row cases[] = {
      {"10;20", "10,20,30,40"},
      {"10; 20", "10, 20, 30, 40"},
      {"10 20", "10 20 30 40"},
      {" ;10 ;; 20; ", " 10 ,, 20 ,30, 40 "},
  };
  for (const case_row& c : cases) {
    const std::string key = std::string("<key frame=\"0\" position=\"") + c.position + "\" color=\"" + c.color + "\" />";
    // The values sit on the root's frame-0 key, and a loaded slide shows frame 0, so current()
    // reports them directly.
    ASSERT_TRUE(load(slide("", key + "<key frame=\"10\" />"))) << c.position;
    const slide_test::shown_values shown = current(widget->root());
    EXPECT_FLOAT_EQ(shown.position_x, 10.0f) << c.position;
    EXPECT_FLOAT_EQ(shown.position_y, 20.0f) << c.position;
    EXPECT_EQ(std::vector<int>(shown.color, shown.color + 4), (std::vector<int>{10, 20, 30, 40})) << c.color;
  }
  // A colour byte is the number's low byte; a missing token leaves the rest.
  ASSERT_TRUE(load(slide("", "<key frame=\"0\" color=\"256, 511, -1\" position=\"7\" /><key frame=\"10\" />")));
  const slide_test::shown_values shown = current(widget->root());
  // 256 keeps its low byte 0, 511 = 256 + 255 keeps 255, and -1 keeps 255. The fourth component
  // has no token and stays at 255.
  EXPECT_EQ(std::vector<int>(shown.color, shown.color + 4), (std::vector<int>{0, 255, 255, 255}));
  EXPECT_FLOAT_EQ(shown.position_x, 7.0f);
  // "7" fills only x, so y keeps 0.
  EXPECT_FLOAT_EQ(shown.position_y, 0.0f);
}

TEST_F(SlideLoader, ALaterKeyAtTheSameFrameReplacesTheEarlierAndAKeyWithoutFrameGoesLast) {
  // The second frame-0 key replaces the first. The key without a frame is stored at frame
  // 4294967295, the largest 32-bit unsigned value, which leaves three keys: 0, 10 and that one.
  ASSERT_TRUE(load(slide("", "<key frame=\"0\" position=\"1;1\" /><key frame=\"0\" position=\"5;6\" />"
                             "<key position=\"9;9\" /><key frame=\"10\" />")));
  const e_slide_show::SceneAnimation* animation = widget->root().current_animation();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->key_count(), 3u);
  EXPECT_FLOAT_EQ(animation->key_at(0)->position_x, 5.0f);
  EXPECT_FLOAT_EQ(animation->key_at(0)->position_y, 6.0f);
  ASSERT_NE(animation->key_at(4294967295u), nullptr);
  // Nothing lies between frame 10 and the frame-less key, so the key that follows 10 is the last
  // one.
  EXPECT_EQ(animation->following_key(10), animation->key_at(4294967295u));
  EXPECT_FLOAT_EQ(current(widget->root()).position_x, 5.0f);  // loaded slides show frame 0
}

TEST_F(SlideLoader, TheTypeChoosesTheKindAndAnythingElseIsASprite) {
  ASSERT_TRUE(load(slide("<object id=\"d\" type=\"dummy\" /><object id=\"s\" type=\"sprite\" />"
                         "<object id=\"t\" type=\"text\" /><object id=\"p\" type=\"polygon\" />"
                         "<object id=\"n\" type=\"sound\" /><object id=\"c\" type=\"controller\" />"
                         "<object id=\"none\" /><object id=\"odd\" type=\"Dummy\" /><object id=\"empty\" type=\"\" />")));
  SceneObject& root = widget->root();
  // The object found first, then its type (typeid of a call would run the call inside typeid).
  const auto kind = [&root](const char* id) -> const std::type_info& {
    SceneObject* const object = root.find_object(id);
    return typeid(*object);
  };
  // Only "dummy" gives a plain SceneObject. Type names are matched exactly, so "Dummy", an empty
  // type and no type at all each fall back to a sprite.
  EXPECT_EQ(kind("d"), typeid(SceneObject));
  EXPECT_EQ(kind("s"), typeid(e_slide_show::SceneSprite));
  EXPECT_EQ(kind("t"), typeid(e_slide_show::SceneText));
  EXPECT_EQ(kind("p"), typeid(e_slide_show::ScenePolygon));
  EXPECT_EQ(kind("n"), typeid(e_slide_show::SceneSound));
  EXPECT_EQ(kind("c"), typeid(e_slide_show::SceneController));
  for (const char* id : {"none", "odd", "empty"}) {
    EXPECT_EQ(kind(id), typeid(e_slide_show::SceneSprite)) << id;
  }
  // Each kind's player works on its own key kind.
  EXPECT_NE(dynamic_cast<const e_slide_show::SceneTextKey*>(root.find_object("t")->player().work_key()), nullptr);
  EXPECT_NE(dynamic_cast<const e_slide_show::SceneControllerKey*>(root.find_object("c")->player().work_key()),
            nullptr);
}

TEST_F(SlideLoader, ObjectAttributesAndOtherNamesAreIgnored) {
  ASSERT_TRUE(load("<body><object id=\"root\" slave=\"0\" visibility=\"1\" unknown=\"x\">"
                   "<notes><object id=\"hidden\" /></notes>"
                   "<childs><object id=\"a\" type=\"dummy\" particle=\"1\" draw_mode=\"1\" derived=\"0\">"
                   "<animations><animation id=\"first\" ftl=\"0.5\" loop=\"1\"><key frame=\"0\" /></animation>"
                   "<animation id=\"second\" frame_time_length=\"2\"><key frame=\"0\" /></animation>"
                   "<other ftl=\"3\" /></animations></object></childs></object></body>"));
  SceneObject* a = widget->root().find_object("a");
  ASSERT_NE(a, nullptr);
  // Objects inside <notes> are never read; only <childs> adds children.
  EXPECT_EQ(widget->root().find_object("hidden"), nullptr);
  EXPECT_TRUE(a->is_slave());
  EXPECT_EQ(a->draw_mode(), 1u);
  // Only <animation> elements inside <animations> count, so <other> is skipped and "a" has two
  // animations.
  EXPECT_EQ(a->animation_count(), 2u);
  ASSERT_NE(a->current_animation(), nullptr);
  // The first animation in document order becomes the current one and keeps its ftl and loop
  // values.
  EXPECT_EQ(a->current_animation()->id, "first");
  EXPECT_FLOAT_EQ(a->current_animation()->frame_time_length, 0.5f);
  EXPECT_TRUE(a->current_animation()->loop);
}

// The second object with a sibling's id is destroyed with what was read into
// it, and nothing of its element (animations, children) reaches the sibling.
TEST_F(SlideLoader, ARepeatedSiblingIdLeavesTheSecondObjectAndItsElementOut) {
  velmora_test::log_capture log;
  ASSERT_TRUE(load(slide(
      "<object id=\"a\" type=\"dummy\"><animation ftl=\"0.1\"><key frame=\"0\" position=\"1;1\" /></animation>"
      "</object>\n"
      "<object id=\"a\" type=\"text\" font=\"f\" text=\"chapter\"><animation ftl=\"1\"><key frame=\"0\" "
      "position=\"9;9\" /><key frame=\"5\" /></animation><childs><object id=\"deep\" type=\"sprite\" /></childs>"
      "</object>"
      "<object id=\"b\" type=\"dummy\" />"
      "<object type=\"dummy\" /><object type=\"sound\" sound=\"x.ogg\" />")));
  SceneObject& root = widget->root();
  SceneObject* a = root.find_child("a");
  ASSERT_NE(a, nullptr);
  // The surviving "a" is the first one, a dummy with a single key at position 1;1. Nothing from
  // the refused text's animation was merged into it.
  EXPECT_EQ(typeid(*a), typeid(SceneObject));
  EXPECT_EQ(a->animation_count(), 1u);
  EXPECT_EQ(a->current_animation()->key_count(), 1u);
  EXPECT_FLOAT_EQ(current(*a).position_x, 1.0f);
  EXPECT_EQ(root.find_object("deep"), nullptr);
  EXPECT_NE(root.find_child("b"), nullptr);  // the element after it is read as usual
  // Two objects without an id count as equal: only the first joins.
  int children = 0;
  for (SceneObject* c = root.first_child(); c != nullptr; c = c->next_sibling()) ++children;
  // The children are "a", "b" and the unnamed dummy.
  EXPECT_EQ(children, 3);
  EXPECT_TRUE(log.contains("slide.xml:2: a second object with id \"a\""));
  // The refused text gave its font reference back.
  EXPECT_EQ(app.font_cache->find_font("f")->ref_count, 1);
}

// [SECTION] widget

class recording_listener : public e_slide_show::SceneObjectListener {
 public:
  // Per-frame update reports are dropped, so codes holds only the state changes the tests compare.
  void on_object_event(SceneObject&, int code) override {
    if (code != e_slide_show::widget_object_updated) codes.push_back(code);
  }
  std::vector<int> codes;
};

TEST_F(SlideLoader, TheWidgetCountsRunningAndPausedObjects) {
  // Root 0.2 s; a child of 0.1 s; a slave the root's play leaves alone.
  ASSERT_TRUE(load("<body><object id=\"root\"><animation ftl=\"0.1\"><key frame=\"0\" /><key frame=\"2\" />"
                   "</animation><childs>"
                   "<object id=\"child\" type=\"dummy\"><animation ftl=\"0.05\"><key frame=\"0\" /><key frame=\"2\" />"
                   "</animation></object>"
                   "<object id=\"slave\" type=\"dummy\" slave=\"1\"><animation ftl=\"1\"><key frame=\"0\" />"
                   "<key frame=\"2\" /></animation></object></childs></object></body>"));
  recording_listener listener;
  widget->set_listener(&listener);
  EXPECT_FALSE(widget->is_playing());
  // A recursive play starts the root and the child but skips the slave, so two players run.
  widget->root().play(true);
  EXPECT_EQ(widget->running_count(), 2);
  EXPECT_TRUE(widget->is_playing());
  // First start: 0 then 2; the second start only 2; restarted 4, key 5.
  EXPECT_EQ(listener.codes, (std::vector<int>{0, 2, 4, 5, 2, 4, 5}));
  listener.codes.clear();

  widget->root().pause(true);
  // Both running players are paused; the slave never started.
  EXPECT_EQ(widget->paused_count(), 2);
  widget->update(10);  // paused players do not move
  EXPECT_EQ(widget->running_count(), 2);
  widget->root().stop(true);  // resumes each, then stops it
  EXPECT_EQ(widget->paused_count(), 0);
  EXPECT_EQ(widget->running_count(), 0);
  // The final 1 comes once, after both objects have reported.
  EXPECT_EQ(listener.codes, (std::vector<int>{8, 8, 9, 3, 9, 3, 1}));
  EXPECT_TRUE(widget->is_root_stopped());

  // Played to its end: the child stops first, the root last, then "all stopped".
  listener.codes.clear();
  widget->root().rewind(true);
  widget->root().play(true);
  // Ten updates of 10 end the child's 0.1 s run (2 frames of 0.05) but not the root's 0.2 s run,
  // so one player is still running.
  for (int i = 0; i < 10; ++i) widget->update(10);
  EXPECT_EQ(widget->running_count(), 1);
  EXPECT_FALSE(widget->is_root_stopped());
  // Ten more updates reach the root's 0.2 s, and the root stops.
  for (int i = 0; i < 10; ++i) widget->update(10);
  EXPECT_TRUE(widget->is_root_stopped());
  EXPECT_FALSE(widget->is_playing());
  ASSERT_GE(listener.codes.size(), 2u);
  // The root's end (3) and then "all stopped" (1) are the last two reports.
  EXPECT_EQ(std::vector<int>(listener.codes.end() - 2, listener.codes.end()), (std::vector<int>{3, 1}));
}

TEST_F(SlideLoader, ALoadStopsThePreviousSlideAndKeepsTheCountsTrue) {
  // The child "a" loops over 3 s, so it would never stop by itself.
  ASSERT_TRUE(load(slide("<object id=\"a\" type=\"dummy\"><animation ftl=\"1\" loop=\"1\"><key frame=\"0\" />"
                         "<key frame=\"3\" /></animation></object>")));
  widget->root().play(true);
  EXPECT_EQ(widget->running_count(), 2);
  // Loading a new slide stops the old players, so both counts drop to 0 even for the looping
  // child.
  ASSERT_TRUE(load(slide("")));
  EXPECT_EQ(widget->running_count(), 0);
  EXPECT_FALSE(widget->is_playing());
}

}  // namespace
