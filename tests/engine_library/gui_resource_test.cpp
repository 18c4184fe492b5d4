// Game description: the size and save-folder names, the screen list taken only
// from the root's first child (capped by "cnt", non-menu children skipped), and
// the failures that stop the application start. Builder: the tag table and the
// factory hook, the build order, the common offsets, a full parent, menu files
// looked up by screen name and object files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/image/image.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes the XML as resource.xml and loads it by its base name.
bool load_text(e_gui::t_s_gui_resource& resource, const velmora_test::temp_dir& dir, const std::string& xml) {
  std::string file = dir.write("resource.xml", xml);
  std::string base = file.substr(0, file.size() - 4);
  return resource.load_game(base.c_str());
}

std::vector<std::string> names_and_paths(const e_gui::t_s_gui_resource& resource) {
  std::vector<std::string> out;
  for (const e_gui::s_menu& m : resource.menus) out.push_back(m.name + "=" + m.path);
  return out;
}

TEST(GuiResource, ReadsTheDescriptionAndTheScreenList) {
  velmora_test::temp_dir dir;
  e_gui::t_s_gui_resource resource;
  ASSERT_TRUE(load_text(resource, dir,
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<game w=\"1024\" h=\"768\" name=\"Tide\" company=\"Acme Works\" product=\"Tide Two\">\n"
                        "  <list_menu cnt=\"2\">\n"
                        "    <menu path=\"data\\menu\\main_menu\">main_menu</menu>\n"
                        "    <menu path=\"data\\menu\\exit_menu\">exit_menu</menu>\n"
                        "  </list_menu>\n"
                        "</game>\n"));
  EXPECT_EQ(resource.width, 1024);
  EXPECT_EQ(resource.height, 768);
  EXPECT_EQ(resource.name, "Tide");
  EXPECT_EQ(resource.company, "Acme Works");
  EXPECT_EQ(resource.product, "Tide Two");
  EXPECT_EQ(names_and_paths(resource),
            (std::vector<std::string>{"main_menu=data\\menu\\main_menu", "exit_menu=data\\menu\\exit_menu"}));
  EXPECT_EQ(resource.find_menu("exit_menu"), 1);
  EXPECT_EQ(resource.find_menu("credits"), -1);
}

// The reader keeps what it read before a stop: a description cut off after its
// screen list still starts the game, with the reader's one line.
TEST(GuiResource, DescriptionWithoutItsLastClosingTagStillLoads) {
  velmora_test::temp_dir dir;
  e_gui::t_s_gui_resource resource;
  velmora_test::log_capture log;
  ASSERT_TRUE(load_text(resource, dir,
                        "<game w=\"800\" h=\"600\">\n"
                        "  <list_menu cnt=\"1\">\n"
                        "    <menu path=\"data\\menu\\main_menu\">main_menu</menu>\n"
                        "  </list_menu>\n"));
  EXPECT_EQ(resource.width, 800);
  EXPECT_EQ(names_and_paths(resource), (std::vector<std::string>{"main_menu=data\\menu\\main_menu"}));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("resource.xml: parse stopped at line 1 (element 'game' is not closed)"),
            std::string::npos)
      << log.lines()[0];
}

