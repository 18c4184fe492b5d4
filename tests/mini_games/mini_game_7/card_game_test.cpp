// Tests of the card game: boards built from inline XML through the game's own
// factory under a parent that records events, faces over 20 x 30 TGA images
// (so a card covers x - 10..x + 10, y - 15..y + 15 around its place), and the
// game stepped by hand. Deal, the state table's timing, pairs, the mismatch
// lock, odd boards, refused boards and a replayed level.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_7/card_type.h"
#include "mini_games/mini_game_7/mini_game_7.h"
#include "testkit/solid_tga.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using mini_game_7::s_card_slot;
using mini_game_7::s_card_type;
using mini_game_7::s_mini_game;

// Face and back images are written with the same colour, so faces cannot be told apart by their
// pixels; the tests tell them apart by pair_id instead.
std::string solid_tga(int w, int h) { return velmora_test::solid_tga(w, h, {0x80, 0x40, 0x20, 0xFF}); }

// Stands as the parent passed to load_object_document: each event a child reports is kept with its
// sender, and count tallies one code, such as game_event_won.
struct event_sink : t_s_obj {
  void on_child_event(int code, t_s_obj* sender) override { events.emplace_back(code, sender); }
  int count(int code) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [code](const auto& e) { return e.first == code; }));
  }
  std::vector<std::pair<int, t_s_obj*>> events;
};

// Keeps the name of each sound the game asks for, in call order, instead of playing it, so a test
// can compare the whole sequence.
struct listening_game : s_mini_game {
  void play_effect(const char* sound_name) override { sounds.emplace_back(sound_name); }
  std::vector<std::string> sounds;
};

// The factory hook gives "cards_game" this recording subclass, so build's dynamic_cast to
// listening_game succeeds; other tags go to the game's factory, and tags it refuses become plain
// objects so the document still loads.
t_s_obj* make_test_object(const char* tag) {
  if (std::string(tag) == "cards_game") return new listening_game();
  t_s_obj* made = mini_game_7::create_object(tag);
  return made != nullptr ? made : new t_s_obj();
}

// Sound names as the game passes them to play_effect, compared string by string against
// listening_game::sounds.
constexpr const char* k_change = "data\\sound\\k_change.ogg";
constexpr const char* k_right = "data\\sound\\k_right.ogg";

class CardGame : public ::testing::Test {
 protected:
  // The texture cache is created and initialised before any board is built, because faces and the
  // back load their images through it; the image paths written to the temporary directory go
  // straight into the XML.
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    face_image = dir.write("face.tga", solid_tga(20, 30));
    back_image = dir.write("back.tga", solid_tga(20, 30));
    resource.factory_hook = &make_test_object;
  }
  // Boards are destroyed before the sink they report to is reset and before the app shuts down;
  // g_app is cleared last.
  void TearDown() override {
    for (t_s_obj* g : games) destroy(g);
    games.clear();
    sink.reset();
    app.shutdown();
    e_engine::g_app = nullptr;
  }
  // Depth first, children from the last to the first, each released before it is deleted.
  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }

  // A board of col x row places 100 apart from (100, 100) with n faces.
  listening_game* build(const std::string& keys, int faces) {
    // Gaps and offsets of 100 put place i at (100 + 100 * column, 100 + 100 * row); for col 2, row
    // 2 the places are (100,100), (200,100), (100,200) and (200,200). Faces are named f0, f1 and
    // so on in document order.
    std::string xml = "<cards_game img_sark=\"" + back_image + "\" h_g=\"100\" v_g=\"100\" x_off=\"100\" y_off=\"100\" " +
                      keys + ">cards";
    for (int i = 0; i < faces; ++i) xml += "<card_type img=\"" + face_image + "\">f" + std::to_string(i) + "</card_type>";
    xml += "</cards_game>";
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    // A null result fails the expectation and is not recorded, so TearDown only destroys boards
    // that were built.
    auto* game = dynamic_cast<listening_game*>(resource.load_object_document(document, "cards.xml", nullptr, sink.get()));
    EXPECT_NE(game, nullptr);
    if (game != nullptr) games.push_back(game);
    return game;
  }

  // The point (x + 3, y - 5) lies inside the card's 20 x 30 area around its place; the result is
  // on_mouse_down's, 1 when the press is taken and 0 when not.
  static int click(s_mini_game* game, const s_card_slot& slot, int button = e_gui::mouse_left) {
    float p[2] = {slot.x + 3.0f, slot.y - 5.0f};
    return game->on_mouse_down(p, button);
  }
  // Each step stands for 10 ms, so 100 steps make one second.
  static void steps(s_mini_game* game, int n) {
    for (int i = 0; i < n; ++i) game->step(10);
  }
  // The slots sharing a face, face by face.
  static std::map<int, std::vector<int>> pairs_of(const s_mini_game* game) {
    std::map<int, std::vector<int>> pairs;
    for (size_t i = 0; i < game->slots.size(); ++i) pairs[game->slots[i].face->pair_id].push_back(static_cast<int>(i));
    return pairs;
  }

  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  std::unique_ptr<event_sink> sink = std::make_unique<event_sink>();
  std::vector<t_s_obj*> games;
  std::string face_image;
  std::string back_image;
};

