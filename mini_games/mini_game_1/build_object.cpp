// Building an object to find for game_1.add_of: the menu with its grey part
// icons (made once per name and kept in the texture cache), the carried
// sprites, the panel icon, the parts found in the scene and the panel row.
// Adds nodes under the game only; textures come from the application's cache.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/gui_manager.h"
#include "engine_library/image/image.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "platform/files.h"
#include "platform/log.h"

namespace mini_game_1 {

namespace {

constexpr const char* k_menu_circle = "data\\img\\menu\\game\\circle.jpg";
constexpr const char* k_icon_ok = "data\\img\\menu\\game\\icon_ok.jpg";
constexpr const char* k_icon_block = "data\\img\\menu\\game\\icon_block.jpg";
constexpr const char* k_icon_circle = "data\\img\\menu\\game\\icon_circle.jpg";

// Part icons sit on a circle of this radius around the menu's centre, this
// many radians apart, the last part at the start angle.
constexpr float k_icon_radius = 100.0f;
constexpr float k_icon_spacing = 0.76f;

// The panel row: centred on x 400 with 45 between icons, at y 580.5.
constexpr float k_row_centre = 400.0f;
constexpr float k_row_spacing = 45.0f;
constexpr float k_row_y = 580.5f;

e_engine::s_texture_cache* app_cache() {
  return e_engine::g_app != nullptr ? e_engine::g_app->texture_cache : nullptr;
}

// [SECTION] grey icons

// The pixel of the piece's image at the logical point (x, y) of its texture:
// a page that is itself the image is addressed in page pixels, a piece cut
// from a larger image in the image's own.
void piece_origin(const e_engine::s_texture_part& part, int* x, int* y) {
  const e_engine::s_page_piece& piece = *part.piece;
  const bool page_is_image = part.page->name == piece.image->image.name;
  const e_engine::s_atlas_rect& at = page_is_image ? piece.page_rect : piece.source_rect;
  *x = at.x1 - piece.source_rect.x1;
  *y = at.y1 - piece.source_rect.y1;
}

bool part_has_pixels(const e_engine::s_texture_part& part) {
  return part.page != nullptr && part.piece != nullptr && part.piece->image != nullptr &&
         part.piece->image->image.pixels != nullptr;
}

// Every overlap of a source piece with a destination piece, rectangle by
// rectangle, clipped to both images.
void copy_texture_pixels(const e_engine::s_texture& from, e_engine::s_texture& to) {
  for (const e_engine::s_texture_part& source : from.parts) {
    if (!part_has_pixels(source)) continue;
    const s_image& source_image = source.piece->image->image;
    int sx0 = 0, sy0 = 0;
    piece_origin(source, &sx0, &sy0);
    for (const e_engine::s_texture_part& dest : to.parts) {
      if (!part_has_pixels(dest)) continue;
      s_image& dest_image = dest.piece->image->image;
      int dx0 = 0, dy0 = 0;
      piece_origin(dest, &dx0, &dy0);
      const e_engine::s_atlas_rect& a = source.piece->source_rect;
      const e_engine::s_atlas_rect& b = dest.piece->source_rect;
      // Logical rectangle both pieces cover, then inside both images.
      int x1 = std::max({a.x1, b.x1, -sx0, -dx0});
      int y1 = std::max({a.y1, b.y1, -sy0, -dy0});
      int x2 = std::min({a.x2, b.x2, source_image.width - sx0, dest_image.width - dx0});
      int y2 = std::min({a.y2, b.y2, source_image.height - sy0, dest_image.height - dy0});
      if (x2 <= x1 || y2 <= y1) continue;
      copy_pixels_rect(source_image.pixels, x1 + sx0, y1 + sy0, source_image.width * 4, dest_image.pixels, x1 + dx0,
                       y1 + dy0, x2 - x1, y2 - y1, dest_image.width);
    }
  }
}

// g = trunc(0.3 R + 0.59 G + 0.11 B) into red, green and blue; alpha kept.
void make_grey(s_image& image) {
  uint8_t* p = image.pixels;
  for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i, p += 4) {
    const double g = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    const auto grey = static_cast<uint8_t>(std::min(255.0, std::trunc(g)));
    p[0] = grey;
    p[1] = grey;
    p[2] = grey;
  }
}

// A new texture under grey_name with the colour texture's size and its pixels
// in grey; the cache keeps one count of its own, so it stays for later objects.
e_engine::s_texture* make_grey_texture(e_engine::s_texture_cache& cache, const e_engine::s_texture& colour,
                                       const std::string& grey_name) {
  if (cache.store() == nullptr || colour.width <= 0 || colour.height <= 0) return nullptr;
  for (e_engine::s_texture_page* page = cache.store()->create_atlas(grey_name.c_str(), colour.width, colour.height);
       page != nullptr;) {
    // add_page may free a page that no texture took: step on first.
    e_engine::s_texture_page* next = page->next;
    cache.add_page(page, true);
    page = next;
  }
  e_engine::s_texture* grey = cache.acquire_texture(grey_name.c_str());
  if (grey == nullptr) return nullptr;
  copy_texture_pixels(colour, *grey);
  // A cut image shares one holder among its pages: convert each image once.
  std::vector<s_image_holder*> converted;
  for (const e_engine::s_texture_part& part : grey->parts) {
    if (!part_has_pixels(part)) continue;
    s_image_holder* holder = part.piece->image;
    if (std::find(converted.begin(), converted.end(), holder) != converted.end()) continue;
    converted.push_back(holder);
    holder->image.flags |= image_flag_alpha;
    make_grey(holder->image);
  }
  // Without a ready device the pages stay marked not uploaded and the first
  // bind uploads them.
  e_engine::s_texture_cache::upload_texture(grey, true);
  return grey;
}

// [SECTION] building

e_gui::t_s_sprite* direct_child_sprite(e_gui::t_s_obj* parent, const std::string& name) {
  return dynamic_cast<e_gui::t_s_sprite*>(s_gui_manager::find_child_sprite(parent, name.c_str()));
}

// A sprite's quad: one cell of its image centred on the point; without an
// image, a quad of no size there (so on_built keeps the point as the pivot).
void centre_sprite_on(e_gui::t_s_sprite& sprite, float x, float y) {
  float centre[2] = {x, y};
  sprite.local_quad = s_corner_quad{x, y, x, y, x, y, x, y};
  sprite.current_frame.quad = sprite.local_quad;
  sprite.fit_rect_to_cell(centre);
}

// The carried sprites, C[n-1] first; false (nothing more attached) when one
// image cannot be had.
bool attach_carried(s_obj_main_find& object, const s_of_spec& spec, int n) {
  for (int i = n - 1; i >= 0; --i) {
    auto* sprite = new e_gui::t_s_sprite();
    sprite->texture = sprite->load_texture_by_name(spec.carried[i].c_str());
    if (sprite->texture == nullptr) {
      platform::log_line("GAME", "add_of %s: carried image '%s' does not load; the object gets no slot",
                         spec.main.c_str(), spec.carried[i].c_str());
      delete sprite;
      return false;
    }
    centre_sprite_on(*sprite, 0.0f, 0.0f);
    sprite->on_built();
    sprite->visible = 0;
    sprite->inherit_colour = 0;
    sprite->saved = 0;
    if (!s_gui_manager::attach_child(&object, sprite)) {
      sprite->release();
      delete sprite;
      return false;
    }
    object.carried[i] = sprite;
  }
  return true;
}

void build_menu(s_obj_main_find& object, const e_gui::t_s_sprite& main, const s_of_spec& spec, int n) {
  auto* menu = new s_menu_object();
  menu->owner = &object;
  menu->circle_texture = menu->load_texture_by_name(k_menu_circle);
  menu->name = spec.main + "_menu";
  // A missing menu image leaves a menu of no size at its place: drawn without
  // a background, its icons still on their circle.
  menu->texture = menu->load_texture_by_name(spec.menu_image.c_str());
  centre_sprite_on(*menu, main.pivot[0] + spec.dx, main.pivot[1] + spec.dy);
  menu->on_built();
  for (int i = n - 1; i >= 0; --i) {
    const std::string& colour_name = spec.icons[i];
    if (colour_name.empty()) continue;
    auto* icon = new e_gui::t_s_sprite();
    menu->colour_textures[i] = icon->load_texture_by_name(colour_name.c_str());
    // Either form may be missing: the icon is then drawn without it.
    icon->texture = grey_icon_texture(colour_name);
    const float angle = spec.angle + k_icon_spacing * static_cast<float>(n - 1 - i);
    centre_sprite_on(*icon, menu->pivot[0] + k_icon_radius * std::cos(angle),
                     menu->pivot[1] + k_icon_radius * std::sin(angle));
    icon->inherit_colour = 0;
    icon->visible = 0;
    icon->on_built();
    if (!s_gui_manager::attach_child(menu, icon)) {
      icon->release();
      delete icon;
      continue;
    }
    menu->part_icons[i] = icon;
  }
  menu->visible = 0;
  menu->updating = 0;
  object.menu = menu;
  if (!s_gui_manager::attach_child(&object, menu)) {
    // Only a full object refuses, and a new object is empty.
    object.menu = nullptr;
    menu->release();
    delete menu;
  }
}

void build_icon(s_mini_game_1& game, s_obj_main_find& object) {
  const int number = static_cast<int>(game.slot_count) + 1;
  auto* icon = new e_gui::t_s_sprite();
  char text[32];
  std::snprintf(text, sizeof text, "icon%d", number);
  icon->name = text;
  const std::string normal_name = game.small_icon_path + "i" + std::to_string(number) + ".gif";
  object.tex_normal = icon->load_texture_by_name(normal_name.c_str());
  object.tex_block = icon->load_texture_by_name(k_icon_block);
  object.tex_ok = icon->load_texture_by_name(k_icon_ok);
  object.tex_circle = icon->load_texture_by_name(k_icon_circle);
  icon->texture = object.tex_block;
  centre_sprite_on(*icon, 0.0f, 0.0f);
  icon->on_built();
  icon->visible = 1;
  // The object holds the four counts; the icon only shows one of them.
  icon->owns_texture = 0;
  icon->inherit_colour = 0;
  object.icon = icon;
  // Without its own image the icon stays out of the tree: no panel icon is
  // seen, the object still takes its slot, and it frees the icon itself.
  if (object.tex_normal == nullptr || !s_gui_manager::attach_child(&object, icon)) object.icon_owned = true;
}

// Depth first from the last child to the first, a node before its children:
// every node named like a part is flagged, and the one visited last wins.
void find_parts(e_gui::t_s_obj* node, s_obj_main_find& object, const s_of_spec& spec, int n) {
  for (int c = node->child_count; c-- > 0;) {
    e_gui::t_s_obj* child = node->children[static_cast<size_t>(c)];
    if (child == nullptr) continue;
    if (!child->name.empty()) {
      for (int j = n - 1; j >= 0; --j) {
        if (spec.parts[j] != child->name) continue;
        child->find_flag = 1;
        object.parts[j] = child;
        break;
      }
    }
    find_parts(child, object, spec, n);
  }
}

// Slot 5 leftwards from 400 + 22.5 m: the row stays centred on 400.
void place_panel_row(s_mini_game_1& game) {
  float x = k_row_centre + 0.5f * k_row_spacing * static_cast<float>(game.slot_count);
  for (int s = k_slot_count - 1; s >= 0; --s) {
    s_obj_main_find* slot = game.slots[s];
    if (slot == nullptr) continue;
    if (e_gui::t_s_sprite* icon = slot->icon) {
      const float at[2] = {x, k_row_y};
      icon->local_quad.move_by_difference(at, icon->pivot);
      icon->pivot[0] = at[0];
      icon->pivot[1] = at[1];
      icon->current_frame.quad = icon->local_quad;
    }
    x -= k_row_spacing;
  }
}

}  // namespace

