// Writes the seed corpus of the level-file fuzz target into the folder given
// as the first argument: games with opening and closing animations, glints,
// particle layers and unknown tags, roots that are not games, and broken markup.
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
      // Pipe boards: one whole, one without its parts, one with keys out of range.
      "<trubo_game col=\"3\" row=\"2\" h_g=\"100\" v_g=\"100\" x_off=\"150\" y_off=\"150\" b=\"0,0\" "
      "e=\"2,1\">pipes"
      "<progress rect=\"100,560,100,540,700,560,700,540\">bar</progress>"
      "<ceil_type rect=\"-40,40,-40,-40,40,40,40,-40\" door=\"0,1,0,1\" img_water=\"w.tga\">v</ceil_type>"
      "<ceil_type rect=\"-40,40,-40,-40,40,40,40,-40\" door=\"1,1,1,1\">x</ceil_type>"
      "<trubo_button rect=\"600,540,600,500,700,540,700,500\">start</trubo_button></trubo_game>",
      "<trubo_game col=\"0\" row=\"99\" b=\"5\" e=\"-1,40\">broken<ceil_type door=\"1\">t</ceil_type></trubo_game>",
      "<trubo_game col=\"1\" row=\"1\" b=\"0,0\" e=\"0,0\">tiny"
      "<ceil_type rect=\"0,800,0,0,800,800,800,0\" door=\"1,0,1,0\">h</ceil_type>"
      "<trubo_button rect=\"0,600,0,0,800,600,800,0\">start</trubo_button></trubo_game>",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
