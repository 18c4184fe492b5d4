// Fuzz target for the XML reader: the first byte picks the encoding argument
// (mostly "let the file decide", sometimes a code page that goes through iconv),
// the rest is the file. Every node is walked and every attribute read, so each
// view is touched, and the links must form one tree without cycles.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine_library/formats/xml_reader.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

const char* const k_encodings[] = {"", "", "", "utf-8", "windows-1251", "shift_jis", "utf-7", "csISO2022JP",
                                   "iso-2022-kr", "windows-1252", "", "koi8-r", "", "", "", ""};

bool is_text_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

unsigned touch(std::string_view text) {
  unsigned sum = 0;
  for (char c : text) sum += static_cast<unsigned char>(c);
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Stop lines are formatted (that code runs) but not printed: they would swamp the run.
  velmora_fuzz::silence_logs();
  if (size == 0) return 0;
  const char* encoding = k_encodings[data[0] & 15];
  s_xml_document doc;
  // Only a budget refuses a text, and then nothing of it stays.
  bool loaded = doc.load_from_memory(data + 1, size - 1, encoding, "fuzz");
  if (!loaded) check(doc.node_count() == 0);
  check((doc.root() == nullptr) == (doc.node_count() == 0));
  check(doc.node(doc.node_count()) == nullptr);

  volatile unsigned sink = 0;
  for (size_t i = 0; i < doc.node_count(); ++i) {
    const s_xml_node* node = doc.node(i);
    check(node->name().find_first_of(" >") == std::string_view::npos);
    for (char c : node->text()) check(!is_text_space(c));
    sink = sink + touch(node->name()) + touch(node->text());
    for (const s_xml_attribute& a : node->attributes()) {
      sink = sink + touch(a.name) + touch(a.value);
      check(node->attribute(a.name).data() == a.value.data());
      int i_value = 0;
      float f_value = 7.0f;
      check(node->attribute_int(a.name, &i_value));
      // A float is a finite number, or refused (NaN, infinite) and untouched.
      check(node->attribute_float(a.name, &f_value) ? std::isfinite(f_value) : f_value == 7.0f);
    }
    if (const s_xml_node* parent = doc.parent(node)) check(parent < node);
    if (const s_xml_node* child = doc.first_child(node)) check(doc.parent(child) == node && child > node);
    if (const s_xml_node* next = doc.next_sibling(node)) check(doc.previous_sibling(next) == node && next > node);
  }

  // The walk the loaders do, without recursion: every node is reached at most once.
  std::vector<bool> seen(doc.node_count(), false);
  std::vector<const s_xml_node*> pending;
  for (const s_xml_node* top = doc.root(); top; top = doc.next_sibling(top)) pending.push_back(top);
  while (!pending.empty()) {
    const s_xml_node* node = pending.back();
    pending.pop_back();
    size_t index = static_cast<size_t>(node - doc.node(0));
    check(index < seen.size() && !seen[index]);
    seen[index] = true;
    for (const s_xml_node* child = doc.first_child(node); child; child = doc.next_sibling(child)) {
      check(doc.parent(child) == node);
      pending.push_back(child);
    }
  }
  return 0;
}
