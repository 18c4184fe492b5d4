// The saved game: the object-record writer, the checked two-pass reader (parse
// the whole snapshot into a plan against the tree and check the scene's own
// block and the level part, then apply it all), the user's save_game (which
// keeps a new snapshot only once that check passed on it) / load_game over the
// level screen, and the tree dump.
// Touches the nodes it restores, the animation player's current node and the
// GUI manager's recompute flag; never creates or deletes a node, except that
// restore_active_scene attaches a named game the way a level script would.
//
// Index: [SECTION] bytes, [SECTION] writing, [SECTION] parsing,
// [SECTION] applying, [SECTION] snapshot, [SECTION] user record, [SECTION] dump.
#include "game_shell/saved_game.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/anim_track.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "game_shell/profile_store.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/screens/level_screen.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/system.h"

using e_gui::t_s_frame_object;
using e_gui::t_s_obj;

namespace {

// A growable snapshot starts at this many bytes.
constexpr size_t k_first_snapshot_bytes = 1000;
// The flag byte after the scene's record.
constexpr uint8_t k_flag_plain = 0;
constexpr uint8_t k_flag_hidden_object = 1;
// Bytes of the animation data after the sequence name: state, five 4-byte
// values, mode, frame.
constexpr size_t k_anim_body_bytes = 1 + 20 + 4 + k_frame_record_bytes;
constexpr size_t k_max_scene_name = 259;

// [SECTION] bytes

bool write_f32(s_mem_stream& stream, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return stream.write_u32(bits);
}

bool read_f32(s_mem_stream& stream, float& value) {
  uint32_t bits = 0;
  const bool ok = stream.read_u32(bits);
  std::memcpy(&value, &bits, sizeof value);
  return ok;
}

// A float a snapshot may hold: NaN and infinities never come from a played
// level, and would spread through every transform they touch.
bool read_finite(s_mem_stream& stream, float& value) { return read_f32(stream, value) && std::isfinite(value); }

bool write_floats(s_mem_stream& stream, const float* values, size_t count) {
  bool ok = true;
  for (size_t i = 0; i < count; ++i) ok = write_f32(stream, values[i]) && ok;
  return ok;
}

bool read_floats(s_mem_stream& stream, float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!read_finite(stream, values[i])) return false;
  }
  return true;
}

bool write_quad(s_mem_stream& stream, const s_corner_quad& quad) {
  const float values[8] = {quad.x0, quad.y0, quad.x1, quad.y1, quad.x2, quad.y2, quad.x3, quad.y3};
  return write_floats(stream, values, 8);
}

