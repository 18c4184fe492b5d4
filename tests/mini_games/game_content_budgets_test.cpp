// Every game reader against its content budgets: a file just within each
// budget loads whole and says nothing; one just past it is refused (or cut,
// where the reader's rule is to cut) with one line naming the file, the budget
// and what it asked; and the reader takes the next good file as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "arcade/wall_grid.h"
#include "effects/particle_widgets.h"
#include "engine_library/app.h"
#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/texture_cache.h"
#include "game_shell/profile_store.h"
#include "mini_games/mini_game_4/level_file.h"
#include "slide_show/anim_widget.h"
#include "testkit/content_budget_files.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

namespace budgets = content_budgets;

// [readers] Each loads the file at path and says whether it took all of it.

bool load_particle_menu(const std::string& path) {
  register_particle_widgets();
  s_xml_document document;
  e_gui::t_s_gui_resource resource;
  s_gui_manager manager;
  auto* screen = new e_gui::t_s_obj();
  EXPECT_TRUE(document.load(path.c_str()));
  EXPECT_TRUE(resource.load_menu_document(document, path.c_str(), &manager, screen));
  // Whole: every layer holds what it asked for.
  bool whole = true;
  for (int i = 0; i < screen->child_count; ++i) {
    const auto* layer = dynamic_cast<s_particle_layer*>(screen->children[static_cast<size_t>(i)]);
    if (layer == nullptr) continue;
    const cParticleSystem* system = layer->system();
    whole = whole && system != nullptr && system->max_particles() == layer->max_particles &&
            system->emitter_count() == layer->max_emitters;
  }
  for (int step = 0; step < 3; ++step) e_gui::update_children(screen, 10);  // the cut layers still step
  manager.delete_tree(screen);
  EXPECT_EQ(s_particle_layer::particles_in_game(), 0u) << "every layer gives its share back";
  EXPECT_EQ(s_particle_layer::emitters_in_game(), 0u);
  return whole;
}

bool load_slide(const std::string& path) {
  e_slide_show::c_anim_widget widget;
  return widget.load_scene(path.c_str());
}

bool load_profile(const std::string& path, uint64_t users) {
  s_profile_store store(nullptr);
  store.load(path.c_str());
  return store.user_count() == users;
}

// True when the profile's one user came with the saved game; past its budget
// the user stays without it.
bool load_saved_game(const std::string& path) {
  s_profile_store store(nullptr);
  store.load(path.c_str());
  EXPECT_NE(store.current_user(), nullptr) << "the user stays";
  return store.current_user() != nullptr && store.current_user()->has_saved_game();
}

// A profile too large to read is moved aside whole.
bool load_large_profile(const std::string& path) {
  s_profile_store store(nullptr);
  store.load(path.c_str());
  return std::filesystem::exists(path);
}

bool load_inlay(const std::string& path, uint64_t records) {
  mini_game_4::s_level_file level;
  return mini_game_4::load_level_file(path.c_str(), "inlay", &level) && level.records.size() == records;
}

// The wall file beside a 4000 x 3000 map.
bool load_walls(const std::string& map, uint64_t walls) {
  cWallGrid grid;
  build_walls(grid, 4000, 3000, map.c_str());
  return grid.walls.size() == walls;
}

struct budget_case {
  const char* name;
  const s_content_budget& budget;
  const char* file;    // its name in the temporary folder
  std::string within;  // empty: no file within this budget alone (a byte budget)
  std::string past;
  std::function<bool(const std::string&)> within_loads;  // true: taken whole
  std::function<bool(const std::string&)> past_loads;
  size_t lines_past;  // the budget's line, and the profile's line saying where it kept the file
};

