// The type factory's registry and the scene builder.
#include "game_shell/scenes/type_factory.h"

#include <gtest/gtest.h>

#include "effects/particle_widgets.h"
#include "game_shell/scenes/help_particles.h"
#include "tests/game_shell/scene_world.h"
#include "tests/support/log_capture.h"

namespace {

using velmora_test::probe_game;
using velmora_test::scene_world;

struct first_kind : e_gui::t_s_obj {
  // The distinct type codes 101 and 102 show which factory built an object.
  first_kind() : e_gui::t_s_obj(101) {}
};
struct second_kind : e_gui::t_s_obj {
  second_kind() : e_gui::t_s_obj(102) {}
};

e_gui::t_s_obj* first_factory(const char* tag) {
  // Both factories claim "factory_shared", so its result shows which factory is asked first.
  return std::string_view(tag) == "factory_shared" || std::string_view(tag) == "factory_first" ? new first_kind()
                                                                                                 : nullptr;
}
e_gui::t_s_obj* second_factory(const char* tag) {
  return std::string_view(tag) == "factory_shared" || std::string_view(tag) == "factory_second" ? new second_kind()
                                                                                                  : nullptr;
}

// The type code an object of the tag gets (the object is freed again).
int type_of(const char* tag) {
  e_gui::t_s_obj* object = create_game_object(tag);
  // −1 marks a null result; the cases expect a plain node instead, so a tag never yields null.
  const int code = object ? object->type_code : -1;
  delete object;
  return code;
}

// A tag is looked up in the table first, then the factories in the order they were registered, and
// falls back to a plain node.
TEST(type_factory, the_table_then_the_factories_in_order_then_a_plain_node) {
  register_game_shell_tags();
  register_game_shell_tags();  // idempotent
  register_game_factory(&first_factory);
  register_game_factory(&second_factory);
  // The repeat registration is ignored, so first_factory keeps its first place and
  // "factory_shared" gives 101.
  register_game_factory(&first_factory);  // asked once, in its first place
  // A table tag that a factory claims too is the table's.
  register_game_tag("puzzle_piece", []() -> e_gui::t_s_obj* { return new e_gui::t_s_obj(77); });
  struct tag_case {
    const char* tag;
    int type_code;
  };
  // Lookup is case-sensitive: "Blick_object" and the empty tag both fall back to the plain
  // type_obj.
  const tag_case cases[] = {
      {"blick_object", e_gui::type_sprite}, {"part_layer", e_gui::type_layer}, {"factory_first", 101},
      {"factory_second", 102},              {"factory_shared", 101},           {"puzzle_piece", 77},
      {"no_such_tag", e_gui::type_obj},     {"", e_gui::type_obj},             {"Blick_object", e_gui::type_obj},
  };
  for (const tag_case& c : cases) EXPECT_EQ(type_of(c.tag), c.type_code) << c.tag;
  // A null tag also falls back to a plain node.
  EXPECT_EQ(type_of(nullptr), e_gui::type_obj);

  e_gui::t_s_obj* glint = create_game_object("blick_object");
  // "blick_object" builds an s_help_particles, and "part_emitter" builds an s_particle_emitter.
  EXPECT_NE(dynamic_cast<s_help_particles*>(glint), nullptr);
  delete glint;
  e_gui::t_s_obj* emitter = create_game_object("part_emitter");
  EXPECT_NE(dynamic_cast<s_particle_emitter*>(emitter), nullptr);
  delete emitter;
}

TEST(type_factory, a_tag_keeps_its_first_creator) {
  auto make_a = []() -> e_gui::t_s_obj* { return new e_gui::t_s_obj(201); };
  auto make_b = []() -> e_gui::t_s_obj* { return new e_gui::t_s_obj(202); };
  // register_game_tag returns true only the first time; an empty tag, a null tag or a null creator
  // is refused with false.
  EXPECT_TRUE(register_game_tag("registry_once", make_a));
  EXPECT_FALSE(register_game_tag("registry_once", make_b));
  EXPECT_FALSE(register_game_tag("", make_a));
  EXPECT_FALSE(register_game_tag(nullptr, make_a));
  EXPECT_FALSE(register_game_tag("registry_null", nullptr));
  EXPECT_EQ(type_of("registry_once"), 201);
  // The refused null creator left no entry, so the tag falls through to a plain node.
  EXPECT_EQ(type_of("registry_null"), e_gui::type_obj);
}

TEST(create_scene_object, builds_a_game_hidden_and_still_with_its_attributes) {
  scene_world world;
  world.write("data/menu/levels/room.xml",
              "<probe_game act_anim=\"open\" dact_anim=\"close\" act_tr=\"2\" dact_tr=\"3\" act_d=\"0.5\" "
              "dact_d=\"0.7\" skip_time=\"30\" help_time=\"0\" rect=\"1,2,3,4,5,6,7,8\">room_module"
              "<sprite>lamp</sprite><unknown_tag>box<sprite>key</sprite></unknown_tag></probe_game>");
  auto* parent = world.add<e_gui::t_s_obj>("screen");
  // The path is given with backslashes and no extension; the builder reads
  // data/menu/levels/room.xml.
  e_gui::t_s_obj* built = create_scene_object("data\\menu\\levels\\room", parent);
  auto* game = dynamic_cast<probe_game*>(built);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->parent, parent);
  // The name comes from the root's text, "room_module".
  EXPECT_EQ(game->name, "room_module");
  // The built game is attached to parent but stays hidden and not updating until it is opened.
  EXPECT_EQ(game->visible, 0);
  EXPECT_EQ(game->updating, 0);
  EXPECT_EQ(game->act_anim, "open");
  EXPECT_EQ(game->dact_anim, "close");
  EXPECT_EQ(game->act_tr, 2);
  EXPECT_EQ(game->dact_tr, 3);
  EXPECT_FLOAT_EQ(game->act_d, 0.5f);
  EXPECT_FLOAT_EQ(game->dact_d, 0.7f);
  EXPECT_FLOAT_EQ(game->skip_time, 30.0f);
  EXPECT_FLOAT_EQ(game->help_time, 0.0f);
  // The common node attributes are the widgets', not a game's.
  EXPECT_EQ(game->local_quad.x2, 800.0f);
  // lamp and box are the two children; the unknown tag becomes a plain node that still holds its
  // own child, key.
  ASSERT_EQ(game->child_count, 2);
  e_gui::t_s_obj* box = e_gui::t_s_obj::find_child(game, "box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->type_code, e_gui::type_obj);
  EXPECT_NE(e_gui::t_s_obj::find_child(box, "key"), nullptr);
}

TEST(create_scene_object, a_root_that_is_not_a_game_is_dropped_and_named) {
  scene_world world;
  world.write("data/not_game.xml", "<sprite>plain<sprite>child</sprite></sprite>");
  auto* parent = world.add<e_gui::t_s_obj>("screen");
  velmora_test::log_capture log;
  // A root that is not a game builds nothing, leaves the parent without children, and logs the
  // file name.
  EXPECT_EQ(create_scene_object("data\\not_game", parent), nullptr);
  EXPECT_EQ(parent->child_count, 0);
  EXPECT_TRUE(log.contains("not_game.xml")) << "the log names the file";
  EXPECT_TRUE(log.contains("not a game"));

  // A missing file also returns null and logs the .xml path it looked for.
  EXPECT_EQ(create_scene_object("data\\missing", parent), nullptr);
  EXPECT_TRUE(log.contains("missing.xml"));
  EXPECT_EQ(parent->child_count, 0);
}

TEST(create_scene_object, glints_without_their_image_stay_out_of_the_tree) {
  scene_world world;
  world.write("data/glints.xml", "<probe_game img_help_1=\"data\\img\\none.tga\">glints</probe_game>");
  auto* parent = world.add<e_gui::t_s_obj>("screen");
  auto* game = dynamic_cast<probe_game*>(create_scene_object("data\\glints", parent));
  ASSERT_NE(game, nullptr);
  // Both glints exist, named img_help0 and img_help1, even though only img_help_1 was given; with
  // no image they have no parent and the game has no children.
  ASSERT_NE(game->help_glints[0], nullptr);
  ASSERT_NE(game->help_glints[1], nullptr);
  EXPECT_EQ(game->help_glints[0]->name, "img_help0");
  EXPECT_EQ(game->help_glints[1]->name, "img_help1");
  EXPECT_EQ(game->help_glints[0]->parent, nullptr);
  EXPECT_EQ(game->child_count, 0);
}

}  // namespace
