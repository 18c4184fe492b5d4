// Writes the seed corpus of the slide-file fuzz target into the folder given as
// the first argument: a slide with every kind (sheet cells, a clipped picture,
// texts, a controller and its slave, a sound), inheritance and loops, repeated
// ids and frames, the value formats, and broken slides the loader refuses.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

// Builds one slide that uses every object kind, plus short slides that each break a single rule,
// and returns the status from write_seeds: 2 without a folder argument, 1 when a file cannot be
// written, 0 otherwise.
int main(int argc, char** argv) {
  // The images the target writes, in the placeholder folder it replaces with
  // its own (fuzz/slide_file_fuzz.cpp).
  const std::string sheet = "/tmp/velmora_slide_fuzz/sheet.tga";
  // Only the "pic" object uses this path, together with texture_clip="1", so its clip_rect keys
  // cut regions out of this image.
  const std::string picture = "/tmp/velmora_slide_fuzz/picture.tga";
  // Four corner points written as eight semicolon-separated numbers, making a 64 by 64 square. It
  // is spliced into keys of sky, pic and spark, while other keys write quads with spaces or with
  // too few numbers.
  const std::string quad = "quad=\"0;0;64;0;64;64;0;64\"";

  // The values mix their separators: colors with commas and with spaces, clip_rect with spaces
  // after the semicolons. The controller ctl starts spark, stops it, then commands itself in a
  // looping animation. The group object repeats frame 0 and holds two children with the id "a",
  // and the text child owns a grandchild that has no animation. The second key of shape has no
  // frame and a quad of only three numbers.
  const std::string full =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<body>\n"
      " <object id=\"root\" inherit_prop=\"1\">\n"
      "  <animation ftl=\"0.02\"><key frame=\"0\" color=\"255,255,255,0\" /><key frame=\"5\" color=\"255 255 255 255\" "
      "acc=\"0\" /><key frame=\"10\" position=\"10;5\" /></animation>\n"
      "  <childs>\n"
      "   <object id=\"sky\" type=\"sprite\" texture=\"" + sheet + "\" rows=\"4\" draw_mode=\"1\">\n"
      "    <animation ftl=\"0.01\" loop=\"1\"><key frame=\"0\" texture_cell=\"0;0\" " + quad + " />"
      "<key frame=\"3\" texture_cell=\"0;3\" angle=\"0.5\" scale=\"2 1\" center=\"32;32\" " + quad + " /></animation>\n"
      "   </object>\n"
      "   <object id=\"pic\" texture=\"" + picture + "\" texture_clip=\"1\" derived=\"0\">\n"
      "    <animations><animation id=\"a\" frame_time_length=\"0.03\"><key frame=\"0\" clip_rect=\"0;0;16;32\" " + quad +
      " /><key frame=\"4\" clip_rect=\"8; 8; 40; 40\" interp=\"0\" " + quad + " /><key frame=\"6\" /></animation>"
      "<animation id=\"b\" ftl=\"1\"><key frame=\"0\" /></animation></animations>\n"
      "   </object>\n"
      "   <object id=\"title\" type=\"text\" font=\"f\" text=\"chapter\" text_align=\"0\" text_line_spacing=\"2\">\n"
      "    <animation ftl=\"0.02\"><key frame=\"0\" quad=\"10;10;200;10;200;50;10;50\" text_begin_index=\"0\" "
      "text_length=\"-1\" /><key frame=\"8\" position=\"5;5\" quad=\"10;10;20;10;20;50;10;50\" text_length=\"2\" "
      "/></animation>\n"
      "   </object>\n"
      "   <object id=\"ctl\" type=\"controller\">\n"
      "    <animation ftl=\"0.02\" loop=\"1\"><key frame=\"0\" /><key frame=\"2\" cntrl_cmd=\"1\" cntrl_object=\"spark\" />"
      "<key frame=\"5\" cntrl_cmd=\"2\" cntrl_object=\"spark\" /><key frame=\"6\" cntrl_cmd=\"1\" cntrl_object=\"ctl\" "
      "/></animation>\n"
      "    <childs><object id=\"spark\" particle=\"1\" texture=\"" + sheet + "\"><animation ftl=\"0.01\" loop=\"1\">"
      "<key frame=\"0\" inherit=\"1\" " + quad + " /><key frame=\"2\" visible=\"0\" /></animation></object></childs>\n"
      "   </object>\n"
      "   <object id=\"wind\" type=\"sound\" sound=\"data\\sounds\\wind.ogg\"><animation ftl=\"0.1\">"
      "<key frame=\"0\" sound_cmd=\"1\" sound_volume=\"0.5\" sound_pan=\"-1\" /><key frame=\"2\" sound_start=\"2\" />"
      "</animation></object>\n"
      "   <object id=\"shape\" type=\"polygon\"><animation ftl=\"0.1\"><key frame=\"0\" quad=\"1;2;3;4;5;6;7;8\" />"
      "<key quad=\"1 2 3\" /></animation></object>\n"
      "   <object id=\"group\" type=\"dummy\" visibility=\"0\"><animation ftl=\"0.05\"><key frame=\"0\" />"
      "<key frame=\"0\" color=\"1,2,3,4\" /><key frame=\"1\" /></animation>"
      "<childs><object id=\"a\" type=\"dummy\"><animation ftl=\"0.1\"><key frame=\"0\" /></animation></object>"
      "<object id=\"a\" type=\"text\" font=\"f\" text=\"story\"><animation ftl=\"1\"><key frame=\"0\" /></animation>"
      "<childs><object id=\"lost\" /></childs></object></childs></object>\n"
      "  </childs>\n"
      " </object>\n"
      "</body>\n";

  // After the full slide come small variants: a controller with ftl="0" under an object without an
  // id, a root named slide instead of body, an object without an id, an animation without ftl, a
  // key without a frame, a missing texture with rows="0" and frame 4294967295 (the largest 32-bit
  // unsigned value), and a controller three levels deep that starts and stops itself.
  const std::vector<std::string> seeds = {
      full,
      "<body><object id=\"r\"><animation ftl=\"0.01\"><key frame=\"0\" /><key frame=\"1\" /></animation></object>"
      "<object draw_mode=\"7\"><childs><object type=\"controller\"><animation ftl=\"0\"><key frame=\"0\" "
      "cntrl_cmd=\"2\" /><key frame=\"1\" /></animation></object></childs></object></body>",
      "<slide><object id=\"x\" /></slide>",
      "<body><object></object></body>",
      "<body><object id=\"r\"><animation><key frame=\"0\" /></animation></object></body>",
      "<body><object id=\"r\"><animation ftl=\"1\"><key /></animation></object></body>",
      "<body><object id=\"r\"><childs><object texture=\"/tmp/velmora_slide_fuzz/absent.tga\" rows=\"0\">"
      "<animation ftl=\"0.01\"><key frame=\"0\" texture_cell=\"3;9\" /><key frame=\"4294967295\" /></animation>"
      "</object></childs></object></body>",
      "<body><object id=\"r\"><childs><object id=\"deep\" type=\"dummy\"><childs><object id=\"deeper\" "
      "type=\"dummy\"><childs><object id=\"c\" type=\"controller\"><animation ftl=\"0.01\" loop=\"1\">"
      "<key frame=\"0\" cntrl_cmd=\"1\" cntrl_object=\"c\" /><key frame=\"1\" cntrl_cmd=\"2\" cntrl_object=\"c\" />"
      "</animation></object></childs></object></childs></object></childs></object></body>",
  };
  // With the ".xml" extension, the eight seeds are written as seed_0.xml through seed_7.xml, while
  // the other writers here pass no extension.
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".xml");
}
