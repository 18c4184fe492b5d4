// The demo game's content as the game will read it: every screen of the game
// description and every level file builds through the GUI resource without a
// log line (tags the engine does not know yet make plain nodes), carries the
// controls the game's screens look up by name, and names only images that exist
// and decode, fonts that exist and text keys the text table holds. Every jigsaw's
// pieces are the size of their images, start inside the play area away from
// their targets, and in place cover the board exactly once. Every hidden-object
// level names parts its tree holds and images that decode, and lays them out so
// that each can be clicked: above the bar, clear of the parts menus, the
// clickable and the simple objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine_library/formats/ini_reader.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_resource.h"
#include "engine_library/image/image.h"
#include "engine_library/maths/corner_quad.h"
#include "tests/support/demo_data.h"
#include "tests/support/log_capture.h"
#include "tools/lib/demo_child_games.h"
#include "tools/lib/demo_game_inlay_tutorial.h"
#include "tools/lib/demo_hidden.h"

namespace {

namespace fs = std::filesystem;
using velmora_test::k_demo_data;

// A data path ("data\img\x.tga") as a file below the committed demo folder.
fs::path demo_path(std::string data_path) {
  for (char& c : data_path)
    if (c == '\\') c = '/';
  return k_demo_data.parent_path() / data_path;
}

std::unique_ptr<s_image_holder> load_image(const std::string& data_path) {
  s_image_info info;
  info.name = demo_path(data_path).string();
  std::unique_ptr<s_image_holder> holder(load_image_file(info, nullptr));
  if (holder) apply_alpha_mask(nullptr, holder.get());
  return holder;
}

struct screen_probe : e_gui::t_s_menu {
  void on_opened() override {}
};

e_gui::t_s_obj* plain_node(const char*) { return new e_gui::t_s_obj(e_gui::type_obj); }

// The GUI manager deletes nodes in the game; built without one, a tree is
// released and deleted here, leaves first.
void delete_children(e_gui::t_s_obj* node) {
  for (int i = 0; i < node->child_count; ++i) {
    e_gui::t_s_obj* child = node->children[size_t(i)];
    delete_children(child);
    child->release();
    delete child;
  }
  node->child_count = 0;
}

// The screens of resource.xml (name -> menu file path).
std::map<std::string, std::string> screens() {
  e_gui::t_s_gui_resource resource;
  EXPECT_TRUE(resource.load_game(demo_path("data\\resource").string().c_str()));
  std::map<std::string, std::string> out;
  for (const e_gui::s_menu& menu : resource.menus) out[menu.name] = menu.path;
  return out;
}

// Walks every element of an XML file.
void each_element(const s_xml_document& document, const s_xml_node* node,
                  const std::function<void(const s_xml_node*)>& visit) {
  if (!node) return;
  visit(node);
  for (const s_xml_node* child = document.first_child(node); child; child = document.next_sibling(child))
    each_element(document, child, visit);
}

TEST(DemoContent, EveryScreenBuildsWithTheControlsItsScreenLooksUp) {
  struct control {
    const char* name;
    int type_code;
  };
  const std::map<std::string, std::vector<control>> wanted = {
      {"splash_menu0", {}},
      {"loading_menu", {}},
      {"main_menu",
       {{"txt_welcome", e_gui::type_text}, {"eye", e_gui::type_sprite}, {"btn_play", e_gui::type_button},
        {"btn_options", e_gui::type_button}, {"btn_profile", e_gui::type_button}, {"btn_credits", e_gui::type_button},
        {"btn_quit", e_gui::type_button}}},
      {"options_menu",
       {{"chk_fullscreen", e_gui::type_checkbox}, {"chk_cursors", e_gui::type_checkbox},
        {"p_sound", e_gui::type_progress}, {"p_music", e_gui::type_progress}, {"btn_ok", e_gui::type_button}}},
      {"profile_menu",
       {{"list_users", e_gui::type_list}, {"btn_ok", e_gui::type_button}, {"btn_up", e_gui::type_button},
        {"btn_down", e_gui::type_button}, {"btn_create_user", e_gui::type_button}, {"btn_del", e_gui::type_button}}},
      {"name_menu", {{"edit_name", e_gui::type_edit}, {"btn_ok", e_gui::type_button}}},
      {"dublicate_menu", {{"btn_ok", e_gui::type_button}}},
      {"delete_menu", {{"btn_delete", e_gui::type_button}, {"btn_cancel", e_gui::type_button}}},
      {"credits_menu", {{"btn_ok", e_gui::type_button}}},
      {"exit_menu", {{"btn_exit", e_gui::type_button}, {"btn_cancel", e_gui::type_button}}},
      {"slideshow_menu", {{"btn_over", e_gui::type_button}}},
      {"game_menu",
       {{"btn_menu", e_gui::type_button}, {"btn_help", e_gui::type_button}, {"progress_help", e_gui::type_progress},
        {"sprHelpGlow", e_gui::type_sprite}, {"sprHelpStar0", e_gui::type_sprite},
        {"sprHelpStar1", e_gui::type_sprite}, {"btn_skip", e_gui::type_button},
        {"progress_skip", e_gui::type_progress}, {"sprSkipGlow", e_gui::type_sprite},
        {"btn_goals", e_gui::type_button}, {"part_layer_border", -1}, {"sprHero", -1}}},
      {"game_options_menu",
       {{"btn_continue", e_gui::type_button}, {"btn_replay", e_gui::type_button},
        {"btn_save_exit", e_gui::type_button}, {"btn_options", e_gui::type_button}}},
  };
  const std::map<std::string, std::string> listed = screens();
  for (const auto& [name, controls] : wanted) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(listed.count(name)) << "not in resource.xml";
    e_gui::t_s_gui_resource resource;
    resource.factory_hook = plain_node;
    screen_probe screen;
    velmora_test::log_capture log;
    ASSERT_TRUE(resource.load_menu_file(demo_path(listed.at(name)).string().c_str(), nullptr, &screen));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_FALSE(screen.create_anim.empty()) << "the screen fades in";
    EXPECT_FALSE(screen.delete_anim.empty()) << "the screen fades out";
    for (const control& c : controls) {
      e_gui::t_s_obj* node = e_gui::t_s_obj::find_child(&screen, c.name);
      ASSERT_NE(node, nullptr) << c.name;
      if (c.type_code >= 0) {
        EXPECT_EQ(node->type_code, c.type_code) << c.name;
      }
    }
    if (name == "game_menu") {
      e_gui::t_s_obj* layer = e_gui::t_s_obj::find_child(&screen, "part_layer_border");
      EXPECT_NE(e_gui::t_s_obj::find_child(layer, "skip_border0"), nullptr);
      EXPECT_NE(e_gui::t_s_obj::find_child(layer, "skip_border1"), nullptr);
    }
    delete_children(&screen);
  }
}