bool read_quad(s_mem_stream& stream, s_corner_quad& quad) {
  float v[8];
  if (!read_floats(stream, v, 8)) return false;
  quad = s_corner_quad{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
  return true;
}

// The bytes left between the position and end.
size_t bytes_left(const s_mem_stream& stream, size_t end) {
  return stream.position() < end ? end - stream.position() : 0;
}

bool has_tracks(const t_s_obj* node) { return node->sequence && node->sequence->count() > 0; }

s_anim_player* player_of(const t_s_obj* node) {
  if (node->application && node->application->anim_player) return node->application->anim_player;
  return e_engine::g_app ? e_engine::g_app->anim_player : nullptr;
}

s_gui_manager* gui_of(const t_s_obj* node) {
  if (node->application && node->application->gui_manager) return node->application->gui_manager;
  return e_engine::g_app ? e_engine::g_app->gui_manager : nullptr;
}

// Where a parse stopped: the innermost node whose record did not read, and why.
struct s_fault {
  std::string node;
  const char* what = nullptr;
};

bool fail(s_fault* fault, const t_s_obj* node, const char* what) {
  if (fault && !fault->what) {
    fault->what = what;
    fault->node = node ? node->name : std::string();
  }
  return false;
}

// The k-th (from 0) direct child of that name among those the writer writes:
// the k-th record of a name belongs to it, so siblings of one name each get
// their own record back.
t_s_obj* nth_saved_child(t_s_obj* node, const std::string& name, int k) {
  for (int i = 0; i < node->child_count; ++i) {
    t_s_obj* child = node->children[static_cast<size_t>(i)];
    if (child && child->saved && child->name == name && k-- == 0) return child;
  }
  return nullptr;
}

// [SECTION] parsing
// The parse reads the stream and looks things up in the tree and the
// animation player, and changes neither: what a record would do is collected
// in a plan, in the order the reader meets it (children before their parent).

struct s_saved_anim {
  e_engine::t_s_anim_sequence* sequence = nullptr;  // null: not loaded, left out
  uint8_t state = 0;
  float last_frame_tick = 0.0f;
  float rate = 0.0f;
  float time = 0.0f;
  float duration = 0.0f;
  int32_t mode = 0;
  t_s_frame_object frame;
};

struct s_saved_node {
  t_s_obj* node = nullptr;
  uint8_t visible = 1;
  uint8_t updating = 1;
  int32_t track = 0;
  bool has_anim = false;
  s_saved_anim anim;
};

using restore_plan = std::vector<s_saved_node>;

// The has-animation byte and what follows it, up to end.
bool parse_anim(const t_s_obj* node, s_mem_stream& stream, size_t end, bool* has_anim, s_saved_anim* anim,
                s_fault* fault) {
  uint8_t flag = 0;
  if (!stream.read_u8(flag) || flag > 1) return fail(fault, node, "has-animation byte");
  *has_anim = flag == 1;
  if (!*has_anim) return stream.position() <= end || fail(fault, node, "record size");
  std::string name;
  if (!stream.read_string(name)) return fail(fault, node, "sequence name");
  if (bytes_left(stream, end) < k_anim_body_bytes) return fail(fault, node, "animation data past the record");
  uint32_t reserved = 0;
  uint32_t mode = 0;
  if (!stream.read_u8(anim->state)) return fail(fault, node, "animation state");
  if (anim->state != e_engine::anim_state_playing && anim->state != e_engine::anim_state_stopped) {
    return fail(fault, node, "animation state");
  }
  if (!read_finite(stream, anim->last_frame_tick) || !read_finite(stream, anim->rate) ||
      !read_finite(stream, anim->time) || !read_finite(stream, anim->duration)) {
    return fail(fault, node, "a non-finite animation tick, rate, time or duration");
  }
  // The value the node kept after its duration; nothing uses it.
  if (!stream.read_u32(reserved) || !stream.read_u32(mode)) return fail(fault, node, "animation mode");
  anim->mode = static_cast<int32_t>(mode);
  if (anim->mode != e_engine::anim_mode_once && anim->mode != e_engine::anim_mode_loop) {
    return fail(fault, node, "animation mode");
  }
  if (anim->time < 0.0f || anim->last_frame_tick < 0.0f) return fail(fault, node, "a negative animation time");
  if (!read_frame_record(anim->frame, stream)) return fail(fault, node, "a non-finite value in the frame");
  const s_anim_player* player = player_of(node);
  anim->sequence = player ? player->find(name.c_str()) : nullptr;
  return stream.position() <= end || fail(fault, node, "record size");
}

// The rest of node's record after its size field; end is where the size says
// the record ends.
bool parse_body(t_s_obj* node, s_mem_stream& stream, size_t end, restore_plan& plan, s_fault* fault) {
  uint32_t child_count = 0;
  if (!stream.read_u32(child_count)) return fail(fault, node, "child count");
  // How many records of each name came before: the next one of a name goes
  // to the next child of that name.
  std::vector<std::pair<std::string, int>> seen;
  for (uint32_t i = 0; i < child_count; ++i) {
    std::string child_name;
    if (!stream.read_string(child_name)) return fail(fault, node, "child name");
    const size_t size_at = stream.position();
    uint32_t size = 0;
    if (!stream.read_u32(size)) return fail(fault, node, "child size");
    // A child record lies inside its parent's.
    if (size_at > end || size < 4 || size > end - size_at) return fail(fault, node, "child size");
    const size_t child_end = size_at + size;
    auto it = seen.begin();
    while (it != seen.end() && it->first != child_name) ++it;
    if (it == seen.end()) it = seen.emplace(seen.end(), child_name, 0);
    t_s_obj* child = nth_saved_child(node, child_name, it->second++);
    if (!child) {
      // A node the level no longer has: its record is skipped by its size.
      if (!stream.seek(child_end)) return fail(fault, node, "child size");
      continue;
    }
    if (!parse_body(child, stream, child_end, plan, fault)) return false;
  }
  s_saved_node saved;
  saved.node = node;
  uint32_t track = 0;
  if (!stream.read_u8(saved.visible) || !stream.read_u8(saved.updating) || !stream.read_u32(track)) {
    return fail(fault, node, "flags and track");
  }
  saved.track = static_cast<int32_t>(track);
  if (!parse_anim(node, stream, end, &saved.has_anim, &saved.anim, fault)) return false;
  std::string tail;
  if (!stream.read_string(tail) || tail != k_end_of_object) return fail(fault, node, "end of the record");
  // The size must account for the record exactly.
  if (stream.position() != end) return fail(fault, node, "record size");
  plan.push_back(saved);
  return true;
}

// One record from its name, within the stream's capacity. The name must be
// node's own: the record of another level's scene is no record of this one.
bool parse_record(t_s_obj* node, s_mem_stream& stream, restore_plan& plan, s_fault* fault) {
  std::string name;
  if (!stream.read_string(name)) return fail(fault, node, "name");
  if (name != node->name) return fail(fault, node, "the record of another scene");
  const size_t size_at = stream.position();
  uint32_t size = 0;
  if (!stream.read_u32(size)) return fail(fault, node, "record size");
  if (size < 4 || size > stream.capacity() - size_at) return fail(fault, node, "record size");
  return parse_body(node, stream, size_at + size, plan, fault);
}

// [SECTION] applying

void apply_anim(t_s_obj* node, const s_saved_anim& anim) {
  if (!anim.sequence) return;
  // A playing node holds one reference of its sequence.
  if (node->state == e_engine::anim_state_playing && node->sequence) --node->sequence->ref.count;
  node->sequence = anim.sequence;
  node->state = anim.state;
  node->last_frame_tick = anim.last_frame_tick;
  node->rate = anim.rate;
  // The stored float comes back to the whole millisecond the clock stood on
  // (a stepped animation's time is always one).
  node->time = std::round(static_cast<double>(anim.time) * 1000.0) / 1000.0;
  node->duration = anim.duration;
  node->mode = anim.mode;
  node->current_frame = anim.frame;
  if (node->state != e_engine::anim_state_playing) return;
  ++node->sequence->ref.count;
  if (s_anim_player* player = player_of(node)) {
    player->current_node = node;
    player->evaluate(node->current_track);
  }
  if (s_gui_manager* gui = gui_of(node)) gui->recompute = 1;
  node->update_render_state();
}

void apply_node(const s_saved_node& saved) {
  t_s_obj* node = saved.node;
  node->visible = saved.visible != 0 ? 1 : 0;
  node->updating = saved.updating != 0 ? 1 : 0;
  node->current_track = saved.track;
  if (saved.has_anim) apply_anim(node, saved.anim);
}

void apply_plan(const restore_plan& plan) {
  for (const s_saved_node& saved : plan) apply_node(saved);
}

// Keeps the player's file as it was before the snapshot in it is dropped:
// the next save writes the profile without it.
void keep_damaged_profile() {
  if (!g_profile_store || g_profile_store->path().empty()) return;
  const std::string& path = g_profile_store->path();
  s_file file;
  if (!file.load(path.c_str())) return;
  keep_damaged_file(path, file.data(), file.size(), "SAVE");
}

}  // namespace