TEST(GuiResource, ScreenListRules) {
  struct list_case {
    const char* label;
    const char* body;  // children of <game>
    std::vector<std::string> expected;
    int left_out = 0;  // log lines naming a screen past "cnt"
  };
  const list_case cases[] = {
      {"no list at all", "", {}},
      {"list without cnt", "<list_menu><menu path=\"p\">a</menu></list_menu>", {}},
      {"list not the first child",
       "<options /><list_menu cnt=\"1\"><menu path=\"p\">a</menu></list_menu>", {}},
      {"cnt smaller than the list",
       "<list_menu cnt=\"2\"><menu path=\"p1\">a</menu><menu path=\"p2\">b</menu><menu path=\"p3\">c</menu>"
       "</list_menu>",
       {"a=p1", "b=p2"},
       1},
      {"non-menu children skipped and not counted",
       "<list_menu cnt=\"2\"><note>x</note><menu path=\"p1\">a</menu><sprite /><menu path=\"p2\">b</menu>"
       "</list_menu>",
       {"a=p1", "b=p2"}},
      {"cnt larger than the list", "<list_menu cnt=\"100000000\"><menu path=\"p1\">a</menu></list_menu>",
       {"a=p1"}},
      {"negative cnt", "<list_menu cnt=\"-3\"><menu path=\"p1\">a</menu></list_menu>", {}},
  };
  for (const list_case& c : cases) {
    SCOPED_TRACE(c.label);
    velmora_test::temp_dir dir;
    e_gui::t_s_gui_resource resource;
    velmora_test::log_capture log;
    ASSERT_TRUE(load_text(resource, dir, std::string("<game w=\"800\" h=\"600\">") + c.body + "</game>"));
    EXPECT_EQ(names_and_paths(resource), c.expected);
    int left_out = 0;
    for (const std::string& line : log.lines()) {
      left_out += line.find("\"c\" is past list_menu's cnt=\"2\"") != std::string::npos;
    }
    EXPECT_EQ(left_out, c.left_out);
  }
  // Both entries of one name are kept; the later one is the one found.
  velmora_test::temp_dir dir;
  e_gui::t_s_gui_resource resource;
  ASSERT_TRUE(load_text(resource, dir,
                        "<game w=\"8\" h=\"6\"><list_menu cnt=\"2\"><menu path=\"old\">a</menu>"
                        "<menu path=\"new\">a</menu></list_menu></game>"));
  EXPECT_EQ(names_and_paths(resource), (std::vector<std::string>{"a=old", "a=new"}));
  EXPECT_EQ(resource.find_menu("a"), 1);
  EXPECT_TRUE(resource.name.empty());
  EXPECT_TRUE(resource.company.empty());
}

TEST(GuiResource, FailuresAreLoggedAndLeaveNoScreens) {
  struct fail_case {
    const char* label;
    const char* xml;  // null: no file
    const char* logged;
  };
  const fail_case cases[] = {
      {"missing w", "<game h=\"600\"><list_menu cnt=\"1\"><menu path=\"p\">a</menu></list_menu></game>", "'w'"},
      {"missing h", "<game w=\"800\" />", "'h'"},
      {"wrong root", "<menu w=\"800\" h=\"600\" />", "not 'game'"},
      {"no file", nullptr, "cannot read"},
  };
  for (const fail_case& c : cases) {
    SCOPED_TRACE(c.label);
    velmora_test::temp_dir dir;
    velmora_test::log_capture log;
    e_gui::t_s_gui_resource resource;
    bool ok = c.xml ? load_text(resource, dir, c.xml)
                    : resource.load_game((dir.path() / "absent").string().c_str());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(resource.menus.empty());
    EXPECT_TRUE(log.contains(c.logged));
  }
}

}  // namespace

namespace {

// A node made by the test's factory hook: counts the live ones and notes its
// load and on_built in a shared journal.
struct probe_node : e_gui::t_s_obj {
  static inline int live = 0;
  static inline std::vector<std::string> journal;

  explicit probe_node(int type) : t_s_obj(type) { ++live; }
  ~probe_node() override { --live; }
  void load(const s_xml_node&) override { journal.push_back("load " + name); }
  void on_built() override {
    journal.push_back("built " + name);
    t_s_obj::on_built();
  }
};

// "thing" makes type 77, "skip" nothing, every other tag type 78.
e_gui::t_s_obj* probe_factory(const char* tag) {
  if (std::strcmp(tag, "skip") == 0) return nullptr;
  return new probe_node(std::strcmp(tag, "thing") == 0 ? 77 : 78);
}

// "name:type(children...)" for every child of node, separated by blanks.
std::string describe(const e_gui::t_s_obj* node) {
  std::string out;
  for (int i = 0; i < node->child_count; ++i) {
    const e_gui::t_s_obj* child = node->children[static_cast<size_t>(i)];
    if (!out.empty()) out += ' ';
    out += child->name + ":" + std::to_string(child->type_code);
    if (child->child_count > 0) out += "(" + describe(child) + ")";
  }
  return out;
}

// A GUI tree without an application: the root holds what the tests build, and
// the manager deletes it all at the end.
class builder : public ::testing::Test {
 protected:
  void SetUp() override {
    probe_node::live = 0;
    probe_node::journal.clear();
    ASSERT_TRUE(manager.create_root());
  }
  void TearDown() override {
    manager.delete_all();
    EXPECT_EQ(probe_node::live, 0) << "a built node outlived the tree";
  }

