// Every screen of the demo drawn through the real headless game: the static
// widgets of its menu file over its painted background (the screens opened over
// others over the main menu), and the level screen over every level: the jigsaws
// with their pieces where they start, the hidden-object scenes with their plate
// games closed and their panel icons on the bar. The game's own classes do not
// exist here, so the hero and the pieces draw as plain sprites and the games as
// plain groups.
// Each frame must show a picture, not a black or flat page: most of it lit and
// many different colours. With VELMORA_DEMO_SHOTS naming a folder, the frames
// are also written there as JPEGs to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effects/particle_widgets.h"
#include "engine_library/formats/file.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_resource.h"
#include "engine_library/widgets/font.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/widgets/font_text.h"
#include "engine_library/widgets/list.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"
#include "testkit/screen_transforms.h"
#include "tests/support/demo_data.h"
#include "tests/support/test_env.h"
#include "tools/lib/canvas.h"
#include "tools/lib/demo_hidden.h"
#include "tools/lib/jpeg_writer.h"

namespace {

struct screen_probe : e_gui::t_s_menu {
  void on_opened() override {}
};

e_gui::t_s_obj* stand_in(const char* tag) {
  const std::string key = tag;
  if (key == "hero" || key == "puzzle_piece") return new e_gui::t_s_sprite();
  return new e_gui::t_s_obj(e_gui::type_obj);
}

class demo_screens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_particle_widgets());
    velmora_test::write_demo_data(env);
    ASSERT_TRUE(env.start());
    velmora_test::set_screen_transforms(*g_graph, 800.0f, 600.0f);
    ASSERT_TRUE(env.app().anim_player->load_file("data\\animation\\anim_menu.xml"));
    ASSERT_TRUE(env.app().anim_player->load_file("data\\animation\\anim_misc.xml"));
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\small.xml"));
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\timesnewromancyr14.xml"));
    env.app().gui_resource->factory_hook = stand_in;
  }

  void open(const char* name, bool on_top) {
    ASSERT_TRUE(env.app().switch_menu(on_top ? "" : "-1", name, new screen_probe(), true)) << name;
    env.step(60);
  }

  // Draws, checks the frame looks like a picture and writes it when asked.
  void shoot(const std::string& name) {
    env.app().draw_frame();
    const std::vector<uint8_t> frame = env.capture_frame();
    ASSERT_EQ(frame.size(), size_t{800} * 600 * 4);
    size_t lit = 0;
    std::set<int> colours;
    for (size_t i = 0; i < frame.size(); i += 4) {
      if (frame[i] + frame[i + 1] + frame[i + 2] > 60) ++lit;
      colours.insert((frame[i] >> 3) << 10 | (frame[i + 1] >> 3) << 5 | (frame[i + 2] >> 3));
    }
    EXPECT_GT(lit, size_t{800 * 600 / 2}) << name << ": mostly dark";
    EXPECT_GT(colours.size(), size_t{200}) << name << ": too flat for a painted screen";
    const char* folder = std::getenv("VELMORA_DEMO_SHOTS");
    if (!folder || !*folder) return;
    tools::s_canvas canvas(800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const uint8_t* p = &frame[(size_t(y) * 800 + x) * 4];
        canvas.set(x, y, {p[0], p[1], p[2], 255});
      }
    std::string bytes;
    ASSERT_TRUE(tools::encode_jpeg(canvas, 90, name.c_str(), &bytes));
    const std::string path = (std::filesystem::path(folder) / (name + ".jpg")).string();
    ASSERT_TRUE(write_file_atomically(path.c_str(), bytes.data(), bytes.size())) << path;
  }

  velmora_test::test_env env{velmora_test::file_bytes(velmora_test::k_demo_data / "resource.xml")};
};

TEST_F(demo_screens, FullScreensShowTheirPaintings) {
  for (const char* name : {"loading_menu", "main_menu", "slideshow_menu"}) {
    SCOPED_TRACE(name);
    open(name, false);
    if (std::string(name) == "slideshow_menu") {
      // The slide draws under it in the game; alone it is a corner button.
      continue;
    }
    shoot(name);
  }
}