e_engine::s_texture* grey_icon_texture(const std::string& colour_name) {
  e_engine::s_texture_cache* cache = app_cache();
  if (cache == nullptr || colour_name.empty()) return nullptr;
  const std::string grey_name = colour_name + "_gray";
  if (e_engine::s_texture* grey = cache->acquire_texture(grey_name.c_str())) return grey;
  // A grey file of the content's own is used when there is one; testing first
  // keeps the log free of a missing-file line for every icon made here.
  if (platform::path_exists(grey_name.c_str())) {
    if (e_engine::s_texture* grey = cache->load_texture(grey_name.c_str(), false)) return grey;
  }
  if (e_engine::s_texture* colour = cache->acquire_texture(colour_name.c_str())) {
    // Counted through the copy, since making the grey image may give back
    // unused textures; the count goes back as it was (not through release,
    // which would destroy a texture no one else holds).
    e_engine::s_texture* grey = make_grey_texture(*cache, *colour, grey_name);
    --colour->ref_count;
    return grey;
  }
  // Not loaded yet: loaded for the copy only, and given back after it. A
  // missing file was reported when its icon asked for it: no second line.
  if (!platform::path_exists(colour_name.c_str())) return nullptr;
  e_engine::s_texture* colour = cache->load_texture(colour_name.c_str(), false);
  if (colour == nullptr) return nullptr;
  e_engine::s_texture* grey = make_grey_texture(*cache, *colour, grey_name);
  cache->release_texture(colour_name.c_str());
  return grey;
}

