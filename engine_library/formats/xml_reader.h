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

class s_xml_node;
struct s_content_budget;

// What every node of one document reads through: the text its names and texts
// lie in, the attribute list, the end of the node list and the file's name.
// Held on the heap by the document, so moving the document keeps it in place.
struct s_xml_shared {
  const char* text = nullptr;
  const s_xml_attribute* attributes = nullptr;  // set when the parse ends
  uint32_t attribute_count = 0;
  const s_xml_node* nodes_end = nullptr;  // set when the parse ends
  std::string file;                       // for content errors
};

// A node lives only in its document's node list (it finds its attribute count
// from the node after it), so it is never copied.
class s_xml_node {
 public:
  s_xml_node() = default;
  s_xml_node(const s_xml_node&) = delete;
  s_xml_node& operator=(const s_xml_node&) = delete;
  s_xml_node(s_xml_node&&) noexcept = default;
  s_xml_node& operator=(s_xml_node&&) noexcept = default;

  // [text]
  std::string_view name() const { return {m_shared->text + m_name_at, m_name_size}; }
  // The text before the first child, with blanks, tabs, CR and LF removed.
  std::string_view text() const { return {m_shared->text + m_text_at, m_text_size}; }
  // The name of the file the node was read from, for content errors.
  const std::string& file() const { return m_shared->file; }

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
  std::span<const s_xml_attribute> attributes() const {
    // The nodes' attributes follow one another in the list, in node order.
    const uint32_t end = this + 1 < m_shared->nodes_end ? this[1].m_attribute_first : m_shared->attribute_count;
    return {m_shared->attributes + m_attribute_first, end - m_attribute_first};
  }

 private:
  friend class s_xml_document;
  static constexpr uint32_t k_none = UINT32_MAX;

  const s_xml_attribute* find(std::string_view name) const;

  // 40 bytes: a hostile file can hold a node every 5 bytes. Name and text are
  // positions in the document's text; links are positions in its node list,
  // k_none when absent. There is no first-child link: a first child is always
  // the next node in the list (see s_xml_document::first_child).
  const s_xml_shared* m_shared = nullptr;
  uint32_t m_name_at = 0;
  uint32_t m_name_size = 0;
  uint32_t m_text_at = 0;
  uint32_t m_text_size = 0;
  uint32_t m_attribute_first = 0;  // position in the document's attribute list
  uint32_t m_parent = k_none;
  uint32_t m_next_sibling = k_none;
  uint32_t m_previous_sibling = k_none;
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
  // empty lets the file decide. False (and an empty document), with one log
  // line naming the file, when the file cannot be read, is empty, is over its
  // bytes budget (bytes, by default k_xml_file_bytes) or 1 GB in memory, or
  // when the parse reaches a budget of the reader (elements, attributes,
  // nesting). True otherwise, also when the parse stopped early on malformed
  // text or at the end of the text with an element open: the document holds
  // what was read before the stop, and one line names the file and the line.
  bool load(const char* path, const char* encoding = "", const s_content_budget* bytes = nullptr);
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

  bool decode(const void* bytes, size_t size, const char* encoding, const char* name);
  bool parse();

  // Heap-held so that moving the document never moves the text the views see.
  s_xml_text m_text;
  std::unique_ptr<s_xml_shared> m_shared;
  std::vector<s_xml_node> m_nodes;
  std::vector<s_xml_attribute> m_attributes;
  unsigned m_code_page = 65001;
};
