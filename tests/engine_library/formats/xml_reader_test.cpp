// The XML reader's lexing rules on small inline documents (each row's expected
// tree written by hand from the rules), the code-page choice, loading files,
// the stop-and-keep behaviour on malformed text, the refusal at the nesting cap, hostile
// shapes (huge elements, dense files) and the numeric attribute readers.
#include "engine_library/formats/xml_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/hostile_numbers.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Serialises the tree walked through first_child / next_sibling as
// name[attr=value,...]{text}(children), siblings separated by ",", attributes
// sorted by name (their order is not defined). Checks the back links on the way.
std::string dump(const s_xml_document& doc, const s_xml_node* node, const s_xml_node* parent) {
  // Walks one sibling chain. previous trails node by one step, so each node's previous_sibling is
  // checked against the node dumped just before it. The recursion on the first child passes node
  // as the parent that every child must report.
  std::string out;
  const s_xml_node* previous = nullptr;
  for (; node; previous = node, node = doc.next_sibling(node)) {
    EXPECT_EQ(doc.parent(node), parent) << node->name();
    EXPECT_EQ(doc.previous_sibling(node), previous) << node->name();
    if (!out.empty()) out += ',';
    out += node->name();
    // Copying into a vector leaves the node's own attribute range as the reader built it, and only
    // the output is sorted: <a y="2" x="1"/> dumps as a[x=1,y=2] whatever order the reader stores.
    std::vector<s_xml_attribute> attributes(node->attributes().begin(), node->attributes().end());
    std::sort(attributes.begin(), attributes.end(),
              [](const s_xml_attribute& a, const s_xml_attribute& b) { return a.name < b.name; });
    for (size_t i = 0; i < attributes.size(); ++i) {
      // The first attribute opens the bracket and each later one adds a comma. The closing bracket
      // is written only when there was at least one attribute.
      out += i == 0 ? '[' : ',';
      out += std::string(attributes[i].name) + "=" + std::string(attributes[i].value);
    }
    if (!attributes.empty()) out += ']';
    // Empty text writes no braces, so <a></a> dumps as plain a.
    if (!node->text().empty()) out += "{" + std::string(node->text()) + "}";
    // Children are dumped inside parentheses with node as their expected parent, so a mislinked
    // child fails the EXPECT_EQ at the top of the loop.
    if (const s_xml_node* child = doc.first_child(node)) out += "(" + dump(doc, child, node) + ")";
  }
  return out;
}

// The root starts the top-level sibling chain and must report no parent. An empty document has no
// root and dumps as "".
std::string dump(const s_xml_document& doc) { return dump(doc, doc.root(), nullptr); }

// The name test.xml is what every expected log line quotes. An empty encoding leaves the code page
// to the document, as the code-page rows below show.
bool parse(s_xml_document& doc, const std::string& text, const char* encoding = "") {
  return doc.load_from_memory(text.data(), text.size(), encoding, "test.xml");
}

// [lexing]

struct lexing_case {
  // PrintTo below uses this text when a failure message prints the row.
  const char* what;
  std::string text;
  // The expected dump of the whole document, or empty when the reader built no root.
  std::string tree;
  bool stops;  // the parse stops early, keeps what it read and says so in one log line
  // Malformed constructs read on past, one "line N:" warning each.
  size_t warnings = 0;
};

