// The demo's hidden-object levels: per level a painted scene of its own, the
// objects to find with their parts (some inside plate games that open from a
// clickable object), simple objects with highlights and puzzle targets, laid
// out in logical pixels (800 x 600, the level screen's bar below y 500). From
// one plan come the images, the level file loc_N_1.xml and the table that the
// level modules read (data/menu/levels/hidden_levels.py), so names cannot drift.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/demo_images.h"

namespace tools {

// Levels that stay jigsaws; every other one of the twenty is a hidden-object level.
bool is_jigsaw_level(int number);
// The hidden-object level whose script attaches a jigsaw as a child game, and that jigsaw's level.
constexpr int k_jigsaw_child_level = 7;

struct s_ho_box {
  float left = 0, top = 0, right = 0, bottom = 0;  // logical pixels, y down
};

struct s_ho_part {
  std::string name;   // scene object name, unique in the level
  std::string kind;   // painted item: its scene image, icon and carried image
  s_ho_box box;       // where it lies (inside its plate's picture when in a plate)
  int plate = -1;     // index into s_ho_level::plates, -1 for the scene itself
  bool hidden = false;  // invisible until a simple object reveals it
  int rest = -1;        // the scene surface it lies on (its cover comes from it), -1 in a plate
};

struct s_ho_object {
  std::string name;  // the main object's sprite name (its kind)
  s_ho_box box;
  std::vector<s_ho_part> parts;  // 1..4
  float angle = 0, menu_dx = 0, menu_dy = 0;  // add_of's menu placement
  std::string collect_sound;                  // empty: the game's default
  int rest = -1;                              // the scene surface it stands on
};

struct s_ho_plate {
  std::string name;      // the plate_game element
  std::string picture;   // kind of its painted panel
  s_ho_box box;          // its picture
  s_ho_box close;        // its close button
};

struct s_ho_clickable {
  std::string name, kind;
  s_ho_box box;
  int plate = -1;        // linked plate game, -1 for none
  bool puzzle = false;   // also a puzzle target (the cursor "puzzle")
  int game = -1;         // the child game it opens (index into s_ho_level::games), -1 for none
  int rest = -1;         // the scene surface it stands on
};

// A child game the level's script attaches when its opener is first clicked.
struct s_ho_game {
  std::string name;    // the game's scene object; its file data\menu\levels\<name>.xml
  std::string opener;  // the clickable that opens it
  std::string reward;  // scene part hidden until the game is won, or empty
  bool needed = true;  // the level's win waits for it
};

struct s_ho_simple {
  std::string name, kind;
  s_ho_box box;
  std::string reveals;  // part shown when clicked, or empty
  int rest = -1;        // the scene surface it sits on, -1 in the air or on a part
};

struct s_ho_level {
  int number = 0;
  int scene = 0;     // painted scene kind: room, garden, shore, workshop, forest
  int variant = 0;   // which place of that kind (levels of one kind differ)
  int palette = 0;   // its light
  int help_time = 0, skip_time = 0;
  std::vector<s_ho_object> objects;  // 3..6
  std::vector<s_ho_plate> plates;
  std::vector<s_ho_clickable> clickables;
  std::vector<s_ho_simple> simples;
  std::vector<s_ho_game> games;  // from the child-game table (demo_child_games.h)
};

// Every hidden-object level, in level order (deterministic).
std::vector<s_ho_level> hidden_level_plans();

// Image paths as the game names them ("data\img\...").
std::string ho_scene_image(int number);
std::string ho_small_icon_path(int number);  // + "i1.gif" .. "i6.gif"
std::string ho_item_image(const std::string& kind);  // props, openers, simple objects
// A level's own pictures of its main objects and of the parts lying in its
// scene: under the scene's light, a part cut where the scene covers it.
std::string ho_scene_item_image(int number, const std::string& kind);
std::string ho_scene_part_image(int number, const std::string& kind);
std::string ho_part_image(const std::string& kind);       // scene part and carried sprite
std::string ho_part_icon_image(const std::string& kind);  // colour icon of the parts menu
std::string ho_plate_image(const std::string& kind);
extern const char* const k_ho_menu_image;
extern const char* const k_ho_hover_image;
extern const char* const k_ho_highlight_image;
// The panel's shared images (below data\img\menu\game\).
extern const char* const k_ho_panel_images[4];
// The parts menu's circle radius and its background's half size.
constexpr float k_ho_menu_radius = 100, k_ho_menu_half = 70;
// A plate game's picture.
constexpr float k_ho_plate_w = 210, k_ho_plate_h = 136;
// What the level screen's goal balloon covers in a hidden-object level at its
// tallest: the owl's balloon (data\menu\game_menu.xml: 320 wide from x 124,
// its bottom at y 455, growing upward 22 pixels a line of its font) with the
// longest text it shows in that level. No opener, part or plate of the scene
// lies there (the objects to find may: the goal names them). The layout test
// measures the real balloon from the menu file and the texts, so a longer
// text or a moved owl cannot make this fall short unnoticed.
s_ho_box ho_goal_balloon(int level);

// Images, level files and the table (appended in a fixed order), and their paths alone.
bool add_hidden_level_content(generated_files* out);
std::vector<std::string> hidden_level_content_paths();

}  // namespace tools