// [SECTION] writing

bool write_frame_record(const t_s_frame_object& frame, s_mem_stream& stream) {
  const size_t start = stream.position();
  bool ok = write_quad(stream, frame.quad);
  ok = write_f32(stream, frame.pivot_offset.x) && ok;
  ok = write_f32(stream, frame.pivot_offset.y) && ok;
  ok = write_f32(stream, frame.scale.x) && ok;
  ok = write_f32(stream, frame.scale.y) && ok;
  ok = write_f32(stream, frame.translation.x) && ok;
  ok = write_f32(stream, frame.translation.y) && ok;
  ok = write_f32(stream, frame.angle) && ok;
  ok = write_floats(stream, frame.colour, 4) && ok;
  ok = write_f32(stream, frame.time) && ok;
  ok = write_f32(stream, frame.column) && ok;
  ok = write_f32(stream, frame.row) && ok;
  ok = stream.write_u32(static_cast<uint32_t>(frame.ease)) && ok;
  ok = stream.write_u8(frame.visible) && ok;
  const uint8_t padding[3] = {0, 0, 0};
  stream.write_bytes(padding, sizeof padding);
  ok = write_quad(stream, frame.corner_offsets) && ok;
  return ok && !stream.failed() && stream.position() - start == k_frame_record_bytes;
}

