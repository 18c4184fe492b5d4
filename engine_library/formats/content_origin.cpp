// The innermost content origin, kept as a chain of scopes on the stack.
#include "engine_library/formats/content_origin.h"

#include "engine_library/formats/xml_reader.h"

namespace {

// Top of the chain of live scopes: each constructor pushes itself here and its destructor restores
// the one it replaced, so scopes must end in reverse order, as stack objects do.
const s_content_origin_scope* g_innermost = nullptr;

}  // namespace

s_content_origin_scope::s_content_origin_scope(const char* file, const s_xml_document* document,
                                               const s_xml_node* node)
    : m_file(file), m_document(document), m_node(node), m_outer(g_innermost) {
  g_innermost = this;
}

s_content_origin_scope::~s_content_origin_scope() { g_innermost = m_outer; }

std::string content_origin_place() {
  const s_content_origin_scope* scope = g_innermost;
  if (scope == nullptr || scope->m_file == nullptr || *scope->m_file == '\0') return {};
  std::string place = scope->m_file;
  // No document, or a line that is not positive, leaves the file alone: "data\menu.xml" instead of
  // "data\menu.xml:12".
  const int line = scope->m_document != nullptr ? scope->m_document->line_of(scope->m_node) : 0;
  if (line > 0) place += ":" + std::to_string(line);
  return place;
}

std::string content_origin_note() {
  const std::string place = content_origin_place();
  return place.empty() ? place : " (asked for by " + place + ")";
}
