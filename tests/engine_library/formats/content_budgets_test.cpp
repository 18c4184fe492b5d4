// Every engine reader against every budget it is held to: a file just within
// the budget is not refused for it, a file just past it is refused (or cut)
// with one log line naming the file, the budget and what the file asked, and
// the reader then reads a small good file as before. The files are written
// here; their sizes and counts come from the budgets' own limits.
#include "engine_library/formats/content_budgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine_library/formats/file.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/app.h"
#include "engine_library/image/image.h"
#include "engine_library/render/atlas.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/font.h"
#include "testkit/budget_files.h"
#include "tests/support/hostile_numbers.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

namespace cb = content_budgets;
using namespace velmora_test;

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// A file of exactly size bytes that begins with head; the rest is blanks
// (white space to every text reader) or, when sparse, zero bytes that cost
// no disk.
std::string sized_file(const velmora_test::temp_dir& dir, const std::string& name, const std::string& head,
                       uint64_t size, bool sparse = false) {
  std::string path = dir.write(name, sparse ? head : head + std::string(size - head.size(), ' '));
  if (sparse) std::filesystem::resize_file(path, size);
  return path;
}

// [the readers] each reads the file at path and reports whether it was read.

bool read_xml(const std::string& path) {
  s_xml_document document;
  return document.load(path.c_str());
}

bool read_ini(const std::string& path) {
  ini_clear_cache();
  std::string value;
  // Asked three times: a file refused once is not read, nor reported, again.
  bool found = false;
  for (int i = 0; i < 3; ++i) found = ini_read_string(path.c_str(), "s", "k", &value, 64) == ini_found;
  return found;
}

bool read_text_table(const std::string& path) {
  s_text_table table;
  return table.load(path.c_str()) && table.find("key") != nullptr;
}

bool read_image(const std::string& path) {
  s_image_info info;
  info.name = path;
  s_image_holder* holder = load_image_file(info, nullptr);
  delete holder;
  return holder != nullptr;
}

bool read_sound(const std::string& path) {
  s_sound_mgr sounds;
  return sounds.load_sound(path.c_str(), 0);
}

bool read_whole(const std::string& path) {
  s_file file;
  return file.load(path.c_str());
}

bool read_animations(const std::string& path) {
  s_anim_player player;
  return player.load_file(path.c_str());
}

// Base names: the GUI resource adds ".xml".
std::string base_of(const std::string& path) { return path.substr(0, path.size() - 4); }

bool read_menu(const std::string& path) {
  s_gui_manager manager{nullptr};
  e_gui::t_s_gui_resource resource;
  auto* target = new e_gui::t_s_obj();
  const bool loaded = resource.load_menu_file(base_of(path).c_str(), &manager, target);
  manager.delete_tree(target);
  return loaded;
}

bool read_object(const std::string& path) {
  s_gui_manager manager{nullptr};
  if (!manager.create_root()) return false;
  e_gui::t_s_gui_resource resource;
  const bool loaded = resource.load_object_file(base_of(path).c_str(), &manager, manager.root) != nullptr;
  manager.delete_all();
  return loaded;
}

bool read_font(const std::string& path) {
  g_font_folder = std::filesystem::path(path).parent_path().string() + "/";
  e_engine::s_font_cache fonts(nullptr);
  return fonts.load_font(std::filesystem::path(path).stem().string().c_str());
}

bool read_atlas(const std::string& path) {
  e_engine::s_atlas atlas;
  return e_engine::load_atlas_description(path.c_str(), &atlas);
}

struct budget_case {
  const char* what;
  const s_content_budget& budget;
  const char* file_name;
  // The file asking for n; sparse files hold only their head.
  std::function<std::string(const velmora_test::temp_dir&, const char* name, uint64_t n)> write;
  std::function<bool(const std::string&)> read;
  std::string good;  // a small file the reader reads (the caller goes on)
  bool good_reads = true;  // false where a good file of the kind still fails for another reason
};

