// The shooting gallery: registering targets, the random launcher, the shot
// down the children from the top, hits and their counting, the counter text
// and the hit particles of the two scenes that have them. Changes only its
// targets' sprites (flags, track, animation) and its own counters; records
// and sprites belong to the GUI tree.
//
// Index: [SECTION] life, [SECTION] script operations, [SECTION] launcher,
// [SECTION] shot, [SECTION] events and counter, [SECTION] effects, [SECTION] tags.
#include "mini_games/mini_game_2/mini_game_2.h"

#include <cstdio>
#include <new>

#include "effects/particle_lib.h"
#include "effects/particle_system.h"
#include "engine_library/app.h"
#include "engine_library/cursor.h"
#include "engine_library/gui_manager.h"
#include "engine_library/maths/random.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/script/script_basis.h"
#include "mini_games/mini_game_2/game_2.h"
#include "mini_games/mini_game_2/obj_find.h"
#include "platform/log.h"
#include "platform/system.h"

namespace mini_game_2 {

s_mini_game_2* g_current_game = nullptr;

namespace {

constexpr const char* k_sound_miss = "data\\sound\\m_miss.ogg";
constexpr const char* k_sound_target = "data\\sound\\m_target.ogg";
constexpr const char* k_birds_scene = "loc_3_2";
constexpr const char* k_ants_scene = "loc_8_2";

// One step in 60 on average tries a launch (10 ms steps: about 1.7 a second).
constexpr unsigned k_launch_odds = 60;
constexpr unsigned k_launch_draw = 30;

// Kinds of target (see s_obj_find::kind); any other kind flies like kind 0
// but is hidden by a hit.
constexpr int k_kind_flyer = 0;
constexpr int k_kind_standing = 1;
constexpr int k_kind_self_launched = 2;

}  // namespace

// [SECTION] life

s_mini_game_2::s_mini_game_2() : m_script(std::make_unique<s_script_basis>()) {
  register_game_2_module();
  if (application != nullptr && application->sound_mgr != nullptr) {
    for (const char* sound : {k_sound_miss, k_sound_target}) application->sound_mgr->load_sound(sound, 0);
  }
}

s_mini_game_2::~s_mini_game_2() {
  m_script.reset();
  m_targets.clear();
  count_text = nullptr;
  if (g_current_game == this) g_current_game = nullptr;
}

void s_mini_game_2::on_activated(int) {}

void s_mini_game_2::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
  // A module that does not import leaves the gallery without targets (the
  // binding logs why); one without on_create stays bound and is never called.
  m_script->bind_module(name.c_str());
  count_text = dynamic_cast<e_gui::t_s_text*>(s_gui_manager::find_child_text(this, "count"));
  if (count_text == nullptr) platform::message_box(L"Cannot initiate text object count: 'count'", L"Error");
  m_script->call_on_create();
  if (name == k_ants_scene && application != nullptr && application->cursor_mgr != nullptr) {
    application->cursor_mgr->select_cursor("spray");
  }
}

void s_mini_game_2::play_effect(const char* sound_name) {
  if (application != nullptr && application->sound_mgr != nullptr) {
    application->sound_mgr->play_sound(sound_name, false);
  }
}

// [SECTION] script operations

s_obj_find* s_mini_game_2::target(const std::string& key) const {
  for (s_obj_find* record : m_targets) {
    if (record->name == key) return record;
  }
  return nullptr;
}

void s_mini_game_2::init_object(const char* sprite_name, const char* anim_name, int tracks, float speed, int kind) {
  if (sprite_name == nullptr || anim_name == nullptr) return;
  auto* sprite = dynamic_cast<e_gui::t_s_sprite*>(s_gui_manager::find_child_sprite(this, sprite_name));
  if (sprite == nullptr) return;
  auto* record = new (std::nothrow) s_obj_find();
  if (record == nullptr) return;
  record->name = std::string(sprite_name) + k_target_suffix;
  record->sprite = sprite;
  record->anim = anim_name;
  record->tracks = tracks;
  record->speed = speed;
  record->kind = kind;
  // A full gallery refuses the record: it is deleted here rather than left in
  // the list without a place in the tree (each retry would add another).
  if (!s_gui_manager::attach_child(this, record)) {
    platform::log_line("GAME", "%s: no room for the target %s (256 children)", name.c_str(), record->name.c_str());
    delete record;
    return;
  }
  // A second registration of the sprite takes the first one's place in the
  // list; the earlier record stays a child and takes no further part.
  bool replaced = false;
  for (s_obj_find*& entry : m_targets) {
    if (entry->name == record->name) {
      entry = record;
      replaced = true;
      break;
    }
  }
  if (!replaced) m_targets.push_back(record);
  if (kind == k_kind_self_launched) launch(record);
}