TEST(DemoContent, MenusAndLevelsNameOnlyImagesFontsAndTextsThatExist) {
  s_text_table texts;
  ASSERT_TRUE(texts.load((k_demo_data / "texts.txt").string().c_str()));
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(k_demo_data / "menu"))
    if (entry.path().extension() == ".xml") files.push_back(entry.path());
  ASSERT_GE(files.size(), size_t{33});
  std::set<std::string> checked_images;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    s_xml_document document;
    ASSERT_TRUE(document.load(file.string().c_str()));
    each_element(document, document.root(), [&](const s_xml_node* node) {
      for (const char* key : {"img", "img_progress", "img_center", "img_selector", "tex"}) {
        const std::string value(node->attribute(key));
        if (value.empty() || checked_images.count(value)) continue;
        checked_images.insert(value);
        EXPECT_NE(load_image(value), nullptr) << value;
      }
      // The old demo_* screens (kept for the end-to-end tests until they go)
      // scroll a whole background; the game's own bands must wrap cleanly.
      if ((node->name() == "cloud" || node->name() == "water") && file.filename().string().rfind("demo_", 0) != 0) {
        // The band wraps: its right edge must continue its left one.
        std::unique_ptr<s_image_holder> band = load_image(std::string(node->attribute("img")));
        ASSERT_NE(band, nullptr);
        const s_image& image = band->image;
        int largest = 0;
        for (int y = 0; y < image.height; ++y) {
          const uint8_t* left = image.pixels + size_t(y) * image.width * 4;
          const uint8_t* right = left + (size_t(image.width) - 1) * 4;
          for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(int(left[c]) - int(right[c])));
        }
        EXPECT_LE(largest, 12) << node->attribute("img") << " shows a seam where it wraps";
      }
      if (node->name() == "hero") {
        // The balloon is border_width wide with 35 pixels of margin each side.
        float width = 0;
        EXPECT_TRUE(node->attribute_float("border_width", &width));
        EXPECT_GE(width, 200.0f);
        EXPECT_FALSE(node->attribute("border_pos").empty());
        EXPECT_FALSE(node->attribute("font").empty());
      }
      if (node->name() == "edit") {
        // A user name holds 19 characters and its terminator.
        int characters = 0;
        EXPECT_TRUE(node->attribute_int("cnt_chars", &characters));
        EXPECT_GE(characters, 1);
        EXPECT_LE(characters, 19);
      }
      const std::string font(node->attribute("font"));
      if (!font.empty()) {
        EXPECT_TRUE(fs::exists(k_demo_data / "fonts" / (font + ".xml"))) << font;
      }
      const std::string key(node->attribute("key_text"));
      if (!key.empty()) {
        EXPECT_NE(texts.find(key.c_str()), nullptr) << key;
      }
    });
  }
  // The balloon frame and the particle images the game loads at start.
  for (const char* part : {"lu", "ru", "rd", "ld", "fon", "hr", "vr"}) {
    std::unique_ptr<s_image_holder> image = load_image(std::string("data\\img\\hero\\baloon\\") + part + ".gif");
    ASSERT_NE(image, nullptr) << part;
    EXPECT_EQ(image->image.flags & image_flag_alpha, image_flag_alpha) << part << " has its mask";
  }
  for (const char* fx : {"arcade\\fx\\bubble_small.tga", "arcade\\fx\\bubble_big.tga", "arcade\\fx\\bomb_dust.tga",
                         "arcade\\fx\\bomb_cloud.tga", "arcade\\fx\\bomb_spark.tga", "arcade\\fx\\flame_dust.tga",
                         "img\\fx\\star.gif", "img\\fx\\bonus_glow.gif", "img\\fx\\circle.gif",
                         "img\\fx\\glow_spot.gif", "img\\fx\\firework_spark.gif", "img\\fx\\cross_small.jpg"})
    EXPECT_NE(load_image(std::string("data\\") + fx), nullptr) << fx;
  for (const char* key : {"level_up0", "level_up1", "txtAnyKey", "txt_welcome", "txt_system_cursor"})
    EXPECT_NE(texts.find(key), nullptr) << key;
  for (int n = 1; n <= 20; ++n) EXPECT_NE(texts.find(("goal_" + std::to_string(n)).c_str()), nullptr) << n;
}