// A name runs until a blank or '>', so <b/> opens an element named b/ that waits for its own
// </b/>. In the b/, br/ and s/ rows that stop, the stop comes from an element still open when the
// text ends. Rows with stops set expect the stop line. warnings counts only lines that begin "XML:
// test.xml: line ", and the two together must account for every log line.
const lexing_case k_lexing_cases[] = {
    {"empty element with both quote kinds", R"(<a x="1" y='2'/>)", "a[x=1,y=2]", false},
    {"a name ends only at a blank or '>'", R"(<a x="1">t<b/></b/></a>)", "a[x=1]{t}(b/)", false},
    {"b/ is not empty: it takes text and a closing tag", R"(<a x="1">t<b/>u</b/><c /></a>)", "a[x=1]{t}(b/{u},c)",
     false},
    {"b/ takes the closing tag meant for its parent, which is left open", R"(<a x="1">t<b/></a>)", "a[x=1]{t}(b/)",
     true, 1},
    {"b/ takes text and its parent's closing tag", R"(<a x="1">t<b/>u</a><c />)", "a[x=1]{t}(b/{u},c)", true, 1},
    {"<br/> in a text takes the rest of it", "<p>one<br/>two</p>", "p{one}(br/{two})", true, 1},
    {"<s/> takes its following siblings as children", "<menu><s/><t /></menu>", "menu(s/(t))", true, 1},
    {"white space leaves the text", "<menu>\n  <button>New game\n    </button>\n</menu>\n", "menu(button{Newgame})",
     false},
    {"tabs and CR LF leave the text", "<menu>\r\n\t<text>\tStart game\r\n</text>\r\n</menu>\r\n",
     "menu(text{Startgame})", false},
    {"only the text before the first child counts", "<a>one<b />two</a>", "a{one}(b)", false},
    {"a repeated attribute keeps its first value", R"(<a x="1" x="2"/>)", "a[x=1]", false},
    {"a value holds the other quote", R"(<a t="it's" u='say "hi"'/>)", R"(a[t=it's,u=say "hi"])", false},
    {"a value holds markup", R"(<a t="<b>" />)", "a[t=<b>]", false},
    {"top-level elements are siblings", R"(<?xml version="1.0"?>
<a />
<b />
)",
     "a,b", false},
    {"a comment ends at its first '>'", "<!-- x > y --><menu><!-- a > b -->text<sprite /></menu>", "menu(sprite)",
     false},
    {"a closing tag that does not match still closes", "<a><b></x><c /></a>", "a(b,c)", false, 1},
    {"blanks around names", "< a ></ a >", "a", false},
    {"a closing tag at top level is skipped", "</stray><a />", "a", false, 1},
    {"'?' ends the attributes and makes the element empty", R"(<a x="1" ?>)", "a[x=1]", false},
    {"an attribute on a new line keeps the line break in its name", "<a x=\"1\"\n y=\"2\"/>", "a[\n y=2,x=1]",
     false},
    {"an attribute name runs to the '='", R"(<a x = "1"/>)", "a[x =1]", false},
    {"an attribute name runs across markup", R"(<a b>text<c x="1"/>)", "a[b>text<c x=1]", false, 1},
    {"a tab after the name belongs to it", "<a\tx=\"1\"/></a\tx=\"1\"/>", "a\tx=\"1\"/", false},
    {"a tab after the name, then the end of the text", "<a\tx=\"1\"/>", "a\tx=\"1\"/", true},
    {"a line break after the name belongs to it", "<menu>\n<item\n/>\n</menu>\n", "menu(item\n/)", true, 1},
    {"a 0 byte ends the text", std::string("<a>x</a>\0<b />", 14), "a{x}", false},
    {"text without markup", "no markup at all", "", false},
    {"a document type declaration has no '='", "<!DOCTYPE menu><menu />", "", true},
    {"a document type declaration after the root", "<menu><a /></menu>\n<!DOCTYPE menu>", "menu(a)", true},
    {"a CDATA section has no '='", "<t><![CDATA[Start game]]></t>", "t", true},
    {"a value without quotes", "<a x=1/>", "", true},
    {"a value without its closing quote", R"(<a x="1/>)", "", true},
    {"cut off inside a tag", "<a", "", true},
    {"cut off between attributes", R"(<a x="1" )", "", true},
    {"cut off in the element text", R"(<a b="1">te)", "a[b=1]{te}", true},
    {"an element left open keeps its children", "<a><b />", "a(b)", true},
    {"the root's closing tag missing", "<game w=\"800\">\n  <s n=\"a\">one</s>\n  <s n=\"b\">two</s>\n",
     "game[w=800](s[n=a]{one},s[n=b]{two})", true},
    {"a comment that never closes", "<!-- never closed", "", true},
    {"garbage", "<<<>>>", "<<{>>}", true},
    {"a complete element, then one cut off", "<a /><b x=\"1", "a", true},
};

// Lets gtest show a row by its what text in failure messages instead of the raw bytes of the
// struct.
void PrintTo(const lexing_case& c, std::ostream* os) { *os << c.what; }

class XmlLexing : public testing::TestWithParam<lexing_case> {};

