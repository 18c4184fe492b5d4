// A small world for the panel tests: an application with a GUI manager and
// root, a texture cache and the recording renderer, a temp folder that is the
// current one while it lives (data paths resolve into it), the fixture images
// the panel loads, and a hidden-object game with a main sprite "vase".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_library/app.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "testkit/recording_graph.h"
#include "testkit/solid_tga.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/gif_writer.h"
#include "tools/lib/jpeg_writer.h"
#include "tools/lib/tga_writer.h"

namespace velmora_test {

// Data paths of the fixture images.
inline constexpr const char* k_menu_image = "data\\img\\q\\menu.tga";   // 64 x 48
inline constexpr const char* k_small_path = "data\\img\\q\\small_";      // + "i<n>.gif", 10 x 10
inline constexpr const char* k_circle = "data\\img\\menu\\game\\circle.jpg";
inline constexpr const char* k_icon_block = "data\\img\\menu\\game\\icon_block.jpg";

// "data\img\q\part<i>.tga" (16 x 16) and "data\img\q\carry<i>.tga" (8 x 8).
inline std::string part_image(int i) { return "data\\img\\q\\part" + std::to_string(i) + ".tga"; }
inline std::string carried_image(int i) { return "data\\img\\q\\carry" + std::to_string(i) + ".tga"; }

inline std::string tga_of(int width, int height, tools::s_rgba colour) { return velmora_test::solid_tga(width, height, colour); }

inline std::string gif_of(int width, int height) {
  tools::s_indexed_image image;
  image.width = width;
  image.height = height;
  image.indices.assign(static_cast<size_t>(width) * height, 0);
  image.palette = {{200, 180, 40, 255}, {0, 0, 0, 255}};
  return tools::encode_gif(image);
}

inline std::string jpeg_of(int width, int height) {
  tools::s_canvas image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.set(x, y, {90, 120, 200, 255});
  }
  std::string out;
  EXPECT_TRUE(tools::encode_jpeg(image, 90, "fixture", &out));
  return out;
}

// The "/" form of a data path below the world's folder.
inline std::string file_of(const std::string& data_path) {
  std::string out = data_path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

class panel_world : public ::testing::Test {
 protected:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;

  void SetUp() override {
    m_previous_folder = std::filesystem::current_path();
    std::filesystem::current_path(m_folder.path());
    m_previous_app = e_engine::g_app;
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.gui_manager->create_root();
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());

    write(k_menu_image, tga_of(64, 48, {250, 240, 220, 255}));
    for (const char* name : {"circle.jpg", "icon_ok.jpg", "icon_block.jpg", "icon_circle.jpg"}) {
      write(std::string("data\\img\\menu\\game\\") + name, jpeg_of(10, 10));
    }
    for (int i = 0; i < 8; ++i) {
      write(part_image(i), tga_of(16, 16, {static_cast<uint8_t>(20 * i), 100, 200, 255}));
      write(carried_image(i), tga_of(8, 8, {255, 255, 255, 255}));
    }
    for (int n = 1; n <= 6; ++n) write(std::string(k_small_path) + "i" + std::to_string(n) + ".gif", gif_of(10, 10));

    game = new mini_game_1::s_mini_game_1();
    game->name = "scene";
    s_gui_manager::attach_child(app.gui_manager->root, game);
    game->small_icon_path = k_small_path;
    vase = add_sprite("vase", 100.0f, 100.0f, 200.0f, 180.0f);  // pivot (150, 140)
  }

  void TearDown() override {
    app.shutdown();
    e_engine::g_app = m_previous_app;
    std::filesystem::current_path(m_previous_folder);
  }

  void write(const std::string& data_path, const std::string& bytes) const { m_folder.write(file_of(data_path), bytes); }

  // A plain sprite child of the game (or of parent) over left..right by top..bottom.
  e_gui::t_s_sprite* add_sprite(const char* name, float left, float top, float right, float bottom,
                                e_gui::t_s_obj* parent = nullptr) {
    auto* sprite = new e_gui::t_s_sprite();
    sprite->name = name;
    sprite->local_quad = s_corner_quad{left, bottom, left, top, right, bottom, right, top};
    sprite->current_frame.quad = sprite->local_quad;
    sprite->on_built();
    s_gui_manager::attach_child(parent != nullptr ? parent : game, sprite);
    return sprite;
  }

  // An add_of for main with n parts: icons part<i>, carried carry<i>, scene
  // parts named "<main>_p<i>".
  static mini_game_1::s_of_spec spec_of(const std::string& main, int n, float angle = 0.0f, float dx = 0.0f,
                                        float dy = 0.0f) {
    mini_game_1::s_of_spec spec;
    spec.main = main;
    spec.menu_image = k_menu_image;
    for (int i = 0; i < n; ++i) {
      spec.icons[i] = part_image(i);
      spec.carried[i] = carried_image(i);
      spec.parts[i] = main + "_p" + std::to_string(i);
    }
    spec.angle = angle;
    spec.dx = dx;
    spec.dy = dy;
    return spec;
  }

  e_engine::s_texture_cache& cache() const { return *app.texture_cache; }
  int count_of(const std::string& name) const {
    const e_engine::s_texture* t = cache().find_texture(name.c_str());
    return t != nullptr ? t->ref_count : 0;
  }

  // n update steps of 10 ms over the tree.
  void step(int n) {
    for (int i = 0; i < n; ++i) app.gui_manager->update(10);
  }

  recording_graph graph{800, 600};
  app_type app;
  mini_game_1::s_mini_game_1* game = nullptr;
  e_gui::t_s_sprite* vase = nullptr;

 private:
  temp_dir m_folder;
  std::filesystem::path m_previous_folder;
  app_type* m_previous_app = nullptr;
};

}  // namespace velmora_test