// A value of the splash settings, or -1 when the key is not in that section.
int splash_setting(const char* section, const char* key) {
  std::string value;
  const std::string ini = (k_demo_data / "splash" / "param.ini").string();
  if (ini_read_string(ini.c_str(), section, key, &value, 10) != ini_found) return -1;
  return std::atoi(value.c_str());
}

// Latin and Cyrillic capitals to small letters: enough to find a word
// inside a caption or at the start of a goal.
std::wstring lower_case(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) {
    if ((c >= L'A' && c <= L'Z') || (c >= 0x0410 && c <= 0x042F)) c = static_cast<wchar_t>(c + 0x20);
    if (c == 0x0401) c = 0x0451;
  }
  return out;
}

// Whether a word of the (small-letter) text starts with the stem: "лес" is
// in "лесная", not in "блестит".
bool has_word_starting(const std::wstring& text, const std::wstring& stem) {
  auto is_letter = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= 0x0430 && c <= 0x044F) || c == 0x0451; };
  for (size_t at = text.find(stem); at != std::wstring::npos; at = text.find(stem, at + 1))
    if (at == 0 || !is_letter(text[at - 1])) return true;
  return false;
}

TEST(DemoContent, EachStorySlideNamesThePlaceOfItsLevel) {
  // The place of each level as its scene shows it, by the stem of its name
  // in each language (the caption and the goal inflect it differently).
  struct place {
    const wchar_t* english;
    const wchar_t* russian;
  };
  const place places[20] = {
      {L"valley", L"долин"},   {L"pine", L"сосн"},      {L"parlour", L"гостин"}, {L"garden", L"сад"},
      {L"shore", L"берег"},    {L"workshop", L"мастерск"}, {L"forest", L"лес"},   {L"library", L"библиотек"},
      {L"garden", L"сад"},     {L"shore", L"берег"},    {L"workshop", L"мастерск"}, {L"forest", L"лес"},
      {L"kitchen", L"кухн"},   {L"pine", L"сосн"},      {L"garden", L"сад"},     {L"shore", L"берег"},
      {L"workshop", L"мастерск"}, {L"forest", L"лес"},  {L"study", L"кабинет"},  {L"garden", L"сад"},
  };
  struct table {
    const char* language;
    fs::path file;
    bool russian;
  };
  const table tables[] = {{"english", k_demo_data / "texts.txt", false},
                          {"russian", k_demo_data.parent_path() / "loc" / "russian" / "texts.txt", true}};
  for (const table& t : tables) {
    s_text_table texts;
    ASSERT_TRUE(texts.load(t.file.string().c_str())) << t.file;
    for (int level = 1; level <= 20; ++level) {
      SCOPED_TRACE(std::string(t.language) + " level " + std::to_string(level));
      const std::wstring own = t.russian ? places[level - 1].russian : places[level - 1].english;
      const std::string n = std::to_string(level);
      const std::wstring chapter = lower_case(texts.text(("slide_chapter_" + n).c_str()));
      const std::wstring story = lower_case(texts.text(("slide_story_" + n).c_str()));
      const std::wstring goal = lower_case(texts.text(("goal_" + n).c_str()));
      EXPECT_TRUE(has_word_starting(chapter, own)) << "the chapter's caption names another place";
      EXPECT_TRUE(has_word_starting(goal, own)) << "the goal names another place";
      for (const place& other : places) {
        const std::wstring word = t.russian ? other.russian : other.english;
        if (word == own) continue;
        EXPECT_FALSE(has_word_starting(story, word)) << "the story line tells of another place";
      }
    }
  }
}

