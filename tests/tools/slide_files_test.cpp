// The committed story slides read back through the engine's XML reader as the
// slide loader will take them: root "body", only the elements and attributes the
// format knows, every value in its format, every texture, font and text key
// present, every object shown by a key at frame 0, controllers naming a slave
// below them; and the set of slides shows what the demo promises (4 to 8 s each,
// sprite-sheet cells, a clipped reveal, a sparkle started by a controller, texts
// in both fonts, a fading group, a looping child under a root that plays once,
// the emblem whose path the language swaps, one line of the story in the text
// table's language, the places of the levels, nothing under the caption band
// or behind the framed map).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "testkit/image_pixels.h"
#include "tools/lib/slides_writer.h"

namespace {

namespace fs = std::filesystem;

// Every committed file below is resolved from this folder: slides, fonts, text tables, images and
// the README.
const fs::path game_folder = fs::path(VELMORA_SOURCE_DIR) / "demo";

// [value formats, read strictly: what the slide loader accepts and nothing it
// would silently misread]

// Tokens separated by runs of the given separator characters.
std::vector<std::string> tokens(std::string_view value, std::string_view separators) {
  // A run of separators closes the current token once, and empty tokens are dropped. For example,
  // "10;  20" with "; " gives exactly {"10", "20"}.
  std::vector<std::string> out;
  std::string current;
  for (char c : value) {
    if (separators.find(c) != std::string_view::npos) {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last token has no separator after it, so it is flushed here.
  if (!current.empty()) out.push_back(current);
  return out;
}

// The whole string must be consumed in base 10. In "12a", end stops at 'a' and the call fails. out
// is written only on success.
bool is_integer(const std::string& s, long* out = nullptr) {
  // An empty string would otherwise pass: strtol leaves end at the start, which already points at
  // '\0', and would report 0.
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  if (out) *out = v;
  return true;
}

// This is the same whole-string rule as is_integer, applied to strtod. The empty check stops ""
// from reading as 0.0.
bool is_float(const std::string& s, double* out = nullptr) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0') return false;
  if (out) *out = v;
  return true;
}

// Both ';' and ' ' separate values, so "10;20", "10; 20" and "10 20" all give two tokens. The
// count must match exactly. out is appended to, not cleared, and may hold the values read before a
// failing token.
bool floats(std::string_view value, size_t count, std::vector<double>* out = nullptr) {
  const std::vector<std::string> t = tokens(value, "; ");
  if (t.size() != count) return false;
  for (const std::string& s : t) {
    double v = 0;
    if (!is_float(s, &v)) return false;
    if (out) out->push_back(v);
  }
  return true;
}

// The caller picks the separators: colours use ", " and cells and clip rectangles use "; ". The
// format that uses one set is therefore rejected under the other.
bool integers(std::string_view value, size_t count, std::string_view separators, std::vector<long>* out = nullptr) {
  const std::vector<std::string> t = tokens(value, separators);
  if (t.size() != count) return false;
  for (const std::string& s : t) {
    long v = 0;
    if (!is_integer(s, &v)) return false;
    if (out) out->push_back(v);
  }
  return true;
}

// Each case traces through tokens and strtod or strtol: "10, 20" splits into "10," and "20"
// because ',' is not a float separator, and strtod stops at the comma in "10,", so the pair fails.
// With ", " as separators, "255; 128; 0; 64" gives "255;" and similar tokens, and each one fails
// the same end check.
TEST(SlideValueFormats, ReadLikeTheLoader) {
  EXPECT_TRUE(floats("10;20", 2));
  EXPECT_TRUE(floats("10; 20", 2));
  EXPECT_TRUE(floats("10 20", 2));
  EXPECT_FALSE(floats("10", 2));
  EXPECT_FALSE(floats("10, 20", 2));
  EXPECT_TRUE(integers("255, 128, 0, 64", 4, ", "));
  EXPECT_TRUE(integers("255,128,0,64", 4, ", "));
  EXPECT_FALSE(integers("255; 128; 0; 64", 4, ", "));
}

// [one slide's facts, gathered while it is checked]

struct s_animation_facts {
  // This value stands when the animation gives neither ftl nor frame_time_length. root_seconds
  // multiplies it by the last key frame.
  double frame_time = 0.2;
  bool loop = false;
  // The set is ordered, so rbegin is the last frame. check_animation uses insert's result to catch
  // duplicate frames.
  std::set<long> frames;
};

struct s_object_facts {
  std::string type, id, texture, font, text;
  bool slave = false, clip = false, additive = false;
  // Without a rows attribute the sheet has one row, so only cell row 0 passes the range check in
  // check_object.
  long rows = 1;
  // The root is at depth 0 and each level of childs adds 1.
  int depth = 0;
  std::vector<s_animation_facts> animations;
  std::set<long> cell_rows;       // texture_cell rows of its keys
  std::set<std::string> targets;  // cntrl_object of its keys (controllers)
  std::set<std::string> below;    // ids of its descendants
  // This is set when any key gives a nonzero inherit_color, inherit_prop or inherit.
  bool inherits_by_key = false;
  std::set<long> alphas;  // colour alpha of its keys
  // This stays empty for the root.
  std::string parent_id;
};

struct s_slide_facts {
  // check_object pushes each object before its children, so the order is a pre-order walk. Parents
  // always come before their descendants.
  std::vector<s_object_facts> objects;  // in document order; [0] is the root
};

// The checker walks one parsed slide recursively from body down to keys. It reports each problem
// as a non-fatal gtest failure tagged with the slide name, and fills the caller's s_slide_facts as
// it goes. The document and facts are borrowed and must outlive the checker.
class slide_checker {
 public:
  slide_checker(const s_xml_document& document, const std::string& name, s_slide_facts* facts)
      : m_document(document), m_name(name), m_facts(facts) {}

  void check_body(const s_xml_node* body) {
    // ASSERT_NE inside a void method returns only from check_body, so the caller still gets its
    // facts.
    ASSERT_NE(body, nullptr) << m_name;
    EXPECT_EQ(body->name(), "body") << m_name;
    int objects = 0;
    for (const s_xml_node* n = m_document.first_child(body); n; n = m_document.next_sibling(n)) {
      // A stray element is reported but does not stop the walk over the remaining siblings.
      EXPECT_EQ(n->name(), "object") << m_name << ": unexpected element under body";
      if (n->name() == "object") {
        ++objects;
        check_object(n, 0, "");
      }
    }
    EXPECT_EQ(objects, 1) << m_name << ": the root is configured once";
  }

 private:
  // ADD_FAILURE does not abort, so one run lists every fault in the slide instead of stopping at
  // the first.
  void fail(const std::string& what) { ADD_FAILURE() << m_name << ": " << what; }

  // Returns the index of the object in the facts.
  size_t check_object(const s_xml_node* node, int depth, const std::string& parent_id) {
    // The object is held by index, not reference, because the recursive calls below push_back into
    // the same vector. A reallocation there would leave a reference dangling.
    const size_t index = m_facts->objects.size();
    m_facts->objects.push_back({});
    {
      // This reference lives only inside this block and is gone before any child is pushed.
      s_object_facts& o = m_facts->objects[index];
      o.depth = depth;
      o.parent_id = parent_id;
      // These are the defaults the checker assumes when no type attribute is given: the root
      // counts as a dummy, and every other object as a sprite.
      o.type = depth == 0 ? "dummy" : "sprite";
    }
    if (node->attributes().empty()) fail("an object without attributes");
    // Attributes are read before the children, so id and type are known when keys are checked and
    // when children are given their parent_id.
    for (const s_xml_attribute& a : node->attributes()) check_object_attribute(index, a, depth);
    // The id and type are copied out for the same reallocation reason as the index above.
    const std::string id = m_facts->objects[index].id;
    const std::string type = m_facts->objects[index].type;
    std::set<std::string> child_ids;
    for (const s_xml_node* n = m_document.first_child(node); n; n = m_document.next_sibling(n)) {
      // An animation may sit directly under the object or inside an animations wrapper. Both are
      // gathered, in document order.
      if (n->name() == "animation") {
        check_animation(index, n, type);
      } else if (n->name() == "animations") {
        for (const s_xml_node* a = m_document.first_child(n); a; a = m_document.next_sibling(a)) {
          if (a->name() == "animation") check_animation(index, a, type);
          else fail("unexpected element " + std::string(a->name()) + " in animations");
        }
      } else if (n->name() == "childs") {
        for (const s_xml_node* c = m_document.first_child(n); c; c = m_document.next_sibling(c)) {
          if (c->name() != "object") {
            fail("unexpected element " + std::string(c->name()) + " in childs");
            continue;
          }
          // The child records this object's id as its parent_id.
          const size_t child = check_object(c, depth + 1, id);
          const std::string child_id = m_facts->objects[child].id;
          // Only siblings must differ: the same id under different parents is accepted. Two
          // children without ids collide on "".
          if (!child_ids.insert(child_id).second) fail("siblings share the id \"" + child_id + "\"");
          // below ends up holding every descendant, not just direct children. For
          // root→caption→story, caption gets {story} and the root gets {caption, story}.
          m_facts->objects[index].below.insert(child_id);
          for (const std::string& d : std::set<std::string>(m_facts->objects[child].below))
            m_facts->objects[index].below.insert(d);
        }
      } else {
        fail("unexpected element " + std::string(n->name()) + " in an object");
      }
    }
    // Taking a reference is safe from here on, because no more objects are pushed in this call.
    const s_object_facts& o = m_facts->objects[index];
    if (o.id.empty()) fail("an object without an id");
    if (o.animations.empty()) {
      fail(o.id + ": no animation (an object never keyed draws nothing)");
    } else {
      // Only the first animation is required to key frame 0; later ones are not checked for it.
      if (!o.animations.front().frames.count(0)) fail(o.id + ": its first animation has no key at frame 0");
    }
    if (o.type == "sprite" && o.texture.empty()) fail(o.id + ": a sprite without a texture");
    if (o.type == "text" && (o.font.empty() || o.text.empty())) fail(o.id + ": a text without font or text key");
    // A sheet of rows 4 allows cell rows 0 to 3. Any row keyed outside that range is reported once
    // per distinct row.
    for (long row : o.cell_rows)
      if (row < 0 || row >= o.rows) fail(o.id + ": a cell row outside the sheet");
    return index;
  }

  void check_object_attribute(size_t index, const s_xml_attribute& a, int depth) {
    s_object_facts& o = m_facts->objects[index];
    const std::string name(a.name), value(a.value);
    long v = 0;
    if (name == "type") {
      // The set is built once and shared by every call.
      static const std::set<std::string> kinds = {"dummy", "sprite", "text", "polygon", "sound", "controller"};
      if (!kinds.count(value)) fail("unknown type " + value);
      // The type is still recorded after this failure, so the remaining checks run against it.
      if (depth == 0) fail("a type on the root, which is always a plain object");
      o.type = value;
    } else if (name == "id") {
      if (value.empty()) fail("an empty id");
      o.id = value;
    } else if (name == "draw_mode" || name == "visibility" || name == "inherit_prop" || name == "derived" ||
               name == "particle" || name == "slave" || name == "texture_clip" || name == "rows" ||
               name == "text_line_spacing") {
      // All these attributes must be integers, but only draw_mode, particle, slave, texture_clip
      // and rows feed the facts.
      if (!is_integer(value, &v)) fail(name + " is not an integer: " + value);
      if (name == "draw_mode") o.additive = v == 1;
      // particle and slave both mark the object as slave; whichever appears later in the element
      // decides the value.
      if (name == "particle" || name == "slave") o.slave = v != 0;
      if (name == "texture_clip") o.clip = v != 0;
      if (name == "rows") {
        // The bad value is still stored, so the cell row check that follows uses it.
        if (v < 1) fail("rows below 1");
        o.rows = v;
      }
    } else if (name == "text_align") {
      if (!is_integer(value, &v) || v < -1 || v > 1) fail("text_align not -1, 0 or 1: " + value);
    } else if (name == "texture") {
      if (value.rfind("data\\slide\\images\\", 0) != 0) fail("a texture outside data\\slide\\images: " + value);
      if (value.find('/') != std::string::npos) fail("a texture path with '/': " + value);
      std::string path = value;
      // Backslashes become '/' only for the file-existence check. The stored value keeps the
      // slide's own form, which the texture comparisons in the tests rely on.
      for (char& c : path)
        if (c == '\\') c = '/';
      if (!fs::is_regular_file(game_folder / path)) fail("missing texture " + value);
      o.texture = value;
    } else if (name == "font") {
      // A font name resolves to data/fonts/<name>.xml under the game folder.
      if (!fs::is_regular_file(game_folder / "data" / "fonts" / (value + ".xml"))) fail("missing font " + value);
      o.font = value;
    } else if (name == "text") {
      // The text is a key into the text tables. EveryFileReadsBackInTheSlideFormat looks it up in
      // both tables.
      o.text = value;
    } else {
      fail("unknown object attribute " + name);
    }
  }

  void check_animation(size_t index, const s_xml_node* node, const std::string& type) {
    s_animation_facts facts;
    if (node->attributes().empty()) fail("an animation without attributes");
    for (const s_xml_attribute& a : node->attributes()) {
      const std::string name(a.name), value(a.value);
      double f = 0;
      long v = 0;
      // Two spellings are accepted for the frame time. Zero and negative values are rejected.
      if (name == "ftl" || name == "frame_time_length") {
        if (!is_float(value, &f) || f <= 0) fail("frame time not a positive float: " + value);
        facts.frame_time = f;
      } else if (name == "loop") {
        if (!is_integer(value, &v)) fail("loop not an integer: " + value);
        facts.loop = v != 0;
      } else if (name != "id") {
        fail("unknown animation attribute " + name);
      }
    }
    for (const s_xml_node* k = m_document.first_child(node); k; k = m_document.next_sibling(k)) {
      if (k->name() != "key") {
        fail("unexpected element " + std::string(k->name()) + " in an animation");
        continue;
      }
      const long frame = check_key(index, k, type);
      // Each key's frame goes into the set, including the -1 from a key without a frame. A second
      // key at the same frame is reported.
      if (!facts.frames.insert(frame).second) fail("two keys at frame " + std::to_string(frame));
    }
    // The animation is pushed after all its keys are read, so animations.front() is the first
    // animation in the document.
    m_facts->objects[index].animations.push_back(facts);
  }

  // position, center, scale, angle, acc, color and the inherit, visible and interpolation flags
  // are accepted on any type. quad, cells, clip, text range, controller and sound attributes are
  // accepted only on the matching type, and anything else is reported.
  long check_key(size_t index, const s_xml_node* node, const std::string& type) {
    s_object_facts& o = m_facts->objects[index];
    long frame = -1;
    if (node->attributes().empty()) fail("a key without attributes");
    const std::set<std::string> sprite = {"quad", "texture_cell", "clip_rect"};
    const std::set<std::string> text = {"quad", "text_begin_index", "text_length"};
    const std::set<std::string> controller = {"cntrl_cmd", "cntrl_object"};
    const std::set<std::string> sound = {"sound_start", "sound_cmd", "sound_volume", "sound_pan"};
    for (const s_xml_attribute& a : node->attributes()) {
      const std::string name(a.name), value(a.value);
      std::vector<long> ints;
      long v = 0;
      double f = 0;
      if (name == "frame") {
        // A negative frame is reported here. The value still reaches the caller's set.
        if (!is_integer(value, &frame) || frame < 0) fail("frame not a whole number: " + value);
      } else if (name == "position" || name == "center" || name == "scale") {
        if (!floats(value, 2)) fail(name + " not a float pair: " + value);
      } else if (name == "angle" || name == "acc") {
        if (!is_float(value, &f)) fail(name + " not a float: " + value);
        if (name == "acc" && (f < 0 || f > 1)) fail("acc outside 0..1: " + value);
      } else if (name == "color") {
        // Colour channels are separated by commas or spaces, each must lie in 0 to 255, and the
        // fourth channel is recorded as alpha. For example, "255, 255, 255, 0" adds 0 to alphas.
        if (!integers(value, 4, ", ", &ints)) fail("color not four integers: " + value);
        for (long c : ints)
          if (c < 0 || c > 255) fail("a colour channel outside 0..255: " + value);
        if (ints.size() == 4) o.alphas.insert(ints[3]);
      } else if (name == "inherit_color" || name == "inherit_prop" || name == "inherit" || name == "visible" ||
                 name == "interpolation" || name == "interp") {
        if (!is_integer(value, &v)) fail(name + " not an integer: " + value);
        // Only nonzero inherit flags mark the object as inheriting. visible and interpolation are
        // checked as integers and nothing more.
        if (name != "visible" && name != "interpolation" && name != "interp" && v != 0) o.inherits_by_key = true;
      } else if (type == "polygon" && name == "quad") {
        // A polygon's quad is four corners as eight floats, and the value is also held to 127
        // characters.
        if (value.size() > 127 || !floats(value, 8)) fail("quad not eight floats: " + value);
      } else if ((type == "sprite" && sprite.count(name)) || (type == "text" && text.count(name))) {
        if (name == "quad" && (value.size() > 127 || !floats(value, 8))) fail("quad not eight floats: " + value);
        if (name == "texture_cell") {
          if (!integers(value, 2, "; ", &ints)) fail("texture_cell not two integers: " + value);
          if (ints.size() == 2) {
            // The sheet is one column, so a cell names its row in the second integer. For example,
            // "0;2" records row 2.
            if (ints[0] != 0) fail("a cell column other than 0: " + value);
            o.cell_rows.insert(ints[1]);
          }
        }
        if (name == "clip_rect" && !integers(value, 4, "; ")) fail("clip_rect not four integers: " + value);
        if ((name == "text_begin_index" || name == "text_length") && !is_integer(value))
          fail(name + " not an integer: " + value);
      } else if (type == "controller" && controller.count(name)) {
        if (name == "cntrl_cmd" && !is_integer(value)) fail("cntrl_cmd not an integer: " + value);
        if (name == "cntrl_object") o.targets.insert(value);
      } else if (type == "sound" && sound.count(name)) {
        if (!is_float(value)) fail(name + " not a number: " + value);
      } else {
        fail("attribute " + name + " is not one a " + type + " key knows");
      }
    }
    if (frame < 0) fail("a key without a frame (it would land after every other)");
    // A key without a frame returns -1.
    return frame;
  }

  const s_xml_document& m_document;
  std::string m_name;
  s_slide_facts* m_facts;
};

// The slide path is data/slide/scene_<index>.xml, so slides are numbered from 1 with no gaps.
s_slide_facts check_slide(int index) {
  const std::string name = "data/slide/scene_" + std::to_string(index) + ".xml";
  s_slide_facts facts;
  s_xml_document document;
  EXPECT_TRUE(document.load((game_folder / name).string().c_str())) << name;
  slide_checker(document, name, &facts).check_body(document.root());
  return facts;
}

// This is a linear search in document order that returns the first object with the id, or null
// when there is none.
const s_object_facts* find(const s_slide_facts& slide, const std::string& id) {
  for (const s_object_facts& o : slide.objects)
    if (o.id == id) return &o;
  return nullptr;
}

// The duration is the frame time times the last key frame of the root's first animation. For
// example, ftl 0.05 with a last key at 100 gives 5.0 s. The root needs at least one key in that
// animation.
double root_seconds(const s_slide_facts& slide) {
  const s_animation_facts& a = slide.objects.front().animations.front();
  return a.frame_time * double(*a.frames.rbegin());
}

TEST(DemoSlides, EveryFileReadsBackInTheSlideFormat) {
  s_text_table table, russian;
  ASSERT_TRUE(table.load((game_folder / "data" / "texts.txt").string().c_str()));
  // The second table is read from the folder named by tools::slide_language, and every text key
  // must be found there too.
  ASSERT_TRUE(russian.load((game_folder / "loc" / tools::slide_language / "texts.txt").string().c_str()));
  for (int i = 1; i <= tools::slide_count; ++i) {
    // SCOPED_TRACE adds the slide number to every failure reported inside this pass of the loop.
    SCOPED_TRACE(i);
    const s_slide_facts slide = check_slide(i);
    ASSERT_FALSE(slide.objects.empty());
    ASSERT_FALSE(slide.objects.front().animations.empty());
    const s_animation_facts& root = slide.objects.front().animations.front();
    EXPECT_FALSE(root.loop) << "a looping root would never end the slide";
    // With the first key at frame 0, a second key gives the root a length above zero.
    EXPECT_GE(root.frames.size(), 2u);
    EXPECT_GE(root_seconds(slide), 4.0);
    EXPECT_LE(root_seconds(slide), 8.0);
    for (const s_object_facts& o : slide.objects) {
      if (!o.text.empty()) {
        EXPECT_NE(table.find(o.text.c_str()), nullptr) << "no text " << o.text;
        EXPECT_NE(russian.find(o.text.c_str()), nullptr) << "no Russian text " << o.text;
      }
      if (o.type != "controller") continue;
      for (const std::string& target : o.targets) {
        // A controller may only name an object among its own descendants, which check_object
        // gathered into below.
        EXPECT_TRUE(o.below.count(target)) << target << " is not below " << o.id;
      }
    }
  }
}

TEST(DemoSlides, EachSlideShowsWhatTheDemoPromises) {
  std::set<std::string> stories, layouts;
  int logos = 0;
  for (int i = 1; i <= tools::slide_count; ++i) {
    SCOPED_TRACE(i);
    const s_slide_facts slide = check_slide(i);
    // These flags are reset for each slide, so every slide must show each feature on its own.
    bool cells = false, reveal = false, started_slave = false, looping_child = false;
    std::set<std::string> fonts;
    std::string layout;
    for (const s_object_facts& o : slide.objects) {
      // Stepping needs a sheet of more than one row and keys that show at least two different
      // rows.
      if (o.rows > 1 && o.cell_rows.size() > 1) cells = true;
      if (o.clip && (o.texture == "data\\slide\\images\\map.jpg" || o.texture == "data\\slide\\images\\intro\\logo.jpg"))
        reveal = true;
      if (o.type == "controller") {
        for (const std::string& target : o.targets) {
          // A target that names no object yields null and simply does not count.
          const s_object_facts* t = find(slide, target);
          if (t && t->slave) started_slave = true;
        }
      }
      // Only the first animation's loop flag is looked at, and any non-root depth counts.
      if (o.depth > 0 && !o.animations.empty() && o.animations.front().loop) looping_child = true;
      if (o.type == "text") fonts.insert(o.font);
      // stories and layouts collect across all slides, so the checks after the loop compare slides
      // with each other.
      if (o.id == "story") stories.insert(o.text);
      if (o.texture == "data\\slide\\images\\intro\\logo.jpg") ++logos;
      // Each object's id and texture are joined in document order. With the duration appended
      // below, this forms a fingerprint of the slide's arrangement.
      layout += o.id + o.texture + ";";
    }
    EXPECT_TRUE(cells) << "no sprite-sheet cells stepping";
    EXPECT_TRUE(reveal) << "no clipped picture";
    EXPECT_TRUE(started_slave) << "no controller starting a slave";
    EXPECT_TRUE(looping_child) << "no looping child under the root";
    // Each slide must use exactly these two fonts, no more and no fewer.
    EXPECT_EQ(fonts, (std::set<std::string>{"small", "timesnewromancyr14"}));
    // The caption fades as a group: its texts inherit by their keys, and its
    // own keys rise from and fall to transparent.
    const s_object_facts* caption = find(slide, "caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->alphas.count(0) && caption->alphas.count(255));
    // The chapter and one line of the story: the table holds the language.
    int texts = 0;
    for (const s_object_facts& o : slide.objects) texts += o.type == "text" ? 1 : 0;
    // Exactly two text objects are allowed: chapter and story.
    EXPECT_EQ(texts, 2);
    for (const char* id : {"chapter", "story"}) {
      const s_object_facts* t = find(slide, id);
      ASSERT_NE(t, nullptr) << id;
      EXPECT_EQ(t->parent_id, "caption");
      EXPECT_TRUE(t->inherits_by_key) << id;
    }
    // std::to_string writes six decimals, so 5 s becomes "5.000000" in the fingerprint.
    layouts.insert(layout + std::to_string(root_seconds(slide)));
  }
  EXPECT_EQ(stories.size(), size_t(tools::slide_count)) << "every slide tells its own line";
  // At least eight slides must differ in objects, textures or length.
  EXPECT_GE(layouts.size(), 8u);
  // The emblem texture must appear on at least one slide overall, not on each one.
  EXPECT_GE(logos, 1);
  // Byte-identical neighbours would mean the layout ignores the index.
  EXPECT_NE(tools::slide_scene_xml(1), tools::slide_scene_xml(2));
}

// [layout] Where each object draws, from its keys: position + (quad corner -
// centre) * scale, under its parent's position and scale (only dummies carry
// children here); the union over its first animation's keys (the objects move
// in straight lines, so the ends bound the way between).

struct s_rect {
  // The rectangle starts inverted, with l above r, so it reads as empty until the first add sets
  // all four sides. t and b are the smallest and largest y.
  double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
  bool empty() const { return r < l; }
  void add(double x, double y) {
    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
  }
  // Each edge must reach more than margin past the other's opposite edge. For this 0..10 and other
  // 8..20 with margin 4, 12 < 10 fails, so a 2 px touch is forgiven. An empty rectangle on either
  // side never overlaps.
  bool overlaps(const s_rect& o, double margin) const {
    return !empty() && l < o.r - margin && o.l + margin < r && t < o.b - margin && o.t + margin < b;
  }
};

struct s_placed {
  std::string id, texture;
  s_rect rect;
};

// An empty or unparseable value falls back to the given pair. For example, a key with no scale
// reads as {1, 1}.
std::vector<double> pair_or(const s_xml_node* key, const char* name, double x, double y) {
  std::vector<double> v;
  const std::string text(key->attribute(name));
  if (text.empty() || !floats(text, 2, &v)) return {x, y};
  return v;
}

// Objects are placed recursively under the parent offset (px, py) and scale (sx, sy). Each object
// that keys a quad adds one s_placed to out.
void place_objects(const s_xml_document& d, const s_xml_node* object, double px, double py, double sx, double sy,
                   std::vector<s_placed>* out) {
  const s_xml_node* animation = nullptr;
  // The search stops at the first direct animation, or at the first child of an animations
  // wrapper, matching what check_object treats as the first animation.
  for (const s_xml_node* n = d.first_child(object); n && !animation; n = d.next_sibling(n)) {
    if (n->name() == "animation") animation = n;
    if (n->name() == "animations") animation = d.first_child(n);
  }
  s_placed placed;
  placed.id = std::string(object->attribute("id"));
  placed.texture = std::string(object->attribute("texture"));
  // Each key's position and scale are kept even when it has no quad, because a group's children
  // are placed once under each of them.
  std::vector<std::vector<double>> frames;  // position and scale of each key, for the children
  for (const s_xml_node* key = animation ? d.first_child(animation) : nullptr; key; key = d.next_sibling(key)) {
    const std::vector<double> pos = pair_or(key, "position", 0, 0), centre = pair_or(key, "center", 0, 0),
                              scale = pair_or(key, "scale", 1, 1);
    frames.push_back({pos[0], pos[1], scale[0], scale[1]});
    std::vector<double> q;
    const std::string quad(key->attribute("quad"));
    // Keys without a valid eight-float quad add no corners, which is how dummies end up with an
    // empty rectangle.
    if (quad.empty() || !floats(quad, 8, &q)) continue;
    for (int i = 0; i < 4; ++i) {
      // For example, position (100, 50), corner (0, 0), centre (32, 32) and scale (2, 2) give (36,
      // -14). Under px 10 and sx 1 this becomes x 46.
      const double x = pos[0] + (q[2 * i] - centre[0]) * scale[0], y = pos[1] + (q[2 * i + 1] - centre[1]) * scale[1];
      placed.rect.add(px + x * sx, py + y * sy);
    }
  }
  // An object with no corners is not listed, but its children are still placed below.
  if (!placed.rect.empty()) out->push_back(placed);
  for (const s_xml_node* n = d.first_child(object); n; n = d.next_sibling(n)) {
    if (n->name() != "childs") continue;
    // Only a type attribute of exactly "dummy" applies the object's keys to its children. Any
    // other value, including none, passes the outer offset and scale through unchanged.
    const bool group = object->attribute("type") == "dummy";
    for (const s_xml_node* c = d.first_child(n); c; c = d.next_sibling(c)) {
      if (!group) {
        place_objects(d, c, px, py, sx, sy, out);
        continue;
      }
      // A group child gets one s_placed per parent key. Each entry is its own rectangle and is
      // checked separately.
      for (const std::vector<double>& f : frames) place_objects(d, c, px + f[0] * sx, py + f[1] * sy, sx * f[2], sy * f[3], out);
    }
  }
}

TEST(DemoSlides, NothingStandsUnderTheCaptionOrBehindTheMap) {
  // The caption band spans the full 800 px width from the top edge down to slide_caption_h.
  const s_rect caption = {0, 0, 800, double(tools::slide_caption_h)};
  // The slide screen's skip button (slideshow_menu.xml) lies over the slide too.
  const s_rect skip_button = {660, 548, 788, 592};
  // What may lie there: the sky and the places' own paintings (their skies and
  // walls fill those parts), the caption itself, and what sits on the map.
  const std::set<std::string> backdrop = {"sky", "place", "hills_far", "hills_near", "ribbon", "chapter", "story",
                                          "picture", "logo", "pin"};
  std::set<std::string> places;
  for (int i = 1; i <= tools::slide_count; ++i) {
    SCOPED_TRACE(i);
    const std::string name = "data/slide/scene_" + std::to_string(i) + ".xml";
    s_xml_document document;
    ASSERT_TRUE(document.load((game_folder / name).string().c_str())) << name;
    std::vector<s_placed> placed;
    // Placement starts at the single object under body with no offset and unit scale.
    place_objects(document, document.first_child(document.root()), 0, 0, 1, 1, &placed);
    const s_placed* shown = nullptr;
    for (const s_placed& p : placed) {
      // If both picture and logo are placed, the later one in placement order is the one checked.
      if (p.id == "picture" || p.id == "logo") shown = &p;
      // Place paintings are gathered across all slides for the check after the loop.
      if (p.texture.find("place_") != std::string::npos) places.insert(p.texture);
    }
    ASSERT_NE(shown, nullptr) << "no map or emblem";
    // The map or emblem itself may not even touch the caption band, so the margin here is zero.
    EXPECT_FALSE(shown->rect.overlaps(caption, 0)) << shown->id << " under the caption";
    for (const s_placed& p : placed) {
      // The backdrop ids, and any id starting with "sparkle" or "slide_", may lie anywhere. Every
      // other object faces the checks below.
      if (backdrop.count(p.id) || p.id.rfind("sparkle", 0) == 0 || p.id.rfind("slide_", 0) == 0) continue;
      // 4 px for the tree's sway and the filtered edges.
      EXPECT_FALSE(p.rect.overlaps(caption, 4)) << p.id << " under the caption";
      EXPECT_FALSE(p.rect.overlaps(shown->rect, 4)) << p.id << " behind the " << shown->id;
      EXPECT_FALSE(p.rect.overlaps(skip_button, 4)) << p.id << " under the skip button";
      // Each object must reach at least partly into the 800 by 600 screen.
      EXPECT_TRUE(p.rect.l < 800 && p.rect.r > 0 && p.rect.b > 0 && p.rect.t < 600) << p.id << " off the screen";
    }
  }
  // The story goes through the levels' own places.
  for (const char* place : {"parlour", "garden", "shore", "workshop", "forest"})
    EXPECT_TRUE(places.count(std::string("data\\slide\\images\\place_") + place + ".jpg")) << place;
}

TEST(DemoSlides, TheAuthorsExampleIsAValidSlide) {
  std::ifstream in(game_folder / "README.md", std::ios::binary);
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t section = readme.find("## Story slides");
  ASSERT_NE(section, std::string::npos);
  // The example is the first ```xml block after the "## Story slides" heading.
  const size_t begin = readme.find("```xml\n", section);
  ASSERT_NE(begin, std::string::npos);
  // The 7 skipped characters are exactly the length of "```xml\n", so the search starts inside the
  // block.
  const size_t end = readme.find("```", begin + 7);
  ASSERT_NE(end, std::string::npos);
  const std::string example = readme.substr(begin + 7, end - begin - 7);
  s_xml_document document;
  ASSERT_TRUE(document.load_from_memory(example.data(), example.size(), "", "README example"));
  s_slide_facts facts;
  // The README example faces the same checker as the committed slides.
  slide_checker(document, "README example", &facts).check_body(document.root());
  ASSERT_FALSE(facts.objects.empty());
  // The example's root must last exactly 4 s by root_seconds.
  EXPECT_DOUBLE_EQ(root_seconds(facts), 4.0);
}

// [the art as the slides use it]

std::unique_ptr<s_image_holder> load_art(const std::string& relative) {
  // The image is loaded by its full path under the game folder.
  s_image_info info;
  info.name = (game_folder / relative).string();
  std::unique_ptr<s_image_holder> holder(load_image_file(info, nullptr));
  // The alpha mask is applied only to a loaded image; a null holder is returned as it is.
  if (holder) apply_alpha_mask(nullptr, holder.get());
  return holder;
}

TEST(DemoSlides, TheArtFitsTheSlides) {
  // Every sky must be exactly 800 by 600, the same size as the screen.
  for (const char* sky : {"sky_dawn", "sky_day", "sky_dusk", "sky_night"}) {
    SCOPED_TRACE(sky);
    std::unique_ptr<s_image_holder> image = load_art(std::string("data/slide/images/") + sky + ".jpg");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->image.width, 800);
    EXPECT_EQ(image->image.height, 600);
  }
  // The sheet is one column of cells, read top down: the traveller's face (skin)
  // is near the top of the first cell, its corner is clear.
  std::unique_ptr<s_image_holder> walker = load_art("data/slide/images/walker.tga");
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->image.width, tools::slide_walker_w);
  // The height is one cell's height times the number of cells, because the cells are stacked in a
  // single column.
  EXPECT_EQ(walker->image.height, tools::slide_walker_h * tools::slide_walk_cells);
  // Index 3 is the alpha channel. The second check reads the first channel inside the top cell.
  EXPECT_EQ(velmora_test::pixel(walker->image, 1, 1)[3], 0);
  EXPECT_GT(velmora_test::pixel(walker->image, 25, 15)[0], 200);
  // Cut-outs carry alpha: clear in a corner, opaque in the middle of the shape.
  struct cut_out {
    const char* path;
    int clear_x, clear_y, solid_x, solid_y;
  };
  // Each entry gives one point that must be fully clear and one that must be fully opaque. The two
  // emblems share the same points.
  const cut_out cut_outs[] = {
      {"data/slide/images/hills_near.jpg", 2, 2, 400, 200}, {"data/slide/images/tree.jpg", 2, 2, 80, 200},
      {"data/slide/images/house.jpg", 2, 2, 100, 150},      {"data/slide/images/intro/logo.jpg", 455, 2, 70, 70},
      {"loc/russian/images/logo.jpg", 455, 2, 70, 70},
  };
  for (const cut_out& c : cut_outs) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<s_image_holder> image = load_art(c.path);
    ASSERT_NE(image, nullptr);
    // The image's flags must carry the alpha bit after loading and masking.
    EXPECT_EQ(image->image.flags & image_flag_alpha, image_flag_alpha);
    EXPECT_EQ(velmora_test::pixel(image->image, c.clear_x, c.clear_y)[3], 0);
    EXPECT_EQ(velmora_test::pixel(image->image, c.solid_x, c.solid_y)[3], 255);
  }
  // The localised emblem replaces the other one in place: the same size.
  std::unique_ptr<s_image_holder> logo = load_art("data/slide/images/intro/logo.jpg");
  // The localised emblem's path uses tools::slide_language, so its width and height are compared
  // against the one it replaces.
  std::unique_ptr<s_image_holder> local = load_art(std::string("loc/") + tools::slide_language + "/images/logo.jpg");
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(logo->image.width, local->image.width);
  EXPECT_EQ(logo->image.height, local->image.height);
  // The whole slide art stays small.
  uintmax_t bytes = 0;
  // Every regular file under data/slide and loc is summed, recursively.
  for (const char* folder : {"data/slide", "loc"}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game_folder / folder)) {
      if (entry.is_regular_file()) bytes += entry.file_size();
    }
  }
  // uintmax_t(2) << 20 is 2,097,152 bytes, or 2 MiB, for all the slide art together.
  EXPECT_LT(bytes, uintmax_t(2) << 20);
}

}  // namespace
