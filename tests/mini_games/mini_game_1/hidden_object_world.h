// A hidden-object level for the game's tests: the level screen (level_fixture)
// with a texture cache and a recording renderer, the level file's root a
// probe of the game that writes its sounds and cursors down, a level module
// whose six callbacks and on_event append to `calls`, small TGA images
// (opaque, left half opaque, see-through), and objects to find assembled by
// hand as the panel builds them (menu first, carried sprites, icon; parts
// flagged in the scene; the panel row laid out).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "effects/particle_system.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "game_shell/app/named_effects.h"
#include "game_shell/script/handle_registry.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "testkit/recording_graph.h"
#include "tests/game_shell/level_fixture.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace hidden_object_test {

using e_gui::t_s_obj;
using e_gui::t_s_sprite;
using mini_game_1::s_menu_object;
using mini_game_1::s_mini_game_1;
using mini_game_1::s_obj_main_find;

// The game with its sounds (file stems: "miss_one") and cursors kept here.
class probe_q_game : public s_mini_game_1 {
 public:
  std::vector<std::string> sounds;
  std::string cursor = "arrow";

 protected:
  void play_sound(const char* sound_name) override {
    std::string stem = sound_name;
    const size_t slash = stem.find_last_of('\\');
    if (slash != std::string::npos) stem = stem.substr(slash + 1);
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem = stem.substr(0, dot);
    sounds.push_back(stem);
  }
  void set_cursor(const char* cursor_name) override { cursor = cursor_name; }
  const char* current_cursor() const override { return cursor.c_str(); }
};

inline void register_probe_q_game() {
  static const bool registered = [] {
    register_game_shell_tags();
    velmora_test::register_probe_game();
    return register_game_tag("q_game_probe", []() -> t_s_obj* { return new probe_q_game(); });
  }();
  (void)registered;
}

// Every callback and the two object events, in the order they came.
inline constexpr const char k_recording_source[] =
    "calls = []\n"
    "def on_mouse_down_of(name, handle, state):\n    calls.append(('of', name, handle, state))\n"
    "def on_mouse_down_oc(name, handle):\n    calls.append(('oc', name, handle))\n"
    "def on_mouse_down_simple(name, handle):\n    calls.append(('simple', name, handle))\n"
    "def on_take_object(name):\n    calls.append(('take', name))\n"
    "def on_drop_object(name):\n    calls.append(('drop', name))\n"
    "def on_use_object(name):\n    calls.append(('use', name))\n"
    "def on_event(name, handle, code):\n"
    "    if code in (10100, 10101):\n        calls.append(('event', name, code))\n";

// "rect" text of the axis-aligned box (corners bottom-left, top-left,
// bottom-right, top-right; y down).
inline std::string rect(float left, float top, float right, float bottom) {
  char text[160];
  std::snprintf(text, sizeof text, "%g,%g,%g,%g,%g,%g,%g,%g", left, bottom, left, top, right, bottom, right, top);
  return text;
}

// A sprite element of the level file.
inline std::string sprite_xml(const std::string& name, const std::string& image, float left, float top, float right,
                              float bottom, const std::string& children = "") {
  std::string xml = "<sprite";
  if (!image.empty()) xml += " img=\"" + image + "\"";
  return xml + " rect=\"" + rect(left, top, right, bottom) + "\">" + name + children + "</sprite>";
}

inline constexpr const char* k_full = "data\\img\\full.tga";
inline constexpr const char* k_half = "data\\img\\half.tga";  // opaque where x < 4 of 8
inline constexpr const char* k_clear = "data\\img\\clear.tga";