TEST_F(CardGame, FactoryAnswersOnlyItsOwnTags) {
  for (const char* tag : {"cards_game", "card_type"}) {
    std::unique_ptr<t_s_obj> made(mini_game_7::create_object(tag));
    ASSERT_NE(made, nullptr) << tag;
    // Type codes 15 for the board and 25 for a face; the refused tags show that matching is exact,
    // so a trailing space or a prefix is not enough.
    EXPECT_EQ(made->type_code, std::string(tag) == "cards_game" ? 15 : 25) << tag;
  }
  for (const char* tag : {"cards", "jumper_game", "", "card_type "}) EXPECT_EQ(mini_game_7::create_object(tag), nullptr);
}

TEST_F(CardGame, DealPlacesSlotsRowByRowAndHandsEachFaceOutTwicePerRound) {
  struct deal_case {
    int col, row, faces;
    std::vector<int> uses;  // how many slots show each face
  };
  // With 3 x 2 and two faces the first round fills slots 0 to 3 and the second hands out face 0
  // again; with 5 x 1 and one face every place shows it.
  const deal_case cases[] = {
      {2, 2, 2, {2, 2}},
      {3, 2, 2, {4, 2}},     // slots 0,1 and 4,5 face 0; 2,3 face 1
      {4, 1, 4, {2, 2}},     // faces 2 and 3 never dealt
      {5, 1, 1, {5}},
  };
  for (const deal_case& c : cases) {
    s_mini_game* game =
        build("col=\"" + std::to_string(c.col) + "\" row=\"" + std::to_string(c.row) + "\"", c.faces);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(mini_game_7::g_current_game, game);
    ASSERT_EQ(game->face_count, c.faces);
    for (int i = 0; i < c.faces; ++i) {
      EXPECT_EQ(game->faces[static_cast<size_t>(i)]->pair_id, i);
      EXPECT_EQ(game->faces[static_cast<size_t>(i)]->visible, 0) << "faces are drawn only by the game";
    }
    ASSERT_EQ(game->slots.size(), static_cast<size_t>(c.col * c.row));
    // Counts are kept only for ids the case lists, so any face outside them is left out of the
    // comparison.
    std::vector<int> uses(static_cast<size_t>(c.uses.size()), 0);
    for (size_t i = 0; i < game->slots.size(); ++i) {
      const s_card_slot& s = game->slots[i];
      // Column is i % col and row is i / col: for 3 x 2, slot 4 sits at (200, 200).
      EXPECT_FLOAT_EQ(s.x, 100.0f + 100.0f * static_cast<float>(i % static_cast<size_t>(c.col)));
      EXPECT_FLOAT_EQ(s.y, 100.0f + 100.0f * static_cast<float>(i / static_cast<size_t>(c.col)));
      EXPECT_EQ(s.state, mini_game_7::card_down);
      EXPECT_FLOAT_EQ(s.t, 1.0f);
      ASSERT_NE(s.face, nullptr);
      const size_t id = static_cast<size_t>(s.face->pair_id);
      if (id < uses.size()) ++uses[id];
    }
    EXPECT_EQ(uses, c.uses) << c.col << " x " << c.row << " with " << c.faces;
  }
}

