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
      "<collect_game rc_field=\"150,150,650,450\">collect"
      "<collect_ceil img=\"data\\img\\cell.tga\" img_ball=\"data\\img\\ball.tga\" cnt=\"2\" "
      "rect=\"0,100,0,0,100,100,100,0\">c1</collect_ceil>"
      "<collect_ceil cnt=\"999\">c2</collect_ceil><collect_ceil cnt=\"-4\" img_ball=\"\">c3</collect_ceil>"
      "</collect_game>",
      "<collect_game rc_field=\"1,2,3\"><collect_ceil cnt=\"64\">only</collect_ceil></collect_game>",
      "<catch_game cnt_catch=\"5\" cnt_simul=\"3\" rect_where_fly=\"0,2000,800,2000\" time_next_fish=\"0\">fishing"
      "<catch_object img=\"data\\img\\fish.tga\" rect=\"0,48,0,0,96,48,96,0\">f0</catch_object>"
      "<catch_object>bare</catch_object>"
      "<show_catch_object rect=\"300,460,300,380,500,460,500,380\">show</show_catch_object>"
      "<cross_object img=\"data\\img\\cross.tga\" rect=\"400,420,400,400,420,420,420,400\">cross</cross_object>"
      "<text>count</text></catch_game>",
      "<catch_game cnt_catch=\"-1\" cnt_simul=\"99999\" rect_where_fly=\"1,2,3\" time_next_fish=\"nan\">"
      "<cross_object>c</cross_object><show_catch_object>s</show_catch_object></catch_game>",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
