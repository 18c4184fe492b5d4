// Game description: the size and save-folder names, the screen list taken only
// from the root's first child (capped by "cnt", non-menu children skipped), and
// the failures that stop the application start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_library/gui_resource.h"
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

TEST(GuiResource, ScreenListRules) {
  struct list_case {
    const char* label;
    const char* body;  // children of <game>
    std::vector<std::string> expected;
  };
  const list_case cases[] = {
      {"no list at all", "", {}},
      {"list without cnt", "<list_menu><menu path=\"p\">a</menu></list_menu>", {}},
      {"list not the first child",
       "<options /><list_menu cnt=\"1\"><menu path=\"p\">a</menu></list_menu>", {}},
      {"cnt smaller than the list",
       "<list_menu cnt=\"2\"><menu path=\"p1\">a</menu><menu path=\"p2\">b</menu><menu path=\"p3\">c</menu>"
       "</list_menu>",
       {"a=p1", "b=p2"}},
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
    ASSERT_TRUE(load_text(resource, dir, std::string("<game w=\"800\" h=\"600\">") + c.body + "</game>"));
    EXPECT_EQ(names_and_paths(resource), c.expected);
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
