// s_text_table: every text shown to the player, by narrow key, read from a
// texts.txt (UTF-16LE, U+FEFF first, records key TAB text CR LF). Owns its
// texts; get_text reads the application's table through a program-wide pointer.
// Texts are std::wstring holding UTF-16 code units, as the file stores them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

class s_text_table {
 public:
  // [loading]
  // Reads the whole file. False, with the table unchanged, when the file cannot
  // be read (not logged: the caller decides whether that is an error) or does
  // not begin with U+FEFF (logged). Else the table is replaced by the file's
  // records and true is returned, even when a bad record stopped the reading
  // (one log line names the file and line; the records before it stay).
  // A file over its bytes budget is refused before it is read, with its one
  // line logged; refused() tells the caller so that it adds none. A record
  // past the records budget, or a text over its length budget, stops the
  // reading as a bad record does.
  bool load(const char* path);
  bool refused() const { return m_refused; }
  // The same over bytes in memory; name only labels the log lines.
  bool load_from_memory(const void* bytes, size_t size, const char* name);

  // [lookup]
  // The text, or null when the key is absent. Valid until the next load.
  const wchar_t* find(const char* key) const;
  // The same as a view; empty when absent (empty texts are never stored).
  std::wstring_view text(const char* key) const;
  size_t size() const { return m_texts.size(); }

 private:
  std::unordered_map<std::string, std::wstring> m_texts;
  bool m_refused = false;
};

// [record helpers]
// Each UTF-16 unit narrowed to its low byte (keys are plain ASCII).
std::string narrow_key(std::wstring_view units);
// Backslash followed by "n" becomes code 10, scanning left to right; a backslash
// before any other unit stays as it is.
std::wstring unescape_newlines(std::wstring_view units);

// [application's table]
// The application's table, which the application sets once it has loaded it;
// null (the start) makes every get_text give "". The table is not owned here.
void set_text_table(s_text_table* table);
// The application's table's text for the key, or "" when it is absent.
std::wstring get_text(const char* key);
