// The level screen (see level_screen.h): entering the level, the active
// scene's help and skip buttons with their recharge, the goals balloon, input
// to the controls first and then to the level scene, the typed debug words,
// the level's end with its banners and countdown, and the move to the next
// story slide. Any control, font, the hero and the current user may be
// missing from the data: nothing is dereferenced that the menu file does not give.
//
// Index: [SECTION] life, [SECTION] entering, [SECTION] active scene,
// [SECTION] balloon and glows, [SECTION] step, [SECTION] input,
// [SECTION] events, [SECTION] level end.
#include "game_shell/screens/level_screen.h"

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/gui/frame_object.h"
#include "engine_library/gui_manager.h"
#include "engine_library/maths/random.h"
#include "engine_library/maths/typed_word.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/button.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/progress.h"
#include "game_shell/profile_store.h"
#include "game_shell/saved_game.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/screens/hero.h"
#include "game_shell/screens/menu_common.h"
#include "game_shell/screens/menu_game.h"
#include "game_shell/screens/menu_main.h"
#include "game_shell/screens/menu_slideshow.h"
#include "game_shell/script/api_game.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/system.h"

s_menu_game_interface* g_level_screen = nullptr;
bool g_fast_help = false;

namespace {

// Fade durations in the node's fade units (10 per update step): 1 s and 0.5 s.
constexpr int k_control_fade = 1000;
constexpr int k_goals_fade = 500;
// As long as a child game's opening fade (0.3 s).
constexpr int k_window_cover_fade = 300;
constexpr float k_fast_recharge_s = 1.0f;
constexpr int k_banner_hold_ms = 8000;
constexpr const char* k_banner_font = "data\\fonts\\timesnewromancyr14.xml";
constexpr const char* k_small_font = "data\\fonts\\small.xml";
constexpr float k_pi = std::numbers::pi_v<float>;

s_user_record* current_user() { return g_profile_store ? g_profile_store->current_user() : nullptr; }

void set_fade(e_gui::t_s_obj* node, int units) {
  if (node) node->fade_duration = units;
}
void show_now(e_gui::t_s_obj* node) {
  if (node) node->show(true);
}
void hide_now(e_gui::t_s_obj* node) {
  if (node) node->hide(true);
}
void show_faded(e_gui::t_s_obj* node) {
  if (node) node->show(false);
}
void hide_faded(e_gui::t_s_obj* node) {
  if (node) node->hide(false);
}
void set_visible(e_gui::t_s_obj* node, bool on) {
  if (node) node->visible = on ? 1 : 0;
}
void set_enabled(e_gui::t_s_button* button, bool on) {
  if (button) button->set_state(on ? 1 : 0);
}
// Dimmed: alpha 100; bright: 255 (byte and frame colour alike).
void set_bright(e_gui::t_s_obj* node, bool bright) {
  if (!node) return;
  const uint8_t alpha = bright ? 255 : 100;
  node->colour[3] = alpha;
  node->current_frame.colour[0] = static_cast<float>(alpha);
}
void set_bar(e_gui::t_s_progress* bar, float value) {
  if (!bar) return;
  const float v = std::clamp(value, 0.0f, 1.0f);
  bar->target_value = v;
  bar->shown_value = v;
}
// remaining / duration of a charge as the bar's fill, 0..1.
float charge_fill(const s_countdown& charge) {
  if (!(charge.duration > 0.0f)) return 1.0f;
  return 1.0f - charge.remaining / charge.duration;
}

// The letter motions of the level-up banners (ms, radians).
s_letter_motion motion(int flags, int duration_ms, float scale, float turn, float second_turn) {
  s_letter_motion m;
  m.flags = flags;
  m.letter_delay = 30;
  m.duration = duration_ms;
  m.scale_amount = scale;
  m.turn_amount = turn;
  m.second_turn_amount = second_turn;
  return m;
}

}  // namespace

// [SECTION] life

