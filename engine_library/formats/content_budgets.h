// The one table of what a single content file may ask of the game: its bytes
// by kind, and every count a reader makes in proportion to its input. Readers
// check what a file asks against these values through content_budget_allows (or
// a s_content_budget_count while they build), and refuse the file, or cut it
// where their format's rule is to cut, with one line naming the file, the budget
// and what was asked. Each value is far above the demo's largest, written beside
// it: a budget bounds hostile content, never ordinary content.
#pragma once

#include <cstdint>

#include "platform/log_budget_numbers.h"

struct s_content_budget {
  const char* what;       // named in the refusal line, e.g. "GUI nodes in one file"
  uint64_t limit;         // the most one file may ask for
  uint64_t demo_largest;  // the demo's largest, so the margin stays visible
};

namespace content_budgets {

// [SECTION] bytes of a content file by kind (checked from its size before it is read)
// s_file::load takes the budget of the file's kind from its extension
// (file_bytes_budget); a reader whose kind the extension does not tell passes
// its own. A kind not listed gets k_other_file_bytes.

inline constexpr s_content_budget k_xml_file_bytes{"bytes of an XML file", 4u << 20, 11'019};
inline constexpr s_content_budget k_ini_file_bytes{"bytes of an INI file", 1u << 20, 662};
inline constexpr s_content_budget k_text_table_file_bytes{"bytes of a text table", 4u << 20, 24'016};
// A TGA of the most pixels an image may have (2^22), run-length coded at its worst
// (5 bytes a pixel), with room for its header and palette.
inline constexpr s_content_budget k_image_file_bytes{"bytes of an image file", 24u << 20, 838'639};
// Effects read whole (music streams from its file and is never read whole).
inline constexpr s_content_budget k_sound_file_bytes{"bytes of a sound file", 16u << 20, 98'422};
// No file of another kind ships with the demo.
inline constexpr s_content_budget k_other_file_bytes{"bytes of a content file", 8u << 20, 0};
// The game's own kinds: profile.dat holds every user and their saved games; no
// profile ships with the demo (a played-through demo's is a few KB). The save
// keeps the whole file within these bytes: every user (the users budget
// without saved games takes 470 KB), then the saved games that still fit, so
// every profile the game writes loads whole. A saved game holds a level's tree
// (an animated node takes about 200 bytes; the demo's levels, just entered,
// make 523 to 1,379 bytes).
inline constexpr s_content_budget k_profile_file_bytes{"bytes of profile.dat", 16u << 20, 0};
inline constexpr s_content_budget k_saved_game_bytes{"bytes of one saved game", 1u << 20, 1'379};
inline constexpr s_content_budget k_slide_file_bytes{"bytes of a slide file", 4u << 20, 11'019};
inline constexpr s_content_budget k_inlay_level_file_bytes{"bytes of an inlay level file", 1u << 20, 3'576};
inline constexpr s_content_budget k_wall_file_bytes{"bytes of a wall file", 16u << 20, 299};
inline constexpr s_content_budget k_map_file_bytes{"bytes of a map", 16u << 20, 6'678};

// The budget of a file's kind by its extension (case-insensitive): .xml,
// .ini, .txt (the text table), .tga/.gif/.jpg, .ogg, .map, .wrf, .lev and
// profile.dat; any other name gets k_other_file_bytes.
const s_content_budget& file_bytes_budget(const char* path);

// [SECTION] engine readers (formats, animation, fonts, text table, GUI resources)

// XML reader: one document. Past a budget the parse stops and the document is
// refused as a whole; a parse that stops early on malformed or cut-off text
// keeps what was read (load is true, one line names the file and line).
inline constexpr s_content_budget k_xml_nodes{"XML elements in one file", 1u << 17, 162};
inline constexpr s_content_budget k_xml_attributes{"XML attributes in one file", 1u << 19, 812};
inline constexpr s_content_budget k_xml_depth{"XML nesting depth", 1000, 10};
// GUI resources: nodes one menu or object file builds, its root included.
inline constexpr s_content_budget k_gui_nodes{"GUI nodes built from one file", 8192, 27};
// Animations file.
inline constexpr s_content_budget k_anim_sequences{"animation sequences in one file", 4096, 4};
inline constexpr s_content_budget k_anim_tracks{"animation tracks in one file", 16'384, 11};
inline constexpr s_content_budget k_anim_keys{"animation key frames in one file", 65'536, 32};
// The game description (data/resource.xml): each side of the game's frame,
// which becomes a render target of that size (4 bytes a pixel). 4096 holds
// every frame a 2-D game is drawn at (up to 3840 x 2160, the largest screens
// sold); at 4096 x 4096 the target costs 64 MB, and the window, made at the
// frame's size before it is fitted to the screen, as much again for the
// driver's back buffer: +130 MB peak over an 800 x 600 start under Xvfb (the
// same with mesa_glthread=false), where 16384 x 16384 cost 1 GB each.
// A side below 1 is refused too.
inline constexpr s_content_budget k_frame_side{"pixels on a side of the game's frame", 4096, 800};
// Text table: records read, and UTF-16 units in one text.
inline constexpr s_content_budget k_text_records{"text-table records", 65'536, 162};
inline constexpr s_content_budget k_text_length{"UTF-16 units in one text", 16'384, 213};
// Font file: glyph elements (a code may repeat; each is read).
inline constexpr s_content_budget k_font_glyphs{"glyph elements in one font file", 65'536, 161};
// Atlas description: sets, pages and pieces together.
inline constexpr s_content_budget k_atlas_entries{"atlas sets, pages and pieces in one file", 65'536, 0};

// [SECTION] decoded pixels (4 bytes a pixel, from each image's header before it is decoded)

// One file: the images a menu, object file, slide, font, atlas description or
// map makes the game decode (s_file_pixels_scope), the files it opens while it
// is built included. Past it the images the file still names are not decoded;
// menus, object files and maps are cut, slides, fonts and atlases refused. The
// demo's largest is the level screen's menu with the level built inside it
// (the largest slide: 4,576,640). 24 MB: six 1024 x 1024 images, or one of the
// largest an image may be and half as much again; with the device's copy of
// what it draws, a file stays within 64 MB.
inline constexpr s_content_budget k_decoded_bytes_in_file{"decoded image bytes of one file", 24u << 20, 7'099'568};
// The whole game: every decoded image the atlas store keeps, whichever file
// asked, so a screen of many files each within its own is bounded too. Past
// it, images no live texture uses are released first (least recently used);
// only when nothing can go is the new image refused. The demo's largest: the
// most held at once in any whole-game test (a level with its child game;
// entering all 20 levels in one run held at most 7,609,088).
inline constexpr s_content_budget k_decoded_bytes_in_game{"decoded image bytes held by the whole game", 128u << 20,
                                                          12'272'048};

// [SECTION] device texture pages (what a page's texture takes on the device, charged when the page is built)

// Every texture page becomes a device texture of its own size when it is first
// drawn, whatever its pieces hold: a 4 x 4 image on a 1024 x 1024 page costs the
// device 4 MB. The device layer stores every format it offers (A8R8G8B8, and
// A4R4G4B4 and R5G6B5 widened to 8 bits a channel) at 4 bytes a texel, so a
// page is charged width x height x 4, before its device texture can exist.
// Apart from the decoded bytes: the decoded copy stays in memory to fill the
// page again after the device lost it, and the device copy is the page's size,
// not its images' (2^16 times more for a 4 x 4 image on a 1024 x 1024 page, up
// to four times more for an image cut onto pages), so one sum would let either
// crowd out the other; a file may hold its decoded budget and its device
// budget together. Past a budget the page is not
// built: a menu, object file or map is cut there, a font or atlas refused whole
// with what it built released.
// One file: 32 MB holds the largest image an image may be, cut onto 1024 x 1024
// pages (eight pages at worst), with the 24 MB decoded a file stays within 64 MB.
// The demo's largest: its largest slide (data\slide\scene_1.xml); the demo ships
// no atlas description, so its largest atlas has 0 pages and 0 bytes (a plain
// image is one atlas of its own: the largest, 800 x 600, one page, 1,920,000).
inline constexpr s_content_budget k_device_bytes_in_file{"device texture bytes of one file", 32u << 20, 4'576'640};
// The whole game: the pages every loaded texture keeps, whichever file asked.
// Past it, textures no one holds are given back first (their pages' device and
// decoded bytes with them), oldest first; only then is the page refused. The
// demo's largest: the most held at once in a play-through of 21 levels and 15
// child games by the real program (the device textures made at once peaked at
// 9,274,208 of them).
inline constexpr s_content_budget k_device_bytes_in_game{"device texture bytes held by the whole game", 128u << 20,
                                                         9'556'384};

// [SECTION] drawing (what a screen's draws make the driver hold and the rasteriser do)

// One screen (a child of the GUI root and everything drawn under it) in one
// frame: the pixels its triangles cover (each triangle's area inside the frame,
// overlaps counted every time: platform::gl_covered_pixels), in whole frames of
// the logical size. The rasteriser's time is those pixels, and what the driver
// holds grows with them until it has drawn them (the device bounds that by
// waiting: see platform/gl_device.cpp): 5,000 sprites over one 800 x 600 frame
// took seconds a frame. Past it the rest of that screen's draws in the frame
// are cut, with one line naming the screen's file once. The demo's largest:
// its busiest screen in one frame over the game benchmark's levels and boards
// (bench_game_shell: a board frame of the level screen, 4,246,754 pixels,
// 8.8 frames, rounded up; busiest_screen_frames of BM_play_all_levels).
inline constexpr s_content_budget k_screen_draw_screens{"frames' worth of pixels one screen draws in a frame", 64, 9};

// [SECTION] game readers (particles, slides, profile, mini-games, arcade)

// Particle layers: a layer is cut to its own cap, and every layer of every
// loaded file draws from one pool for the whole game by what it holds alive
// (particles, and emitter records game code took), so a file of many layers
// cannot multiply that cap. A layer's cap is half the pool: one layer at its
// cap leaves the other half to every other layer alive.
inline constexpr s_content_budget k_particles_in_layer{"particles in one layer", 50000, 10};
inline constexpr s_content_budget k_particle_emitters_in_layer{"particle emitters in one layer", 5000, 1};
inline constexpr s_content_budget k_particles_in_game{"particles alive in the whole game", 100000, 10};
inline constexpr s_content_budget k_particle_emitters_in_game{"particle emitters alive in the whole game", 10000, 1};

// Story slides (their bytes: k_slide_file_bytes): objects (each a node of the
// slide's tree, with its texture or text) and animation keys.
inline constexpr s_content_budget k_slide_objects{"objects in one slide file", 4096, 24};
inline constexpr s_content_budget k_slide_keys{"animation keys in one slide file", 65536, 57};

// profile.dat (its bytes and each saved game's: k_profile_file_bytes and
// k_saved_game_bytes): its users. The demo ships no profile: a play-through
// makes one user; 10,000 users without a saved game take 470 KB. Past them
// the load keeps the first 10,000 and the save writes the current user and
// the first others.
inline constexpr s_content_budget k_profile_users{"users in profile.dat", 10000, 1};

// An arcade map's wall file: the walls filed in one 256 x 256 cell of its grid.
// Every wall of a cell is tested by each query that reaches it, so this bounds
// a query's cost (measured in bench/arcade_world_step.cpp, see query_walls).
inline constexpr s_content_budget k_walls_in_one_cell{"walls in one cell of the wall grid", 1024, 3};

// The inlay's binary level file (its bytes: k_inlay_level_file_bytes): cell records.
inline constexpr s_content_budget k_inlay_records{"cell records in an inlay level file", 4096, 54};

// [SECTION] the log (every line, whoever writes it)
// The numbers live with the log in platform/log_budget_numbers.h (the platform sits
// below this table); restated here beside the demo's busiest second over a
// play-through of the real program (all 20 levels and their child games): the
// start-up, 34 lines, 32 of them the renderer's (GRAPH), 19 shapes; a level
// played as meant writes a few lines. A source is a subsystem, or for a
// script's lines its module.
inline constexpr s_content_budget k_log_source_burst{"log lines one source writes at once",
                                                     platform::k_log_source_burst, 32};
inline constexpr s_content_budget k_log_source_per_second{"log lines a second from one source past its burst",
                                                          platform::k_log_source_per_second, 32};
inline constexpr s_content_budget k_log_total_burst{"log lines all sources write at once", platform::k_log_total_burst,
                                                    34};
inline constexpr s_content_budget k_log_total_per_second{"log lines a second from all sources past their burst",
                                                         platform::k_log_total_per_second, 34};
// First lines of a shape not seen before (its text with the numbers masked).
inline constexpr s_content_budget k_log_shape_burst{"first log lines of new shapes at once",
                                                    platform::k_log_shape_burst, 19};
inline constexpr s_content_budget k_log_shape_per_second{"first log lines of new shapes a second past their burst",
                                                         platform::k_log_shape_per_second, 19};

}  // namespace content_budgets

// True when `asked` is within the budget. Otherwise logs one line
// "<subsystem>: <file>: <what> asks for <asked>, the budget is <limit>" and
// returns false; the caller refuses (or cuts) and logs nothing more.
bool content_budget_allows(const char* subsystem, const char* file, const s_content_budget& budget,
                           uint64_t asked);

// A count that grows while a reader builds: add() is true while the count is
// within the budget; the first step past it logs the one line (naming what the
// file had asked so far) and every later add() is false without a line.
class s_content_budget_count {
 public:
  s_content_budget_count(const char* subsystem, const char* file, const s_content_budget& budget)
      : m_subsystem(subsystem), m_file(file), m_budget(budget) {}
  bool add(uint64_t n = 1);
  bool exceeded() const { return m_exceeded; }
  uint64_t count() const { return m_count; }

 private:
  const char* m_subsystem;
  const char* m_file;
  const s_content_budget& m_budget;
  uint64_t m_count = 0;
  bool m_exceeded = false;
};
