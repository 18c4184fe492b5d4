// s_profile_store: the options and the users of the game (name, next level,
// at most one saved game each), read from and written to profile.dat in the
// save folder, and applied to the window mode, the sound volumes and the engine
// cursor of its application. Owns the user records; it never owns the app.
// profile.dat is little-endian, with names as 20 UTF-16LE units (see the .cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class s_mem_stream;

namespace e_engine {
class s_graph;
template <class T>
class t_s_app;
}  // namespace e_engine

// [user record] One user. Names are UTF-16 units (one per wchar_t).
class s_user_record {
 public:
  static constexpr int k_name_units = 20;  // stored units, terminator included
  static constexpr int k_max_name_length = k_name_units - 1;
  // The index after the last level has been won; the menus turn it into 0.
  static constexpr int32_t k_last_level = 20;

  s_user_record();
  ~s_user_record();
  s_user_record(const s_user_record&) = delete;
  s_user_record& operator=(const s_user_record&) = delete;

  // Copies at most 19 units of name (up to its first 0) and zero-fills the rest.
  void set_name(std::wstring_view name);
  std::wstring_view name_view() const;

  // level (int32), the saved game's length S (int32, 0 for none), then S bytes.
  // False only when the stream refused a write.
  bool write_progress(s_mem_stream& stream) const;
  // Drops the saved game, then reads level and S. A level outside 0..20 (the
  // level is kept as it was), or a length below 0 or past the end of the
  // stream, leaves the user without a saved game and returns false: the
  // lengths after it cannot be trusted either.
  bool read_progress(s_mem_stream& stream);
  void drop_saved_game();
  // Takes the snapshot and the number of bytes of it that are valid (a writer
  // passes its final position); the length is capped by the stream's capacity.
  void set_saved_game(std::unique_ptr<s_mem_stream> stream, size_t length);
  bool has_saved_game() const { return saved_game != nullptr && saved_game_length > 0; }
  // [snapshot] Defined with the saved game (saved_game.cpp): take the snapshot
  // of the level being played, and restore it into the level just entered.
  // save_game is false when the snapshot could not be kept (its reader would
  // refuse it, it is past the saved-game budget, or profile.dat has no room for
  // it beside the other users' saved games): the saved game the user had
  // stays, and why (optional) tells the last case from the others. Without a
  // level to save it drops the saved game and is true.
  enum class refusal { none, not_kept, no_room };
  bool save_game(refusal* why = nullptr);
  void load_game();

  // [fields]
  wchar_t name[k_name_units] = {};  // zero-terminated, zero-filled
  int32_t level = 0;  // the level to play next, 0..20
  std::unique_ptr<s_mem_stream> saved_game;  // null when the user has none
  size_t saved_game_length = 0;  // valid bytes of saved_game (never its position)
};

// [header] The first 60 bytes of profile.dat, as values.
struct s_profile_header {
  static constexpr float k_default_music_volume = 0.5f;
  static constexpr float k_default_sound_volume = 0.7f;

  int32_t user_count = 0;
  wchar_t current_name[s_user_record::k_name_units] = {};  // zero-filled after the terminator
  int32_t windowed = 0;  // 1 window, 0 full screen
  int32_t engine_cursor = 1;  // 1 when the game draws its own cursor
  float music_volume = k_default_music_volume;  // 0..1
  float sound_volume = k_default_sound_volume;  // effects, 0..1
};

class s_profile_store {
 public:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;
  // Byte layout of profile.dat.
  static constexpr size_t k_header_bytes = 60;
  static constexpr size_t k_body_offset = 64;  // after the int32 body length
  static constexpr size_t k_record_bytes = 48;  // a record without its saved game
  static constexpr size_t k_first_body_capacity = 10000;

  // app may be null (no window, sound or cursor to apply to). With an app the
  // store installs itself as the app's window-mode setter (Alt+Enter) and
  // removes itself again when destroyed, so it must not outlive the app.
  explicit s_profile_store(app_type* app);
  ~s_profile_store();
  s_profile_store(const s_profile_store&) = delete;
  s_profile_store& operator=(const s_profile_store&) = delete;