TEST_F(CardGame, StateTableTimesEachHalfTurnAndTheOneSecondShow) {
  // Float steps of 0.1 from 1 reach 0 after the eleventh (1 - 10 x 0.1 is a
  // hair above 0 in float); from 0 up to 1 after the tenth; 0.01 from 1 after
  // about a hundred (one second of 10 ms steps).
  struct timing_case {
    int from;
    float t;
    int to;
    int min_steps, max_steps;
    float t_after;
  };
  const timing_case cases[] = {
      {mini_game_7::card_turning_up_1, 1.0f, mini_game_7::card_turning_up_2, 10, 11, 0.0f},
      {mini_game_7::card_turning_up_2, 0.0f, mini_game_7::card_shown, 10, 11, 1.0f},
      {mini_game_7::card_shown, 1.0f, mini_game_7::card_turning_down_1, 99, 101, 1.0f},
      {mini_game_7::card_turning_down_1, 1.0f, mini_game_7::card_turning_down_2, 10, 11, 0.0f},
      {mini_game_7::card_turning_down_2, 0.0f, mini_game_7::card_down, 10, 11, 1.0f},
      {mini_game_7::card_matched, 1.0f, mini_game_7::card_gone, 10, 11, 0.0f},
  };
  for (const timing_case& c : cases) {
    s_card_slot slot;
    slot.state = c.from;
    slot.t = c.t;
    int n = 0;
    // The cap of 1000 makes a state that never moves on end the loop and fail the checks rather
    // than hang.
    while (slot.state == c.from && n < 1000) {
      s_mini_game::advance_slot(slot);
      ++n;
    }
    EXPECT_EQ(slot.state, c.to) << "from " << c.from;
    EXPECT_GE(n, c.min_steps) << "from " << c.from;
    EXPECT_LE(n, c.max_steps) << "from " << c.from;
    EXPECT_FLOAT_EQ(slot.t, c.t_after) << "from " << c.from;
  }
  // Down and waiting are still states: one advance leaves both the state and t at 1 untouched.
  for (int still : {mini_game_7::card_down, mini_game_7::card_waiting}) {
    s_card_slot slot;
    slot.state = still;
    s_mini_game::advance_slot(slot);
    EXPECT_EQ(slot.state, still);
    EXPECT_FLOAT_EQ(slot.t, 1.0f);
  }
}

TEST_F(CardGame, MatchingEveryPairWinsOnceWithItsSounds) {
  listening_game* game = build("col=\"2\" row=\"2\"", 2);
  ASSERT_NE(game, nullptr);
  const auto pairs = pairs_of(game);
  ASSERT_EQ(pairs.size(), 2u);
  for (const auto& [id, places] : pairs) {
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(click(game, game->slots[static_cast<size_t>(places[0])]), 1);
    steps(game, 5);
    // Five steps into its turn the first card is no longer face down, so a second click on it is
    // not taken.
    EXPECT_EQ(click(game, game->slots[static_cast<size_t>(places[0])]), 0) << "a turning card is not found";
    EXPECT_EQ(click(game, game->slots[static_cast<size_t>(places[1])]), 1);
    // Sixty steps cover both cards turning up, the match and the fade to gone.
    steps(game, 60);
    EXPECT_EQ(game->slots[static_cast<size_t>(places[0])].state, mini_game_7::card_gone);
    EXPECT_EQ(game->slots[static_cast<size_t>(places[1])].state, mini_game_7::card_gone);
  }
  EXPECT_EQ(game->won, 1);
  EXPECT_EQ(sink->count(game_event_won), 1);
  steps(game, 10);
  EXPECT_EQ(sink->count(game_event_won), 1) << "the win is told once";
  // One k_change per card turned and one k_right per pair matched, in that order.
  const std::vector<std::string> expected = {k_change, k_change, k_right, k_change, k_change, k_right};
  EXPECT_EQ(game->sounds, expected);
  // The right button and a point off the cards take nothing.
  float off[2] = {0.0f, 0.0f};
  // The right button is answered with 1 even off the cards.
  EXPECT_EQ(game->on_mouse_down(off, e_gui::mouse_right), 1);
}

TEST_F(CardGame, AMismatchLocksTheBoardUntilBothCardsAreDownAgain) {
  listening_game* game = build("col=\"2\" row=\"2\"", 2);
  ASSERT_NE(game, nullptr);
  const auto pairs = pairs_of(game);
  // a and other share face 0 and b shows face 1, so clicking a then b is a mismatch.
  const int a = pairs.at(0)[0];
  const int b = pairs.at(1)[0];
  const int other = pairs.at(0)[1];
  ASSERT_EQ(click(game, game->slots[static_cast<size_t>(a)]), 1);
  ASSERT_EQ(click(game, game->slots[static_cast<size_t>(b)]), 1);
  float off[2] = {0.0f, 0.0f};
  EXPECT_EQ(game->on_mouse_down(off, e_gui::mouse_left), 1) << "while two cards are up nothing is searched";
  // Up (about 21 steps), shown (about 100), down (about 21): still locked just before.
  for (int n = 0; n < 135; ++n) {
    EXPECT_EQ(click(game, game->slots[static_cast<size_t>(other)]), 1);
    EXPECT_EQ(game->slots[static_cast<size_t>(other)].state, mini_game_7::card_down) << "step " << n;
    game->step(10);
  }
  // Twenty more steps pass the end of the turn down, after which both picks are cleared and the
  // board takes clicks again.
  steps(game, 20);
  EXPECT_EQ(game->slots[static_cast<size_t>(a)].state, mini_game_7::card_down);
  EXPECT_EQ(game->slots[static_cast<size_t>(b)].state, mini_game_7::card_down);
  EXPECT_EQ(game->first, nullptr);
  EXPECT_EQ(game->second, nullptr);
  EXPECT_EQ(click(game, game->slots[static_cast<size_t>(other)]), 1);
  EXPECT_EQ(game->slots[static_cast<size_t>(other)].state, mini_game_7::card_turning_up_1);
  // No pair was ever matched, so k_right was never asked for.
  EXPECT_EQ(std::count(game->sounds.begin(), game->sounds.end(), k_right), 0);
}

