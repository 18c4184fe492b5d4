// Writes the seed corpus of the level-file fuzz target into the folder given
// as the first argument: games with opening and closing animations, glints,
// particle layers and unknown tags, roots that are not games, broken markup
// and shooting galleries (with and without their counter).
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

int main(int argc, char** argv) {
  std::string crowded = "<game>crowded";
  for (int i = 0; i < 260; ++i) crowded += "<blick_object>g" + std::to_string(i) + "</blick_object>";
  crowded += "</game>";

  const std::vector<std::string> seeds = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<game act_anim=\"in\" dact_anim=\"out\" act_tr=\"0\" dact_tr=\"1\" act_d=\"0.02\" dact_d=\"0.03\" "
      "skip_time=\"5\" help_time=\"10\">loc_1_1\n"
      "  <part_layer max_part=\"20\" max_emitter=\"2\">layer<part_emitter>sparks</part_emitter></part_layer>\n"
      "  <game act_anim=\"in\" act_d=\"0\">inner<sprite>lamp</sprite></game>\n"
      "  <mystery>box<blick_object>glint</blick_object></mystery>\n"
      "</game>\n",
      "<game img_help_1=\"data\\img\\missing.tga\" act_d=\"-1\" dact_d=\"nan\">glints</game>",
      "<sprite>not_a_game<game>inside</game></sprite>",
      "<blick_object>glint_root</blick_object>",
      crowded,
      "<game act_anim=\"in\"><game>unclosed",
      "<menu><button>btn</button></menu>",
      // Shooting galleries: targets, decoration and the counter; one without
      // its counter; one on the ants' scene, which selects its cursor.
      "<morhun_game act_anim=\"in\" dact_anim=\"out\" skip_time=\"3\" help_time=\"0\">loc_3_2"
      "<sprite rect=\"0,600,0,0,800,600,800,0\">back</sprite>"
      "<sprite cols=\"2\" rows=\"1\" rect=\"10,60,10,10,60,60,60,10\">bird</sprite>"
      "<sprite rect=\"-5,40,-5,-5,40,40,40,-5\">stand</sprite>"
      "<text rect=\"700,40,700,0,800,40,800,0\">count</text></morhun_game>",
      "<morhun_game>no_counter<sprite>bird</sprite></morhun_game>",
      "<morhun_game>loc_8_2<sprite>ant</sprite><text>count</text><morhun_game>inner</morhun_game></morhun_game>",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
