// The hidden-object game's block of the saved game: the present panel slots
// (state, parts, the menu's placed flags and icon images), the clickable and
// simple objects and the puzzle targets. Read twice: once to check every
// byte and name, then, when the whole snapshot checked, to apply. Nothing is
// changed by a read that fails; the level script has rebuilt the objects to
// find before the block is read, so a record naming one it did not rebuild
// is damage.
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "platform/log.h"

namespace mini_game_1 {

namespace {

using e_gui::t_s_obj;
using e_gui::t_s_sprite;

std::string image_name(const t_s_sprite* sprite) {
  return sprite != nullptr && sprite->texture != nullptr ? sprite->texture->name : std::string();
}

// The 0 / 1 byte before an optional name, and the name when it is 1.
bool read_optional_name(s_mem_stream& stream, bool& present, std::string& name) {
  uint8_t flag = 0;
  name.clear();
  if (!stream.read_u8(flag) || flag > 1) return false;
  present = flag == 1;
  return !present || stream.read_string(name);
}

void write_optional_name(s_mem_stream& stream, bool present, const std::string& name) {
  stream.write_u8(present ? 1 : 0);
  if (present) stream.write_string(name);
}

t_s_sprite* direct_sprite(t_s_obj* parent, const std::string& name) {
  return dynamic_cast<t_s_sprite*>(t_s_obj::find_child(parent, name.c_str()));
}

e_engine::s_texture_cache* cache_of(const t_s_obj* node) {
  return node->application != nullptr ? node->application->texture_cache : nullptr;
}

void release_by_name(e_engine::s_texture_cache* cache, const e_engine::s_texture* texture) {
  if (cache == nullptr || texture == nullptr) return;
  const std::string name = texture->name;
  cache->release_texture(name.c_str());
}

bool damaged(const std::string& game_name, const char* what) {
  platform::log_line("SAVE", "%s: the saved hidden-object block is damaged (%s)", game_name.c_str(), what);
  return false;
}

}  // namespace

bool s_mini_game_1::write_state(s_mem_stream& stream) {
  uint32_t present = 0;
  for (const s_obj_main_find* object : slots) present += object != nullptr ? 1 : 0;
  stream.write_u32(present);
  for (uint32_t i = 0; i < k_slot_count; ++i) {
    const s_obj_main_find* object = slots[i];
    if (object == nullptr) continue;
    stream.write_u32(i);
    stream.write_u8(static_cast<uint8_t>(object->state));
    stream.write_u32(object->part_count);
    uint32_t parts_present = 0;
    for (const t_s_obj* part : object->parts) parts_present += part != nullptr ? 1 : 0;
    stream.write_u32(parts_present);
    for (uint32_t j = 0; j < k_max_parts; ++j) {
      if (object->parts[j] == nullptr) continue;
      stream.write_u32(j);
      stream.write_u32(static_cast<uint32_t>(object->parts[j]->find_flag));
    }
    const s_menu_object* menu = object->menu;
    for (int k = 0; k < k_max_parts; ++k) {
      stream.write_u32(menu != nullptr ? static_cast<uint32_t>(menu->placed[k]) : 0u);
      stream.write_string(menu != nullptr ? image_name(menu->part_icons[k]) : std::string());
    }
  }
  stream.write_u32(static_cast<uint32_t>(click_objects.size()));
  for (const s_object_down& entry : click_objects) {
    stream.write_string(entry.object != nullptr ? entry.object->name : std::string());
    write_optional_name(stream, entry.icon != nullptr, image_name(entry.icon));
    write_optional_name(stream, entry.linked_game != nullptr,
                        entry.linked_game != nullptr ? entry.linked_game->name : std::string());
  }
  stream.write_u32(static_cast<uint32_t>(check_objects.size()));
  for (const s_object_check& check : check_objects) {
    stream.write_string(check.object != nullptr ? check.object->name : std::string());
    write_optional_name(stream, check.highlight != nullptr,
                        check.highlight != nullptr ? check.highlight->name : std::string());
  }
  stream.write_u32(static_cast<uint32_t>(puzzle_targets.size()));
  for (const t_s_sprite* target : puzzle_targets) stream.write_string(target != nullptr ? target->name : "");
  return !stream.failed();
}

bool s_mini_game_1::read_state(s_mem_stream& stream, bool apply) {
  // Applying checks the whole block first, so that a damaged one changes nothing.
  if (apply) {
    const size_t start = stream.position();
    if (!read_state(stream, false)) return false;
    stream.seek(start);
  }
  e_engine::s_texture_cache* cache = cache_of(this);

  // 1. The panel slots.
  uint32_t slot_records = 0;
  if (!stream.read_u32(slot_records)) return damaged(name, "slot count");
  if (slot_records > k_slot_count) return damaged(name, "more slots than the panel has");
  // The writer lists each slot once; a second record would overwrite the
  // first one's parts with counts that no longer match them.
  bool slot_read[k_slot_count] = {};
  for (uint32_t r = 0; r < slot_records; ++r) {
    uint32_t index = 0;
    uint8_t saved_state = 0;
    uint32_t saved_part_count = 0;
    uint32_t parts_listed = 0;
    if (!stream.read_u32(index) || !stream.read_u8(saved_state) || !stream.read_u32(saved_part_count) ||
        !stream.read_u32(parts_listed)) {
      return damaged(name, "slot record");
    }
    if (index >= k_slot_count || slots[index] == nullptr) return damaged(name, "a slot the level did not rebuild");
    if (slot_read[index]) return damaged(name, "a slot listed twice");
    slot_read[index] = true;
    if (saved_part_count > k_max_parts || parts_listed > k_max_parts) return damaged(name, "part count");
    s_obj_main_find* object = slots[index];
    if (apply) {
      object->state = saved_state;
      object->show_icon(object->state == of_found      ? object->tex_normal
                        : object->state == of_complete ? object->tex_ok
                                                       : object->tex_block);
      object->part_count = saved_part_count;
    }
    for (uint32_t p = 0; p < parts_listed; ++p) {
      uint32_t part_index = 0;
      uint32_t flag = 0;
      if (!stream.read_u32(part_index) || !stream.read_u32(flag)) return damaged(name, "part record");
      if (part_index >= k_max_parts || part_index >= saved_part_count || object->parts[part_index] == nullptr) {
        return damaged(name, "a part the level did not rebuild");
      }
      if (apply) object->parts[part_index]->find_flag = static_cast<int>(flag);
    }
    s_menu_object* menu = object->menu;
    for (int k = 0; k < k_max_parts; ++k) {
      uint32_t placed = 0;
      std::string icon_image;
      if (!stream.read_u32(placed) || !stream.read_string(icon_image)) return damaged(name, "menu record");
      t_s_sprite* part_icon = menu != nullptr ? menu->part_icons[k] : nullptr;
      const bool change_image = !icon_image.empty() && icon_image != image_name(part_icon);
      if (!icon_image.empty() && part_icon == nullptr) return damaged(name, "a part icon the level did not rebuild");
      // The named image must be loaded already (the menu holds every grey
      // and colour image of its parts).
      if (change_image && (cache == nullptr || cache->find_texture(icon_image.c_str()) == nullptr)) {
        return damaged(name, "a part icon's image that is not loaded");
      }
      if (!apply) continue;
      if (menu == nullptr) continue;
      menu->placed[k] = static_cast<int>(placed);
      if (change_image) {
        // Acquired before anything is released: the count it replaces may be
        // the image's last.
        e_engine::s_texture* next = cache->acquire_texture(icon_image.c_str());
        if (part_icon->owns_texture) release_by_name(cache, part_icon->texture);
        part_icon->texture = next;
        part_icon->owns_texture = 1;
      } else if (icon_image.empty() && part_icon != nullptr) {
        if (part_icon->owns_texture) release_by_name(cache, part_icon->texture);
        part_icon->texture = nullptr;
      }
      // A placed part's colour image now lives on its icon: the menu's own
      // count goes.
      if (placed != 0 && menu->colour_textures[k] != nullptr) {
        e_engine::s_texture* colour = menu->colour_textures[k];
        menu->colour_textures[k] = nullptr;
        release_by_name(cache, colour);
      }
    }
  }

  // 2. Clickable objects: names the level already listed, or that no sprite
  // bears, are read and passed over.
  uint32_t click_records = 0;
  if (!stream.read_u32(click_records)) return damaged(name, "clickable object count");
  for (uint32_t r = 0; r < click_records; ++r) {
    std::string object_name;
    std::string icon_image;
    std::string game_name;
    bool with_icon = false;
    bool with_game = false;
    if (!stream.read_string(object_name) || !read_optional_name(stream, with_icon, icon_image) ||
        !read_optional_name(stream, with_game, game_name)) {
      return damaged(name, "clickable object record");
    }
    if (!apply) continue;
    bool listed = false;
    for (const s_object_down& entry : click_objects)
      listed = listed || (entry.object && entry.object->name == object_name);
    t_s_sprite* sprite = listed ? nullptr : direct_sprite(this, object_name);
    if (sprite == nullptr) continue;
    s_game_basis* linked = with_game ? as_game(t_s_obj::find_child(this, game_name.c_str())) : nullptr;
    if (linked != nullptr) {
      linked->visible = 0;
      linked->updating = 0;
    }
    add_click_object(sprite, with_icon ? icon_image.c_str() : "", linked);
  }

  // 3. Simple objects.
  uint32_t check_records = 0;
  if (!stream.read_u32(check_records)) return damaged(name, "simple object count");
  for (uint32_t r = 0; r < check_records; ++r) {
    std::string object_name;
    std::string highlight_name;
    bool with_highlight = false;
    if (!stream.read_string(object_name) || !read_optional_name(stream, with_highlight, highlight_name)) {
      return damaged(name, "simple object record");
    }
    if (!apply) continue;
    bool listed = false;
    for (const s_object_check& check : check_objects)
      listed = listed || (check.object && check.object->name == object_name);
    t_s_sprite* sprite = listed ? nullptr : direct_sprite(this, object_name);
    if (sprite == nullptr) continue;
    add_check_object(sprite, with_highlight ? direct_sprite(this, highlight_name) : nullptr);
  }

  // 4. Puzzle targets. One the level already listed is not listed twice
  // (removing it once must take it off).
  uint32_t puzzle_records = 0;
  if (!stream.read_u32(puzzle_records)) return damaged(name, "puzzle target count");
  for (uint32_t r = 0; r < puzzle_records; ++r) {
    std::string target_name;
    if (!stream.read_string(target_name)) return damaged(name, "puzzle target record");
    if (!apply) continue;
    t_s_sprite* sprite = direct_sprite(this, target_name);
    if (sprite == nullptr) continue;
    bool listed = false;
    for (const t_s_sprite* target : puzzle_targets) listed = listed || target == sprite;
    if (!listed) puzzle_targets.push_back(sprite);
  }
  return true;
}

}  // namespace mini_game_1