std::vector<budget_case> cases() {
  using namespace velmora_test;
  const uint64_t layer_particles = budgets::k_particles_in_layer.limit;
  const uint64_t layer_emitters = budgets::k_particle_emitters_in_layer.limit;
  const uint64_t objects = budgets::k_slide_objects.limit;
  const uint64_t keys = budgets::k_slide_keys.limit;
  constexpr uint64_t users = budgets::k_profile_users.limit;
  constexpr uint64_t saved = budgets::k_saved_game_bytes.limit;
  constexpr uint64_t records = budgets::k_inlay_records.limit;
  constexpr uint64_t cell = budgets::k_walls_in_one_cell.limit;
  std::string big_profile = profile(header(0, u"", 1, 1, 0.5f, 0.5f), "");
  big_profile.resize(budgets::k_profile_file_bytes.limit + 1, '\0');
  std::string big_level = tools::encode_inlay_level({});
  big_level.resize(budgets::k_inlay_level_file_bytes.limit + 1, '\0');
  const auto menu = [](const std::string& p) { return load_particle_menu(p); };
  const auto slide = [](const std::string& p) { return load_slide(p); };
  return {
      {"a layer's own cap (cut)", budgets::k_particles_in_layer, "layer.xml",
       particle_layers_menu(1, layer_particles, layer_emitters), particle_layers_menu(1, layer_particles + 1, 1), menu,
       menu, 1},
      {"a layer's emitters (cut)", budgets::k_particle_emitters_in_layer, "emitters.xml", "",
       particle_layers_menu(1, 1, layer_emitters + 1), menu, menu, 1},
      // 255 layers asking a billion each still make one line.
      {"a file of 255 huge layers (cut)", budgets::k_particles_in_layer, "huge.xml", "",
       particle_layers_menu(255, 1000000000, 1000000000), menu, menu, 1},
      {"slide objects", budgets::k_slide_objects, "objects.xml", slide_of_objects(objects), slide_of_objects(objects + 1),
       slide, slide, 1},
      {"slide bytes", budgets::k_slide_file_bytes, "big.xml", "",
       slide_of_objects(1) + std::string(budgets::k_slide_file_bytes.limit, ' '), slide, slide, 1},
      {"slide keys", budgets::k_slide_keys, "keys.xml", slide_of_keys(keys), slide_of_keys(keys + 1), slide, slide, 1},
      {"profile users", budgets::k_profile_users, "profile.dat", profile_of_users(users), profile_of_users(users + 1),
       [](const std::string& p) { return load_profile(p, users); },
       [](const std::string& p) { return load_profile(p, users + 1); }, 2},
      {"a saved game's bytes", budgets::k_saved_game_bytes, "profile.dat", profile_with_saved_game(saved),
       profile_with_saved_game(saved + 1), load_saved_game, load_saved_game, 2},
      {"profile.dat's bytes", budgets::k_profile_file_bytes, "profile.dat", "", big_profile, nullptr, load_large_profile, 2},
      {"inlay records", budgets::k_inlay_records, "board.lev", inlay_level_of(records), inlay_level_of(records + 1),
       [](const std::string& p) { return load_inlay(p, records); },
       [](const std::string& p) { return load_inlay(p, records + 1); }, 1},
      {"inlay level bytes", budgets::k_inlay_level_file_bytes, "big.lev", "", big_level, nullptr,
       [](const std::string& p) { return load_inlay(p, 0); }, 1},
      {"walls in one cell", budgets::k_walls_in_one_cell, "walls.wrf", walls_in_one_cell(cell),
       walls_in_one_cell(cell + 1), [](const std::string& p) { return load_walls(p, cell); },
       [](const std::string& p) { return load_walls(p, cell + 1); }, 1},
  };
}

// The path the reader is given: a wall file is found from its map's name.
std::string reader_path(const std::string& written) {
  const std::string wrf = ".wrf";
  if (written.size() > wrf.size() && written.compare(written.size() - wrf.size(), wrf.size(), wrf) == 0) {
    return written.substr(0, written.size() - wrf.size()) + ".map";
  }
  return written;
}