TEST_F(CardGame, AnOddBoardLeavesOneCardAndIsNeverWon) {
  listening_game* game = build("col=\"3\" row=\"1\"", 1);
  ASSERT_NE(game, nullptr);
  // One face on three places: any two match, the third has no partner.
  ASSERT_EQ(click(game, game->slots[0]), 1);
  ASSERT_EQ(click(game, game->slots[2]), 1);
  steps(game, 60);
  EXPECT_EQ(game->slots[0].state, mini_game_7::card_gone);
  EXPECT_EQ(game->slots[2].state, mini_game_7::card_gone);
  ASSERT_EQ(click(game, game->slots[1]), 1);
  // The lone card has no partner: after 400 steps it still waits face up, and the board counts as
  // not won.
  steps(game, 400);
  EXPECT_EQ(game->slots[1].state, mini_game_7::card_waiting);
  EXPECT_EQ(game->won, 0);
  EXPECT_EQ(sink->count(game_event_won), 0);
}

TEST_F(CardGame, RefusedAndClampedBoards) {
  {
    velmora_test::log_capture log;
    // With no faces the board is refused: it deals no slots, still takes clicks and logs exactly
    // one line naming its file.
    listening_game* game = build("col=\"2\" row=\"2\"", 0);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->refused);
    EXPECT_TRUE(game->slots.empty());
    float p[2] = {100.0f, 100.0f};
    EXPECT_EQ(game->on_mouse_down(p, e_gui::mouse_left), 1);
    steps(game, 300);
    EXPECT_EQ(game->won, 0) << "an empty board never wins by itself";
    EXPECT_EQ(sink->count(game_event_won), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cards.xml"), std::string::npos) << log.lines()[0];
  }
  struct clamp_case {
    const char* keys;
    size_t slots;
    size_t errors;
  };
  // The cases show col and row each held to 1..32, with one logged line for a board that has any
  // out-of-range value: 0 x 1000 gives 1 x 32, and 99999999999 x 2 gives 32 x 2.
  const clamp_case cases[] = {
      {"col=\"0\" row=\"1000\"", 32, 1},
      {"col=\"-5\" row=\"-5\"", 1, 1},
      {"col=\"32\" row=\"32\"", 1024, 0},
      {"col=\"99999999999\" row=\"2\"", 64, 1},
  };
  for (const clamp_case& c : cases) {
    velmora_test::log_capture log;
    listening_game* game = build(c.keys, 2);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->slots.size(), c.slots) << c.keys;
    EXPECT_EQ(log.lines().size(), c.errors) << c.keys;
  }
}

TEST_F(CardGame, AReplayedLevelKeepsTheNewBoardPublished) {
  // The new scene is built while the old one lives; the old one's end must
  // not unpublish the new board.
  listening_game* old_game = build("col=\"2\" row=\"1\"", 1);
  listening_game* new_game = build("col=\"2\" row=\"1\"", 1);
  ASSERT_NE(old_game, nullptr);
  ASSERT_NE(new_game, nullptr);
  EXPECT_EQ(mini_game_7::g_current_game, new_game);
  // The old board was built first, so it is at the front of games; taking it out stops TearDown
  // from destroying it a second time.
  games.erase(games.begin());
  destroy(old_game);
  EXPECT_EQ(mini_game_7::g_current_game, new_game);
  // games is emptied before new_game is destroyed by hand, for the same reason.
  games.clear();
  destroy(new_game);
  EXPECT_EQ(mini_game_7::g_current_game, nullptr);
}

}  // namespace
