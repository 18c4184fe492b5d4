// The saved game: a snapshot of the level scene's object tree as a byte
// stream kept with the user (s_user_record::save_game / load_game are defined
// here), and the debug dump of an object tree. A snapshot is read whole and
// checked before anything of it is applied: a damaged one changes nothing.
//
// Snapshot, little-endian; a string is a u32 length and its bytes:
//   the level scene's object record, then a byte: 0 (the end), or 1 for a
//   level scene with a state block (the hidden-object game), followed by that
//   block (the scene writes and reads it), the goal text (u32 N, then N UTF-16
//   code units as u16), the level screen's active scene name (string) and the
//   tutorial phase (u32).
// Object record: name (string), size (u32: bytes from this field to the end of
//   the record), child count (u32), the records of the children whose saved
//   flag is set, visible (u8), update (u8), track (u32), has animation (u8),
//   when 1: sequence name (string), state (u8), last frame tick, rate, time,
//   duration (float32 each), reserved (u32), mode (u32), the 128-byte frame
//   record; then "end_of_object" (string).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class s_mem_stream;
class s_gui_manager;

namespace e_gui {
class t_s_obj;
struct t_s_frame_object;
}  // namespace e_gui

// [layout]
inline constexpr size_t k_frame_record_bytes = 128;
inline constexpr const char* k_end_of_object = "end_of_object";

// [frame record] Field by field: quad (8 float32) at 0, pivot offset at 32,
// scale at 40, translation at 48, angle at 56, colour (alpha, red, green,
// blue) at 60, time at 76, column at 80, row at 84, ease (int32) at 88,
// visible (u8) at 92, 3 bytes of padding (written 0, never read), corner
// offsets (8 float32) at 96.
bool write_frame_record(const e_gui::t_s_frame_object& frame, s_mem_stream& stream);
bool read_frame_record(e_gui::t_s_frame_object& frame, s_mem_stream& stream);

// [records] The writers never fail on a growable stream; false when the
// stream refused a write.
bool write_object(e_gui::t_s_obj* node, s_mem_stream& stream);
// The has-animation byte and, when the node has a sequence with tracks, the
// animation data.
bool write_anim_state(e_gui::t_s_obj* node, s_mem_stream& stream);
// One whole record for node (from its name, which must be node's own) at the
// stream's position, within the stream's bytes. The k-th child record of a
// name goes to the k-th of node's saved direct children of that name; a
// record without such a child is skipped by its size. The
// record is checked whole first (every length, count, size and value); only
// then is it applied. False, with nothing changed and the position back where
// it was, when it is damaged.
bool read_object(e_gui::t_s_obj* node, s_mem_stream& stream);
// The has-animation part the way write_anim_state writes it, checked before
// it is applied to node; an animation whose sequence is not loaded is read
// and left out. False, with nothing changed, when it is damaged.
bool read_anim_state(e_gui::t_s_obj* node, s_mem_stream& stream);

// [snapshot]
enum class snapshot_result {
  restored,
  damaged,  // something did not read or check: nothing was applied
};
// What the level screen adds after a scene's state block.
struct s_level_state {
  std::wstring goal_text;    // UTF-16 code units
  std::string active_scene;  // a plain scene name
  int32_t tutorial_phase = 0;
};
// The level scene's record and the flag byte 0; for a scene with a state
// block, byte 1, its block and the level part, each taken after the held
// object was put back (before the tree and again after it). The level part
// comes from the level screen when it shows this scene (else an empty goal,
// the scene's own name, phase 0), or from the caller.
bool write_snapshot(e_gui::t_s_obj* level_scene, s_mem_stream& stream);
bool write_snapshot(e_gui::t_s_obj* level_scene, const s_level_state& level, s_mem_stream& stream);
// Exactly size bytes: the scene's record and the flag byte 0, or with 1 the
// block of a scene that has one and the level part. Everything is read and
// checked first; then the tree, the block, and (when the level screen shows
// this scene) the goal text with its balloon, the active scene and the
// tutorial phase are applied. level, when given, receives the level part.
snapshot_result restore_snapshot(e_gui::t_s_obj* level_scene, const unsigned char* data, size_t size,
                                 s_level_state* level = nullptr);
// The reader's whole check of a snapshot against level_scene, applying
// nothing: true when restore_snapshot would restore it; else why (when given)
// names what did not read and the node it belongs to.
bool check_snapshot(e_gui::t_s_obj* level_scene, const unsigned char* data, size_t size, std::string* why);

// [names] A scene name read from a snapshot becomes part of a data path only
// when it is one plain name (no separators, not "." or "..", no control
// characters, at most 259 bytes).
bool is_plain_scene_name(std::string_view name);
// The active scene a snapshot names, restored into the level screen: the
// current one is closed when it is not the level scene; the level scene's own
// name makes it active again; another plain name is attached from
// "data\menu\levels\" + name (unless the level scene has such a child game)
// and opened. False, with a log line and nothing changed, for a name that is
// not plain or when there is no level screen or level scene.
bool restore_active_scene(std::string_view saved_name);

// [dump] The tree of screen, depth first, to the log; nothing without a screen.
void dump_object_tree(s_gui_manager* manager, e_gui::t_s_obj* screen);
