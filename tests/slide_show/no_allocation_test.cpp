// No allocation while a tree of scene objects plays: this test program's
// global operator new counts the allocations made between two markers, over
// 1,000 steps of a playing tree (looping and finishing animations, holds,
// a controller-style slave started and stopped from outside, inheritance).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "slide_show/anim_widget.h"
#include "slide_show/scene_object.h"
#include "slide_show/scene_sprite.h"
#include "tests/slide_show/scene_fixtures.h"
#include "tests/slide_show/slide_fixture.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted_allocation(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Replaced for the whole test program; only the span between the markers counts.
void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_allocation(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using e_slide_show::SceneAnimation;
using e_slide_show::SceneObject;
using slide_test::add_key;

SceneObject* add_child(SceneObject& parent, const char* id, float frame_time_length, bool loop, int key_count) {
  auto object = std::make_unique<SceneObject>();
  object->set_id(id);
  SceneAnimation& animation = object->add_animation("");
  animation.frame_time_length = frame_time_length;
  animation.loop = loop;
  for (int k = 0; k < key_count; ++k) add_key(animation, static_cast<uint32_t>(k * 3), k * 10.0f, k * 5.0f);
  return parent.add_child(std::move(object));
}

class counting_host : public e_slide_show::SceneObjectListener {
 public:
  void on_object_event(SceneObject&, int code) override { ++counts[code]; }
  long counts[9] = {};
};

TEST(SceneNoAllocation, ThousandStepsOfAPlayingTree) {
  SceneObject root;
  SceneAnimation& root_animation = root.add_animation("");
  root_animation.frame_time_length = 0.1f;
  add_key(root_animation, 0);
  add_key(root_animation, 200, 400, 300);  // a 20 s root, longer than the 1,000 steps
  SceneObject* group = add_child(root, "group", 0.05f, true, 4);
  for (int i = 0; i < 6; ++i) {
    const char ids[][8] = {"a", "b", "c", "d", "e", "f"};
    SceneObject* leaf = add_child(*group, ids[i], 0.02f * (i + 1), i % 2 == 0, 3 + i);
    leaf->current_animation()->key_at(3)->interpolation = 0;  // one hold segment each
  }
  SceneObject* once = add_child(root, "once", 0.03f, false, 5);  // finishes early
  SceneObject* slave = add_child(root, "sparkle", 0.04f, false, 3);
  slave->read_attribute("slave", "1");
  counting_host host;
  root.set_listener(&host);
  root.rewind(true);
  root.play(true);
  const uint8_t host_color[4] = {255, 255, 255, 128};

  g_allocations = 0;
  g_counting = true;
  for (int step = 0; step < 1000; ++step) {
    if (step % 100 == 10) slave->play(false);
    if (step % 100 == 60) slave->stop(false);
    if (step == 500) group->pause(true);
    if (step == 520) group->stop(true);
    if (step == 530) group->play(true);
    root.set_host_color(host_color);
    root.set_dirty();
    root.update_tree(0.01f);
    root.draw_tree();
  }
  g_counting = false;

  EXPECT_EQ(g_allocations.load(), 0);
  // The tree really played: segments were reached, passes looped, runs ended.
  EXPECT_GT(host.counts[e_slide_show::player_key_reached], 100);
  EXPECT_GT(host.counts[e_slide_show::player_looped], 10);
  EXPECT_GE(host.counts[e_slide_show::player_stopped], 10);
  EXPECT_GT(host.counts[e_slide_show::player_paused], 0);
  EXPECT_FALSE(once->player().is_running());
  EXPECT_TRUE(root.player().is_running());
}

// A slide loaded from its file, every kind in it: sheet cells stepping, a
// clipped sprite, texts, a looping controller starting and stopping a slave, a
// sound. Updates and drawing are counted from the first frame on: textures reach
// the device while the slide loads, and the recorder only counts what it is
// sent (keeping it would allocate in the recorder itself).
class SlideNoAllocation : public slide_test::SlideWorld {};

TEST_F(SlideNoAllocation, ThousandStepsOfALoadedSlide) {
  const std::string sheet = image("sheet.tga", 16, 128);
  const std::string quad = "quad=\"0;0;64;0;64;64;0;64\"";
  std::string xml = "<body><object id=\"root\"><animation ftl=\"0.1\"><key frame=\"0\" /><key frame=\"200\" "
                    "position=\"40;30\" /></animation><childs>";
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    xml += "<object id=\"s" + n + "\" texture=\"" + sheet + "\" rows=\"8\" texture_clip=\"" + std::to_string(i % 2) +
           "\"><animation ftl=\"0.05\" loop=\"1\"><key frame=\"0\" texture_cell=\"0;0\" clip_rect=\"0;0;8;16\" " +
           quad + " /><key frame=\"" + std::to_string(7 + i) + "\" texture_cell=\"0;7\" clip_rect=\"4;2;12;14\" " + quad +
           " angle=\"1\" /></animation></object>";
    xml += "<object id=\"t" + n + "\" type=\"text\" font=\"f\" text=\"" + (i % 2 ? "chapter" : "story") +
           "\" text_align=\"0\"><animation ftl=\"0.03\" loop=\"1\"><key frame=\"0\" " + quad +
           " /><key frame=\"9\" position=\"5;5\" " + quad + " /></animation></object>";
  }
  xml += "<object id=\"c\" type=\"controller\"><animation ftl=\"0.1\" loop=\"1\"><key frame=\"0\" />"
         "<key frame=\"3\" cntrl_cmd=\"1\" cntrl_object=\"spark\" /><key frame=\"6\" cntrl_cmd=\"2\" "
         "cntrl_object=\"spark\" /><key frame=\"9\" /></animation><childs><object id=\"spark\" slave=\"1\" texture=\"" +
         sheet + "\"><animation ftl=\"0.02\" loop=\"1\"><key frame=\"0\" /><key frame=\"5\" /></animation></object>"
         "</childs></object><object id=\"snd\" type=\"sound\" sound=\"x.ogg\"><animation ftl=\"0.1\"><key frame=\"0\" "
         "sound_cmd=\"1\" /><key frame=\"4\" sound_volume=\"0\" /></animation></object></childs></object></body>";
  ASSERT_TRUE(load(xml));
  widget->root().play(true);
  const uint8_t host_color[4] = {255, 255, 255, 200};
  graph.keep_records = false;
  const int textures_after_load = graph.creates;

  g_allocations = 0;
  g_counting = true;
  for (int step = 0; step < 1000; ++step) {
    widget->root().set_host_color(host_color);
    widget->root().set_dirty();
    widget->update(10);
    widget->draw();
  }
  g_counting = false;

  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_GT(textures_after_load, 0) << "the sheet went to the device while loading";
  EXPECT_EQ(graph.creates, textures_after_load) << "no texture was made while playing";
  EXPECT_GT(graph.draw_calls, 1000) << "the slide was drawn";
  EXPECT_TRUE(widget->is_playing());
  EXPECT_GT(find<e_slide_show::SceneSprite>("spark")->player().loop_count(), 0);  // the controller ran it
}

TEST(SceneNoAllocation, CounterSeesAllocationsBetweenTheMarkers) {
  // The check above means something only if the counter counts.
  g_allocations = 0;
  g_counting = true;
  auto probe = std::make_unique<SceneObject>();
  g_counting = false;
  EXPECT_GT(g_allocations.load(), 0);
}

}  // namespace
