// The menu screens' fixture: default menu files, the data files and the input helpers.
#include "tests/game_shell/screens/menu_fixture.h"

#include <cstdio>

#include "engine_library/gui/anim_player.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/font.h"
#include "game_shell/screens/menu_common.h"
#include "platform/audio.h"
#include "platform/window.h"
#include "testkit/ogg_tone.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace menu_test {

namespace {

// Two tracks each: screens use track 0; a screen leaving with delete track 1
// (the slide show) takes the second.
constexpr const char* k_anim_file =
    "<animations cnt=\"3\">"
    "<sequence cnt=\"2\" name=\"show\">"
    "<track cnt=\"2\"><f t=\"0\" c=\"0,255,255,255\" /><f t=\"1\" c=\"255,255,255,255\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" c=\"0,255,255,255\" /><f t=\"1\" c=\"255,255,255,255\" /></track>"
    "</sequence>"
    "<sequence cnt=\"2\" name=\"hide\">"
    "<track cnt=\"2\"><f t=\"0\" c=\"255,255,255,255\" /><f t=\"1\" c=\"0,255,255,255\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" c=\"255,255,255,255\" /><f t=\"1\" c=\"0,255,255,255\" /></track>"
    "</sequence>"
    "<sequence cnt=\"2\" name=\"eye_blink\">"
    "<track cnt=\"2\"><f t=\"0\" c=\"255,255,255,255\" /><f t=\"1\" c=\"255,255,255,255\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" c=\"255,255,255,255\" /><f t=\"1\" c=\"255,255,255,255\" /></track>"
    "</sequence>"
    "</animations>";

// Ascent 6, descent 2; glyphs for 'a' and 'b', the rest falls back.
constexpr const char* k_font_xml =
    "<font img=\"f.tga\" cnt=\"2\" ascent=\"6\" descent=\"2\" leading=\"1\">"
    "<g r=\"0,0,4,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"97\" />"
    "<g r=\"4,0,8,8\" w=\"5\" _o=\"1\" o_=\"1\" code=\"98\" />"
    "</font>";

// Each name here gets an entry in the game description and, through default_menus, a menu file
// under data/menu; the two lists must name the same screens.
const char* const k_screens[] = {
    "main_menu",    "options_menu",   "credits_menu", "exit_menu",      "game_options_menu", "slideshow_menu",
    "game_menu",    "profile_menu",   "name_menu",    "dublicate_menu", "delete_menu",
};

// The count in list_menu comes from std::size(k_screens), 11 here, so adding a screen name keeps
// cnt in step with the entries written after it.
std::string resource_xml() {
  std::string xml = "<game w=\"800\" h=\"600\" name=\"Test\" company=\"Test Company\" product=\"Test Product\">";
  xml += "<list_menu cnt=\"" + std::to_string(std::size(k_screens)) + "\">";
  for (const char* name : k_screens) {
    // The path uses backslashes and leaves off ".xml", while SetUp writes "data/menu/<name>.xml";
    // the test environment must map one onto the other.
    xml += std::string("<menu path=\"data\\menu\\") + name + "\">" + name + "</menu>";
  }
  return xml + "</list_menu></game>";
}

// Gives only each screen's body; SetUp wraps each body with menu_file. Button slots place controls
// on the slot_rect grid, so slot 20 for the eye lands in column 4, row 2, at x 402, y 110.
std::map<std::string, std::string> default_menus() {
  return {
      {"main_menu", "<text font=\"f\" key_text=\"welcome\" rect=\"0,590,0,560,800,590,800,560\" >txt_welcome</text>" +
                        button("btn_play", 0) + button("btn_options", 1) + button("btn_profile", 2) +
                        button("btn_quit", 3) + button("btn_credits", 4) + "<sprite rect=\"" + slot_rect(20) +
                        "\" >eye</sprite>"},
      {"options_menu", "<chkbox rect=\"" + slot_rect(8) + "\" >chk_fullscreen</chkbox>" + "<chkbox rect=\"" +
                           slot_rect(9) + "\" >chk_cursors</chkbox>" +
                           "<progress rect=\"100,300,100,280,300,300,300,280\" >p_sound</progress>" +
                           "<progress rect=\"100,360,100,340,300,360,300,340\" >p_music</progress>" +
                           button("btn_ok", 10)},
      {"credits_menu", button("btn_ok", 0)},
      {"exit_menu", button("btn_exit", 0) + button("btn_cancel", 1)},
      {"game_options_menu", button("btn_continue", 0) + button("btn_replay", 1) + button("btn_save_exit", 2) +
                                button("btn_options", 3)},
      {"slideshow_menu", button("btn_over", 7)},
      {"game_menu", ""},
      {"profile_menu", "<list font=\"f\" height=\"30\" rect=\"300,290,300,200,500,290,500,200\" >list_users</list>" +
                           button("btn_ok", 0) + button("btn_up", 1) + button("btn_down", 2) +
                           button("btn_create_user", 3) + button("btn_del", 4)},
      {"name_menu", "<edit font=\"f\" cnt_chars=\"40\" rect=\"300,240,300,200,500,240,500,200\" >edit_name</edit>" +
                        button("btn_ok", 0) + button("btn_other", 1)},
      {"dublicate_menu", button("btn_ok", 0)},
      {"delete_menu", button("btn_delete", 0) + button("btn_cancel", 1)},
  };
}

std::string utf16le(const std::u16string& units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

}  // namespace

// The grid has 8 columns spaced 98 apart and rows spaced 50 apart, with each cell 90 by 40. For
// example, k = 9 is column 1, row 1, which gives x 108..198 and y 60..100.
std::string slot_rect(int k) {
  const int x0 = 10 + (k % 8) * 98;
  const int y0 = 10 + (k / 8) * 50;
  const int x1 = x0 + 90;
  const int y1 = y0 + 40;
  // Bottom-left, top-left, bottom-right, top-right; y down.
  char rect[128];
  // With k = 9 this writes "108,100,108,60,198,100,198,60"; a larger buffer than needed keeps
  // snprintf from cutting large slot numbers.
  std::snprintf(rect, sizeof rect, "%d,%d,%d,%d,%d,%d,%d,%d", x0, y1, x0, y0, x1, y1, x1, y0);
  return rect;
}

std::string button(const char* name, int k) { return "<button rect=\"" + slot_rect(k) + "\" >" + name + "</button>"; }

// Both animations use track 0 and last 0.1 s, which matches k_anim_steps (10 steps of 10 ms) and
// the settle helper.
std::string menu_file(const std::string& body) {
  return "<menu on_create_anim=\"show\" ctr=\"0\" cdur=\"0.1\" on_del_anim=\"hide\" dtr=\"0\" ddur=\"0.1\" >" + body +
         "</menu>";
}

// m_menus is filled before SetUp runs, so set_menu can still replace a body before SetUp writes
// the files.
menu_screens::menu_screens() : env(resource_xml()), m_menus(default_menus()) {}

// Every data file is written before env.start(), and the animations, font and sounds are loaded
// only after it. A failed ASSERT here ends SetUp early.
void menu_screens::SetUp() {
  for (const auto& [name, body] : m_menus) env.write("data/menu/" + name + ".xml", menu_file(body));
  env.write("data/animation/anim_menu.xml", k_anim_file);
  env.write("data/fonts/f.xml", k_font_xml);
  env.write("data/fonts/f.tga", tools::encode_tga(tools::s_canvas(16, 8, {0xFF, 0xFF, 0xFF, 0xFF}), {32, false, true}));
  const std::string tone = velmora_test::ogg_tone(20.0, 1, 8000);
  for (const char* file : {"btn_clk", "menu", "level"}) env.write(std::string("data/sound/") + file + ".ogg", tone);
  // Tab-separated key/text lines with CRLF line ends. "welcome" maps to "Hello, ", and the main
  // menu adds the user's name after it.
  env.write("data/texts.txt", utf16le(u"\uFEFFgame_title\tTest\r\nwelcome\tHello, \r\n"));
  ASSERT_TRUE(env.start());
  ASSERT_TRUE(env.app().anim_player->load_file("data\\animation\\anim_menu.xml"));
  ASSERT_TRUE(env.app().font_cache->load_font("f"));
  ASSERT_TRUE(env.app().sound_mgr->load_sound(k_click_sound, 0));
  ASSERT_TRUE(env.app().sound_mgr->load_sound(k_menu_music, 1));
  ASSERT_TRUE(env.app().sound_mgr->load_sound(k_level_music, 1));
  // The store is built only after start because it takes the running application. It becomes
  // g_profile_store last, once it has loaded.
  store = std::make_unique<s_profile_store>(&env.app());
  store->load("profile.dat");
  g_profile_store = store.get();
}

void menu_screens::TearDown() {
  // The tree goes first, while the store its screens read still stands.
  if (env.gui()) env.gui()->delete_all();
  // The global is cleared before the store is destroyed, so it never points at a freed store.
  g_profile_store = nullptr;
  store.reset();
}

// For example, 0.5 s rounds to 5 frames: keys at frame 0 and frame 5, each 0.1 s apart, so the
// root plays for 0.5 s.
void menu_screens::write_slide(int number, double seconds) {
  // Two keys 0.1 s per frame apart: the root plays for frames x 0.1 s.
  const int frames = static_cast<int>(seconds * 10.0 + 0.5);
  env.write("data/slide/scene_" + std::to_string(number) + ".xml",
            "<body><object id=\"root\" type=\"dummy\"><animation ftl=\"0.1\"><key frame=\"0\" /><key frame=\"" +
                std::to_string(frames) + "\" /></animation></object></body>");
}

e_gui::t_s_menu* menu_screens::open(const char* name, e_gui::t_s_menu* object) {
  // EXPECT rather than ASSERT lets the caller keep going with the returned pointer. It is the
  // object passed in, so tests can hold it under its own type.
  EXPECT_TRUE(env.app().switch_menu("-1", name, object, false)) << name;
  settle();
  return object;
}

std::string menu_screens::current_name() const {
  const e_gui::t_s_obj* screen = current();
  // "(none)" stands in for no current screen, so tests can compare names without checking for null
  // first.
  return screen ? screen->name : std::string("(none)");
}

e_gui::t_s_obj* menu_screens::screen(const char* name) const { return menu_find_live_screen(env.root(), name); }

e_gui::t_s_obj* menu_screens::control(const char* screen_name, const char* name) const {
  e_gui::t_s_obj* s = screen(screen_name);
  // Returns null when the screen is not live, before looking for the control at all.
  return s ? e_gui::t_s_obj::find_child(s, name) : nullptr;
}

void menu_screens::click_at(int x, int y) {
  // Render states are recomputed only after animation frames; a screen that
  // stands still keeps its last ones, which is what the pointer hits.
  env.gui()->recompute = 1;
  env.app().draw_frame();
  env.mouse_at_logical(platform::wm_mousemove, x, y);
  // Move, press and release each get their own step, so the GUI handles them as three separate
  // inputs. The wait for a settled view stops after 100 steps.
  env.step(1);
  // A press on a view just shown is dropped: wait, as a player does, until it is seen.
  for (int i = 0; i < 100 && !env.app().view_settled(); ++i) env.step(1);
  env.mouse_at_logical(platform::wm_lbuttondown, x, y);
  env.step(1);
  env.mouse_at_logical(platform::wm_lbuttonup, x, y);
  env.step(1);
}

void menu_screens::click(const char* control_name) {
  e_gui::t_s_obj* screen = current();
  // ASSERT in a void helper only returns from click; the test goes on after a failure.
  ASSERT_NE(screen, nullptr) << "no current screen for " << control_name;
  e_gui::t_s_obj* node = e_gui::t_s_obj::find_child(screen, control_name);
  ASSERT_NE(node, nullptr) << control_name << " on " << screen->name;
  const s_corner_quad& q = node->local_quad;
  // Clicks the midpoint of the control's quad as the screen laid it out, not of the rectangle in
  // the menu file.
  click_at(static_cast<int>((q.x1 + q.x2) / 2), static_cast<int>((q.y0 + q.y1) / 2));
}

void menu_screens::type(const std::u16string& units) {
  for (char16_t u : units) {
    // Sends one wm_char and one step per UTF-16 unit, so a test can check the click sound
    // character by character.
    env.post(platform::wm_char, u, 0);
    env.step(1);
  }
}

void menu_screens::key_down(unsigned code) {
  env.key(platform::wm_keydown, code);
  env.step(1);
}

void menu_screens::key_up(unsigned code) {
  env.key(platform::wm_keyup, code);
  env.step(1);
}

bool menu_screens::click_sound_played() {
  // Returns false when the click sound was never loaded.
  s_sound* sound = env.app().sound_mgr->find_sound(k_click_sound);
  if (!sound) return false;
  const bool playing = platform::audio_channel_is_active(sound->stream);
  // Stopping the sound after each check means the next call reports only clicks made since this
  // one.
  env.app().sound_mgr->stop_sound(sound);
  return playing;
}

bool menu_screens::profile_written() const {
  // Only checks that the file exists, not what it holds.
  return std::filesystem::exists(env.content_folder() / "profile.dat");
}

int menu_screens::fade_of(const char* sound) {
  const s_sound* record = env.app().sound_mgr->find_sound(sound);
  // A sound that is not loaded reads as 0, the same as no fade.
  return record ? record->fade.load() : 0;
}

bool menu_screens::is_playing(const char* sound) {
  const s_sound* record = env.app().sound_mgr->find_sound(sound);
  return record && platform::audio_channel_is_active(record->stream);
}

std::vector<std::wstring> row_texts(const e_gui::t_s_list* list) {
  std::vector<std::wstring> texts;
  // A null list gives an empty vector, the same as a list with no rows.
  if (list) {
    for (const auto* row : list->rows) texts.push_back(row->text);
  }
  return texts;
}

}  // namespace menu_test