TEST_F(demo_screens, ScreensOpenedOverOthersShowTheirPanelsOverTheMainMenu) {
  open("main_menu", false);
  for (const char* name : {"options_menu", "profile_menu", "name_menu", "dublicate_menu", "delete_menu",
                           "credits_menu", "exit_menu", "game_options_menu"}) {
    SCOPED_TRACE(name);
    open(name, true);
    if (std::string(name) == "profile_menu") {
      // Three travellers: the second chosen, the pointer over the third.
      auto* list = static_cast<e_gui::t_s_list*>(
          e_gui::t_s_obj::find_child_of_type(env.gui()->current_screen(), "list_users", e_gui::type_list));
      ASSERT_NE(list, nullptr);
      for (const wchar_t* user : {L"Mira", L"Светлана", L"Tomas"}) list->add_row(user);
      list->select_row(1);
      list->hover_row = 2;
      env.step(1);
    }
    shoot(name);
    e_gui::t_s_obj* top = env.gui()->current_screen();
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(env.app().switch_menu(top->name.c_str(), "main_menu", nullptr, true));
    env.step(60);
  }
}

// "rect" text of a box: bottom-left, top-left, bottom-right, top-right. Swapping
// top and bottom (or left and right) mirrors the picture, as the balloon's
// bottom and right edges are drawn.
std::string rect_text(float l, float t, float r, float b) {
  auto n = [](float v) { return std::to_string(int(v)); };
  return n(l) + "," + n(b) + "," + n(l) + "," + n(t) + "," + n(r) + "," + n(b) + "," + n(r) + "," + n(t);
}

