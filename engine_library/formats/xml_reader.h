// The one reader of the engine's XML files: a forgiving scanner (not a validating
// parser) whose lexing rules are part of the data formats. s_xml_document owns
// the UTF-8 text and every node; names, texts and attribute values are views
// into that text and live as long as the document's current content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine_library/formats/xml_text.h"

struct s_xml_attribute {
  std::string_view name;
  std::string_view value;
};

class s_xml_node {
 public:
  // [text]
  std::string_view name() const { return m_name; }
  // The text before the first child, with blanks, tabs, CR and LF removed.
  std::string_view text() const { return m_text; }

  // [attributes] a name written twice in one element keeps its first value.
  // "" when absent.
  std::string_view attribute(std::string_view name) const;
  bool has_attribute(std::string_view name) const;
  // atof / atoi rules (leading number, 0 when none, saturated); false and out
  // untouched when the attribute is absent. A float that reads as NaN or
  // infinite (also by overflow, "1e999") is no value a game can use: it is
  // refused like an absent one, with one log line naming the file.
  bool attribute_float(std::string_view name, float* out) const;
  bool attribute_int(std::string_view name, int* out) const;
  // Each name once, kept as a flat list searched in order (elements hold a few
  // attributes). The order is not part of the format: no reader may depend on it.
  std::span<const s_xml_attribute> attributes() const { return {m_attributes, m_attribute_count}; }

 private:
  friend class s_xml_document;
  static constexpr uint32_t k_none = UINT32_MAX;

  const s_xml_attribute* find(std::string_view name) const;

  std::string_view m_name;
  std::string_view m_text;
  const s_xml_attribute* m_attributes = nullptr;
  uint32_t m_attribute_first = 0;  // position in the document's attribute list
  uint32_t m_attribute_count = 0;
  // Links are positions in the document's node list; k_none when absent.
  uint32_t m_parent = k_none;
  uint32_t m_first_child = k_none;
  uint32_t m_next_sibling = k_none;
  uint32_t m_previous_sibling = k_none;
  // The name the document was loaded under, for content errors; owned by the
  // document (heap-held, so moving it keeps this valid).
  const char* m_file = nullptr;
};

class s_xml_document {
 public:
  s_xml_document() = default;
  ~s_xml_document() = default;
  s_xml_document(const s_xml_document&) = delete;
  s_xml_document& operator=(const s_xml_document&) = delete;
  // Moving keeps every node and view valid (the text buffer stays where it is).
  s_xml_document(s_xml_document&&) noexcept = default;
  s_xml_document& operator=(s_xml_document&&) noexcept = default;

  // [loading] both discard the previous content. encoding names the code page;
  // empty lets the file decide. False (and an empty document) when the file
  // cannot be read, is empty or is over 1 GB; true otherwise, also when the
  // parse stopped early on malformed text (one log line names the file and line).
  bool load(const char* path, const char* encoding = "");
  bool load_from_memory(const void* bytes, size_t size, const char* encoding = "", const char* name = "memory");
  void clear();

  // [walking] null where there is no such node (or the node is not this document's).
  const s_xml_node* root() const;
  const s_xml_node* first_child(const s_xml_node* node) const;
  const s_xml_node* next_sibling(const s_xml_node* node) const;
  const s_xml_node* previous_sibling(const s_xml_node* node) const;
  const s_xml_node* parent(const s_xml_node* node) const;

  // [node list] in the order of the start tags; node(0) is the root.
  size_t node_count() const { return m_nodes.size(); }
  const s_xml_node* node(size_t index) const;

  // The line of the node's start tag (1 for the first), counted on the text
  // as the parse error lines are; 0 for a node that is not this document's.
  int line_of(const s_xml_node* node) const;

  // The Windows code page the text was decoded from.
  unsigned code_page() const { return m_code_page; }

 private:
  class parser;

  const s_xml_node* at(uint32_t index) const;
  uint32_t index_of(const s_xml_node* node) const;

  // Heap-held so that moving the document never moves the text the views see.
  s_xml_text m_text;
  std::unique_ptr<std::string> m_file;
  std::vector<s_xml_node> m_nodes;
  std::vector<s_xml_attribute> m_attributes;
  unsigned m_code_page = 65001;
};