s_menu_game_interface::s_menu_game_interface() {
  register_api_game();
  for (s_banner_text& banner : banners) banner.stop();
}

s_menu_game_interface::~s_menu_game_interface() {
  if (g_level_screen == this) g_level_screen = nullptr;
  clear_level_host(this);
  s_script_basis::release();
  // The GUI manager deletes a screen after its whole tree: the level's scene,
  // pictures and sounds are freed by now, and the heap they held goes back to
  // the system instead of staying with the allocator from level to level.
  platform::release_free_memory();
}

void s_menu_game_interface::on_opened() {}

// [SECTION] entering

void s_menu_game_interface::on_built() {
  g_level_screen = this;
  set_level_host(this);
  find_controls();

  // An unseeded generator would give every level the same first draws; the
  // tick's parity decides whether one draw is spent.
  const uint32_t first = platform::time_get_time();
  if (first % 2 == 0 || static_cast<int32_t>(platform::time_get_time()) % 3 == 0) rand_below(12);

  s_user_record* user = current_user();
  // Without a current user the first level is played (and nothing saved).
  const int level = user ? user->level : 0;
  char path[48];
  const int written = std::snprintf(path, sizeof path, "data\\menu\\levels\\loc_%d_1", level + 1);
  e_gui::t_s_obj* built = nullptr;
  if (written > 0 && static_cast<size_t>(written) < sizeof path) {
    built = create_scene_object(path, this);
  } else {
    platform::log_line("GAME", "level %d: the level file's name does not fit", level + 1);
  }
  level_scene = as_game(built);
  if (!level_scene) {
    // No scene: input stops at the controls, no module, no saved game.
    e_gui::t_s_menu::on_built();
    return;
  }

  level_scene->visible = 1;
  level_scene->updating = 1;
  move_to_first_place(level_scene);

  if (bind_module(level_scene->name.c_str())) {
    level_scene->attach_script(this);
    call_on_create();
  }

  btn_goals = dynamic_cast<e_gui::t_s_button*>(s_gui_manager::find_child_button(this, "btn_goals"));
  set_fade(btn_goals, k_goals_fade);
  hide_now(btn_goals);
  hero = dynamic_cast<cHero*>(e_gui::t_s_obj::find_child(this, "sprHero"));
  if (hero) hero->set_text(goal_text);
  const bool with_goal = !goal_text.empty();
  play_hero(with_goal ? 2 : 0);
  balloon_shown = with_goal ? 1 : 0;
  if (with_goal) balloon_charge.remaining = balloon_charge.duration;

  balloon_ready = 1;
  e_gui::t_s_menu::on_built();
  if (user && user->has_saved_game()) user->load_game();
}

void s_menu_game_interface::find_controls() {
  auto button = [this](const char* name) {
    return dynamic_cast<e_gui::t_s_button*>(s_gui_manager::find_child_button(this, name));
  };
  auto bar = [this](const char* name) {
    return dynamic_cast<e_gui::t_s_progress*>(s_gui_manager::find_child_progress(this, name));
  };
  btn_menu = button("btn_menu");
  btn_help = button("btn_help");
  progress_help = bar("progress_help");
  help_glows[0] = find_child(this, "sprHelpGlow");
  help_glows[1] = find_child(this, "sprHelpStar0");
  help_glows[2] = find_child(this, "sprHelpStar1");
  btn_skip = button("btn_skip");
  progress_skip = bar("progress_skip");
  skip_glow = find_child(this, "sprSkipGlow");
  window_cover = find_child(this, "hud_window");
  e_gui::t_s_obj* border_layer = find_child(this, "part_layer_border");
  skip_borders[0] = border_layer ? find_child(border_layer, "skip_border0") : nullptr;
  skip_borders[1] = border_layer ? find_child(border_layer, "skip_border1") : nullptr;

  for (e_gui::t_s_obj* node : {static_cast<e_gui::t_s_obj*>(btn_menu), static_cast<e_gui::t_s_obj*>(btn_help),
                               static_cast<e_gui::t_s_obj*>(progress_help), help_glows[0], help_glows[1],
                               help_glows[2], static_cast<e_gui::t_s_obj*>(btn_skip),
                               static_cast<e_gui::t_s_obj*>(progress_skip), skip_glow}) {
    set_fade(node, k_control_fade);
  }
  set_fade(window_cover, k_window_cover_fade);
  hide_now(window_cover);
  show_now(btn_menu);
  // No scene is active yet: help and skip wait for one.
  set_enabled(btn_help, false);
  set_enabled(btn_skip, false);
  hide_now(btn_help);
  hide_now(progress_help);
  hide_now(btn_skip);
  hide_now(progress_skip);
  show_help_glows(false);
  hide_faded(skip_glow);
  set_visible(skip_borders[0], false);
  set_visible(skip_borders[1], false);
}

