// Throughput of the XML reader on a generated 1-2 MB menu file, side by side with
// two peers in the same run: pugixml (its DOM, parsed from a copy) and expat (a
// small tree of our own built from its callbacks). Two variants: UTF-8 with some
// Cyrillic, and the same menu in windows-1251. A summary line per variant
// follows the runs: MB/s of each reader and the ratio ours / pugixml. Two
// hostile shapes follow, read by all three: one element with 100,000
// attributes, and 100,000 empty siblings (both within the reader's budgets);
// our rows also give the peak growth of resident memory over a load.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/formats/xml_reader.h"
#include "platform/code_page.h"

namespace {

// [SECTION] the documents
// A menu as the content tools write it: items with 4-8 attributes, element text
// naming the object, submenus nested a few levels, comments between sections.
std::string make_menu(const char* encoding) {
  std::string out = std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n";
  out += "<!-- generated menu for the reader benchmark -->\n<menu name=\"bench\" w=\"800\" h=\"600\">\n";
  char line[512];
  int id = 0;
  auto items = [&](int count, const std::string& indent) {
    for (int i = 0; i < count; ++i, ++id) {
      std::snprintf(line, sizeof line,
                    "%s<sprite name=\"s%d\" rect=\"0,0,0,600,800,0,800,600\" color=\"255,255,255,255\" "
                    "tex=\"data\\menu\\bg_%d\" layer=\"%d\">sprite_%d</sprite>\n",
                    indent.c_str(), id, id % 97, id % 5, id);
      out += line;
      std::snprintf(line, sizeof line,
                    "%s<button name=\"b%d\" rect=\"%d,%d,0,40,200,0,200,40\" color=\"255,255,255,255\" "
                    "tex=\"data\\menu\\btn_%d\" hover=\"data\\menu\\btn_%d_h\" sound=\"data\\sound\\btn_clk.ogg\" "
                    "x=\"%d\" y=\"%d\">%s</button>\n",
                    indent.c_str(), id, id % 800, id % 600, id % 13, id % 13, id % 800, id % 600,
                    id % 3 ? "New game" : "Новая игра");
      out += line;
      std::snprintf(line, sizeof line,
                    "%s<text name=\"t%d\" font=\"data\\font\\main\" color=\"255,%d,%d,255\" align=\"center\" "
                    "rect=\"0,0,0,30,300,0,300,30\">Привет %d</text>\n",
                    indent.c_str(), id, id % 256, (id * 7) % 256, id);
      out += line;
    }
  };
  for (int section = 0; out.size() < 1500000; ++section) {
    std::snprintf(line, sizeof line, "  <!-- section %d -->\n", section);
    out += line;
    items(6, "  ");
    std::string indent = "  ";
    for (int level = 0; level < 3; ++level) {
      std::snprintf(line, sizeof line, "%s<submenu name=\"m%d_%d\" rect=\"0,0,0,600,800,0,800,600\">sub_%d\n",
                    indent.c_str(), section, level, level);
      out += line;
      indent += "  ";
      items(2, indent);
    }
    for (int level = 0; level < 3; ++level) {
      indent.resize(indent.size() - 2);
      out += indent + "</submenu>\n";
    }
  }
  return out + "</menu>\n";
}

struct variant {
  std::string bytes;     // the file as stored
  std::string as_utf8;   // the same file in UTF-8, for the peer that reads no 1251
  const char* label;
};

const variant& utf8_variant() {
  static const variant v = [] {
    std::string text = make_menu("utf-8");
    return variant{text, text, "utf-8"};
  }();
  return v;
}

const variant& cp1251_variant() {
  static const variant v = [] {
    std::string utf8 = make_menu("windows-1251");
    std::string bytes = platform::wide_to_multi_byte(platform::cp_windows_1251, platform::utf8_to_utf16(utf8));
    return variant{bytes, utf8, "windows-1251"};
  }();
  return v;
}

// Shapes no content tool writes, within the reader's budgets of elements and
// attributes: one element with 100,000 attributes (1.4 MB; each name is
// checked for repeats), and 100,000 empty siblings (0.5 MB; a node every 5
// bytes).
const variant& many_attributes_variant() {
  static const variant v = [] {
    std::string text = "<menu";
    char attribute[32];
    for (int i = 0; i < 100000; ++i) {
      std::snprintf(attribute, sizeof attribute, " name%05d=\"v\"", i);
      text += attribute;
    }
    text += " />";
    return variant{text, text, "many-attributes"};
  }();
  return v;
}

const variant& many_siblings_variant() {
  static const variant v = [] {
    std::string text = "<menu>";
    for (int i = 0; i < 100000; ++i) text += "<a />";
    text += "</menu>";
    return variant{text, text, "many-siblings"};
  }();
  return v;
}

// [SECTION] expat peer
struct expat_node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  size_t parent = 0;
  std::vector<size_t> children;
};

