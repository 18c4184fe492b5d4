// The fishing game: the display's choice of the wanted fish, launches, the
// grab, the carry over the display (cross and glow), the drop (catch or fall),
// the counter text and the win. Changes only its own elements' flight and
// display state; the elements belong to the GUI tree.
#include "mini_games/mini_game_3/mini_game_3.h"

#include <cwchar>
#include <new>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_manager.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/texture.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_3/catch_object.h"
#include "platform/log.h"
#include "platform/system.h"

namespace mini_game_3 {

// Set by on_built and cleared by the destructor only while it still names that game, so a newer
// game's build replaces it and an older game's death leaves it alone.
s_mini_game_3* g_current_game = nullptr;

namespace {

// Loaded by the constructor and played through play_effect: the grab, a right drop, a wrong drop,
// and every mouse-down that does not grab, including the click that drops.
constexpr const char* k_sound_grab = "data\\sound\\c_chelk.ogg";
constexpr const char* k_sound_right = "data\\sound\\c_right.ogg";
constexpr const char* k_sound_not_right = "data\\sound\\c_not_right.ogg";
constexpr const char* k_sound_miss = "data\\sound\\c_miss.ogg";

// A wrong drop's fall: straight down from where the fish was let go.
constexpr float k_fall_y = 700.0f;
// A wrong drop gets this y acceleration, the end point at y k_fall_y, falling set and flight state
// 1, so the flight step moves it.
constexpr float k_fall_acceleration = 0.3f;

}  // namespace

s_mini_game_3::s_mini_game_3() {
  if (application != nullptr && application->sound_mgr != nullptr) {
    for (const char* sound : {k_sound_grab, k_sound_right, k_sound_not_right, k_sound_miss}) {
      application->sound_mgr->load_sound(sound, 0);
    }
  }
}

s_mini_game_3::~s_mini_game_3() {
  // Elements normally die first and forget themselves; any left are let go
  // here, so none calls back into a dead game.
  for (s_catch_object* f : fishes) {
    if (f != nullptr) forget(f);
  }
  if (show != nullptr) forget(show);
  held = nullptr;
  count_text = nullptr;
  if (g_current_game == this) g_current_game = nullptr;
}

// Indices come from fish_count and are never reused, and each one goes with exactly one push_back,
// so fishes[f->index] is f while it stays; a fish from another game is forgotten there first and
// gets a fresh index here.
void s_mini_game_3::take(s_catch_object* f) {
  if (f->game == this) return;
  if (f->game != nullptr) f->game->forget(f);
  f->game = this;
  f->index = fish_count++;
  fishes.push_back(f);
}

// The display leaves any other game first, then the display this game held is let go and loses its
// wanted fish and image.
void s_mini_game_3::take(s_show_catch_object* display) {
  if (show == display) return;
  if (display->game != nullptr && display->game != this) display->game->forget(display);
  if (show != nullptr) forget(show);
  show = display;
  display->game = this;
}

// The game pointer is cleared first, but the rest runs only while the fish still sits at its own
// index here, so a stale index returns early and nothing is decremented twice.
void s_mini_game_3::forget(s_catch_object* f) {
  if (f->game == this) f->game = nullptr;
  const int i = f->index;
  if (i < 0 || static_cast<size_t>(i) >= fishes.size() || fishes[static_cast<size_t>(i)] != f) return;
  fishes[static_cast<size_t>(i)] = nullptr;
  f->index = -1;
  if (held == f) {
    held = nullptr;
    dragging = false;
  }
  if (f->counted) {
    f->counted = false;
    --in_flight;
  }
  // The display shows the fish's own image: it chooses again.
  if (show != nullptr && show->wanted_index == i) {
    show->wanted_index = -1;
    show->image = nullptr;
  }
}

void s_mini_game_3::forget(s_show_catch_object* display) {
  if (display->game == this) display->game = nullptr;
  if (show != display) return;
  show = nullptr;
  display->wanted_index = -1;
  display->image = nullptr;
}

void s_mini_game_3::play_effect(const char* sound_name) {
  if (application != nullptr && application->sound_mgr != nullptr) {
    application->sound_mgr->play_sound(sound_name, false);
  }
}

void s_mini_game_3::load(const s_xml_node& attributes) {
  s_game_basis::load(attributes);
  attributes.attribute_int("cnt_catch", &cnt_catch);
  attributes.attribute_int("cnt_simul", &cnt_simul);
  attributes.attribute_float("time_next_fish", &time_next_fish);
  if (attributes.has_attribute("rect_where_fly")) {
    const std::string_view text = attributes.attribute("rect_where_fly");
    float record[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (parse_float_quadruple(record, text.data(), text.size())) {
      for (int i = 0; i < 4; ++i) fly_rect[i] = record[i];
    } else {
      platform::log_line("GAME", "fishing game %s: rect_where_fly \"%.*s\" is not four numbers; fish fly from the zero rectangle",
                         name.c_str(), static_cast<int>(text.size()), text.data());
    }
  }
}

// Without a "count" text child the error box shows, and write_counter still fills counter_text but
// sets no text.
void s_mini_game_3::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
  count_text = dynamic_cast<e_gui::t_s_text*>(find_child_of_type(this, "count", e_gui::type_text));
  if (count_text == nullptr) {
    platform::message_box(L"Cannot initiate text object count: 'count'", L"Error");
  }
  write_counter();
}

void s_mini_game_3::on_activated(int) {}

void s_mini_game_3::write_counter() {
  // Bounded: "%d/%d" of two extreme counts still fits, cut if ever not.
  std::swprintf(counter_text, sizeof counter_text / sizeof counter_text[0], L"%d/%d", caught, cnt_catch);
  if (count_text == nullptr) return;
  count_text->set_text(counter_text);
  if (application != nullptr && application->gui_manager != nullptr) application->gui_manager->recompute = 1;
}

void s_mini_game_3::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis::on_child_event(code, sender);
  // Events bubble up through every game above the element: only its nearest
  // fishing game takes it and counts its flights.
  if (sender == nullptr || nearest_fishing(sender) != this) return;
  // A flight end frees the fish's in-flight place only while it is still counted, so a flight
  // ending after a grab, or a fall, does not lower in_flight again.
  if (code == game_event_item_1) {
    if (s_catch_object* f = as_catch_object(sender)) take(f);
  } else if (code == game_event_item_2) {
    s_catch_object* f = as_catch_object(sender);
    if (f != nullptr && f->game == this && f->counted) {
      f->counted = false;
      --in_flight;
    }
  } else if (code == game_event_item_4) {
    if (s_show_catch_object* s = as_show_catch_object(sender)) take(s);
  }
}

