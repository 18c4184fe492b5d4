// s_xml_document: decoding of the whole file to UTF-8, then one forward scan
// that makes the nodes. The scan is iterative (an explicit stack of open
// elements), never reads past the text, and stops at the first element it cannot
// read, keeping what it made (unless a budget stopped it). Owns only the document's text, nodes and attributes.
#include "engine_library/formats/xml_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/number_text.h"
#include "platform/code_page.h"
#include "platform/log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Deeper elements fail: the data never nests near the depth budget, and it
// keeps a hostile file from growing the open-element stack without bound.
constexpr const s_content_budget& k_depth = content_budgets::k_xml_depth;
constexpr const s_content_budget& k_nodes = content_budgets::k_xml_nodes;
constexpr const s_content_budget& k_attributes = content_budgets::k_xml_attributes;
// Decoding can triple the size; every position must still fit in 32 bits.
constexpr size_t k_max_size = 0x40000000;
// Warnings about malformed constructs reported per file; the rest are counted.
constexpr int k_max_warnings = 20;

constexpr std::string_view k_encoding_marker = "encoding=\"";
constexpr std::string_view k_default_encoding = "windows-1251";

// Short scanning loops test one table entry a byte, longer ones use the
// parser's scan(). The text always ends in the 0 that std::string keeps after
// it and holds no other 0 (it is cut at the first), so a 0 is the end of the
// text: no loop compares with the end too.
enum : uint8_t {
  k_text_space = 1,       // removed from element text
  k_text_stop = 2,        // ends element text: "<" or the end
  k_tag_stop = 4,         // ends a tag name: " ", ">" or the end
  k_quote_stop = 8,       // a quote or the end
  k_start_tag_stop = 16,  // ">" or the end, or "!" "/" "?" that make a node empty
};

constexpr std::array<uint8_t, 256> make_classes() {
  std::array<uint8_t, 256> t{};
  auto set = [&t](std::string_view chars, uint8_t bits) {
    for (char c : chars) t[static_cast<uint8_t>(c)] |= bits;
  };
  using namespace std::string_view_literals;
  const std::string_view end = "\0"sv;
  set(" \t\r\n", k_text_space);
  set("<", k_text_stop);
  set(" >", k_tag_stop);
  set("\"'", k_quote_stop);
  set(">!/?", k_start_tag_stop);
  set(end, k_text_stop | k_tag_stop | k_quote_stop | k_start_tag_stop);
  return t;
}

constexpr std::array<uint8_t, 256> k_classes = make_classes();

inline bool is(const char* p, uint8_t bits) { return (k_classes[static_cast<uint8_t>(*p)] & bits) != 0; }

// The encoding name the file declares, or the default when it declares none.
std::string_view declared_encoding(std::string_view raw) {
  // The C library's search skips ahead by pairs of bytes; a search for the
  // first byte and a compare stops at every "e" of the text.
  const void* found = memmem(raw.data(), raw.size(), k_encoding_marker.data(), k_encoding_marker.size());
  if (!found) return k_default_encoding;
  const size_t at = static_cast<size_t>(static_cast<const char*>(found) - raw.data());
  size_t start = at + k_encoding_marker.size();
  size_t quote = raw.find('"', start);
  if (quote == std::string_view::npos) return k_default_encoding;
  return raw.substr(start, quote - start);
}

// A name or value for a log line: at most 64 bytes, each line break or tab
// shown as a blank.
std::string shown(std::string_view text) {
  std::string out(text.substr(0, 64));
  for (char& c : out) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return out;
}

}  // namespace

// [SECTION] s_xml_node
// A hostile file can hold a node every 5 bytes: the node stays this small.
static_assert(sizeof(s_xml_node) <= 40);

