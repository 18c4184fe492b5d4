// Writes the seed corpus of the level-file fuzz target into the folder given
// as the first argument: games with opening and closing animations, glints,
// particle layers and unknown tags, roots that are not games, broken markup,
// shooting galleries (with and without their counter), fishing games and
// inlay puzzles, among them nested ones whose elements' events pass through
// two games.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

namespace {

// Kept from a run of this target: inlays inside a pipe board and inside each
// other, broken markup between them; the outer game once kept the inner
// game's conveyor after it had died.
std::string nested_inlays_found() {
  return
      "<inlay_game rc_eraser=\"1,2,3\"><conveer_inlay rect=\"0,0,80)0,10\">flat</conv<trubo_game col=\"1\" "
      "row=\"1\" b=\"0,0\" e=\"0,0<inlay_game name_lev=\"data\\menu\\level\xd1\x8f\xd1\x8f\xd1\x8fing.lev\""
      " rc_eraser=\"600,400,700,500\" offsetX=\"nan\" offsetY=\"1e30\">loc_7_2<field_inlay>b</field_inlay><"
      "figure_inlay center=\"20,17.32\" bound=\"20\" probS=\"1\" probE=\"1\" line_1=\"1\">up</figure_inlay>"
      "<figure_inlay line_1=\"121\" line_2=\"x2\" probS=\"nan\" center=\"1\">f</figure_inlay><conveer_inlay"
      " rect=\"650,40,750,360\">c</conveer_inlay><fireOinlay>glow</fire_inlay><sprite>sprTutPlate</sprite><"
      "sprite>sield_inlay><figure_inlay center=\"20,17.32\" bound=\">tiny<ceil_type r1\" row=\"1\" b=\"0,0\""
      " e=\"0,0<inlay_game name_lev=\"data\\menu\\level\xd1\x8f\xd1\x8f\xd1\x8fing.lev\" rc_eraser=\"600,40"
      "0,700,500\" offsetX=\"nan\" offsetY=\"1e30\">loc_7_2<field_inlay>b</field_inlay><figure_inlay center"
      "=\"20,17.32\" bound=\"20\" probS=\"1\" probE=\"1\" line_1=\"1\">up</figure_inlay><figure_inlay line_"
      "1=\"121\" line_2=\"x2\" probS=\"nan\" center=\"1\">f</figure_inlay><conveer_inlay rect=\"650,40,750,"
      "360\">c</conveer_inlay><fireOinlay>glow</fire_inlay><sprite>sprTutPlate</sprite><sprite>sield_inlay>"
      "<figure_inlay center=\"20,17.32\" bound=\">tiny<ceil_type rect=\"0,800,0,0,800,800,400,0\" doo\"20\""
      " probS=\"1\" probE=\"1\" line_1=\"1\"eer_inlay><figure_inl>up</figure_inlay><figure_inlay line_1=\"1"
      "21\" line_2=\"x2\" probS=\"nan\" center=\"1\">f</figure_inlay><conveer_inlay rect=\"650,40,750,360\""
      ">c</conveer_inlay><fire_inlay>glow</fire_inlay><sprite>sprTutPlate</sprite><sprite>sprTutArrow</spri"
      "te><text>txtTut</text></inay probS=\"3\">empty</figure_inlay><firelayprTutArrow</sprite><text>txtTut"
      "</text></inlayr=\"2,0,1,0\">h</ceiect=\"0,800,0,0,800,800,400,0\" doo\"20\" probS=\"1\" probE=\"1\" "
      "line_1=\"1\">up</figure_inlay><figure_inlay line_1=\"121\" line_2=\"x2\" probS=\"nan\" center=\"1\">"
      "f</figure_inlay><conveer_inlay rect=\"650,40,750,360\">c</conveer_inlay><fire_inlay>glow</fire_inlay"
      "><sprite>sprTutPlate</sprite><sprite>sprTutArrow_inl</sprite><text>txay/></inlay_gametTut</text></in"
      "layp>rTutArrow</sprite><text>txtTut</text></inlayr=\"2,0,1,0\">h</ceil_type><trubo_bu_gamtton rect=\""
      "0,600,0,0,800,600,800,0\">start</terubo_button></trubo_game>>";
}

}  // namespace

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
      "<goldminer_game v_a=\"0.02\" v_l=\"3\" v_l_c=\"12\">hooks"
      "<mech_obj img=\"data\\img\\hook.tga\" cols=\"4\" ang_min=\"-1.2\" ang_max=\"1.2\" "
      "img_nit=\"data\\img\\rope.tga\" img_nit_large=\"data\\img\\rope_large.tga\" "
      "rect=\"390,110,390,70,410,110,410,70\">hook</mech_obj>"
      "<track_obj img=\"data\\img\\shell.tga\" rect=\"380,340,380,300,420,340,420,300\">o1</track_obj>"
      "<track_obj>o2</track_obj><text>count</text></goldminer_game>",
      "<goldminer_game v_a=\"-1\" v_l=\"0\" v_l_c=\"nan\"><track_obj>only</track_obj><mech_obj/></goldminer_game>",
      // Shooting galleries: targets, decoration and the counter; one without
      // its counter; one on the ants' scene, which selects its cursor.
      "<morhun_game act_anim=\"in\" dact_anim=\"out\" skip_time=\"3\" help_time=\"0\">loc_3_2"
      "<sprite rect=\"0,600,0,0,800,600,800,0\">back</sprite>"
      "<sprite cols=\"2\" rows=\"1\" rect=\"10,60,10,10,60,60,60,10\">bird</sprite>"
      "<sprite rect=\"-5,40,-5,-5,40,40,40,-5\">stand</sprite>"
      "<text rect=\"700,40,700,0,800,40,800,0\">count</text></morhun_game>",
      "<morhun_game>no_counter<sprite>bird</sprite></morhun_game>",
      "<morhun_game>loc_8_2<sprite>ant</sprite><text>count</text><morhun_game>inner</morhun_game></morhun_game>",
      "<catch_game cnt_catch=\"5\" cnt_simul=\"3\" rect_where_fly=\"0,2000,800,2000\" time_next_fish=\"0\">fishing"
      "<catch_object img=\"data\\img\\fish.tga\" rect=\"0,48,0,0,96,48,96,0\">f0</catch_object>"
      "<catch_object>bare</catch_object>"
      "<show_catch_object rect=\"300,460,300,380,500,460,500,380\">show</show_catch_object>"
      "<cross_object img=\"data\\img\\cross.tga\" rect=\"400,420,400,400,420,420,420,400\">cross</cross_object>"
      "<text>count</text></catch_game>",
      "<catch_game cnt_catch=\"-1\" cnt_simul=\"99999\" rect_where_fly=\"1,2,3\" time_next_fish=\"nan\">"
      "<cross_object>c</cross_object><show_catch_object>s</show_catch_object></catch_game>",
      // Nested fishing games: the inner game's fish and display pass their
      // events through the outer one; a fish inside a plain sprite, a display
      // after the inner game, a fish outside any fishing game.
      "<catch_game cnt_catch=\"2\" cnt_simul=\"3\" rect_where_fly=\"0,50,800,300\" time_next_fish=\"0\">outer"
      "<catch_object img=\"data\\img\\fish.tga\" rect=\"0,48,0,0,96,48,96,0\">f0</catch_object>"
      "<sprite>tray<catch_object img=\"data\\img\\fish.tga\">in_tray</catch_object></sprite>"
      "<catch_game cnt_simul=\"2\" time_next_fish=\"0\">inner<catch_object img=\"data\\img\\fish.tga\" "
      "rect=\"100,148,100,100,196,148,196,100\">f1</catch_object><show_catch_object rect=\"300,460,300,380,"
      "500,460,500,380\">inner_show</show_catch_object><catch_game>innermost<catch_object>f2</catch_object>"
      "</catch_game></catch_game><show_catch_object rect=\"0,600,0,0,800,600,800,0\">show</show_catch_object>"
      "<text>count</text></catch_game>",
      "<trubo_game col=\"1\" row=\"1\"><catch_game>in_pipes<catch_object>f</catch_object>"
      "<show_catch_object>s</show_catch_object></catch_game><catch_object>outside</catch_object>"
      "<show_catch_object>loose</show_catch_object></trubo_game>",
      // Inlay puzzles: keys out of range, a level file that is missing, the
      // tutorial's objects on its scene; a flat conveyor and a template of no triangles.
      "<inlay_game name_lev=\"data\\menu\\levels\\missing.lev\" rc_eraser=\"600,400,700,500\" offsetX=\"nan\" "
      "offsetY=\"1e30\">loc_7_2<field_inlay>b</field_inlay>"
      "<figure_inlay center=\"20,17.32\" bound=\"20\" probS=\"1\" probE=\"1\" line_1=\"1\">up</figure_inlay>"
      "<figure_inlay line_1=\"121\" line_2=\"x2\" probS=\"nan\" center=\"1\">f</figure_inlay>"
      "<conveer_inlay rect=\"650,40,750,360\">c</conveer_inlay><fire_inlay>glow</fire_inlay>"
      "<sprite>sprTutPlate</sprite><sprite>sprTutArrow</sprite><text>txtTut</text></inlay_game>",
      "<inlay_game rc_eraser=\"1,2,3\"><conveer_inlay rect=\"0,0,800,10\">flat</conveer_inlay>"
      "<figure_inlay probS=\"2\">empty</figure_inlay><fire_inlay/></inlay_game>",
      // Nested inlays: the inner game's conveyor dies before the outer game's
      // later template; two conveyors and glows in one game; templates inside a
      // plain sprite and outside any inlay.
      "<inlay_game>outer<inlay_game>inner<conveer_inlay rect=\"650,40,750,360\">chute</conveer_inlay>"
      "</inlay_game><figure_inlay line_1=\"1\" probS=\"1\">after</figure_inlay></inlay_game>",
      "<inlay_game>two<conveer_inlay rect=\"650,40,750,360\">c1</conveer_inlay><fire_inlay>g1</fire_inlay>"
      "<figure_inlay line_1=\"1\" probS=\"1\" bound=\"20\">f</figure_inlay>"
      "<conveer_inlay rect=\"650,40,750,360\">c2</conveer_inlay><fire_inlay>g2</fire_inlay>"
      "<sprite>tray<figure_inlay line_1=\"12\" probS=\"1\">g</figure_inlay></sprite>"
      "<inlay_game>inner<field_inlay>b</field_inlay><sprite>holder<conveer_inlay rect=\"0,0,100,400\">c3"
      "</conveer_inlay></sprite><figure_inlay line_1=\"1\" probS=\"1\">h</figure_inlay></inlay_game>"
      "<field_inlay>b2</field_inlay></inlay_game>",
      "<trubo_game col=\"1\" row=\"1\"><inlay_game>in_pipes<figure_inlay line_1=\"1\" probS=\"1\">f"
      "</figure_inlay><conveer_inlay rect=\"650,40,750,360\">c</conveer_inlay></inlay_game>"
      "<figure_inlay line_1=\"1\">outside</figure_inlay><conveer_inlay>loose</conveer_inlay></trubo_game>",
      nested_inlays_found(),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
