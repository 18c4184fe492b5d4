// The jumping game: figures thrown in batches, their flight and the three
// places that redirect them (board, target area, the run-up left of the
// board), deliveries and losses, batch growth and the counter text. Changes
// only its own slots, the templates' frames while drawing and the board's bounce.
#include "mini_games/mini_game_8/mini_game_8.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_manager.h"
#include "engine_library/maths/random.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_8/jump_board.h"
#include "mini_games/mini_game_8/jump_parts.h"
#include "platform/log.h"
#include "platform/system.h"

namespace mini_game_8 {

// Set by on_built and cleared by the destructor only while it still names that game, so a newer
// game is never cleared by an older one's destruction.
s_mini_game* g_current_game = nullptr;

namespace {

constexpr const char* k_sound_jump = "data\\sound\\j_jump.ogg";
constexpr const char* k_sound_right = "data\\sound\\j_right.ogg";
constexpr const char* k_sound_miss = "data\\sound\\j_miss.ogg";

constexpr float k_gravity = 0.1f;  // pixels per step, per step
// cnt_fill is kept as a float and truncated for the counter: a bound keeps
// that conversion defined and the counter short.
constexpr int k_max_fill = 99999;
// The counter holds 16 wide characters, the terminator included.
constexpr size_t k_counter_chars = 16;

}  // namespace

// Motion is integrated position first, then velocity, so steps calls to step_figure cover px - x
// exactly horizontally. Example from launch with pt_l = 100 and 80 steps: vx = (100 - 94) / 80 =
// 0.075, and vy = (top - 44) / 80 - 4, so the figure starts moving upward (y decreasing) at about
// 4 px per step before gravity turns it.
void aim(s_jump_slot& slot, float px, float py, float steps) {
  slot.ax = 0.0f;
  slot.ay = k_gravity;
  slot.vx = (px - slot.x) / steps;
  slot.vy = (py - slot.y + steps * steps * k_gravity * 0.5f) / steps - steps * k_gravity;
}

s_mini_game::s_mini_game() {
  if (application != nullptr && application->sound_mgr != nullptr) {
    for (const char* sound : {k_sound_jump, k_sound_right, k_sound_miss}) application->sound_mgr->load_sound(sound, 0);
  }
}

s_mini_game::~s_mini_game() {
  if (g_current_game == this) g_current_game = nullptr;
}

void s_mini_game::on_activated(int) {}

void s_mini_game::play_effect(const char* sound_name) {
  if (application != nullptr && application->sound_mgr != nullptr) {
    application->sound_mgr->play_sound(sound_name, false);
  }
}

float s_mini_game::scene_width() const { return application != nullptr ? static_cast<float>(application->width) : 800.0f; }
float s_mini_game::scene_height() const {
  return application != nullptr ? static_cast<float>(application->height) : 600.0f;
}

void s_mini_game::load(const s_xml_node& attributes) {
  s_game_basis::load(attributes);
  attributes.attribute_float("pt_l", &pt_l);
  attributes.attribute_float("pt_r", &pt_r);
  // Seeded with the current value; it is used only when the key is present.
  int fill = static_cast<int>(cnt_fill);
  if (attributes.attribute_int("cnt_fill", &fill)) {
    // Example: cnt_fill = 0 is logged and stored as 1; 150000 becomes 99999.
    const int clamped = std::clamp(fill, 1, k_max_fill);
    if (clamped != fill) {
      platform::log_line("GAME", "%s.xml: jumper_game: cnt_fill %d must lie in 1..%d; %d is used", name.c_str(), fill,
                         k_max_fill, clamped);
    }
    cnt_fill = static_cast<float>(clamped);
  }
}

void s_mini_game::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
  count_text = dynamic_cast<e_gui::t_s_text*>(e_gui::t_s_obj::find_child_of_type(this, "count", e_gui::type_text));
  if (count_text == nullptr) platform::message_box(L"Cannot initiate text object count: 'count'", L"Error");
  refresh_counter();
  // g_dyrka names the last hole built anywhere, so it counts only when it is this game's own
  // child.
  const bool has_hole = g_dyrka != nullptr && g_dyrka->parent == this;
  // A refused game returns early from step, so it throws nothing and never wins.
  if (board == nullptr || !has_hole || template_count == 0) {
    platform::log_line("GAME", "%s.xml: jumper_game lacks its%s%s%s: no figure is thrown", name.c_str(),
                       board == nullptr ? " jumper_board" : "", has_hole ? "" : " jumper_dyrka",
                       template_count == 0 ? " jumper_type" : "");
    refused = true;
  }
}