struct expat_tree {
  std::vector<expat_node> nodes;
  std::vector<size_t> open;
};

void XMLCALL expat_start(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* tree = static_cast<expat_tree*>(user);
  size_t index = tree->nodes.size();
  expat_node& node = tree->nodes.emplace_back();
  node.name = name;
  for (const XML_Char** a = attributes; *a; a += 2) node.attributes.emplace_back(a[0], a[1]);
  if (!tree->open.empty()) {
    node.parent = tree->open.back();
    tree->nodes[node.parent].children.push_back(index);
  }
  tree->open.push_back(index);
}

void XMLCALL expat_end(void* user, const XML_Char*) { static_cast<expat_tree*>(user)->open.pop_back(); }

void XMLCALL expat_text(void* user, const XML_Char* text, int length) {
  auto* tree = static_cast<expat_tree*>(user);
  if (!tree->open.empty()) tree->nodes[tree->open.back()].text.append(text, static_cast<size_t>(length));
}

// windows-1251 is not built into expat: a byte map from our own table.
int XMLCALL expat_unknown_encoding(void*, const XML_Char* name, XML_Encoding* info) {
  if (platform::code_page_from_name(name) != platform::cp_windows_1251) return XML_STATUS_ERROR;
  for (int b = 0; b < 256; ++b) {
    std::wstring wide = platform::multi_byte_to_wide(platform::cp_windows_1251, std::string(1, static_cast<char>(b)));
    info->map[b] = wide.empty() ? -1 : static_cast<int>(wide[0]);
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

size_t expat_parse(const std::string& bytes) {
  expat_tree tree;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &tree);
  XML_SetElementHandler(parser, expat_start, expat_end);
  XML_SetCharacterDataHandler(parser, expat_text);
  XML_SetUnknownEncodingHandler(parser, expat_unknown_encoding, nullptr);
  bool ok = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok ? tree.nodes.size() : 0;
}

// [SECTION] benchmarks
void run_ours(benchmark::State& state, const variant& v) {
  for (auto _ : state) {
    s_xml_document doc;
    doc.load_from_memory(v.bytes.data(), v.bytes.size(), "", "bench");
    benchmark::DoNotOptimize(doc.node_count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * v.bytes.size()));
}

// The process's resident memory in KB (key "VmRSS:"), or its peak since the
// last reset ("VmHWM:").
long status_kb(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long value = 0;
  const size_t length = std::strlen(key);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, key, length) == 0) value = std::atol(line + length);
  }
  std::fclose(f);
  return value;
}