void s_menu_game_interface::move_to_first_place(e_gui::t_s_obj* node) {
  // Drawn first, under the controls; the others keep their order.
  int at = -1;
  for (int i = 0; i < child_count; ++i) {
    if (children[static_cast<size_t>(i)] == node) at = i;
  }
  if (at <= 0) return;
  for (int i = at; i > 0; --i) {
    children[static_cast<size_t>(i)] = children[static_cast<size_t>(i - 1)];
    children[static_cast<size_t>(i)]->index = i;
  }
  children[0] = node;
  node->index = 0;
}

// [SECTION] active scene

void s_menu_game_interface::set_active_scene(s_game_basis* scene) {
  if (!btn_help || !progress_help || !btn_skip || !progress_skip) return;
  if (scene == active_scene) return;
  // Another scene takes the clicks: those made before it is on screen, and
  // the release of the press that opened it, never act in it.
  if (application) application->new_view();
  if (level_scene) {
    if (scene != level_scene) {
      ++scene_depth;
    } else {
      --scene_depth;
      // An outer game is still open: its times stay.
      if (scene_depth > 0) return;
      scene_depth = 0;
    }
  }
  active_scene = scene;
  // The bar's window is for the level's panel: a child game over the scene
  // hides the panel, and the window shows the bar's tray instead of whatever
  // the game draws behind the bar.
  if (scene && level_scene && scene != level_scene) {
    show_faded(window_cover);
  } else {
    hide_faded(window_cover);
  }
  if (!scene) return;

  help_time = scene->help_time;
  help_charge.remaining = 0.0f;
  if (help_time == 0.0f || level_complete) {
    show_help_glows(false);
    hide_faded(btn_help);
    set_enabled(btn_help, false);
    hide_faded(progress_help);
  } else {
    help_charge.duration = g_fast_help ? k_fast_recharge_s : help_time;
    help_charge.remaining = 0.0f;
    show_faded(btn_help);
    set_enabled(btn_help, true);
    set_visible(btn_help, true);
    set_bright(btn_help, true);
    set_visible(progress_help, false);
    show_faded(progress_help);
    show_help_glows(true);
  }

  set_bar(progress_skip, 0.0f);
  skip_time = scene->skip_time;
  skip_charge.remaining = 0.0f;
  set_enabled(btn_skip, false);
  set_visible(skip_borders[0], false);
  set_visible(skip_borders[1], false);
  hide_faded(skip_glow);
  if (skip_time == 0.0f || level_complete) {
    hide_faded(btn_skip);
    hide_faded(progress_skip);
  } else {
    skip_charge.duration = g_fast_help ? k_fast_recharge_s : skip_time;
    set_bright(btn_skip, false);
    set_visible(btn_skip, true);
    set_visible(progress_skip, true);
    show_faded(btn_skip);
    show_faded(progress_skip);
    // The skip button must recharge before its first use.
    skip_charge.remaining = skip_charge.duration;
  }
}

// [SECTION] balloon and glows

