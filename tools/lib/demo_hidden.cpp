// The hidden-object levels (see demo_hidden.h). Index: [SECTION] plans (the
// layout of each level), [SECTION] files (level file, table, images). The
// painting is in demo_hidden_items.cpp and demo_hidden_scenes.cpp. The layout
// is a seeded search over the surfaces of each scene, so that no part lies
// under a parts menu, a clickable or a simple object, and no open menu, its
// icons or a plate's panel covers anything else.
#include "tools/lib/demo_hidden.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <type_traits>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_child_games.h"
#include "tools/lib/demo_hidden_art.h"

namespace tools {

namespace {

std::string two_digits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

// [SECTION] plans

constexpr float k_main_size = 84, k_part_size = 36, k_simple_size = 50;
float centre_x(const s_ho_box& b) { return (b.left + b.right) / 2; }
float centre_y(const s_ho_box& b) { return (b.top + b.bottom) / 2; }

// Part places inside a plate's picture: a row over its shelf, left of its close button.
s_ho_box plate_spot(const s_ho_box& p, int slot) {
  return {p.left + 40 + 66 * float(slot), p.top + 30 + 6 * float(slot % 2), p.left + 76 + 66 * float(slot),
          p.top + 66 + 6 * float(slot % 2)};
}

float prop_size(const std::string& kind) {
  if (kind == "cupboard") return 120;
  if (kind == "coffer") return 110;
  if (kind == "picture_frame") return 100;
  return 70;
}

// Parts each main object is assembled from, in the order they are taken: the
// first list sets how many an object has, the second gives the kinds it may
// take instead when another object of its level has one of the first.
struct s_part_choice {
  std::vector<std::string> first, instead;
};
const std::map<std::string, s_part_choice>& part_kinds() {
  static const std::map<std::string, s_part_choice> kinds = {
      {"lantern", {{"candle", "gem", "key"}, {"bell", "ring"}}},
      {"clock", {{"gear", "key", "star", "coin"}, {"bell", "button"}}},
      {"vase", {{"flower", "leaf", "shell"}, {"ribbon", "pearl"}}},
      {"teapot", {{"leaf", "berry", "pearl"}, {"spoon", "flower"}}},
      {"globe", {{"star", "coin", "shell", "gem"}, {"ring", "button"}}},
      {"chest", {{"key", "coin", "pearl", "gem"}, {"ring", "ribbon"}}},
      {"birdcage", {{"feather", "berry", "leaf"}, {"bell", "acorn"}}},
      {"candlestick", {{"candle", "star"}, {"ribbon", "ring"}}},
      {"book", {{"feather", "leaf", "star"}, {"ribbon", "button"}}},
      {"hourglass", {{"pearl", "gem", "gear"}, {"button", "spoon"}}},
      {"crown", {{"gem", "pearl", "star", "coin"}, {"ring", "ribbon"}}},
      {"basket", {{"berry", "flower", "shell", "leaf"}, {"acorn", "spoon"}}},
  };
  return kinds;
}

struct s_level_spec {
  int number, scene, palette;
  std::vector<const char*> mains;
  int plates;          // 0..2 plate games (each behind a cupboard or a coffer); one at most beside six objects,
                       // whose open menus leave no room for a second plate's picture, and with the goal
                       // balloon's floor taken, none beside six on the shore and one beside five in the workshop
  int simples;         // 1..2 simple objects
  bool reveal;         // the first simple object hides a part until it is clicked
  uint32_t layout = 0;  // the search's first seed: one known to lay the level out with nothing overlapping
  int balloon_lines = 9;  // lines of the longest text the goal balloon shows in the level (both languages)
};

const s_level_spec specs[] = {
    {3, 0, 0, {"lantern", "clock", "vase"}, 1, 1, false, 0, 6},
    {4, 1, 0, {"basket", "birdcage", "teapot"}, 0, 2, true, 1, 6},
    {5, 2, 0, {"chest", "globe", "lantern", "vase"}, 1, 1, false, 10, 7},
    {6, 3, 0, {"clock", "hourglass", "lantern", "candlestick"}, 1, 2, true, 0, 8},
    {7, 4, 3, {"basket", "book", "lantern"}, 0, 1, false, 1, 10},
    {8, 0, 1, {"teapot", "candlestick", "book", "clock"}, 1, 1, true, 2, 7},
    {9, 1, 1, {"vase", "birdcage", "basket", "globe", "crown"}, 1, 2, false, 494, 7},
    {10, 2, 1, {"chest", "lantern", "globe", "basket"}, 0, 2, true, 3, 5},
    {11, 3, 2, {"clock", "hourglass", "candlestick", "lantern", "chest"}, 1, 1, false, 0, 8},
    {12, 4, 1, {"book", "birdcage", "basket", "lantern", "teapot"}, 1, 2, true, 116, 8},
    {13, 0, 2, {"crown", "candlestick", "clock", "book", "vase"}, 1, 1, false, 1, 7},
    {15, 1, 3, {"teapot", "vase", "basket", "birdcage", "globe"}, 0, 2, true, 1519, 7},
    {16, 2, 2, {"chest", "lantern", "globe", "crown", "basket", "hourglass"}, 0, 1, false, 88, 8},
    {17, 3, 3, {"clock", "hourglass", "globe", "lantern", "candlestick"}, 1, 2, true, 9, 8},
    {18, 4, 0, {"basket", "birdcage", "book", "teapot", "lantern", "crown"}, 1, 2, false, 966, 8},
    {19, 0, 3, {"clock", "vase", "book", "crown", "candlestick", "teapot"}, 1, 1, true, 381, 8},
    {20, 1, 2, {"globe", "birdcage", "basket", "vase", "crown", "chest"}, 1, 2, false, 1544, 7},
};

int balloon_lines_of(int level) {
  for (const s_level_spec& spec : specs)
    if (spec.number == level) return spec.balloon_lines;
  return 9;
}

s_ho_box box_at(float cx, float cy, float size) { return {cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2}; }

float overlap(const s_ho_box& a, const s_ho_box& b) {
  const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const float h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

s_ho_box grown(const s_ho_box& b, float by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

// The area of the box outside the frame.
float outside(const s_ho_box& b, const s_ho_box& frame) {
  return (b.right - b.left) * (b.bottom - b.top) - overlap(b, frame);
}

// The room the level screen leaves: above its bar, clear of the owl companion at the bottom left.
constexpr s_ho_box k_companion = {0, 360, 170, 500};
constexpr s_ho_box k_play = {0, 0, 800, 500};
constexpr s_ho_box k_inner = {8, 8, 792, 492};

// The transparent rows under what an item shows: its box's bottom lies that far below the surface it rests on.
float foot_gap(const s_canvas& picture) {
  for (int y = picture.height() - 1; y >= 0; --y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.at(x, y).a > 96) return float(picture.height() - 1 - y);
  return 0;
}
float foot_gap(const std::string& kind, float size) {
  static std::map<std::pair<std::string, int>, float> gaps;
  const auto key = std::make_pair(kind, int(size));
  auto found = gaps.find(key);
  if (found != gaps.end()) return found->second;
  s_canvas picture;
  for (const s_demo_child_game& game : demo_child_games())
    if (game.opener == kind && game.paint_opener) picture = item_picture(game.paint_opener, int(size));
  if (picture.width() == 0) picture = item_picture(kind, int(size));
  return gaps[key] = foot_gap(picture);
}

constexpr float k_menu_shift = 24;  // at most k_ho_menu_half - k_main_size / 2

// The boxes an open parts menu covers: its background and its part icons
// (40 x 40 on the circle, the last at the angle and each earlier one 0.76 rad on).
std::vector<s_ho_box> menu_footprint(const s_ho_object& o) {
  const float cx = centre_x(o.box) + o.menu_dx, cy = centre_y(o.box) + o.menu_dy;
  std::vector<s_ho_box> boxes = {box_at(cx, cy, 2 * k_ho_menu_half)};
  const size_t n = o.parts.size();
  for (size_t k = 0; k < n; ++k) {
    const float a = o.angle + 0.76f * float(n - 1 - k);
    boxes.push_back(box_at(cx + k_ho_menu_radius * std::cos(a), cy + k_ho_menu_radius * std::sin(a), 40));
  }
  return boxes;
}

struct s_placer {
  s_art_random random;
  const std::vector<s_rest>& rests;
  std::vector<s_ho_box> taken;
  float overlapping = 0;  // what the chosen places overlap (outside the frame counted too): 0 is a good layout
  // What it places keeps off this (the goal balloon for openers and parts;
  // none for the objects to find and the simple objects).
  s_ho_box balloon{};

  float balloon_cost(const s_ho_box& b) const { return overlap(b, balloon); }

  // Overlap itself costs far more than coming within the margin of something.
  float overlap_of(const s_ho_box& b, float hard_margin, const s_ho_box& frame = k_play) const {
    float area = outside(b, frame);
    for (const s_ho_box& other : taken) area += overlap(grown(b, hard_margin), other);
    return area;
  }
  float cost_of(const s_ho_box& b, float margin, float hard_margin = 0) const {
    float cost = 1000 * outside(b, k_inner);
    for (const s_ho_box& other : taken)
      cost += 1000 * overlap(grown(b, hard_margin), other) + overlap(grown(b, margin), other);
    return cost;
  }
  // A place on one of the allowed rests for an item of that size whose bottom
  // gap is gap; the rest's index comes back in *rest.
  s_ho_box on_rest(float size, float gap, float margin, bool (*allowed)(e_rest), int* rest, float hard_margin = 0) {
    s_ho_box best{};
    float best_cost = 1e30f;
    std::vector<int> usable;
    for (size_t i = 0; i < rests.size(); ++i)
      if (allowed(rests[i].kind)) usable.push_back(int(i));
    for (int attempt = 0; attempt < 1200 && !usable.empty(); ++attempt) {
      const int r = usable[random.next() % usable.size()];
      const s_rest& at = rests[size_t(r)];
      const float x = std::round(random.range(at.x0, at.x1)), y = std::round(random.range(at.y0, at.y1 + 0.99f));
      const s_ho_box b = {x - std::round(size / 2), y + gap - size + 1, x - std::round(size / 2) + size, y + gap + 1};
      const float cost = cost_of(b, margin, hard_margin) + 1000 * balloon_cost(b);
      if (cost < best_cost) best_cost = cost, best = b, *rest = r;
      if (cost == 0) break;
    }
    overlapping += overlap_of(best, hard_margin) + balloon_cost(best);
    taken.push_back(best);
    return best;
  }
  // A free place anywhere in the play area below top (a butterfly, or a ladybird no surface has room for).
  s_ho_box anywhere(float size, float margin, float top) {
    s_ho_box best{};
    float best_cost = 1e30f;
    for (int attempt = 0; attempt < 300; ++attempt) {
      const float x = std::round(random.range(30 + size / 2, 770 - size / 2));
      const float y = std::round(random.range(top + size / 2, 470 - size / 2));
      const s_ho_box b = box_at(x, y, size);
      const float cost = cost_of(b, margin) + 1000 * balloon_cost(b);
      if (cost < best_cost) best_cost = cost, best = b;
      if (cost == 0) break;
    }
    overlapping += overlap_of(best, 0) + balloon_cost(best);
    taken.push_back(best);
    return best;
  }
};

bool any_rest(e_rest) { return true; }
bool ground_rest(e_rest r) {
  return r == e_rest::floor || r == e_rest::grass || r == e_rest::sand || r == e_rest::moss || r == e_rest::table;
}
bool low_rest(e_rest r) { return r == e_rest::floor || r == e_rest::grass || r == e_rest::sand || r == e_rest::moss; }

// The kinds and counts of each object's parts and which lie in plates (no
// layout yet). No two parts of a level are of one kind, so nothing that looks
// like a part the panel asks for lies in the scene for another object.
void choose_parts(s_ho_level& level, const s_level_spec& spec) {
  s_art_random random(7000u + uint32_t(spec.number) * 17u);
  std::vector<int> counts;
  for (const char* main : spec.mains) {
    const s_part_choice& choice = part_kinds().at(main);
    int count = 1 + int(random.next() % uint32_t(std::min<size_t>(choice.first.size(), 3)));
    if (spec.number == 3) count = std::string(main) == "lantern" ? 2 : 1;
    // Five or six open menus must fit side by side: there objects take at most two parts (with
    // five, the last may take three: its parts are the ones the child games of those levels hide).
    if (spec.mains.size() >= 6 || (spec.mains.size() == 5 && counts.size() + 1 < spec.mains.size()))
      count = std::min(count, 2);
    counts.push_back(count);
    s_ho_object o;
    o.name = main;
    level.objects.push_back(o);
  }
  // The last objects choose first: a level's later objects keep their own kinds.
  std::vector<std::string> used;
  for (size_t i = level.objects.size(); i-- > 0;) {
    s_ho_object& o = level.objects[i];
    const s_part_choice& choice = part_kinds().at(o.name);
    std::vector<std::string> kinds = choice.first;
    kinds.insert(kinds.end(), choice.instead.begin(), choice.instead.end());
    for (const std::string& kind : kinds) {
      if (int(o.parts.size()) == counts[i]) break;
      if (std::find(used.begin(), used.end(), kind) != used.end()) continue;
      used.push_back(kind);
      s_ho_part part;
      part.kind = kind;
      part.name = o.name + "_" + kind;
      o.parts.push_back(part);
    }
  }
  int plate_turn = 0;
  std::vector<int> in_plate(level.plates.size(), 0);
  for (size_t i = 0; i < level.objects.size(); ++i) {
    s_ho_object& o = level.objects[i];
    const size_t count = o.parts.size();
    // Every second object gives its last part to a plate, until each holds two.
    if (!level.plates.empty() && (i % 2 == 0 || spec.number == 3) && in_plate[size_t(plate_turn)] < 2 && count > 1) {
      o.parts.back().plate = plate_turn;
      ++in_plate[size_t(plate_turn)];
      plate_turn = (plate_turn + 1) % int(level.plates.size());
    }
  }
  // A plate still empty takes the last part of the first object that has one left in the scene.
  for (size_t k = 0; k < level.plates.size(); ++k)
    for (s_ho_object& o : level.objects) {
      if (in_plate[k] != 0) break;
      if (o.parts.size() > 1 && o.parts.back().plate < 0) o.parts.back().plate = int(k), ++in_plate[k];
    }
}

// Where the plates' pictures may open: both of a level apart, since both may be
// open at once, and clear of the goal balloon (a new goal opens it over an open plate).
const float k_plate_centres[][2] = {{400, 112}, {150, 112}, {650, 112}, {650, 272}};

// Lays the level out with one seed; returns the area that still overlaps (0: nothing).
float lay_out(s_ho_level& level, const std::vector<const s_demo_child_game*>& games, uint32_t seed) {
  const std::vector<s_rest> rests = scene_rests(level.scene, level.variant);
  s_placer placer{s_art_random(seed), rests, {k_companion}};
  placer.balloon = ho_goal_balloon(level.number);
  if (level.number == 3) {
    // The points the level's whole-game test uses for a miss and for the arrow cursor stay empty.
    placer.taken.push_back(box_at(60, 300, 30));
    placer.taken.push_back(box_at(680, 300, 30));
  }
  const size_t places = std::size(k_plate_centres);
  const size_t first_place = seed % places;
  for (size_t k = 0; k < level.plates.size(); ++k) {
    s_ho_plate& plate = level.plates[k];
    const float* centre = k_plate_centres[(first_place + 3 * k) % places];
    plate.box = {centre[0] - k_ho_plate_w / 2, centre[1] - k_ho_plate_h / 2, centre[0] + k_ho_plate_w / 2,
                 centre[1] + k_ho_plate_h / 2};
    plate.close = {plate.box.right - 100, plate.box.bottom - 40, plate.box.right - 10, plate.box.bottom - 10};
    placer.taken.push_back(grown(plate.box, 4));
  }
  std::vector<int> in_plate(level.plates.size(), 0);
  for (s_ho_object& o : level.objects)
    for (s_ho_part& part : o.parts)
      if (part.plate >= 0) part.box = plate_spot(level.plates[size_t(part.plate)].box, in_plate[size_t(part.plate)]++);
  // The main objects with their open menus: nothing else goes under a menu or its icons.
  const float middles[8] = {-1.5707964f, 1.5707964f,  0.0f,       3.1415927f,
                            -0.7853982f, -2.3561945f, 0.7853982f, 2.3561945f};
  // The largest menus first: they need the most room.
  std::vector<size_t> order(level.objects.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return level.objects[a].parts.size() > level.objects[b].parts.size(); });
  for (size_t index : order) {
    s_ho_object& o = level.objects[index];
    const float gap = foot_gap(o.name, k_main_size);
    s_ho_object best = o;
    float best_cost = 1e30f;
    for (int attempt = 0; attempt < 500 && best_cost > 0; ++attempt) {
      const int r = int(placer.random.next() % rests.size());
      const s_rest& at = rests[size_t(r)];
      if (at.kind == e_rest::wall && o.name != "clock" && o.name != "birdcage" && o.name != "lantern") continue;
      const float x = std::round(placer.random.range(at.x0, at.x1)),
                  y = std::round(placer.random.range(at.y0, at.y1 + 0.99f));
      s_ho_object trial = o;
      trial.rest = r;
      trial.box = {x - 42, y + gap - 83, x + 42, y + gap + 1};
      const float n = float(o.parts.size());
      for (int pick = 0; pick < 24 && best_cost > 0; ++pick) {
        // The menu sits a little back from the side its icons fan out to (they
        // stay nearer the object, and the object stays inside the menu), or
        // aside, where that leaves more room.
        const float middle = middles[pick % 8], side = pick < 8 ? 0.0f : pick < 16 ? 1.0f : -1.0f;
        const float back = side == 0 ? k_menu_shift : 16.0f, aside = side * 16.0f;
        trial.angle = middle - 0.38f * (n - 1);
        trial.menu_dx = std::round(-back * std::cos(middle) - aside * std::sin(middle));
        trial.menu_dy = std::round(-back * std::sin(middle) + aside * std::cos(middle));
        float cost = 0;
        for (const s_ho_box& b : menu_footprint(trial)) cost += 1000 * outside(b, k_play) + placer.cost_of(b, 2);
        if (cost < best_cost) best_cost = cost, best = trial;
      }
    }
    o = best;
    for (const s_ho_box& b : menu_footprint(o)) placer.overlapping += placer.overlap_of(b, 0, k_play);
    for (const s_ho_box& b : menu_footprint(o)) placer.taken.push_back(b);
  }
  // Props and child-game openers stand on the floor or a table; big ones only on the ground.
  for (s_ho_clickable& c : level.clickables) {
    const float size = c.game >= 0 ? games[size_t(c.game)]->opener_size : prop_size(c.kind);
    const float before = placer.overlapping;
    c.box = placer.on_rest(size, foot_gap(c.kind, size), 8, size >= 100 ? low_rest : ground_rest, &c.rest);
    if (size >= 100 && placer.overlapping > before) {
      // No room left on the floor (the goal balloon takes part of it): a table takes it.
      placer.taken.pop_back();
      placer.overlapping = before;
      c.box = placer.on_rest(size, foot_gap(c.kind, size), 8, ground_rest, &c.rest);
    }
  }
  for (s_ho_object& o : level.objects)
    for (s_ho_part& part : o.parts)
      if (part.plate < 0)
        // Far enough apart that a simple object sitting on one (50 x 50) does not reach the next.
        part.box = placer.on_rest(k_part_size, foot_gap(part.kind, k_part_size), 22, any_rest, &part.rest, 8);
  return placer.overlapping;
}

s_ho_level plan_level(const s_level_spec& spec) {
  s_ho_level level;
  level.number = spec.number;
  level.scene = spec.scene;
  level.palette = spec.palette;
  for (const s_level_spec& other : specs)
    if (other.number < spec.number && other.scene == spec.scene) ++level.variant;
  level.help_time = 30 + 2 * int(spec.mains.size());
  level.skip_time = 90 + 10 * int(spec.mains.size());
  for (int k = 0; k < spec.plates; ++k) {
    s_ho_plate plate;
    plate.picture = k == 0 ? "cupboard" : "coffer";
    plate.name = "plate_" + plate.picture;
    level.plates.push_back(plate);
  }
  choose_parts(level, spec);
  for (size_t k = 0; k < level.plates.size(); ++k) {
    s_ho_clickable c;
    c.kind = level.plates[k].picture;
    c.name = c.kind;
    c.plate = int(k);
    level.clickables.push_back(c);
  }
  // A level's first child game opens from the puzzle target's place, every
  // further one from a place of its own; the opener is a puzzle target too.
  const std::vector<const s_demo_child_game*> games = demo_child_games_of(spec.number);
  for (size_t k = 0; k < std::max<size_t>(games.size(), 1); ++k) {
    s_ho_clickable c;
    const s_demo_child_game* game = k < games.size() ? games[k] : nullptr;
    c.kind = game ? game->opener : "puzzle_box";
    c.name = c.kind;
    c.puzzle = true;
    c.game = game ? int(k) : -1;
    level.clickables.push_back(c);
    if (game) level.games.push_back({game->game, c.name, "", game->needed});
  }
  // The first seed whose layout leaves nothing overlapping (whatever it comes near), else the best of them.
  // The table's seed is that first one, so the search ends at once unless the level changed.
  s_ho_level best = level;
  float best_cost = 1e30f;
  for (uint32_t k = 0; k < 4000 && best_cost > 0; ++k) {
    const uint32_t attempt = (spec.layout + k) % 4000;
    s_ho_level trial = level;
    const float cost = lay_out(trial, games, 9000u + uint32_t(spec.number) * 31u + attempt * 7919u);
    if (cost < best_cost) best_cost = cost, best = trial;
  }
  level = best;
  // Simple objects: one that reveals a part sits on it; the others keep off everything.
  s_placer placer{
      s_art_random(9500u + uint32_t(spec.number) * 13u), scene_rests(level.scene, level.variant), {k_companion}};
  if (level.number == 3) {
    placer.taken.push_back(box_at(60, 300, 30));
    placer.taken.push_back(box_at(680, 300, 30));
  }
  for (const s_ho_object& o : level.objects)
    for (const s_ho_box& b : menu_footprint(o)) placer.taken.push_back(b);
  for (const s_ho_clickable& c : level.clickables) placer.taken.push_back(c.box);
  for (const s_ho_plate& p : level.plates) placer.taken.push_back(grown(p.box, 4));
  for (const s_ho_object& o : level.objects)
    for (const s_ho_part& part : o.parts)
      if (part.plate < 0) placer.taken.push_back(part.box);
  const char* simple_kinds[] = {"butterfly", "ladybird", "snail"};
  for (int k = 0; k < spec.simples; ++k) {
    s_ho_simple s;
    s.kind = simple_kinds[(spec.number + k) % 3];
    s.name = s.kind;
    s_ho_part* hidden = nullptr;
    if (k == 0 && spec.reveal)
      for (s_ho_object& o : level.objects)
        for (s_ho_part& part : o.parts)
          if (!hidden && part.plate < 0) hidden = &part;
    if (hidden) {
      // It sits on the part it hides, which shows once it has flown off.
      hidden->hidden = true;
      s.reveals = hidden->name;
      s.box = box_at(centre_x(hidden->box), centre_y(hidden->box), k_simple_size);
      placer.taken.push_back(s.box);
    } else {
      // On a surface when one is free there, else anywhere free (a butterfly always).
      const float before = placer.overlapping;
      if (s.kind != "butterfly")
        s.box = placer.on_rest(k_simple_size, foot_gap(s.kind, k_simple_size), 16,
                               s.kind == "snail" ? low_rest : any_rest, &s.rest);
      if (s.kind == "butterfly" || placer.overlapping > before) {
        if (s.kind != "butterfly") placer.taken.pop_back();
        s.rest = -1;
        // A butterfly may flutter over the scene; anything else keeps to its lower part (off the sky).
        const float low = placer.overlapping;
        s.box = placer.anywhere(k_simple_size, 16, s.kind == "butterfly" ? 150.0f : 300.0f);
        if (placer.overlapping > low) {
          placer.taken.pop_back();
          placer.overlapping = low;
          s.box = placer.anywhere(k_simple_size, 16, 150);
        }
      }
    }
    level.simples.push_back(s);
  }
  // A game that gives a reward hides a scene part until it is won: the last
  // object's last part that lies in the scene and hides under nothing else.
  for (size_t k = 0; k < level.games.size(); ++k) {
    if (!games[k]->reward) continue;
    for (auto o = level.objects.rbegin(); o != level.objects.rend() && level.games[k].reward.empty(); ++o)
      for (auto part = o->parts.rbegin(); part != o->parts.rend(); ++part)
        if (part->plate < 0 && !part->hidden) {
          part->hidden = true;
          level.games[k].reward = part->name;
          break;
        }
  }
  for (size_t i = 0; i < level.objects.size(); ++i)
    if (i % 3 == 2) level.objects[i].collect_sound = "data\\sound\\p_right.ogg";
  return level;
}

// [SECTION] files

std::string number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", int(std::lround(v)));
  return buffer;
}

// "rect" order: bottom-left, top-left, bottom-right, top-right.
std::string rect(const s_ho_box& b) {
  return number(b.left) + "," + number(b.bottom) + "," + number(b.left) + "," + number(b.top) + "," + number(b.right) +
         "," + number(b.bottom) + "," + number(b.right) + "," + number(b.top);
}

std::string sprite(const std::string& image, const s_ho_box& box, const std::string& name, const char* indent = "\t",
                   bool additive = false) {
  return std::string(indent) + "<sprite img=\"" + image + "\"" + (additive ? " mode=\"1\"" : "") + " rect=\"" +
         rect(box) + "\" >" + name + "</sprite>\n";
}

std::string level_file(const s_ho_level& level) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- Level " + std::to_string(level.number) + ": a hidden-object scene with " +
         std::to_string(level.objects.size()) +
         " objects to find. Made by make_levels (tools/lib/demo_hidden.cpp): do not edit. -->\n";
  xml += "<q_game skip_time=\"" + std::to_string(level.skip_time) + "\" help_time=\"" +
         std::to_string(level.help_time) + "\" img_help_1=\"data\\img\\fx\\sparkle.tga\" >level_" +
         std::to_string(level.number) + "\n";
  xml += sprite(ho_scene_image(level.number), {0, 0, 800, 600}, "scene");
  for (const s_ho_clickable& c : level.clickables) xml += sprite(ho_item_image(c.kind), c.box, c.name);
  for (const s_ho_object& o : level.objects) xml += sprite(ho_scene_item_image(level.number, o.name), o.box, o.name);
  for (const s_ho_object& o : level.objects)
    for (const s_ho_part& part : o.parts)
      if (part.plate < 0) xml += sprite(ho_scene_part_image(level.number, part.kind), part.box, part.name);
  for (const s_ho_simple& s : level.simples) {
    xml += sprite(ho_item_image(s.kind), s.box, s.name);
    xml += sprite(k_ho_highlight_image, grown(s.box, 14), s.name + "_glow", "\t", true);
  }
  for (size_t k = 0; k < level.plates.size(); ++k) {
    const s_ho_plate& plate = level.plates[k];
    xml += "\t<plate_game act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.25\" dact_anim=\"menu_hide\" dact_tr=\"0\" "
           "dact_d=\"0.25\" >" +
           plate.name + "\n";
    xml += sprite(ho_plate_image(plate.picture), plate.box, plate.name + "_back", "\t\t");
    for (const s_ho_object& o : level.objects)
      for (const s_ho_part& part : o.parts)
        if (part.plate == int(k)) xml += sprite(ho_part_image(part.kind), part.box, part.name, "\t\t");
    xml += "\t\t<button img=\"data\\img\\game\\button_small.tga\" cols=\"4\" font=\"timesnewromancyr14\" "
           "key_text=\"btn_close\" rect=\"" +
           rect(plate.close) + "\" >" + plate.name + "_close</button>\n";
    xml += "\t</plate_game>\n";
  }
  xml += "</q_game>\n";
  return xml;
}

std::string py(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '\\' || ch == '"') out += '\\';
    out += ch;
  }
  return out + "\"";
}

