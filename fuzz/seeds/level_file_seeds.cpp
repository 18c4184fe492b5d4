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
      // The card game: a 2 x 2 board, an oversized one, one without faces.
      "<cards_game img_sark=\"data\\img\\back.tga\" col=\"2\" row=\"2\" h_g=\"100\" v_g=\"100\" x_off=\"100\" "
      "y_off=\"100\" act_anim=\"in\">cards<card_type img=\"data\\img\\a.tga\">a</card_type>"
      "<card_type rect=\"-40,60,-40,-60,40,60,40,-60\">b</card_type></cards_game>",
      "<cards_game col=\"5000\" row=\"-3\"><card_type>a</card_type></cards_game>",
      "<cards_game col=\"3\" row=\"1\">empty</cards_game>",
      // The jumping game: complete, without its counter, without its hole.
      "<jumper_game pt_l=\"100\" pt_r=\"700\" cnt_fill=\"3\">jumper"
      "<jumper_board rect=\"0,420,0,400,300,420,300,400\" rect_down=\"0,420,0,405,300,420,300,405\" "
      "rect_midlle=\"0,405,0,388,300,405,300,388\" rect_up=\"0,390,0,381,300,390,300,381\" x_min=\"150\" "
      "x_max=\"150\" img_up=\"data\\img\\up.tga\">board</jumper_board>"
      "<jumper_dyrka rect=\"740,420,740,380,800,420,800,380\">hole</jumper_dyrka>"
      "<jumper_type rect=\"-8,12,-8,-12,8,12,8,-12\">figure</jumper_type>"
      "<text rect=\"0,30,0,0,100,30,100,0\">count</text></jumper_game>",
      "<jumper_game cnt_fill=\"99999999999\"><jumper_board rect_up=\"1,2\" x_min=\"900\" x_max=\"-5\">b"
      "</jumper_board><jumper_type>f</jumper_type><jumper_dyrka>h</jumper_dyrka></jumper_game>",
      "<jumper_game><jumper_board>b</jumper_board><jumper_type>f</jumper_type></jumper_game>",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