void s_menu_game_interface::play_hero(int track) {
  if (!hero) return;
  hero->current_track = track;
  play_node_anim(hero, "hero_anim", 0.5f, e_engine::anim_mode_once);
}

void s_menu_game_interface::show_goals_balloon() {
  hide_faded(btn_goals);
  if (hero) hero->set_text(goal_text);
  play_hero(2);
  balloon_shown = 1;
  balloon_charge.remaining = balloon_charge.duration;
}

void s_menu_game_interface::hide_goals_balloon() {
  show_faded(btn_goals);
  play_hero(3);
  balloon_shown = 0;
}

void s_menu_game_interface::set_goal_text(const std::wstring& text) {
  if (!balloon_ready || goals_delay_ms > 0) {
    goal_text = text;
    return;
  }
  if (text == goal_text) return;
  goal_text = text;
  if (balloon_shown) {
    if (hero) hero->set_text(goal_text);
  } else {
    show_goals_balloon();
  }
}

void s_menu_game_interface::show_help_glows(bool on) {
  static constexpr float k_glow_seconds[3] = {1.0f, 5.0f, 8.0f};
  for (int i = 0; i < 3; ++i) {
    e_gui::t_s_obj* glow = help_glows[i];
    if (!glow) continue;
    if (!on) {
      glow->hide(false);
      continue;
    }
    glow->show(false);
    glow->updating = 1;
    glow->current_track = i;
    play_node_anim(glow, "glow_evolution", k_glow_seconds[i], e_engine::anim_mode_loop);
  }
}

// [SECTION] step

void s_menu_game_interface::step(int dt_ms) {
  e_gui::t_s_menu::step(dt_ms);

  if (level_complete && active_scene) {
    for (s_banner_text& banner : banners) {
      // Bytes alpha, red, green, blue; the node's are red, green, blue, alpha.
      banner.colour[0] = 255;
      banner.colour[1] = active_scene->colour[0];
      banner.colour[2] = active_scene->colour[1];
      banner.colour[3] = active_scene->colour[2];
    }
  }
  for (s_banner_text& banner : banners) banner.step();

  if (goals_delay_ms > 0) {
    goals_delay_ms -= dt_ms;
    if (goals_delay_ms <= 0) {
      goals_delay_ms = 0;
      if (balloon_shown) {
        if (hero) hero->set_text(goal_text);
      } else {
        show_goals_balloon();
      }
    }
  }

  if (balloon_shown && balloon_charge.is_running()) {
    balloon_charge.step();
    if (balloon_charge.is_done()) hide_goals_balloon();
  }

  if (help_charge.is_running() && !level_complete) {
    help_charge.step();
    set_bar(progress_help, charge_fill(help_charge));
    if (help_charge.is_done()) {
      show_help_glows(true);
      set_enabled(btn_help, true);
      set_bright(btn_help, true);
      set_visible(progress_help, false);
    }
  }

  if (skip_charge.is_running() && !level_complete) {
    skip_charge.step();
    set_bar(progress_skip, charge_fill(skip_charge));
    if (skip_charge.is_done()) {
      set_enabled(btn_skip, true);
      set_bright(btn_skip, true);
      set_visible(progress_skip, false);
      set_visible(skip_borders[0], true);
      set_visible(skip_borders[1], true);
      if (skip_glow) {
        skip_glow->show(false);
        skip_glow->updating = 1;
        skip_glow->current_track = 0;
        play_node_anim(skip_glow, "glow_evolution", 1.0f, e_engine::anim_mode_loop);
      }
    }
  }

  if (level_complete && end_charge.is_running()) {
    end_charge.step();
    if (end_charge.is_done()) start_next_slideshow();
  }
}

void s_menu_game_interface::draw_after_children() {
  for (s_banner_text& banner : banners) banner.draw();
}

// [SECTION] input