TEST_P(XmlLexing, BuildsTheTreeTheRulesDescribe) {
  const lexing_case& c = GetParam();
  // The capture starts before the parse, so every warning and stop line of this row is collected.
  velmora_test::log_capture log;
  s_xml_document doc;
  // Even a stopped parse returns true; only a refused document returns false, as the nesting test
  // shows.
  EXPECT_TRUE(parse(doc, c.text));
  EXPECT_EQ(dump(doc), c.tree);
  // Both phrases of the one stop line must appear exactly when the row stops.
  EXPECT_EQ(log.contains("XML: test.xml: parse stopped at line"), c.stops);
  EXPECT_EQ(log.contains("; what was read before it is kept"), c.stops);
  // No row here reaches a refusal, which is logged in place of a stop line.
  EXPECT_FALSE(log.contains("refused"));
  size_t warnings = 0;
  // rfind with position 0 can only match at the start, so this counts lines that begin with the
  // prefix. A stop line begins "XML: test.xml: parse" and is not counted.
  for (const std::string& line : log.lines()) warnings += line.rfind("XML: test.xml: line ", 0) == 0;
  EXPECT_EQ(warnings, c.warnings);
  // Nothing else may be logged: at most one stop line, plus the warnings.
  EXPECT_EQ(log.lines().size(), (c.stops ? 1u : 0u) + c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Rules, XmlLexing, testing::ValuesIn(k_lexing_cases));

// [documents]

TEST(XmlReader, GameDescriptionGivesNodesInStartTagOrderWithTheirLinks) {
  s_xml_document doc;
  // The declaration line yields no node, which is why the count below is three.
  ASSERT_TRUE(parse(doc, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<game w=\"800\">\n"
                         "  <sprite name=\"a\">one</sprite>\n"
                         "  <sprite name=\"b\">two</sprite>\n"
                         "</game>\n"));
  ASSERT_EQ(doc.node_count(), 3u);
  const s_xml_node* game = doc.root();
  // node(i) numbers elements in start-tag order, with the root first.
  ASSERT_EQ(game, doc.node(0));
  EXPECT_EQ(game->name(), "game");
  EXPECT_EQ(game->attribute("w"), "800");
  // The white space before the first child is dropped, so game has no text at all.
  EXPECT_EQ(game->text(), "");
  const s_xml_node* a = doc.first_child(game);
  ASSERT_EQ(a, doc.node(1));
  EXPECT_EQ(a->attribute("name"), "a");
  EXPECT_EQ(a->text(), "one");
  const s_xml_node* b = doc.next_sibling(a);
  ASSERT_EQ(b, doc.node(2));
  EXPECT_EQ(b->attribute("name"), "b");
  EXPECT_EQ(b->text(), "two");
  EXPECT_EQ(doc.parent(a), game);
  EXPECT_EQ(doc.parent(b), game);
  EXPECT_EQ(doc.previous_sibling(b), a);
  EXPECT_EQ(doc.next_sibling(b), nullptr);
  EXPECT_EQ(doc.next_sibling(game), nullptr);
  EXPECT_EQ(doc.first_child(a), nullptr);
  // An index past the last node gives null, not an error.
  EXPECT_EQ(doc.node(3), nullptr);

  // Nodes of another document (or none) lead nowhere.
  s_xml_document other;
  ASSERT_TRUE(parse(other, "<x><y /></x>"));
  // The root of other is not a node of doc, so doc answers null for it, as it does for null
  // itself.
  EXPECT_EQ(doc.first_child(other.root()), nullptr);
  EXPECT_EQ(doc.first_child(nullptr), nullptr);
  EXPECT_EQ(doc.parent(nullptr), nullptr);
}

TEST(XmlReader, StopLineNamesTheLineOfTheFailingElement) {
  // Lines counted by hand on the text as written; element text losing its line
  // breaks must not move the lines that follow it.
  struct stop_case {
    const char* what;
    std::string text;
    std::string tree;
    std::string log_line;
  };
  const stop_case cases[] = {
      {"a start tag without '='", "<menu>\n<a />\n<b x>\n</menu>\n", "menu(a)",
       "XML: test.xml: parse stopped at line 3 (an attribute has no '='); what was read before it is kept"},
      {"after element text over three lines", "<menu>\n<a>one\ntwo\nthree</a>\n<b x>\n</menu>\n",
       "menu(a{onetwothree})",
       "XML: test.xml: parse stopped at line 5 (an attribute has no '='); what was read before it is kept"},
      {"after text with tabs and CR LF", "<menu>\r\n\t<text>Start\r\n\tgame\r\n</text>\r\n\t<b x>\r\n",
       "menu(text{Startgame})",
       "XML: test.xml: parse stopped at line 5 (an attribute has no '='); what was read before it is kept"},
      {"an open element after multi-line text", "<menu>\n  Main\n  menu\n<list>\n  <a>one\n  two</a>\n",
       "menu{Mainmenu}(list(a{onetwo}))",
       "XML: test.xml: parse stopped at line 4 (element 'list' is not closed); what was read before it is kept"},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.what);
    velmora_test::log_capture log;
    s_xml_document doc;
    EXPECT_TRUE(parse(doc, c.text));
    EXPECT_EQ(dump(doc), c.tree);
    // Exactly one line is logged: the stop line, with no warning before it.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], c.log_line);
  }
}

