// Which content file and element is being built, so that a loader far below
// it (an image that does not load) can name the file and line that asked.
// Scopes nest: the innermost names the origin, and each restores the one
// around it when it ends. Main thread only; owns nothing.
#pragma once

#include <string>

class s_xml_document;
class s_xml_node;

class s_content_origin_scope {
 public:
  // file, document and node must outlive the scope; node may be null (the
  // file alone is named then).
  s_content_origin_scope(const char* file, const s_xml_document* document, const s_xml_node* node);
  ~s_content_origin_scope();
  s_content_origin_scope(const s_content_origin_scope&) = delete;
  s_content_origin_scope& operator=(const s_content_origin_scope&) = delete;

 private:
  friend std::string content_origin_place();
  const char* m_file;
  const s_xml_document* m_document;
  const s_xml_node* m_node;
  const s_content_origin_scope* m_outer;
};

// "<file>:<line>" (or the file alone when the line is not known), "" outside
// every scope. The line is counted only here, when a log line needs it.
std::string content_origin_place();
// " (asked for by <place>)", or "" outside every scope.
std::string content_origin_note();