void PrintTo(const budget_case& c, std::ostream* os) { *os << c.what; }

auto bytes_of(const std::string& head, bool sparse = false) {
  return [head, sparse](const velmora_test::temp_dir& dir, const char* name, uint64_t n) {
    return sized_file(dir, name, head, n, sparse);
  };
}

auto text_of(std::string (*make)(uint64_t)) {
  return [make](const velmora_test::temp_dir& dir, const char* name, uint64_t n) { return dir.write(name, make(n)); };
}

auto tree_of(const char* root) {
  return [root](const velmora_test::temp_dir& dir, const char* name, uint64_t n) {
    return dir.write(name, gui_tree(root, n));
  };
}

const std::string k_good_texts = utf16le(u"key\tvalue\r\n");

const budget_case k_cases[] = {
    // Bytes, from the size before the read, through each reader of the kind.
    {"XML file bytes", cb::k_xml_file_bytes, "big.xml", bytes_of("<a />"), read_xml, "<a />"},
    {"INI file bytes", cb::k_ini_file_bytes, "big.ini", bytes_of("[s]\nk=v\n"), read_ini, "[s]\nk=v\n"},
    {"text table bytes", cb::k_text_table_file_bytes, "texts.txt", bytes_of(k_good_texts, true), read_text_table,
     k_good_texts},
    {"TGA bytes", cb::k_image_file_bytes, "big.tga", bytes_of("", true), read_image, "", false},
    {"GIF bytes", cb::k_image_file_bytes, "big.gif", bytes_of("", true), read_image, "", false},
    {"JPEG bytes", cb::k_image_file_bytes, "big.jpg", bytes_of("", true), read_image, "", false},
    {"sound bytes", cb::k_sound_file_bytes, "big.ogg", bytes_of("", true), read_sound, "", false},
    {"map bytes", cb::k_map_file_bytes, "big.map", bytes_of("", true), read_whole, "x"},
    {"wall file bytes", cb::k_wall_file_bytes, "big.wrf", bytes_of("", true), read_whole, "x"},
    {"inlay level bytes", cb::k_inlay_level_file_bytes, "big.lev", bytes_of("", true), read_whole, "x"},
    {"profile.dat bytes", cb::k_profile_file_bytes, "profile.dat", bytes_of("", true), read_whole, "x"},
    {"bytes of another kind", cb::k_other_file_bytes, "big.bin", bytes_of("", true), read_whole, "x"},
    // Counts, as the readers build.
    {"XML elements", cb::k_xml_nodes, "nodes.xml", text_of(xml_elements), read_xml, "<a />"},
    {"XML attributes", cb::k_xml_attributes, "attributes.xml", text_of(xml_attributes), read_xml, "<a />"},
    {"XML nesting", cb::k_xml_depth, "deep.xml", text_of(xml_nesting), read_xml, "<a />"},
    {"GUI nodes of a menu file", cb::k_gui_nodes, "menu.xml", tree_of("menu"), read_menu, "<menu><a /></menu>"},
    {"GUI nodes of an object file", cb::k_gui_nodes, "scene.xml", tree_of("scene"), read_object,
     "<scene><a /></scene>"},
    {"animation sequences", cb::k_anim_sequences, "seq.xml", text_of(anim_sequences), read_animations,
     anim_sequences(1)},
    {"animation tracks", cb::k_anim_tracks, "tracks.xml", text_of(anim_tracks), read_animations, anim_tracks(1)},
    {"animation key frames", cb::k_anim_keys, "keys.xml", text_of(anim_keys), read_animations, anim_keys(1)},
    {"text-table records", cb::k_text_records, "records.txt", text_of(text_records), read_text_table, k_good_texts},
    {"text length", cb::k_text_length, "long.txt", text_of(text_length), read_text_table, k_good_texts},
    // No texture cache here: a font that passes its budget stops at its image.
    {"font glyphs", cb::k_font_glyphs, "glyphs.xml", text_of(font_glyphs), read_font, "", false},
    {"atlas entries", cb::k_atlas_entries, "atlas.xml", text_of(atlas_entries), read_atlas,
     "<a cnt=\"1\"><atlas_set w=\"64\" h=\"64\" /></a>"},
};