void s_mini_game_2::cnt_collect(int64_t n) {
  remaining = n;
  total = n;
  refresh_counter();
}

void s_mini_game_2::cnt_simult(int64_t n) { simult = n; }

// [SECTION] launcher

bool s_mini_game_2::launch(s_obj_find* record) {
  if (record == nullptr || record->sprite == nullptr || record->kind == k_kind_standing) return false;
  e_gui::t_s_sprite* sprite = record->sprite;
  if (sprite->state == e_engine::anim_state_playing) return false;
  // Tracks below 1 have nothing to choose from: such a target flies track 0.
  const auto tracks = static_cast<unsigned>(record->tracks);
  sprite->current_track = record->tracks >= 1 ? static_cast<int>(rand_u31() % tracks) : 0;
  // An animation that is not loaded does not start: the target never flies,
  // so it must not count as in flight.
  return play_node_anim(sprite, record->anim.c_str(), record->speed, e_engine::anim_mode_once);
}

void s_mini_game_2::run_launcher() {
  if (shown >= simult) return;
  if (rand_below(k_launch_odds) != k_launch_draw) return;
  // Never more flyers up than hits still missing (64-bit: a negative total
  // lets nothing through).
  if (m_targets.empty() || shown + (total - remaining) >= total) return;
  s_obj_find* record = m_targets[rand_u31() % static_cast<uint32_t>(m_targets.size())];
  if (launch(record)) shown += 1;
}

void s_mini_game_2::step(int dt_ms) {
  s_game_basis::step(dt_ms);
  run_launcher();
}

// [SECTION] shot

bool takes_shot(e_gui::t_s_sprite* sprite, float x, float y) {
  if (sprite == nullptr || !e_gui::t_s_obj::is_visible_in_tree(sprite) || sprite->updating == 0) return false;
  if (sprite->state != e_engine::anim_state_playing && sprite->columns == 1 && sprite->rows == 1) {
    return sprite->is_opaque_at(x, y);
  }
  const s_corner_quad& q = sprite->current_frame.quad;
  // A mirrored quad (top-right not right of top-left) walks its edges the
  // other way round: swap its left and right corners so the inside test holds.
  if (q.x3 <= q.x1) {
    const s_corner_quad swapped{q.x2, q.y2, q.x3, q.y3, q.x0, q.y0, q.x1, q.y1};
    return swapped.contains(x, y);
  }
  return q.contains(x, y);
}

e_gui::t_s_sprite* s_mini_game_2::sprite_shot_at(const float point[2]) {
  for (int i = child_count; i-- > 0;) {
    e_gui::t_s_obj* child = children[static_cast<size_t>(i)];
    if (child == nullptr || child->type_code != e_gui::type_sprite) continue;
    auto* sprite = static_cast<e_gui::t_s_sprite*>(child);
    if (takes_shot(sprite, point[0], point[1])) return sprite;
  }
  return nullptr;
}

int s_mini_game_2::on_mouse_down(float point[2], int) {
  e_gui::t_s_sprite* sprite = sprite_shot_at(point);
  if (sprite == nullptr) return 1;
  s_obj_find* record = target(sprite->name + k_target_suffix);
  if (record == nullptr) {
    play_effect(k_sound_miss);
    return 1;
  }
  // The effects start at the frame quad's centre: the midpoint of its
  // top-left and bottom-right corners.
  const s_corner_quad& q = sprite->current_frame.quad;
  const float c[2] = {(q.x1 + q.x2) * 0.5f, (q.y1 + q.y2) * 0.5f};
  start_hit_effects(c);
  hit(record);
  return 1;
}

void s_mini_game_2::on_mouse_move(float[2]) {}

void s_mini_game_2::hit(s_obj_find* record) {
  e_gui::t_s_sprite* sprite = record->sprite;
  if (record->kind != k_kind_flyer) {
    sprite->visible = 0;
    sprite->updating = 0;
  }
  // A kind-2 hit counts two: its first notice here, its second below.
  if (record->kind == k_kind_self_launched) on_child_event(game_event_object_done, record);
  play_effect(k_sound_target);
  on_child_event(game_event_object_done, record);
  // Stopping at the start ends the flight: anim_event_ended comes back here
  // from the sprite and frees its place in flight.
  if (sprite->state == e_engine::anim_state_playing) stop_node_anim(sprite, 0.0f);
}