bool read_frame_record(t_s_frame_object& frame, s_mem_stream& stream) {
  if (stream.capacity() - stream.position() < k_frame_record_bytes) return false;
  t_s_frame_object f;
  uint32_t ease = 0;
  uint8_t padding[3];
  if (!read_quad(stream, f.quad) || !read_finite(stream, f.pivot_offset.x) || !read_finite(stream, f.pivot_offset.y) ||
      !read_finite(stream, f.scale.x) || !read_finite(stream, f.scale.y) || !read_finite(stream, f.translation.x) ||
      !read_finite(stream, f.translation.y) || !read_finite(stream, f.angle) || !read_floats(stream, f.colour, 4) ||
      !read_finite(stream, f.time) || !read_finite(stream, f.column) || !read_finite(stream, f.row) ||
      !stream.read_u32(ease) || !stream.read_u8(f.visible) || !stream.read_bytes(padding, sizeof padding) ||
      !read_quad(stream, f.corner_offsets)) {
    return false;
  }
  f.ease = static_cast<int>(ease);
  frame = f;
  return true;
}

bool write_anim_state(t_s_obj* node, s_mem_stream& stream) {
  if (!node || !has_tracks(node)) return stream.write_u8(0);
  bool ok = stream.write_u8(1);
  ok = stream.write_string(node->sequence->name) && ok;
  // The low byte of the state.
  ok = stream.write_u8(static_cast<uint8_t>(node->state & 0xFF)) && ok;
  ok = write_f32(stream, static_cast<float>(node->last_frame_tick)) && ok;
  ok = write_f32(stream, node->rate) && ok;
  ok = write_f32(stream, static_cast<float>(node->time)) && ok;
  ok = write_f32(stream, node->duration) && ok;
  ok = stream.write_u32(0) && ok;  // reserved
  ok = stream.write_u32(static_cast<uint32_t>(node->mode)) && ok;
  ok = write_frame_record(node->current_frame, stream) && ok;
  return ok;
}

bool write_object(t_s_obj* node, s_mem_stream& stream) {
  if (!node) return false;
  bool ok = stream.write_string(node->name);
  const size_t size_at = stream.position();
  ok = stream.write_u32(0) && ok;  // the size, once it is known
  uint32_t saved_children = 0;
  for (int i = 0; i < node->child_count; ++i) {
    const t_s_obj* child = node->children[static_cast<size_t>(i)];
    if (child && child->saved) ++saved_children;
  }
  ok = stream.write_u32(saved_children) && ok;
  for (int i = 0; i < node->child_count; ++i) {
    t_s_obj* child = node->children[static_cast<size_t>(i)];
    if (child && child->saved) ok = write_object(child, stream) && ok;
  }
  ok = stream.write_u8(node->visible) && ok;
  ok = stream.write_u8(node->updating) && ok;
  ok = stream.write_u32(static_cast<uint32_t>(node->current_track)) && ok;
  ok = write_anim_state(node, stream) && ok;
  ok = stream.write_string(k_end_of_object) && ok;
  if (!ok || stream.failed()) return false;
  const size_t end = stream.position();
  const auto size = static_cast<uint32_t>(end - size_at);
  if (!stream.seek(size_at) || !stream.write_u32(size)) return false;
  return stream.seek(end);
}