TEST(DemoContent, SplashSettingsGiveTimesAndTheBackdropEachPictureFadesInto) {
  EXPECT_GT(splash_setting("main", "show_time"), 0);
  EXPECT_GT(splash_setting("main", "fade_time"), 0);
  // The green value is read from the misspelt section only.
  EXPECT_GE(splash_setting("backgorund", "g"), 0);
  EXPECT_EQ(splash_setting("background", "g"), -1);
  EXPECT_GE(splash_setting("background", "r"), 0);
  EXPECT_GE(splash_setting("background", "b"), 0);
  // splash_2 shows first, over the colour of section splash0; then splash_1 over splash1.
  struct splash {
    const char* image;
    const char* section;
  };
  for (const splash& s : {splash{"data\\splash\\splash_2.jpg", "splash0"}, splash{"data\\splash\\splash_1.jpg", "splash1"}}) {
    SCOPED_TRACE(s.image);
    const int rgb[3] = {splash_setting(s.section, "r"), splash_setting(s.section, "g"), splash_setting(s.section, "b")};
    std::unique_ptr<s_image_holder> picture = load_image(s.image);
    ASSERT_NE(picture, nullptr);
    const s_image& image = picture->image;
    EXPECT_LE(image.width, 800);
    EXPECT_LE(image.height, 600);
    // Its rim is the backdrop, so no edge shows where the picture ends.
    for (int x : {0, image.width / 2, image.width - 1})
      for (int y : {0, image.height - 1})
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(image.pixels[(size_t(y) * image.width + x) * 4 + c], rgb[c], 6) << x << "," << y;
  }
  EXPECT_FALSE(fs::exists(k_demo_data / "splash" / "splash_3.jpg"));
}

struct quad_box {
  float left, top, right, bottom;
};

quad_box parse_box(std::string_view text) {
  s_corner_quad q{};
  EXPECT_TRUE(q.parse(text.data(), text.size())) << text;
  // Corner order: bottom-left, top-left, bottom-right, top-right.
  return {q.x1, q.y1, q.x2, q.y2};
}