std::string py_float(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", double(v));
  return buffer;
}

std::string table_file(const std::vector<s_ho_level>& levels) {
  std::string t =
      "\"\"\"The demo's hidden-object levels as their scripts set them up. Made by\n"
      "make_levels (tools/lib/demo_hidden.cpp) with the level files: do not edit.\n\n"
      "Per level: the panel icons' path; the objects to find (main object, menu\n"
      "image, parts as (scene name, colour icon, carried image), menu angle and\n"
      "offset, collect sound or None); clickable objects (sprite, hover icon,\n"
      "linked plate game); the plate games (hidden at start); simple objects\n"
      "(sprite, highlight, part it reveals or None); puzzle targets; parts hidden\n"
      "at start (until a simple object or a child game reveals them); the child\n"
      "games (opener, file, game name, part revealed when it is won or None);\n"
      "the indices of the child games the level's win does not wait for.\"\"\"\n\n";
  t += "LEVELS = {\n";
  for (const s_ho_level& level : levels) {
    t += "    " + std::to_string(level.number) + ": {\n";
    t += "        \"icons\": " + py(ho_small_icon_path(level.number)) + ",\n";
    t += "        \"objects\": [\n";
    for (const s_ho_object& o : level.objects) {
      t += "            (" + py(o.name) + ", " + py(k_ho_menu_image) + ", [";
      for (size_t j = 0; j < o.parts.size(); ++j)
        t += std::string(j ? ", " : "") + "(" + py(o.parts[j].name) + ", " + py(ho_part_icon_image(o.parts[j].kind)) +
             ", " + py(ho_part_image(o.parts[j].kind)) + ")";
      t += "], " + py_float(o.angle) + ", " + py_float(o.menu_dx) + ", " + py_float(o.menu_dy) + ", " +
           (o.collect_sound.empty() ? std::string("None") : py(o.collect_sound)) + "),\n";
    }
    t += "        ],\n        \"clickables\": [";
    bool first = true;
    for (const s_ho_clickable& c : level.clickables) {
      if (c.plate < 0) continue;
      t += std::string(first ? "" : ", ") + "(" + py(c.name) + ", " + py(k_ho_hover_image) + ", " +
           py(level.plates[size_t(c.plate)].name) + ")";
      first = false;
    }
    t += "],\n        \"plates\": [";
    for (size_t k = 0; k < level.plates.size(); ++k) t += std::string(k ? ", " : "") + py(level.plates[k].name);
    t += "],\n        \"simple\": [";
    for (size_t k = 0; k < level.simples.size(); ++k)
      t += std::string(k ? ", " : "") + "(" + py(level.simples[k].name) + ", " + py(level.simples[k].name + "_glow") +
           ", " + (level.simples[k].reveals.empty() ? std::string("None") : py(level.simples[k].reveals)) + ")";
    t += "],\n        \"puzzles\": [";
    first = true;
    for (const s_ho_clickable& c : level.clickables) {
      if (!c.puzzle) continue;
      t += std::string(first ? "" : ", ") + py(c.name);
      first = false;
    }
    t += "],\n        \"hidden\": [";
    first = true;
    for (const s_ho_object& o : level.objects)
      for (const s_ho_part& part : o.parts)
        if (part.hidden) t += std::string(first ? "" : ", ") + py(part.name), first = false;
    t += "],\n        \"games\": [";
    for (size_t k = 0; k < level.games.size(); ++k) {
      const s_ho_game& g = level.games[k];
      t += std::string(k ? ", " : "") + "(" + py(g.opener) + ", " + py("data\\menu\\levels\\" + g.name) + ", " +
           py(g.name) + ", " + (g.reward.empty() ? std::string("None") : py(g.reward)) + ")";
    }
    t += "],\n        \"optional_games\": [";
    first = true;
    for (size_t k = 0; k < level.games.size(); ++k) {
      if (level.games[k].needed) continue;
      t += std::string(first ? "" : ", ") + std::to_string(k);
      first = false;
    }
    t += "],\n    },\n";
  }
  t += "}\n";
  return t;
}

