// The profile store: profile.dat reading and writing, the options setters and
// the users. Reads never trust a length or count in the file beyond the bytes
// it holds; writes go through the atomic whole-file write so a failed save
// leaves the previous profile.dat as it was. Touches the app only through its
// windowed flag, renderer, sound manager and cursor manager.
//
// profile.dat, little-endian, no magic:
//   0  int32 user count        4 current user's name, 20 UTF-16LE units
//  44  int32 windowed flag    48 int32 engine-cursor flag
//  52  float32 music volume   56 float32 sound volume
//  60  int32 body length B    64 body: B bytes of user records
// user record: 40-byte name, int32 level, int32 saved-game length S, S bytes.
#include "game_shell/profile_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine_library/app.h"
#include "engine_library/cursor.h"
#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/graph_dx7.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/edit.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/log.h"

s_profile_store* g_profile_store = nullptr;

// The save bounds the whole file: every user it may write, without saved
// games, and one saved game at its budget fit the byte budget, so the current
// user's saved game is always written and no user is ever left out for room.
static_assert(s_profile_store::k_body_offset +
                      content_budgets::k_profile_users.limit * s_profile_store::k_record_bytes +
                      content_budgets::k_saved_game_bytes.limit <=
                  content_budgets::k_profile_file_bytes.limit,
              "the profile's byte budget must hold its users budget and one saved game at its budget");

