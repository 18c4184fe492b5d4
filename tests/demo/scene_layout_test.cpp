// The layout of the demo's hidden-object scenes as a player meets it: an open
// parts menu (its background and part icons) covers no other object, menu,
// plate picture, clickable, simple object or scene part; two plates that may
// be open together do not overlap; every main object and scene part shows
// most of itself (its committed scene picture against its carried one) and is
// opaque at its centre, where a click takes it; no two parts of a level look
// alike; each panel icon is the picture of its own object and stays wholly on
// screen; and a screen opened
// over another hides the panel under it whole.
#include <gtest/gtest.h>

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

#include "engine_library/formats/xml_reader.h"
#include "engine_library/image/image.h"
#include "tests/support/demo_data.h"
#include "tools/lib/demo_hidden.h"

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

}  // namespace