  // [file] load clears the users, remembers the path for save and reads the
  // file; true when a user was selected from it. A missing, empty or short
  // (under 60 bytes) file keeps the header's values. A file that the next
  // save would not write back as it is (short, options or records it cannot
  // read, a name twice, bytes no record takes, users past the users budget,
  // a saved game past its budget) is first kept beside itself. Past the users
  // budget the users read until then stay; a saved game past its budget is
  // left out and its user stays.
  bool load(const char* path);
  // The reader behind load, over bytes in memory (name only for log lines).
  bool load_from_bytes(const unsigned char* data, size_t size, const char* name);
  // Writes the whole profile atomically to the path of the last load: the old
  // file stays whole when anything fails. False without a path or on failure.
  // A save that leaves out a saved game for room first keeps the file as it
  // was beside it (path.kept, then .kept.2, ...), with a line naming whose;
  // when that copy cannot be written nothing is written. The users whose saved
  // games were left out then have none, as the new file says.
  bool save();
  // The bytes a saved game of user (one of the store's) may take when every
  // other user's saved game is written too: what a new snapshot may be without
  // the save dropping another's.
  size_t room_for_saved_game(const s_user_record& user) const;
  // The bytes save writes (header count set to the number of users written):
  // only what load takes whole, within the byte budget. Every user is written
  // with the level; a saved game past its budget, or one the byte budget has no
  // room left for (the current user's is placed first, then the others in the
  // map's order), is written as none, with a line naming the user. Past the
  // users budget the current user and the first others in the map's order are
  // written, with a line.
  std::string to_bytes();

  // [options] Each stores the value in the header, then applies it to the app.
  // apply: window mode, effects and music volume, engine cursor.
  void apply();
  // flag != 0: windowed. Switches the renderer's mode and resets its
  // transforms: world and view identity, projection orthographic over the
  // app's logical size with depth 0..1.
  void set_windowed(int flag);
  // Kept within 0..1; NaN keeps the default.
  void set_sound_volume(float volume);
  void set_music_volume(float volume);
  void set_engine_cursor(int flag);

  // [users] Names are keys up to 19 UTF-16 units; longer names are cut first.
  // The users are kept and listed in ascending order of their names' units.
  void clear_users();
  // False when the (cut) name is taken; else adds the user (level 0, no saved
  // game) and selects it.
  bool create_user(const wchar_t* name);
  // False when there is no such user.
  bool select_user(const wchar_t* name);
  // Deletes the user; then selects the first user left, or none (the header
  // keeps the deleted name, so the next load selects nobody).
  void delete_user(const wchar_t* name);
  // callback(screen, name) for each user, in the store's order.
  template <class Screen>
  void enumerate_users(void (*callback)(Screen*, const wchar_t*), Screen* screen) const {
    for (const auto& entry : m_users) callback(screen, entry.second->name);
  }
  s_user_record* find_user(const wchar_t* name) const;
  size_t user_count() const { return m_users.size(); }

  // [state]
  s_user_record* current_user() const { return m_current_user; }
  const s_profile_header& header() const { return m_header; }
  const std::string& path() const { return m_path; }
  app_type* app() const { return m_app; }

 private:
  // A user key: the name cut to 19 units (and before its first 0).
  static std::wstring key_of(const wchar_t* name);
  // to_bytes, telling which users' saved games it left out for room.
  std::string build_bytes(std::vector<s_user_record*>* left_out_for_room);
  // Copies profile.dat as it is to path.kept[.N] before a save leaves out the
  // saved games of these users, with one line naming them; false (and a line)
  // when a file there could not be copied.
  bool keep_file_before_leaving_out(const std::vector<s_user_record*>& left_out) const;

  std::map<std::wstring, std::unique_ptr<s_user_record>> m_users;
  s_user_record* m_current_user = nullptr;  // points into m_users, or null
  std::string m_path;  // data path given to the last load; empty until then
  bool m_damaged = false;  // the last load met bytes the next save would not write back
  app_type* m_app = nullptr;
  s_profile_header m_header;
};

// Keeps the bytes of a damaged player's file beside it under a numbered name
// of their own (path.damaged, path.damaged.2, ...), with one log line under
// subsystem either way; false when no copy could be written.
bool keep_damaged_file(const std::string& path, const void* data, size_t size, const char* subsystem);

// Created by the game application, which owns it; null until then.
extern s_profile_store* g_profile_store;
