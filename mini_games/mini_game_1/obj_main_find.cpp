// An object to find: the slot test, taking, placing and returning parts, and
// its states (building one for game_1.add_of is build_object.cpp). Touches
// its own children, its parts' visibility and find flags, and its menu.
#include "mini_games/mini_game_1/obj_main_find.h"

#include <string>

#include "engine_library/app.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/sprite.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/mini_game_1.h"

namespace mini_game_1 {

namespace {

constexpr const char* k_sound_open_menu = "data\\sound\\q_open_menu.ogg";

bool valid_part(int j) { return j >= 0 && j < k_max_parts; }

}  // namespace

s_obj_main_find::s_obj_main_find() : e_gui::t_s_obj(0) {
  inherit_colour = 0;
  saved = 0;
}

s_obj_main_find::~s_obj_main_find() {
  if (application != nullptr && application->texture_cache != nullptr) {
    for (e_engine::s_texture* texture : {tex_ok, tex_normal, tex_block, tex_circle}) {
      if (texture == nullptr) continue;
      // Copied: the last release destroys the texture with its name.
      const std::string texture_name = texture->name;
      application->texture_cache->release_texture(texture_name.c_str());
    }
  }
  tex_ok = tex_normal = tex_block = tex_circle = nullptr;
  if (icon_owned && icon != nullptr) {
    icon->release();
    delete icon;
  }
  icon = nullptr;
}

void s_obj_main_find::draw_after_children() {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr) return;
  graph->colour = colour_word();
  if (icon == nullptr || icon_owned || tex_circle == nullptr || !is_visible_in_tree(icon)) return;
  if (icon->texture == tex_block) return;
  graph->draw_quad(tex_circle, icon->local_quad, 1.0f, 1.0f);
}

// [operations of the game]

bool s_obj_main_find::hit(const float point[2], const e_gui::t_s_sprite* held) const {
  const float x = point[0];
  const float y = point[1];
  // 1. The panel icon of a found object (an icon that never joined the tree
  // is nowhere on screen).
  if (state == of_found && icon != nullptr && !icon_owned && icon->is_opaque_at(x, y)) return true;
  // 2. An open menu answers for the object.
  if (menu != nullptr && menu->open_flag != menu_closed_flag) {
    if (menu->current_frame.quad.contains(x, y)) return true;
    if (held != nullptr && held->parent == this && valid_part(taken_index)) {
      const e_gui::t_s_sprite* part_icon = menu->part_icons[taken_index];
      return part_icon != nullptr && part_icon->current_frame.quad.contains(x, y);
    }
    return false;
  }
  // 3. The main object: its opaque texels, or its quad when it has no image.
  if (main_object == nullptr) return false;
  if (auto* sprite = dynamic_cast<e_gui::t_s_sprite*>(main_object); sprite != nullptr && sprite->texture != nullptr) {
    return sprite->is_opaque_at(x, y);
  }
  return main_object->hit_test_xy(x, y);
}

e_gui::t_s_sprite* s_obj_main_find::take_part(int j) {
  if (!valid_part(j) || parts[j] == nullptr || carried[j] == nullptr) return nullptr;
  taken_index = j;
  carried[j]->visible = 1;
  parts[j]->visible = 0;
  return carried[j];
}

void s_obj_main_find::return_part() {
  const int j = taken_index;
  taken_index = -1;
  if (!valid_part(j)) return;
  if (parts[j] != nullptr) {
    parts[j]->visible = 1;
    parts[j]->update_render_state();
  }
  if (carried[j] != nullptr) carried[j]->visible = 0;
}

void s_obj_main_find::place_part() {
  const int j = taken_index;
  if (!valid_part(j)) return;
  taken_index = -1;
  if (carried[j] != nullptr) carried[j]->visible = 0;
  if (menu != nullptr) {
    menu->placed[j] = 1;
    e_gui::t_s_sprite* part_icon = menu->part_icons[j];
    e_engine::s_texture* colour = menu->colour_textures[j];
    // The menu's count of the colour image passes to the icon. Without a
    // colour image the icon keeps its grey one.
    if (part_icon != nullptr && colour != nullptr) {
      if (part_icon->texture != nullptr && part_icon->owns_texture && application != nullptr &&
          application->texture_cache != nullptr) {
        const std::string grey = part_icon->texture->name;
        application->texture_cache->release_texture(grey.c_str());
      }
      part_icon->texture = colour;
      part_icon->owns_texture = 1;
      menu->colour_textures[j] = nullptr;
    } else if (colour != nullptr && application != nullptr && application->texture_cache != nullptr) {
      const std::string colour_name = colour->name;
      menu->colour_textures[j] = nullptr;
      application->texture_cache->release_texture(colour_name.c_str());
    }
    menu->start_flying(j);
  }
  if (parts[j] != nullptr) parts[j]->find_flag = 2;
}

bool s_obj_main_find::all_parts_placed() const {
  const uint32_t count = part_count < k_max_parts ? part_count : k_max_parts;
  for (uint32_t k = 0; k < count; ++k) {
    if (menu == nullptr || menu->placed[k] == 0) return false;
  }
  return true;
}

void s_obj_main_find::set_state(int s) {
  state = s;
  if (s == of_complete) {
    show_icon(tex_ok);
    if (parent != nullptr) parent->on_child_event(game_event_object_done, this);
    if (menu != nullptr) {
      menu->close();
      menu->open_flag = menu_closed_flag;
    }
    if (auto* game = dynamic_cast<s_mini_game_1*>(parent)) {
      game->play_sound(k_sound_open_menu);
    } else if (application != nullptr && application->sound_mgr != nullptr) {
      application->sound_mgr->play_sound(k_sound_open_menu, false);
    }
  } else if (s == of_found) {
    show_icon(tex_normal);
    if (parent != nullptr) parent->on_child_event(game_event_object_found, this);
  }
}

void s_obj_main_find::show_icon(e_engine::s_texture* image) {
  if (icon != nullptr) icon->texture = image;
}

}  // namespace mini_game_1