// [SECTION] events and counter

void s_mini_game_2::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis::on_child_event(code, sender);
  if (code == e_gui::anim_event_ended) {
    if (sender == nullptr) return;
    s_obj_find* record = target(sender->name + k_target_suffix);
    if (record == nullptr || record->sprite != sender) return;
    if (record->kind == k_kind_self_launched) {
      launch(record);
    } else if (shown > 0) {
      shown -= 1;
    }
  } else if (code == game_event_object_done) {
    remaining -= 1;
    refresh_counter();
    if (remaining == 0) set_won();
  }
}

std::wstring counter_string(int64_t done, int64_t total) {
  // Narrow first, bounded to the counter's 16 characters (terminator
  // included): an extreme total is cut, never written past the buffer.
  char narrow[16] = {};
  std::snprintf(narrow, sizeof narrow, "%lld/%lld", static_cast<long long>(done), static_cast<long long>(total));
  std::wstring wide;
  for (const char* p = narrow; *p != '\0'; ++p) wide.push_back(static_cast<wchar_t>(*p));
  return wide;
}

void s_mini_game_2::refresh_counter() {
  if (count_text == nullptr) return;
  // remaining may pass below 0 (a kind-2 hit on the last one needed): the
  // counter then reads one more than the total, as it always has.
  const std::wstring text = counter_string(total - remaining, total);
  count_text->set_text(text.c_str());
  if (application != nullptr && application->gui_manager != nullptr) application->gui_manager->recompute = 1;
}

// [SECTION] effects

namespace {

s_particle_domain point_domain(float x, float y) {
  s_particle_domain domain;
  domain.set_point(x, y);
  return domain;
}

s_particle_domain ring_domain(float x, float y, float outer_radius) {
  s_particle_domain domain;
  domain.set_sphere(x, y, outer_radius, 0.0f, 1.0f, 1.0f);
  return domain;
}

struct s_hit_effect {
  const char* scene;
  const char* effect;
  int duration_ms;  // 0: one burst
  float rate;
  bool ring;  // ring of radius 32 at c (velocity ring 1), else the point c (velocity 0)
  int life_ms;
  int life_spread_ms;
  bool tinted;  // red, green and blue spread -0.7: each particle between 0.3 and 1.0
};

constexpr s_hit_effect k_hit_effects[] = {
    {k_birds_scene, "birds0", 300, 20.0f, true, 200, 200, true},
    {k_birds_scene, "birds1", 300, 20.0f, true, 200, 200, true},
    {k_birds_scene, "birds2", 300, 20.0f, true, 200, 200, true},
    {k_birds_scene, "birds3", 0, 1.0f, false, 200, 200, true},
    {k_ants_scene, "ant_spray0", 300, 50.0f, true, 200, 100, false},
    {k_ants_scene, "ant_spray1", 0, 1.0f, false, 100, 0, false},
};

constexpr float k_tint_spread = -0.7f;

}  // namespace

void s_mini_game_2::start_hit_effects(const float c[2]) {
  if (particles == nullptr) return;
  for (const s_hit_effect& row : k_hit_effects) {
    if (name != row.scene) continue;
    // An emitter never runs without its template: an effect that start-up
    // did not add shows nothing.
    const s_particle_effect* effect = find_particle_effect(row.effect);
    if (effect == nullptr) continue;
    s_emitter_record* emitter = particles->get_free_emitter();
    if (emitter == nullptr) return;
    const s_particle_domain position = row.ring ? ring_domain(c[0], c[1], 32.0f) : point_domain(c[0], c[1]);
    const s_particle_domain velocity = row.ring ? ring_domain(0.0f, 0.0f, 1.0f) : point_domain(0.0f, 0.0f);
    emitter->start(row.duration_ms, row.rate, effect, position, velocity, row.life_ms, row.life_spread_ms, 0);
    if (row.tinted) {
      for (float& spread : emitter->colour_spread) spread = k_tint_spread;
    }
  }
}

// [SECTION] tags

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  registered =
      register_game_tag("morhun_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game_2(); });
  if (!registered) platform::log_line("GAME", "the shooting gallery's tag could not be registered");
}

}  // namespace mini_game_2
