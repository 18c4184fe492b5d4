// Tests of the profile store: profile.dat files made byte by byte in code and
// loaded from a temporary folder, the users, the atomic save, and the window
// mode, volumes and engine cursor applied to a headless application.
#include "game_shell/profile_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/cursor.h"
#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/graph_dx7.h"
#include "engine_library/sound.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/window.h"
#include "testkit/profile_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace {

// [byte builders] in testkit/profile_bytes.h.
using velmora_test::header;
using velmora_test::i32;
using velmora_test::profile;
using velmora_test::record;
using velmora_test::record_claiming;

// A saved game with a 0 byte inside it, so nothing can treat it as text.
const std::string k_anna_game("snap\0shot", 9);
const std::string k_boris_game = "\x01\x02\x03\x04\x05";

std::string two_users_profile() {
  return profile(header(2, u"Boris", 1, 0, 0.25f, 1.0f),
                 record(u"Anna", 3, k_anna_game) + record(u"Boris", 20, k_boris_game));
}

std::wstring wide(std::u16string_view units) { return std::wstring(units.begin(), units.end()); }
std::string ascii(std::u16string_view units) { return std::string(units.begin(), units.end()); }

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct expected_user {
  std::u16string name;
  int32_t level;
  std::string saved;  // empty: no saved game
};

std::vector<expected_user> users_of(const s_profile_store& store) {
  std::vector<expected_user> out;
  struct collector {
    const s_profile_store* store;
    std::vector<expected_user>* out;
  } c{&store, &out};
  store.enumerate_users<collector>(
      [](collector* self, const wchar_t* name) {
        const s_user_record* user = self->store->find_user(name);
        expected_user u;
        for (const wchar_t* p = name; *p; ++p) u.name.push_back(static_cast<char16_t>(*p));
        u.level = user->level;
        if (user->has_saved_game()) {
          u.saved.assign(reinterpret_cast<const char*>(user->saved_game->buffer()), user->saved_game_length);
        }
        self->out->push_back(u);
      },
      &c);
  return out;
}

void expect_users(const s_profile_store& store, const std::vector<expected_user>& expected) {
  const std::vector<expected_user> actual = users_of(store);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(actual[i].name == expected[i].name);
    EXPECT_EQ(actual[i].level, expected[i].level);
    EXPECT_EQ(actual[i].saved, expected[i].saved);
  }
}

// [load table]
struct load_case {
  const char* name;
  std::string bytes;
  bool loaded;
  std::vector<expected_user> users;  // in the store's order (by name)
  const char16_t* current;  // null: no user selected
  int32_t windowed;
  float music;
  float sound;
  int32_t saved_count;  // the count that the next save writes
  // The load keeps the file as path.damaged first: the next save would not
  // write back everything it holds.
  bool kept = true;
};

// "U00000", "U00001", ...: names the store lists in the order they were made.
std::u16string numbered_user(uint64_t i) {
  std::u16string name = u"U";
  for (uint64_t step = 10000; step > 0; step /= 10) name.push_back(static_cast<char16_t>(u'0' + i / step % 10));
  return name;
}

// One more user than the budget, the last user within it current; the users
// within it come back, that one selected.
std::pair<std::string, std::vector<expected_user>> users_past_the_budget() {
  const uint64_t budget = content_budgets::k_profile_users.limit;
  std::string body;
  std::vector<expected_user> kept;
  for (uint64_t i = 0; i <= budget; ++i) {
    body += record(numbered_user(i), 2, i == 0 ? k_anna_game : "");
    if (i < budget) kept.push_back({numbered_user(i), 2, i == 0 ? k_anna_game : ""});
  }
  return {profile(header(static_cast<int32_t>(budget + 1), numbered_user(budget - 1), 0, 1, 0.5f, 0.7f), body), kept};
}

