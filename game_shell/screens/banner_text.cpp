// Placeholder bodies: the banner is being written.
#include "game_shell/screens/banner_text.h"

struct s_banner_letter {};

s_banner_text::s_banner_text() = default;
s_banner_text::~s_banner_text() = default;
void s_banner_text::set_text(const std::wstring&, s_font*, float, float, int, const s_letter_motion&,
                             const s_letter_motion&) {}
void s_banner_text::start() {}
void s_banner_text::stop() {}
void s_banner_text::step() {}
void s_banner_text::draw() {}
size_t s_banner_text::letter_count() const { return m_letters.size(); }
