// The user screens in a headless game: the name entry (Latin and Cyrillic names,
// the length cut, empty names, a taken name and back, Enter, the click sound per
// character) and the user list (fill, row click, create, delete, scrolling).
#include <gtest/gtest.h>

#include "engine_library/widgets/edit.h"
#include "engine_library/widgets/list.h"
#include "engine_library/widgets/text.h"
#include "game_shell/screens/menu_main.h"
#include "game_shell/screens/menu_name.h"
#include "game_shell/screens/menu_profile.h"
#include "platform/window.h"
#include "tests/game_shell/screens/menu_fixture.h"

namespace {

using menu_test::menu_screens;

class user_screens : public menu_screens {
 protected:
  e_gui::t_s_edit* name_box() const {
    return static_cast<e_gui::t_s_edit*>(control("name_menu", "edit_name"));
  }
  e_gui::t_s_list* user_list() const {
    return static_cast<e_gui::t_s_list*>(control("profile_menu", "list_users"));
  }
  std::wstring current_user() const {
    const s_user_record* user = store->current_user();
    return user ? std::wstring(user->name_view()) : L"(none)";
  }
  // A click on the list's row i (rows 30 pixels high from the list's top at 200).
  void click_row(int i) { click_at(400, 200 + 30 * i + 15); }
  // Opens the main menu and the user list over it.
  void open_user_list() {
    open("main_menu", new s_menu_main());
    ASSERT_EQ(current_name(), "main_menu");
    click("btn_profile");
    settle();
    ASSERT_EQ(current_name(), "profile_menu");
  }
};

TEST_F(user_screens, NamesInLatinAndCyrillicAreCutTo19AndEachCharacterClicks) {
  // Without a user the main menu asks for a name by itself.
  open("main_menu", new s_menu_main());
  ASSERT_EQ(current_name(), "name_menu");
  ASSERT_NE(name_box(), nullptr);
  // The menu file asks for 40; a user record holds 19.
  EXPECT_EQ(name_box()->max_chars, 19);

  // Every character clicks, a refused one ('!') too.
  for (char16_t unit : {u'A', u'!', u'\u0416'}) {
    click_sound_played();
    type(std::u16string(1, unit));
    EXPECT_TRUE(click_sound_played()) << static_cast<int>(unit);
  }
  EXPECT_EQ(name_box()->text, std::wstring(L"A\u0416"));
  type(u"nna\u0430\u0431\u0432bcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(name_box()->text.size(), 19u);
  EXPECT_EQ(name_box()->text, std::wstring(L"A\u0416nna\u0430\u0431\u0432bcdefghijkl"));

  // Enter confirms without the click sound.
  click_sound_played();
  key_down(platform::vk_return);
  EXPECT_EQ(current_user(), L"A\u0416nna\u0430\u0431\u0432bcdefghijkl");
  EXPECT_EQ(store->current_user()->level, 0);
  EXPECT_FALSE(click_sound_played());
  settle();
  EXPECT_EQ(current_name(), "main_menu");
}

TEST_F(user_screens, EmptyNamesFollowTheCallersRule) {
  // The main menu asks by itself when there is no user: empty accepted.
  open("main_menu", new s_menu_main());
  ASSERT_EQ(current_name(), "name_menu");
  auto* asked = static_cast<s_menu_name*>(current());
  EXPECT_EQ(asked->accept_empty, 1);
  EXPECT_EQ(asked->play_after, 0);
  click("btn_ok");
  settle();
  EXPECT_EQ(current_name(), "main_menu");
  EXPECT_EQ(store->user_count(), 0u);
  // Asked once only: back on the main menu nothing opens again.
  settle();
  EXPECT_EQ(current_name(), "main_menu");

  // "btn_play" without a user refuses an empty name, silently.
  click("btn_play");
  settle();
  ASSERT_EQ(current_name(), "name_menu");
  EXPECT_EQ(static_cast<s_menu_name*>(current())->play_after, 1);
  click_sound_played();
  click("btn_ok");
  settle();
  EXPECT_EQ(current_name(), "name_menu");
  EXPECT_FALSE(click_sound_played());
  // Any other click only clicks.
  click("btn_other");
  EXPECT_TRUE(click_sound_played());
  EXPECT_EQ(current_name(), "name_menu");
}

TEST_F(user_screens, ATakenNameShowsTheNoticeAndKeepsTheText) {
  ASSERT_TRUE(store->create_user(L"Ann"));
  open_user_list();
  click("btn_create_user");
  settle();
  ASSERT_EQ(current_name(), "name_menu");
  type(u"Ann");
  click_sound_played();
  click("btn_ok");
  EXPECT_FALSE(click_sound_played());
  settle();
  ASSERT_EQ(current_name(), "dublicate_menu");
  EXPECT_EQ(store->user_count(), 1u);

  click("btn_ok");
  EXPECT_TRUE(click_sound_played());
  EXPECT_EQ(current_name(), "name_menu");
  settle();
  EXPECT_EQ(screen("dublicate_menu"), nullptr);
  EXPECT_EQ(current_name(), "name_menu");
  EXPECT_EQ(name_box()->text, std::wstring(L"Ann"));

  // The notice again, closed, and Enter on the same name before it has gone:
  // the new notice keeps the focus.
  key_down(platform::vk_return);
  settle();
  ASSERT_EQ(current_name(), "dublicate_menu");
  click("btn_ok");
  ASSERT_EQ(current_name(), "name_menu");
  key_down(platform::vk_return);
  e_gui::t_s_obj* notice = current();
  ASSERT_EQ(current_name(), "dublicate_menu");
  settle();
  EXPECT_EQ(current(), notice);
  click("btn_ok");
  settle();
  ASSERT_EQ(current_name(), "name_menu");

  // Another name then goes through, back to the list, which selects it.
  type(u"a");
  key_down(platform::vk_return);
  settle();
  ASSERT_EQ(current_name(), "profile_menu");
  EXPECT_EQ(menu_test::row_texts(user_list()), (std::vector<std::wstring>{L"Ann", L"Anna"}));
  EXPECT_EQ(user_list()->selected_text(), L"Anna");
  EXPECT_EQ(current_user(), L"Anna");
}

TEST_F(user_screens, TheListChoosesCreatesAndDeletesUsers) {
  for (const wchar_t* name : {L"Cid", L"Ann", L"Bob"}) ASSERT_TRUE(store->create_user(name));
  ASSERT_TRUE(store->select_user(L"Bob"));
  open_user_list();
  // The store's order, whatever the order of creation; the current user selected.
  EXPECT_EQ(menu_test::row_texts(user_list()), (std::vector<std::wstring>{L"Ann", L"Bob", L"Cid"}));
  EXPECT_EQ(user_list()->selected_text(), L"Bob");

  // A row click makes that user current at once, without a click sound.
  click_sound_played();
  click_row(2);
  EXPECT_EQ(current_user(), L"Cid");
  EXPECT_FALSE(click_sound_played());

  // Deleting the current user makes the first remaining one current.
  click("btn_del");
  settle();
  ASSERT_EQ(current_name(), "delete_menu");
  click("btn_delete");
  settle();
  ASSERT_EQ(current_name(), "profile_menu");
  EXPECT_EQ(current_user(), L"Ann");
  EXPECT_EQ(menu_test::row_texts(user_list()), (std::vector<std::wstring>{L"Ann", L"Bob"}));
  EXPECT_EQ(user_list()->selected_text(), L"Ann");

  // "btn_cancel" deletes nothing.
  click("btn_del");
  settle();
  click("btn_cancel");
  settle();
  EXPECT_EQ(store->user_count(), 2u);

  // Down to no user: the last one deleted leaves the list empty.
  for (int i = 0; i < 2; ++i) {
    click("btn_del");
    settle();
    click("btn_delete");
    settle();
  }
  EXPECT_EQ(store->user_count(), 0u);
  EXPECT_EQ(current_user(), L"(none)");
  EXPECT_TRUE(user_list()->rows.empty());
  EXPECT_EQ(user_list()->selected_row, -1);
  // With no row selected, "btn_del" passes an empty name and nothing happens.
  click("btn_del");
  settle();
  click("btn_delete");
  settle();
  EXPECT_EQ(current_name(), "profile_menu");

  // Back on the main menu, which asks for a name once.
  click("btn_ok");
  settle();
  EXPECT_EQ(current_name(), "name_menu");
  click("btn_ok");
  settle();
  EXPECT_EQ(current_name(), "main_menu");
  click("btn_profile");
  settle();
  click("btn_ok");
  settle();
  EXPECT_EQ(current_name(), "main_menu");
}

TEST_F(user_screens, TheWelcomeTextFollowsTheChosenUser) {
  for (const wchar_t* name : {L"Ann", L"Bob"}) ASSERT_TRUE(store->create_user(name));
  open_user_list();
  click_row(0);
  EXPECT_EQ(current_user(), L"Ann");
  click("btn_ok");
  settle();
  ASSERT_EQ(current_name(), "main_menu");
  const auto* welcome = static_cast<s_menu_main*>(current())->welcome_text;
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(welcome->text, L"Hello, Ann");
}

TEST_F(user_screens, ScrollingMovesTheRowsByAtMost30) {
  // Six rows of 30 in a list 90 high: 90 pixels hidden below.
  for (const wchar_t* name : {L"u1", L"u2", L"u3", L"u4", L"u5", L"u6"}) ASSERT_TRUE(store->create_user(name));
  ASSERT_TRUE(store->select_user(L"u1"));
  open_user_list();
  e_gui::t_s_list* list = user_list();
  ASSERT_EQ(list->rows.size(), 6u);
  const float top = list->row_top(0);

  click("btn_up");  // at the top: nothing
  EXPECT_FLOAT_EQ(list->row_top(0), top);
  const float expected[] = {-30.0f, -60.0f, -90.0f, -90.0f};
  for (float shift : expected) {
    click("btn_down");
    EXPECT_FLOAT_EQ(list->row_top(0) - top, shift);
  }
  click("btn_up");
  EXPECT_FLOAT_EQ(list->row_top(0) - top, -60.0f);
}

}  // namespace