class hidden_object_world {
 public:
  hidden_object_world() {
    EXPECT_TRUE(script_host::start());
    register_probe_q_game();
    static const bool effects_added = [] {
      add_named_particle_effects(nullptr);
      return true;
    }();
    (void)effects_added;
    level.world.app.texture_cache = new e_engine::s_texture_cache();
    EXPECT_TRUE(level.world.app.texture_cache->init());
    const std::string full = image([](int, int) { return true; });
    const std::string half = image([](int x, int) { return x < 4; });
    level.world.write("data/img/full.tga", full);
    level.world.write("data/img/half.tga", half);
    level.world.write("data/img/clear.tga", image([](int, int) { return false; }));
    for (const char* name : {"menu", "carried", "icon_ok", "icon_block", "icon_circle", "hover", "glint"}) {
      level.world.write(std::string("data/img/") + name + ".tga", full);
    }
    for (int k = 0; k < 8; ++k) {
      level.world.write("data/img/p" + std::to_string(k) + ".tga", full);
      level.world.write("data/img/p" + std::to_string(k) + "_gray.tga", full);
    }
    for (int slot = 1; slot <= 6; ++slot) level.world.write("data/img/i" + std::to_string(slot) + ".tga", full);
  }

  // A level with this body under its root (attributes may be given),
  // entered; the game or null. Each level has a module name of its own: the
  // interpreter keeps every module it imported.
  probe_q_game* enter(const std::string& body, const std::string& source = k_recording_source,
                      const std::string& root_attributes = "") {
    static int levels = 0;
    module = "hidden_level_" + std::to_string(++levels);
    level.level(1, "<q_game_probe" + root_attributes + ">" + module + body + "</q_game_probe>", module, source);
    screen = level.enter();
    game = screen != nullptr ? dynamic_cast<probe_q_game*>(screen->level_scene) : nullptr;
    return game;
  }

  e_engine::s_texture_cache* cache() const { return level.world.app.texture_cache; }
  int count_of(const char* texture_name) const {
    const e_engine::s_texture* texture = cache()->find_texture(texture_name);
    return texture != nullptr ? texture->ref_count : 0;
  }

  t_s_obj* node(const char* name) const { return t_s_obj::find_child(game, name); }
  t_s_sprite* sprite(const char* name) const { return dynamic_cast<t_s_sprite*>(node(name)); }
  // A node anywhere below the game.
  static t_s_obj* below(t_s_obj* parent, const std::string& name) {
    for (int i = 0; i < parent->child_count; ++i) {
      t_s_obj* child = parent->children[static_cast<size_t>(i)];
      if (child->name == name) return child;
      if (t_s_obj* found = below(child, name)) return found;
    }
    return nullptr;
  }

