// The table of the game's named particle effects and the start-up step that
// adds them to g_particle_lib. The values are content: they were tuned by eye
// and other code spawns these names, so none of them is derived here.
#include "game_shell/app/named_effects.h"

#include "effects/particle_lib.h"
#include "engine_library/render/texture_cache.h"

namespace {

// Rotations in the table are in radians, so multiples of k_pi count half turns. For example,
// rocket_dust1 reaches 2 * k_pi at its centre key and 4 * k_pi at its finish key, which is one
// full turn and then a second one.
constexpr float k_pi = 3.14159265358979f;

// Images shared by several effects.
constexpr const char* k_bubble_small = "data\\arcade\\fx\\bubble_small.tga";
// Several rows name the same image constant, so their load_texture calls pass the same path.
// Changing a path here changes every effect that uses it.
constexpr const char* k_bubble_big = "data\\arcade\\fx\\bubble_big.tga";
constexpr const char* k_bomb_dust = "data\\arcade\\fx\\bomb_dust.tga";
constexpr const char* k_bomb_cloud = "data\\arcade\\fx\\bomb_cloud.tga";
constexpr const char* k_bomb_spark = "data\\arcade\\fx\\bomb_spark.tga";
constexpr const char* k_flame_dust = "data\\arcade\\fx\\flame_dust.tga";
constexpr const char* k_star = "data\\img\\fx\\star.gif";
constexpr const char* k_bonus_glow = "data\\img\\fx\\bonus_glow.gif";
constexpr const char* k_circle = "data\\img\\fx\\circle.gif";
constexpr const char* k_glow_spot = "data\\img\\fx\\glow_spot.gif";
constexpr const char* k_firework_spark = "data\\img\\fx\\firework_spark.gif";
constexpr const char* k_cross_small = "data\\img\\fx\\cross_small.jpg";

// name, image, flags, damping, force y, centre fraction, cycles,
// then start, centre, finish as {scale, rotation, red, green, blue, alpha}.
constexpr s_named_effect k_effects[] = {
    {"stream_small", k_bubble_small, 0x11, 1.0f, 0.0f, 0.5f, 1,
     {1, 0, 255, 255, 255, 0}, {1, 0, 255, 255, 255, 255}, {1, 0, 255, 255, 255, 0}},
    {"stream_big", k_bubble_big, 0x11, 1.0f, 0.0f, 0.5f, 1,
     {1, 0, 255, 255, 255, 0}, {1, 0, 255, 255, 255, 255}, {1, 0, 255, 255, 255, 0}},
    {"rocket_dust2", k_bomb_dust, 0x1d, 1.0f, 0.0f, 0.5f, 1,
     {0, 0, 255, 255, 255, 0}, {0.5f, 0, 255, 255, 255, 255}, {1, 0, 255, 255, 255, 0}},
    {"rocket_fire1", k_bomb_cloud, 0x1f, 1.0f, 0.0f, 0.2f, 1,
     {0.5f, 0, 255, 255, 255, 0}, {0.75f, 0, 255, 128, 0, 255}, {1, 0, 255, 0, 0, 0}},
    {"rocket_spark2", k_bomb_spark, 0x1f, 1.0f, 0.0f, 0.5f, 1,
     {0, 0, 255, 200, 0, 255}, {0.5f, 0, 255, 200, 0, 255}, {1, 0, 255, 0, 0, 0}},
    {"rocket_dust1", k_flame_dust, 0x1d, 1.0f, 0.0f, 0.1f, 1,
     {0, 0, 255, 255, 255, 255}, {0.1f, 2 * k_pi, 255, 255, 255, 255}, {1, 4 * k_pi, 255, 255, 255, 0}},
    {"sand_splash1", k_bomb_dust, 0x1d, 0.99f, 0.015f, 0.1f, 1,
     {0.5f, 0, 200, 190, 150, 0}, {1, 0.3f * k_pi, 200, 190, 150, 255}, {1.5f, k_pi, 200, 190, 150, 0}},
    {"sand_splash3", k_bomb_cloud, 0x1d, 0.99f, 0.015f, 0.1f, 1,
     {0.5f, 0, 200, 190, 150, 0}, {1, 0.3f * k_pi, 200, 190, 150, 255}, {1.5f, k_pi, 200, 190, 150, 0}},
    {"sand_splash4", k_bomb_cloud, 0x1d, 0.99f, 0.015f, 0.1f, 1,
     {0.5f, 0, 200, 190, 150, 0}, {1, -0.3f * k_pi, 200, 190, 150, 255}, {1.5f, -k_pi, 200, 190, 150, 0}},
    {"sand_splash2", k_bomb_spark, 0x1d, 1.0f, 0.025f, 0.3f, 1,
     {0.5f, 0, 200, 190, 170, 0}, {0.3f, 0, 200, 190, 170, 255}, {1, 0, 200, 190, 170, 0}},
    {"help_part0", k_star, 0x1f, 1.0f, 0.0f, 0.5f, 1,
     {1, 0, 64, 128, 255, 0}, {0.5f, k_pi / 2, 122, 160, 255, 255}, {0.1f, k_pi, 180, 180, 255, 255}},
    {"item_complete0", k_bonus_glow, 0x1f, 1.0f, 0.0f, 0.5f, 1,
     {0.5f, 0, 255, 255, 255, 0}, {1.5f, k_pi / 2, 255, 255, 255, 180}, {2.5f, k_pi, 255, 255, 255, 0}},
    {"item_complete1", k_bomb_dust, 0x1f, 1.0f, 0.0f, 0.5f, 1,
     {1, 0, 255, 255, 255, 0}, {1.5f, k_pi / 4, 255, 255, 255, 128}, {3, k_pi / 2, 255, 255, 255, 0}},
    {"item_complete2", k_star, 0x1f, 1.0f, 0.0f, 0.5f, 3,
     {0.7f, 0, 255, 255, 255, 0}, {0.7f, k_pi / 2, 255, 255, 255, 128}, {0.7f, k_pi, 255, 255, 255, 0}},
    {"item_complete3", k_circle, 0x1f, 1.0f, 0.0f, 0.1f, 1,
     {0.5f, 0, 255, 255, 255, 0}, {1, 0, 255, 255, 255, 64}, {2, 0, 255, 255, 255, 0}},
    {"item_take0", k_bomb_dust, 0x17, 1.0f, 0.0f, 0.1f, 1,
     {0.1f, 0, 255, 255, 255, 0}, {1, 0, 255, 255, 255, 80}, {2, 0, 255, 255, 255, 0}},
    {"inlay0", k_bomb_spark, 0x17, 0.98f, 0.0f, 0.1f, 1,
     {0.1f, 0, 220, 220, 255, 0}, {0.5f, 0, 180, 200, 255, 255}, {1, 0, 100, 128, 255, 0}},
    {"inlay1", k_star, 0x1b, 0.98f, 0.0f, 0.1f, 1,
     {1, 0, 220, 220, 255, 0}, {1, k_pi, 180, 200, 255, 255}, {1, 2 * k_pi, 100, 128, 255, 0}},
    {"inlay2", k_glow_spot, 0x17, 0.98f, 0.0f, 0.1f, 1,
     {0.1f, 0, 220, 220, 255, 0}, {1, 0, 180, 200, 255, 255}, {2, 0, 100, 128, 255, 0}},
    {"inlay_fire0", k_bomb_spark, 0x17, 1.0f, 0.1f, 0.1f, 1,
     {0.1f, 0, 220, 220, 255, 0}, {0.5f, 0, 180, 200, 255, 255}, {1, 0, 255, 200, 32, 0}},
    {"inlay_fire1", k_star, 0x1b, 1.0f, 0.1f, 0.1f, 1,
     {1, 0, 220, 220, 255, 0}, {1, k_pi, 180, 200, 255, 255}, {1, 2 * k_pi, 255, 200, 32, 0}},
    {"inlay_fire2", k_bomb_dust, 0x17, 1.0f, 0.0f, 0.1f, 1,
     {0.1f, 0, 220, 220, 255, 0}, {1, 0, 180, 200, 255, 255}, {2, 0, 255, 200, 32, 0}},
    {"sparks0", k_bomb_spark, 0x13, 1.0f, 0.05f, 0.1f, 3,
     {1, 0, 255, 255, 32, 0}, {1, 0, 180, 200, 255, 255}, {1, 0, 100, 128, 255, 0}},
    {"sparks1", k_star, 0x1f, 1.0f, 0.05f, 0.1f, 3,
     {0.1f, 0, 255, 255, 32, 0}, {0.5f, k_pi, 180, 200, 255, 255}, {0.1f, 2 * k_pi, 100, 128, 255, 0}},
    {"sparks2", k_glow_spot, 0x17, 0.98f, 0.0f, 0.1f, 2,
     {0.1f, 0, 220, 220, 255, 0}, {2, 0, 180, 200, 255, 255}, {0.1f, 0, 100, 128, 255, 0}},
    {"birds0", k_bomb_spark, 0x13, 1.0f, 0.1f, 0.1f, 1,
     {1, 0, 255, 255, 255, 0}, {1, 0, 255, 255, 255, 128}, {1, 0, 255, 255, 255, 0}},
    {"birds1", k_bomb_cloud, 0x1f, 1.0f, 0.1f, 0.1f, 1,
     {0.1f, 0, 255, 255, 255, 0}, {0.5f, k_pi, 255, 255, 255, 128}, {0.1f, 2 * k_pi, 255, 255, 255, 0}},
    {"birds2", k_firework_spark, 0x17, 0.98f, 0.1f, 0.1f, 1,
     {0.1f, 0, 255, 255, 255, 0}, {0.5f, 0, 255, 255, 255, 128}, {1, 0, 255, 255, 255, 0}},
    {"birds3", k_circle, 0x17, 0.98f, 0.0f, 0.1f, 1,
     {0.1f, 0, 255, 255, 255, 0}, {1, 0, 255, 255, 255, 128}, {2, 0, 255, 255, 255, 0}},
    {"ant_spray0", k_bomb_cloud, 0x1d, 1.0f, 0.0f, 0.3f, 1,
     {0.5f, 0, 255, 255, 0, 0}, {1, k_pi / 2, 255, 255, 255, 128}, {2, k_pi, 128, 128, 128, 0}},
    {"ant_spray1", k_glow_spot, 0x1f, 0.98f, 0.0f, 0.1f, 1,
     {0.1f, 0, 255, 255, 0, 0}, {1, k_pi, 255, 255, 255, 255}, {2, 2 * k_pi, 128, 128, 128, 0}},
    {"wrong_cross", k_cross_small, 0x15, 1.0f, 0.0f, 0.5f, 1,
     {0.1f, 0, 255, 255, 255, 0}, {1, 0, 255, 255, 255, 255}, {2, 0, 255, 255, 255, 0}},
    {"fish_sparks", k_star, 0x1f, 1.0f, 0.0f, 0.1f, 1,
     {0.1f, 0, 200, 200, 255, 0}, {1, k_pi, 180, 200, 255, 255}, {0.1f, 2 * k_pi, 100, 128, 255, 0}},
};

// Copies all six fields one by one, because the table's key state and the library's key state are
// separate types. Adding a field to s_named_effect_state has no effect until it is copied here
// too.
void copy_state(s_particle_key_state& to, const s_named_effect_state& from) {
  to.scale = from.scale;
  to.rotation = from.rotation;
  to.red = from.red;
  to.green = from.green;
  to.blue = from.blue;
  to.alpha = from.alpha;
}

}  // namespace