// What the reader reads on past is reported with the line of its tag; the
// tree stays as the rules build it.
TEST(XmlReader, MalformedConstructsReadOnPastAreWarnedWithTheirLine) {
  struct warn_case {
    const char* what;
    std::string text;
    std::string tree;
    std::string log_line;
  };
  // In the second row the value of img ends at the quote before 0,0, so it reads "board.tga
  // rect=". The text from 0,0 up to the next '=' becomes one attribute name, which takes coin.tga.
  // That sprite then keeps rect=1, the text coin and the closing tag. The warning shows the
  // swallowed line break as a blank.
  const warn_case cases[] = {
      {"a misspelt closing tag", "<level>\n<sprite img=\"a.tga\">board</sprte>\n<sprite>coin</sprite>\n</level>\n",
       "level(sprite[img=a.tga]{board},sprite{coin})",
       "XML: test.xml: line 2: the closing tag </sprte> does not match <sprite>, which it closes"},
      {"a closing quote missing swallows the next element",
       "<level>\n<sprite img=\"board.tga rect=\"0,0\">board</sprite>\n"
       "<sprite img=\"coin.tga\" rect=\"1\">coin</sprite>\n</level>\n",
       "level(sprite[0,0\">board</sprite>\n<sprite img=coin.tga,img=board.tga rect=,rect=1]{coin})",
       "XML: test.xml: line 2: an attribute name runs across markup: '0,0\">board</sprite> <sprite img' (a quote or "
       "'=' missing?)"},
      {"a value running over the next line (the parse then stops)",
       "<level>\n\n<sprite img=\"a.tga>board</sprite>\n<sprite img=\"b.tga\" />\n</level>\n",
       "level",
       "XML: test.xml: line 3: the value of 'img' runs over a line break or a closing tag (a closing quote missing?)"},
  };
  for (const warn_case& c : cases) {
    SCOPED_TRACE(c.what);
    velmora_test::log_capture log;
    s_xml_document doc;
    EXPECT_TRUE(parse(doc, c.text));
    EXPECT_EQ(dump(doc), c.tree);
    // Only the first line is compared, because the third row logs a stop line after its warning.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0], c.log_line);
  }
}

TEST(XmlReader, WarningsStopAfterTwentyWithOneLine) {
  std::string text = "<a />\n";
  for (int i = 0; i < 30; ++i) text += "</stray>\n";
  velmora_test::log_capture log;
  s_xml_document doc;
  EXPECT_TRUE(parse(doc, text));
  // The log holds twenty warnings and one closing notice. The other ten tags are read past
  // silently, and since nothing is left open no stop line follows.
  ASSERT_EQ(log.lines().size(), 21u);
  EXPECT_EQ(log.lines()[19], "XML: test.xml: line 21: the closing tag </stray> closes nothing and is skipped");
  EXPECT_EQ(log.lines()[20], "XML: test.xml: more than 20 malformed constructs; the rest are not reported");
}

TEST(XmlReader, MovedDocumentKeepsItsViews) {
  s_xml_document doc;
  ASSERT_TRUE(parse(doc, R"(<a x="1"/>)"));
  // The name and the attribute read below come from the moved-to document, so the views it hands
  // out must still read correctly after the move.
  s_xml_document moved = std::move(doc);
  ASSERT_NE(moved.root(), nullptr);
  EXPECT_EQ(moved.root()->name(), "a");
  EXPECT_EQ(moved.root()->attribute("x"), "1");
}

