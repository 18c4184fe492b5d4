// The layout of the demo's hidden-object scenes as a player meets it: an open
// parts menu (its background and part icons) covers no other object, menu,
// plate picture, clickable, simple object or scene part; two plates that may
// be open together do not overlap; every main object and scene part shows
// most of itself (its committed scene picture against its carried one) and is
// opaque at its centre, where a click takes it; no two parts of a level look
// alike; each panel icon is the picture of its own object and stays wholly on
// screen; and a screen opened
// over another hides the panel under it whole. The level screen's goal
// balloon, measured by the game's own hero from the menu file and every text
// it shows, covers nothing a player needs in a scene or a child game, nor
// any place a gallery's target flies by; and the gallery's targets stand out
// from the picture behind them. (The objects to find may stand under the
// balloon: the goal in it names them.) The marbles roam on their tray's baize,
// and an inlay's chute shows its waiting stones whole below its cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/frame_object.h"
#include "engine_library/image/image.h"
#include "engine_library/widgets/font.h"
#include "game_shell/screens/hero.h"
#include "tests/support/demo_data.h"
#include "tools/lib/demo_game_collect.h"
#include "tools/lib/demo_game_inlay.h"
#include "tools/lib/demo_game_inlay_tutorial.h"
#include "tools/lib/demo_hidden.h"
#include "tools/lib/inlay_level_writer.h"

namespace {

namespace fs = std::filesystem;
using tools::s_ho_box;
using velmora_test::k_demo_data;

fs::path demo_path(std::string data_path) {
  for (char& c : data_path)
    if (c == '\\') c = '/';
  return k_demo_data.parent_path() / data_path;
}

std::unique_ptr<s_image_holder> load(const std::string& data_path) {
  s_image_info info;
  info.name = demo_path(data_path).string();
  std::unique_ptr<s_image_holder> holder(load_image_file(info, nullptr));
  if (holder) apply_alpha_mask(nullptr, holder.get());
  return holder;
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool overlaps(const s_ho_box& a, const s_ho_box& b) {
  return std::min(a.right, b.right) > std::max(a.left, b.left) && std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}
bool inside(const s_ho_box& in, const s_ho_box& out) {
  return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
}
s_ho_box around(float cx, float cy, float half) { return {cx - half, cy - half, cx + half, cy + half}; }

// What an open menu covers, by the game's own rule: its background (the menu
// image, 2 * 70 square) centred on the object plus the offset, and one 40 x 40
// icon per part on the circle of radius 100, the last part's at the angle and
// each earlier one 0.76 rad further on.
std::vector<s_ho_box> open_menu(const tools::s_ho_object& o) {
  const float cx = (o.box.left + o.box.right) / 2 + o.menu_dx, cy = (o.box.top + o.box.bottom) / 2 + o.menu_dy;
  std::vector<s_ho_box> boxes = {around(cx, cy, 70)};
  const size_t n = o.parts.size();
  for (size_t k = 0; k < n; ++k) {
    const float a = o.angle + 0.76f * float(n - 1 - k);
    boxes.push_back(around(cx + 100 * std::cos(a), cy + 100 * std::sin(a), 20));
  }
  return boxes;
}

int opaque_pixels(const s_image& image) {
  int count = 0;
  for (size_t i = 0; i < size_t(image.width) * image.height; ++i) count += image.pixels[i * 4 + 3] >= 128;
  return count;
}

TEST(DemoSceneLayout, OpenMenusAndPlatesCoverNothingElse) {
  const s_ho_box play = {0, 0, 800, 500};  // above the level screen's bar
  for (const tools::s_ho_level& level : tools::hidden_level_plans()) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    // Everything that is shown at rest, with what it is.
    std::vector<std::pair<std::string, s_ho_box>> things;
    for (const tools::s_ho_object& o : level.objects) things.push_back({o.name, o.box});
    for (const tools::s_ho_clickable& c : level.clickables) things.push_back({c.name, c.box});
    for (const tools::s_ho_simple& s : level.simples) things.push_back({s.name, s.box});
    for (const tools::s_ho_object& o : level.objects)
      for (const tools::s_ho_part& part : o.parts)
        if (part.plate < 0) things.push_back({part.name, part.box});
    for (const auto& [name, box] : things) EXPECT_TRUE(inside(box, play)) << name;
    for (size_t i = 0; i < level.objects.size(); ++i) {
      const tools::s_ho_object& o = level.objects[i];
      const std::vector<s_ho_box> menu = open_menu(o);
      for (const s_ho_box& b : menu) {
        EXPECT_TRUE(inside(b, play)) << o.name << "'s open menu leaves the screen";
        for (const auto& [name, box] : things) {
          if (name == o.name) continue;
          EXPECT_FALSE(overlaps(b, box)) << o.name << "'s open menu covers " << name;
        }
        for (const tools::s_ho_plate& plate : level.plates)
          EXPECT_FALSE(overlaps(b, plate.box)) << o.name << "'s open menu meets the open " << plate.name;
        // Menus opened by clicks stay open together.
        for (size_t k = i + 1; k < level.objects.size(); ++k)
          for (const s_ho_box& other : open_menu(level.objects[k]))
            EXPECT_FALSE(overlaps(b, other)) << o.name << "'s and " << level.objects[k].name << "'s menus";
      }
    }
    for (size_t k = 0; k < level.plates.size(); ++k) {
      const tools::s_ho_plate& plate = level.plates[k];
      EXPECT_TRUE(inside(plate.box, play)) << plate.name;
      EXPECT_TRUE(inside(plate.close, plate.box)) << plate.name << "'s close button";
      for (size_t j = k + 1; j < level.plates.size(); ++j)
        EXPECT_FALSE(overlaps(plate.box, level.plates[j].box)) << plate.name << " and " << level.plates[j].name;
      // An open plate hides nothing a player may want to click meanwhile.
      for (const auto& [name, box] : things) EXPECT_FALSE(overlaps(plate.box, box)) << plate.name << " covers " << name;
    }
  }
}

TEST(DemoSceneLayout, ObjectsAndPartsShowMostOfThemselvesAndTheirCentre) {
  for (const tools::s_ho_level& level : tools::hidden_level_plans()) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    struct shown {
      std::string name, scene_image;
      int full;  // opaque pixels of the whole picture (its carried form)
    };
    std::vector<shown> all;
    std::set<std::string> kinds;
    for (const tools::s_ho_object& o : level.objects) {
      all.push_back({o.name, tools::ho_scene_item_image(level.number, o.name), -1});
      for (const tools::s_ho_part& part : o.parts) {
        // A part that looks like another part of the level, or like one lying in
        // a plate, would be taken for it: every kind once per level.
        EXPECT_TRUE(kinds.insert(part.kind).second) << "two parts of kind " << part.kind;
        if (part.plate >= 0) continue;
        std::unique_ptr<s_image_holder> carried = load(tools::ho_part_image(part.kind));
        ASSERT_NE(carried, nullptr) << part.kind;
        all.push_back({part.name, tools::ho_scene_part_image(level.number, part.kind), opaque_pixels(carried->image)});
      }
    }
    for (const shown& s : all) {
      std::unique_ptr<s_image_holder> image = load(s.scene_image);
      ASSERT_NE(image, nullptr) << s.scene_image;
      const s_image& i = image->image;
      ASSERT_EQ(i.flags & image_flag_alpha, image_flag_alpha) << s.name;
      const size_t centre = (size_t(i.height / 2) * i.width + i.width / 2) * 4;
      EXPECT_GE(i.pixels[centre + 3], 128) << s.name << " is not opaque at its centre";
      if (s.full > 0) {
        const int visible = opaque_pixels(i);
        EXPECT_GE(visible * 2, s.full) << s.name << " shows " << visible << " of " << s.full << " pixels";
      }
    }
  }
}