// What stands in the scene, for its painting: main objects, props, scene parts, simple objects.
std::vector<s_scene_item> scene_items(const s_ho_level& level) {
  std::vector<s_scene_item> items;
  for (const s_ho_object& o : level.objects) items.push_back({o.box, o.rest, false, 0});
  for (const s_ho_clickable& c : level.clickables) items.push_back({c.box, c.rest, false, 0});
  uint32_t seed = 300u + uint32_t(level.number) * 41u;
  for (const s_ho_object& o : level.objects)
    for (const s_ho_part& part : o.parts)
      if (part.plate < 0) items.push_back({part.box, part.rest, true, seed++});
  for (const s_ho_simple& s : level.simples) items.push_back({s.box, s.rest, false, 0});
  return items;
}

// A scene part as the scene shows it: under its light, cut where its cover lies over it.
s_canvas scene_part_picture(const s_ho_level& level, const s_ho_part& part) {
  const s_light& light = scene_light(level.palette);
  s_canvas picture = under_light(item_picture(part.kind, int(k_part_size)), light);
  if (part.rest < 0) return picture;
  for (const s_scene_item& item : scene_items(level)) {
    if (!item.part || item.box.left != part.box.left || item.box.top != part.box.top) continue;
    const s_ho_box cb = cover_box(part.box);
    const s_canvas cover =
        part_cover(part.box, scene_rests(level.scene, level.variant)[size_t(part.rest)].kind, light, item.seed);
    const int dx = int(part.box.left - cb.left), dy = int(part.box.top - cb.top);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        s_rgba p = picture.at(x, y);
        p.a = uint8_t(std::lround(float(p.a) * (1.0f - float(cover.at(x + dx, y + dy).a) / 255.0f)));
        picture.set(x, y, p);
      }
  }
  return picture;
}

