// The demo's jump pad preset: mushroom.ini beside its two sheets is the one
// make_images writes and loads with every key, its animations' images are 64 x 64 frames stacked vertically, and
// the pad of the hook map finds the preset by its fixed path when the game
// runs from the demo folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "arcade/context.h"
#include "arcade/decor.h"
#include "arcade/jumpad.h"
#include "arcade/world.h"
#include "effects/image_services.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "tests/demo/arcade_demo_fixture.h"
#include "tools/lib/demo_images.h"

namespace {

namespace fs = std::filesystem;

class DemoJumpadPreset : public velmora_test::arcade_demo_folder {};

TEST_F(DemoJumpadPreset, LoadsEveryKeyWithSheetsOf64By64Frames) {
  const tools::s_generated_file made = tools::jumpad_preset_file();
  std::ifstream in(fs::path("data") / made.path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), made.bytes)
      << "run scripts/make_demo.sh";
  cContext context;
  cJumpadPreset* p = context.presets.get_or_create<cJumpadPreset>(k_jumpad_preset_name, k_jumpad_preset_file,
                                                                  context.image_cache.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->idle.frames, 4);
  EXPECT_EQ(p->idle.time_ticks, 80);
  EXPECT_EQ(p->active.frames, 6);
  EXPECT_EQ(p->active.time_ticks, 36);
  EXPECT_EQ(p->active.bbxs, 48);  // from the default section
  EXPECT_EQ(p->active.spry, -63);
  EXPECT_EQ(p->offset_period, 180);
  EXPECT_FLOAT_EQ(p->offset_delta, 3);
  EXPECT_EQ(p->time, 600);
  EXPECT_EQ(p->deform_period, 150);
  EXPECT_FLOAT_EQ(p->deform_delta, 0.15f);
  EXPECT_EQ(p->breath_period, 2000);
  EXPECT_FLOAT_EQ(p->breath_delta, 0.02f);
  EXPECT_EQ(p->animate, 1);
  EXPECT_EQ(p->sound, "spring");
  for (const cAnimation* anim : {&p->idle, &p->active}) {
    ASSERT_NE(anim->image, nullptr);
    EXPECT_EQ(anim->image->width, 64);
    EXPECT_EQ(anim->image->height, 64 * anim->frames);
    EXPECT_EQ(anim->image->sheet_rows, anim->frames);
  }
}

TEST_F(DemoJumpadPreset, TheHookMapsPadFindsItAndBreathes) {
  register_decor_types();
  cContext context;
  ASSERT_TRUE(context.load_world("data\\arcade\\maps\\hook.map"));
  cJumpad* pad = nullptr;
  for (cInstance* instance : context.world->instances) {
    if (auto* found = dynamic_cast<cJumpad*>(instance)) pad = found;
  }
  ASSERT_NE(pad, nullptr);
  ASSERT_NE(pad->preset, nullptr);
  EXPECT_EQ(pad->preset->name, "j_mushroom");
  EXPECT_NE(pad->player.anim, nullptr);
  EXPECT_NE(pad->player.anim->image, nullptr);
  pad->tick();
  EXPECT_NE(pad->corner_offsets[0], 0.0f);  // breathing
}

}  // namespace