TEST(DemoLevels, JigsawLevelsAndTheAttachedJigsawHavePiecesThatCoverTheirBoardOnce) {
  // Levels 1, 2 and 14, and the jigsaw that level 7's script attaches (named
  // jigsaw_7, it names no module of its own).
  for (int n : {1, 2, 14, tools::k_jigsaw_child_level}) {
    const bool child = !tools::is_jigsaw_level(n);
    SCOPED_TRACE("level " + std::to_string(n));
    const fs::path file = k_demo_data / "menu" / "levels" /
                          (child ? "jigsaw_" + std::to_string(n) + ".xml" : "loc_" + std::to_string(n) + "_1.xml");
    {
      // Built as the game builds it, with plain nodes for the game's own tags.
      e_gui::t_s_gui_resource resource;
      resource.factory_hook = plain_node;
      screen_probe parent;
      velmora_test::log_capture log;
      std::string base = file.string();
      base.resize(base.size() - 4);
      e_gui::t_s_obj* scene = resource.load_object_file(base.c_str(), nullptr, &parent);
      ASSERT_NE(scene, nullptr);
      EXPECT_EQ(scene->name, (child ? "jigsaw_" : "level_") + std::to_string(n)) << "the level module's name";
      EXPECT_TRUE(log.lines().empty()) << log.lines().front();
      delete_children(&parent);
    }
    s_xml_document document;
    ASSERT_TRUE(document.load(file.string().c_str()));
    const s_xml_node* root = document.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "puzzle_game");
    EXPECT_EQ(root->attribute("help_time"), "0");
    float skip_time = 0;
    EXPECT_TRUE(root->attribute_float("skip_time", &skip_time));
    EXPECT_GT(skip_time, 0.0f);
    EXPECT_TRUE(fs::exists(k_demo_data / "menu" / "levels" / ("level_" + std::to_string(n) + ".py")));
    if (child) {
      // Its fade-out is what hands the level screen back to the scene under it.
      EXPECT_EQ(root->attribute("dact_anim"), "menu_hide");
      EXPECT_EQ(root->attribute("act_anim"), "menu_show");
    }

    struct piece {
      quad_box start, target;
      std::unique_ptr<s_image_holder> image;
    };
    std::vector<piece> pieces;
    quad_box board{};
    // A jigsaw has no object panel: something of its own must fill the level
    // screen's bar window there (258..542 x 550..600), or it shows an empty frame.
    bool bar_window_filled = false;
    for (const s_xml_node* child = document.first_child(root); child; child = document.next_sibling(child)) {
      if (child->text() == "board") board = parse_box(child->attribute("rect"));
      if (child->name() == "sprite") {
        const quad_box b = parse_box(child->attribute("rect"));
        if (child->text() != "table" && b.left <= 258 && b.right >= 542 && b.top <= 550 && b.bottom >= 600 &&
            load_image(std::string(child->attribute("img"))) != nullptr)
          bar_window_filled = true;
      }
      if (child->name() != "puzzle_piece") continue;
      piece p{parse_box(child->attribute("rect")), parse_box(child->attribute("rect_must")),
              load_image(std::string(child->attribute("img")))};
      ASSERT_NE(p.image, nullptr);
      const float w = p.target.right - p.target.left, h = p.target.bottom - p.target.top;
      EXPECT_EQ(w, float(p.image->image.width));
      EXPECT_EQ(h, float(p.image->image.height));
      EXPECT_EQ(p.start.right - p.start.left, w) << "the drop test compares all four corners";
      EXPECT_EQ(p.start.bottom - p.start.top, h);
      EXPECT_GE(p.start.left, 0.0f);
      EXPECT_GE(p.start.top, 0.0f);
      EXPECT_LE(p.start.right, 800.0f);
      EXPECT_LE(p.start.bottom, 505.0f) << "above the level screen's bar";
      const float dx = p.start.left - p.target.left, dy = p.start.top - p.target.top;
      EXPECT_GE(dx * dx + dy * dy, 100.0f) << "a piece must not start in place";
      pieces.push_back(std::move(p));
    }
    EXPECT_EQ(bar_window_filled, !child) << "the bar's middle window on a jigsaw level";
    EXPECT_GE(pieces.size(), size_t{4});
    EXPECT_LE(pieces.size(), size_t{12});
    if (n == 1) {
      EXPECT_EQ(pieces.size(), size_t{4}) << "the first level is the easiest";
    }
    // Inside the board's frame (12 px), every few pixels: exactly one piece in
    // place is opaque there.
    ASSERT_GT(board.right, board.left);
    for (float y = board.top + 13.5f; y < board.bottom - 13; y += 3) {
      for (float x = board.left + 13.5f; x < board.right - 13; x += 3) {
        int covering = 0;
        for (const piece& p : pieces) {
          const int ix = int(x - p.target.left), iy = int(y - p.target.top);
          const s_image& image = p.image->image;
          if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) continue;
          // Antialiased seams are half covered by each side.
          if (image.pixels[(size_t(iy) * image.width + ix) * 4 + 3] >= 128) ++covering;
        }
        ASSERT_EQ(covering, 1) << "at " << x << "," << y;
      }
    }
  }
}