// [code page]

TEST(XmlReader, CodePageComesFromCallerThenFirstDeclarationThenWindows1251) {
  struct row {
    const char* what;
    std::string text;
    const char* encoding;
    unsigned code_page;
    std::string value;  // attribute t of the root, as UTF-8
  };
  // The code page comes from the caller's name if one is given, else from the first encoding="..."
  // in the text (even on an ordinary element), else 1251. A name the table does not know means
  // 65001 from either source. A declaration without its closing quote counts as none, so that row
  // falls back to 1251.
  const row rows[] = {
      {"no declaration", "<a t=\"\xC0\xFF\"/>", "", 1251, "Ая"},
      {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a t=\"\xD0\x90\"/>", "", 65001, "А"},
      {"declared name outside the table", "<?xml encoding=\"koi8-r\"?><a t=\"\xD0\x90\"/>", "", 65001, "А"},
      {"ninth row in lower case", "<?xml encoding=\"csiso2022jp\"?><a t=\"\x1B$B$\"\x1B(B\"/>", "", 50221, "あ"},
      {"declared windows-1252", "<?xml encoding=\"windows-1252\"?><a t=\"\x80\"/>", "", 1252, "€"},
      {"caller's name wins", "<?xml encoding=\"utf-8\"?><a t=\"\x80\"/>", "windows-1252", 1252, "€"},
      {"caller's unknown name means UTF-8", "<a t=\"\xD0\x90\"/>", "cp866", 65001, "А"},
      {"first declaration counts", "<?xml encoding=\"utf-8\"?><a t=\"\xD0\x90\" encoding=\"windows-1251\"/>", "",
       65001, "А"},
      {"declaration anywhere", "<a t=\"\xD0\x90\" encoding=\"utf-8\"/>", "", 65001, "А"},
      {"declaration without its closing quote", "<a t=\"\xC0\"/><!-- encoding=\"utf-8 -->", "", 1251, "А"},
      {"bad bytes in UTF-8", "<?xml encoding=\"utf-8\"?><a t=\"x\xFFy\"/>", "", 65001, "x\xEF\xBF\xBDy"},
  };
  // One capture for all rows keeps whatever the reader logs out of the test output; no line is
  // checked here.
  velmora_test::log_capture log;
  for (const row& r : rows) {
    s_xml_document doc;
    // The third argument is the caller's encoding name, empty for none.
    ASSERT_TRUE(parse(doc, r.text, r.encoding)) << r.what;
    EXPECT_EQ(doc.code_page(), r.code_page) << r.what;
    ASSERT_NE(doc.root(), nullptr) << r.what;
    EXPECT_EQ(doc.root()->attribute("t"), r.value) << r.what;
  }
}

// [files]

TEST(XmlReader, Windows1251FileComesOutAsUtf8) {
  velmora_test::temp_dir dir;
  const std::string path =
      dir.write("menu.xml",
                "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                "<menu>\r\n  <text caption=\"\xCD\xEE\xE2\xE0\xFF \xE8\xE3\xF0\xE0\">\xCF\xF3\xF1\xEA</text>\r\n</menu>\r\n");
  s_xml_document doc;
  // load reads the file by path and follows its windows-1251 declaration, so the caption and text
  // bytes are compared with their UTF-8 forms.
  ASSERT_TRUE(doc.load(path.c_str()));
  EXPECT_EQ(doc.code_page(), 1251u);
  const s_xml_node* text = doc.first_child(doc.root());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->attribute("caption"), "Новая игра");
  EXPECT_EQ(text->text(), "Пуск");
}