  // Writes name.xml and returns its path without the extension.
  std::string file(const std::string& name, const std::string& xml) {
    const std::string path = dir.write(name + ".xml", xml);
    return path.substr(0, path.size() - 4);
  }
  // A fresh target attached under the root, filled from the menu file.
  e_gui::t_s_obj* load_menu_text(const std::string& xml, bool* ok = nullptr) {
    auto* target = new e_gui::t_s_obj();
    EXPECT_TRUE(s_gui_manager::attach_child(manager.root, target));
    const bool loaded = resource.load_menu_file(file("menu", xml).c_str(), &manager, target);
    if (ok) *ok = loaded;
    return target;
  }

  velmora_test::temp_dir dir;
  s_gui_manager manager{nullptr};
  e_gui::t_s_gui_resource resource;
};

TEST_F(builder, TagTableBeforeAndAfterTheFactoryHook) {
  const std::string xml =
      "<menu>\n"
      "  <thing>a<thing>a1</thing></thing>\n"
      "  <submenu>s</submenu>\n"
      "  <skip>gone<thing>under_gone</thing></skip>\n"
      "  <other>b</other>\n"
      "</menu>\n";
  // Before the game sets its hook, unknown tags make plain nodes.
  EXPECT_EQ(describe(load_menu_text(xml)), "a:0(a1:0) s:2 gone:0(under_gone:0) b:0");
  EXPECT_EQ(probe_node::live, 0);

  resource.factory_hook = &probe_factory;
  bool ok = false;
  e_gui::t_s_obj* target = load_menu_text(xml, &ok);
  EXPECT_TRUE(ok);
  // The table still wins for its own tags; a declined element goes with its subtree.
  EXPECT_EQ(describe(target), "a:77(a1:77) s:2 b:78");
  EXPECT_EQ(probe_node::live, 3);
  // Each node is loaded before its children are built and finished after them.
  EXPECT_EQ(probe_node::journal, (std::vector<std::string>{"load a", "load a1", "built a1", "built a", "load b",
                                                            "built b"}));
}

TEST_F(builder, TagTableMakesEachWidgetWithItsTypeCode) {
  struct tag_case {
    const char* tag;
    int type_code;
  };
  const tag_case cases[] = {
      {"sprite", e_gui::type_sprite}, {"button", e_gui::type_button},     {"submenu", e_gui::type_submenu},
      {"text", e_gui::type_text},     {"chkbox", e_gui::type_checkbox},   {"progress", e_gui::type_progress},
      {"list", e_gui::type_list},     {"edit", e_gui::type_edit},         {"quad", e_gui::type_quad},         {"water", e_gui::type_water},
      {"cloud", e_gui::type_cloud},   {"leaf", e_gui::type_leaf},
      // Matching is exact and case-sensitive.
      {"Sprite", e_gui::type_obj},    {"checkbox", e_gui::type_obj},
  };
  for (const tag_case& c : cases) {
    SCOPED_TRACE(c.tag);
    e_gui::t_s_obj* node = resource.create_node(c.tag);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type_code, c.type_code);
    node->release();
    delete node;
  }
}

e_gui::t_s_obj* make_registered_probe() { return new probe_node(91); }
e_gui::t_s_obj* make_other_probe() { return new probe_node(92); }