std::vector<load_case> load_cases() {
  const std::string full = two_users_profile();
  const auto [many_users, users_kept] = users_past_the_budget();
  static const std::u16string last_kept = numbered_user(content_budgets::k_profile_users.limit - 1);
  const std::string too_large_game(content_budgets::k_saved_game_bytes.limit + 1, 'x');
  const std::vector<expected_user> both = {{u"Anna", 3, k_anna_game}, {u"Boris", 20, k_boris_game}};
  const std::string anna = record(u"Anna", 3, k_anna_game);
  const std::string boris = record(u"Boris", 20, k_boris_game);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      {"two users with saved games", full, true, both, u"Boris", 1, 0.25f, 1.0f, 2, false},
      {"a repeated name keeps its first record",
       profile(header(3, u"Anna", 0, 1, 0.5f, 0.7f), anna + record(u"Anna", 7, "other") + boris),
       true,
       both,
       u"Anna",
       0,
       0.5f,
       0.7f,
       2},
      {"59 bytes are ignored", full.substr(0, 59), false, {}, nullptr, 0, 0.5f, 0.7f, 0},
      {"30 bytes are ignored", full.substr(0, 30), false, {}, nullptr, 0, 0.5f, 0.7f, 0},
      {"a count lower than the records reads that many",
       profile(header(1, u"Anna", 0, 1, 0.5f, 0.7f), anna + boris),
       true,
       {{u"Anna", 3, k_anna_game}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1},
      {"bytes after the body are no user",
       profile(header(1, u"Anna", 0, 1, 0.5f, 0.7f), anna) + "tail",
       true,
       {{u"Anna", 3, k_anna_game}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1},
      {"60 bytes give the header only", full.substr(0, 60), false, {}, nullptr, 1, 0.25f, 1.0f, 0},
      {"63 bytes give the header only", full.substr(0, 63), false, {}, nullptr, 1, 0.25f, 1.0f, 0},
      {"a count larger than the body",
       profile(header(5, u"Anna", 0, 1, 0.5f, 0.7f), anna + boris),
       true,
       both,
       u"Anna",
       0,
       0.5f,
       0.7f,
       2},
      {"a record needs 48 bytes",
       profile(header(2, u"Anna", 0, 1, 0.5f, 0.7f), anna + boris.substr(0, 47)),
       true,
       {{u"Anna", 3, k_anna_game}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1},
      {"a negative count reads no user", profile(header(-1, u"Anna", 0, 1, 0.5f, 0.7f), anna), false, {}, nullptr,
       0, 0.5f, 0.7f, 0},
      {"a body length past the file is capped by it",
       header(1, u"Anna", 0, 1, 0.5f, 0.7f) + i32(100000) + anna,
       true,
       {{u"Anna", 3, k_anna_game}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1,
       false},
      {"a negative body length is empty", header(1, u"Anna", 0, 1, 0.5f, 0.7f) + i32(-4) + anna, false, {}, nullptr,
       0, 0.5f, 0.7f, 0},
      {"a saved-game length past the end keeps the user without it",
       profile(header(3, u"Boris", 0, 1, 0.5f, 0.7f), anna + record_claiming(u"Boris", 4, 1000, "abcd")),
       true,
       {{u"Anna", 3, k_anna_game}, {u"Boris", 4, ""}},
       u"Boris",
       0,
       0.5f,
       0.7f,
       2},
      // Another user's data past a budget costs nobody else their progress;
      // the file is kept as it was, as for any damage.
      {"a saved game past its budget leaves its user without it",
       profile(header(3, u"Boris", 0, 1, 0.5f, 0.7f),
               anna + record(u"Boris", 5, too_large_game) + record(u"Clara", 2, "")),
       true,
       {{u"Anna", 3, k_anna_game}, {u"Boris", 5, ""}, {u"Clara", 2, ""}},
       u"Boris",
       0,
       0.5f,
       0.7f,
       3},
      {"users past the budget keep the ones read before", many_users, true, users_kept,
       last_kept.c_str(), 0, 0.5f, 0.7f, static_cast<int32_t>(users_kept.size())},
      {"a negative saved-game length stops the reading",
       profile(header(3, u"Anna", 0, 1, 0.5f, 0.7f),
               anna + record_claiming(u"Boris", 4, -1, "") + record(u"Clara", 1, "")),
       true,
       {{u"Anna", 3, k_anna_game}, {u"Boris", 4, ""}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       2},
      // The name box makes 1 to 19 letters and digits: any other name is a
      // misread record, never a user, and the users before it stay.
      {"a name without its terminator is no user",
       profile(header(2, u"Anna", 0, 1, 0.5f, 0.7f), anna + record(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, "")),
       true,
       {{u"Anna", 3, k_anna_game}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1},
      {"19 letters and the terminator are a name",
       profile(header(1, u"ABCDEFGHIJKLMNOPQRS", 0, 1, 0.5f, 0.7f), record(u"ABCDEFGHIJKLMNOPQRS", 2, "")),
       true,
       {{u"ABCDEFGHIJKLMNOPQRS", 2, ""}},
       u"ABCDEFGHIJKLMNOPQRS",
       0,
       0.5f,
       0.7f,
       1,
       false},
      {"Cyrillic letters and digits are a name",
       profile(header(1, u"\u0412\u0435\u0440\u04307", 0, 1, 0.5f, 0.7f), record(u"\u0412\u0435\u0440\u04307", 2, "")),
       true,
       {{u"\u0412\u0435\u0440\u04307", 2, ""}},
       u"\u0412\u0435\u0440\u04307",
       0,
       0.5f,
       0.7f,
       1,
       false},
      {"a space is no name", profile(header(1, u"Ann Lee", 0, 1, 0.5f, 0.7f), record(u"Ann Lee", 2, "")), false, {},
       nullptr, 0, 0.5f, 0.7f, 0},
      {"an empty name is no name", profile(header(2, u"Anna", 0, 1, 0.5f, 0.7f), record(u"", 2, "") + anna), false,
       {}, nullptr, 0, 0.5f, 0.7f, 0},
      {"a letter past U+044F is no name",
       profile(header(2, u"Anna", 0, 1, 0.5f, 0.7f), anna + record(u"\u0451\u0436", 2, "")),
       true,
       {{u"Anna", 3, k_anna_game}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1},
      // A saved-game length one byte short: the next record starts one byte
      // late, and its name reads as CJK units ("t" then "B" is U+4274).
      {"a saved-game length one byte short makes up no user",
       profile(header(2, u"Anna", 0, 1, 0.5f, 0.7f), record_claiming(u"Anna", 3, 8, k_anna_game) + boris),
       true,
       {{u"Anna", 3, k_anna_game.substr(0, 8)}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1},
      {"an unknown current name selects nobody",
       profile(header(2, u"Zoe", 0, 1, 0.5f, 0.7f), anna + boris),
       false,
       both,
       nullptr,
       0,
       0.5f,
       0.7f,
       2,
       false},
      {"a level past 20 is no user",
       profile(header(3, u"Anna", 0, 1, 0.5f, 0.7f),
               record(u"Anna", 20, "") + record(u"Boris", 21, "") + record(u"Clara", 1, "")),
       true,
       {{u"Anna", 20, ""}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1},
      {"a negative level is no user",
       profile(header(2, u"Anna", 0, 1, 0.5f, 0.7f), record(u"Boris", -3, "") + record(u"Anna", 1, "")),
       false,
       {},
       nullptr,
       0,
       0.5f,
       0.7f,
       0},
      {"window and cursor flags other than 0 and 1 become the defaults",
       profile(header(1, u"Anna", 2, -1, 0.5f, 0.7f), record(u"Anna", 0, "")),
       true,
       {{u"Anna", 0, ""}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1},
      {"NaN and out-of-range volumes become the defaults",
       profile(header(1, u"Anna", 0, 1, nan, 1.5f), record(u"Anna", 0, "")),
       true,
       {{u"Anna", 0, ""}},
       u"Anna",
       0,
       0.5f,
       0.7f,
       1},
      {"a negative volume becomes the default",
       profile(header(1, u"Anna", 0, 1, -0.25f, 0.0f), record(u"Anna", 0, "")),
       true,
       {{u"Anna", 0, ""}},
       u"Anna",
       0,
       0.5f,
       0.0f,
       1},
  };
}

TEST(profile_store_load, files_made_in_code) {
  velmora_test::log_capture quiet;
  velmora_test::temp_dir folder;
  for (const load_case& c : load_cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write("profile.dat", c.bytes);
    s_profile_store store(nullptr);
    EXPECT_EQ(store.load(path.c_str()), c.loaded);
    expect_users(store, c.users);
    EXPECT_EQ(std::filesystem::exists(path + ".damaged"), c.kept);
    if (c.kept) {
      EXPECT_EQ(read_bytes(path + ".damaged"), c.bytes);
    }
    std::filesystem::remove(path + ".damaged");
    if (c.current) {
      ASSERT_NE(store.current_user(), nullptr);
      EXPECT_EQ(store.current_user()->name_view(), wide(c.current));
    } else {
      EXPECT_EQ(store.current_user(), nullptr);
    }
    EXPECT_EQ(store.header().windowed, c.windowed);
    EXPECT_EQ(store.header().music_volume, c.music);
    EXPECT_EQ(store.header().sound_volume, c.sound);

    // Whatever was loaded survives the next save and load unchanged.
    ASSERT_TRUE(store.save());
    const std::string saved = read_bytes(path);
    ASSERT_GE(saved.size(), 64u);
    EXPECT_EQ(saved.substr(0, 4), i32(c.saved_count));
    s_profile_store again(nullptr);
    EXPECT_EQ(again.load(path.c_str()), c.loaded);
    expect_users(again, c.users);
    EXPECT_EQ(again.current_user() != nullptr, c.current != nullptr);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged")) << "what the game writes is whole";
  }
}

TEST(profile_store_load, round_trip_is_byte_for_byte) {
  velmora_test::temp_dir folder;
  const std::string bytes = two_users_profile();
  const std::string path = folder.write("profile.dat", bytes);
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.load(path.c_str()));
  EXPECT_EQ(store.header().user_count, 2);
  ASSERT_TRUE(store.save());
  EXPECT_EQ(read_bytes(path), bytes);

  // A repeated name: the save writes the lower count and only the first
  // record, once the file is kept beside it with a line saying why.
  const std::string anna = record(u"Anna", 3, k_anna_game);
  const std::string boris = record(u"Boris", 20, k_boris_game);
  folder.write("profile.dat", profile(header(3, u"Anna", 0, 1, 0.5f, 0.7f), anna + anna + boris));
  velmora_test::log_capture log;
  ASSERT_TRUE(store.load(path.c_str()));
  EXPECT_TRUE(log.contains("record 1 repeats the name Anna"));
  EXPECT_TRUE(log.contains("kept as"));
  ASSERT_TRUE(store.save());
  EXPECT_EQ(read_bytes(path), profile(header(2, u"Anna", 0, 1, 0.5f, 0.7f), anna + boris));
}

TEST(profile_store_load, missing_file_keeps_the_defaults) {
  velmora_test::log_capture log;
  velmora_test::temp_dir folder;
  s_profile_store store(nullptr);
  EXPECT_FALSE(store.load((folder.path() / "profile.dat").string().c_str()));
  EXPECT_EQ(store.user_count(), 0u);
  EXPECT_EQ(store.header().windowed, 0);
  EXPECT_EQ(store.header().engine_cursor, 1);
  EXPECT_EQ(store.header().music_volume, 0.5f);
  EXPECT_EQ(store.header().sound_volume, 0.7f);
  EXPECT_TRUE(log.contains("profile.dat"));
  // The path is remembered, so quitting writes a first profile.dat there.
  ASSERT_TRUE(store.create_user(L"Anna"));
  ASSERT_TRUE(store.save());
  EXPECT_EQ(read_bytes(folder.path() / "profile.dat"),
            profile(header(1, u"Anna", 0, 1, 0.5f, 0.7f), record(u"Anna", 0, "")));
}

// [users]
TEST(profile_store_users, create_select_delete) {
  s_profile_store store(nullptr);
  EXPECT_TRUE(store.create_user(L"Boris"));
  EXPECT_TRUE(store.create_user(L"Anna"));
  EXPECT_FALSE(store.create_user(L"Anna"));
  EXPECT_EQ(store.current_user()->name_view(), L"Anna");
  EXPECT_FALSE(store.select_user(L"Clara"));
  EXPECT_EQ(store.current_user()->name_view(), L"Anna");
  EXPECT_TRUE(store.select_user(L"Boris"));
  EXPECT_EQ(std::wstring_view(store.header().current_name), L"Boris");

  // Deleting the current user selects the first one left.
  store.delete_user(L"Boris");
  ASSERT_NE(store.current_user(), nullptr);
  EXPECT_EQ(store.current_user()->name_view(), L"Anna");
  store.delete_user(L"Nobody");
  EXPECT_EQ(store.user_count(), 1u);
}

TEST(profile_store_users, deleting_the_last_user_selects_nobody_after_reload) {
  velmora_test::log_capture quiet;
  velmora_test::temp_dir folder;
  const std::string path = folder.write("profile.dat", two_users_profile());
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.load(path.c_str()));
  store.delete_user(L"Anna");
  store.delete_user(L"Boris");
  EXPECT_EQ(store.current_user(), nullptr);
  EXPECT_EQ(store.user_count(), 0u);
  EXPECT_EQ(std::wstring_view(store.header().current_name), L"Boris");
  ASSERT_TRUE(store.save());
  EXPECT_EQ(read_bytes(path), profile(header(0, u"Boris", 1, 0, 0.25f, 1.0f), ""));
  EXPECT_FALSE(store.load(path.c_str()));
  EXPECT_EQ(store.current_user(), nullptr);
}

TEST(profile_store_users, long_names_are_cut_to_19_units_before_they_become_keys) {
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.create_user(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_EQ(store.current_user()->name_view(), L"ABCDEFGHIJKLMNOPQRS");
  // The same first 19 units name the same user.
  EXPECT_FALSE(store.create_user(L"ABCDEFGHIJKLMNOPQRS-other"));
  EXPECT_NE(store.find_user(L"ABCDEFGHIJKLMNOPQRSxyz"), nullptr);
  // A pair of surrogates is never split: 18 units and U+1F600 keep 18.
  std::wstring pair_at_the_cut(18, L'a');
  pair_at_the_cut += {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  ASSERT_TRUE(store.create_user(pair_at_the_cut.c_str()));
  EXPECT_EQ(store.current_user()->name_view(), std::wstring(18, L'a'));
  EXPECT_EQ(store.user_count(), 2u);
}

TEST(profile_store_users, saved_game_keeps_its_own_length) {
  // A writer's stream is larger than its content and its position is wherever
  // the writer left it: only the given length is written.
  velmora_test::temp_dir folder;
  const std::string path = folder.write("profile.dat", "");
  s_profile_store store(nullptr);
  store.load(path.c_str());
  ASSERT_TRUE(store.create_user(L"Anna"));
  auto snapshot = std::make_unique<s_mem_stream>(1000, true);
  snapshot->write_bytes("abc", 3);
  snapshot->seek(0);
  store.current_user()->set_saved_game(std::move(snapshot), 3);
  ASSERT_TRUE(store.save());
  EXPECT_EQ(read_bytes(path), profile(header(1, u"Anna", 0, 1, 0.5f, 0.7f), record(u"Anna", 0, "abc")));
  store.current_user()->drop_saved_game();
  EXPECT_FALSE(store.current_user()->has_saved_game());
}

// [atomic save]
TEST(profile_store_save, a_failing_write_leaves_the_old_file) {
  velmora_test::log_capture log;
  velmora_test::temp_dir folder;
  const std::string old_bytes = two_users_profile();
  const std::string path = folder.write("profile.dat", old_bytes);
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.load(path.c_str()));
  ASSERT_TRUE(store.create_user(L"Clara"));

  platform::set_atomic_write_limit(70);  // the disk fills up inside the body
  const bool saved = store.save();
  platform::set_atomic_write_limit(-1);
  EXPECT_FALSE(saved);
  EXPECT_EQ(read_bytes(path), old_bytes);
  EXPECT_TRUE(log.contains("profile.dat"));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);

  ASSERT_TRUE(store.save());
  EXPECT_EQ(read_bytes(path).substr(0, 4), i32(3));
}

// The save never writes what its own load would not take whole.
TEST(profile_store_save, nothing_past_a_budget_is_written) {
  velmora_test::temp_dir folder;
  const std::string old_bytes = two_users_profile();
  const std::string path = folder.write("profile.dat", old_bytes);
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.load(path.c_str()));

  // A saved game past its budget: its user is written with the level and
  // without it, the others as they were.
  const size_t budget = content_budgets::k_saved_game_bytes.limit;
  auto large = std::make_unique<s_mem_stream>(budget + 1, false);
  large->write_bytes(std::string(budget + 1, 'x').data(), budget + 1);
  store.find_user(L"Anna")->set_saved_game(std::move(large), budget + 1);
  {
    velmora_test::log_capture log;
    ASSERT_TRUE(store.save());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Anna")) << log.lines()[0];
    EXPECT_TRUE(log.contains("not written")) << log.lines()[0];
  }
  s_profile_store reread(nullptr);
  {
    velmora_test::log_capture log;
    ASSERT_TRUE(reread.load(path.c_str()));
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
  }
  expect_users(reread, {{u"Anna", 3, ""}, {u"Boris", 20, k_boris_game}});
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}

// The save bounds the whole file by its byte budget and never leaves a user
// out for room: saved games fill what the records leave, the current user's
// first; past the users budget the current user is among those written.
TEST(profile_store_save, every_user_is_written_and_the_file_stays_within_its_bytes) {
  const size_t game_budget = content_budgets::k_saved_game_bytes.limit;
  const size_t file_budget = content_budgets::k_profile_file_bytes.limit;
  const size_t users_budget = content_budgets::k_profile_users.limit;
  // Saved games at their budget that fit beside 70 records.
  const size_t fitting =
      (file_budget - s_profile_store::k_body_offset - 70 * s_profile_store::k_record_bytes) / game_budget;
  const struct {
    const char* what;
    size_t users;
    size_t with_game;  // the first users in the map's order, and the current user, have a saved game
    size_t game_bytes;
    size_t written;        // users written: the current user and the first others
    size_t games_written;  // the current user's, and the first others'
    size_t lines;
  } cases[] = {
      {"a 64th user", 64, 1, 9, 64, 2, 0},
      {"saved games past the file's bytes", 70, 70, game_budget, 70, fitting, 70 - fitting},
      {"a user past the users budget", users_budget + 1, 1, 9, users_budget, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    velmora_test::temp_dir folder;
    const std::string path = (folder.path() / "profile.dat").string();
    s_profile_store store(nullptr);
    EXPECT_FALSE(store.load(path.c_str()));
    for (size_t i = 0; i < c.users; ++i) ASSERT_TRUE(store.create_user(wide(numbered_user(i)).c_str()));
    const std::u16string current = numbered_user(c.users - 1);
    const auto give_game = [&](const std::u16string& name) {
      auto game = std::make_unique<s_mem_stream>(c.game_bytes, false);
      game->write_bytes(std::string(c.game_bytes, 'g').data(), c.game_bytes);
      store.find_user(wide(name).c_str())->set_saved_game(std::move(game), c.game_bytes);
    };
    for (size_t i = 0; i < c.with_game; ++i) give_game(numbered_user(i));
    give_game(current);
    // The last user made is current: the map's order would reach it last.
    ASSERT_EQ(store.current_user()->name_view(), wide(current));
    {
      velmora_test::log_capture log;
      ASSERT_TRUE(store.save());
      EXPECT_EQ(log.lines().size(), c.lines);
      if (c.lines == 1) EXPECT_TRUE(log.contains(content_budgets::k_profile_users.what));
      if (c.with_game > c.games_written) {
        // Each line names the user whose saved game stays out.
        EXPECT_TRUE(log.contains(ascii(numbered_user(c.games_written - 1))));
        EXPECT_TRUE(log.contains(ascii(numbered_user(c.users - 2))));
      }
    }
    EXPECT_LE(std::filesystem::file_size(path), file_budget);

    s_profile_store reread(nullptr);
    {
      velmora_test::log_capture log;
      ASSERT_TRUE(reread.load(path.c_str()));
      EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    ASSERT_EQ(reread.user_count(), c.written);
    ASSERT_EQ(reread.current_user()->name_view(), wide(current));
    EXPECT_TRUE(reread.current_user()->has_saved_game());
    size_t games = 0;
    for (size_t i = 0; i < c.written - 1; ++i) {
      const s_user_record* user = reread.find_user(wide(numbered_user(i)).c_str());
      ASSERT_NE(user, nullptr) << i;
      // The others' saved games that fit are the first ones in the map's order.
      EXPECT_EQ(user->has_saved_game(), i + 1 < c.games_written) << i;
      games += user->has_saved_game() ? 1 : 0;
    }
    EXPECT_EQ(games + 1, c.games_written);
    if (c.users > c.written) EXPECT_EQ(reread.find_user(wide(numbered_user(c.written - 1)).c_str()), nullptr);
  }
}

// A profile just under its byte budget, as players fill it: 18 users with
// saved games of 900,000 bytes, one ("Small", last in the store's order) with
// 575,192, and the current user ("Anna") without one; 1,000 bytes are left.
struct near_full_profile {
  static constexpr size_t k_big = 900'000;
  static constexpr size_t k_small = 575'192;
  static constexpr size_t k_users = 20;
  static std::u16string big(size_t i) { return u"Big" + std::u16string(1, u'A' + static_cast<char16_t>(i)); }
  static std::string bytes() {
    std::string body = record(u"Anna", 5, "");
    for (size_t i = 0; i < 18; ++i) body += record(big(i), 3, std::string(k_big, static_cast<char>('a' + i)));
    body += record(u"Small", 7, std::string(k_small, 's'));
    return profile(header(static_cast<int32_t>(k_users), u"Anna", 1, 1, 0.5f, 0.7f), body);
  }
  static size_t room() {
    return content_budgets::k_profile_file_bytes.limit - s_profile_store::k_body_offset -
           k_users * s_profile_store::k_record_bytes - 18 * k_big - k_small;
  }
};

void give_game(s_user_record* user, size_t bytes, char fill) {
  auto game = std::make_unique<s_mem_stream>(bytes, false);
  game->write_bytes(std::string(bytes, fill).data(), bytes);
  user->set_saved_game(std::move(game), bytes);
}

// A save never drops a saved game the file holds without keeping that file:
// what fits is written; a saved game set past the room (as a quit's snapshot
// would be) leaves the last one out only after the old file is kept as
// profile.dat.kept; when that copy cannot be written nothing is.
TEST(profile_store_save, a_saved_game_the_file_holds_is_never_dropped_without_a_copy) {
  ASSERT_EQ(near_full_profile::room(), 1000u) << "the fixture's arithmetic";
  const struct {
    const char* what;
    size_t anna_bytes;
    long long write_limit;  // -1: the disk takes everything
    bool left_out;          // the save had to leave Small's saved game out
    bool saved;
    bool small_written;
    bool kept;
  } cases[] = {
      {"a saved game that fills the room exactly", 1000, -1, false, true, true, false},
      {"one byte past the room", 1001, -1, true, true, false, true},
      {"one byte past the room, no copy can be written", 1001, 4096, true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    velmora_test::temp_dir folder;
    const std::string old_bytes = near_full_profile::bytes();
    const std::string path = folder.write("profile.dat", old_bytes);
    s_profile_store store(nullptr);
    ASSERT_TRUE(store.load(path.c_str()));
    EXPECT_EQ(store.room_for_saved_game(*store.current_user()), near_full_profile::room());
    EXPECT_EQ(store.room_for_saved_game(*store.find_user(L"Small")),
              near_full_profile::room() + near_full_profile::k_small);
    give_game(store.current_user(), c.anna_bytes, 'A');
    velmora_test::log_capture log;
    platform::set_atomic_write_limit(c.write_limit);
    const bool saved = store.save();
    platform::set_atomic_write_limit(-1);
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(std::filesystem::exists(path + ".kept"), c.kept);
    if (c.kept) EXPECT_EQ(read_bytes(path + ".kept"), old_bytes);
    if (!c.saved) EXPECT_EQ(read_bytes(path), old_bytes);
    if (!c.left_out) EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    if (c.kept) {
      EXPECT_TRUE(log.contains(path +
                               ": the saved game of Small does not fit and is left out; the file as it was is "
                               "kept as " +
                               path + ".kept"));
    }
    if (c.left_out && !c.saved) {
      EXPECT_TRUE(log.contains(path + ": the saved game of Small does not fit, and the file as it was could not be "
                                      "kept; nothing is written and the old file stays"));
    }
    EXPECT_EQ(store.find_user(L"Small")->has_saved_game(), !c.kept);

    s_profile_store reread(nullptr);
    ASSERT_TRUE(reread.load(path.c_str()));
    EXPECT_EQ(reread.user_count(), near_full_profile::k_users);
    for (size_t i = 0; i < 18; ++i) {
      const s_user_record* big = reread.find_user(wide(near_full_profile::big(i)).c_str());
      ASSERT_NE(big, nullptr);
      EXPECT_EQ(big->saved_game_length, near_full_profile::k_big) << i;
    }
    EXPECT_EQ(reread.find_user(L"Small")->has_saved_game(), c.small_written);
    EXPECT_EQ(reread.current_user()->saved_game_length, c.saved ? c.anna_bytes : 0u);
    if (c.kept) {
      // The user left out has none now, as the file says: the next save keeps
      // no second copy.
      ASSERT_TRUE(store.save());
      EXPECT_FALSE(std::filesystem::exists(path + ".kept.2"));
    }
  }
}

// Whatever the creation mask is when the save runs, profile.dat and the copies
// beside it can be read and written by their owner; the bits the mask leaves
// for the others stay as the mask says.
TEST(profile_store_save, the_file_stays_the_owners_whatever_the_mask) {
  const struct {
    mode_t mask;
    unsigned mode;
  } cases[] = {{0777, 0600}, {0277, 0600}, {0077, 0600}, {0022, 0644}, {0, 0644}};
  const std::string damaged = profile(header(1, u"Anna", 0, 1, 0.5f, 0.7f), record(u"Anna", 3, k_anna_game) + "xy");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    velmora_test::temp_dir folder;
    const std::string path = folder.write("profile.dat", damaged);
    s_profile_store store(nullptr);
    const mode_t previous = ::umask(c.mask);
    ASSERT_TRUE(store.load(path.c_str()));  // keeps the damaged file as profile.dat.damaged
    ASSERT_TRUE(store.create_user(L"Boris"));
    const bool saved = store.save();
    ::umask(previous);
    ASSERT_TRUE(saved);
    for (const std::string& file : {path, path + ".damaged"}) {
      SCOPED_TRACE(file);
      EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(file).permissions()), c.mode);
    }
    s_profile_store reread(nullptr);
    ASSERT_TRUE(reread.load(path.c_str()));
    EXPECT_EQ(reread.user_count(), 2u);
  }
}

TEST(profile_store_save, a_damaged_file_is_kept_beside_the_one_saved_over_it) {
  velmora_test::log_capture log;
  velmora_test::temp_dir folder;
  // Boris claims a saved game past the end: he is kept without it, and reading stops.
  const std::string damaged = profile(header(2, u"Anna", 0, 1, 0.5f, 0.7f),
                                      record(u"Anna", 3, k_anna_game) + record_claiming(u"Boris", 1, 999, "xy"));
  const std::string path = folder.write("profile.dat", damaged);
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.load(path.c_str()));
  ASSERT_TRUE(store.save());
  EXPECT_EQ(read_bytes(path + ".damaged"), damaged);
  EXPECT_NE(read_bytes(path), damaged);

  // A later damage gets a copy of its own: the first one stays as it was.
  const std::string other = profile(header(1, u"Anna", 0, 1, 0.5f, 0.7f), record(u"Anna", 30, ""));
  folder.write("profile.dat", other);
  EXPECT_FALSE(store.load(path.c_str())) << "level 30 makes Anna's record no user";
  EXPECT_EQ(read_bytes(path + ".damaged"), damaged);
  EXPECT_EQ(read_bytes(path + ".damaged.2"), other);
  // The same damaged bytes again (the game ended before it saved) are kept once.
  EXPECT_FALSE(store.load(path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged.3"));

  // A copy that cannot be written is said so; the load itself goes on.
  const std::string third = profile(header(1, u"Anna", 7, 1, 0.5f, 0.7f), record(u"Anna", 1, ""));
  folder.write("profile.dat", third);
  platform::set_atomic_write_limit(10);
  const bool loaded = store.load(path.c_str());
  platform::set_atomic_write_limit(-1);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(log.contains("could not be kept"));
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged.3"));

  // A sound file leaves no copy.
  const std::string good_path = folder.write("good/profile.dat", two_users_profile());
  ASSERT_TRUE(store.load(good_path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(good_path + ".damaged"));
}

TEST(profile_store_save, temporary_files_of_dead_writers_are_removed_at_load) {
  velmora_test::log_capture log;
  velmora_test::temp_dir folder;
  const std::string path = folder.write("profile.dat", two_users_profile());
  // A process that has ended and been reaped: its pid names no process now.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(::getppid());
  folder.write("profile.dat.tmp." + dead, "half a profile");
  folder.write("profile.dat.damaged.tmp." + dead, "half a copy");
  folder.write("profile.dat.tmp." + alive, "still being written");
  folder.write("other.dat.tmp." + dead, "not ours");
  folder.write("profile.dat.tmp.12ab", "no pid");
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.load(path.c_str()));
  const auto there = [&](const std::string& name) { return std::filesystem::exists(folder.path() / name); };
  EXPECT_FALSE(there("profile.dat.tmp." + dead));
  EXPECT_FALSE(there("profile.dat.damaged.tmp." + dead));
  EXPECT_TRUE(there("profile.dat.tmp." + alive));
  EXPECT_TRUE(there("other.dat.tmp." + dead));
  EXPECT_TRUE(there("profile.dat.tmp.12ab"));
  EXPECT_TRUE(log.contains("never finished"));
  EXPECT_EQ(store.user_count(), 2u);
}

TEST(profile_store_save, logs_name_the_native_file_that_was_opened) {
  velmora_test::temp_dir folder;
  // The save folder as the start builds it: a native prefix, then "\" parts.
  const std::string save_folder = folder.path().string() + "\\Velmora Studio\\Velmora\\";
  const std::string native = folder.path().string() + "/Velmora Studio/Velmora/profile.dat";
  s_profile_store store(nullptr);
  {
    velmora_test::log_capture log;
    EXPECT_FALSE(store.load((save_folder + "profile.dat").c_str()));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "PROFILE: no profile in " + native + "; the defaults stay");
  }
  folder.write("Velmora Studio/Velmora/profile.dat",
               profile(header(2, u"Anna", 0, 1, 0.5f, 0.7f), record(u"Anna", 3, k_anna_game) + "xy"));
  velmora_test::log_capture log;
  ASSERT_TRUE(store.load((save_folder + "profile.dat").c_str()));
  ASSERT_FALSE(log.lines().empty());
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find('\\'), std::string::npos) << line;
    EXPECT_NE(line.find(native), std::string::npos) << line;
  }
}

TEST(profile_store_save, nothing_is_written_without_a_loaded_path) {
  s_profile_store store(nullptr);
  ASSERT_TRUE(store.create_user(L"Anna"));
  EXPECT_FALSE(store.save());
}

// [applying to the application]
class profile_store_app : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_screen_size_override(1920, 1080);
    ASSERT_TRUE(env.start());
    if (!env.app().sound_mgr) {
      own_sound = std::make_unique<s_sound_mgr>();
      env.app().sound_mgr = own_sound.get();
    }
    if (!env.app().cursor_mgr) {
      own_cursor = std::make_unique<e_cursor::s_cursor_mgr>();
      env.app().cursor_mgr = own_cursor.get();
    }
    store = std::make_unique<s_profile_store>(&env.app());
  }
  void TearDown() override {
    store.reset();
    if (own_sound) env.app().sound_mgr = nullptr;
    if (own_cursor) env.app().cursor_mgr = nullptr;
    platform::set_screen_size_override(0, 0);
  }

  e_engine::s_graph_dx7& graph() { return *env.app().renderer(); }
  bool full_screen() { return env.app().window->is_fullscreen(); }

  void expect_transforms() {
    // World and view identity; projection: 2/800, 2/600, depth 0..1 gives 1 and 0.
    for (int k = 0; k < 16; ++k) {
      const float identity = k % 5 == 0 ? 1.0f : 0.0f;
      EXPECT_EQ(graph().world[k], identity) << k;
      EXPECT_EQ(graph().view[k], identity) << k;
    }
    const float projection[16] = {2.0f / 800, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(graph().projection[k], projection[k]) << k;
  }

  velmora_test::log_capture quiet;
  velmora_test::test_env env;
  std::unique_ptr<s_sound_mgr> own_sound;
  std::unique_ptr<e_cursor::s_cursor_mgr> own_cursor;
  std::unique_ptr<s_profile_store> store;
};

TEST_F(profile_store_app, apply_sets_mode_volumes_and_cursor) {
  // The defaults: full screen, engine cursor on, music 0.5, effects 0.7.
  ASSERT_EQ(env.app().windowed, 1);
  store->apply();
  EXPECT_EQ(env.app().windowed, 0);
  EXPECT_FLOAT_EQ(env.app().sound_mgr->get_music_volume(), 0.5f);
  EXPECT_FLOAT_EQ(env.app().sound_mgr->get_effects_volume(), 0.7f);
  EXPECT_EQ(env.app().cursor_mgr->is_enabled(), 1);
  expect_transforms();

  store->set_music_volume(2.0f);
  store->set_sound_volume(-1.0f);
  store->set_engine_cursor(0);
  EXPECT_EQ(store->header().music_volume, 1.0f);
  EXPECT_EQ(store->header().sound_volume, 0.0f);
  EXPECT_FLOAT_EQ(env.app().sound_mgr->get_music_volume(), 1.0f);
  EXPECT_FLOAT_EQ(env.app().sound_mgr->get_effects_volume(), 0.0f);
  EXPECT_EQ(env.app().cursor_mgr->is_enabled(), 0);

  if (!full_screen()) GTEST_SKIP() << "the video driver refused full screen";
  // 800 x 600 on a 16:9 desktop: 1080 * 4 / 3 = 1440 wide, bars of 240.
  EXPECT_EQ(graph().viewport_x, 240);
  EXPECT_EQ(graph().viewport_width, 1440);
  EXPECT_EQ(graph().viewport_height, 1080);
}

TEST_F(profile_store_app, alt_enter_toggles_through_the_store) {
  store->set_windowed(1);
  ASSERT_EQ(env.app().windowed, 1);
  graph().world[3] = 5.0f;
  graph().projection[0] = 0.0f;

  env.key(platform::wm_syskeydown, platform::vk_return);
  env.step();
  EXPECT_EQ(env.app().windowed, 0);
  EXPECT_EQ(store->header().windowed, 0);
  expect_transforms();
  if (full_screen()) {
    EXPECT_EQ(graph().viewport_x, 240);
  }

  env.key(platform::wm_syskeydown, platform::vk_return);
  env.step();
  EXPECT_EQ(env.app().windowed, 1);
  EXPECT_EQ(store->header().windowed, 1);
  EXPECT_FALSE(full_screen());
  EXPECT_EQ(graph().viewport_x, 0);
  EXPECT_EQ(graph().viewport_width, 800);
  EXPECT_EQ(graph().display_width, 800);
  expect_transforms();
}

TEST_F(profile_store_app, the_setter_leaves_with_the_store) {
  store.reset();
  EXPECT_FALSE(env.app().window_mode_setter);
  env.key(platform::wm_syskeydown, platform::vk_return);
  env.step();
  EXPECT_EQ(env.app().windowed, 1);
}

}  // namespace