// The goal balloon as the hero lays it out: anchored border_pos from the centre
// of its rectangle, border_width wide, growing upwards with the text, the
// text 35 pixels in from the sides and 15 from the top; drawn here from plain
// sprites and a text over the balloon images, to see them together.
void add_goal_balloon(velmora_test::test_env& env, e_gui::t_s_obj* screen, const wchar_t* goal) {
  const float anchor_x = 74 + 50, anchor_y = 455 - 30, width = 320;
  auto* measure = new e_gui::t_s_text();
  measure->font = env.app().font_cache->find_font("data\\fonts\\timesnewromancyr14.xml");
  ASSERT_NE(measure->font, nullptr);
  measure->layout(goal, 0, 0, width - 70, 100);
  int lines = 0;
  const int count = int(measure->base_quads.size());
  for (int i = 0; i < count; i = e_engine::line_end(measure->base_quads, i, count)) ++lines;
  const float height = measure->font->ascent + float(lines) * (measure->font->ascent + measure->font->descent +
                                                               measure->font->leading);
  measure->font = nullptr;
  delete measure;
  const float l = anchor_x, t = anchor_y - height, r = l + width, b = t + height + 30, e = 20;
  const std::string folder = "data\\img\\hero\\baloon\\";
  auto part = [&](const char* image, float x0, float y0, float x1, float y1) {
    return std::string("\t<sprite img=\"") + folder + image + "\" rect=\"" + rect_text(x0, y0, x1, y1) + "\" >" +
           image + "</sprite>\n";
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quad color=\"0,0,0,0\" rect=\"" +
                    rect_text(0, 0, 0, 0) + "\" >balloon\n";
  xml += part("fon.gif", l + e, t + e, r - e, b - e);
  xml += part("hr.gif", l + e, t, r - e, t + e) + part("hr.gif", l + e, b, r - e, b - e);
  xml += part("vr.gif", l, t + e, l + e, b - e) + part("vr.gif", r, t + e, r - e, b - e);
  xml += part("lu.gif", l, t, l + e, t + e) + part("ru.gif", r - e, t, r, t + e);
  xml += part("ld.gif", l, b - e, l + e, b) + part("rd.gif", r - e, b - e, r, b);
  xml += "\t<text font=\"timesnewromancyr14\" key_text=\"goal_1\" align=\"0\" valign=\"-1\" color=\"255,70,40,16\" rect=\"" +
         rect_text(l + 35, t + 15, r - 35, t + 15 + height) + "\" >goal</text>\n</quad>\n";
  env.write("data/menu/balloon_probe.xml", xml);
  ASSERT_NE(env.app().gui_resource->load_object_file("data\\menu\\balloon_probe", env.gui(), screen), nullptr);
}

// The panel row the hidden-object game lays out on the bar: count icons of
// 40 x 40 centred on x 400, 45 apart, at y 580.5, each with the circle over it.
void add_panel_row(velmora_test::test_env& env, e_gui::t_s_obj* scene, int level, int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quad color=\"255,255,255,255\" rect=\"" +
                    rect_text(0, 0, 0, 0) + "\" >panel_probe\n";
  for (int k = 0; k < count; ++k) {
    const float x = 400 + 45 * (float(k) - float(count - 1) / 2), y = 580.5f;
    xml += "\t<sprite img=\"" + tools::ho_small_icon_path(level) + "i" + std::to_string(k + 1) + ".gif\" rect=\"" +
           rect_text(x - 20, y - 20, x + 20, y + 20) + "\" >icon</sprite>\n";
    xml += "\t<sprite img=\"" + std::string(tools::k_ho_panel_images[2]) + "\" rect=\"" +
           rect_text(x - 20, y - 20, x + 20, y + 20) + "\" >ring</sprite>\n";
  }
  xml += "</quad>\n";
  env.write("data/menu/panel_probe.xml", xml);
  ASSERT_NE(env.app().gui_resource->load_object_file("data\\menu\\panel_probe", env.gui(), scene), nullptr);
}

TEST_F(demo_screens, TheLevelScreenShowsEachLevelUnderItsBar) {
  std::map<int, size_t> objects;
  for (const tools::s_ho_level& level : tools::hidden_level_plans()) objects[level.number] = level.objects.size();
  open("game_menu", false);
  e_gui::t_s_obj* screen = env.gui()->current_screen();
  ASSERT_NE(screen, nullptr);
  add_goal_balloon(env, screen, get_text("goal_1").c_str());
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE(n);
    const std::string file = "data\\menu\\levels\\loc_" + std::to_string(n) + "_1";
    e_gui::t_s_obj* scene = env.app().gui_resource->load_object_file(file.c_str(), env.gui(), screen);
    ASSERT_NE(scene, nullptr);
    if (objects.count(n)) {
      // A hidden-object scene as it starts: its plate games closed, the highlights
      // of its simple objects transparent, its panel on the bar.
      for (int i = 0; i < scene->child_count; ++i) {
        e_gui::t_s_obj* child = scene->children[size_t(i)];
        const std::string& name = child->name;
        if (name.rfind("plate_", 0) == 0) child->visible = 0;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "_glow") == 0) child->visible = 0;
      }
      add_panel_row(env, scene, n, int(objects[n]));
    }
    // Under the controls, as the level screen puts its scene.
    for (int i = scene->index; i > 0; --i) {
      screen->children[size_t(i)] = screen->children[size_t(i - 1)];
      screen->children[size_t(i)]->index = i;
    }
    screen->children[0] = scene;
    scene->index = 0;
    env.step(5);
    char name[32];
    std::snprintf(name, sizeof name, "game_menu_level_%02d", n);
    shoot(name);
    if (n == 3) {
      // With its plate game open over the scene.
      e_gui::t_s_obj* plate = e_gui::t_s_obj::find_child(scene, "plate_cupboard");
      ASSERT_NE(plate, nullptr);
      plate->visible = 1;
      env.step(1);
      shoot("game_menu_level_03_plate");
    }
    // The next level takes its place.
    env.app().delete_later(scene);
    env.step(1);
    if (n == 1) {
      // Only the first level shows its goal.
      e_gui::t_s_obj* balloon = e_gui::t_s_obj::find_child(screen, "balloon");
      ASSERT_NE(balloon, nullptr);
      balloon->visible = 0;
    }
  }
}

}  // namespace
