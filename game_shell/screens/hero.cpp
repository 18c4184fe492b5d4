// Placeholder bodies: the balloon is being written.
#include "game_shell/screens/hero.h"

cHero::cHero() = default;
cHero::~cHero() = default;
void cHero::load(const s_xml_node& attributes) { e_gui::t_s_sprite::load(attributes); }
void cHero::draw() { e_gui::t_s_sprite::draw(); }
void cHero::update_render_state() { e_gui::t_s_sprite::update_render_state(); }
void cHero::release() { e_gui::t_s_sprite::release(); }
void cHero::set_text(const std::wstring&) {}
cBorderText::cBorderText() = default;
cBorderText::~cBorderText() = default;
void cBorderText::load(const s_xml_node& attributes) { e_gui::t_s_obj::load(attributes); }
void cBorderText::draw() {}
void cBorderText::update_render_state() { e_gui::t_s_obj::update_render_state(); }
void cBorderText::release() { e_gui::t_s_obj::release(); }
void cBorderText::set_text(const std::wstring&) {}
void register_balloon_tags() {}