TEST(DemoSceneLayout, EachPanelIconIsItsOwnObjectsPicture) {
  // The same object has byte-identical icons in every level, and no two kinds share one.
  std::map<std::string, std::string> icon_of_kind;
  std::map<std::string, std::string> kind_of_icon;
  for (const tools::s_ho_level& level : tools::hidden_level_plans())
    for (size_t i = 0; i < level.objects.size(); ++i) {
      const std::string& kind = level.objects[i].name;
      const std::string bytes =
          file_bytes(demo_path(tools::ho_small_icon_path(level.number) + "i" + std::to_string(i + 1) + ".gif"));
      ASSERT_FALSE(bytes.empty()) << "level " << level.number << " icon " << i + 1;
      const auto [at, fresh] = icon_of_kind.emplace(kind, bytes);
      EXPECT_EQ(at->second, bytes) << "level " << level.number << ": the icon of " << kind << " differs";
      const auto [owner, new_icon] = kind_of_icon.emplace(bytes, kind);
      EXPECT_EQ(owner->second, kind) << "level " << level.number << ": " << kind << " shows the icon of "
                                     << owner->second;
    }
  EXPECT_GE(icon_of_kind.size(), size_t{12});
}

TEST(DemoSceneLayout, PanelIconsStayWhollyOnScreen) {
  // The panel row is centred at y 580.5 on the 600-row screen: a picture of
  // height h has its row r at 580.5 - h / 2 + r, so every opaque row must end
  // by the screen's last row.
  std::vector<std::string> pictures(std::begin(tools::k_ho_panel_images), std::end(tools::k_ho_panel_images));
  for (const tools::s_ho_level& level : tools::hidden_level_plans())
    for (size_t i = 0; i < level.objects.size(); ++i)
      pictures.push_back(tools::ho_small_icon_path(level.number) + "i" + std::to_string(i + 1) + ".gif");
  for (const std::string& picture : pictures) {
    std::unique_ptr<s_image_holder> image = load(picture);
    ASSERT_NE(image, nullptr) << picture;
    const s_image& i = image->image;
    int lowest = -1;
    for (int y = 0; y < i.height; ++y)
      for (int x = 0; x < i.width; ++x)
        if (i.pixels[(size_t(y) * i.width + x) * 4 + 3] >= 16) lowest = y;
    EXPECT_LE(580.5f - float(i.height) / 2 + float(lowest + 1), 600.0f) << picture << " is cut off at the bottom";
  }
}