s_obj_main_find* build_object_to_find(s_mini_game_1& game, const s_of_spec& spec) {
  if (game.slot_count >= static_cast<uint32_t>(k_slot_count)) {
    platform::log_line("GAME", "add_of %s: the panel's %d slots are filled; refused", spec.main.c_str(),
                       k_slot_count);
    return nullptr;
  }
  e_gui::t_s_sprite* main = direct_child_sprite(&game, spec.main);
  if (main == nullptr) {
    platform::log_line("GAME", "add_of %s: no sprite of that name in the scene", spec.main.c_str());
    return nullptr;
  }
  // The number n of non-empty icon names is the part count, and the first n
  // entries of each group are used, gaps and all (an empty icon name there
  // is a part without an icon); the names after them are ignored.
  int n = 0;
  for (const std::string& icon_name : spec.icons) {
    if (!icon_name.empty()) ++n;
  }

  auto* object = new s_obj_main_find();
  object->name = spec.main + "_OF";
  object->local_quad = main->local_quad;
  object->on_built();
  object->main_object = main;
  if (!s_gui_manager::attach_child(&game, object)) {
    platform::log_line("GAME", "add_of %s: the scene holds too many children", spec.main.c_str());
    delete object;
    return nullptr;
  }

  build_menu(*object, *main, spec, n);
  if (!attach_carried(*object, spec, n)) return nullptr;
  build_icon(game, *object);
  if (object->menu != nullptr) object->menu->updating = 1;
  object->part_count = static_cast<uint32_t>(n);
  find_parts(&game, *object, spec, n);

  game.slots[game.slot_count] = object;
  place_panel_row(game);
  game.slot_count += 1;
  return object;
}

}  // namespace mini_game_1