// [SECTION] reading

bool read_object(t_s_obj* node, s_mem_stream& stream) {
  if (!node) return false;
  const size_t start = stream.position();
  restore_plan plan;
  // Reads that fail leave the stream failed for good: a copy over the same
  // bytes is parsed, and the real stream only moves once all of it read.
  s_mem_stream reader;
  reader.attach(stream.buffer(), stream.capacity(), false);
  reader.seek(start);
  if (!parse_record(node, reader, plan, nullptr) || reader.failed()) return false;
  apply_plan(plan);
  stream.seek(reader.position());
  return true;
}

bool read_anim_state(t_s_obj* node, s_mem_stream& stream) {
  if (!node) return false;
  s_mem_stream reader;
  reader.attach(stream.buffer(), stream.capacity(), false);
  reader.seek(stream.position());
  bool has_anim = false;
  s_saved_anim anim;
  if (!parse_anim(node, reader, reader.capacity(), &has_anim, &anim, nullptr) || reader.failed()) return false;
  if (has_anim) apply_anim(node, anim);
  stream.seek(reader.position());
  return true;
}

// [SECTION] snapshot

namespace {

// The goal text as UTF-16 code units: a count, then the units.
bool write_wide(s_mem_stream& stream, const std::wstring& text) {
  bool ok = stream.write_u32(static_cast<uint32_t>(text.size()));
  for (wchar_t unit : text) ok = stream.write_u16(static_cast<uint16_t>(unit)) && ok;
  return ok;
}

bool read_wide(s_mem_stream& stream, std::wstring& text) {
  uint32_t count = 0;
  if (!stream.read_u32(count)) return false;
  // Two bytes a unit must be there before anything is made of the count.
  if (count > (stream.capacity() - stream.position()) / 2) return false;
  std::wstring units;
  units.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t unit = 0;
    if (!stream.read_u16(unit)) return false;
    units.push_back(static_cast<wchar_t>(unit));
  }
  text = std::move(units);
  return true;
}

// The level part after a state block, as the reader found it.
bool parse_level_state(s_mem_stream& stream, s_level_state& level) {
  uint32_t phase = 0;
  if (!read_wide(stream, level.goal_text) || !stream.read_string(level.active_scene) || !stream.read_u32(phase)) {
    return false;
  }
  // Only a name that may become part of a data path is restored.
  if (!is_plain_scene_name(level.active_scene)) return false;
  level.tutorial_phase = static_cast<int32_t>(phase);
  return true;
}

// The level screen's part of a snapshot of its own level scene.
s_level_state level_state_of(const t_s_obj* level_scene) {
  s_level_state level;
  level.active_scene = level_scene->name;
  const s_menu_game_interface* screen = g_level_screen;
  if (!screen || screen->level_scene != level_scene) return level;
  level.goal_text = screen->goal_text;
  level.tutorial_phase = screen->tutorial_phase;
  // A scene whose name could not be restored is written as the level scene,
  // so that the rest of the snapshot stays usable.
  if (screen->active_scene && is_plain_scene_name(screen->active_scene->name)) {
    level.active_scene = screen->active_scene->name;
  }
  return level;
}

void apply_level_state(t_s_obj* level_scene, const s_level_state& level) {
  s_menu_game_interface* screen = g_level_screen;
  if (!screen || screen->level_scene != level_scene) return;
  screen->set_goal_text(level.goal_text);
  screen->show_goals_balloon();
  restore_active_scene(level.active_scene);
  screen->tutorial_phase = level.tutorial_phase;
}