  // An object to find for the main object (a direct child sprite of the game)
  // with those parts, in the next slot, state 1; the menu centre lies
  // (0, -120) from the main object's.
  s_obj_main_find* add_object(const char* main_name, const std::vector<std::string>& part_names, int state = 1) {
    auto* main = sprite(main_name);
    EXPECT_NE(main, nullptr) << main_name;
    if (main == nullptr) return nullptr;
    const int slot = static_cast<int>(game->slot_count);
    const int n = static_cast<int>(part_names.size());
    auto* object = new s_obj_main_find();
    object->name = std::string(main_name) + "_OF";
    object->local_quad = main->local_quad;
    object->main_object = main;
    object->on_built();
    s_gui_manager::attach_child(game, object);

    auto* menu = new s_menu_object();
    menu->name = std::string(main_name) + "_menu";
    menu->owner = object;
    menu->texture = load("data\\img\\menu.tga");
    float centre[2] = {main->pivot[0], main->pivot[1] - 120.0f};
    menu->fit_rect_to_cell(centre);
    menu->pivot[0] = centre[0];
    menu->pivot[1] = centre[1];
    for (int i = n - 1; i >= 0; --i) {
      auto* icon = new t_s_sprite();
      icon->name = "part_icon" + std::to_string(i);
      menu->colour_textures[i] = load(("data\\img\\p" + std::to_string(i) + ".tga").c_str());
      icon->texture = load(("data\\img\\p" + std::to_string(i) + "_gray.tga").c_str());
      const float angle = 0.76f * static_cast<float>(n - 1 - i);
      float at[2] = {centre[0] + 100.0f * std::cos(angle), centre[1] + 100.0f * std::sin(angle)};
      icon->fit_rect_to_cell(at);
      icon->local_quad.centre(icon->pivot);
      icon->inherit_colour = 0;
      icon->visible = 0;
      s_gui_manager::attach_child(menu, icon);
      menu->part_icons[i] = icon;
    }
    menu->visible = 0;
    menu->updating = 0;
    s_gui_manager::attach_child(object, menu);
    object->menu = menu;

    for (int i = n - 1; i >= 0; --i) {
      auto* carried = new t_s_sprite();
      carried->name = "carried" + std::to_string(i);
      carried->texture = load("data\\img\\carried.tga");
      float origin[2] = {0.0f, 0.0f};
      carried->fit_rect_to_cell(origin);
      carried->visible = 0;
      carried->inherit_colour = 0;
      carried->saved = 0;
      s_gui_manager::attach_child(object, carried);
      object->carried[i] = carried;
    }

    auto* icon = new t_s_sprite();
    icon->name = "icon" + std::to_string(slot + 1);
    object->tex_normal = load(("data\\img\\i" + std::to_string(slot + 1) + ".tga").c_str());
    object->tex_block = load("data\\img\\icon_block.tga");
    object->tex_ok = load("data\\img\\icon_ok.tga");
    object->tex_circle = load("data\\img\\icon_circle.tga");
    icon->texture = object->tex_block;
    icon->owns_texture = 0;
    icon->inherit_colour = 0;
    float origin[2] = {0.0f, 0.0f};
    icon->fit_rect_to_cell(origin);
    s_gui_manager::attach_child(object, icon);
    object->icon = icon;
    menu->updating = 1;

    object->part_count = static_cast<uint32_t>(n);
    for (int j = 0; j < n; ++j) {
      t_s_obj* part = below(game, part_names[static_cast<size_t>(j)]);
      if (part != nullptr && part != main) {
        part->find_flag = 1;
        object->parts[j] = part;
      }
    }

    game->slots[slot] = object;
    float x = 400.0f + 22.5f * static_cast<float>(slot);
    for (int i = mini_game_1::k_slot_count - 1; i >= 0; --i) {
      s_obj_main_find* placed = game->slots[i];
      if (placed == nullptr || placed->icon == nullptr) continue;
      float target[2] = {x, 580.5f};
      float at[2];
      placed->icon->local_quad.centre(at);
      placed->icon->local_quad.move_by_difference(target, at);
      placed->icon->local_quad.centre(placed->icon->pivot);
      placed->icon->current_frame.quad = placed->icon->local_quad;
      x -= 45.0f;
    }
    game->slot_count += 1;
    object->state = state;
    return object;
  }

  // Input straight to the game, as the level screen routes it.
  void click(float x, float y, int button = e_gui::mouse_left) const {
    float point[2] = {x, y};
    EXPECT_EQ(game->on_mouse_down(point, button), 1);
  }
  void right_click() const { click(1.0f, 1.0f, e_gui::mouse_right); }
  void move(float x, float y) const {
    float point[2] = {x, y};
    game->on_mouse_move(point);
  }

  // The module's record of calls, repr'd, and a fresh start of it.
  std::string calls() const { return velmora_test::module_value(module, "calls"); }
  void clear() const {
    velmora_test::module_value(module, "calls.clear()");
    game->sounds.clear();
  }
  static long handle(t_s_obj* node) { return script_handles::handle_of(node); }

  // The emitters now running, with the effect each started with.
  std::vector<s_emitter_record*> running_emitters() const {
    std::vector<s_emitter_record*> running;
    for (int i = 0; i < game->particles->emitter_count(); ++i) {
      s_emitter_record* emitter = game->particles->emitter(i);
      if (emitter->active()) running.push_back(emitter);
    }
    return running;
  }

  // recording_graph before the level: textures die under a live renderer.
  velmora_test::recording_graph graph{800, 600};
  velmora_test::level_fixture level;
  s_menu_game_interface* screen = nullptr;
  probe_q_game* game = nullptr;
  std::string module;

 private:
  template <class F>
  static std::string image(F opaque) {
    tools::s_canvas canvas(8, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) canvas.set(x, y, {0xFF, 0xFF, 0xFF, static_cast<uint8_t>(opaque(x, y) ? 0xFF : 0)});
    }
    return tools::encode_tga(canvas, {32, false, true});
  }
  e_engine::s_texture* load(const char* name) const { return cache()->load_texture(name, false); }
};

}  // namespace hidden_object_test
