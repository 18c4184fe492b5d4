// No allocation while a tree of scene objects plays: this test program's
// global operator new counts the allocations made between two markers, over
// 1,000 steps of a playing tree (looping and finishing animations, holds,
// a controller-style slave started and stopped from outside, inheritance).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "slide_show/scene_object.h"
#include "tests/slide_show/scene_fixtures.h"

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

TEST(SceneNoAllocation, CounterSeesAllocationsBetweenTheMarkers) {
  // The check above means something only if the counter counts.
  g_allocations = 0;
  g_counting = true;
  auto probe = std::make_unique<SceneObject>();
  g_counting = false;
  EXPECT_GT(g_allocations.load(), 0);
}

}  // namespace
