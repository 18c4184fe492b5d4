// velmora: the game program. Until the window and screens exist it reads the
// content folder it runs in (the folder that holds data/): the language choice,
// the text table and the game description, and prints what it read.
// Exit status 0 when the game description was read, 1 otherwise.
#include <string>

#include "engine_library/file.h"
#include "engine_library/ini_reader.h"
#include "engine_library/text_table.h"
#include "engine_library/xml_reader.h"
#include "platform/code_page.h"
#include "platform/log.h"

namespace {

// The text table of the chosen language when that language has one, else the
// default table; the same choice the application's start makes.
std::string text_table_path() {
  char language[64];
  if (ini_read_string("language.ini", "main", "language", language) == 0) {
    std::string localised = std::string("loc\\") + language + "\\texts.txt";
    if (is_file_readable(localised.c_str())) return localised;
  }
  return "data\\texts.txt";
}

std::string describe_game(const s_xml_document& doc) {
  const s_xml_node* game = doc.root();
  std::string out;
  out += "game description: data\\resource.xml\n";
  out += "  name:    " + std::string(game->attribute("name")) + "\n";
  out += "  size:    " + std::string(game->attribute("w")) + " x " + std::string(game->attribute("h")) + "\n";
  out += "  company: " + std::string(game->attribute("company")) + "\n";
  out += "  product: " + std::string(game->attribute("product")) + "\n";
  const s_xml_node* list = doc.first_child(game);
  int count = 0;
  if (list && list->name() == "list_menu" && list->attribute_int("cnt", &count)) {
    out += "  screens: " + std::to_string(count) + "\n";
    int taken = 0;
    for (const s_xml_node* menu = doc.first_child(list); menu && taken < count; menu = doc.next_sibling(menu)) {
      if (menu->name() != "menu") continue;
      out += "    " + std::string(menu->text()) + " -> " + std::string(menu->attribute("path")) + ".xml\n";
      ++taken;
    }
  } else {
    out += "  screens: none listed\n";
  }
  return out;
}

}  // namespace

int main() {
  s_text_table texts;
  const std::string texts_path = text_table_path();
  std::string report;
  if (texts.load(texts_path.c_str())) {
    set_text_table(&texts);
    report += "text table: " + texts_path + "\n";
    report += "  game_title: " + platform::utf16_to_utf8(get_text("game_title")) + "\n";
  } else {
    platform::log_line("TEXT", "cannot read the text table %s", texts_path.c_str());
  }

  s_xml_document description;
  if (!description.load("data\\resource.xml") || !description.root() || description.root()->name() != "game") {
    platform::log_line("XML", "cannot read the game description data\\resource.xml (run velmora from the folder that holds data/)");
    set_text_table(nullptr);
    return 1;
  }
  report += describe_game(description);
  platform::write_stdout(report);
  set_text_table(nullptr);
  return 0;
}
