// Back on a screen after a box or a question over it, the hover is where the
// pointer rests, before the pointer moves: the button that opened the box lets
// go of its highlight, and the button now under the pointer (if any) shows it.
// The pointer stays where the box's answer was clicked.
#include <gtest/gtest.h>

#include <string>

#include "engine_library/widgets/button.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;

struct return_case {
  const char* name;
  const char* via;        // a control clicked first on the main menu, or null
  const char* home;       // the screen returned to
  const char* opener;     // its button that opens the box
  const char* box;        // the box's screen
  const char* answer;     // the box's button that closes it
  const char* under;      // the home screen's button under the answer, or null
};

// Positions from the demo's menu files: Options' OK lies over the main menu's
// Credits, Credits' OK over Quit, and the delete question's Cancel over no
// button of the user list.
const return_case k_return_cases[] = {
    {"OptionsOk", nullptr, "main_menu", "btn_options", "options_menu", "btn_ok", "btn_credits"},
    {"CreditsOk", nullptr, "main_menu", "btn_credits", "credits_menu", "btn_ok", "btn_quit"},
    {"DeleteQuestionCancel", "btn_profile", "profile_menu", "btn_del", "delete_menu", "btn_cancel", nullptr},
};

class returning_hover : public game_fixture, public ::testing::WithParamInterface<return_case> {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 0, "")));
  }
  e_gui::t_s_button* button_on(const char* screen_name, const char* control) {
    e_gui::t_s_obj* on = screen(screen_name);
    return on ? dynamic_cast<e_gui::t_s_button*>(e_gui::t_s_obj::find_child(on, control)) : nullptr;
  }
};

TEST_P(returning_hover, FollowsThePointerBeforeItMoves) {
  const return_case& c = GetParam();
  log_capture log;
  start_game(true);
  ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
  if (c.via) {
    click(c.via);
    ASSERT_TRUE(wait_for_screen(c.home, 100)) << current_name();
    env->step(60);
  }
  click(c.opener);
  ASSERT_TRUE(wait_for_screen(c.box, 100)) << current_name();
  env->step(60);
  click(c.answer);
  ASSERT_TRUE(wait_for_screen(c.home, 100)) << current_name();
  // No move from here on: the screen and its fades run, and a frame is drawn.
  env->step(60);
  refresh();

  e_gui::t_s_button* opener = button_on(c.home, c.opener);
  ASSERT_NE(opener, nullptr);
  EXPECT_NE(opener->button_state, e_gui::button_state_hover) << c.opener << " kept the hover";
  if (c.under) {
    e_gui::t_s_button* under = button_on(c.home, c.under);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->button_state, e_gui::button_state_hover) << c.under << " under the pointer shows no hover";
  }
  EXPECT_TRUE(no_error_lines(log));
}

INSTANTIATE_TEST_SUITE_P(Screens, returning_hover, ::testing::ValuesIn(k_return_cases),
                         [](const ::testing::TestParamInfo<return_case>& info) { return std::string(info.param.name); });

}  // namespace