TEST(GameContentBudgets, WithinLoadsQuietlyPastIsRefusedWithOneLineAndTheReaderGoesOn) {
  for (const budget_case& c : cases()) {
    SCOPED_TRACE(c.name);
    velmora_test::temp_dir dir;
    const std::string written = (dir.path() / c.file).string();
    const std::string path = reader_path(written);
    if (!c.within.empty()) {
      dir.write(c.file, c.within);
      velmora_test::log_capture log;
      EXPECT_TRUE(c.within_loads(path));
      EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    }

    dir.write(c.file, c.past);
    {
      velmora_test::log_capture log;
      EXPECT_FALSE(c.past_loads(path));
      ASSERT_EQ(log.lines().size(), c.lines_past) << (log.lines().empty() ? "" : log.lines()[0]);
      const std::string& line = log.lines()[0];
      EXPECT_NE(line.find(c.file), std::string::npos) << line;
      EXPECT_NE(line.find(c.budget.what), std::string::npos) << line;
      EXPECT_NE(line.find("the budget is " + std::to_string(c.budget.limit)), std::string::npos) << line;
    }

    // Nothing the player had is lost: a refused profile is kept beside it.
    if (std::string(c.file) == "profile.dat") {
      EXPECT_TRUE(std::filesystem::exists(written + ".damaged"));
      std::filesystem::remove(written + ".damaged");
    }
    // The game goes on: the reader takes a good file after the refused one.
    if (!c.within.empty()) {
      dir.write(c.file, c.within);
      velmora_test::log_capture log;
      EXPECT_TRUE(c.within_loads(path));
    }
  }
}

// The game's pool holds the particles alive, not the layers' caps: a layer
// filled to its cap leaves the rest of the pool to the others; past the pool, a
// layer is refused the particles it would add, with one line for its file
// however often that happens.
TEST(GameContentBudgets, ParticleLayersDrawOnTheGamesPoolByWhatTheyHoldAlive) {
  register_particle_widgets();
  const uint64_t cap = budgets::k_particles_in_layer.limit;
  const uint64_t pool = budgets::k_particles_in_game.limit;
  ASSERT_LT(cap, pool) << "one layer at its cap must leave room for the others";
  // A layer that fills itself in one step (its rate asks for far more) and keeps what it made.
  const auto full_layer = [](const std::string& name, uint64_t particles) {
    return "<part_layer max_part=\"" + std::to_string(particles) + "\" max_emitter=\"1\">" + name +
           "<part_emitter part_rate=\"1e9\" part_min_time=\"100000\">e</part_emitter></part_layer>";
  };
  struct run {
    const char* file;
    int big_layers;  // declaring the layer's cap, before one small layer
    bool fill;       // the big layers fill to their cap at once (else they emit one a step)
    bool small_draws;
    size_t lines;
  };
  // Layers alive together: one full and one small (the pool holds both); more
  // big layers than the pool holds by their caps, each with a few particles;
  // then as many full as the pool takes, one more, and the small one.
  const int fill = static_cast<int>(pool / cap);
  const run runs[] = {
      {"one.xml", 1, true, true, 0}, {"declared.xml", fill + 1, false, true, 0}, {"many.xml", fill + 1, true, false, 1}};
  for (const run& r : runs) {
    SCOPED_TRACE(r.file);
    velmora_test::temp_dir dir;
    std::string xml = "<menu>";
    for (int i = 0; i < r.big_layers; ++i) {
      const std::string name = "big" + std::to_string(i);
      xml += r.fill ? full_layer(name, cap) : velmora_test::particle_layer(name, cap, 1);
    }
    xml += velmora_test::particle_layer("small", 10, 1) + "</menu>";
    const std::string path = dir.write(r.file, xml);
    s_xml_document document;
    ASSERT_TRUE(document.load(path.c_str()));
    e_gui::t_s_gui_resource resource;
    s_gui_manager manager;
    auto* screen = new e_gui::t_s_obj();
    velmora_test::log_capture log;
    ASSERT_TRUE(resource.load_menu_document(document, path.c_str(), &manager, screen));
    for (int step = 0; step < 6; ++step) e_gui::update_children(screen, 10);
    std::vector<int> live;
    for (int i = 0; i < screen->child_count; ++i) {
      const auto* layer = dynamic_cast<s_particle_layer*>(screen->children[static_cast<size_t>(i)]);
      ASSERT_NE(layer, nullptr);
      live.push_back(layer->system()->live_count());
    }
    if (r.fill) EXPECT_EQ(live[0], static_cast<int>(cap)) << "the first layer fills to its cap";
    if (!r.fill) EXPECT_GT(*std::min_element(live.begin(), live.end()), 0) << "every layer draws";
    EXPECT_EQ(live.back() > 0, r.small_draws) << "the small layer, alive beside the big ones";
    EXPECT_LE(s_particle_layer::particles_in_game(), pool);
    ASSERT_EQ(log.lines().size(), r.lines);
    if (r.lines > 0) {
      EXPECT_NE(log.lines()[0].find(r.file), std::string::npos) << log.lines()[0];
      EXPECT_NE(log.lines()[0].find(budgets::k_particles_in_game.what), std::string::npos) << log.lines()[0];
    }
    manager.delete_tree(screen);
    EXPECT_EQ(s_particle_layer::particles_in_game(), 0u) << "every layer gives its particles back";
  }
}