class ContentBudget : public testing::TestWithParam<budget_case> {};

TEST_P(ContentBudget, WithinIsReadPastIsRefusedWithOneLineAndTheReaderGoesOn) {
  const budget_case& c = GetParam();
  velmora_test::temp_dir dir;
  const uint64_t limit = c.budget.limit;
  ASSERT_GT(limit, c.budget.demo_largest) << "a budget stands far above the demo's largest";

  {
    const std::string path = c.write(dir, c.file_name, limit);
    velmora_test::log_capture log;
    c.read(path);
    EXPECT_FALSE(log.contains(c.budget.what)) << "within the budget:\n" << joined(log.lines());
  }
  {
    const std::string path = c.write(dir, c.file_name, limit + 1);
    velmora_test::log_capture log;
    EXPECT_FALSE(c.read(path));
    ASSERT_EQ(log.lines().size(), 1u) << joined(log.lines());
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find(c.file_name), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(c.budget.what) + " asks for " + std::to_string(limit + 1) + ", the budget is " +
                        std::to_string(limit)),
              std::string::npos)
        << line;
  }
  if (c.good_reads) {
    const std::string path = dir.write(std::string("good_") + c.file_name, c.good);
    velmora_test::log_capture log;
    EXPECT_TRUE(c.read(path));
    EXPECT_TRUE(log.lines().empty()) << joined(log.lines());
  }
}

INSTANTIATE_TEST_SUITE_P(EngineReaders, ContentBudget, testing::ValuesIn(k_cases),
                         [](const testing::TestParamInfo<budget_case>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// The game description's frame: each side from 1 to the budget, as an integer
// and as the number written; anything else refuses the file with one line
// naming it, the value and the bound.
TEST(ContentBudget, TheFrameOfTheGameDescription) {
  const std::string side = std::to_string(cb::k_frame_side.limit);
  const std::string past = std::to_string(cb::k_frame_side.limit + 1);
  struct row {
    std::string w, h;
    bool loads;
  };
  std::vector<row> rows = {
      {"800", "600", true},         {"1", "1", true},        {side, side, true},
      {past, "600", false},         {"800", past, false},    {"16384", "16384", false},
      {"2147483647", "600", false}, {"-800", "-600", false}, {"0", "600", false},
      {"1e308", "600", false},      {"x", "600", false},
  };
  for (const char* hostile : velmora_test::k_hostile_numbers) rows.push_back({hostile, "600", false});
  velmora_test::temp_dir dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.w + " x " + r.h);
    dir.write("data/resource.xml", "<game name=\"g\" w=\"" + r.w + "\" h=\"" + r.h + "\" />");
    const std::string base = (dir.path() / "data" / "resource").string();
    e_gui::t_s_gui_resource resource;
    velmora_test::log_capture log;
    EXPECT_EQ(resource.load_game(base.c_str()), r.loads);
    EXPECT_EQ(resource.description_refused(), !r.loads);
    if (r.loads) {
      EXPECT_TRUE(log.lines().empty()) << joined(log.lines());
      continue;
    }
    EXPECT_EQ(resource.width, 0);
    ASSERT_EQ(log.lines().size(), 1u) << joined(log.lines());
    const std::string& line = log.lines()[0];
    const std::string& bad = r.w == "800" ? r.h : r.w;
    for (const std::string& part : {std::string("data/resource.xml"), "\"" + bad + "\"", side}) {
      EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    }
  }
}