// The element of that name anywhere below the node (the first found), or null.
const s_xml_node* find_element(const s_xml_document& document, const s_xml_node* node, std::string_view name,
                               const s_xml_node** parent = nullptr) {
  for (const s_xml_node* child = document.first_child(node); child; child = document.next_sibling(child)) {
    if (child->text() == name) {
      if (parent) *parent = node;
      return child;
    }
    if (const s_xml_node* deeper = find_element(document, child, name, parent)) return deeper;
  }
  return nullptr;
}

bool inside(const tools::s_ho_box& inner, const quad_box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

bool overlaps(const tools::s_ho_box& a, const tools::s_ho_box& b) {
  return std::min(a.right, b.right) > std::max(a.left, b.left) && std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

TEST(DemoLevels, HiddenObjectLevelsNameWhatTheirTreesHoldAndLeaveEveryPartClickable) {
  s_text_table texts;
  ASSERT_TRUE(texts.load((k_demo_data / "texts.txt").string().c_str()));
  for (const char* key : {"btn_close", "ho_left_1", "ho_left_5", "ho_jigsaw_7", "ho_game_reward"})
    EXPECT_NE(texts.find(key), nullptr) << key;
  // The panel's own images.
  for (const char* image : tools::k_ho_panel_images) {
    std::unique_ptr<s_image_holder> loaded = load_image(image);
    ASSERT_NE(loaded, nullptr) << image;
    EXPECT_EQ(loaded->image.width, 40);
    EXPECT_EQ(loaded->image.flags & image_flag_alpha, image_flag_alpha) << image << " has its mask";
  }
  for (const char* image : {tools::k_ho_menu_image, tools::k_ho_hover_image, tools::k_ho_highlight_image})
    EXPECT_NE(load_image(image), nullptr) << image;

  const std::vector<tools::s_ho_level> levels = tools::hidden_level_plans();
  std::set<int> numbers;
  for (const tools::s_ho_level& level : levels) numbers.insert(level.number);
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(numbers.count(n), tools::is_jigsaw_level(n) ? 0u : 1u) << n;
  bool some_plate = false, some_reveal = false;
  for (const tools::s_ho_level& level : levels) {
    const int n = level.number;
    SCOPED_TRACE("level " + std::to_string(n));
    const fs::path file = k_demo_data / "menu" / "levels" / ("loc_" + std::to_string(n) + "_1.xml");
    {
      e_gui::t_s_gui_resource resource;
      resource.factory_hook = plain_node;
      screen_probe parent;
      velmora_test::log_capture log;
      std::string base = file.string();
      base.resize(base.size() - 4);
      e_gui::t_s_obj* scene = resource.load_object_file(base.c_str(), nullptr, &parent);
      ASSERT_NE(scene, nullptr);
      EXPECT_EQ(scene->name, "level_" + std::to_string(n)) << "the level module's name";
      EXPECT_TRUE(log.lines().empty()) << log.lines().front();
      delete_children(&parent);
    }
    s_xml_document document;
    ASSERT_TRUE(document.load(file.string().c_str()));
    const s_xml_node* root = document.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "q_game");
    float help_time = 0, skip_time = 0;
    EXPECT_TRUE(root->attribute_float("help_time", &help_time));
    EXPECT_TRUE(root->attribute_float("skip_time", &skip_time));
    EXPECT_GT(help_time, 0.0f) << "hints work";
    EXPECT_GT(skip_time, 0.0f);
    EXPECT_NE(load_image(std::string(root->attribute("img_help_1"))), nullptr) << "the hint glints' image";
    ASSERT_GE(level.objects.size(), size_t{3});
    ASSERT_LE(level.objects.size(), size_t{6});

    const tools::s_ho_box play = {0, 0, 800, 500};  // the bar covers what lies below
    const tools::s_ho_box companion = {0, 380, 134, 530};
    std::vector<tools::s_ho_box> menus, clickable_boxes;
    for (const tools::s_ho_object& o : level.objects) {
      const float cx = (o.box.left + o.box.right) / 2 + o.menu_dx, cy = (o.box.top + o.box.bottom) / 2 + o.menu_dy;
      menus.push_back({cx - tools::k_ho_menu_half, cy - tools::k_ho_menu_half, cx + tools::k_ho_menu_half,
                       cy + tools::k_ho_menu_half});
      // A click on the object lands in its open menu (that is where a held part goes).
      EXPECT_TRUE(inside(o.box, quad_box{menus.back().left, menus.back().top, menus.back().right,
                                         menus.back().bottom}))
          << o.name;
      // The part icons (40 x 40) on the menu's circle, the last at the angle and each
      // earlier one 0.76 rad on: all of them on the screen, above the bar.
      const size_t n = o.parts.size();
      for (size_t k = 0; k < n; ++k) {
        const float a = o.angle + 0.76f * float(n - 1 - k);
        const float x = cx + tools::k_ho_menu_radius * std::cos(a), y = cy + tools::k_ho_menu_radius * std::sin(a);
        EXPECT_GE(x - 20, 0.0f) << o.name << " icon " << k;
        EXPECT_LE(x + 20, 800.0f) << o.name << " icon " << k;
        EXPECT_GE(y - 20, 0.0f) << o.name << " icon " << k;
        EXPECT_LE(y + 20, 500.0f) << o.name << " icon " << k;
      }
    }
    for (const tools::s_ho_clickable& c : level.clickables) clickable_boxes.push_back(c.box);
    for (const tools::s_ho_simple& s : level.simples) clickable_boxes.push_back(s.box);
    for (size_t i = 0; i < level.objects.size(); ++i) {
      const tools::s_ho_object& o = level.objects[i];
      SCOPED_TRACE(o.name);
      // The main object: a direct child sprite of the game whose image decodes.
      const s_xml_node* parent = nullptr;
      const s_xml_node* main = find_element(document, root, o.name, &parent);
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(parent, root);
      EXPECT_EQ(main->name(), "sprite");
      EXPECT_NE(load_image(std::string(main->attribute("img"))), nullptr);
      std::unique_ptr<s_image_holder> icon =
          load_image(tools::ho_small_icon_path(n) + "i" + std::to_string(i + 1) + ".gif");
      ASSERT_NE(icon, nullptr) << "panel icon " << i + 1;
      EXPECT_EQ(icon->image.width, 40);
      ASSERT_GE(o.parts.size(), size_t{1});
      ASSERT_LE(o.parts.size(), size_t{4});
      for (const tools::s_ho_part& part : o.parts) {
        SCOPED_TRACE(part.name);
        const s_xml_node* holder = nullptr;
        const s_xml_node* node = find_element(document, root, part.name, &holder);
        ASSERT_NE(node, nullptr) << "a part that add_of names is in the level tree";
        std::unique_ptr<s_image_holder> scene_image = load_image(std::string(node->attribute("img")));
        ASSERT_NE(scene_image, nullptr);
        EXPECT_EQ(scene_image->image.flags & image_flag_alpha, image_flag_alpha) << "the pixel test needs alpha";
        EXPECT_NE(load_image(tools::ho_part_icon_image(part.kind)), nullptr);
        EXPECT_NE(load_image(tools::ho_part_image(part.kind)), nullptr);
        const quad_box at = parse_box(node->attribute("rect"));
        EXPECT_EQ(at.left, part.box.left);
        EXPECT_EQ(at.top, part.box.top);
        if (part.plate >= 0) {
          // A direct child of its plate game, inside its picture, clear of its close button.
          some_plate = true;
          const tools::s_ho_plate& plate = level.plates[size_t(part.plate)];
          ASSERT_NE(holder, nullptr);
          EXPECT_EQ(holder->name(), "plate_game");
          EXPECT_EQ(holder->text(), plate.name);
          EXPECT_TRUE(inside(part.box, quad_box{plate.box.left, plate.box.top, plate.box.right, plate.box.bottom}));
          EXPECT_FALSE(overlaps(part.box, plate.close));
        } else {
          EXPECT_EQ(holder, root);
          EXPECT_FALSE(overlaps(part.box, companion)) << "under the owl companion";
          for (const tools::s_ho_plate& plate : level.plates)
            EXPECT_FALSE(overlaps(part.box, plate.box)) << "under the open " << plate.name;
          for (const tools::s_ho_clickable& c : level.clickables) EXPECT_FALSE(overlaps(part.box, c.box)) << c.name;
          for (const tools::s_ho_simple& s : level.simples)
            if (s.reveals != part.name) {
              EXPECT_FALSE(overlaps(part.box, s.box)) << s.name;
            }
          some_reveal = some_reveal || part.hidden;
        }
        EXPECT_TRUE(inside(part.box, quad_box{play.left, play.top, play.right, play.bottom}));
        // A click inside an open menu closes that menu: no part of the scene lies
        // under one, and a part in a plate not under its own object's menu.
        for (size_t k = 0; k < menus.size(); ++k)
          if (part.plate < 0 || k == i) {
            EXPECT_FALSE(overlaps(part.box, menus[k])) << "under the menu of " << level.objects[k].name;
          }
      }
    }
    for (const tools::s_ho_plate& plate : level.plates) {
      const s_xml_node* parent = nullptr;
      const s_xml_node* node = find_element(document, root, plate.name, &parent);
      ASSERT_NE(node, nullptr) << plate.name;
      EXPECT_EQ(parent, root) << "a direct child of the game, as add_oc finds linked games";
      EXPECT_EQ(node->name(), "plate_game");
      const s_xml_node* close = find_element(document, node, plate.name + "_close");
      ASSERT_NE(close, nullptr);
      EXPECT_EQ(close->name(), "button") << "a click on any of its buttons closes the plate";
      EXPECT_NE(texts.find(std::string(close->attribute("key_text")).c_str()), nullptr);
    }
    for (const tools::s_ho_simple& s : level.simples) {
      const s_xml_node* parent = nullptr;
      ASSERT_NE(find_element(document, root, s.name, &parent), nullptr) << s.name;
      EXPECT_EQ(parent, root);
      ASSERT_NE(find_element(document, root, s.name + "_glow", &parent), nullptr) << "its highlight";
      EXPECT_EQ(parent, root) << "the highlight is a sibling of its object";
    }
    for (const tools::s_ho_clickable& c : level.clickables) {
      const s_xml_node* parent = nullptr;
      ASSERT_NE(find_element(document, root, c.name, &parent), nullptr) << c.name;
      EXPECT_EQ(parent, root);
      EXPECT_TRUE(inside(c.box, quad_box{play.left, play.top, play.right, play.bottom})) << c.name;
    }
    // Each child game opens from a puzzle target of its own, has its scene
    // file, and a reward part is one of the level's hidden scene parts.
    EXPECT_EQ(level.games.size(), tools::demo_child_games_of(n).size());
    for (size_t k = 0; k < level.games.size(); ++k) {
      const tools::s_ho_game& game = level.games[k];
      EXPECT_EQ(std::count_if(level.clickables.begin(), level.clickables.end(),
                              [&](const tools::s_ho_clickable& c) {
                                return c.game == int(k) && c.puzzle && c.name == game.opener;
                              }),
                1)
          << game.name;
      EXPECT_TRUE(fs::exists(k_demo_data / "menu" / "levels" / (game.name + ".xml"))) << game.name;
      // The goal the owl names once only the game is left to win.
      if (game.needed) {
        EXPECT_NE(texts.find(("ho_" + game.name).c_str()), nullptr) << game.name;
      }
      if (game.reward.empty()) continue;
      bool hidden_part = false;
      for (const tools::s_ho_object& o : level.objects)
        for (const tools::s_ho_part& part : o.parts)
          hidden_part |= part.name == game.reward && part.hidden && part.plate < 0;
      EXPECT_TRUE(hidden_part) << game.name << "'s reward " << game.reward;
    }
    if (n == tools::k_jigsaw_child_level) {
      // The jigsaw first (the puzzle target's place), then the inlay with its tutorial.
      ASSERT_EQ(level.games.size(), size_t{2});
      EXPECT_EQ(level.games[0].name, "jigsaw_7");
      EXPECT_EQ(level.games[1].name, tools::k_inlay_tutorial_game);
      EXPECT_FALSE(level.games[1].reward.empty());
    }
    if (n == 3) {
      // The level the end-to-end test plays: small, with one of everything.
      EXPECT_EQ(level.objects.size(), size_t{3});
      EXPECT_EQ(level.plates.size(), size_t{1});
      EXPECT_EQ(level.simples.size(), size_t{1});
      EXPECT_TRUE(level.simples[0].reveals.empty());
    }
  }
  EXPECT_TRUE(some_plate);
  EXPECT_TRUE(some_reveal);
}

}  // namespace
