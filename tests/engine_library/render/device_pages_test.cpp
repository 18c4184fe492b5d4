// Texture pages charged at what their device textures take, before any is
// made: atlases within and past a file's device budget and the whole game's,
// asked for by a menu or a font, drawn on the recording renderer (which counts
// the device textures made); textures given back give their pages' device
// bytes back; and one line for an image a file cannot have, however often the
// file names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/content_budgets.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/sprite.h"
#include "testkit/recording_graph.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

namespace cb = content_budgets;
using velmora_test::recording_graph;

// Joins log lines, each ending in a newline, for failure messages.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Builds the refusal text expected in the log: the budget's what, the bytes asked and the limit.
// Tests search each log line for it as a substring.
std::string refusal(const s_content_budget& budget, uint64_t asked, uint64_t limit) {
  return std::string(budget.what) + " asks for " + std::to_string(asked) + ", the budget is " + std::to_string(limit);
}

// A width x height TGA of one colour, encoded in memory.
std::string small_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {10, 20, 30, 255}), {32, true, true});
}

// Four bytes per pixel: 1024 * 1024 * 4 = 4194304 device bytes per page.
constexpr uint64_t k_page = 1024ull * 1024 * 4;  // a 1024 x 1024 page on the device

class DevicePages : public testing::Test {
 protected:
  // The recording device accepts textures of at most 1024 on each side. This is the page limit the
  // pages_past_the_device case runs into.
  DevicePages() : graph(800, 600, device(1024)) {}
  static recording_graph::device_settings device(uint32_t limit) {
    recording_graph::device_settings settings;
    settings.max_texture_width = limit;
    settings.max_texture_height = limit;
    return settings;
  }
  // The font cache is built over the texture cache, so the texture cache must exist and be
  // initialised first. g_app points at this fixture's app for the code under test.
  void SetUp() override {
    graph.device_ready = 1;
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache;
    ASSERT_TRUE(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
  }
  // Teardown runs in the reverse of SetUp: the font cache goes before the texture cache it was
  // built over. Afterwards every device texture the graph made must have been released.
  void TearDown() override {
    delete app.font_cache;
    delete app.texture_cache;
    app.font_cache = nullptr;
    app.texture_cache = nullptr;
    e_engine::g_app = nullptr;
    EXPECT_EQ(graph.live_textures(), 0u) << "every device texture made was released";
  }
  e_engine::s_atlas_store& store() { return *app.texture_cache->store(); }

  // pages pages of side x side over one 4 x 4 image, one piece a page; every
  // piece bears texture_name, so one texture spans every page.
  std::string atlas(const std::string& file, int pages, int side, const std::string& texture_name) {
    // Every page names the same 4 x 4 image and holds one piece named texture_name. The texture
    // therefore collects one part per page, and each page is charged at side * side * 4 whatever
    // the image's size.
    const std::string bmp = dir.write("tiny.tga", small_tga(4, 4));
    std::string xml = "<a cnt=\"1\"><atlas_set w=\"" + std::to_string(side) + "\" h=\"" + std::to_string(side) +
                      "\" cnt=\"" + std::to_string(pages) + "\">";
    for (int i = 0; i < pages; ++i) {
      xml += "<atlas bmp=\"" + bmp + "\" cnt=\"1\"><tex img=\"" + std::to_string(4 * i) + ",0," +
             std::to_string(4 * i + 4) + ",4\" atl=\"0,0,4,4\" name=\"" + texture_name + "\"/></atlas>\n";
    }
    return dir.write(file, xml + "</atlas_set></a>");
  }

  e_engine::t_s_app<e_engine::s_graph> app;
  recording_graph graph;
  velmora_test::temp_dir dir;
};

struct atlas_case {
  const char* what;
  int pages;
  int side;
  // When this is 0, the store keeps its default whole-game page budget.
  uint64_t game_budget;  // 0: the table's
  bool loaded;
  // The refusal's text and whether its subject is the atlas (else the menu's page).
  std::string line;
};

void PrintTo(const atlas_case& c, std::ostream* os) { *os << c.what; }

// Integer division: k_fit pages of 1024 fit the file budget, and k_fit + 1 pages do not.
const uint64_t k_fit = cb::k_device_bytes_in_file.limit / k_page;

// A thousand pages are refused with the same asked figure as k_fit + 1, so charging stops at the
// first page past the budget rather than totalling them all. The whole-game case asks 3 pages
// against a budget of 2. A side of 2^30 exceeds the device's 1024, so no set is chosen.
const atlas_case k_atlas_cases[] = {
    {"within_the_file_budget", int(k_fit), 1024, 0, true, ""},
    {"past_the_file_budget", int(k_fit) + 1, 1024, 0, false,
     refusal(cb::k_device_bytes_in_file, (k_fit + 1) * k_page, cb::k_device_bytes_in_file.limit)},
    {"a_thousand_pages", 1000, 1024, 0, false,
     refusal(cb::k_device_bytes_in_file, (k_fit + 1) * k_page, cb::k_device_bytes_in_file.limit)},
    {"past_the_whole_game_budget", 3, 1024, 2 * k_page, false,
     refusal(cb::k_device_bytes_in_game, 3 * k_page, 2 * k_page)},
    {"pages_past_the_device", 2, 1 << 30, 0, false, "no atlas set fits the device's page limit 1024x1024"},
};

class DevicePagesOfAnAtlas : public DevicePages, public testing::WithParamInterface<atlas_case> {};

TEST_P(DevicePagesOfAnAtlas, NamedByAMenuIsChargedBeforeAnyTextureIsMadeAndRefusedWithOneLine) {
  const atlas_case& c = GetParam();
  // The table's limits must exceed the largest demo value, or the within-budget case would not
  // stand for real content.
  ASSERT_GT(cb::k_device_bytes_in_file.limit, cb::k_device_bytes_in_file.demo_largest);
  ASSERT_GT(cb::k_device_bytes_in_game.limit, cb::k_device_bytes_in_game.demo_largest);
  if (c.game_budget != 0) store().set_page_bytes_budget(c.game_budget);
  const std::string path = dir.path().string() + "/pages.xml";
  // Each piece is named with the atlas's own path, so the menu's sprite img resolves to the
  // texture the atlas builds.
  atlas("pages.xml", c.pages, c.side, path);
  const std::string menu = dir.write("menu.xml", "<menu>\n<sprite img=\"" + path + "\">s</sprite>\n</menu>");

  s_gui_manager manager{nullptr};
  e_gui::t_s_gui_resource resource;
  auto* target = new e_gui::t_s_obj();
  velmora_test::log_capture log;
  // load_menu_file takes the name without ".xml", and a refused image still lets the menu load.
  EXPECT_TRUE(resource.load_menu_file(menu.substr(0, menu.size() - 4).c_str(), &manager, target));
  ASSERT_EQ(target->child_count, 1);
  e_engine::s_texture* texture = static_cast<e_gui::t_s_sprite*>(target->children[0])->texture;
  // Drawn: every page it spans is made on the device.
  e_engine::s_texture_cache::upload_texture(texture, false);
  if (c.loaded) {
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->parts.size(), size_t(c.pages));
    EXPECT_EQ(graph.creates, c.pages);
    // page_bytes is the store's charge, while live_device_bytes counts what was really made on the
    // device. After the draw the two agree.
    EXPECT_EQ(store().page_bytes(), uint64_t(c.pages) * k_page);
    EXPECT_EQ(e_engine::s_atlas_store::live_device_bytes(), uint64_t(c.pages) * k_page);
    EXPECT_TRUE(log.lines().empty()) << joined(log.lines());
  } else {
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(graph.creates, 0) << "no device texture past a budget";
    EXPECT_EQ(store().page_count(), 0u) << "what the refused atlas built is released";
    EXPECT_EQ(store().page_bytes(), 0u);
    EXPECT_EQ(store().decoded_bytes(), 0u);
    ASSERT_EQ(log.lines().size(), 1u) << joined(log.lines());
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find(c.line), std::string::npos) << line;
    EXPECT_NE(line.find(path), std::string::npos) << "names the atlas: " << line;
    // Only the budget refusals name the menu's line. The oversize-page case is only checked for
    // naming the atlas.
    if (c.side <= 1024) {
      EXPECT_NE(line.find(menu + ":2"), std::string::npos) << "names the menu's line that asked: " << line;
    }
  }
  // Even refused atlases never raise the peak past the budget in force, so the charge is checked
  // before pages are added.
  EXPECT_LE(store().peak_page_bytes(), c.game_budget != 0 ? c.game_budget : cb::k_device_bytes_in_file.limit);
  // Deleting the sprite's tree gives its pages back, and every device texture made is released.
  manager.delete_tree(target);
  EXPECT_EQ(store().page_bytes(), 0u) << "the menu's pages go with it";
  EXPECT_EQ(e_engine::s_atlas_store::live_device_bytes(), 0u);
  EXPECT_EQ(graph.releases, graph.creates);
}