// Points at the first of named_effect_count() rows. The rows are in table order, which is also the
// order add_named_particle_effects adds them in.
const s_named_effect* named_effects() { return k_effects; }

// The count comes from the array's size at compile time, so adding a row to k_effects needs no
// other change. The table as shown gives 33.
size_t named_effect_count() { return sizeof k_effects / sizeof k_effects[0]; }

// Each row goes through three steps in order: it is registered under its name, its image is
// loaded, and then its parameters and its three key states are filled in.
void add_named_particle_effects(e_engine::s_texture_cache* textures) {
  for (const s_named_effect& row : k_effects) {
    // When add_particle_effect gives no record, that row is skipped whole, so its image is not
    // loaded either.
    s_particle_effect* effect = add_particle_effect(row.name);
    if (!effect) continue;
    // A null cache leaves the effect with a null image. The true argument is the keep flag that
    // the header describes.
    e_engine::s_texture* image = textures ? textures->load_texture(row.image, true) : nullptr;
    // Only the vertical force varies between rows. For example, sand_splash2 passes {0, 0.025},
    // and every row whose force y is 0 passes {0, 0}.
    const float force[2] = {0.0f, row.force_y};
    // The arguments are passed in the order of the row's fields. Row flags such as 0x1d are passed
    // on exactly as the table holds them.
    init_particle_params(effect, image, row.flags, row.damping, row.centre_fraction, force, row.cycles);
    // The key states are copied after init_particle_params, so the last values written to start,
    // centre and finish are the table's own.
    copy_state(effect->start, row.start);
    copy_state(effect->centre, row.centre);
    copy_state(effect->finish, row.finish);
  }
}