TEST(ContentBudget, KindComesFromTheExtension) {
  struct row {
    const char* path;
    const s_content_budget& budget;
  };
  const row rows[] = {
      {"data\\menu\\main_menu.xml", cb::k_xml_file_bytes}, {"data/splash/PARAM.INI", cb::k_ini_file_bytes},
      {"loc\\russian\\texts.txt", cb::k_text_table_file_bytes}, {"a.b\\img.Tga", cb::k_image_file_bytes},
      {"data\\sound\\menu.ogg", cb::k_sound_file_bytes},        {"maps\\fire.map", cb::k_map_file_bytes},
      {"maps\\fire.wrf", cb::k_wall_file_bytes},                {"levels\\loc_7_2.lev", cb::k_inlay_level_file_bytes},
      {"/home/u/.local/share/c/p/profile.dat", cb::k_profile_file_bytes},
      {"other.dat", cb::k_other_file_bytes},                     {"data.xml\\readme", cb::k_other_file_bytes},
      {nullptr, cb::k_other_file_bytes},
  };
  for (const row& r : rows) EXPECT_EQ(&cb::file_bytes_budget(r.path), &r.budget) << (r.path ? r.path : "null");
}


// [decoded pixels] Images are run-length TGAs written once (a one-colour
// 1024 x 1024 image is 4 MB decoded, 40 KB on disk). A "claiming" image's
// header says 2048 x 2048 and no pixels follow: decoded, it would fail with a
// line of its own, so a quiet refusal shows it was refused from its header.

std::string run_length_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {10, 20, 30, 255}), {32, true, true});
}

std::string claiming_tga() {
  std::string bytes = run_length_tga(1, 1);
  // Width and height, little-endian at 12 and 14.
  bytes[12] = 0, bytes[13] = 8, bytes[14] = 0, bytes[15] = 8;
  return bytes;
}

uint64_t decoded_bytes(int width, int height) { return uint64_t(width) * height * 4; }

class DecodedPixels : public testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache;
    ASSERT_TRUE(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
  }
  void TearDown() override {
    delete app.font_cache;
    delete app.texture_cache;
    app.font_cache = nullptr;
    app.texture_cache = nullptr;
    e_engine::g_app = nullptr;
  }

  e_engine::s_texture_cache& cache() { return *app.texture_cache; }
  e_engine::s_atlas_store& store() { return *app.texture_cache->store(); }

  // count distinct files of the same 1024 x 1024 image: big_<first>.tga onwards.
  std::vector<std::string> big_images(int first, int count) {
    static const std::string bytes = run_length_tga(1024, 1024);
    std::vector<std::string> paths;
    for (int i = first; i < first + count; ++i) paths.push_back(dir.write("big_" + std::to_string(i) + ".tga", bytes));
    return paths;
  }

  std::string menu_of(const std::string& name, const std::vector<std::string>& images) {
    std::string xml = "<menu>";
    for (size_t i = 0; i < images.size(); ++i) {
      xml += "<sprite img=\"" + images[i] + "\">s" + std::to_string(i) + "</sprite>";
    }
    return dir.write(name, xml + "</menu>");
  }

  e_engine::t_s_app<e_engine::s_graph> app;
  velmora_test::temp_dir dir;
};

const s_content_budget& k_file_pixels = cb::k_decoded_bytes_in_file;
const s_content_budget& k_game_pixels = cb::k_decoded_bytes_in_game;

std::string refusal(const s_content_budget& budget, uint64_t asked, uint64_t limit) {
  return std::string(budget.what) + " asks for " + std::to_string(asked) + ", the budget is " + std::to_string(limit);
}