s_catch_object* s_mini_game_3::fish(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= fishes.size()) return nullptr;
  return fishes[static_cast<size_t>(i)];
}

void s_mini_game_3::choose_wanted() {
  // Runs every step until the display has a wanted fish; a roll that hits the last caught fish or
  // a gone slot just waits for the next step, so the same fish is not wanted twice in a row.
  if (show == nullptr || show->wanted_index != -1 || fish_count <= 0) return;
  const int b = static_cast<int>(rand_below(static_cast<unsigned>(fish_count)));
  if (b == last_caught) return;
  s_catch_object* f = fish(b);
  if (f == nullptr) return;
  // The fish's own quad, carried from its position to the display's.
  show->local_quad = f->local_quad;
  show->local_quad.move_by_difference(show->pivot, f->pivot);
  show->current_frame.quad = show->local_quad;
  show->image = f->texture;
  show->wanted_index = b;
}

bool s_mini_game_3::launch() {
  if (fish_count <= 0) return false;
  // Prefers the wanted fish; when it is gone, flying or held, one random index is tried, and if
  // that fish is not resting either, nothing launches this step.
  s_catch_object* f = show != nullptr ? fish(show->wanted_index) : nullptr;
  if (f == nullptr || f->flight_state != flight_resting) {
    f = fish(static_cast<int>(rand_below(static_cast<unsigned>(fish_count))));
  }
  if (f == nullptr || f->flight_state != flight_resting) return false;
  // Without an image there is nothing to throw or to click.
  if (f->texture == nullptr) return false;
  // Start and end lie half an image width outside the fly rectangle: a 101-pixel image gives halfw
  // 50, so a rect from x 0 to 800 throws between -50 and 850.
  const int halfw = f->texture->width >> 1;
  const float left[2] = {fly_rect[0] - static_cast<float>(halfw), rand_float_range(fly_rect[1], fly_rect[3])};
  const float right[2] = {fly_rect[2] + static_cast<float>(halfw), rand_float_range(fly_rect[1], fly_rect[3])};
  // Only a roll of 2 out of 0..2 flies left to right, mirrored; the other two go right to left.
  const bool rightward = rand_below(3) == 2;
  f->set_mirrored(rightward ? 1 : 0);
  // Height 20..250 pixels over 200..300 steps of 10 ms, two to three seconds a flight.
  const float h = rand_float_range(20.0f, 250.0f);
  const float steps = rand_float_range(200.0f, 300.0f);
  f->falling = 0;
  f->start_flight(rightward ? left : right, rightward ? right : left, h, steps);
  f->counted = true;
  return true;
}

