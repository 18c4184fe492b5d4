// Fuzz target for the profile reader: the input is a whole profile.dat. Every
// user kept fits the bytes it came from and has a name the name box can type,
// the options stay in range, and what the store writes back reads again into
// exactly the same bytes, within the profile's byte budget.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/widgets/edit.h"
#include "fuzz/fuzz_support.h"
#include "game_shell/profile_store.h"

namespace {

using velmora_fuzz::check;

struct user_check {
  const s_profile_store* store;
  size_t input_size;
  size_t saved_bytes;
};

void check_user(user_check* c, const wchar_t* name) {
  const s_user_record* user = c->store->find_user(name);
  check(user != nullptr);
  check(user->name_view().size() <= static_cast<size_t>(s_user_record::k_max_name_length));
  check(user->name[s_user_record::k_max_name_length] == 0);
  // Only names the name box can type become users: a misread record never does.
  check(!user->name_view().empty());
  for (wchar_t unit : user->name_view()) check(e_gui::t_s_edit::accepts_character(unit));
  check(user->level >= 0 && user->level <= s_user_record::k_last_level);
  check(user->saved_game_length <= c->input_size);
  check(user->saved_game_length <= content_budgets::k_saved_game_bytes.limit);
  if (user->saved_game) check(user->saved_game_length <= user->saved_game->capacity());
  c->saved_bytes += user->saved_game_length;
}

void check_store(const s_profile_store& store, bool loaded, size_t size) {
  const s_profile_header& h = store.header();
  check(!std::isnan(h.music_volume) && h.music_volume >= 0.0f && h.music_volume <= 1.0f);
  check(!std::isnan(h.sound_volume) && h.sound_volume >= 0.0f && h.sound_volume <= 1.0f);
  check(h.current_name[s_user_record::k_max_name_length] == 0);
  check((h.windowed == 0 || h.windowed == 1) && (h.engine_cursor == 0 || h.engine_cursor == 1));
  check(loaded == (store.current_user() != nullptr));
  check(static_cast<size_t>(h.user_count) == store.user_count());
  check(store.user_count() <= content_budgets::k_profile_users.limit);
  // Every record takes 48 bytes of the body, plus its saved game.
  const size_t body = size > s_profile_store::k_body_offset ? size - s_profile_store::k_body_offset : 0;
  check(store.user_count() * s_profile_store::k_record_bytes <= body);
  user_check c{&store, size, 0};
  store.enumerate_users<user_check>(check_user, &c);
  check(store.user_count() * s_profile_store::k_record_bytes + c.saved_bytes <= body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();

  s_profile_store store(nullptr);
  const bool loaded = store.load_from_bytes(data, size, "fuzz");
  if (size < s_profile_store::k_header_bytes) {
    check(!loaded && store.user_count() == 0);
    return 0;
  }
  check_store(store, loaded, size);

  // Every user read is written back, and the file stays within its byte
  // budget (the load would move a larger one aside unread).
  const std::string written = store.to_bytes();
  check(written.size() >= s_profile_store::k_body_offset);
  check(written.size() <= content_budgets::k_profile_file_bytes.limit);
  s_profile_store again(nullptr);
  const auto* bytes = reinterpret_cast<const unsigned char*>(written.data());
  const bool reloaded = again.load_from_bytes(bytes, written.size(), "again");
  check(reloaded == loaded);
  check(again.user_count() == store.user_count());
  check_store(again, reloaded, written.size());
  check(again.to_bytes() == written);
  return 0;
}