TEST_F(DecodedPixels, AMenuJustWithinItsPixelBudgetLoadsEveryImageJustPastItIsCut) {
  ASSERT_GT(k_file_pixels.limit, k_file_pixels.demo_largest);
  ASSERT_GT(k_game_pixels.limit, k_game_pixels.demo_largest);
  ASSERT_GE(k_game_pixels.limit, 2 * k_file_pixels.limit) << "a screen of several files each within its own";
  const int fit = static_cast<int>(k_file_pixels.limit / decoded_bytes(1024, 1024));
  ASSERT_EQ(decoded_bytes(1024, 1024) * fit, k_file_pixels.limit) << "the images fill the budget exactly";
  const std::vector<std::string> images = big_images(0, fit);

  struct row {
    const char* file;
    std::vector<std::string> extra;  // named after the images that fill the budget
    size_t loaded;                   // sprites with their image
    size_t lines;
  };
  const row rows[] = {
      {"within.xml", {}, images.size(), 0},
      // One pixel past: refused with the menu's line; the image after it is
      // not even read (no line of its own).
      {"past.xml", {dir.write("one.tga", run_length_tga(1, 1)), dir.write("claims.tga", claiming_tga())},
       images.size(), 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file);
    std::vector<std::string> named = images;
    named.insert(named.end(), r.extra.begin(), r.extra.end());
    const std::string path = menu_of(r.file, named);
    s_gui_manager manager{nullptr};
    e_gui::t_s_gui_resource resource;
    auto* target = new e_gui::t_s_obj();
    velmora_test::log_capture log;
    EXPECT_TRUE(resource.load_menu_file(base_of(path).c_str(), &manager, target)) << "a menu is cut, not refused";
    ASSERT_EQ(log.lines().size(), r.lines) << joined(log.lines());
    if (r.lines == 1) {
      EXPECT_NE(log.lines()[0].find(r.file), std::string::npos) << log.lines()[0];
      EXPECT_NE(log.lines()[0].find(refusal(k_file_pixels, k_file_pixels.limit + 4, k_file_pixels.limit)),
                std::string::npos)
          << log.lines()[0];
    }
    size_t loaded = 0;
    for (int i = 0; i < target->child_count; ++i) {
      loaded += static_cast<e_gui::t_s_sprite*>(target->children[i])->texture != nullptr;
    }
    EXPECT_EQ(loaded, r.loaded);
    EXPECT_EQ(store().decoded_bytes(), k_file_pixels.limit);
    manager.delete_tree(target);
    EXPECT_EQ(store().decoded_bytes(), 0u) << "the menu's images go with it";
  }
}

TEST_F(DecodedPixels, AnAtlasPastItsPixelBudgetIsRefusedWholeUnderItsOwnNameAndKeepsNothing) {
  const int fit = static_cast<int>(k_file_pixels.limit / decoded_bytes(1024, 1024));
  std::vector<std::string> pages = big_images(0, fit);
  // Pages are built from the last: the claiming page, listed first, comes
  // when the others have filled the budget.
  pages.insert(pages.begin(), dir.write("claims.tga", claiming_tga()));
  std::string xml = "<a cnt=\"1\"><atlas_set w=\"256\" h=\"256\" cnt=\"" + std::to_string(pages.size()) + "\">";
  for (size_t i = 0; i < pages.size(); ++i) {
    xml += "<atlas bmp=\"" + pages[i] + "\" cnt=\"1\"><tex img=\"0,0,256,256\" atl=\"0,0,256,256\" name=\"g" +
           std::to_string(i) + "\" /></atlas>";
  }
  const std::string atlas = dir.write("pages.xml", xml + "</atlas_set></a>");
  dir.write("glyphs.xml", "<font cnt=\"1\" img=\"pages.xml\"><g code=\"65\" r=\"0,0,8,8\" w=\"8\" /></font>");
  g_font_folder = dir.path().string() + "/";

  velmora_test::log_capture log;
  EXPECT_FALSE(app.font_cache->load_font("glyphs"));
  ASSERT_EQ(log.lines().size(), 1u) << joined(log.lines());
  const std::string& line = log.lines()[0];
  EXPECT_NE(line.find(atlas), std::string::npos) << "the atlas is named, not the font: " << line;
  EXPECT_NE(line.find(refusal(k_file_pixels, k_file_pixels.limit + decoded_bytes(2048, 2048), k_file_pixels.limit)),
            std::string::npos)
      << line;
  EXPECT_EQ(store().decoded_bytes(), 0u);
  EXPECT_EQ(store().page_count(), 0u);
  EXPECT_EQ(cache().texture_count(), 0u);
  EXPECT_EQ(store().peak_decoded_bytes(), k_file_pixels.limit) << "nothing past the budget was ever decoded";
}