const s_xml_attribute* s_xml_node::find(std::string_view name) const {
  for (const s_xml_attribute& a : attributes()) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

std::string_view s_xml_node::attribute(std::string_view name) const {
  const s_xml_attribute* a = find(name);
  return a ? a->value : std::string_view();
}

bool s_xml_node::has_attribute(std::string_view name) const { return find(name) != nullptr; }

bool s_xml_node::attribute_float(std::string_view name, float* out) const {
  const s_xml_attribute* a = find(name);
  if (!a) return false;
  const double value = text_to_double(a->value);
  if (!std::isfinite(value)) {
    platform::log_line("XML", "%s: <%s> %s=\"%s\" is not a finite number; the default is kept",
                       m_shared->file.c_str(), shown(this->name()).c_str(), shown(name).c_str(),
                       shown(a->value).c_str());
    return false;
  }
  if (out) *out = double_to_float_saturated(value);
  return true;
}

bool s_xml_node::attribute_int(std::string_view name, int* out) const {
  const s_xml_attribute* a = find(name);
  if (!a) return false;
  if (out) *out = text_to_int(a->value);
  return true;
}

// [SECTION] parser
// Works in place on the document's text: element text is compacted where it
// stands (removing white space only shrinks it, and the scan never returns to a
// region it has passed), so every name, value and text is a view, copied never.
// Compacting keeps each text's line breaks within its own region, so error
// lines are counted on the buffer only when an error is reported.
class s_xml_document::parser {
 public:
  explicit parser(s_xml_document& doc)
      : m_doc(doc),
        m_shared(doc.m_shared.get()),
        m_name(m_shared->file.c_str()),
        m_begin(doc.m_text.data()),
        m_end(m_begin + doc.m_text.size()) {}

  // A failing element or one left open at the end stops the parse and keeps
  // what was read, with one line saying where. False only when a budget
  // stopped it: the caller then refuses the whole document (its line logged).
  bool run() {
    reserve();
    char* p = find(m_begin, '<');
    while (p) {
      m_element_start = p;
      ++p;
      uint32_t parent = m_open.empty() ? k_none : m_open.back().node;
      switch (element(p, parent, m_open.size() + 1)) {
        case result::failed:
          // Attributes of an element that made no node belong to nobody.
          m_doc.m_attributes.resize(m_attribute_mark);
          report(m_element_start, m_reason);
          finish();
          return !m_over_budget;
        case result::skipped:
          break;
        case result::closing:
          // Any closing tag ends the innermost element, whatever its name: a
          // misspelt one still closes, but the author hears of it. At top
          // level it is skipped.
          if (!m_open.empty()) {
            uint32_t done = m_open.back().node;
            std::string_view open_name = m_doc.m_nodes[done].name();
            if (!same_name(m_closing_name, open_name)) {
              warn(m_element_start, "the closing tag </%s> does not match <%s>, which it closes",
                   shown(m_closing_name).c_str(), shown(open_name).c_str());
            }
            m_open.pop_back();
            link(done);
          } else {
            warn(m_element_start, "the closing tag </%s> closes nothing and is skipped",
                 shown(m_closing_name).c_str());
          }
          break;
        case result::empty_node:
          link(m_made);
          break;
        case result::open_node:
          m_open.push_back({m_made, k_none, m_element_start});
          break;
      }
      // The gap to the next tag is mostly a line break and an indent.
      p = scan<'<'>(p);
      if (p == m_end) p = nullptr;
    }
    if (!m_open.empty()) {
      const open_element& innermost = m_open.back();
      // A malformed name can run for pages; the line needs only its start.
      std::string reason = "element '" + std::string(m_doc.m_nodes[innermost.node].name().substr(0, 64)) + "' is not closed";
      report(innermost.start, reason.c_str());
    }
    finish();
    return true;
  }

 private:
  static constexpr uint32_t k_none = s_xml_node::k_none;
  enum class result { skipped, closing, empty_node, open_node, failed };

  struct open_element {
    uint32_t node;
    uint32_t last_child;  // k_none until its first child is finished
    const char* start;    // its "<", for error lines
  };

  // Both names are views into the text, which the padding follows, so a word
  // may be read past either end; short names are not worth a library call.
  static bool same_name(std::string_view a, std::string_view b) {
    static_assert(std::endian::native == std::endian::little);
    if (a.size() != b.size()) return false;
    size_t i = 0;
    uint64_t x, y;
    for (; a.size() - i >= 8; i += 8) {
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) return false;
    }
    const size_t rest = a.size() - i;
    if (rest == 0) return true;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    return ((x ^ y) << (64 - 8 * rest)) == 0;  // the rest bytes are the low ones
  }

  char* find(char* from, char c) const {
    return static_cast<char*>(std::memchr(from, c, static_cast<size_t>(m_end - from)));
  }

  // The first of the Stops characters (or the end) from p: one table look-up
  // a byte, four to a round. The loads do not depend on what was read, so
  // they run ahead of the tests (a 16-byte search makes the next position
  // wait on a mask, which costs more on names and gaps of a few bytes whose
  // lengths repeat), and the zero bytes after the text (see s_xml_text) let
  // a round read past its end.
  template <char... Stops>
  struct stop_table {
    static constexpr std::array<bool, 256> make() {
      std::array<bool, 256> t{};
      t[0] = true;
      ((t[static_cast<uint8_t>(Stops)] = true), ...);
      return t;
    }
    static constexpr std::array<bool, 256> bytes = make();
  };

  template <char... Stops>
  static char* scan(char* p) {
    const std::array<bool, 256>& stops = stop_table<Stops...>::bytes;
    for (;; p += 4) {
      if (stops[static_cast<uint8_t>(p[0])]) return p;
      if (stops[static_cast<uint8_t>(p[1])]) return p + 1;
      if (stops[static_cast<uint8_t>(p[2])]) return p + 2;
      if (stops[static_cast<uint8_t>(p[3])]) return p + 3;
    }
  }

  // The same, 16 bytes at a time: for attribute values, whose lengths follow
  // no pattern, a mask costs less than the mispredicted end of a byte loop.
  template <char... Stops>
  static char* scan_wide(char* p) {
#if defined(__SSE2__)
    for (;; p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hits = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
      ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Stops)))), ...);
      if (const int mask = _mm_movemask_epi8(hits)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#else
    return scan<Stops...>(p);
#endif
  }

  result fail(const char* reason) {
    m_reason = reason;
    return result::failed;
  }
  bool stop(const char* reason) {
    m_reason = reason;
    return false;
  }
  // A budget reached: the reason names it and what the file asked so far.
  const char* over(const s_content_budget& budget, uint64_t asked) {
    char text[160];
    std::snprintf(text, sizeof text, "%s asks for %llu, the budget is %llu", budget.what,
                  static_cast<unsigned long long>(asked), static_cast<unsigned long long>(budget.limit));
    m_reason_text = text;
    m_over_budget = true;
    return m_reason_text.c_str();
  }

  // Guesses from the size that hold the engine's menus (a node per 100-130
  // bytes, an attribute per 25); a denser file regrows its lists, which is
  // safe because the nodes see their attributes only after finish(). Counting
  // "<" and "=" first would cost a pass over the text for an exact figure.
  // The attribute guess leaves room for one per 12 bytes (a short name and
  // value): pages reserved and never written cost no memory, and a regrowth
  // copies the list while both copies are live.
  void reserve() {
    const size_t bytes = m_doc.m_text.size();
    m_doc.m_nodes.reserve(bytes / 64 + 4);
    m_doc.m_attributes.reserve(bytes / 12 + 4);
  }

  // When the guess falls short the file is denser than the data ever is:
  // every node still to come needs a "<" of its own and every attribute an
  // "=", so counting them in the rest of the text regrows a list once, to
  // what it can still need, where doubling would hold two copies of a list
  // several times over. Pages reserved and never written cost no memory.
  size_t count_from(const char* from, char c) const {
    size_t n = 0;
#if defined(__SSE2__)
    // 16 bytes a round (the padding after the text is zero, never c); a byte
    // loop here cost a tenth of the load of a file of empty elements.
    // Each byte of the sum counts its lane's hits for up to 255 rounds.
    const __m128i wanted = _mm_set1_epi8(c);
    while (from < m_end) {
      __m128i sums = _mm_setzero_si128();
      for (int round = 0; round < 255 && from < m_end; ++round, from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, wanted));
      }
      const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
      n += static_cast<size_t>(_mm_cvtsi128_si32(halves)) + static_cast<size_t>(_mm_extract_epi16(halves, 4));
    }
