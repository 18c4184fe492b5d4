// Script handles: small, stable, never reused, and gone with their node.
#include "game_shell/script/handle_registry.h"

#include <gtest/gtest.h>

#include "tests/game_shell/scene_world.h"

namespace {

using velmora_test::scene_world;

TEST(handle_registry, handles_are_stable_and_die_with_their_node) {
  scene_world world;
  auto* a = world.add<e_gui::t_s_obj>("a");
  auto* b = world.add<e_gui::t_s_obj>("b", a);
  EXPECT_EQ(script_handles::handle_of(nullptr), 0);
  const long ha = script_handles::handle_of(a);
  const long hb = script_handles::handle_of(b);
  EXPECT_GT(ha, 0);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(script_handles::handle_of(a), ha);
  EXPECT_EQ(script_handles::node_of(ha), a);
  EXPECT_EQ(script_handles::node_of(0), nullptr);
  EXPECT_EQ(script_handles::node_of(-1), nullptr);
  EXPECT_EQ(script_handles::node_of(hb + 1000), nullptr);

  // Deleting the subtree erases both; a new node never gets an old number.
  world.app.gui_manager->delete_later(a);
  world.step();
  EXPECT_EQ(script_handles::node_of(ha), nullptr);
  EXPECT_EQ(script_handles::node_of(hb), nullptr);
  auto* c = world.add<e_gui::t_s_obj>("c");
  const long hc = script_handles::handle_of(c);
  EXPECT_GT(hc, hb);
  EXPECT_EQ(script_handles::node_of(hc), c);
}

}  // namespace