// Writing 5 to clear_refs starts the peak over from the present size (Linux);
// the heap's free pages go back first, so that the growth is not hidden by
// pages a previous load left resident.
void reset_peak() {
  malloc_trim(0);
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// As run_ours, with the peak growth of resident memory over one load made
// before the timed ones (read before the document is freed). The timed loads
// run on a warm heap as the peers' do: trimming the heap before each of them
// would time the kernel's fresh pages, not the reader.
void run_ours_hostile(benchmark::State& state, const variant& v) {
  long peak_kb = 0;
  size_t nodes = 0;
  {
    reset_peak();
    const long before = status_kb("VmRSS:");
    s_xml_document doc;
    doc.load_from_memory(v.bytes.data(), v.bytes.size(), "", "bench");
    nodes = doc.node_count();
    peak_kb = status_kb("VmHWM:") - before;
  }
  for (auto _ : state) {
    s_xml_document doc;
    doc.load_from_memory(v.bytes.data(), v.bytes.size(), "", "bench");
    benchmark::DoNotOptimize(doc.node_count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * v.bytes.size()));
  state.counters["file_MB"] = double(v.bytes.size()) / 1e6;
  state.counters["nodes"] = double(nodes);
  state.counters["peak_MB"] = double(peak_kb) / 1024.0;
}

// pugixml decodes UTF-8 (and Latin-1) but not windows-1251: for that variant the
// measured work is our conversion to UTF-8 plus pugixml's parse of the result.
void run_pugixml(benchmark::State& state, const variant& v) {
  const bool needs_conversion = v.bytes.size() != v.as_utf8.size() || v.bytes != v.as_utf8;
  for (auto _ : state) {
    pugi::xml_document doc;
    pugi::xml_parse_result result;
    if (needs_conversion) {
      std::string utf8 = platform::code_page_to_utf8(platform::cp_windows_1251, v.bytes);
      result = doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    } else {
      result = doc.load_buffer(v.bytes.data(), v.bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    }
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * v.bytes.size()));
}

void run_expat(benchmark::State& state, const variant& v) {
  for (auto _ : state) benchmark::DoNotOptimize(expat_parse(v.bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * v.bytes.size()));
}

// Keeps each run's bytes per second for the summary, and prints as usual.
class summary_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

// Checks once, before timing, that every reader accepts the documents whole.
bool documents_parse() {
  bool ok = true;
  for (const variant* v : {&utf8_variant(), &cp1251_variant(), &many_attributes_variant(), &many_siblings_variant()}) {
    s_xml_document ours;
    ours.load_from_memory(v->bytes.data(), v->bytes.size(), "", "bench");
    pugi::xml_document pugi_doc;
    bool pugi_ok = pugi_doc.load_buffer(v->as_utf8.data(), v->as_utf8.size());
    size_t expat_nodes = expat_parse(v->bytes);
    size_t pugi_nodes = pugi_ok ? pugi_doc.select_nodes("//*").size() : 0;
    std::printf("%s: %.2f MB, nodes: ours %zu, pugixml %zu, expat %zu\n", v->label, v->bytes.size() / 1e6,
                ours.node_count(), pugi_nodes, expat_nodes);
    ok = ok && ours.node_count() == expat_nodes && pugi_nodes == expat_nodes;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (!documents_parse()) {
    std::printf("the readers disagree on the documents\n");
    return 1;
  }
  benchmark::RegisterBenchmark("xml/utf-8/ours", run_ours, utf8_variant());
  benchmark::RegisterBenchmark("xml/utf-8/pugixml", run_pugixml, utf8_variant());
  benchmark::RegisterBenchmark("xml/utf-8/expat", run_expat, utf8_variant());
  benchmark::RegisterBenchmark("xml/windows-1251/ours", run_ours, cp1251_variant());
  benchmark::RegisterBenchmark("xml/windows-1251/pugixml", run_pugixml, cp1251_variant());
  benchmark::RegisterBenchmark("xml/windows-1251/expat", run_expat, cp1251_variant());
  for (const variant* v : {&many_attributes_variant(), &many_siblings_variant()}) {
    const std::string prefix = std::string("xml/") + v->label + "/";
    benchmark::RegisterBenchmark((prefix + "ours").c_str(), run_ours_hostile, *v)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "pugixml").c_str(), run_pugixml, *v)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "expat").c_str(), run_expat, *v)->Unit(benchmark::kMillisecond);
  }

  benchmark::Initialize(&argc, argv);
  summary_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  for (const char* label : {"utf-8", "windows-1251", "many-attributes", "many-siblings"}) {
    std::string prefix = std::string("xml/") + label + "/";
    auto rate = [&](const char* reader) {
      auto it = reporter.rates.find(prefix + reader);
      return it == reporter.rates.end() ? 0.0 : it->second / 1e6;
    };
    double ours = rate("ours"), pugi = rate("pugixml"), expat = rate("expat");
    if (ours == 0.0 || pugi == 0.0 || expat == 0.0) continue;  // filtered out
    std::printf("%s: ours %.0f MB/s, pugixml %.0f MB/s, expat %.0f MB/s, ours/pugixml %.2f\n", label, ours, pugi,
                expat, ours / pugi);
  }
  return 0;
}