// A palette for the colour GIFs: a 6 x 6 x 6 cube and forty greys.
const std::vector<s_rgba>& gif_palette() {
  static const std::vector<s_rgba> palette = [] {
    std::vector<s_rgba> p;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 255});
    for (int k = 0; k < 40; ++k) {
      const uint8_t v = uint8_t(6 + k * 6);
      p.push_back({v, v, v, 255});
    }
    return p;
  }();
  return palette;
}

std::string data_path(std::string game_path) {
  game_path = game_path.substr(5);  // below "data\"
  for (char& ch : game_path)
    if (ch == '\\') ch = '/';
  return game_path;
}

std::string mask_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.substr(0, slash + 1) + "_" + path.substr(slash + 1, path.size() - slash - 5) + ".gif";
}

const char* const k_part_kinds[] = {"key",  "gem",   "gear",  "coin", "feather", "shell", "flower", "candle", "star",
                                    "leaf", "pearl", "berry", "ring", "bell",    "acorn", "ribbon", "spoon",  "button"};
const char* const k_prop_kinds[] = {"cupboard", "coffer", "puzzle_box", "picture_frame", "butterfly", "ladybird", "snail"};

// Every file in its order: (path, what to paint); painting only when asked.
template <typename F>
bool each_file(const F& visit) {
  for (int which = 0; which < 4; ++which) {
    const std::string path = data_path(k_ho_panel_images[which]);
    if (!visit(path, [which](generated_files* out, const std::string& p) {
          return add_jpeg_with_mask(out, p, panel_picture(which), 92);
        }) ||
        !visit(mask_of(path), nullptr))
      return false;
  }
  auto tga = [&](const std::string& path, s_canvas (*paint)()) {
    return visit(path, [paint](generated_files* out, const std::string& p) { return add_tga(out, p, paint()); });
  };
  if (!tga(data_path(k_ho_menu_image), menu_picture) || !tga(data_path(k_ho_hover_image), hover_picture) ||
      !tga(data_path(k_ho_highlight_image), highlight_picture))
    return false;
  for (const char* kind : k_prop_kinds)
    if (!visit(data_path(ho_item_image(kind)), [kind](generated_files* out, const std::string& p) {
          const std::string k = kind;
          const bool simple = k == "butterfly" || k == "ladybird" || k == "snail";
          return add_tga(out, p, item_picture(kind, int(simple ? k_simple_size : prop_size(k))));
        }))
      return false;
  for (const s_demo_child_game& game : demo_child_games()) {
    if (!game.paint_opener) continue;
    if (!visit(data_path(ho_item_image(game.opener)), [&game](generated_files* out, const std::string& p) {
          return add_tga(out, p, item_picture(game.paint_opener, int(game.opener_size)));
        }))
      return false;
  }
  for (const char* kind : {"cupboard", "coffer"})
    if (!visit(data_path(ho_plate_image(kind)), [kind](generated_files* out, const std::string& p) {
          return add_tga(out, p, plate_picture(kind, int(k_ho_plate_w), int(k_ho_plate_h)));
        }))
      return false;
  for (const char* kind : k_part_kinds) {
    if (!visit(data_path(ho_part_image(kind)), [kind](generated_files* out, const std::string& p) {
          return add_tga(out, p, item_picture(kind, int(k_part_size)));
        }) ||
        !visit(data_path(ho_part_icon_image(kind)), [kind](generated_files* out, const std::string& p) {
          return add_tga(out, p, badge_picture(kind, {160, 110, 40, 255}));
        }))
      return false;
  }
  const std::vector<s_ho_level> levels = hidden_level_plans();
  for (const s_ho_level& level : levels) {
    if (!visit(data_path(ho_scene_image(level.number)), [&level](generated_files* out, const std::string& p) {
          return add_jpeg(out, p, scene_picture(level, scene_items(level)), 82);
        }))
      return false;
    // The main objects and the parts lying in the scene under its light; a part cut where its cover hides it.
    const s_light& light = scene_light(level.palette);
    for (const s_ho_object& o : level.objects)
      if (!visit(data_path(ho_scene_item_image(level.number, o.name)),
                 [&o, &light](generated_files* out, const std::string& p) {
                   return add_tga(out, p, under_light(item_picture(o.name, int(k_main_size)), light));
                 }))
        return false;
    for (const s_ho_object& o : level.objects)
      for (const s_ho_part& part : o.parts)
        if (part.plate < 0 && !visit(data_path(ho_scene_part_image(level.number, part.kind)),
                                     [&level, &part](generated_files* out, const std::string& p) {
                                       return add_tga(out, p, scene_part_picture(level, part));
                                     }))
          return false;
    for (size_t i = 0; i < level.objects.size(); ++i) {
      const std::string icon = data_path(ho_small_icon_path(level.number)) + "i" + std::to_string(i + 1) + ".gif";
      const std::string kind = level.objects[i].name;
      // The GIF and its mask come together from one call; the mask is listed as its own path.
      if (!visit(icon, [kind](generated_files* out, const std::string& p) {
            return add_colour_gif_with_mask(out, p, badge_picture(kind, {90, 60, 30, 255}, k_panel_radius), gif_palette());
          }) ||
          !visit(mask_of(icon), nullptr))
        return false;
    }
    if (!visit("menu/levels/loc_" + std::to_string(level.number) + "_1.xml",
               [&level](generated_files* out, const std::string& p) {
                 out->push_back({p, level_file(level)});
                 return true;
               }))
      return false;
  }
  return visit("menu/levels/hidden_levels.py", [&levels](generated_files* out, const std::string& p) {
    out->push_back({p, table_file(levels)});
    return true;
  });
}

}  // namespace