// level null: the level part is taken from the level screen once the held
// object went back (a script answering the drop may change the goal).
bool write_snapshot_with(t_s_obj* level_scene, const s_level_state* level, s_mem_stream& stream) {
  if (!level_scene) return false;
  s_game_basis* game = as_game(level_scene);
  const bool with_block = game && game->has_state_block();
  // Whatever the player holds goes back to its place first, so the tree shows it there.
  if (with_block) game->drop_held_object();
  if (!write_object(level_scene, stream)) return false;
  if (!with_block) return stream.write_u8(k_flag_plain) && !stream.failed();
  // Again: a script answering the drop may have handed the player something.
  game->drop_held_object();
  const s_level_state from_screen = level ? s_level_state{} : level_state_of(level_scene);
  const s_level_state& part = level ? *level : from_screen;
  bool ok = stream.write_u8(k_flag_hidden_object);
  ok = ok && game->write_state(stream);
  ok = ok && write_wide(stream, part.goal_text);
  ok = ok && stream.write_string(part.active_scene);
  ok = ok && stream.write_u32(static_cast<uint32_t>(part.tutorial_phase));
  return ok && !stream.failed();
}

}  // namespace

bool write_snapshot(t_s_obj* level_scene, s_mem_stream& stream) {
  return write_snapshot_with(level_scene, nullptr, stream);
}

bool write_snapshot(t_s_obj* level_scene, const s_level_state& level, s_mem_stream& stream) {
  return write_snapshot_with(level_scene, &level, stream);
}

namespace {

// A snapshot read whole and checked against the level scene, ready to apply.
struct s_checked_snapshot {
  restore_plan plan;
  bool with_block = false;
  size_t block_at = 0;
  s_level_state level;
};

bool check_into(t_s_obj* level_scene, const unsigned char* data, size_t size, s_checked_snapshot& out,
                s_fault* fault) {
  if (!level_scene || !data || size == 0) return fail(fault, level_scene, "no bytes");
  s_mem_stream reader;
  reader.attach(data, size, false);
  if (!parse_record(level_scene, reader, out.plan, fault)) return false;
  if (reader.failed()) return fail(fault, level_scene, "the tree");
  uint8_t flag = 0;
  if (!reader.read_u8(flag)) return fail(fault, level_scene, "the flag byte");
  if (flag == k_flag_plain) {
    // Anything after the flag byte is no snapshot this build wrote.
    return reader.position() == size || fail(fault, level_scene, "bytes after the end");
  }
  s_game_basis* game = as_game(level_scene);
  if (flag != k_flag_hidden_object || !game || !game->has_state_block()) {
    return fail(fault, level_scene, "the flag byte");
  }
  // The game's block is checked on a reader of its own: one that failed stays
  // failed, and the block is read a second time to apply it.
  out.with_block = true;
  out.block_at = reader.position();
  s_mem_stream checker;
  checker.attach(data, size, false);
  if (!checker.seek(out.block_at) || !game->read_state(checker, /*apply*/ false) || checker.failed()) {
    return fail(fault, level_scene, "the scene's state block");
  }
  if (!parse_level_state(checker, out.level) || checker.failed()) {
    return fail(fault, level_scene, "the goal text, active scene or tutorial phase");
  }
  return checker.position() == size || fail(fault, level_scene, "bytes after the end");
}

}  // namespace

bool check_snapshot(t_s_obj* level_scene, const unsigned char* data, size_t size, std::string* why) {
  s_checked_snapshot checked;
  s_fault fault;
  if (check_into(level_scene, data, size, checked, &fault)) return true;
  if (why) *why = std::string(fault.what ? fault.what : "unreadable") + " in \"" + fault.node + "\"";
  return false;
}