#else
    for (; from < m_end; ++from) n += *from == c;
#endif
    return n;
  }
  __attribute__((noinline)) void make_room_for_nodes(const char* from) {
    m_doc.m_nodes.reserve(m_doc.m_nodes.size() + 1 + count_from(from, '<'));
  }
  __attribute__((noinline)) void make_room_for_attributes(const char* from) {
    std::vector<s_xml_attribute>& list = m_doc.m_attributes;
    list.reserve(list.size() + 1 + count_from(from, '='));
  }

  // Parses one element; p is just after its "<" and ends after what was read
  // (for an open node: at the "<" that ends its text).
  // Inlined into run(): a call per element cost a tenth of a file of empty
  // elements, and p stays in a register.
  __attribute__((always_inline)) result element(char*& p, uint32_t parent, size_t depth) {
    m_attribute_mark = static_cast<uint32_t>(m_doc.m_attributes.size());
    // Prolog, processing instruction, comment: skipped to the first ">", so a
    // comment holding ">" ends there.
    if (*p == '?' || (p[0] == '!' && p[1] == '-' && p[2] == '-')) {
      char* close = find(p, '>');
      if (!close) return fail("a comment or processing instruction is not closed by '>'");
      p = close + 1;
      return result::skipped;
    }
    while (*p == ' ') ++p;
    bool closing = *p == '/';
    if (closing) ++p;
    // A name ends only at a blank or ">": "<b/>" is named "b/" and is not empty.
    char* name = p;
    p = scan<' ', '>'>(p);
    if (p == m_end) return fail("the text ends inside a tag");
    if (closing) {
      // Only for the comparison: "</ a>" and "</a\n>" name an a.
      const char* shown = name;
      while (*shown == ' ') ++shown;
      const char* shown_end = shown == name ? p : shown;
      while (!is(shown_end, k_tag_stop)) ++shown_end;
      while (shown_end > shown && (shown_end[-1] == '\t' || shown_end[-1] == '\r' || shown_end[-1] == '\n')) {
        --shown_end;
      }
      m_closing_name = std::string_view(shown, static_cast<size_t>(shown_end - shown));
      return result::closing;
    }
    std::string_view tag(name, static_cast<size_t>(p - name));

    if (*p == ' ') {
      // Most blanks before "/>" or ">" start no attribute (<a />).
      char* after = p + 1;
      while (*after == ' ' || *after == '\t') ++after;
      if (*after == '/' || *after == '>' || *after == '?') {
        p = after;
      } else if (!attributes(p)) {
        return result::failed;
      }
    }

    bool empty = false;
    for (; *p != '>'; ++p) {
      while (!is(p, k_start_tag_stop)) ++p;
      if (*p == '>') break;
      if (p == m_end) return fail("no '>' ends the start tag");
      empty = true;
    }
    ++p;
    if (depth > k_depth.limit) return fail(over(k_depth, depth));
    if (m_doc.m_nodes.size() >= k_nodes.limit) return fail(over(k_nodes, m_doc.m_nodes.size() + 1));

    m_made = static_cast<uint32_t>(m_doc.m_nodes.size());
    if (m_doc.m_nodes.size() == m_doc.m_nodes.capacity()) [[unlikely]] make_room_for_nodes(p);
    s_xml_node& node = m_doc.m_nodes.emplace_back();
    node.m_shared = m_shared;
    node.m_name_at = static_cast<uint32_t>(tag.data() - m_begin);
    node.m_name_size = static_cast<uint32_t>(tag.size());
    node.m_text_at = static_cast<uint32_t>(p - m_begin);
    node.m_attribute_first = m_attribute_mark;
    node.m_parent = parent;
    // The node owns its attributes now: a later failure must not drop them.
    m_attribute_mark = static_cast<uint32_t>(m_doc.m_attributes.size());
    if (empty) return result::empty_node;

    // Only the text before the first child counts; white space is dropped.
    // Most texts have none: the bytes up to the first blank stay where they are.
    char* read = scan<'<', ' ', '\t', '\r', '\n'>(p);
    char* write = read;
    size_t line_breaks = 0;
    for (;; ++read) {
      const uint8_t c = static_cast<uint8_t>(*read);
      const uint8_t kind = k_classes[c];
      if (kind & k_text_stop) break;
      *write = static_cast<char>(c);
      write += (kind & k_text_space) == 0;
      line_breaks += c == '\n';
    }
    m_doc.m_nodes[m_made].m_text_size = static_cast<uint32_t>(write - p);
    // The removed line breaks go back after the kept text (and blanks over the
    // rest), so every position outside element text still has the original
    // number of line breaks before it: that is what report() counts.
    if (write != read) {
      std::memset(write, '\n', line_breaks);
      std::memset(write + line_breaks, ' ', static_cast<size_t>(read - write) - line_breaks);
    }
    if (read == m_end) return fail("the element's text runs to the end of the file");
    p = read;
    return result::open_node;
  }

  // Reads attributes from the blank after the tag name up to "/", ">" or "?".
  // A name runs to the next "=" (line breaks and blanks included); the value runs
  // from the first quote after it to the next same quote. What the warnings
  // look for is noted on the way, so no span is read twice.
  bool attributes(char*& p) {
    m_attributes_warned = false;
    m_attribute_bits = 0;
    m_names_to_sort = false;
    for (;;) {
      while (*p == ' ' || *p == '\t') ++p;
      if (*p == '/' || *p == '>' || *p == '?') {
        if (m_names_to_sort) drop_repeated_names();
        return true;
      }
      char* equals = p;
      bool name_has_markup = false;
      for (;; ++equals) {
        equals = scan<'=', '<', '>'>(equals);
        if (*equals == '=') break;
        if (equals == m_end) return stop("an attribute has no '='");
        name_has_markup = true;
      }
      char* open = equals + 1;
      while (!is(open, k_quote_stop)) ++open;
      if (open == m_end) return stop("an attribute value has no opening quote");
      const char quote = *open;
      char* close = open + 1;
      bool value_runs_over = false;
      for (;; ++close) {
        close = scan_wide<'"', '\'', '\n', '<'>(close);
        if (*close == quote) break;
        if (close == m_end) return stop("an attribute value has no closing quote");
        // The other quote passes; a line break or "</" is noted.
        if (*close == '\n' || (*close == '<' && close[1] == '/')) value_runs_over = true;
      }
      const std::string_view attribute_name(p, static_cast<size_t>(equals - p));
      const std::string_view value(open + 1, static_cast<size_t>(close - open - 1));
      if ((value_runs_over || name_has_markup) && !m_attributes_warned) {
        warn_attribute(attribute_name, value_runs_over);
      }
      add_attribute(attribute_name, value);
      if (m_doc.m_attributes.size() > k_attributes.limit) return stop(over(k_attributes, m_doc.m_attributes.size()));
      p = close + 1;
    }
  }

  // The tree keeps what the rules read, but an element that has swallowed
  // markup is reported (once per element): a value may hold markup, yet one
  // that runs over a line break or a closing tag has almost always lost its
  // closing quote, and a name running across "<" or ">" follows such a value
  // or lacks its "=".
  void warn_attribute(std::string_view attribute_name, bool value_runs_over) {
    m_attributes_warned = true;
    if (value_runs_over) {
      warn(m_element_start, "the value of '%s' runs over a line break or a closing tag (a closing quote missing?)",
           shown(attribute_name).c_str());
    } else {
      warn(m_element_start, "an attribute name runs across markup: '%s' (a quote or '=' missing?)",
           shown(attribute_name).c_str());
    }
  }

  // A name written twice keeps its first value, as a map of names would.
  // The element's first k_checked_as_read names leave one bit each of 64
  // (from the length and the first and last bytes): a name whose bit is clear
  // is new without a comparison, else it is compared with the earlier ones.
  // Past them, comparing each name with every earlier one would make a large
  // element quadratic: each name is hashed as it is read and leaves a bit in
  // a larger bitmap instead, and drop_repeated_names() drops the repeats once
  // the element's start tag ends. (Hashing here, while the scan waits on its
  // loads, costs less than a pass of its own over the names.)
  __attribute__((always_inline)) void add_attribute(std::string_view name, std::string_view value) {
    std::vector<s_xml_attribute>& list = m_doc.m_attributes;
    const size_t count = list.size() - m_attribute_mark;
    if (count < k_checked_as_read) [[likely]] {
      size_t hash = name.size();
      if (!name.empty()) hash += static_cast<uint8_t>(name.front()) * 31u + static_cast<uint8_t>(name.back()) * 7u;
      const uint64_t bit = uint64_t{1} << (hash & 63);
      if (m_attribute_bits & bit) {
        for (size_t i = m_attribute_mark, end = list.size(); i < end; ++i) {
          if (list[i].name == name) return;
        }
      }
      m_attribute_bits |= bit;
    } else {
      if (count == k_checked_as_read) start_large_element();
      note_large_name(name);
    }
    if (list.size() == list.capacity()) [[unlikely]] make_room_for_attributes(value.data() + value.size());
    list.push_back({name, value});
  }

  // A hash of a name, read a word at a time: names are views into the text,
  // whose zero padding lets the last word be read past the name's end.
  static uint64_t name_hash(std::string_view name) {
    constexpr uint64_t k_multiplier = 0x9E3779B97F4A7C15ull;
    uint64_t h = name.size() * k_multiplier;
    size_t i = 0;
    uint64_t word;
    for (; name.size() - i >= 8; i += 8) {
      std::memcpy(&word, name.data() + i, 8);
      h = (h ^ word) * k_multiplier;
      h ^= h >> 32;
    }
    if (const size_t rest = name.size() - i) {
      std::memcpy(&word, name.data() + i, 8);
      h = (h ^ (word & (~uint64_t{0} >> (64 - 8 * rest)))) * k_multiplier;
    }
    return h ^ (h >> 29);
  }

  // The bitmap of a large element: 2^20 bits, 8 a name for an element of
  // 131,072 names (a quarter of the attribute budget), kept zero between
  // elements by clearing what an element set.
  static constexpr size_t k_bitmap_bits = size_t{1} << 20;
  static size_t bit_of(uint64_t hash) { return (hash >> 20) & (k_bitmap_bits - 1); }

  __attribute__((noinline)) void start_large_element() {
    m_names_to_sort = true;
    m_any_shared = false;
    if (m_seen.empty()) {
      m_seen.assign(k_bitmap_bits / 64, 0);
      m_bits_shared.assign(k_bitmap_bits / 64, 0);
    }
    m_hashes.clear();
    const s_xml_attribute* first = m_doc.m_attributes.data() + m_attribute_mark;
    for (size_t i = 0; i < k_checked_as_read; ++i) note_large_name(first[i].name);
  }

  // A name whose bit another name has set shares it: only such names can be
  // repeats, and only they are looked up once the start tag ends.
  __attribute__((always_inline)) void note_large_name(std::string_view name) {
    const uint64_t hash = name_hash(name);
    m_hashes.push_back(hash);
    const size_t bit = bit_of(hash);
    const uint64_t one = uint64_t{1} << (bit & 63);
    uint64_t& seen = m_seen[bit >> 6];
    if (seen & one) {
      m_bits_shared[bit >> 6] |= one;
      m_any_shared = true;
    }
    seen |= one;
  }

  // An element with many attributes: every later copy of a name is dropped,
  // the rest keeping the file's order. The names that share a bit go into an
  // open-addressed table in file order, so a name found there is a repeat.
  // The hash is not seeded, so names chosen to collide make the probes long:
  // past a bound that ordinary names never reach, mark_repeats_by_sort()
  // decides instead, whose cost does not depend on the hashes. (A sort for
  // every such element cost nine tenths of the load of one element of 100,000
  // names.)
  void drop_repeated_names() {
    std::vector<s_xml_attribute>& list = m_doc.m_attributes;
    const s_xml_attribute* first = list.data() + m_attribute_mark;
    const uint32_t count = static_cast<uint32_t>(list.size() - m_attribute_mark);
    if (m_any_shared) {
      if (!mark_repeats_by_table(first, count)) mark_repeats_by_sort(first, count);
      // The names up to the first repeat stay where they are.
      const auto repeat = std::find(m_repeated.begin(), m_repeated.end(), 1);
      size_t kept = m_attribute_mark + static_cast<size_t>(repeat - m_repeated.begin());
      for (uint32_t i = static_cast<uint32_t>(kept - m_attribute_mark); i < count; ++i) {
        if (!m_repeated[i]) list[kept++] = list[m_attribute_mark + i];
      }
      list.resize(kept);
    }
    clear_bitmaps();
  }

  void clear_bitmaps() {
    if (m_hashes.size() * 4 >= m_seen.size()) {
      std::fill(m_seen.begin(), m_seen.end(), 0);
      std::fill(m_bits_shared.begin(), m_bits_shared.end(), 0);
    } else {
      for (const uint64_t hash : m_hashes) {
        m_seen[bit_of(hash) >> 6] = 0;
        m_bits_shared[bit_of(hash) >> 6] = 0;
      }
    }
    m_hashes.clear();
    m_any_shared = false;
  }

  // False when the probes ran past their bound (m_repeated is then not
  // complete). A slot is a 16-bit tag (0 when free) with the position of its
  // name in a second array, so the probes read 2 bytes a slot.
  bool mark_repeats_by_table(const s_xml_attribute* first, uint32_t count) {
    m_repeated.assign(count, 0);
    auto shares = [this](uint64_t hash) {
      const size_t bit = bit_of(hash);
      return (m_bits_shared[bit >> 6] >> (bit & 63)) & 1;
    };
    size_t sharing = 0;
    for (uint32_t i = 0; i < count; ++i) sharing += shares(m_hashes[i]);

    const size_t slots = std::bit_ceil(sharing * 2);
    const size_t mask = slots - 1;
    m_tags.assign(slots, 0);
    m_positions.resize(slots);
    uint64_t probes_left = uint64_t{count} * 8;
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t hash = m_hashes[i];
      if (!shares(hash)) continue;
      const uint16_t tag = static_cast<uint16_t>((hash >> 48) | 1);
      for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint16_t found = m_tags[slot];
        if (found == 0) {
          m_tags[slot] = tag;
          m_positions[slot] = i;
          break;
        }
        if (found == tag && first[m_positions[slot]].name == first[i].name) {
          m_repeated[i] = 1;
          break;
        }
        if (--probes_left == 0) return false;
      }
    }
    return true;
  }

  // By a sort of (hash, name, position), so that the first of equal names
  // comes first and equal names are neighbours: names chosen so that their
  // hashes collide still cost n log n comparisons, never n squared.
  void mark_repeats_by_sort(const s_xml_attribute* first, uint32_t count) {
    m_keys.resize(count);
    for (uint32_t i = 0; i < count; ++i) m_keys[i] = {m_hashes[i], i};
    std::sort(m_keys.begin(), m_keys.end(), [first](const name_key& a, const name_key& b) {
      if (a.hash != b.hash) return a.hash < b.hash;
      const int order = first[a.index].name.compare(first[b.index].name);
      return order != 0 ? order < 0 : a.index < b.index;
    });
    m_repeated.assign(count, 0);
    for (uint32_t i = 1; i < count; ++i) {
      const name_key& key = m_keys[i];
      const name_key& before = m_keys[i - 1];
      if (key.hash == before.hash && first[key.index].name == first[before.index].name) m_repeated[key.index] = 1;
    }
  }

  // A finished node follows the previous finished child of its parent, or the
  // previous top-level node. The previous node is read once: a store into
  // the node list may alias the slot it is kept in, which made every link
  // wait on a reload.
  void link(uint32_t node) {
    uint32_t& slot = m_open.empty() ? m_last_top : m_open.back().last_child;
    const uint32_t previous = slot;
    slot = node;
    if (previous != k_none) {
      s_xml_node* nodes = m_doc.m_nodes.data();
      nodes[previous].m_next_sibling = node;
      nodes[node].m_previous_sibling = previous;
    }
  }

  // The nodes see their attributes once the list no longer moves.
  void finish() {
    m_shared->attributes = m_doc.m_attributes.data();
    m_shared->attribute_count = static_cast<uint32_t>(m_doc.m_attributes.size());
    m_shared->nodes_end = m_doc.m_nodes.data() + m_doc.m_nodes.size();
  }

  // at is a "<", never inside element text, so the line breaks before it are
  // those of the original text (see element()). Reports come in text order,
  // so the count goes on from the last one (a file of warnings stays linear).
  int line_at(const char* at) {
    if (at < m_counted_to) {
      m_counted_to = m_begin;
      m_counted_line = 1;
    }
    for (; m_counted_to < at; ++m_counted_to) m_counted_line += *m_counted_to == '\n';
    return m_counted_line;
  }

  void report(const char* at, const char* reason) {
    platform::log_line("XML", "%s: parse stopped at line %d (%s); %s", m_name, line_at(at), reason,
                       m_over_budget ? "the file is refused" : "what was read before it is kept");
  }

  // A malformed construct the scan reads on past: one line each, with a cap
  // so that a broken file cannot flood the log.
  __attribute__((format(printf, 3, 4))) void warn(const char* at, const char* format, ...) {
    if (m_warnings > k_max_warnings) return;
    if (++m_warnings > k_max_warnings) {
      platform::log_line("XML", "%s: more than %d malformed constructs; the rest are not reported", m_name,
                         k_max_warnings);
      return;
    }
    char reason[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    platform::log_line("XML", "%s: line %d: %s", m_name, line_at(at), reason);
  }

  // Names checked as they are read; an element with more is sorted out once.
  static constexpr size_t k_checked_as_read = 32;

  s_xml_document& m_doc;
  s_xml_shared* m_shared;
  const char* m_name;
  char* m_begin;
  char* m_end;
  std::vector<open_element> m_open;
  uint32_t m_last_top = k_none;
  uint32_t m_made = k_none;
  uint32_t m_attribute_mark = 0;
  const char* m_element_start = nullptr;
  const char* m_reason = "";
  std::string m_reason_text;  // a reason made up for this file (see over())
  bool m_over_budget = false;  // the stop is a budget's: the document is refused
  std::string_view m_closing_name;
  const char* m_counted_to = m_begin;
  int m_counted_line = 1;
  int m_warnings = 0;
  bool m_attributes_warned = false;
  // See add_attribute().
  uint64_t m_attribute_bits = 0;
  bool m_names_to_sort = false;
  // drop_repeated_names()'s room, kept from one large element to the next.
  struct name_key {
    uint64_t hash;
    uint32_t index;  // from the element's first attribute
  };
  std::vector<uint16_t> m_tags;
  std::vector<uint32_t> m_positions;
  std::vector<uint64_t> m_hashes;  // of each name of a large element
  std::vector<uint64_t> m_seen;    // see note_large_name()
  std::vector<uint64_t> m_bits_shared;
  bool m_any_shared = false;
  std::vector<name_key> m_keys;
  std::vector<uint8_t> m_repeated;
};