// The wall grid's bound refuses no hand-made map: a smooth curve of short
// segments, and long diagonals whose boxes overlap in many cells, all load.
TEST(GameContentBudgets, DenseHandMadeWallsLoad) {
  velmora_test::temp_dir dir;
  std::vector<cWall> walls;
  // A quarter circle of radius 200 in 64 segments, inside one cell...
  for (int i = 0; i < 64; ++i) {
    const double a0 = 1.5707963 * i / 64, a1 = 1.5707963 * (i + 1) / 64;
    walls.push_back({static_cast<float>(-1800 - 200 * std::cos(a0)), static_cast<float>(-1300 - 200 * std::sin(a0)),
                     static_cast<float>(-1800 - 200 * std::cos(a1)), static_cast<float>(-1300 - 200 * std::sin(a1)), 0,
                     wall_flag::k_solid, 0});
  }
  // ...and 40 diagonals across the whole map.
  for (int i = 0; i < 40; ++i) {
    walls.push_back({-1990.0f + 10.0f * static_cast<float>(i), -1490.0f, 1990.0f - 10.0f * static_cast<float>(i),
                     1490.0f, 0, 0, 0});
  }
  cWallGrid grid;
  grid.walls = walls;
  const std::string map = (dir.path() / "curve.map").string();
  ASSERT_TRUE(write_wall_file(grid, wall_file_path(map).c_str()));
  velmora_test::log_capture log;
  cWallGrid loaded;
  build_walls(loaded, 4000, 3000, map.c_str());
  EXPECT_EQ(loaded.walls.size(), walls.size());
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}


// A slide is refused past its pixel budget, like any other failed slide, and
// gives back what it had decoded; one within it keeps every image.
TEST(GameContentBudgets, ASlidePastItsPixelBudgetIsRefusedAndKeepsNothing) {
  e_engine::t_s_app<e_engine::s_graph> app;
  e_engine::g_app = &app;
  e_engine::s_texture_cache cache;
  ASSERT_TRUE(cache.init());
  app.texture_cache = &cache;
  velmora_test::temp_dir dir;
  // 4 MB decoded each, 40 KB on disk.
  const std::string image =
      tools::encode_tga(tools::s_canvas(1024, 1024, {10, 20, 30, 255}), {32, true, true});
  const uint64_t limit = budgets::k_decoded_bytes_in_file.limit;
  const int fit = static_cast<int>(limit / (1024 * 1024 * 4));
  auto slide = [&](int sprites) {
    std::string xml = "<body><object id=\"root\"><childs>";
    for (int i = 0; i < sprites; ++i) {
      xml += "<object type=\"sprite\" id=\"o" + std::to_string(i) + "\" texture=\"" +
             dir.write("i" + std::to_string(i) + ".tga", image) +
             "\"><animation id=\"a\"><key frame=\"0\"/></animation></object>";
    }
    return dir.write("slide_" + std::to_string(sprites) + ".xml", xml + "</childs></object></body>");
  };
  {
    e_slide_show::c_anim_widget widget;
    velmora_test::log_capture log;
    EXPECT_TRUE(widget.load_scene(slide(fit).c_str()));
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    EXPECT_EQ(cache.store()->decoded_bytes(), limit);
  }
  EXPECT_EQ(cache.store()->decoded_bytes(), 0u);
  {
    e_slide_show::c_anim_widget widget;
    velmora_test::log_capture log;
    const std::string path = slide(fit + 1);
    EXPECT_FALSE(widget.load_scene(path.c_str()));
    ASSERT_EQ(log.lines().size(), 1u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(std::string(budgets::k_decoded_bytes_in_file.what) + " asks for " +
                                  std::to_string(limit + 1024 * 1024 * 4)),
              std::string::npos)
        << log.lines()[0];
    EXPECT_EQ(cache.store()->decoded_bytes(), 0u);
  }
  app.texture_cache = nullptr;
  e_engine::g_app = nullptr;
}

}  // namespace
