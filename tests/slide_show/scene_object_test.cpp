// Scene objects: the tree (sibling ids, lookups), inheritance of colour and
// visibility, the world matrix, slaves, and reset and animate_to_key on an
// object whose player runs.
#include "slide_show/scene_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "tests/slide_show/scene_fixtures.h"

namespace {

using e_slide_show::SceneObject;
using e_slide_show::SceneObjectKey;
using slide_test::add_key;
using slide_test::current;

// Makes a fresh object, gives it the id unless id is null, and hands it to parent; it returns what
// add_child returns, which the tests below expect to be the sibling already holding that id when
// the id repeats.
SceneObject* add(SceneObject& parent, const char* id) {
  auto object = std::make_unique<SceneObject>();
  if (id != nullptr) object->set_id(id);
  return parent.add_child(std::move(object));
}

// [tree]

TEST(SceneObjectTree, RepeatedSiblingIdsAreNotAdded) {
  SceneObject root;
  SceneObject* first = add(root, nullptr);
  auto second = std::make_unique<SceneObject>();
  second->add_animation("a");
  add(*second, "inner");  // read into it before it is refused: goes with it
  // Neither child has an id, so first still holds the slot and root keeps a single id-less child.
  EXPECT_EQ(root.add_child(std::move(second)), first) << "two children without ids count as equal";
  SceneObject* a = add(root, "a");
  EXPECT_EQ(add(root, "a"), a);
  SceneObject* deep = add(*a, "deep");
  // The nested object shares a's id, but the check runs only among a's children, where deep comes
  // first and nested_a second.
  SceneObject* nested_a = add(*a, "a");
  EXPECT_EQ(nested_a, a->first_child()->next_sibling()) << "ids are compared among siblings only";

  std::vector<SceneObject*> children;
  for (SceneObject* c = root.first_child(); c != nullptr; c = c->next_sibling()) children.push_back(c);
  EXPECT_EQ(children, (std::vector<SceneObject*>{first, a}));
  EXPECT_EQ(a->parent(), &root);
  // find_child looks only at direct children, while find_object also searches deeper; inner was
  // added under the refused second, so no search from root reaches it.
  EXPECT_EQ(root.find_child("deep"), nullptr);
  EXPECT_EQ(root.find_object("deep"), deep);
  EXPECT_EQ(root.find_object("inner"), nullptr);
}

// Siblings are found through an index kept beside the list: it must answer
// as a walk of the list would (the first child of an id) after a child
// changes its id or dies.
TEST(SceneObjectTree, FindChildFollowsIdChangesAndDeaths) {
  // The index must agree with walking the list from first_child in every step below.
  SceneObject root;
  SceneObject* a = add(root, "a");
  SceneObject* b = add(root, "b");
  SceneObject* c = add(root, "c");
  b->set_id("a");  // two children with id "a" now: the first in the list answers
  EXPECT_EQ(root.find_child("a"), a);
  // After the rename no child holds b, so the index has dropped b's old entry.
  EXPECT_EQ(root.find_child("b"), nullptr);
  SceneObject* new_b = add(root, "b");  // the freed id can be added again
  EXPECT_NE(new_b, b);
  EXPECT_EQ(root.find_child("b"), new_b);
  delete a;  // unlinks itself
  // With a gone, b (renamed to a) is the first holder of that id in the list.
  EXPECT_EQ(root.find_child("a"), b);
  c->set_id("a");
  // c now also holds a, but it comes after b in the list, so b still answers.
  EXPECT_EQ(root.find_child("a"), b);
  EXPECT_EQ(add(root, "a"), b) << "a repeated id still returns the first holder";
  // Clearing the children must clear the index too, or the lookups below would find dead objects.
  root.remove_children();
  EXPECT_EQ(root.find_child("a"), nullptr);
  EXPECT_EQ(root.find_child("c"), nullptr);
}

// [inheritance]

struct inherit_case {
  const char* what;
  bool inherit_properties;  // object attribute
  bool key_inherit_color;
  // The visible flag of the key applied to the parent.
  bool parent_visible;
  // The child's effective colour after update_tree; expected_visible is its effective visibility.
  uint8_t expected[4];
  bool expected_visible;
};

// Each row builds a fresh root and child. Either flag alone turns on multiplying by the parent
// colour, and the only rows where the parent's hidden state reaches the child are the ones with
// the attribute set.
TEST(SceneObjectInheritance, ColourAndVisibilityUnderAParent) {
  // Parent colour (128, 255, 64, 128); the child's own colour (200, 100, 50, 255).
  // Inheriting: 200*128/255 = 100.4 -> 100, 100*255/255 = 100, 50*64/255 = 12.5 -> 12,
  // 255*128/255 = 128: the half-transparent parent halves the child's alpha.
  const inherit_case cases[] = {
      {"both flags off", false, false, true, {200, 100, 50, 255}, true},
      {"attribute on", true, false, true, {100, 100, 12, 128}, true},
      {"key flag on", false, true, true, {100, 100, 12, 128}, true},
      {"hidden parent, inheriting", true, false, false, {100, 100, 12, 128}, false},
      {"hidden parent, both off", false, false, false, {200, 100, 50, 255}, true},
  };
  for (const inherit_case& c : cases) {
    SceneObject root;
    SceneObject* child = add(root, "child");
    // Attributes are read as strings, as from XML, so the flag is given as 1 or 0.
    child->read_attribute("inherit_prop", c.inherit_properties ? "1" : "0");
    SceneObjectKey parent_key, child_key;
    const uint8_t parent_color[4] = {128, 255, 64, 128};
    const uint8_t child_color[4] = {200, 100, 50, 255};
    for (int i = 0; i < 4; ++i) {
      parent_key.color[i] = parent_color[i];
      child_key.color[i] = child_color[i];
    }
    parent_key.visible = c.parent_visible;
    child_key.inherit_color = c.key_inherit_color;
    // Keys are applied directly, with no animation or player involved.
    root.apply_key(parent_key);
    child->apply_key(child_key);
    // Stepping from the root computes the child's colour from the parent's and leaves the child
    // clean, as the last check expects.
    root.update_tree(0.01f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(child->effective_color()[i], c.expected[i]) << c.what << " channel " << i;
    EXPECT_EQ(child->effective_visible(), c.expected_visible) << c.what;
    EXPECT_FALSE(child->is_dirty()) << c.what;
  }
}

TEST(SceneObjectInheritance, HostColourReachesTheWholeTree) {
  SceneObject root;
  SceneObject* child = add(root, "child");
  SceneObject* grandchild = add(*child, "grandchild");
  SceneObjectKey white;
  // A default key, whose alpha the arithmetic below takes as 255.
  for (SceneObject* o : {&root, child, grandchild}) o->apply_key(white);
  const uint8_t host[4] = {255, 255, 255, 128};
  // The host colour is given to the root only, yet no inherit flag is set below it and the child
  // and grandchild still end at 128.
  root.set_host_color(host);
  root.update_tree(0.01f);
  // 255 * 128 / 255 = 128 at the root, then 255 * 128 / 255 = 128 below it.
  EXPECT_EQ(root.effective_color()[3], 128);
  EXPECT_EQ(child->effective_color()[3], 128);
  EXPECT_EQ(grandchild->effective_color()[3], 128);

  // Without a host colour, the root keeps its own.
  SceneObject plain;
  plain.read_attribute("visibility", "0");
  plain.apply_key(white);
  plain.update_tree(0);
  EXPECT_EQ(plain.effective_color()[3], 255);
  EXPECT_FALSE(plain.effective_visible()) << "visibility 0 hides";
}

// [matrix]

TEST(SceneObjectMatrix, CentreThenTurnThenScaleThenPosition) {
  struct matrix_case {
    const char* what;
    float px, py, cx, cy, sx, sy, angle;
    // local is a point in the object's space and expected is where the world matrix must put it.
    s_point_f local;
    s_point_f expected;
  };
  // Angles are in radians: this is a quarter turn.
  const float quarter = std::numbers::pi_v<float> / 2;
  const matrix_case cases[] = {
      // Turn (0, 1) by 90 degrees: x' = cos*0 + sin*1 = 1, y' = -sin*0 + cos*1 = 0; then scale x by 2.
      {"scale after turn", 10, 20, 0, 0, 2, 1, quarter, {0, 1}, {12, 20}},
      // (1, 0) turns to (0, -1): counter-clockwise on a y-down screen.
      {"turn sense", 0, 0, 0, 0, 1, 1, quarter, {1, 0}, {0, -1}},
      // (6, 5) minus the centre (5, 5) is (1, 0); scaled by 2: (2, 0).
      {"pivot", 0, 0, 5, 5, 2, 2, 0, {6, 5}, {2, 0}},
  };
  for (const matrix_case& c : cases) {
    SceneObject object;
    SceneObjectKey key;
    key.position_x = c.px;
    key.position_y = c.py;
    key.center_x = c.cx;
    key.center_y = c.cy;
    key.scale_x = c.sx;
    key.scale_y = c.sy;
    key.angle = c.angle;
    object.apply_key(key);
    // A zero step builds the world matrix from the applied key without advancing any time.
    object.update(0);
    s_point_f out;
    transform_point(c.local, object.world_matrix(), out);
    EXPECT_NEAR(out.x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(out.y, c.expected.y, 1e-4f) << c.what;
  }
}

TEST(SceneObjectMatrix, ChildWorldIsParentTimesLocal) {
  SceneObject root;
  SceneObject* child = add(root, "child");
  slide_test::recording_host host;
  // The listener is set on the root alone, yet one update_tree over root and child is expected to
  // yield two matrix codes.
  root.set_listener(&host);
  SceneObjectKey parent_key, child_key;
  parent_key.position_x = 100;
  parent_key.scale_x = parent_key.scale_y = 2;
  child_key.position_y = 50;
  root.apply_key(parent_key);
  child->apply_key(child_key);
  root.update_tree(0);
  s_point_f out;
  // The child's (1, 0) is (1, 50) in the parent, (2, 100) scaled, (102, 100) moved.
  transform_point({1, 0}, child->world_matrix(), out);
  EXPECT_NEAR(out.x, 102, 1e-4f);
  EXPECT_NEAR(out.y, 100, 1e-4f);
  EXPECT_EQ(host.matrix_codes, 2);
  // Nothing changed since the last step, so the count must stay at two.
  root.update_tree(0);
  EXPECT_EQ(host.matrix_codes, 2) << "clean objects without a host colour are not recomputed";
}

// [slaves, reset, animate_to_key]

TEST(SceneObjectSlave, StartsHiddenAndShowsOnlyWhileRunning) {
  SceneObject root;
  SceneObject* slave = add(root, "sparkle");
  // The slave attribute is what is_slave reports below.
  slave->read_attribute("slave", "1");
  e_slide_show::SceneAnimation& animation = slave->add_animation("");
  animation.frame_time_length = 0.25f;
  add_key(animation, 0);
  add_key(animation, 4);
  // Both are rewound before the first step, so each starts at frame 0 and the slave has never run.
  slave->rewind(false);
  root.rewind(false);
  root.update_tree(0.01f);
  EXPECT_TRUE(slave->is_slave());
  EXPECT_FALSE(slave->is_running());
  EXPECT_FALSE(slave->effective_visible()) << "a slave that never ran is hidden";

  root.play(true);
  EXPECT_FALSE(slave->player().is_running()) << "a parent's recursive play skips slaves";
  // The slave must be started on its own, after the parent's play.
  slave->play(false);
  root.update_tree(0.01f);
  EXPECT_TRUE(slave->is_running());
  EXPECT_TRUE(slave->effective_visible());
  // Stopping hides the slave again at the next step.
  slave->stop(false);
  root.update_tree(0.01f);
  EXPECT_FALSE(slave->effective_visible());
}

TEST(SceneObjectReset, StopsRunningPlayersBeforeDestroyingTheirKeys) {
  slide_test::recording_host host;
  SceneObject root;
  SceneObject* child = add(root, "child");
  for (SceneObject* o : {&root, child}) {
    // No frame length is set, so the segment length is whatever the animation's default gives.
    e_slide_show::SceneAnimation& animation = o->add_animation("");
    add_key(animation, 0);
    add_key(animation, 10, 100);
  }
  // Set on the root only; the child's stop code in the list below reaches this host as well.
  root.set_listener(&host);
  root.play(true);
  root.update_tree(0.01f);
  // The start codes are dropped, so only what reset sends is compared.
  host.codes.clear();
  root.reset();
  // Each running object reports its stop, so a host that counts runs gets back to 0.
  EXPECT_EQ(host.codes, (std::vector<slide_test::recorded_code>{{&root, 1}, {child, 1}}));
  EXPECT_FALSE(root.player().is_running());
  // The from key, the animation and the children are all gone, so nothing can point into destroyed
  // keys.
  EXPECT_EQ(root.player().from_key(), nullptr);
  EXPECT_EQ(root.current_animation(), nullptr);
  EXPECT_EQ(root.first_child(), nullptr);
  root.update_tree(0.01f);  // nothing left to step into
  // With no animation left, play cannot start the player.
  root.play(false);
  EXPECT_FALSE(root.player().is_running());
}

TEST(SceneObjectAnimateToKey, PlaysOnceFromTheCurrentValues) {
  SceneObject object;
  e_slide_show::SceneAnimation& animation = object.add_animation("walk");
  animation.frame_time_length = 0.25f;
  animation.loop = true;
  add_key(animation, 0, 0);
  add_key(animation, 4, 100);
  object.play(false);
  object.update(0.5f);  // halfway: x = 50
  SceneObjectKey target;
  target.frame = 2;
  target.position_x = 250;
  // The animation is left with two keys: frame 0 holding the current values (x 50) and the target
  // at frame 2, a segment of 2 × 0.25 = 0.5 s that the player starts at once.
  object.animate_to_key(target);
  EXPECT_EQ(animation.key_count(), 2u);
  ASSERT_NE(animation.key_at(0), nullptr);
  EXPECT_FLOAT_EQ(animation.key_at(0)->position_x, 50);
  EXPECT_EQ(animation.free_keys.size(), 0u) << "both dropped keys were reused";
  EXPECT_TRUE(object.player().is_running());
  object.update(0.25f);  // 0.5 s segment, halfway: 50 + 200 * 0.5
  EXPECT_FLOAT_EQ(current(object).position_x, 150);
  object.update(0.25f);
  EXPECT_FALSE(object.player().is_running()) << "plays once even though the animation loops";
  EXPECT_FLOAT_EQ(current(object).position_x, 250);
}

TEST(SceneObjectAnimations, SelectionByIdAndFirstByEmptyId) {
  SceneObject object;
  // With no animations there is nothing to select, even by the empty id.
  EXPECT_FALSE(object.select_animation(""));
  e_slide_show::SceneAnimation& first = object.add_animation("idle");
  e_slide_show::SceneAnimation& second = object.add_animation("walk");
  // The first animation added becomes current without being selected.
  EXPECT_EQ(object.current_animation(), &first);
  EXPECT_TRUE(object.select_animation("walk"));
  EXPECT_EQ(object.current_animation(), &second);
  // An unknown id fails and leaves the current animation as it was.
  EXPECT_FALSE(object.select_animation("run"));
  EXPECT_EQ(object.current_animation(), &second);
  // The empty id selects the first animation added.
  EXPECT_TRUE(object.select_animation(""));
  EXPECT_EQ(object.current_animation(), &first);
}

}  // namespace