snapshot_result restore_snapshot(t_s_obj* level_scene, const unsigned char* data, size_t size, s_level_state* level) {
  s_checked_snapshot checked;
  if (!check_into(level_scene, data, size, checked, nullptr)) return snapshot_result::damaged;
  // Everything read: now it is applied, the tree first (the block's icons and
  // lists refer to nodes the tree has just put back in place).
  apply_plan(checked.plan);
  if (!checked.with_block) return snapshot_result::restored;
  s_mem_stream applier;
  applier.attach(data, size, false);
  applier.seek(checked.block_at);
  if (!as_game(level_scene)->read_state(applier, /*apply*/ true)) {
    platform::log_line("SAVE", "the hidden-object state checked but did not apply whole");
  }
  apply_level_state(level_scene, checked.level);
  if (level) *level = std::move(checked.level);
  return snapshot_result::restored;
}

bool is_plain_scene_name(std::string_view name) {
  return name.size() <= k_max_scene_name && platform::is_plain_path_component(name);
}

bool restore_active_scene(std::string_view saved_name) {
  s_menu_game_interface* screen = g_level_screen;
  if (!screen || !screen->level_scene) return false;
  const std::string name(saved_name);
  if (!is_plain_scene_name(name)) {
    platform::log_line("SAVE", "the saved active scene \"%s\" is not one plain name; the scene stays", name.c_str());
    return false;
  }
  s_game_basis* level = screen->level_scene;
  s_game_basis* current = screen->active_scene;
  if (current && current->name == name) return true;
  if (current && current != level) current->activate(0);
  if (name == level->name) {
    screen->set_active_scene(level);
    return true;
  }
  s_game_basis* game = as_game(s_gui_manager::find_child_game(level, name.c_str()));
  if (!game) {
    create_scene_object(("data\\menu\\levels\\" + name).c_str(), level);
    game = as_game(s_gui_manager::find_child_game(level, name.c_str()));
  }
  if (!game) return false;
  screen->set_active_scene(game);
  game->activate(1);
  return true;
}

// [SECTION] user record

bool s_user_record::save_game(refusal* why_refused) {
  if (why_refused) *why_refused = refusal::none;
  s_menu_game_interface* screen = g_level_screen;
  if (!screen || !screen->level_scene || screen->level_complete) {
    drop_saved_game();
    return true;
  }
  // The new snapshot replaces the old one only once the reader has taken it
  // whole and it is within the budget profile.dat's reader holds it to: one
  // the next start would refuse is never kept, and the saved game the player
  // had stays.
  auto stream = std::make_unique<s_mem_stream>(k_first_snapshot_bytes, true);
  std::string why = "the stream refused a write";
  bool taken = write_snapshot(screen->level_scene, *stream);
  const size_t length = stream->position();
  const uint64_t budget = content_budgets::k_saved_game_bytes.limit;
  if (taken && length > budget) {
    why = std::to_string(length) + " bytes, past the budget of " + std::to_string(budget) + " " +
          content_budgets::k_saved_game_bytes.what;
    taken = false;
  }
  taken = taken && check_snapshot(screen->level_scene, stream->buffer(), length, &why);
  // profile.dat holds every user's saved game within its bytes: a snapshot
  // that fits only if another user's saved game went is the one refused.
  bool no_room = false;
  if (taken && g_profile_store && g_profile_store->find_user(name) == this) {
    const size_t room = g_profile_store->room_for_saved_game(*this);
    if (length > room) {
      why = std::to_string(length) + " bytes, and profile.dat has room for " + std::to_string(room) +
            " more beside the other users' saved games";
      taken = false;
      no_room = true;
    }
  }
  if (!taken) {
    platform::log_always("SAVE", "the level cannot be saved (%s); %s", why.c_str(),
                         has_saved_game() ? "the previous saved game is kept" : "there is no saved game");
    if (why_refused) *why_refused = no_room ? refusal::no_room : refusal::not_kept;
    return false;
  }
  set_saved_game(std::move(stream), length);
  return true;
}