TEST(XmlReader, MissingOrEmptyFileFailsAndEmptiesTheDocument) {
  velmora_test::temp_dir dir;
  const std::string good = dir.write("good.xml", "<a><b /></a>");
  const std::string empty = dir.write("empty.xml", "");
  const std::string missing = (dir.path() / "missing.xml").string();
  // Each path is tried on a document that already holds the good file. The checks after the failed
  // load therefore show that the earlier tree is dropped, not kept.
  for (const std::string& path : {empty, missing}) {
    velmora_test::log_capture log;
    s_xml_document doc;
    ASSERT_TRUE(doc.load(good.c_str()));
    ASSERT_EQ(doc.node_count(), 2u);
    EXPECT_FALSE(doc.load(path.c_str())) << path;
    EXPECT_EQ(doc.node_count(), 0u);
    EXPECT_EQ(doc.root(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    // The single log line must name the failing path.
    EXPECT_NE(log.lines()[0].find(path), std::string::npos);
  }
  s_xml_document doc;
  // The capture swallows whatever the two failing calls log.
  velmora_test::log_capture log;
  // An empty buffer fails like an empty file, and so does a null pointer even with a size.
  EXPECT_FALSE(doc.load_from_memory("", 0));
  EXPECT_FALSE(doc.load_from_memory(nullptr, 5));
}

// [nesting]

std::string nested(int depth) {
  // Depth 3 gives <a><a><a></a></a></a>: every element is the only child of the one before it.
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

int depth_of(const s_xml_document& doc, const s_xml_node* node) {
  // Counts the node and each of its ancestors, so the root has depth 1.
  int depth = 0;
  for (; node; node = doc.parent(node)) ++depth;
  return depth;
}

TEST(XmlReader, NestingPastOneThousandLevelsRefusesTheDocument) {
  {
    velmora_test::log_capture log;
    s_xml_document doc;
    // Exactly the budget of 1000 levels is accepted without a log line.
    ASSERT_TRUE(parse(doc, nested(1000)));
    EXPECT_EQ(doc.node_count(), 1000u);
    // node(999) is the innermost a, the last in start-tag order, with 1000 nodes on its path to
    // the root.
    EXPECT_EQ(depth_of(doc, doc.node(999)), 1000);
    EXPECT_TRUE(log.lines().empty());
  }
  // Both depths log the same line naming 1001, the first level past the budget, so the reader
  // stops there rather than counting the whole depth.
  for (int depth : {1001, 5000}) {
    velmora_test::log_capture log;
    s_xml_document doc;
    // Unlike a stop, the refusal returns false and keeps no node at all.
    EXPECT_FALSE(parse(doc, nested(depth)));
    EXPECT_EQ(doc.node_count(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "XML: test.xml: parse stopped at line 1 (XML nesting depth asks for 1001, the budget is 1000); the file "
              "is refused");
  }
}

// [hostile shapes] far past what the data holds, and denser than the reader's
// guesses from the file size: each name still once with its first value, and
// every node linked under the root.

std::string attributes(int first, int count, const char* name_format, const char* value = nullptr) {
  // Builds one ` name="value"` pair for each i in [first, first + count). The name is name_format
  // printed with i into a 64-byte buffer, and the value is i itself unless value is given.
  // attributes(0, 2, "n%d") gives ` n0="0" n1="1"`.
  std::string text;
  char attribute[64];
  for (int i = first; i < first + count; ++i) {
    const std::string shown_value = value ? value : std::to_string(i);
    std::snprintf(attribute, sizeof attribute, name_format, i);
    text += std::string(" ") + attribute + "=\"" + shown_value + "\"";
  }
  return text;
}

std::string repeated(const std::string& part, int count) {
  // Concatenates count copies of part.
  std::string text;
  for (int i = 0; i < count; ++i) text += part;
  return text;
}

struct hostile_case {
  const char* what;
  std::string text;
  // Counts all elements, the root included.
  size_t nodes;
  size_t root_attributes;
  // Pairs read through attribute() on the root.
  std::vector<std::pair<const char*, const char*>> root_values;
  size_t child_attributes;  // each of the root's children
  std::vector<std::pair<const char*, const char*>> child_values;
};

void PrintTo(const hostile_case& c, std::ostream* os) { *os << c.what; }

// Where a name is written again, only its first value counts and the name is not stored twice. a0
// to a39, plus a repeated a0 and a new a40, give 41 attributes on the root with a0 still 0. Each b
// in the sixth row keeps its 40 names, with n0 still 0.
const hostile_case k_hostile_cases[] = {
    {"2,000 names on one element", "<a" + attributes(0, 2000, "n%d") + " />", 1, 2000,
     {{"n0", "0"}, {"n1999", "1999"}}, 0, {}},
    {"2,000 names of one length, first and last byte", "<a" + attributes(0, 2000, "x%04dx") + " />", 1, 2000,
     {{"x0000x", "0"}, {"x1999x", "1999"}}, 0, {}},
    {"1,000 names each written again after all of them",
     "<a" + attributes(0, 1000, "n%d", "first") + attributes(0, 1000, "n%d", "second") + " />", 1, 1000,
     {{"n0", "first"}, {"n999", "first"}}, 0, {}},
    {"a name written again past the 32nd, then children",
     "<a" + attributes(0, 40, "a%d") + " a0=\"late\" a40=\"40\">" + repeated("<b x=\"1\" />", 3) + "</a>", 4, 41,
     {{"a0", "0"}, {"a39", "39"}, {"a40", "40"}}, 1, {{"x", "1"}}},
    {"5,000 names each written again after all of them",
     "<a" + attributes(0, 5000, "n%d", "first") + attributes(0, 5000, "n%d", "second") + " />", 1, 5000,
     {{"n0", "first"}, {"n4999", "first"}}, 0, {}},
    {"large elements one after another, each with a late repeat",
     "<a" + attributes(0, 40, "n%d") + ">" + repeated("<b" + attributes(0, 40, "n%d") + " n0=\"late\" />", 3) +
         "</a>",
     4, 40, {{"n0", "0"}, {"n39", "39"}}, 40, {{"n0", "0"}, {"n39", "39"}}},
    {"20,000 empty siblings", "<r>" + repeated("<a />", 20000) + "</r>", 20001, 0, {}, 0, {}},
    {"5,000 siblings with two names and a repeat each", "<r>" + repeated(R"(<a b="1" c="2" b="3" />)", 5000) + "</r>", 5001,
     0, {}, 2, {{"b", "1"}, {"c", "2"}}},
};

void expect_names_once(const s_xml_node& node) {
  // Sorting brings equal names together, so any name stored twice shows up as an adjacent pair.
  std::vector<std::string_view> names;
  for (const s_xml_attribute& a : node.attributes()) names.push_back(a.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << node.name();
}

class XmlHostile : public testing::TestWithParam<hostile_case> {};

TEST_P(XmlHostile, KeepsEachNameOnceAndLinksEveryNode) {
  const hostile_case& c = GetParam();
  velmora_test::log_capture log;
  s_xml_document doc;
  ASSERT_TRUE(parse(doc, c.text));
  // None of these shapes is malformed, so the reader logs nothing.
  EXPECT_TRUE(log.lines().empty());
  ASSERT_EQ(doc.node_count(), c.nodes);
  const s_xml_node* root = doc.root();
  EXPECT_EQ(root->attributes().size(), c.root_attributes);
  expect_names_once(*root);
  for (const auto& [name, value] : c.root_values) EXPECT_EQ(root->attribute(name), value) << name;

  size_t children = 0;
  const s_xml_node* previous = nullptr;
  // previous trails child by one, so each back link is checked against the child before it.
  for (const s_xml_node* child = doc.first_child(root); child; previous = child, child = doc.next_sibling(child)) {
    ++children;
    ASSERT_EQ(doc.parent(child), root);
    ASSERT_EQ(doc.previous_sibling(child), previous);
    // The children in every row are leaves.
    ASSERT_EQ(doc.first_child(child), nullptr);
    ASSERT_EQ(child->attributes().size(), c.child_attributes);
    for (const auto& [name, value] : c.child_values) ASSERT_EQ(child->attribute(name), value) << name;
  }
  // Every node but the root is one of its children.
  EXPECT_EQ(children, c.nodes - 1);
  if (previous) {
    // The last child is also the last node in start-tag order.
    EXPECT_EQ(previous, doc.node(c.nodes - 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, XmlHostile, testing::ValuesIn(k_hostile_cases));

// [numbers]

TEST(XmlReader, NumericAttributesFollowAtoiAndAtofAndSaturate) {
  s_xml_document doc;
  // The same attributes feed both readers below, so each row shows how one text reads as an int
  // and as a float.
  ASSERT_TRUE(parse(doc, R"(<a i="42" neg="-7" big="99999999999" small="-99999999999" junk="abc" lead=" 12px" f="1.5" e="2.5e3" hex="0x10" fbig="1e300" fsmall="-1e300" />)"));
  const s_xml_node* a = doc.root();
  ASSERT_NE(a, nullptr);

  struct int_row {
    const char* name;
    int expected;
  };
  // Leading blanks are skipped and reading stops at the first character that cannot continue a
  // decimal integer. " 12px" gives 12, "0x10" gives 0, "1.5" gives 1 and "abc" gives 0. Values
  // past the int range clamp to INT_MAX or INT_MIN.
  const int_row ints[] = {{"i", 42},  {"neg", -7},  {"big", INT_MAX}, {"small", INT_MIN},
                          {"junk", 0}, {"lead", 12}, {"hex", 0},       {"f", 1}};
  for (const int_row& r : ints) {
    // The 77 shows whether the reader wrote at all. It returns true for a present attribute even
    // when nothing in it was readable.
    int value = 77;
    EXPECT_TRUE(a->attribute_int(r.name, &value)) << r.name;
    EXPECT_EQ(value, r.expected) << r.name;
  }
  struct float_row {
    const char* name;
    float expected;
  };
  // The float reader takes "0x10" as hexadecimal 16. 1e300 and -1e300, past the float range, clamp
  // to FLT_MAX and -FLT_MAX instead of becoming infinite.
  const float_row floats[] = {{"f", 1.5f},         {"e", 2500.0f},       {"hex", 16.0f}, {"junk", 0.0f},
                              {"fbig", FLT_MAX},   {"fsmall", -FLT_MAX}, {"neg", -7.0f}};
  for (const float_row& r : floats) {
    float value = 77.0f;
    EXPECT_TRUE(a->attribute_float(r.name, &value)) << r.name;
    EXPECT_EQ(value, r.expected) << r.name;
  }

  // An absent attribute returns false and leaves both outputs as they were.
  int untouched_int = 77;
  float untouched_float = 77.0f;
  EXPECT_FALSE(a->attribute_int("absent", &untouched_int));
  EXPECT_FALSE(a->attribute_float("absent", &untouched_float));
  EXPECT_EQ(untouched_int, 77);
  EXPECT_EQ(untouched_float, 77.0f);
  EXPECT_EQ(a->attribute("absent"), "");
  // has_attribute tells an absent attribute from a present one whose text reads as 0.
  EXPECT_FALSE(a->has_attribute("absent"));
  EXPECT_TRUE(a->has_attribute("junk"));
}

// A float that is not a number, or is infinite, is refused like an absent
// attribute, with one line naming the file, element and attribute; the
// document may have moved since it was loaded.
TEST(XmlReader, FloatsThatAreNotFiniteKeepTheDefaultWithOneLine) {
  // Each text from the shared list is written as ang_min. ang_max stays a plain 0.5, to show the
  // refusal touches only the bad attribute.
  for (const char* text : velmora_test::k_hostile_numbers) {
    SCOPED_TRACE(text);
    const std::string xml = std::string("<hook ang_min=\"") + text + "\" ang_max=\"0.5\"/>";
    s_xml_document loaded;
    // The fourth argument is the name the log line must quote, backslashes and all.
    ASSERT_TRUE(loaded.load_from_memory(xml.data(), xml.size(), "", "data\\menu\\hook.xml"));
    // Reading happens on the moved-to document, so the file name in the log must survive the move.
    s_xml_document doc(std::move(loaded));
    // The capture starts after loading, so any line the reader wrote while parsing is not counted.
    velmora_test::log_capture log;
    float value = 77.0f;
    EXPECT_FALSE(doc.root()->attribute_float("ang_min", &value));
    EXPECT_EQ(value, 77.0f);
    EXPECT_TRUE(doc.root()->attribute_float("ang_max", &value));
    EXPECT_EQ(value, 0.5f);
    int whole = 77;
    // The int reader returns true for the same text and adds no line, which keeps the total at
    // one.
    EXPECT_TRUE(doc.root()->attribute_int("ang_min", &whole)) << "the int reader is not concerned";
    ASSERT_EQ(log.lines().size(), 1u);
    // The line names the file, the element and the attribute in this form.
    EXPECT_NE(log.lines()[0].find("data\\menu\\hook.xml: <hook> ang_min=\""), std::string::npos) << log.lines()[0];
  }
}

}  // namespace