void s_mini_game::refresh_counter() {
  if (count_text == nullptr) return;
  char narrow[32];
  // At most "99999/99999" (11 characters), which fits both buffers.
  std::snprintf(narrow, sizeof narrow, "%d/%d", static_cast<int>(delivered), static_cast<int>(cnt_fill));
  wchar_t wide[k_counter_chars] = {};
  // Widened character by character; the output holds only digits and '/', and the rest of wide
  // stays zero, so it is always terminated.
  for (size_t i = 0; i + 1 < k_counter_chars && narrow[i] != '\0'; ++i) wide[i] = static_cast<wchar_t>(narrow[i]);
  counter = wide;
  count_text->set_text(wide);
  if (application != nullptr && application->gui_manager != nullptr) application->gui_manager->recompute = 1;
}

void s_mini_game::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis::on_child_event(code, sender);
  // Only direct children register; events bubbling from deeper nodes are left to the base.
  if (sender == nullptr || sender->parent != this) return;
  // Each report appends one entry, so templates.size() and template_count stay equal.
  if (code == game_event_item_1) {
    if (s_jump_type* figure = as_jump_type(sender)) {
      templates.push_back(figure);
      ++template_count;
    }
  } else if (code == game_event_item_2) {
    if (s_jump_board* b = as_jump_board(sender)) {
      board = b;
      board_point[0] = pt_l;
      board_point[1] = b->top();
      // Midway between pt_r and the right edge; with pt_r = 700 and width 800 this is x = 750.
      target_point[0] = pt_r + (scene_width() - pt_r) * 0.5f;
      target_point[1] = b->top();
    }
  }
}

int s_mini_game::flying_count() const {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const s_jump_slot& s) { return s.state == 1; }));
}

void s_mini_game::launch() {
  if (template_count == 0) return;
  // The first slot not flying is reused, whatever figure it held before.
  auto free_slot = std::find_if(slots.begin(), slots.end(), [](const s_jump_slot& s) { return s.state != 1; });
  if (free_slot == slots.end()) return;
  s_jump_slot& slot = *free_slot;
  slot.figure = templates[rand_below(static_cast<unsigned>(template_count))];
  slot.x = 94.0f;
  slot.y = 44.0f;
  slot.angle = 0.0f;
  aim(slot, board_point[0], board_point[1], 80.0f);
  slot.state = 1;
}

// Movement is per call and does not use dt, matching the step count that aim assumes.
void s_mini_game::step_figure(s_jump_slot& slot) {
  slot.angle += 0.01f;
  slot.x += slot.vx;
  slot.y += slot.vy;
  slot.vx += slot.ax;
  slot.vy += slot.ay;
  const float top = board->top();
  const float width = scene_width();
  const float height = scene_height();
  if (board->local_quad.contains(slot.x, slot.y)) {
    if (!board->bouncing) board->start_bounce();
    play_effect(k_sound_jump);
    // Within 200 px of the board's right end the figure jumps to the target area in 130 steps;
    // otherwise it hops 60 to 200 px further along the board top.
    if (board->x_max - slot.x <= 200.0f) {
      aim(slot, target_point[0], target_point[1], 130.0f);
    } else {
      const float px = rand_float_range(slot.x + 60.0f, slot.x + 200.0f);
      aim(slot, px, top, rand_float_range(120.0f, 160.0f));
    }
  } else if (slot.y > height + 50.0f || slot.x > width) {
    if (slot.y <= height) {
      play_effect(k_sound_right);
      delivered += 1.0f;
      refresh_counter();
      // delivered rises by whole units and cnt_fill is a whole number no greater than 99999, so
      // equality is reached exactly. Figures already flying still land after the win, so delivered
      // can exceed cnt_fill.
      if (delivered == cnt_fill && won == 0) set_won();
      ++batch_delivered;
    } else {
      play_effect(k_sound_miss);
    }
    slot.state = 0;
  } else if (pt_r < slot.x && slot.x < width && top < slot.y && slot.y < top + 25.0f) {
    aim(slot, width + 100.0f, top, 80.0f);
  } else if (slot.x < pt_l && top < slot.y && slot.y < top + 25.0f) {
    const float px = rand_float_range(slot.x + 100.0f, slot.x + 200.0f);
    aim(slot, px, top, rand_float_range(120.0f, 160.0f));
  }
}