// The focused control is never the scene itself (a scene's input comes only
// through its routing, once).
void s_menu_game_interface::on_mouse_move(float point[2]) {
  if (focused_child && focused_child != level_scene) focused_child->on_mouse_move(point);
  if (level_scene) level_scene->route_mouse_move(point);
}

int s_menu_game_interface::on_mouse_down(float point[2], int button) {
  if (focused_child && focused_child != level_scene && focused_child->on_mouse_down(point, button)) return 1;
  if (balloon_shown) hide_goals_balloon();
  if (level_complete && end_charge.is_running()) {
    // A click ends the count early and still reaches the scene.
    end_charge.remaining = 0.0f;
    start_next_slideshow();
  }
  return level_scene ? level_scene->route_mouse_down(point, button) : 1;
}

int s_menu_game_interface::on_mouse_up(float point[2], int button) {
  if (focused_child && focused_child != level_scene && focused_child->on_mouse_up(point, button)) return 1;
  return level_scene ? level_scene->route_mouse_up(point, button) : 1;
}

int s_menu_game_interface::on_key_down(int key) {
  if (balloon_shown) hide_goals_balloon();
  return level_scene ? level_scene->on_key_down(key) : 1;
}

int s_menu_game_interface::on_key_up(int key) {
  if (key == 27) {
    // Not over the level's end: the countdown moves on by itself.
    if (!level_complete) open_options();
    return 1;
  }
  return level_scene ? level_scene->on_key_up(key) : 1;
}

void s_menu_game_interface::open_options() {
  if (application) application->switch_menu("", "game_options_menu", new s_menu_game(), true);
}

int s_menu_game_interface::on_char(int ch) {
  typed_word_append(ch);
  if (typed_word_match(k_word_dump)) {
    dump_object_tree(application ? application->gui_manager : nullptr, this);
    return 0;
  }
  if (typed_word_match(k_word_fast)) {
    toggle_fast_help();
    return 0;
  }
  if (typed_word_match(k_word_win)) {
    // Ignored while the level is complete: the index must rise once.
    if (!level_complete) end_level_now();
    return 0;
  }
  if (typed_word_match(k_word_menu)) {
    if (application) application->switch_menu(name.c_str(), "main_menu", new s_menu_main(), false);
    menu_music_back(application);
    return 0;
  }
  return level_scene ? level_scene->on_char(ch) : 0;
}

void s_menu_game_interface::toggle_fast_help() {
  g_fast_help = !g_fast_help;
  if (!g_fast_help) return;
  // Turning it off leaves running recharges alone.
  if (help_charge.is_running() && help_time != 0.0f) help_charge.duration = help_charge.remaining = k_fast_recharge_s;
  if (skip_charge.is_running() && skip_time != 0.0f) skip_charge.duration = skip_charge.remaining = k_fast_recharge_s;
}

void s_menu_game_interface::end_level_now() {
  // Counted as complete from here, so nothing ends it a second time while
  // the screen closes.
  level_complete = 1;
  if (s_user_record* user = current_user()) {
    ++user->level;
    user->drop_saved_game();
  }
  if (application) application->switch_menu("game_menu", "slideshow_menu", new s_menu_slideshow(), false);
}

// [SECTION] events

void s_menu_game_interface::on_child_event(int code, e_gui::t_s_obj* sender) {
  if (parent) parent->on_child_event(code, sender);
  dispatch_event(code, sender);

  if (code == e_gui::gui_event_click) {
    on_click(sender);
  } else if (code == game_event_won) {
    if (sender && sender == level_scene && !level_complete) complete_level(+1);
  } else if (code == game_event_level_back) {
    if (!level_complete) complete_level(-1);
  }
}