// [SECTION] s_xml_document
void s_xml_document::clear() {
  m_text = s_xml_text();
  m_shared.reset();
  m_nodes.clear();
  m_attributes.clear();
  m_code_page = platform::cp_utf8;
}

int s_xml_document::line_of(const s_xml_node* node) const {
  if (!m_text.data() || index_of(node) == s_xml_node::k_none) return 0;
  // Names are views into the text, and compacting never moves a line break
  // across a start tag, so the breaks before the name are the tag's line.
  const char* begin = m_text.data();
  const char* at = node->name().data();
  if (at < begin || at > begin + m_text.size()) return 0;
  int line = 1;
  for (const char* c = begin; c < at; ++c) line += *c == '\n';
  return line;
}

bool s_xml_document::load(const char* path, const char* encoding, const s_content_budget* bytes) {
  clear();
  s_file file;
  if (!path || !file.load(path, bytes ? bytes : &content_budgets::k_xml_file_bytes)) {
    // A file over its budget has had its line.
    if (!file.over_budget()) {
      platform::log_line("XML", "%s: cannot read the file (missing or empty)", path ? path : "(no name)");
    }
    return false;
  }
  if (!decode(file.data(), file.size(), encoding, path)) return false;
  // The scan needs only the decoded text: a large file is not held twice.
  file.free_data();
  return parse();
}