void s_mini_game_3::step(int dt_ms) {
  s_game_basis::step(dt_ms);
  choose_wanted();
  // With 16 ms steps and the default 0.5 s, the first launch comes at the 32nd step (32 × 0.016 =
  // 0.512).
  launch_timer += static_cast<float>(dt_ms) * 0.001f;
  // The timer resets only after a real launch, so a refused one is retried every step; none start
  // after the win or while cnt_simul are in flight.
  if (launch_timer >= time_next_fish && won == 0 && in_flight < cnt_simul && launch()) {
    ++in_flight;
    launch_timer = 0.0f;
  }
}

void s_mini_game_3::grab(s_catch_object& f, float point[2]) {
  play_effect(k_sound_grab);
  // Only a flying, counted fish gives back its in-flight place; a fall was never counted.
  if (f.flight_state == flight_moving && f.counted) {
    f.counted = false;
    --in_flight;
  }
  f.flight_state = flight_held;
  held = &f;
  // Offset = position - pointer, so the move_to below lands on the old position; it also sets the
  // cross and glow for the grab point.
  grab_offset[0] = f.pivot[0] - point[0];
  grab_offset[1] = f.pivot[1] - point[1];
  on_mouse_move(point);
  dragging = true;
}

void s_mini_game_3::drop(s_catch_object& f, float point[2]) {
  const bool on_show = show != nullptr && show->contains(point[0], point[1]);
  const bool right_fish = on_show && f.index == show->wanted_index;
  // A wrong fish on the display is crossed out and then falls like any other
  // wrong drop: left lying there it would hide the fish the display wants.
  if (on_show && !right_fish && g_cross != nullptr) g_cross->fade_out();
  // Counts the catch, wins when caught reaches cnt_catch exactly, remembers the fish so
  // choose_wanted skips it, and hides it at rest so a later launch can throw it again.
  if (right_fish) {
    show->glow_up = false;
    show->glow_down = true;
    show->glow = 0.0f;
    play_effect(k_sound_right);
    ++caught;
    write_counter();
    if (caught == cnt_catch) set_won();
    last_caught = show->wanted_index;
    show->wanted_index = -1;
    f.flight_state = flight_resting;
    f.visible = 0;
    f.updating = 0;
  } else {
    play_effect(k_sound_not_right);
    f.flight_state = flight_moving;
    f.falling = 1;
    f.end_point[0] = pivot[0];
    f.end_point[1] = k_fall_y;
    f.acceleration[0] = 0.0f;
    f.acceleration[1] = k_fall_acceleration;
  }
  f.sparkle = false;
  held = nullptr;
}