const char* const k_ho_menu_image = "data\\img\\ho\\menu.tga";
const char* const k_ho_hover_image = "data\\img\\ho\\hover.tga";
const char* const k_ho_highlight_image = "data\\img\\ho\\highlight.tga";
const char* const k_ho_panel_images[4] = {"data\\img\\menu\\game\\icon_ok.jpg", "data\\img\\menu\\game\\icon_block.jpg",
                                          "data\\img\\menu\\game\\icon_circle.jpg", "data\\img\\menu\\game\\circle.jpg"};

bool is_jigsaw_level(int number) { return number == 1 || number == 2 || number == 14; }

std::string ho_scene_image(int number) { return "data\\img\\ho\\l" + two_digits(number) + "\\scene.jpg"; }
std::string ho_small_icon_path(int number) { return "data\\img\\ho\\l" + two_digits(number) + "\\"; }
std::string ho_scene_item_image(int number, const std::string& kind) {
  return "data\\img\\ho\\l" + two_digits(number) + "\\" + kind + ".tga";
}
std::string ho_scene_part_image(int number, const std::string& kind) {
  return "data\\img\\ho\\l" + two_digits(number) + "\\part_" + kind + ".tga";
}
std::string ho_item_image(const std::string& kind) { return "data\\img\\ho\\items\\" + kind + ".tga"; }
std::string ho_part_image(const std::string& kind) { return "data\\img\\ho\\parts\\" + kind + ".tga"; }
std::string ho_part_icon_image(const std::string& kind) { return "data\\img\\ho\\parts\\icon_" + kind + ".tga"; }
std::string ho_plate_image(const std::string& kind) { return "data\\img\\ho\\plate_" + kind + ".tga"; }

std::vector<s_ho_level> hidden_level_plans() {
  // The search is deterministic and not cheap: made once per process.
  static const std::vector<s_ho_level> levels = [] {
    std::vector<s_ho_level> plans;
    for (const s_level_spec& spec : specs) plans.push_back(plan_level(spec));
    return plans;
  }();
  return levels;
}

s_ho_box ho_goal_balloon(int level) {
  constexpr float left = 124, width = 320, bottom = 455, ascent = 11, line = 22, margins = 30;
  return {left, bottom - margins - ascent - line * float(balloon_lines_of(level)), left + width, bottom};
}

bool add_hidden_level_content(generated_files* out) {
  return each_file([out](const std::string& path, const auto& paint) {
    if constexpr (std::is_same_v<std::decay_t<decltype(paint)>, std::nullptr_t>) {
      return true;  // made with the file before it
    } else {
      return paint(out, path);
    }
  });
}

std::vector<std::string> hidden_level_content_paths() {
  std::vector<std::string> paths;
  each_file([&paths](const std::string& path, const auto&) {
    paths.push_back(path);
    return true;
  });
  return paths;
}

}  // namespace tools