bool s_xml_document::load_from_memory(const void* bytes, size_t size, const char* encoding, const char* name) {
  clear();
  if (!decode(bytes, size, encoding, name ? name : "memory")) return false;
  return parse();
}

bool s_xml_document::decode(const void* bytes, size_t size, const char* encoding, const char* name) {
  if (!bytes || size == 0) {
    platform::log_line("XML", "%s: the text is empty", name);
    return false;
  }
  // Node and attribute positions are 32-bit; no data file comes near this.
  if (size > k_max_size) {
    platform::log_line("XML", "%s: %zu bytes is too large to read", name, size);
    return false;
  }
  // The text ends at its first 0 byte, as C text would.
  std::string_view raw(static_cast<const char*>(bytes), size);
  if (const void* zero = std::memchr(raw.data(), 0, raw.size())) {
    raw = raw.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - raw.data()));
  }

  // The caller's name, else the file's first declaration, else windows-1251; a
  // name outside the table means UTF-8 (not the default).
  std::string_view encoding_name = encoding && *encoding ? std::string_view(encoding) : declared_encoding(raw);
  unsigned code_page = platform::code_page_from_name(encoding_name);
  m_code_page = code_page ? code_page : platform::cp_utf8;

  m_text.decode(m_code_page, raw);
  // Nodes read their text and name their file through this; it is made before
  // the scan so that each node gets its pointer as it is made.
  m_shared = std::make_unique<s_xml_shared>();
  m_shared->text = m_text.data();
  m_shared->file = name;
  return true;
}