int s_mini_game_3::on_mouse_down(float point[2], int button) {
  if (button == e_gui::mouse_left) {
    if (!dragging) {
      // The last child is drawn on top, so it is tried first.
      for (int i = child_count; i-- > 0;) {
        s_catch_object* f = as_catch_object(children[static_cast<size_t>(i)]);
        // Resting fish are the hidden ones; a falling fish is in state 1 and can be grabbed again.
        if (f == nullptr || f->flight_state == flight_resting || !f->hit_test_xy(point[0], point[1])) continue;
        grab(*f, point);
        return 1;
      }
    } else {
      // The second left click drops; the miss sound below then follows the drop's own sound.
      dragging = false;
      if (held != nullptr) drop(*held, point);
    }
  }
  play_effect(k_sound_miss);
  return 1;
}

int s_mini_game_3::on_mouse_up(float*, int) { return 1; }

void s_mini_game_3::on_mouse_move(float point[2]) {
  if (held == nullptr) return;
  const float p[2] = {point[0] + grab_offset[0], point[1] + grab_offset[1]};
  held->move_to(p);
  // Uses the pointer, not the fish. The cross fades only on a change: in when a wrong fish enters,
  // out when it leaves.
  const bool on_show = show != nullptr && show->contains(point[0], point[1]);
  const bool right_fish = on_show && held->index == show->wanted_index;
  if (g_cross != nullptr) {
    const bool was_inside = g_cross->inside;
    const bool now_inside = on_show && !right_fish;
    g_cross->inside = now_inside;
    if (!was_inside && now_inside) {
      g_cross->shown = true;
      g_cross->fade_in();
    } else if (was_inside && !now_inside) {
      g_cross->fade_out();
    }
  }
  // The glow restarts from 0 only when it was not already rising, so hovering keeps one ramp
  // going.
  if (right_fish) {
    held->sparkle = true;
    if (!show->glow_up) {
      show->glow = 0.0f;
      show->glow_up = true;
      show->glow_down = false;
    }
  } else {
    if (show != nullptr) {
      show->glow_up = false;
      show->glow_down = true;
    }
    held->sparkle = false;
  }
}

void s_mini_game_3::draw_after_children() {
  // Drawn again over every child, so the carried fish stays on top and the cross above it.
  if (held != nullptr) held->draw();
  if (g_cross != nullptr) g_cross->draw();
  s_game_basis::draw_after_children();
}

s_mini_game_3* as_fishing(e_gui::t_s_obj* node) { return dynamic_cast<s_mini_game_3*>(node); }

s_mini_game_3* nearest_fishing(const e_gui::t_s_obj* node) {
  // Starts at the parent, so a game is never its own nearest; nested games pass elements to the
  // innermost.
  for (e_gui::t_s_obj* up = node != nullptr ? node->parent : nullptr; up != nullptr; up = up->parent) {
    if (s_mini_game_3* game = as_fishing(up)) return game;
  }
  return nullptr;
}

void register_game_tags() {
  // Set even after a failure, so registration runs once; each call comes before "&& ok" so one
  // failed tag does not skip the later ones.
  static bool registered = false;
  if (registered) return;
  bool ok = register_game_tag("catch_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game_3(); });
  ok = register_game_tag("catch_object", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_catch_object(); }) && ok;
  ok = register_game_tag("show_catch_object",
                         []() -> e_gui::t_s_obj* { return new (std::nothrow) s_show_catch_object(); }) && ok;
  ok = register_game_tag("cross_object", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_cross_object(); }) && ok;
  if (!ok) platform::log_line("GAME", "the fishing game's tags could not all be registered");
  registered = true;
}

}  // namespace mini_game_3