TEST_F(builder, RegisteredTagsComeAfterTheTableAndBeforeTheHook) {
  // The registry lives for the whole process: the tag is unique to this test.
  ASSERT_TRUE(e_gui::t_s_gui_resource::register_tag("registry_probe", &make_registered_probe));
  // Taken tags, built-in tags and empty arguments are refused.
  EXPECT_FALSE(e_gui::t_s_gui_resource::register_tag("registry_probe", &make_other_probe));
  EXPECT_FALSE(e_gui::t_s_gui_resource::register_tag("submenu", &make_other_probe));
  EXPECT_FALSE(e_gui::t_s_gui_resource::register_tag("", &make_other_probe));
  EXPECT_FALSE(e_gui::t_s_gui_resource::register_tag(nullptr, &make_other_probe));
  EXPECT_FALSE(e_gui::t_s_gui_resource::register_tag("registry_other", nullptr));

  resource.factory_hook = &probe_factory;
  EXPECT_EQ(describe(load_menu_text("<menu><registry_probe>r</registry_probe><submenu>s</submenu>"
                                    "<thing>t</thing></menu>")),
            "r:91 s:2 t:77");
}

TEST_F(builder, OffsetsApplyAfterTheRectangleWhateverTheOrder) {
  // rect corners: bottom-left (0,100), top-left (0,0), bottom-right (100,100), top-right (100,0).
  const char* orders[] = {
      "<submenu rect=\"0,100,0,0,100,100,100,0\" offset_x=\"10\" offset_y=\"-5\" >s</submenu>",
      "<submenu offset_x=\"10\" offset_y=\"-5\" rect=\"0,100,0,0,100,100,100,0\" >s</submenu>",
  };
  for (const char* element : orders) {
    SCOPED_TRACE(element);
    e_gui::t_s_obj* target = load_menu_text(std::string("<menu>") + element + "</menu>");
    ASSERT_EQ(target->child_count, 1);
    const e_gui::t_s_obj* s = target->children[0];
    const s_corner_quad& q = s->local_quad;
    EXPECT_EQ((std::vector<float>{q.x0, q.y0, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3}),
              (std::vector<float>{10, 95, 10, -5, 110, 95, 110, -5}));
    EXPECT_EQ(s->current_frame.quad.x2, 110.0f);
    // on_built pivots on the centre of the moved rectangle.
    EXPECT_EQ(s->pivot[0], 60.0f);
    EXPECT_EQ(s->pivot[1], 45.0f);
  }
}