// The "panel" sprite of a menu file as a box (its rect: bottom-left, top-left, bottom-right, top-right).
s_ho_box panel_of(const std::string& menu) {
  s_xml_document document;
  EXPECT_TRUE(document.load(demo_path("data\\menu\\" + menu + ".xml").string().c_str()));
  for (const s_xml_node* n = document.root() ? document.first_child(document.root()) : nullptr; n;
       n = document.next_sibling(n))
    if (n->text() == "panel") {
      float v[8] = {};
      const std::string rect(n->attribute("rect"));
      std::sscanf(rect.c_str(), "%f,%f,%f,%f,%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
      return {v[0], v[3], v[4], v[1]};
    }
  ADD_FAILURE() << menu << " has no panel";
  return {};
}

TEST(DemoSceneLayout, OptionsOpenedFromThePauseHideItsPanel) {
  EXPECT_TRUE(inside(panel_of("game_options_menu"), panel_of("options_menu")));
}

// A sprite of a menu file: its image, its box, and its place among the elements.
struct menu_sprite {
  std::string image;
  s_ho_box box;
  int order = -1;
};
menu_sprite sprite_of(const std::string& menu, const std::string& name) {
  s_xml_document document;
  EXPECT_TRUE(document.load(demo_path("data\\menu\\" + menu + ".xml").string().c_str()));
  int order = 0;
  for (const s_xml_node* n = document.root() ? document.first_child(document.root()) : nullptr; n;
       n = document.next_sibling(n), ++order)
    if (n->text() == name) {
      s_corner_quad q{};
      const std::string_view rect = n->attribute("rect");
      EXPECT_TRUE(q.parse(rect.data(), rect.size())) << name;
      return {std::string(n->attribute("img")), {q.x1, q.y1, q.x2, q.y2}, order};
    }
  ADD_FAILURE() << menu << " has no " << name;
  return {};
}

// The level bar's window shows the hidden-object panel on the scene under the
// bar. While a child game covers the scene, the bar's tray ("hud_window",
// drawn under the bar) closes the window: every pixel the bar lets through
// there lies on an opaque pixel of the tray, and below its wavy top edge the
// bar has no other hole.
TEST(DemoSceneLayout, TheBarsTrayClosesItsWindowWhole) {
  const menu_sprite bar = sprite_of("game_menu", "hud");
  const menu_sprite tray = sprite_of("game_menu", "hud_window");
  EXPECT_LT(tray.order, bar.order) << "the tray is drawn over the bar";
  std::unique_ptr<s_image_holder> bar_image = load(bar.image);
  std::unique_ptr<s_image_holder> tray_image = load(tray.image);
  ASSERT_TRUE(bar_image && tray_image);
  const s_image& b = bar_image->image;
  const s_image& t = tray_image->image;
  // Both are drawn one texel to a pixel.
  ASSERT_EQ(float(b.width), bar.box.right - bar.box.left);
  ASSERT_EQ(float(b.height), bar.box.bottom - bar.box.top);
  ASSERT_EQ(float(t.width), tray.box.right - tray.box.left);
  ASSERT_EQ(float(t.height), tray.box.bottom - tray.box.top);
  constexpr int k_top_edge = 20;  // the bar's wavy top: 12 +- 4 pixels and its gold line
  int window = 0;
  for (int y = k_top_edge; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      if (b.pixels[(size_t(y) * b.width + x) * 4 + 3] == 255) continue;
      const int tx = x + int(bar.box.left - tray.box.left), ty = y + int(bar.box.top - tray.box.top);
      const bool on_tray = tx >= 0 && ty >= 0 && tx < t.width && ty < t.height;
      ASSERT_TRUE(on_tray) << "the bar lets the scene through at " << x << "," << y << " outside its window";
      EXPECT_EQ(t.pixels[(size_t(ty) * t.width + tx) * 4 + 3], 255) << "the tray lets the game through at " << x << ","
                                                                   << y;
      ++window;
    }
  EXPECT_GT(window, 10000) << "the bar has no window for the panel";
}

// [goal balloon]

// The texts the level screen's balloon shows (demo/src/texts.txt): the
// levels' goals, the hidden-object game's and the child games' tips, and each
// child game's instruction (play_<game>). Tips that every level may show carry
// no level number; the others name their level first (goal_5, ho_loc_11_2,
// collect_11, tut_5_32): 0 for the shared ones.
std::vector<std::pair<std::string, int>> balloon_keys() {
  std::vector<std::pair<std::string, int>> keys;
  std::ifstream in(k_demo_data.parent_path() / "src" / "texts.txt");
  for (std::string line; std::getline(in, line);) {
    const std::string key = line.substr(0, line.find('\t'));
    bool shown = false;
    for (const char* prefix : {"goal_", "ho_", "collect_", "tut_", "tutorial_", "hint_", "play_"})
      shown |= key.rfind(prefix, 0) == 0;
    if (!shown) continue;
    const bool shared = key.rfind("ho_left_", 0) == 0 || key == "ho_game_reward" || key.rfind("tutorial_", 0) == 0 ||
                        key.rfind("hint_", 0) == 0;
    const size_t digit = key.find_first_of("0123456789");
    keys.push_back({key, shared || digit == std::string::npos ? 0 : std::stoi(key.substr(digit))});
  }
  return keys;
}

s_ho_box joined(const s_ho_box& a, const s_ho_box& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
constexpr s_ho_box k_no_box = {1e9f, 1e9f, -1e9f, -1e9f};

// Per text key, the balloon it makes: the owl "sprHero" of the level screen's
// menu file, loaded by the game's hero and given the text in English and in
// Russian; the smallest box around both.
std::map<std::string, s_ho_box> measure_balloons() {
  std::map<std::string, s_ho_box> of_level;
  velmora_test::test_env env;
  velmora_test::write_demo_data(env);
  if (!env.start() || !env.app().font_cache->load_font("data\\fonts\\timesnewromancyr14.xml")) {
    ADD_FAILURE() << "the demo game does not start";
    return of_level;
  }
  s_xml_document menu;
  EXPECT_TRUE(menu.load(demo_path("data\\menu\\game_menu.xml").string().c_str()));
  const s_xml_node* owl = nullptr;
  for (const s_xml_node* n = menu.root() ? menu.first_child(menu.root()) : nullptr; n; n = menu.next_sibling(n))
    if (n->text() == "sprHero") owl = n;
  if (owl == nullptr) {
    ADD_FAILURE() << "game_menu has no sprHero";
    return of_level;
  }
  auto* hero = new cHero();
  hero->load(*owl);
  int texts = 0;
  for (const fs::path& table_path : {k_demo_data / "texts.txt", k_demo_data.parent_path() / "loc" / "russian" / "texts.txt"}) {
    s_text_table table;
    EXPECT_TRUE(table.load(table_path.string().c_str())) << table_path;
    for (const auto& [key, level] : balloon_keys()) {
      const wchar_t* text = table.find(key.c_str());
      if (text == nullptr) continue;
      hero->set_text(text);
      const s_balloon_frame& b = hero->balloon;
      const s_ho_box box = {b.left, b.top, b.left + b.width, b.top + b.height};
      auto at = of_level.emplace(key, k_no_box).first;
      at->second = joined(at->second, box);
      ++texts;
    }
  }
  hero->release();
  delete hero;
  EXPECT_GE(texts, 40) << "the balloon's texts were not found";
  return of_level;
}

const std::map<std::string, s_ho_box>& balloons() {
  static const std::map<std::string, s_ho_box> of_key = measure_balloons();
  return of_key;
}

// Over a level's scene, the balloon at its tallest there: every text of that
// level and every shared one but the child games' instructions.
const s_ho_box& goal_balloon(int level) {
  static std::map<int, s_ho_box> of_level;
  auto at = of_level.find(level);
  if (at == of_level.end()) {
    s_ho_box box = k_no_box;
    for (const auto& [key, from] : balloon_keys())
      if ((from == 0 || from == level) && key.rfind("play_", 0) != 0 && balloons().count(key))
        box = joined(box, balloons().at(key));
    at = of_level.emplace(level, box).first;
  }
  return at->second;
}

// Over a child game, the one balloon it shows while open: its instruction,
// told on each opening in place of whatever the level said.
s_ho_box game_balloon(const std::string& game) {
  const auto at = balloons().find("play_" + game);
  EXPECT_NE(at, balloons().end()) << game << " has no instruction";
  return at == balloons().end() ? k_no_box : at->second;
}

std::string box_text(const s_ho_box& b) {
  return std::to_string(int(b.left)) + ".." + std::to_string(int(b.right)) + " x " + std::to_string(int(b.top)) +
         ".." + std::to_string(int(b.bottom));
}

TEST(DemoSceneLayout, NothingAPlayerNeedsInAHiddenObjectSceneLiesUnderTheGoalBalloon) {
  for (const tools::s_ho_level& level : tools::hidden_level_plans()) {
    const s_ho_box& balloon = goal_balloon(level.number);
    SCOPED_TRACE("level " + std::to_string(level.number) + ", balloon " + box_text(balloon));
    ASSERT_GT(balloon.bottom - balloon.top, 100.0f) << "the level's goal takes several lines";
    // The objects to find may stand under it: the goal names them.
    std::vector<std::pair<std::string, s_ho_box>> needed;
    for (const tools::s_ho_object& o : level.objects)
      for (const tools::s_ho_part& part : o.parts)
        if (part.plate < 0) needed.push_back({part.name, part.box});
    for (const tools::s_ho_clickable& c : level.clickables) needed.push_back({c.name, c.box});
    // A new goal opens the balloon over an open plate too.
    for (const tools::s_ho_plate& p : level.plates) needed.push_back({p.name, p.box});
    for (const auto& [name, box] : needed) EXPECT_FALSE(overlaps(box, balloon)) << name << " at " << box_text(box);
  }
}

// A child game's scene file: its root's tag and attributes and its nodes' boxes by name.
struct game_screen {
  std::string tag;
  std::map<std::string, std::string> keys;
  std::map<std::string, s_ho_box> boxes;
};

game_screen read_game_screen(const std::string& game) {
  game_screen screen;
  s_xml_document document;
  EXPECT_TRUE(document.load(demo_path("data\\menu\\levels\\" + game + ".xml").string().c_str())) << game;
  const s_xml_node* root = document.root();
  if (root == nullptr) return screen;
  screen.tag = std::string(root->name());
  for (const char* key : {"col", "row", "h_g", "v_g", "x_off", "y_off", "rc_field", "offsetX", "offsetY", "pt_l"})
    if (root->has_attribute(key)) screen.keys[key] = std::string(root->attribute(key));
  for (const s_xml_node* n = document.first_child(root); n; n = document.next_sibling(n)) {
    float v[8] = {};
    const std::string rect(n->attribute("rect"));
    const int numbers =
        std::sscanf(rect.c_str(), "%f,%f,%f,%f,%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    // A quad (left, bottom, left, top, right, bottom, right, top), or a plain
    // box (left, top, right, bottom) as the inlay's chute has.
    if (numbers == 8) screen.boxes[std::string(n->text())] = {v[0], v[3], v[4], v[1]};
    if (numbers == 4) screen.boxes[std::string(n->text())] = {v[0], v[1], v[2], v[3]};
  }
  return screen;
}

// The owl beside the balloon: sprHero's box in the level screen's menu file.
s_ho_box owl_box() {
  s_xml_document menu;
  EXPECT_TRUE(menu.load(demo_path("data\\menu\\game_menu.xml").string().c_str()));
  for (const s_xml_node* n = menu.root() ? menu.first_child(menu.root()) : nullptr; n; n = menu.next_sibling(n)) {
    float v[8] = {};
    if (n->text() == "sprHero" && std::sscanf(std::string(n->attribute("rect")).c_str(), "%f,%f,%f,%f,%f,%f,%f,%f",
                                              &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) == 8)
      return {v[0], v[3], v[4], v[1]};
  }
  ADD_FAILURE() << "game_menu has no sprHero with a rect";
  return k_no_box;
}

TEST(DemoSceneLayout, NothingAPlayerNeedsInAChildGameLiesUnderItsBalloon) {
  const s_ho_box owl = owl_box();
  // Per game: its level, and the nodes a player clicks, drags to or reads.
  const struct {
    const char* game;
    std::vector<std::string> needed;
  } games[] = {
      {"loc_3_2", {"duck", "plaque", "count"}},
      {"loc_4_2", {}},
      {"loc_5_2", {"inlet", "drain", "water_bar", "btn_water"}},
      {"loc_6_2", {}},
      {"loc_8_2", {"beetle", "plaque", "count"}},
      {"loc_9_2", {}},
      // The springboard's plank has fixed heights in the balloon's rows (y
      // 385..398), so its game plays right of the balloon (below).
      {"loc_10_2", {"chute", "count", "board", "basket"}},
      {"loc_11_2", {"bowl_0", "bowl_1", "bowl_2", "bowl_3"}},
      {"loc_12_2", {"basket", "show", "cross", "count"}},
      {"loc_13_2", {"chest", "amphora", "bottle", "helmet", "clam", "hook", "count"}},
      {"loc_15_2", {"chute", "hood", "glow"}},
      {"loc_7_2", {"chute", "hood", "glow", "sprTutPlate", "sprTutArrow", "txtTut"}},
      {"jigsaw_7", {"board", "piece_0", "piece_1", "piece_2", "piece_3"}},
      {"loc_16_2", {"plashka", "count"}},
  };
  // The inlay boards' cells, in the level file's coordinates (its maker's plan).
  const std::map<std::string, std::vector<tools::s_inlay_cell>> inlay_cells = {
      {"loc_15_2", tools::inlay_cells_from_picture(tools::inlay_board_picture())},
      {"loc_7_2", tools::inlay_cells_from_picture(tools::inlay_tutorial_board_picture())},
  };
  for (const auto& g : games) {
    const s_ho_box balloon = game_balloon(g.game);
    SCOPED_TRACE(std::string(g.game) + ", balloon " + box_text(balloon));
    const game_screen screen = read_game_screen(g.game);
    std::vector<std::pair<std::string, s_ho_box>> needed;
    for (const std::string& name : g.needed) {
      const auto at = screen.boxes.find(name);
      ASSERT_NE(at, screen.boxes.end()) << name;
      needed.push_back(*at);
    }
    // A board's cells, column 0's centre at (x_off, y_off).
    if (screen.keys.count("col") && screen.keys.count("x_off")) {
      const int cols = std::stoi(screen.keys.at("col")), rows = std::stoi(screen.keys.at("row"));
      const float w = std::stof(screen.keys.at("h_g")), h = std::stof(screen.keys.at("v_g"));
      const float x0 = std::stof(screen.keys.at("x_off")), y0 = std::stof(screen.keys.at("y_off"));
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
          needed.push_back({"cell " + std::to_string(c) + "," + std::to_string(r),
                            around(x0 + w * float(c), y0 + h * float(r), w / 2)});
      // The rockets' and the lamps' boards draw a rocket or a lamp above each
      // column and the rockets' a fuse below it.
      const bool rockets = screen.tag == "rocket_game", lamps = screen.tag == "rocket_game_2";
      if (rockets || lamps) {
        const float above = rockets ? 80 : 30 + 3 * 44, below = rockets ? 40 : 0;
        needed.push_back({"above the board", {x0 - w / 2, y0 - h / 2 - above, x0 + w * float(cols) - w / 2, y0 - h / 2}});
        needed.push_back({"below the board", {x0 - w / 2, y0 + h * float(rows) - h / 2,
                                              x0 + w * float(cols) - w / 2, y0 + h * float(rows) - h / 2 + below}});
      }
    }
    // An inlay board's cells, the file's origin at (offsetX, offsetY).
    if (screen.keys.count("offsetX")) {
      ASSERT_TRUE(inlay_cells.count(g.game)) << "no board plan";
      const float ox = std::stof(screen.keys.at("offsetX")), oy = std::stof(screen.keys.at("offsetY"));
      for (const tools::s_inlay_cell& cell : inlay_cells.at(g.game)) {
        const float* p = cell.triangle;
        needed.push_back({"cell " + std::to_string(cell.key),
                          {ox + std::min({p[0], p[2], p[4]}), oy + std::min({p[1], p[3], p[5]}),
                           ox + std::max({p[0], p[2], p[4]}), oy + std::max({p[1], p[3], p[5]})}});
      }
    }
    // The jumping game's figures land on the board first at pt_l and from
    // there only further right: the board's rows from there on, with half a
    // figure (36 wide) to spare.
    if (screen.tag == "jumper_game") {
      ASSERT_TRUE(screen.keys.count("pt_l") && screen.boxes.count("board"));
      const s_ho_box& board = screen.boxes.at("board");
      needed.push_back({"the landing track", {std::stof(screen.keys.at("pt_l")) - 18, board.top - 18, 800, board.bottom}});
    }
    // The field where marbles roam.
    if (screen.keys.count("rc_field")) {
      s_ho_box f;
      ASSERT_EQ(std::sscanf(screen.keys.at("rc_field").c_str(), "%f,%f,%f,%f", &f.left, &f.top, &f.right, &f.bottom), 4);
      needed.push_back({"the field", f});
    }
    for (const auto& [name, box] : needed) {
      EXPECT_FALSE(overlaps(box, balloon)) << name << " at " << box_text(box);
      EXPECT_FALSE(overlaps(box, owl)) << name << " at " << box_text(box) << " stands behind the owl";
    }
  }
}

// [trays and chutes]

// The marbles roam with their centres in the collect game's field and step
// past its edge (1.5 a step) before they turn back: the field grown by a
// marble's radius and two such steps lies on the tray's baize, inside its
// wooden frame, and so does the field's lighter oval (painted 10 round it).
TEST(DemoSceneLayout, TheMarblesRoamOnTheTraysBaize) {
  const game_screen screen = read_game_screen(tools::k_collect_game);
  ASSERT_TRUE(screen.keys.count("rc_field"));
  s_ho_box f;
  ASSERT_EQ(std::sscanf(screen.keys.at("rc_field").c_str(), "%f,%f,%f,%f", &f.left, &f.top, &f.right, &f.bottom), 4);
  const std::unique_ptr<s_image_holder> marble = load("data\\img\\levels\\l11\\collect_marble.tga");
  ASSERT_NE(marble, nullptr);
  const float reach = float(marble->image.width) / 2 + 3;
  const tools::s_collect_baize b = tools::collect_baize();
  const s_ho_box baize = {b.left, b.top, b.right, b.bottom};
  const s_ho_box roam = {f.left - reach, f.top - reach, f.right + reach, f.bottom + reach};
  EXPECT_TRUE(inside(roam, baize)) << "marbles at " << box_text(roam) << ", the baize " << box_text(baize);
  EXPECT_TRUE(inside({f.left - 10, f.top - 10, f.right + 10, f.bottom + 10}, baize)) << "the field's oval";
}

// An inlay's pieces, as its scene file gives them: picture and bound.
struct inlay_piece_kind {
  std::string image;
  float bound = 0;
};

// The inlay's chute keeps the seven pieces it asks for when it is empty, as
// long as every piece picture is at least 400 / 7 tall (it asks for more
// while those waiting add up to less than 400 in height); stacked from its
// foot, bound from centre to edge, seven with up to four of the tallest kind
// fit below the cap's plate, so the top one at rest shows whole; and a new
// piece comes in from under the cap.
TEST(DemoSceneLayout, AnInlayChuteShowsItsWaitingPiecesWhole) {
  for (const char* game : {"loc_15_2", "loc_7_2"}) {
    SCOPED_TRACE(game);
    const game_screen screen = read_game_screen(game);
    ASSERT_TRUE(screen.boxes.count("chute") && screen.boxes.count("hood"));
    const s_ho_box& chute = screen.boxes.at("chute");
    const s_ho_box& hood = screen.boxes.at("hood");
    s_xml_document document;
    ASSERT_TRUE(document.load(demo_path(std::string("data\\menu\\levels\\") + game + ".xml").string().c_str()));
    std::vector<inlay_piece_kind> kinds;
    std::string hood_image;
    for (const s_xml_node* n = document.first_child(document.root()); n; n = document.next_sibling(n)) {
      if (n->name() == "figure_inlay") {
        inlay_piece_kind k;
        k.image = std::string(n->attribute("img"));
        ASSERT_TRUE(n->attribute_float("bound", &k.bound));
        kinds.push_back(k);
      }
      if (n->text() == "hood") hood_image = std::string(n->attribute("img"));
    }
    ASSERT_GE(kinds.size(), 2u);
    for (const inlay_piece_kind& k : kinds) {
      const std::unique_ptr<s_image_holder> picture = load(k.image);
      ASSERT_NE(picture, nullptr) << k.image;
      EXPECT_GE(picture->image.height * 7, 400) << k.image << " is too short: more than seven pieces wait";
    }
    // The cap's plate ends at its lowest opaque row down its middle.
    const std::unique_ptr<s_image_holder> cap = load(hood_image);
    ASSERT_NE(cap, nullptr);
    int plate = 0;
    for (int y = 0; y < cap->image.height; ++y)
      if (cap->image.pixels[(size_t(y) * cap->image.width + cap->image.width / 2) * 4 + 3] >= 128) plate = y + 1;
    const float plate_bottom = hood.top + float(plate) * (hood.bottom - hood.top) / float(cap->image.height);
    std::vector<float> sides;
    for (const inlay_piece_kind& k : kinds) sides.push_back(2 * k.bound);
    std::sort(sides.rbegin(), sides.rend());
    const float stack = 4 * sides[0] + 3 * sides[1];
    EXPECT_LE(plate_bottom, chute.bottom - stack) << "the top piece of a stack " << stack << " tall lies under the cap";
    // A new piece appears at top - 2 bound: its lower edge, top - bound.
    EXPECT_LE(chute.top - sides.back() / 2, plate_bottom) << "pieces appear below the cap";
  }
}

// [gallery]

// A gallery's flying targets as its scene module registers them:
// game_2.init_object(sprite, animation, tracks, duration, kind).
struct gallery_target {
  std::string sprite, anim;
  int tracks = 0, kind = 0;
};

std::vector<gallery_target> gallery_targets(const std::string& game) {
  std::vector<gallery_target> targets;
  std::ifstream in(demo_path("data\\menu\\levels\\" + game + ".py"));
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("init_object(");
    if (at == std::string::npos) continue;
    char sprite[64] = {}, anim[64] = {};
    gallery_target t;
    float duration = 0;
    if (std::sscanf(line.c_str() + at, "init_object(\"%63[^\"]\", \"%63[^\"]\", %d, %f, %d)", sprite, anim, &t.tracks,
                    &duration, &t.kind) == 5) {
      t.sprite = sprite;
      t.anim = anim;
      targets.push_back(t);
    }
  }
  return targets;
}

// Per animation of the flights file, per track, its key frames: time and translation.
struct flight_key {
  float t, x, y;
};
std::map<std::string, std::vector<std::vector<flight_key>>> flights() {
  std::map<std::string, std::vector<std::vector<flight_key>>> of_name;
  s_xml_document document;
  EXPECT_TRUE(document.load(demo_path("data\\animation\\anim_morhon.xml").string().c_str()));
  for (const s_xml_node* seq = document.root() ? document.first_child(document.root()) : nullptr; seq;
       seq = document.next_sibling(seq)) {
    auto& tracks = of_name[std::string(seq->attribute("name"))];
    for (const s_xml_node* track = document.first_child(seq); track; track = document.next_sibling(track)) {
      tracks.emplace_back();
      for (const s_xml_node* f = document.first_child(track); f; f = document.next_sibling(f)) {
        flight_key k{};
        EXPECT_TRUE(f->attribute_float("t", &k.t));
        EXPECT_EQ(std::sscanf(std::string(f->attribute("tr")).c_str(), "%f,%f", &k.x, &k.y), 2);
        EXPECT_FALSE(f->has_attribute("type")) << "the flights are linear between their keys";
        tracks.back().push_back(k);
      }
    }
  }
  return of_name;
}

// A flying target is moved by its track's translation from its rest place
// (its mirrored tracks turn it about its centre, so it keeps its box); every
// place of every track it may fly, sampled 200 times along the flight, stays
// clear of the gallery's balloon and of the owl beside it: a target flies at
// any moment, from the opening on, while the instruction is still shown.
TEST(DemoSceneLayout, NoGalleryTargetFliesUnderItsBalloon) {
  const s_ho_box owl = owl_box();
  const auto paths = flights();
  for (const char* game : {"loc_3_2", "loc_8_2"}) {
    const s_ho_box balloon = game_balloon(game);
    SCOPED_TRACE(std::string(game) + ", balloon " + box_text(balloon));
    const game_screen screen = read_game_screen(game);
    int flying = 0;
    for (const gallery_target& target : gallery_targets(game)) {
      if (target.kind == 1) continue;  // a standing target: its rest box is among the needed nodes
      ++flying;
      ASSERT_TRUE(screen.boxes.count(target.sprite)) << target.sprite;
      ASSERT_TRUE(paths.count(target.anim)) << target.anim;
      const s_ho_box rest = screen.boxes.at(target.sprite);
      const auto& tracks = paths.at(target.anim);
      ASSERT_GE(int(tracks.size()), target.tracks) << target.anim;
      for (int k = 0; k < target.tracks; ++k) {
        const std::vector<flight_key>& keys = tracks[size_t(k)];
        ASSERT_GE(keys.size(), size_t{2});
        for (int step = 0; step <= 200; ++step) {
          const float t = float(step) / 200;
          size_t i = 0;
          while (i + 2 < keys.size() && t > keys[i + 1].t) ++i;
          const float u = std::clamp((t - keys[i].t) / (keys[i + 1].t - keys[i].t), 0.0f, 1.0f);
          const float x = keys[i].x + u * (keys[i + 1].x - keys[i].x), y = keys[i].y + u * (keys[i + 1].y - keys[i].y);
          const s_ho_box at = {rest.left + x, rest.top + y, rest.right + x, rest.bottom + y};
          const std::string where = target.sprite + " on " + target.anim + " track " + std::to_string(k) + " at " +
                                    std::to_string(t) + ": " + box_text(at);
          EXPECT_FALSE(overlaps(at, balloon)) << where;
          EXPECT_FALSE(overlaps(at, owl)) << where << " passes behind the owl";
        }
      }
    }
    EXPECT_GE(flying, 4) << "the gallery's flying targets were not found";
  }
}

// A target stands out where, at every place of the play area it may pass, at
// least a quarter of its opaque pixels differ clearly from the picture behind.
TEST(DemoSceneLayout, EachGalleryTargetStandsOutFromItsBackground) {
  constexpr float k_distinct = 70;  // RGB distance of a clearly different pixel
  for (const char* game : {"loc_3_2", "loc_8_2"}) {
    SCOPED_TRACE(game);
    const std::string folder = std::string("data\\img\\levels\\") + game + "\\";
    std::unique_ptr<s_image_holder> back = load(folder + "back.jpg");
    ASSERT_NE(back, nullptr);
    const s_image& b = back->image;
    s_xml_document document;
    ASSERT_TRUE(document.load(demo_path("data\\menu\\levels\\" + std::string(game) + ".xml").string().c_str()));
    int targets = 0;
    for (const s_xml_node* n = document.first_child(document.root()); n; n = document.next_sibling(n)) {
      const std::string name(n->text()), image_path(n->attribute("img"));
      if (name == "back" || name == "plaque" || image_path.empty()) continue;
      ++targets;
      std::unique_ptr<s_image_holder> target = load(image_path);
      ASSERT_NE(target, nullptr) << image_path;
      const s_image& t = target->image;
      float worst = 1;
      for (int top = 0; top + t.height <= 500; top += 20)
        for (int left = 0; left + t.width <= b.width; left += 20) {
          int opaque = 0, distinct = 0;
          for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
              const uint8_t* p = t.pixels + (size_t(y) * t.width + x) * 4;
              if (p[3] < 128) continue;
              const uint8_t* q = b.pixels + (size_t(top + y) * b.width + left + x) * 4;
              const float d = std::sqrt(float((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                              (p[2] - q[2]) * (p[2] - q[2])));
              ++opaque;
              distinct += d >= k_distinct;
            }
          if (opaque > 0) worst = std::min(worst, float(distinct) / float(opaque));
        }
      EXPECT_GE(worst, 0.25f) << name << " (" << image_path << ") blends into the background";
    }
    EXPECT_GE(targets, 4);
  }
}

}  // namespace