void s_mini_game::schedule(float dt) {
  // While figures fly, idle_timer is held at or below zero. Once none fly, it restarts at 2 s,
  // which is the pause before the next batch.
  const bool in_flight = flying_count() > 0;
  if (in_flight) {
    if (idle_timer > 0.0f) idle_timer = 0.0f;
  } else if (idle_timer <= 0.0f) {
    idle_timer = 2.0f;
  }
  idle_timer -= dt;
  if (batch_remaining > 0) {
    launch_timer -= dt;
    if (launch_timer <= 0.0f) {
      --batch_remaining;
      // The last throw of a batch sets no new timer; the next batch sets its own.
      if (batch_remaining > 0) launch_timer = rand_float_range(0.5f, 2.0f);
      // With all 30 slots flying nothing is thrown, but the throw still
      // counts for the batch.
      launch();
    }
  } else if (!in_flight && idle_timer <= 0.0f) {
    // The first batch has 1 figure (0 delivered equals size 0). A batch delivered whole grows by
    // one, so 3 of 3 leads to 4; 2 of 3 repeats a batch of 3.
    if (batch_delivered == batch_size) ++batch_size;
    batch_remaining = batch_size;
    launch_timer = rand_float_range(0.5f, 2.0f);
    batch_delivered = 0;
  }
}

void s_mini_game::step(int dt_ms) {
  s_game_basis::step(dt_ms);
  if (refused) return;
  for (s_jump_slot& slot : slots) {
    if (slot.state == 1) step_figure(slot);
  }
  // Scheduling stops once won, but figures already in the air keep moving.
  if (won == 0) schedule(static_cast<float>(dt_ms) * 0.001f);
}

void s_mini_game::on_mouse_move(float point[2]) {
  // A refused game does not pass pointer moves to its board.
  if (board != nullptr && !refused) board->on_mouse_move(point);
}

void s_mini_game::draw_after_children() {
  for (const s_jump_slot& slot : slots) {
    if (slot.state != 1 || slot.figure == nullptr) continue;
    s_jump_type* figure = slot.figure;
    // One template can serve many slots, so its frame is rewritten before each draw.
    figure->current_frame.angle = slot.angle;
    figure->current_frame.translation.x = slot.x;
    figure->current_frame.translation.y = slot.y;
    figure->update(0);
    figure->update_render_state();
    // Templates stay hidden so the tree itself never draws them; they are shown only for this
    // call.
    figure->visible = 1;
    figure->draw();
    figure->visible = 0;
  }
  // The hole is drawn after the figures so that it covers them.
  if (!refused && g_dyrka != nullptr && g_dyrka->parent == this) g_dyrka->draw();
  s_game_basis::draw_after_children();
}

e_gui::t_s_obj* create_object(const char* tag) {
  if (tag == nullptr) return nullptr;
  const std::string_view t(tag);
  // A failed allocation returns null, the same result as an unknown tag.
  if (t == "jumper_game") return new (std::nothrow) s_mini_game();
  if (t == "jumper_type") return new (std::nothrow) s_jump_type();
  if (t == "jumper_board") return new (std::nothrow) s_jump_board();
  if (t == "jumper_dyrka") return new (std::nothrow) s_dyrka();
  return nullptr;
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  bool all = true;
  for (const char* tag : {"jumper_game", "jumper_type", "jumper_board", "jumper_dyrka"}) {
    // The registry takes plain creators: each asks the factory for its tag.
    game_object_creator creator = nullptr;
    const std::string_view t(tag);
    // Capture-less lambdas convert to the plain creator pointers the registry takes, hence one
    // lambda per tag.
    if (t == "jumper_game") creator = []() -> e_gui::t_s_obj* { return create_object("jumper_game"); };
    if (t == "jumper_type") creator = []() -> e_gui::t_s_obj* { return create_object("jumper_type"); };
    if (t == "jumper_board") creator = []() -> e_gui::t_s_obj* { return create_object("jumper_board"); };
    if (t == "jumper_dyrka") creator = []() -> e_gui::t_s_obj* { return create_object("jumper_dyrka"); };
    all = register_game_tag(tag, creator) && all;
  }
  register_game_factory(&create_object);
  // Stays false if any tag failed, so the next call tries every registration again, the factory
  // included.
  registered = all;
  if (!registered) platform::log_line("GAME", "the jumping game's tags could not be registered");
}

}  // namespace mini_game_8