TEST_F(DecodedPixels, TheWholeGameReleasesUnusedImagesOldestFirstAndRefusesOnlyWhenNoneCanGo) {
  const uint64_t image = decoded_bytes(64, 64);
  store().set_decoded_bytes_budget(3 * image);
  const std::string bytes = run_length_tga(64, 64);
  auto path = [&](const char* name) { return dir.write(name, bytes); };
  // Two descriptions, each registering a piece nobody holds (count 0).
  for (const char* name : {"a", "b"}) {
    dir.write(std::string(name) + ".xml", "<a cnt=\"1\"><atlas_set w=\"64\" h=\"64\" cnt=\"1\"><atlas bmp=\"" +
                                              path((std::string(name) + "_page.tga").c_str()) +
                                              "\" cnt=\"1\"><tex img=\"0,0,64,64\" atl=\"0,0,64,64\" name=\"" + name +
                                              "1\" /></atlas></atlas_set></a>");
  }
  const std::string a = (dir.path() / "a.xml").string(), b = (dir.path() / "b.xml").string();
  velmora_test::log_capture log;
  EXPECT_EQ(cache().load_texture(a.c_str(), false), nullptr);
  EXPECT_EQ(cache().load_texture(b.c_str(), false), nullptr);
  ASSERT_NE(cache().find_texture("a1"), nullptr);
  ASSERT_NE(cache().find_texture("b1"), nullptr);

  const std::string x = path("x.tga"), y = path("y.tga"), z = path("z.tga"), w = path("w.tga");
  ASSERT_NE(cache().load_texture(x.c_str(), false), nullptr);
  EXPECT_EQ(store().decoded_bytes(), 3 * image);
  // Full: the oldest unused image goes first, then the next.
  ASSERT_NE(cache().load_texture(y.c_str(), false), nullptr);
  EXPECT_EQ(cache().find_texture("a1"), nullptr);
  EXPECT_NE(cache().find_texture("b1"), nullptr);
  ASSERT_NE(cache().load_texture(z.c_str(), false), nullptr);
  EXPECT_EQ(cache().find_texture("b1"), nullptr);
  EXPECT_EQ(store().decoded_bytes(), 3 * image);
  EXPECT_TRUE(log.lines().empty()) << joined(log.lines());

  // Every image held is in use: the new one is refused, with one line.
  EXPECT_EQ(cache().load_texture(w.c_str(), false), nullptr);
  ASSERT_EQ(log.lines().size(), 1u) << joined(log.lines());
  EXPECT_NE(log.lines()[0].find(w), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find(refusal(k_game_pixels, 4 * image, 3 * image)), std::string::npos) << log.lines()[0];
  EXPECT_EQ(store().decoded_bytes(), 3 * image);
  for (const std::string* held : {&x, &y, &z}) EXPECT_NE(cache().find_texture(held->c_str()), nullptr) << *held;

  // Given room, a released piece is built again from its description.
  cache().release_texture(x.c_str());
  cache().release_texture(y.c_str());
  e_engine::s_texture* again = cache().load_texture("a1", false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->width, 64);
  EXPECT_EQ(store().decoded_bytes(), 2 * image);
  EXPECT_EQ(store().peak_decoded_bytes(), 3 * image) << "never past the budget";
  EXPECT_EQ(log.lines().size(), 1u) << joined(log.lines());
}

}  // namespace
