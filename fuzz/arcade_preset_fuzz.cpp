// Fuzz target for the arcade preset and animation loaders: the input is the
// text of a preset INI file, loaded as the jump pad's and the stream ball's
// presets and as loose animation sections; the animations are then played (with a stand-in image,
// so the cursor moves) and the pad throws, wobbles and draws for a while;
// the same text as the catapult's launcher and bag presets, its arm wound,
// and as the hook's hand and hook presets, the hand spun with its rope drawn.
// Whatever the text, the cursor stays inside its animation and nothing traps.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "arcade/anim.h"
#include "arcade/fire_bullet.h"
#include "arcade/fire_launcher.h"
#include "arcade/hook_hand.h"
#include "arcade/hook_one.h"
#include "arcade/image_cache.h"
#include "arcade/jumpad.h"
#include "arcade/preset.h"
#include "arcade/stream_units.h"
#include "effects/draw_services.h"
#include "effects/image_services.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/render/texture.h"
#include "fuzz/fuzz_support.h"
#include "testkit/fake_textures.h"
#include "testkit/recording_graph.h"

namespace {

using velmora_fuzz::check;

// One file for the whole run, rewritten for every input.
const std::string& scratch_path() {
  static const std::string path = [] {
    char pattern[] = "/tmp/velmora-preset-fuzz-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  return path;
}

bool write_scratch(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(scratch_path().c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// A unit that takes every push.
class catcher final : public cUnit {
 public:
  bool push(const s_point_f&, const s_point_f&, int) override { return true; }
};

// Plays an animation for a while; the cursor never leaves 0 .. end - 1 once
// it has started inside it.
void play(const cAnimation& anim, e_engine::s_texture* stand_in, bool loop, bool backwards, float speed) {
  cAnimation copy = anim;
  copy.image = stand_in;
  cAnimPlayer player;
  player_init(player);
  player.speed = speed;
  player_set(player, &copy, 0, true);
  player_start(player, loop, backwards, 0);
  for (int i = 0; i < 64; ++i) {
    player_advance(player);
    if (player.end > 0) check(player.cursor >= 0 && player.cursor < player.end);
    s_point_f a{}, b{}, c{}, d{};
    player_geometry(player, a, b, c, d, true);
  }
  // Switching to another description keeps the cursor in proportion.
  cAnimation other = copy;
  other.frames = static_cast<uint16_t>(copy.frames / 2 + 1);
  player_set(player, &other, 0, false);
  if (copy.frames > 0 && player.cursor >= 0) check(player.cursor <= int64_t(other.frames) * 1024);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();
  static velmora_test::recording_graph graph;
  static velmora_test::fake_textures textures(graph);
  static e_engine::s_texture* stand_in = textures.make_texture(32, 64);
  if (!write_scratch(data, size)) return 0;
  ini_clear_cache();
  stand_in->sheet_rows = 1;
  const char* file = scratch_path().c_str();

  cImageCache images;  // no texture cache: every image stays null, nothing is read from disk
  cPresetRegistry presets;
  cJumpadPreset* preset = presets.get_or_create<cJumpadPreset>(k_jumpad_preset_name, file, &images);
  check(preset != nullptr && presets.count() == 1);
  check(presets.get_or_create<cJumpadPreset>(k_jumpad_preset_name, file, &images) == preset);
  check(preset->sound.size() < 128);

  for (const char* section : {"idle", "active", "default", "a", "walk"}) {
    cAnimation anim;
    if (read_anim(anim, &images, file, section)) {
      play(anim, stand_in, true, false, 1.0f);
      play(anim, stand_in, false, true, 0.5f);
    }
  }
  play(preset->idle, stand_in, true, false, 3.0f);
  play(preset->active, stand_in, false, false, 1.0f);

  // The pad with this preset: a throw, then its wobble and breathing, drawn.
  cJumpadPreset played = *preset;
  played.idle.image = stand_in;
  played.active.image = stand_in;
  cJumpad pad;
  cProto proto(1020);
  pad.bind(nullptr, &proto);
  pad.keep_preset = 1;
  pad.preset = &played;
  pad.box_w = 40;
  pad.box_h = 30;
  pad.bbox_w = 40;
  pad.bbox_h = 30;
  pad.throw_y = -1200;
  pad.spin = 77;
  pad.start();
  pad.flags |= 0x0001;
  set_gui_view(&graph);
  catcher unit;
  unit.bind(nullptr, &proto);
  unit.y = -50;
  for (int i = 0; i < 200 && pad.has_flag(0x0001); ++i) {
    if (i % 40 == 0) pad.on_collide(&unit);
    pad.tick();
    check(pad.wobble_ms >= 0);
    pad.draw();
  }

  // The stream ball with this text as its preset: kicked in a stream, then
  // falling outside it, drawn with its glow.
  cBallPreset* ball_preset = presets.get_or_create<cBallPreset>(k_ball_preset_name, file, &images);
  check(ball_preset != nullptr && presets.count() == 2);
  cBallPreset ball_played = *ball_preset;
  ball_played.anim.image = stand_in;
  cStreamBall ball;
  cProto ball_proto(1031);
  ball.bind(nullptr, &ball_proto);
  ball.preset = &ball_played;
  ball.start();
  cStreamField field;
  field.dir_x = 0.6f;
  field.dir_y = -0.8f;
  for (int i = 0; i < 100; ++i) {
    if (i < 50) ball.on_collide(&field);
    ball.on_input(7, i % 10 == 0, 0);
    ball.hovered = true;
    ball.tick();
    ball.post_step();
    check(ball.pulse_ms < 500 && ball.glow_alpha() >= 0 && ball.glow_alpha() <= 128);
    ball.draw();
  }

  // The catapult's two presets from the same text; its arm winds and swings
  // back whatever the times (under 10 ms: at once), never outside 0 .. 3 pi / 4.
  cFireLauncherPreset* launcher_preset =
      presets.get_or_create<cFireLauncherPreset>(k_fire_launcher_preset_name, file, &images);
  cFireBulletPreset* bullet_preset = presets.get_or_create<cFireBulletPreset>(k_fire_bullet_preset_name, file, &images);
  check(launcher_preset != nullptr && bullet_preset != nullptr);
  check(launcher_preset->charge_time >= 0 && launcher_preset->launch_time >= 0 && launcher_preset->intro_time >= 0);
  play(bullet_preset->anim, stand_in, true, false, 1.0f);
  cFireLauncher launcher;
  cProto launcher_proto(1010);
  launcher.bind(nullptr, &launcher_proto);
  launcher.start();
  launcher.preset = launcher_preset;
  launcher.reload();
  for (int i = 0; i < 400; ++i) {
    if (launcher.launch_state == cFireLauncher::k_ready) launcher.on_input(8, 1, 0);
    launcher.tick();
    check(launcher.arm_angle >= 0.0f && launcher.arm_angle <= cFireLauncher::k_rest_angle);
    if (launcher.launch_state == cFireLauncher::k_resting) launcher.reload();
    launcher.draw();
  }

  // The hook's two presets from the same text; the hand spins and draws its
  // rope whatever the times and spacing (q at least 1, no rope without a
  // spacing of 1 or more), its angles inside 0 .. 2 pi once spun.
  cHookHandPreset* hand_preset = presets.get_or_create<cHookHandPreset>(k_hook_hand_preset_name, file, &images);
  cHookPreset* hook_preset = presets.get_or_create<cHookPreset>(k_hook_preset_name, file, &images);
  check(hand_preset != nullptr && hook_preset != nullptr);
  check(hand_preset->phase >= 0 && hand_preset->acc_time >= 0 && hand_preset->intro_time >= 0);
  // Values outside their bounds read as 0: a rope spacing is 0 (none) or 1 and up.
  check(hand_preset->dot_step >= 0 && hand_preset->dot_step <= 10000);
  check(hook_preset->vel_min >= 0.0f && hook_preset->vel_max >= 0.0f && hook_preset->vel_max <= 1000.0f);
  play(hook_preset->anim, stand_in, true, false, 1.0f);
  cHookHand hand;
  cProto hand_proto(1021);
  hand.bind(nullptr, &hand_proto);
  hand.start();
  hand.preset = hand_preset;
  hand.arm();
  for (int i = 0; i < 400; ++i) {
    if (hand.swing_state == cHookHand::k_ready) hand.on_input(8, 1, 0);
    hand.tick();
    if (hand.timer_ms > 0) check(hand.hand_angle >= 0.0f && hand.hand_angle <= 6.3f);
    hand.draw();
    if (i % 150 == 149) {
      hand.on_input(8, 0, 0);  // no world: nothing is thrown
      hand.arm();
    }
  }
  graph.clear_records();
  g_port_renderer = nullptr;
  return 0;
}
