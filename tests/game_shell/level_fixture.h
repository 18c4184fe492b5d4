// A level screen in a scene_world: a game description with the level screen
// and the screens it moves to (empty menu files), a menu file with every
// control the level screen uses (or one the test gives), level files and
// their Python modules, a text table and, when asked, a profile store with a
// current user. Everything global it sets is put back when it dies.
#pragma once

#include <memory>
#include <string>

#include "engine_library/formats/text_table.h"
#include "engine_library/maths/typed_word.h"
#include "game_shell/profile_store.h"
#include "game_shell/screens/level_screen.h"
#include "tests/game_shell/level_modules.h"
#include "tests/game_shell/scene_world.h"
#include "testkit/utf16_bytes.h"

namespace velmora_test {

inline constexpr const char k_level_menu[] =
    "<menu>"
    "<button>btn_menu</button>"
    "<button>btn_help</button><progress>progress_help</progress>"
    "<sprite>sprHelpGlow</sprite><sprite>sprHelpStar0</sprite><sprite>sprHelpStar1</sprite>"
    "<button>btn_skip</button><progress>progress_skip</progress><sprite>sprSkipGlow</sprite>"
    "<node>part_layer_border<sprite>skip_border0</sprite><sprite>skip_border1</sprite></node>"
    "<button>btn_goals</button>"
    "</menu>";

class level_fixture {
 public:
  explicit level_fixture(const std::string& menu_xml = k_level_menu) {
    world.write("data/resource.xml",
                "<game w=\"800\" h=\"600\" name=\"Test\"><list_menu cnt=\"4\">"
                "<menu path=\"data\\menu\\game\">game_menu</menu>"
                "<menu path=\"data\\menu\\empty\">slideshow_menu</menu>"
                "<menu path=\"data\\menu\\empty\">game_options_menu</menu>"
                "<menu path=\"data\\menu\\empty\">main_menu</menu>"
                "</list_menu></game>");
    world.write("data/menu/game.xml", menu_xml);
    world.write("data/menu/empty.xml", "<menu></menu>");
    world.app.gui_resource->load_game("data\\resource");
    const std::string texts = utf16le(u"goal_1\tFind the key\r\ngoal_2\tOpen the door\r\nlevel_up0\tWell done\r\n");
    m_texts.load_from_memory(texts.data(), texts.size(), "texts");
    set_text_table(&m_texts);
    typed_word_clear();
    g_fast_help = false;
  }
  ~level_fixture() {
    g_profile_store = nullptr;
    g_fast_help = false;
    typed_word_clear();
    set_text_table(nullptr);
  }
  level_fixture(const level_fixture&) = delete;
  level_fixture& operator=(const level_fixture&) = delete;

  // data/menu/levels/loc_<number>_1.xml with its root element, and the module
  // it names (its text), when source is not empty.
  void level(int number, const std::string& root_xml, const std::string& module = "",
             const std::string& source = "") {
    world.write("data/menu/levels/loc_" + std::to_string(number) + "_1.xml", root_xml);
    if (!module.empty()) write_level_module(module, source);
  }
  // A profile store (no app) with one current user at the level index.
  s_user_record* user(int level_index) {
    m_store = std::make_unique<s_profile_store>(nullptr);
    m_store->create_user(L"Ann");
    g_profile_store = m_store.get();
    m_store->current_user()->level = level_index;
    return m_store->current_user();
  }
  // The level screen, entered as the current screen.
  s_menu_game_interface* enter() {
    world.app.switch_menu("", "game_menu", new s_menu_game_interface(), true);
    return g_level_screen;
  }
  // The root's screen of that name that is not on its way out, or null.
  e_gui::t_s_obj* screen(const char* name) const { return e_gui::t_s_obj::find_child(world.root(), name); }

  scene_world world;

 private:
  s_text_table m_texts;
  std::unique_ptr<s_profile_store> m_store;
};

}  // namespace velmora_test