void s_menu_game_interface::on_click(e_gui::t_s_obj* sender) {
  const std::string clicked = sender ? sender->name : std::string();
  if (clicked == "btn_menu") {
    if (!level_complete) open_options();
  } else if (clicked == "btn_help") {
    if (level_scene && !help_charge.is_running() && help_time > 0.0f && !level_complete && level_scene->show_hint()) {
      show_help_glows(false);
      set_enabled(btn_help, false);
      set_bright(btn_help, false);
      set_visible(progress_help, true);
      set_bar(progress_help, 0.0f);
      help_charge.remaining = help_charge.duration;
    }
  } else if (clicked == "btn_skip") {
    if (!skip_charge.is_running() && skip_time > 0.0f && active_scene && !level_complete) {
      set_enabled(btn_skip, false);
      set_visible(skip_borders[0], false);
      set_visible(skip_borders[1], false);
      hide_faded(skip_glow);
      active_scene->set_won();
    }
  } else if (clicked == "btn_goals") {
    if (!balloon_shown && !level_complete && !goal_text.empty()) show_goals_balloon();
  }
  // Every click is heard, also a refused one.
  menu_play_click(this);
}

// [SECTION] level end

void s_menu_game_interface::complete_level(int level_change) {
  level_complete = 1;
  end_charge.remaining = end_charge.duration;
  show_level_banners();
  show_help_glows(false);
  set_visible(skip_borders[0], false);
  set_visible(skip_borders[1], false);
  for (e_gui::t_s_obj* node : {skip_glow, static_cast<e_gui::t_s_obj*>(btn_help), static_cast<e_gui::t_s_obj*>(btn_menu),
                               static_cast<e_gui::t_s_obj*>(btn_skip), static_cast<e_gui::t_s_obj*>(btn_goals),
                               static_cast<e_gui::t_s_obj*>(progress_help),
                               static_cast<e_gui::t_s_obj*>(progress_skip)}) {
    hide_faded(node);
  }
  if (s_user_record* user = current_user()) {
    // In memory: the profile is written when the player leaves.
    if (level_change > 0) {
      ++user->level;
    } else if (user->level > 0) {
      --user->level;
    }
    user->drop_saved_game();
  }
}

void s_menu_game_interface::show_level_banners() {
  e_engine::s_font_cache* cache = application ? application->font_cache : nullptr;
  // Each font's count is raised while its banner is given the text, and
  // given back after it: the banner holds a reference of its own.
  std::vector<std::string> raised;
  auto font = [cache, &raised](const char* name) -> e_engine::s_font* {
    if (!cache || !cache->load_font(name)) return nullptr;
    e_engine::s_font* found = cache->find_font(name);
    if (found) {
      ++found->ref_count;
      raised.emplace_back(name);
    }
    return found;
  };
  const s_letter_motion a = motion(0x0b, 400, 3.0f, -2.0f * k_pi, -4.0f * k_pi);
  const s_letter_motion b = motion(0x0b, 200, -1.0f, 2.0f * k_pi, 0.0f);
  const s_letter_motion c = motion(0x09, 400, 3.0f, -2.0f * k_pi, 0.0f);
  const s_letter_motion d = motion(0x08, 200, -1.0f, 2.0f * k_pi, 0.0f);

  banners[0].set_text(get_text("level_up0"), font(k_banner_font), 400.0f, 200.0f, k_banner_hold_ms, a, b);
  banners[0].start();
  const std::wstring second = get_text("level_up1");
  if (!second.empty()) {
    banners[1].set_text(second, font(k_banner_font), 400.0f, 300.0f, k_banner_hold_ms, a, b);
    banners[1].start();
    banners[2].set_text(get_text("txtAnyKey"), font(k_small_font), 400.0f, 400.0f, k_banner_hold_ms, c, d);
    banners[2].start();
  } else {
    banners[1].set_text(get_text("txtAnyKey"), font(k_small_font), 400.0f, 300.0f, k_banner_hold_ms, c, d);
    banners[1].start();
    banners[2].stop();
  }
  for (const std::string& name : raised) cache->release_font(name.c_str());
}

void s_menu_game_interface::start_next_slideshow() {
  if (application) application->switch_menu("game_menu", "slideshow_menu", new s_menu_slideshow(), false);
  menu_music_back(application);
}
