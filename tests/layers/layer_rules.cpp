// The layer order and the system-header table. Layers, lowest first:
// platform <- engine_library <- effects <- slide_show <- game_shell <- (mini_games,
// arcade) <- the game program (program/). Inside engine_library the areas
// follow formats <- maths <- image <- render <- gui <- widgets <- the root files.
// Besides the order, a table of barriers keeps folders that are no layers of their
// own (testkit/) or areas inside a layer (game_shell/scenes/) off given folders.
#include "tests/layers/layer_rules.h"

#include <array>
#include <cctype>

namespace velmora_layers {

namespace {

constexpr int k_not_a_layer = -1;
constexpr int k_program_rank = 6;

struct layer_info {
  std::string_view folder;  // first path component
  int rank = k_not_a_layer;
};

constexpr std::array<layer_info, 8> k_layers = {{
    {"platform", 0},
    {"engine_library", 1},
    {"effects", 2},
    {"slide_show", 3},
    {"game_shell", 4},
    {"mini_games", 5},
    {"arcade", 5},
    {"program", k_program_rank},
}};

// Areas of engine_library/ in their order; the root files come last.
constexpr std::array<std::string_view, 6> k_engine_areas = {"formats", "maths", "image", "render", "gui", "widgets"};
constexpr int k_engine_root_area = static_cast<int>(k_engine_areas.size());

// Root files every area may include: the application each node points to, the GUI
// manager that owns the tree and the game description that builds screens. They are the engine's hub, not a layer above.
constexpr std::array<std::string_view, 3> k_engine_hub = {"engine_library/app.h", "engine_library/gui_manager.h",
                                                           "engine_library/gui_resource.h"};

// System headers that only the files wrapping their library may include.
struct wrapped_library {
  std::string_view what;
  std::array<std::string_view, 4> header_prefixes;  // empty entries unused
  std::array<std::string_view, 4> allowed;          // a folder ends in '/', else a file
};

constexpr std::array<wrapped_library, 7> k_wrapped = {{
    {"SDL", {"SDL.h", "SDL2/", "SDL_", ""}, {"platform/", "tests/platform/", "bench/draw_throughput.cpp", ""}},
    {"OpenGL", {"GL/", "EGL/", "KHR/", "GLES"}, {"platform/", "tests/platform/", "", ""}},
    {"Xlib", {"X11/", "", "", ""}, {"platform/", "tests/platform/", "", ""}},
    {"iconv", {"iconv.h", "", "", ""}, {"platform/code_page.cpp", "tests/platform/", "", ""}},
    {"libvorbis", {"vorbis/", "ogg/", "", ""},
     {"platform/audio_vorbis.cpp", "tools/lib/ogg_writer.cpp", "tests/platform/", ""}},
    {"libjpeg", {"jpeglib.h", "jerror.h", "jconfig.h", "jmorecfg.h"},
     {"engine_library/image/jpeg_decoder.cpp", "tools/lib/jpeg_writer.cpp", "", ""}},
    {"Python", {"Python.h", "python3", "", ""},
     {"game_shell/script/", "mini_games/mini_game_1/game_1.cpp", "mini_games/mini_game_1/callbacks.cpp",
      "mini_games/mini_game_2/game_2.cpp"}},
}};

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Folders that a folder never includes, whatever the layer order allows.
struct barrier {
  std::string_view from;  // a folder, ending in '/'
  std::string_view to;    // a folder, ending in '/'
  std::string_view why;
};

constexpr std::array<barrier, 5> k_barriers = {{
    // The helpers every test, benchmark and fuzz target links stay below the game
    // shell; helpers over the games live in game_testkit/.
    {"testkit/", "game_shell/", "testkit/ stays below the game shell (helpers over it go in game_testkit/)"},
    {"testkit/", "mini_games/", "testkit/ stays below the games (helpers over them go in game_testkit/)"},
    {"testkit/", "arcade/", "testkit/ stays below the games (helpers over them go in game_testkit/)"},
    {"testkit/", "program/", "testkit/ stays below the program"},
    // The scene base reaches the level screen only through its level host.
    {"game_shell/scenes/", "game_shell/screens/", "the scenes reach the screens only through scenes/level_host.h"},
}};

std::string_view first_component(std::string_view path) { return path.substr(0, path.find('/')); }

// The layer a repository path belongs to, or k_not_a_layer (tests, bench, fuzz, tools...).
const layer_info* layer_of(std::string_view path) {
  const std::string_view top = first_component(path);
  if (top.size() == path.size()) return nullptr;  // a file at the top of the tree
  for (const layer_info& l : k_layers) {
    if (l.folder == top) return &l;
  }
  return nullptr;
}

int engine_area_of(std::string_view path) {
  std::string_view rest = path.substr(std::string_view("engine_library/").size());
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return k_engine_root_area;
  for (size_t i = 0; i < k_engine_areas.size(); ++i) {
    if (rest.substr(0, slash) == k_engine_areas[i]) return static_cast<int>(i);
  }
  return k_engine_root_area;  // an unknown subfolder ranks with the root
}

std::string engine_area_name(int area) {
  return area == k_engine_root_area ? std::string("engine_library/") : "engine_library/" + std::string(k_engine_areas[area]) + "/";
}

bool allowed_by(std::string_view path, std::string_view rule) {
  if (rule.empty()) return false;
  return rule.back() == '/' ? starts_with(path, rule) : path == rule;
}

// Parses `#include "x"` or `#include <x>`; false for any other line.
bool parse_include(std::string_view line, std::string_view& name, bool& angled) {
  size_t i = 0;
  auto skip_space = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  skip_space();
  if (i >= line.size() || line[i] != '#') return false;
  ++i;
  skip_space();
  if (line.substr(i, 7) != "include") return false;
  i += 7;
  skip_space();
  if (i >= line.size() || (line[i] != '"' && line[i] != '<')) return false;
  angled = line[i] == '<';
  const char close = angled ? '>' : '"';
  const size_t end = line.find(close, i + 1);
  if (end == std::string_view::npos) return false;
  name = line.substr(i + 1, end - i - 1);
  return true;
}

void check_system_header(std::string_view path, std::string_view header, int line, std::vector<finding>& out) {
  for (const wrapped_library& lib : k_wrapped) {
    bool matches = false;
    for (std::string_view prefix : lib.header_prefixes) {
      if (!prefix.empty() && starts_with(header, prefix)) matches = true;
    }
    if (!matches) continue;
    for (std::string_view rule : lib.allowed) {
      if (allowed_by(path, rule)) return;
    }
    out.push_back({line, std::string(lib.what) + " header <" + std::string(header) +
                             "> outside the files that wrap it"});
    return;
  }
}

void check_project_header(std::string_view path, std::string_view header, int line, std::vector<finding>& out) {
  const std::string_view target_top = first_component(header);
  if (target_top == "tests" && first_component(path) != "tests") {
    out.push_back({line, "\"" + std::string(header) + "\": only tests include tests/"});
    return;
  }
  for (const barrier& b : k_barriers) {
    if (starts_with(path, b.from) && starts_with(header, b.to)) {
      out.push_back({line, "\"" + std::string(header) + "\": " + std::string(b.why)});
      return;
    }
  }
  const layer_info* from = layer_of(path);
  if (!from) return;  // tests, benchmarks, fuzz targets and tools may use every layer
  const layer_info* to = layer_of(header);
  if (!to) {
    if (target_top.size() < header.size()) {
      out.push_back({line, "\"" + std::string(header) + "\": a library layer includes " + std::string(target_top) +
                               "/, which is not a library layer"});
    }
    return;  // a bare name: the compiler finds it or fails
  }
  if (to->rank > from->rank) {
    out.push_back({line, "\"" + std::string(header) + "\": " + std::string(from->folder) +
                             " includes the higher layer " + std::string(to->folder)});
  } else if (to->rank == from->rank && to->folder != from->folder) {
    out.push_back({line, "\"" + std::string(header) + "\": " + std::string(from->folder) +
                             " includes its sibling layer " + std::string(to->folder)});
  } else if (from->folder == "engine_library" && to->folder == "engine_library") {
    for (std::string_view hub : k_engine_hub) {
      if (header == hub) return;
    }
    const int a = engine_area_of(path);
    const int b = engine_area_of(header);
    if (b > a) {
      out.push_back({line, "\"" + std::string(header) + "\": " + engine_area_name(a) + " includes the higher area " +
                               engine_area_name(b)});
    }
  }
}

}  // namespace

bool is_source_file(std::string_view path) {
  for (std::string_view ext : {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"}) {
    if (path.size() > ext.size() && path.substr(path.size() - ext.size()) == ext) return true;
  }
  return false;
}

std::vector<finding> check_includes(std::string_view path, std::string_view text) {
  std::vector<finding> out;
  int line_no = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++line_no;
    std::string_view name;
    bool angled = false;
    if (parse_include(text.substr(start, end - start), name, angled)) {
      if (angled) {
        check_system_header(path, name, line_no, out);
      } else {
        check_project_header(path, name, line_no, out);
      }
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

}  // namespace velmora_layers