INSTANTIATE_TEST_SUITE_P(Atlases, DevicePagesOfAnAtlas, testing::ValuesIn(k_atlas_cases),
                         [](const testing::TestParamInfo<atlas_case>& info) { return std::string(info.param.what); });

// The font's img names pages.xml relative to g_font_folder, whose trailing slash is needed to join
// the two. The refusal leaves no page, image or texture behind, and no device texture is made.
TEST_F(DevicePages, AFontWhoseAtlasIsPastTheFileBudgetIsRefusedWholeAndKeepsNothing) {
  atlas("pages.xml", int(k_fit) + 1, 1024, "glyph");
  dir.write("glyphs.xml", "<font cnt=\"1\" img=\"pages.xml\"><g code=\"65\" r=\"0,0,4,4\" w=\"4\" /></font>");
  g_font_folder = dir.path().string() + "/";
  velmora_test::log_capture log;
  EXPECT_FALSE(app.font_cache->load_font("glyphs"));
  ASSERT_EQ(log.lines().size(), 1u) << joined(log.lines());
  EXPECT_NE(log.lines()[0].find("pages.xml"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find(cb::k_device_bytes_in_file.what), std::string::npos) << log.lines()[0];
  EXPECT_EQ(store().page_count(), 0u);
  EXPECT_EQ(store().image_count(), 0u);
  EXPECT_EQ(app.texture_cache->texture_count(), 0u);
  EXPECT_EQ(graph.creates, 0);
}

// The budget fits three 64 x 64 pages (16384 bytes each). The description loads a and b register
// pieces and return null, so the pieces are looked up and drawn by name. Loading x fills the
// budget. Loading y makes the store drop the oldest unused texture, a1, and release its device
// texture.
TEST_F(DevicePages, TexturesGivenBackForRoomGiveBackTheirDeviceBytes) {
  const uint64_t page = 64 * 64 * 4;
  store().set_page_bytes_budget(3 * page);
  e_engine::s_texture_cache& cache = *app.texture_cache;
  // Two descriptions, each registering a piece nobody holds (count 0), drawn once.
  for (const char* name : {"a", "b"}) {
    atlas(std::string(name) + ".xml", 1, 64, std::string(name) + "1");
    EXPECT_EQ(cache.load_texture((dir.path() / (std::string(name) + ".xml")).string().c_str(), false), nullptr);
    ASSERT_NE(cache.find_texture((std::string(name) + "1").c_str()), nullptr);
    e_engine::s_texture_cache::upload_texture(cache.find_texture((std::string(name) + "1").c_str()), false);
  }
  const std::string x = dir.write("x.tga", small_tga(64, 64)), y = dir.write("y.tga", small_tga(64, 64));
  velmora_test::log_capture log;
  ASSERT_NE(cache.load_texture(x.c_str(), false), nullptr);
  EXPECT_EQ(store().page_bytes(), 3 * page);
  EXPECT_EQ(graph.releases, 0);
  // Full: the oldest unused texture goes, its device texture with it.
  ASSERT_NE(cache.load_texture(y.c_str(), false), nullptr);
  EXPECT_EQ(cache.find_texture("a1"), nullptr);
  EXPECT_NE(cache.find_texture("b1"), nullptr);
  EXPECT_EQ(graph.releases, 1);
  EXPECT_EQ(store().page_bytes(), 3 * page);
  // b1 is the only page drawn that is still live.
  EXPECT_EQ(e_engine::s_atlas_store::live_device_bytes(), page) << "b1's page; x and y are not drawn yet";
  EXPECT_TRUE(log.lines().empty()) << joined(log.lines());
  EXPECT_EQ(store().peak_page_bytes(), 3 * page) << "never past the budget";
}

// The whole game's budgets, decoded and device, name the menu's line that
// asked, then the image or page refused, once for the menu's two sprites.
TEST_F(DevicePages, AWholeGameRefusalNamesTheFileAndLineThatAsked) {
  const std::string image = dir.write("big.tga", small_tga(64, 64));
  const std::string sprite = "<sprite img=\"" + image + "\">s</sprite>\n";
  const std::string menu = dir.write("options.xml", "<menu>\n\n" + sprite + sprite + "</menu>");
  const struct {
    const char* what;
    void (*limit)(e_engine::s_atlas_store&);
    std::string line;
  } cases[] = {
      {"decoded", [](e_engine::s_atlas_store& s) { s.set_decoded_bytes_budget(1024); },
       menu + ":3, image " + image + ": " + refusal(cb::k_decoded_bytes_in_game, 64 * 64 * 4, 1024)},
      {"device", [](e_engine::s_atlas_store& s) { s.set_page_bytes_budget(1024); },
       menu + ":3, page " + image + ": " + refusal(cb::k_device_bytes_in_game, 64 * 64 * 4, 1024)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both budgets go back to the table's limits on each pass, so only the case's own limit is
    // lowered.
    store().set_decoded_bytes_budget(cb::k_decoded_bytes_in_game.limit);
    store().set_page_bytes_budget(cb::k_device_bytes_in_game.limit);
    c.limit(store());
    s_gui_manager manager{nullptr};
    e_gui::t_s_gui_resource resource;
    auto* target = new e_gui::t_s_obj();
    velmora_test::log_capture log;
    EXPECT_TRUE(resource.load_menu_file(menu.substr(0, menu.size() - 4).c_str(), &manager, target));
    ASSERT_EQ(log.lines().size(), 1u) << joined(log.lines());
    EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0] << "\nwanted: " << c.line;
    EXPECT_EQ(graph.creates, 0);
    manager.delete_tree(target);
  }
}

// [one line per image per file] An image past the pixel cap (its header says
// 8192 x 8192), a missing one and one that is no image, each named by two
// sprites of one menu and once by a second menu: one line for each menu,
// naming the menu's line that first asked.
TEST_F(DevicePages, AnImageAFileCannotHaveHasOneLineForTheFileHoweverOftenItIsNamed) {
  // Bytes 12 to 15 of a TGA header hold width and height, low byte first. 0x2000 in each makes the
  // header claim 8192 x 8192 while the file holds one pixel.
  std::string claims = small_tga(1, 1);
  claims[12] = 0, claims[13] = 0x20, claims[14] = 0, claims[15] = 0x20;
  const struct {
    const char* what;
    std::string image;
  } cases[] = {
      {"past the pixel cap", dir.write("claims.tga", claims)},
      {"missing", dir.path().string() + "/missing.tga"},
      {"not an image", dir.write("bad.tga", "no image here, but more than a header's bytes at least")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string sprite = "<sprite img=\"" + c.image + "\">s</sprite>\n";
    const std::string first = dir.write("first.xml", "<menu>\n" + sprite + sprite + "</menu>");
    const std::string second = dir.write("second.xml", "<menu>\n\n" + sprite + "</menu>");
    s_gui_manager manager{nullptr};
    e_gui::t_s_gui_resource resource;
    velmora_test::log_capture log;
    // One resource and manager serve both menus, yet the second menu still gets its own line: the
    // once-only rule is per file.
    for (const std::string& menu : {first, second}) {
      auto* target = new e_gui::t_s_obj();
      EXPECT_TRUE(resource.load_menu_file(menu.substr(0, menu.size() - 4).c_str(), &manager, target));
      manager.delete_tree(target);
    }
    ASSERT_EQ(log.lines().size(), 2u) << joined(log.lines());
    EXPECT_NE(log.lines()[0].find(c.image), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(first + ":2"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find(second + ":3"), std::string::npos) << log.lines()[1];
  }
}

}  // namespace
