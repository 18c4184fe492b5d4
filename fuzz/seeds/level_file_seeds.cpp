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
      // Boards of the tile games: whole, without their elements, with bad sizes.
      "<rocket_game col=\"3\" row=\"2\" v_g=\"64\" h_g=\"64\" x_off=\"300\" y_off=\"200\" skip_time=\"5\">"
      "rockets<rock_elem_type door=\"0,1,0,1\" prob=\"0.5\">straight</rock_elem_type>"
      "<rock_elem_type door=\"1,1,0,0\">corner</rock_elem_type><rock_elem_type door=\"1\">stub</rock_elem_type>"
      "<rocket_type>rocket</rocket_type><fitil_type>fuse</fitil_type></rocket_game>",
      "<rocket_game col=\"99\" row=\"-4\" v_g=\"-1\">bad<rock_elem_type door=\"x\" prob=\"nan\">t</rock_elem_type>"
      "<rocket_type>r</rocket_type><fitil_type>f</fitil_type></rocket_game>",
      "<rocket_game col=\"2\" row=\"2\" v_g=\"0\"><rocket_type>r</rocket_type></rocket_game>",
      "<rocket_game_2 col=\"2\" row=\"3\" v_g=\"64\" h_g=\"64\" x_off=\"300\" y_off=\"200\">wires"
      "<rock_elem_type_2 door=\"1,1,1,1\" prob=\"0.9\">cross</rock_elem_type_2>"
      "<rock_elem_type_2 door=\"0,1,0,1\">straight</rock_elem_type_2><rock_lamp rows=\"0\">lamp</rock_lamp>"
      "</rocket_game_2>",
      "<rocket_game_2 col=\"32\" row=\"32\" v_g=\"1\"><rock_lamp rows=\"2\">lamp</rock_lamp></rocket_game_2>",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