TEST_F(builder, AFullParentDropsTheRefusedNodeWithItsSubtree) {
  resource.factory_hook = &probe_factory;
  std::string xml = "<menu>";
  for (int i = 0; i < 258; ++i) {
    xml += "<thing>c" + std::to_string(i);
    if (i == 256) xml += "<thing>below</thing>";
    xml += "</thing>";
  }
  xml += "</menu>";
  velmora_test::log_capture log;
  bool ok = false;
  e_gui::t_s_obj* target = load_menu_text(xml, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(target->child_count, 256);
  EXPECT_EQ(target->children[255]->name, "c255");
  // The 257th was made and deleted again; nothing below it or after it lives.
  EXPECT_EQ(probe_node::live, 256);
  EXPECT_TRUE(log.contains("menu.xml"));
  EXPECT_TRUE(log.contains("c256"));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(builder, LoadMenuTakesTheLastEntryOfANameAndAttaches) {
  resource.menus.push_back({"a", file("old", "<menu><x>from_old</x></menu>")});
  resource.menus.push_back({"a", file("new", "<menu><x>from_new</x></menu>")});
  resource.menus.push_back({"missing_file", (dir.path() / "absent").string()});
  resource.menus.push_back({"wrong_root", file("wrong", "<game><x>y</x></game>")});

  auto* screen = new e_gui::t_s_obj();
  ASSERT_TRUE(resource.load_menu("a", &manager, screen, nullptr));
  EXPECT_EQ(screen->name, "a");
  EXPECT_EQ(screen->parent, manager.root);
  EXPECT_EQ(describe(screen), "from_new:0");

  // An explicit parent holds the loaded target instead of the root.
  auto* inner = new e_gui::t_s_obj();
  ASSERT_TRUE(resource.load_menu("a", &manager, inner, screen));
  EXPECT_EQ(inner->parent, screen);

  for (const char* name : {"unlisted", "missing_file", "wrong_root"}) {
    SCOPED_TRACE(name);
    velmora_test::log_capture log;
    e_gui::t_s_obj target;
    EXPECT_FALSE(resource.load_menu(name, &manager, &target, nullptr));
    EXPECT_EQ(target.parent, nullptr);
    EXPECT_EQ(target.child_count, 0);
    EXPECT_EQ(log.lines().size(), 1u);
  }
  EXPECT_EQ(manager.root->child_count, 1);
}

TEST_F(builder, ObjectFilesMakeTheirRootANode) {
  resource.factory_hook = &probe_factory;
  e_gui::t_s_obj* scene =
      resource.load_object_file(file("scene", "<thing>scene<other>x<thing>y</thing></other></thing>").c_str(),
                                &manager, manager.root);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->name, "scene");
  EXPECT_EQ(scene->type_code, 77);
  EXPECT_EQ(scene->parent, manager.root);
  EXPECT_EQ(describe(scene), "x:78(y:77)");
  EXPECT_EQ(probe_node::journal.back(), "built scene");

  struct fail_case {
    const char* label;
    std::string base;
    bool with_parent;
  };
  const fail_case cases[] = {
      {"no file", (dir.path() / "absent").string(), true},
      {"declined root", file("skipped", "<skip>s<thing>t</thing></skip>"), true},
      {"no parent", file("orphan", "<thing>o<thing>p</thing></thing>"), false},
  };
  for (const fail_case& c : cases) {
    SCOPED_TRACE(c.label);
    velmora_test::log_capture log;
    EXPECT_EQ(resource.load_object_file(c.base.c_str(), &manager, c.with_parent ? manager.root : nullptr), nullptr);
    EXPECT_EQ(probe_node::live, 3);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

// A node that loads the image its "img" names, as the sprite does.
class picture_node : public e_gui::t_s_obj {
 public:
  void load(const s_xml_node& attributes) override {
    if (!attributes.has_attribute("img")) return;
    s_image_info info;
    info.name = std::string(attributes.attribute("img"));
    delete load_image_file(info, this);
  }
};

e_gui::t_s_obj* picture_factory(const char*) { return new picture_node(); }

TEST_F(builder, AMissingImageNamesTheFileAndLineThatAskedForIt) {
  resource.factory_hook = &picture_factory;
  struct origin_case {
    const char* what;
    bool menu;
    std::string xml;
    std::string file_and_line;
  };
  const origin_case cases[] = {
      {"a child of a menu file", true, "<menu>\n<picture>a</picture>\n\n<picture img=\"gone.tga\">b</picture>\n</menu>\n",
       "menu.xml:4)"},
      {"deep in an object file", false,
       "<scene>level\n  <group>g\n    <picture img=\"gone.tga\">b</picture>\n  </group>\n</scene>\n", "level.xml:3)"},
  };
  for (const origin_case& c : cases) {
    SCOPED_TRACE(c.what);
    velmora_test::log_capture log;
    if (c.menu) {
      load_menu_text(c.xml);
    } else {
      ASSERT_NE(resource.load_object_file(file("level", c.xml).c_str(), &manager, manager.root), nullptr);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    EXPECT_EQ(line.rfind("IMAGE: gone.tga: cannot read the file (missing or empty) (asked for by ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - c.file_and_line.size()), c.file_and_line) << line;
  }
  // Outside a build the image names only itself.
  velmora_test::log_capture log;
  s_image_info info;
  info.name = "gone.tga";
  EXPECT_EQ(load_image_file(info, nullptr), nullptr);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"IMAGE: gone.tga: cannot read the file (missing or empty)"});
}

}  // namespace