void s_user_record::load_game() {
  if (!has_saved_game()) return;
  s_menu_game_interface* screen = g_level_screen;
  if (!screen || !screen->level_scene) return;
  const snapshot_result result = restore_snapshot(screen->level_scene, saved_game->buffer(), saved_game_length);
  if (result == snapshot_result::restored) return;
  platform::log_line("SAVE", "the saved game is damaged (%zu bytes); it is dropped and the level starts fresh",
                     saved_game_length);
  keep_damaged_profile();
  drop_saved_game();
}

// [SECTION] dump

namespace {

void dump_node(const t_s_obj* node, const std::string& indent) {
  const char* in = indent.c_str();
  const auto* address = static_cast<const void*>(node);
  platform::log_line("DUMP", "%s*-->OBJECT:%s address %p", in, node->name.c_str(), address);
  platform::log_line("DUMP", "%s       i_curr_track:     %d", in, node->current_track);
  platform::log_line("DUMP", "%s       str_anim_create:  %s - i_track_create %d", in, node->create_anim.c_str(),
                     node->create_track);
  platform::log_line("DUMP", "%s       str_anim_delete:  %s - i_track_delete %d", in, node->delete_anim.c_str(),
                     node->delete_track);
  const s_corner_quad& q = node->local_quad;
  // Top-left, bottom-left, top-right, bottom-right.
  platform::log_line("DUMP", "%s       m_rc:             lu(%f,%f) ld(%f,%f) ru(%f,%f) rd(%f,%f)", in,
                     static_cast<double>(q.x1), static_cast<double>(q.y1), static_cast<double>(q.x0),
                     static_cast<double>(q.y0), static_cast<double>(q.x3), static_cast<double>(q.y3),
                     static_cast<double>(q.x2), static_cast<double>(q.y2));
  platform::log_line("DUMP", "%s       pt_center:        (%f,%f)", in, static_cast<double>(node->pivot[0]),
                     static_cast<double>(node->pivot[1]));
  const s_matrix_3x3& m = node->transform;
  platform::log_line("DUMP", "%s       m_matrix:", in);
  platform::log_line("DUMP", "%s     (%f,%f,%f)", in, static_cast<double>(m.m0), static_cast<double>(m.m1),
                     static_cast<double>(m.m2));
  platform::log_line("DUMP", "%s   (%f,%f,%f)", in, static_cast<double>(m.m3), static_cast<double>(m.m4),
                     static_cast<double>(m.m5));
  platform::log_line("DUMP", "%s   (%f,%f,%f)", in, static_cast<double>(m.m6), static_cast<double>(m.m7),
                     static_cast<double>(m.m8));
  platform::log_line("DUMP", "%s       m_color:          a:%d,r:%d,g:%d,b:%d", in, node->colour[3], node->colour[0],
                     node->colour[1], node->colour[2]);
  platform::log_line("DUMP", "%s       ul_num:           %d", in, node->index);
  platform::log_line("DUMP", "%s       ul_data_user:     %d", in, node->find_flag);
  platform::log_line("DUMP", "%s       ul_guid:          %d", in, node->type_code);
  platform::log_line("DUMP", "%s       ul_cnt_children:  %d", in, node->child_count);
  platform::log_line("DUMP", "%s       p_parent:         %p", in, static_cast<const void*>(node->parent));
  platform::log_line("DUMP", "%s       p_focused:        %p", in, static_cast<const void*>(node->focused_child));
  platform::log_line("DUMP", "%s       is_inheritance:   %d", in, node->inherit_colour);
  platform::log_line("DUMP", "%s       b_visible:        %d", in, node->visible != 0 ? 1 : 0);
  platform::log_line("DUMP", "%s       b_update:         %d", in, node->updating != 0 ? 1 : 0);
  const std::string deeper = indent + "  ";
  for (int i = 0; i < node->child_count; ++i) {
    if (const t_s_obj* child = node->children[static_cast<size_t>(i)]) dump_node(child, deeper);
  }
}

}  // namespace

void dump_object_tree(s_gui_manager*, t_s_obj* screen) {
  if (!screen) return;
  platform::log_line("DUMP", ">TREE OF OBJECTS DUMP:");
  dump_node(screen, "   ");
}
