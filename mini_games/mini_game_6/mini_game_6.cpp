// The swinging-hook game: its speeds, the registration of objects and hook,
// the shot on a click, the counter text and the win test. The hook's own step
// (hook.cpp) moves everything; the game only holds the shared state.
#include "mini_games/mini_game_6/mini_game_6.h"

#include <cwchar>
#include <new>
#include <string>
#include <string_view>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_manager.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_6/hook.h"
#include "platform/log.h"
#include "platform/system.h"

namespace mini_game_6 {

// Set by on_built and cleared only by the destructor of the game it names, so it is null before
// any hook game has built.
s_mini_game* g_current_game = nullptr;

namespace {

// key := the number when it is above floor (at or above it when or_equal);
// anything else keeps the default and logs a content error.
void read_speed(const s_xml_node& attributes, const char* key, float* field, bool zero_allowed,
                const std::string& game_name) {
  float value = 0.0f;
  // A missing key returns here without a log, so the field keeps what it holds, normally the
  // header's default.
  if (!attributes.attribute_float(key, &value)) return;
  // Only the swing speed v_a may be 0. For example, v_a="0" is stored, but v_l="0" fails and is
  // logged. 1e6 is the upper limit for all three keys.
  const bool usable = zero_allowed ? value >= 0.0f : value > 0.0f;
  if (usable && value <= 1e6f) {
    *field = value;
    return;
  }
  platform::log_line("GAME", "hook game %s: %s %g is not a usable speed; keeping %g", game_name.c_str(), key,
                     static_cast<double>(value), static_cast<double>(*field));
}

}  // namespace

s_mini_game::s_mini_game() {
  if (application != nullptr && application->sound_mgr != nullptr) {
    for (const char* sound : {k_sound_move, k_sound_catch}) application->sound_mgr->load_sound(sound, 0);
  }
}

s_mini_game::~s_mini_game() {
  hook = nullptr;
  count_text = nullptr;
  // A hook game built later may already own the global, so only a reference to this game is
  // cleared.
  if (g_current_game == this) g_current_game = nullptr;
}

void s_mini_game::load(const s_xml_node& attributes) {
  s_game_basis::load(attributes);
  read_speed(attributes, "v_a", &v_a, true, name);
  read_speed(attributes, "v_l", &v_l, false, name);
  read_speed(attributes, "v_l_c", &v_l_c, false, name);
}

void s_mini_game::on_built() {
  // The game is published before the base runs, so anything reached from the base's on_built can
  // already find it through g_current_game.
  g_current_game = this;
  s_game_basis::on_built();
  count_text = dynamic_cast<e_gui::t_s_text*>(find_child_of_type(this, "count", e_gui::type_text));
  if (count_text == nullptr) {
    platform::message_box(L"Cannot initiate text object count: 'count'", L"Error");
  }
  // This runs after the base, so objects registered during it are counted. Three objects with none
  // brought yet give "0/3".
  refresh_counter();
}

void s_mini_game::on_activated(int) {}

std::wstring s_mini_game::counter_text() const {
  // Sixteen wide characters hold the terminator plus up to 15 characters of "brought/size".
  wchar_t text[16];
  const int written =
      std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%d/%d", brought, static_cast<int>(objects.size()));
  // Too long for the field: what fits, always terminated.
  if (written < 0) text[sizeof(text) / sizeof(text[0]) - 1] = L'\0';
  return std::wstring(text);
}

void s_mini_game::refresh_counter() {
  if (count_text == nullptr) return;
  count_text->set_text(counter_text().c_str());
  if (application != nullptr && application->gui_manager != nullptr) application->gui_manager->recompute = 1;
}

void s_mini_game::play_effect(const char* sound, bool loop) {
  if (application != nullptr && application->sound_mgr != nullptr) application->sound_mgr->play_sound(sound, loop);
}

void s_mini_game::stop_effect(const char* sound) {
  if (application == nullptr || application->sound_mgr == nullptr) return;
  if (s_sound* s = application->sound_mgr->find_sound(sound)) application->sound_mgr->stop_sound(s);
}

int s_mini_game::on_mouse_down(float[2], int button) {
  // A left click on a hook that is not swinging is consumed but does nothing, so a hook already
  // out cannot be shot again.
  if (button != e_gui::mouse_left || hook == nullptr) return 1;
  if (hook->state != hook_swinging) return 1;
  play_effect(k_sound_move, true);
  hook->shoot(v_l);
  return 1;
}

void s_mini_game::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis::on_child_event(code, sender);
  if (code == game_event_item_1) {
    s_catch_object* object = as_catch_object(sender);
    if (object == nullptr) return;
    // Duplicates are dropped, so an object that reports twice counts once in the total.
    for (const s_catch_object* known : objects) {
      if (known == object) return;
    }
    objects.push_back(object);
  } else if (code == game_event_item_2) {
    // The last hook to report replaces any earlier one. A sender that is not a mech object is
    // ignored.
    if (s_catch_mech_object* h = as_catch_mech_object(sender)) hook = h;
  } else if (code == game_event_item_3) {
    // Every registered object needs caught == 1. With no objects registered, the first such event
    // wins at once.
    for (const s_catch_object* object : objects) {
      if (object->caught != 1) return;
    }
    set_won();
  }
}

e_gui::t_s_obj* create_object(const char* tag) {
  if (tag == nullptr) return nullptr;
  const std::string_view t(tag);
  // std::nothrow makes a failed allocation return null, the same as for an unknown tag.
  if (t == "goldminer_game") return new (std::nothrow) s_mini_game();
  if (t == "track_obj") return new (std::nothrow) s_catch_object();
  if (t == "mech_obj") return new (std::nothrow) s_catch_mech_object();
  return nullptr;
}

void register_game_tags() {
  // The static flag turns repeated calls into no-ops.
  static bool registered = false;
  if (registered) return;
  register_game_factory(&create_object);
  registered = true;
}

}  // namespace mini_game_6