// A malformed or cut-off file keeps what was read before the stop (the format
// is forgiving); only a file past a budget of the reader is refused whole, so
// that a hostile file never leaves a huge part-document behind.
bool s_xml_document::parse() {
  if (parser(*this).run()) return true;
  clear();
  return false;
}

const s_xml_node* s_xml_document::at(uint32_t index) const {
  return index < m_nodes.size() ? &m_nodes[index] : nullptr;
}

uint32_t s_xml_document::index_of(const s_xml_node* node) const {
  if (!node || m_nodes.empty()) return s_xml_node::k_none;
  auto address = reinterpret_cast<uintptr_t>(node);
  auto first = reinterpret_cast<uintptr_t>(m_nodes.data());
  if (address < first) return s_xml_node::k_none;
  size_t offset = address - first;
  if (offset % sizeof(s_xml_node) != 0 || offset / sizeof(s_xml_node) >= m_nodes.size()) return s_xml_node::k_none;
  return static_cast<uint32_t>(offset / sizeof(s_xml_node));
}

const s_xml_node* s_xml_document::root() const { return at(0); }

const s_xml_node* s_xml_document::node(size_t index) const {
  return index < m_nodes.size() ? &m_nodes[index] : nullptr;
}

// Nodes are listed in start-tag order, and a node's first child is the first
// start tag after its own, so it is the next node in the list when that one's
// parent is this node (and the node has no children otherwise).
const s_xml_node* s_xml_document::first_child(const s_xml_node* node) const {
  uint32_t i = index_of(node);
  if (i == s_xml_node::k_none || i + 1 >= m_nodes.size() || m_nodes[i + 1].m_parent != i) return nullptr;
  return &m_nodes[i + 1];
}

const s_xml_node* s_xml_document::next_sibling(const s_xml_node* node) const {
  uint32_t i = index_of(node);
  return i == s_xml_node::k_none ? nullptr : at(m_nodes[i].m_next_sibling);
}

const s_xml_node* s_xml_document::previous_sibling(const s_xml_node* node) const {
  uint32_t i = index_of(node);
  return i == s_xml_node::k_none ? nullptr : at(m_nodes[i].m_previous_sibling);
}

const s_xml_node* s_xml_document::parent(const s_xml_node* node) const {
  uint32_t i = index_of(node);
  return i == s_xml_node::k_none ? nullptr : at(m_nodes[i].m_parent);
}