namespace {

constexpr size_t k_name_bytes = s_user_record::k_name_units * 2;

bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Little-endian fields of the header, read from a buffer of at least 60 bytes.
int32_t get_i32(const unsigned char* p) {
  const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  return static_cast<int32_t>(v);
}

float get_f32(const unsigned char* p) {
  const uint32_t v = static_cast<uint32_t>(get_i32(p));
  float f = 0.0f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

void put_i32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void put_f32(std::string& out, float value) {
  uint32_t v = 0;
  std::memcpy(&v, &value, sizeof v);
  put_i32(out, static_cast<int32_t>(v));
}

// 20 UTF-16LE units into a zero-terminated, zero-filled name: the last unit is
// forced to 0 and everything after the first 0 is ignored.
void get_name(const unsigned char* p, wchar_t (&name)[s_user_record::k_name_units]) {
  bool ended = false;
  for (int i = 0; i < s_user_record::k_name_units; ++i) {
    const auto unit = static_cast<wchar_t>(p[2 * i] | p[2 * i + 1] << 8);
    ended = ended || unit == 0 || i == s_user_record::k_max_name_length;
    name[i] = ended ? 0 : unit;
  }
}

void put_name(std::string& out, const wchar_t (&name)[s_user_record::k_name_units]) {
  for (wchar_t unit : name) {
    const auto u = static_cast<uint32_t>(unit);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>((u >> 8) & 0xFF));
  }
}

void copy_name(wchar_t (&dst)[s_user_record::k_name_units], std::wstring_view src) {
  const size_t n = std::min<size_t>(src.size(), s_user_record::k_max_name_length);
  for (size_t i = 0; i < s_user_record::k_name_units; ++i) dst[i] = i < n ? src[i] : 0;
}

// A volume from the file or a setter: NaN or anything outside 0..1 gives the default.
float checked_volume(float value, float fallback) {
  return std::isnan(value) || value < 0.0f || value > 1.0f ? fallback : value;
}

bool is_flag(int32_t value) { return value == 0 || value == 1; }

// 20 UTF-16LE units holding a name the name box can make: 1 to 19 characters
// it accepts, then the terminator (what follows the terminator is not read).
bool is_typed_name(const unsigned char* p) {
  for (int i = 0; i < s_user_record::k_name_units; ++i) {
    const int unit = p[2 * i] | p[2 * i + 1] << 8;
    if (unit == 0) return i > 0;
    if (!e_gui::t_s_edit::accepts_character(unit)) return false;
  }
  return false;
}

float clamped_volume(float value, float fallback) {
  if (std::isnan(value)) return fallback;
  return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

}  // namespace

bool keep_damaged_file(const std::string& path, const void* data, size_t size, const char* subsystem) {
  std::string kept_as;
  if (!platform::write_numbered_copy(path.c_str(), ".damaged", data, size, &kept_as)) {
    platform::log_line(subsystem, "%s: the damaged file could not be kept",
                       platform::native_path(path).c_str());
    return false;
  }
  platform::log_line(subsystem, "%s: the damaged file is kept as %s", platform::native_path(path).c_str(),
                     kept_as.c_str());
  return true;
}

// [SECTION] user record

s_user_record::s_user_record() = default;
s_user_record::~s_user_record() = default;

void s_user_record::set_name(std::wstring_view value) {
  const size_t end = value.find(L'\0');
  copy_name(name, value.substr(0, end));
}

std::wstring_view s_user_record::name_view() const {
  size_t n = 0;
  while (n < k_max_name_length && name[n] != 0) ++n;
  return {name, n};
}

bool s_user_record::write_progress(s_mem_stream& stream) const {
  const size_t length = has_saved_game() ? saved_game_length : 0;
  bool ok = stream.write_u32(static_cast<uint32_t>(level));
  ok = stream.write_u32(static_cast<uint32_t>(length)) && ok;
  if (length > 0) {
    stream.write_bytes(saved_game->buffer(), length);
    ok = !stream.failed() && ok;
  }
  return ok;
}

bool s_user_record::read_progress(s_mem_stream& stream) {
  drop_saved_game();
  uint32_t raw_level = 0;
  uint32_t raw_length = 0;
  stream.read_u32(raw_level);
  stream.read_u32(raw_length);
  if (stream.failed()) return false;
  const auto read_level = static_cast<int32_t>(raw_level);
  // A level outside 0..20 was never written: the record is misread, not clamped.
  if (read_level < 0 || read_level > k_last_level) return false;
  level = read_level;
  const auto length = static_cast<int32_t>(raw_length);
  if (length == 0) return true;
  if (length < 0 || static_cast<size_t>(length) > stream.capacity() - stream.position()) return false;
  // One byte more than the snapshot, zeroed, as the snapshot reader expects a
  // readable byte after its last string.
  auto snapshot = std::make_unique<s_mem_stream>(static_cast<size_t>(length) + 1, false);
  snapshot->write_bytes(stream.buffer() + stream.position(), static_cast<size_t>(length));
  stream.seek(stream.position() + static_cast<size_t>(length));
  if (snapshot->failed()) return false;
  snapshot->seek(0);
  set_saved_game(std::move(snapshot), static_cast<size_t>(length));
  return true;
}

void s_user_record::drop_saved_game() {
  saved_game.reset();
  saved_game_length = 0;
}

void s_user_record::set_saved_game(std::unique_ptr<s_mem_stream> stream, size_t length) {
  saved_game = std::move(stream);
  saved_game_length = saved_game ? std::min(length, saved_game->capacity()) : 0;
}

// [SECTION] store life

s_profile_store::s_profile_store(app_type* app) : m_app(app) {
  if (m_app) {
    // Alt+Enter reaches the store for as long as it exists.
    m_app->window_mode_setter = [this](bool windowed) { set_windowed(windowed ? 1 : 0); };
  }
}

s_profile_store::~s_profile_store() {
  if (m_app) m_app->window_mode_setter = nullptr;
  if (g_profile_store == this) g_profile_store = nullptr;
  clear_users();
}

// [SECTION] file

bool s_profile_store::load(const char* path) {
  clear_users();
  m_path = path ? path : "";
  // The save folder joins a native prefix and "\" data parts: logs name the
  // file that was really opened.
  const std::string shown = platform::native_path(m_path);
  // A save killed between its temporary file and the rename left that file.
  if (!m_path.empty()) platform::remove_stale_temporaries(m_path.c_str());
  s_file file;
  if (!m_path.empty() && file.open(m_path.c_str(), s_file::mode_read)) {
    // Past its byte budget the profile is not read at all: the defaults stand
    // in, and the file itself moves aside so the next save cannot replace it.
    const size_t bytes = file.size();
    file.close();
    if (!content_budget_allows("PROFILE", shown.c_str(), content_budgets::k_profile_file_bytes, bytes)) {
      std::string kept_as;
      if (platform::move_to_numbered_name(m_path.c_str(), ".damaged", &kept_as)) {
        platform::log_line("PROFILE", "%s: the refused file is kept as %s", shown.c_str(), kept_as.c_str());
      }
      return false;
    }
  }
  if (m_path.empty() || !file.load(m_path.c_str())) {
    platform::log_line("PROFILE", "no profile in %s; the defaults stay", shown.c_str());
    return false;
  }
  const bool found_current = load_from_bytes(file.data(), file.size(), shown.c_str());
  // The next save writes back only the users that could be read: the file as
  // it was is kept beside it first, so nothing the player had is lost for good.
  if (m_damaged) keep_damaged_file(m_path, file.data(), file.size(), "PROFILE");
  return found_current;
}

bool s_profile_store::load_from_bytes(const unsigned char* data, size_t size, const char* name) {
  clear_users();
  m_damaged = false;
  if (!name) name = "";
  if (!data || size == 0) return false;
  if (size < k_header_bytes) {
    // The game never writes less than a header: the defaults stand in, and
    // the bytes are kept as they were.
    platform::log_line("PROFILE", "%s: %zu bytes, shorter than the header; ignored", name, size);
    m_damaged = true;
    return false;
  }

  // [header]
  s_profile_header header;
  header.user_count = get_i32(data);
  get_name(data + 4, header.current_name);
  header.windowed = get_i32(data + 44);
  header.engine_cursor = get_i32(data + 48);
  header.music_volume = checked_volume(get_f32(data + 52), s_profile_header::k_default_music_volume);
  header.sound_volume = checked_volume(get_f32(data + 56), s_profile_header::k_default_sound_volume);
  // Options the options screen could not have set: the defaults stand in, and
  // the file is kept as it was.
  bool options_damaged = false;
  const s_profile_header defaults;
  if (!is_flag(header.windowed)) header.windowed = defaults.windowed;
  if (!is_flag(header.engine_cursor)) header.engine_cursor = defaults.engine_cursor;
  if (header.windowed != get_i32(data + 44) || header.engine_cursor != get_i32(data + 48) ||
      header.music_volume != get_f32(data + 52) || header.sound_volume != get_f32(data + 56)) {
    platform::log_line("PROFILE", "%s: options out of their ranges; the defaults stand in", name);
    options_damaged = true;
  }
  m_header = header;

  // [body] Its length and the count are capped by what the file holds.
  size_t body_length = 0;
  if (size >= k_body_offset) {
    const int32_t claimed = get_i32(data + k_header_bytes);
    body_length = claimed < 0 ? 0 : std::min(static_cast<size_t>(claimed), size - k_body_offset);
  }
  const int32_t count = m_header.user_count < 0 ? 0 : m_header.user_count;
  bool records_damaged = false;
  // More users than the budget: the first ones are read and kept, and the
  // caller keeps the file aside, since the next save would drop the rest.
  const bool users_cut =
      !content_budget_allows("PROFILE", name, content_budgets::k_profile_users, static_cast<uint64_t>(count));
  const int32_t to_read = users_cut ? static_cast<int32_t>(content_budgets::k_profile_users.limit) : count;
  // Saved games past their budget were left out: their users stay.
  bool saved_games_dropped = false;
  if (m_header.user_count < 0) {
    platform::log_line("PROFILE", "%s: a user count of %d; no user is read", name,
                       static_cast<int>(m_header.user_count));
    records_damaged = true;
  }
  s_mem_stream body;
  body.attach(data + (size >= k_body_offset ? k_body_offset : 0), body_length, false);
  for (int32_t i = 0; i < to_read; ++i) {
    if (body.capacity() - body.position() < k_record_bytes) {
      records_damaged = true;
      break;
    }
    // The records have no framing: one length read wrong shifts every record
    // after it. A name the name box could not have typed, or a level outside
    // 0..20, is such a shifted record and ends the reading; it is no user.
    const unsigned char* at = body.buffer() + body.position();
    const int32_t record_level = get_i32(at + k_name_bytes);
    if (!is_typed_name(at) || record_level < 0 || record_level > s_user_record::k_last_level) {
      platform::log_line("PROFILE", "%s: user record %d at body byte %zu is no user (%s)", name,
                         static_cast<int>(i), body.position(),
                         is_typed_name(at) ? "level out of range" : "not a typed name");
      records_damaged = true;
      break;
    }
    auto record = std::make_unique<s_user_record>();
    get_name(at, record->name);
    body.seek(body.position() + k_name_bytes);
    // A saved game past its budget is dropped as a damaged one is: its user
    // stays with the level, and its bytes are stepped over when the file
    // holds them, so the users after it are read as before.
    const int32_t saved_length = get_i32(at + k_name_bytes + 4);
    bool progress_ok = true;
    if (saved_length > 0 && !content_budget_allows("PROFILE", name, content_budgets::k_saved_game_bytes,
                                                   static_cast<uint64_t>(saved_length))) {
      record->level = record_level;
      body.seek(body.position() + 8);
      const size_t left = body.capacity() - body.position();
      progress_ok = static_cast<size_t>(saved_length) <= left;
      if (progress_ok) body.seek(body.position() + static_cast<size_t>(saved_length));
      saved_games_dropped = true;
    } else {
      progress_ok = record->read_progress(body);
    }
    std::wstring key(record->name_view());
    // A repeated name keeps only its first record. The game never writes
    // one twice, so the later record (and its saved game) is kept in the
    // copy of the file.
    if (m_users.find(key) == m_users.end()) {
      m_users.emplace(std::move(key), std::move(record));
    } else {
      platform::log_line("PROFILE", "%s: user record %d repeats the name %s; only the first is kept", name,
                         static_cast<int>(i), platform::utf16_to_utf8(key).c_str());
      records_damaged = true;
    }
    if (!progress_ok) {
      records_damaged = true;
      break;
    }
  }
  // Bytes the records did not take (in the body or after it) would be gone
  // with the next save: the game writes exactly count records and nothing after.
  const size_t unread = body_length - body.position() + (size - std::min(size, k_body_offset + body_length));
  if (!records_damaged && !users_cut && unread > 0) {
    platform::log_line("PROFILE", "%s: %zu bytes after the %d users are not read", name, unread,
                       static_cast<int>(count));
    records_damaged = true;
  }
  m_damaged = options_damaged || records_damaged || users_cut || saved_games_dropped;
  if (records_damaged) {
    platform::log_line("PROFILE", "%s: damaged user records; %zu of %d users kept", name, m_users.size(),
                       static_cast<int>(count));
  }
  m_header.user_count = static_cast<int32_t>(m_users.size());

  // [current user]
  s_user_record* current = find_user(m_header.current_name);
  if (!current) return false;
  m_current_user = current;
  return true;
}

std::string s_profile_store::to_bytes() { return build_bytes(nullptr); }

size_t s_profile_store::room_for_saved_game(const s_user_record& user) const {
  // As build_bytes counts: the records written, then every other saved game
  // it would write (one past its own budget never is).
  const size_t written_users = std::min(m_users.size(), static_cast<size_t>(content_budgets::k_profile_users.limit));
  size_t used = k_body_offset + written_users * k_record_bytes;
  for (const auto& entry : m_users) {
    const s_user_record& other = *entry.second;
    if (&other == &user || !other.has_saved_game()) continue;
    if (other.saved_game_length > content_budgets::k_saved_game_bytes.limit) continue;
    used += other.saved_game_length;
  }
  const size_t budget = content_budgets::k_profile_file_bytes.limit;
  return used >= budget ? 0 : budget - used;
}

std::string s_profile_store::build_bytes(std::vector<s_user_record*>* left_out_for_room) {
  // Nothing is written that the next load would not take whole, and no user is
  // lost for it: the records always fit the file's byte budget, the saved
  // games take what is left, the current user's first.
  const std::string shown = platform::native_path(m_path);
  const size_t users_budget = content_budgets::k_profile_users.limit;
  // More users than the load keeps (a hostile file, or that many typed names):
  // the current user and the first others in the map's order are written.
  const size_t written_users = std::min(m_users.size(), users_budget);
  size_t others_left = written_users - (m_current_user ? 1 : 0);
  if (m_users.size() > users_budget) {
    platform::log_line(
        "PROFILE", "%s: %zu users, past the budget of %zu %s; the first %zu are written, the current user among them",
        shown.c_str(), m_users.size(), users_budget, content_budgets::k_profile_users.what, written_users);
  }
  size_t room = content_budgets::k_profile_file_bytes.limit - k_body_offset - written_users * k_record_bytes;
  // A saved game the load would drop, or one the file has no room left for, is
  // written as none, so the rest of the user's progress still reaches the disk.
  const auto keeps_saved_game = [&](s_user_record& user) {
    if (!user.has_saved_game()) return false;
    const std::string who = platform::utf16_to_utf8(user.name_view());
    if (user.saved_game_length > content_budgets::k_saved_game_bytes.limit) {
      platform::log_line("PROFILE", "%s: the saved game of %s is %zu bytes, past the budget of %llu; it is not written",
                         shown.c_str(), who.c_str(), user.saved_game_length,
                         static_cast<unsigned long long>(content_budgets::k_saved_game_bytes.limit));
      return false;
    }
    if (user.saved_game_length > room) {
      platform::log_line("PROFILE", "%s: the saved game of %s (%zu bytes) does not fit the %llu %s; it is not written",
                         shown.c_str(), who.c_str(), user.saved_game_length,
                         static_cast<unsigned long long>(content_budgets::k_profile_file_bytes.limit),
                         content_budgets::k_profile_file_bytes.what);
      if (left_out_for_room) left_out_for_room->push_back(&user);
      return false;
    }
    room -= user.saved_game_length;
    return true;
  };
  const bool current_keeps = m_current_user && keeps_saved_game(*m_current_user);
  m_header.user_count = static_cast<int32_t>(written_users);
  s_mem_stream body(k_first_body_capacity, true);
  std::string record_name;
  for (const auto& entry : m_users) {
    s_user_record& user = *entry.second;
    const bool is_current = &user == m_current_user;
    if (!is_current) {
      if (others_left == 0) continue;
      --others_left;
    }
    record_name.clear();
    put_name(record_name, user.name);
    body.write_bytes(record_name.data(), record_name.size());
    if (is_current ? current_keeps : keeps_saved_game(user)) {
      user.write_progress(body);
    } else {
      body.write_u32(static_cast<uint32_t>(user.level));
      body.write_u32(0);
    }
  }
  if (body.failed()) return {};

  std::string out;
  out.reserve(k_body_offset + body.position());
  put_i32(out, m_header.user_count);
  put_name(out, m_header.current_name);
  put_i32(out, m_header.windowed);
  put_i32(out, m_header.engine_cursor);
  put_f32(out, m_header.music_volume);
  put_f32(out, m_header.sound_volume);
  put_i32(out, static_cast<int32_t>(body.position()));
  out.append(reinterpret_cast<const char*>(body.buffer()), body.position());
  return out;
}

bool s_profile_store::save() {
  if (m_path.empty()) return false;
  const std::string shown = platform::native_path(m_path);
  std::vector<s_user_record*> left_out;
  const std::string bytes = build_bytes(&left_out);
  if (bytes.size() < k_body_offset) {
    platform::log_always("PROFILE", "%s: the profile could not be built; the old file stays", shown.c_str());
    return false;
  }
  if (!left_out.empty() && !keep_file_before_leaving_out(left_out)) return false;
  if (!write_file_atomically(m_path.c_str(), bytes.data(), bytes.size())) return false;
  // The records now say what the file says, so the next save neither leaves
  // them out again nor keeps another copy for them.
  for (s_user_record* user : left_out) user->drop_saved_game();
  return true;
}

bool s_profile_store::keep_file_before_leaving_out(const std::vector<s_user_record*>& left_out) const {
  const std::string shown = platform::native_path(m_path);
  std::string whose;
  for (const s_user_record* user : left_out) {
    if (!whose.empty()) whose += ", ";
    whose += platform::utf16_to_utf8(user->name_view());
  }
  // Nothing on the disk yet (or an empty file): no saved game of it can be lost.
  if (!platform::path_exists(m_path.c_str())) return true;
  s_file old_file;
  if (old_file.open(m_path.c_str(), s_file::mode_read) && old_file.size() == 0) return true;
  old_file.close();
  std::string kept_as;
  if (!old_file.load(m_path.c_str()) ||
      !platform::write_numbered_copy(m_path.c_str(), ".kept", old_file.data(), old_file.size(), &kept_as)) {
    platform::log_always("PROFILE",
                         "%s: the saved game of %s does not fit, and the file as it was could not be kept; "
                         "nothing is written and the old file stays",
                         shown.c_str(), whose.c_str());
    return false;
  }
  platform::log_always("PROFILE",
                       "%s: the saved game of %s does not fit and is left out; the file as it was is kept as %s",
                       shown.c_str(), whose.c_str(), kept_as.c_str());
  return true;
}

// [SECTION] options

void s_profile_store::apply() {
  set_windowed(m_header.windowed);
  set_sound_volume(m_header.sound_volume);
  set_music_volume(m_header.music_volume);
  set_engine_cursor(m_header.engine_cursor);
}

void s_profile_store::set_windowed(int flag) {
  m_header.windowed = flag;
  if (!m_app) return;
  m_app->windowed = flag != 0 ? 1 : 0;
  e_engine::s_graph* graph = m_app->renderer();
  if (!graph) return;
  if (!graph->set_mode()) platform::log_line("PROFILE", "the renderer could not switch the window mode");
  // The drawing routines emit centre-origin, y-up logical pixels; this
  // projection maps them onto the render target (which has the logical size).
  static constexpr float k_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(graph->world, k_identity, sizeof k_identity);
  std::memcpy(graph->view, k_identity, sizeof k_identity);
  std::memcpy(graph->projection, k_identity, sizeof k_identity);
  e_engine::make_ortho_projection(graph->projection, static_cast<float>(m_app->get_width()),
                                  static_cast<float>(m_app->get_height()), 0.0f, 1.0f);
  // The pointer mapping depends on the mode; the cursor's thread sees it now.
  if (m_app->cursor_mgr) m_app->cursor_mgr->refresh_mapping();
}

void s_profile_store::set_sound_volume(float volume) {
  m_header.sound_volume = clamped_volume(volume, s_profile_header::k_default_sound_volume);
  if (m_app && m_app->sound_mgr) m_app->sound_mgr->set_effects_volume(m_header.sound_volume);
}

void s_profile_store::set_music_volume(float volume) {
  m_header.music_volume = clamped_volume(volume, s_profile_header::k_default_music_volume);
  if (m_app && m_app->sound_mgr) m_app->sound_mgr->set_music_volume(m_header.music_volume);
}

void s_profile_store::set_engine_cursor(int flag) {
  m_header.engine_cursor = flag;
  if (m_app && m_app->cursor_mgr) m_app->cursor_mgr->set_enabled(flag != 0 ? 1 : 0);
}

// [SECTION] users

std::wstring s_profile_store::key_of(const wchar_t* name) {
  if (!name) return {};
  size_t n = 0;
  while (name[n] != 0 && n <= static_cast<size_t>(s_user_record::k_max_name_length)) ++n;
  if (n > static_cast<size_t>(s_user_record::k_max_name_length)) {
    n = s_user_record::k_max_name_length;
    // A pair cut in half would leave an unpaired unit at the end of the name.
    if (is_high_surrogate(name[n - 1])) --n;
  }
  return std::wstring(name, n);
}

s_user_record* s_profile_store::find_user(const wchar_t* name) const {
  const auto it = m_users.find(key_of(name));
  return it == m_users.end() ? nullptr : it->second.get();
}

void s_profile_store::clear_users() {
  m_current_user = nullptr;
  m_users.clear();
}

bool s_profile_store::create_user(const wchar_t* name) {
  std::wstring key = key_of(name);
  if (m_users.find(key) != m_users.end()) return false;
  auto record = std::make_unique<s_user_record>();
  record->set_name(key);
  m_users.emplace(key, std::move(record));
  return select_user(key.c_str());
}

bool s_profile_store::select_user(const wchar_t* name) {
  s_user_record* record = find_user(name);
  if (!record) return false;
  m_current_user = record;
  std::memcpy(m_header.current_name, record->name, sizeof m_header.current_name);
  return true;
}

void s_profile_store::delete_user(const wchar_t* name) {
  const auto it = m_users.find(key_of(name));
  if (it == m_users.end()) return;
  m_current_user = nullptr;
  m_users.erase(it);
  if (!m_users.empty()) select_user(m_users.begin()->second->name);
}
