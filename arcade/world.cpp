// The arcade world: lifetime, spawning, registration, view and the step.
#include "arcade/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <map>
#include <utility>
#include <vector>

#include "arcade/contact.h"
#include "arcade/context.h"
#include "arcade/decor_folder.h"
#include "arcade/image_cache.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"
#include "effects/draw_services.h"
#include "effects/particle_system.h"
#include "engine_library/maths/random.h"
#include "platform/log.h"

cWorld::cWorld(cContext* context) : owner(context) {}

cWorld::~cWorld() { world_empty(); }

void cWorld::world_empty() {
  active_list.clear();
  light_list.clear();
  tick_list.clear();
  // Folder links first: a folder deleted after its children must not touch them.
  for (cInstance* instance : instances) {
    if (!instance) continue;
    instance->parent = nullptr;
    if (cFolder* folder = instance->as_folder()) folder->children.clear();
  }
  // Spawned during a step that never ended: not in the instances yet.
  for (cInstance* instance : spawn_list) {
    if (cFolder* folder = instance->as_folder()) folder->children.clear();
    delete instance;
  }
  spawn_list.clear();
  // The pool's plain instances go with the pool; everything else was made by
  // the factory (a spawned instance of type 200 too) and is deleted here.
  for (cInstance* instance : instances) {
    if (instance && !from_pool(instance)) delete instance;
  }
  instances.clear();
  for (cLayer* layer : layers) delete layer;
  layers.clear();
  for (cLayerGrid* grid : grids) delete grid;
  grids.clear();
  walls.clear();
  pool.reset();
  pool_count = pool_used = 0;
  protos.reset();
  proto_count = 0;
  particles.reset();
}

void cWorld::world_reset() {
  world_empty();
  view_w = screen_w = 800.0f;
  view_h = screen_h = 600.0f;
  view_x0 = view_y0 = 0.0f;
  view_x1 = 800.0f;
  view_y1 = 600.0f;
  camera_x = 400.0f;
  camera_y = 300.0f;
  spawn_list.reset(32);
  m_held.clear();
  m_hold_depth = 0;
  cInstance::next_serial = 0;
  zoom = 1.0f;
  particles = std::make_unique<cParticleSystem>();
  particles->init(5000, 250);
}

void cWorld::set_all_alive() {
  for (cInstance* instance : instances) {
    if (instance) instance->flags |= inst_flag::k_alive;
  }
}

cInstance* cWorld::spawn(int16_t type) {
  cInstance* instance = create_instance_by_type(type);
  if (!instance) return nullptr;
  cProto blank(type);
  instance->bind(this, &blank);
  if (instance->proto == &blank) instance->proto = nullptr;
  instance->flags |= inst_flag::k_owned;
  spawn_list.append(instance);
  return instance;
}

bool cWorld::from_pool(const cInstance* instance) const {
  const std::less<const cInstance*> before;
  return pool && !before(instance, &pool[0]) && before(instance, &pool[0] + pool_count);
}

void cWorld::discard_content() {
  world_reset();
  width = height = 0;
  std::memset(options, 0, sizeof(options));
  options[0] = 1;
}

// [SECTION] registration

namespace {

struct s_images {
  const e_engine::s_texture* first;
  const e_engine::s_texture* second;
  bool operator==(const s_images&) const = default;
};

struct s_images_hash {
  size_t operator()(const s_images& k) const {
    const std::hash<const void*> h;
    return h(k.first) * 31u + h(k.second);
  }
};

s_images images_of(const cInstance* i) {
  return i->proto ? s_images{i->proto->image, i->proto->image2} : s_images{nullptr, nullptr};
}

// The place in a draw list that keeps instances of the same two images
// together and, among them, in ascending serial: after the last entry of the
// first run of its images whose serial is not above its own; at the start of
// that run when every entry there has a higher serial (so the run stays whole);
// at the end when no entry has its images. Null entries are passed over.
uint32_t draw_list_place(const cPtrList<cInstance>& list, const cInstance* instance) {
  const s_images key = images_of(instance);
  const uint32_t n = list.count();
  uint32_t i = 0;
  while (i < n && !(list[i] && images_of(list[i]) == key)) ++i;
  if (i == n) return n;
  uint32_t place = i;  // the run's start
  for (; i < n; ++i) {
    if (!list[i]) continue;
    if (!(images_of(list[i]) == key)) break;
    if (list[i]->serial <= instance->serial) place = i + 1;
  }
  return place;
}

// The same rule for many instances at once, in one pass over the list. Every
// entry comes in by the rule, so a list holds one run of each pair of images
// and each run is in serial order: the instances of a run are then sorted
// (stably, so equal serials keep their order) and merged into it after the
// entries of equal serial, which is where one-by-one placement puts them.
// A new pair's run goes to the end, the pairs in the order they first come.
// A run out of order (a serial or image changed after placement) takes its
// instances one by one, by the rule, so the result never differs.
void place_all(cPtrList<cInstance>& list, const std::vector<cInstance*>& incoming) {
  list.compact();  // nulls stand in no run and draw nothing
  struct s_run {
    uint32_t begin, end;
    bool in_order;
    std::vector<cInstance*> added;
  };
  std::vector<s_run> runs;
  std::unordered_map<s_images, size_t, s_images_hash> first_run;
  const uint32_t n = list.count();
  for (uint32_t i = 0; i < n;) {
    const s_images key = images_of(list[i]);
    uint32_t j = i + 1;
    bool in_order = true;
    for (; j < n && images_of(list[j]) == key; ++j) in_order = in_order && list[j - 1]->serial <= list[j]->serial;
    if (first_run.emplace(key, runs.size()).second) runs.push_back({i, j, in_order, {}});
    i = j;
  }
  const size_t listed_runs = runs.size();
  for (cInstance* instance : incoming) {
    const auto [at, fresh] = first_run.emplace(images_of(instance), runs.size());
    if (fresh) runs.push_back({n, n, true, {}});
    runs[at->second].added.push_back(instance);
  }

  const auto by_serial = [](const cInstance* a, const cInstance* b) { return a->serial < b->serial; };
  const auto merged = [&](const s_run& run, std::vector<cInstance*>& out) {
    const auto first = list.begin() + run.begin, last = list.begin() + run.end;
    if (!run.in_order) {
      std::vector<cInstance*> one_by_one(first, last);
      for (cInstance* instance : run.added) {
        uint32_t place = 0;
        for (uint32_t k = 0; k < one_by_one.size(); ++k) {
          if (one_by_one[k]->serial <= instance->serial) place = k + 1;
        }
        one_by_one.insert(one_by_one.begin() + place, instance);
      }
      out.insert(out.end(), one_by_one.begin(), one_by_one.end());
      return;
    }
    std::vector<cInstance*> added = run.added;
    std::stable_sort(added.begin(), added.end(), by_serial);
    std::merge(first, last, added.begin(), added.end(), std::back_inserter(out), by_serial);
  };

  std::vector<cInstance*> out;
  out.reserve(size_t(n) + incoming.size());
  uint32_t i = 0;
  for (size_t r = 0; r < listed_runs; ++r) {
    const s_run& run = runs[r];
    if (run.added.empty()) continue;
    out.insert(out.end(), list.begin() + i, list.begin() + run.begin);
    merged(run, out);
    i = run.end;
  }
  out.insert(out.end(), list.begin() + i, list.end());
  for (size_t r = listed_runs; r < runs.size(); ++r) merged(runs[r], out);
  list.assign(std::move(out));
}

}  // namespace

void cWorld::register_instance(cInstance* instance, bool set_flag) {
  // A dynamic instance is listed once, when the grids are built or when it is
  // spawned, and stays listed: a folder waking it must not list it again (it
  // would be drawn and ticked twice, and its flag would let the cull drop it
  // from its draw list for good).
  if (set_flag && instance->proto_has(proto_flag::k_dynamic)) return;
  if (set_flag) instance->flags |= inst_flag::k_registered;
  if (instance->layer) {
    if (m_hold_depth > 0) {
      m_held.push_back(instance);
    } else {
      cPtrList<cInstance>& list = instance->layer->draw_list;
      list.insert(draw_list_place(list, instance), instance);
    }
  }
  if (instance->proto_has(proto_flag::k_active)) {
    (instance->proto_has(proto_flag::k_tick_only) ? tick_list : active_list).append(instance);
  } else if (instance->type() == type_id::k_omni && instance->proto_has(proto_flag::k_light)) {
    light_list.append(instance);
  }
}

void cWorld::hold_placement() { ++m_hold_depth; }

void cWorld::place_held() {
  if (m_hold_depth == 0 || --m_hold_depth > 0) return;
  // Grouped by layer; the groups' order does not matter, each list is its own.
  std::unordered_map<cLayer*, std::vector<cInstance*>> by_layer;
  std::vector<cLayer*> touched;
  for (cInstance* instance : m_held) {
    std::vector<cInstance*>& group = by_layer[instance->layer];
    if (group.empty()) touched.push_back(instance->layer);
    group.push_back(instance);
  }
  m_held.clear();
  for (cLayer* layer : touched) place_all(layer->draw_list, by_layer[layer]);
}

// [SECTION] grids

namespace {

bool is_folder(cInstance* instance) { return instance->type() == type_id::k_folder || instance->as_folder(); }

int32_t grid_cell_size(float parallax) {
  return parallax > 1.0f ? static_cast<int32_t>(std::ceil(parallax * 256.0f)) : 256;
}

void cell_range_of(const cLayerGrid& grid, cInstance* instance) {
  s_point_f min, max;
  instance->get_bounds(min, max);
  // A rectangle of negative size (from the map) has its bounds the wrong way
  // round: the range is taken in order, so counting and filing agree.
  const int32_t c0 = grid.column_of(std::floor(min.x)), c1 = grid.column_of(std::ceil(max.x));
  const int32_t r0 = grid.row_of(std::floor(min.y)), r1 = grid.row_of(std::ceil(max.y));
  instance->cell_min_x = static_cast<uint8_t>(std::min(c0, c1));
  instance->cell_max_x = static_cast<uint8_t>(std::max(c0, c1));
  instance->cell_min_y = static_cast<uint8_t>(std::min(r0, r1));
  instance->cell_max_y = static_cast<uint8_t>(std::max(r0, r1));
}

int64_t cells_of(const cInstance* i) {
  return (int64_t(i->cell_max_x) - i->cell_min_x + 1) * (int64_t(i->cell_max_y) - i->cell_min_y + 1);
}

}  // namespace

bool cWorld::build_grids() {
  // 1. One grid per distinct pair of parallax factors, found by the pair (a
  // map may have thousands of layers). The loader keeps the factors within
  // 0..1000 and the size within 1..65535, so a grid has at most 256 columns
  // and rows, as its byte-sized cell indices need. The grids are laid out and
  // counted against the map's budgets before any cell is allocated.
  std::map<std::pair<float, float>, cLayerGrid*> by_parallax;
  int64_t cell_total = 0;
  for (cLayer* layer : layers) {
    const auto found = by_parallax.find({layer->parallax_x, layer->parallax_y});
    if (found != by_parallax.end()) {
      layer->grid = found->second;
      continue;
    }
    auto* grid = new cLayerGrid;
    grids.append(grid);
    grid->world = this;
    grid->parallax_x = layer->parallax_x;
    grid->parallax_y = layer->parallax_y;
    const double grid_w = std::ceil(double(width) * layer->parallax_x),
                 grid_h = std::ceil(double(height) * layer->parallax_y);
    grid->cell_w = grid_cell_size(layer->parallax_x);
    grid->cell_h = grid_cell_size(layer->parallax_y);
    grid->columns = std::min<int32_t>(int32_t(grid_w / grid->cell_w) + 1, cLayerGrid::k_max_cells);
    grid->rows = std::min<int32_t>(int32_t(grid_h / grid->cell_h) + 1, cLayerGrid::k_max_cells);
    grid->total_w = grid->columns * grid->cell_w;
    grid->total_h = grid->rows * grid->cell_h;
    grid->half_w = grid->total_w / 2;
    grid->half_h = grid->total_h / 2;
    by_parallax.emplace(std::make_pair(layer->parallax_x, layer->parallax_y), grid);
    layer->grid = grid;
    cell_total += int64_t(grid->columns) * grid->rows;
    if (grids.count() > k_grid_budget || cell_total > k_grid_cell_budget) {
      platform::log_line("ARCADE",
                         "%s: the layers need more than %u grids or %lld grid cells (one grid for each parallax); "
                         "the map is not loaded",
                         map_path.c_str(), k_grid_budget, static_cast<long long>(k_grid_cell_budget));
      return false;
    }
  }
  for (cLayerGrid* grid : grids) grid->cells.assign(size_t(grid->columns) * size_t(grid->rows), cLayerCell{});

  // 2. Cell ranges and counts, 64-bit: a legal map may put more than 65535
  // entries in one cell, a crafted one more than 2^31 in a grid. The budget
  // holds for the entries of all grids together.
  uint32_t active_count = 0, light_count = 0, tick_count = 0;
  int64_t entry_total = 0;
  for (cInstance* instance : instances) {
    if (is_folder(instance)) continue;
    const bool dynamic = instance->proto_has(proto_flag::k_dynamic);
    if (instance->layer && instance->layer->grid) {
      cLayerGrid& grid = *instance->layer->grid;
      cell_range_of(grid, instance);
      if (!dynamic) {
        grid.item_total += cells_of(instance);
        entry_total += cells_of(instance);
      }
      if (entry_total > k_grid_entry_budget) {
        platform::log_line("ARCADE",
                           "%s: the layer grids would hold more than %lld cell entries; the map is not loaded",
                           map_path.c_str(), static_cast<long long>(k_grid_entry_budget));
        return false;
      }
    }
    if (!dynamic) continue;
    if (instance->proto_has(proto_flag::k_active)) {
      ++(instance->proto_has(proto_flag::k_tick_only) ? tick_count : active_count);
    } else if (instance->type() == type_id::k_omni && instance->proto_has(proto_flag::k_light)) {
      ++light_count;
    }
  }

  // 3. One item array per grid; each cell gets its share in cell order.
  for (cInstance* instance : instances) {
    if (is_folder(instance) || instance->proto_has(proto_flag::k_dynamic) || !instance->layer) continue;
    cLayerGrid& grid = *instance->layer->grid;
    for (int r = instance->cell_min_y; r <= instance->cell_max_y; ++r) {
      for (int c = instance->cell_min_x; c <= instance->cell_max_x; ++c) grid.cell(c, r).count += 1;
    }
  }
  for (cLayerGrid* grid : grids) {
    grid->items.assign(size_t(grid->item_total), nullptr);
    cInstance** next = grid->items.data();
    for (cLayerCell& cell : grid->cells) {
      cell.items = next;
      next += cell.count;
      cell.count = 0;
    }
  }

  // 4, 5. The lists sized, then dynamic instances registered at once and
  // static ones filed in every cell of their range.
  active_list.reserve(active_list.count() + active_count + 1500);
  light_list.reserve(light_list.count() + light_count + 20);
  tick_list.reserve(tick_list.count() + tick_count + 100);
  hold_placement();
  for (cInstance* instance : instances) {
    if (is_folder(instance)) continue;
    if (instance->proto_has(proto_flag::k_dynamic)) {
      register_instance(instance);
      continue;
    }
    if (!instance->layer) continue;  // no grid to file it in: never drawn
    cLayerGrid& grid = *instance->layer->grid;
    for (int r = instance->cell_min_y; r <= instance->cell_max_y; ++r) {
      for (int c = instance->cell_min_x; c <= instance->cell_max_x; ++c) {
        cLayerCell& cell = grid.cell(c, r);
        cell.items[cell.count++] = instance;
      }
    }
  }
  place_held();
  return true;
}

// [SECTION] view

void cWorld::place_view(const s_point_f& point, const s_point_f& screen) {
  camera_x = point.x;
  camera_y = point.y;
  screen_w = screen.x;
  screen_h = screen.y;
  const float s = zoom == 0.0f ? 0.0001f : 1.0f / zoom;
  view_w = screen_w * s;
  view_h = screen_h * s;
  view_x0 = camera_x - view_w * 0.5f;
  view_x1 = view_x0 + view_w;
  view_y0 = camera_y - view_h * 0.5f;
  view_y1 = view_y0 + view_h;
}

void cWorld::jump_view(const s_point_f& point, const s_point_f& screen) {
  place_view(point, screen);
  for (cLayerGrid* grid : grids) {
    grid->current_range = grid->view_range();
    grid->previous_range = grid->current_range;
  }
  cull();
  for (cLayerGrid* grid : grids) activate(*grid, grid->current_range, nullptr);
}

void cWorld::jump_view(const s_point_f& point) { jump_view(point, {screen_w, screen_h}); }

void cWorld::move_view(const s_point_f& point) {
  place_view(point, {screen_w, screen_h});
  for (cLayerGrid* grid : grids) {
    grid->previous_range = grid->current_range;
    grid->current_range = grid->view_range();
  }
  cull();
  // Only the cells that came into view are visited: static scenery far from
  // the view costs nothing.
  for (cLayerGrid* grid : grids) {
    if (!(grid->current_range == grid->previous_range)) activate(*grid, grid->current_range, &grid->previous_range);
  }
}

bool cWorld::view_overlaps(const s_point_f& min, const s_point_f& max) const {
  const bool in_x = min.x >= view_x0 ? min.x < view_x1 : max.x > view_x0;
  const bool in_y = min.y >= view_y0 ? min.y < view_y1 : max.y > view_y0;
  return in_x && in_y;
}

namespace {

bool ranges_overlap(const cInstance* i, const cCellRange& r) {
  return i->cell_min_x <= r.c1 && i->cell_max_x >= r.c0 && i->cell_min_y <= r.r1 && i->cell_max_y >= r.r0;
}

bool inside(const cCellRange& r, int c, int row) { return c >= r.c0 && c <= r.c1 && row >= r.r0 && row <= r.r1; }

void drop_unregistered_static(cPtrList<cInstance>& list) {
  for (uint32_t i = 0; i < list.count(); ++i) {
    cInstance* entry = list[i];
    if (entry && !entry->proto_has(proto_flag::k_dynamic) && !entry->has_flag(inst_flag::k_registered)) {
      list.data()[i] = nullptr;
    }
  }
  list.compact();
}

}  // namespace

void cWorld::cull() {
  for (cLayer* layer : layers) {
    if (!layer->grid) continue;
    cPtrList<cInstance>& list = layer->draw_list;
    for (uint32_t i = 0; i < list.count(); ++i) {
      cInstance* entry = list[i];
      if (!entry || !entry->has_flag(inst_flag::k_registered)) continue;
      if (ranges_overlap(entry, layer->grid->current_range)) continue;
      // An active instance still awake and alive stays until it falls asleep.
      const uint16_t busy = inst_flag::k_awake | inst_flag::k_alive;
      if (entry->proto_has(proto_flag::k_active) && (entry->flags & busy) == busy) continue;
      entry->flags &= static_cast<uint16_t>(~inst_flag::k_registered);
      list.data()[i] = nullptr;
    }
    list.compact();
  }
  drop_unregistered_static(active_list);
  drop_unregistered_static(light_list);
  drop_unregistered_static(tick_list);
}

void cWorld::activate(cLayerGrid& grid, const cCellRange& range, const cCellRange* skip) {
  hold_placement();
  for (int r = range.r0; r <= range.r1; ++r) {
    for (int c = range.c0; c <= range.c1; ++c) {
      if (skip && inside(*skip, c, r)) continue;
      cLayerCell& cell = grid.cell(c, r);
      for (uint32_t k = 0; k < cell.count; ++k) {
        cInstance* instance = cell.items[k];
        if (instance->has_flag(inst_flag::k_alive) && !instance->has_flag(inst_flag::k_registered)) {
          register_instance(instance, true);
        }
      }
    }
  }
  place_held();
}

// [SECTION] step

// Takes a dead instance out of the lists its prototype put it in (and, to be
// safe against a prototype changed at run time, out of the other two); an
// instance owned by the world also leaves its folder and draw list, and a
// dynamic one is deleted.
void cWorld::remove_from_lists(cInstance* instance) {
  for (cPtrList<cInstance>* list : {&active_list, &tick_list, &light_list}) {
    if (list->remove(instance)) list->compact();
  }
  if (!instance->has_flag(inst_flag::k_owned)) return;
  if (instance->parent) instance->parent->remove_child(instance);
  if (instance->layer) {
    instance->layer->draw_list.remove(instance);
    instance->layer->draw_list.compact();
  }
  if (instance->proto_has(proto_flag::k_dynamic) && !from_pool(instance)) {
    const int32_t at = instances.index_of(instance);
    if (at >= 0) instances.erase_at(static_cast<uint32_t>(at));
    delete instance;
  }
}

namespace {

bool removable(const cInstance* instance) {
  return !instance->has_flag(inst_flag::k_alive) &&
         (!instance->proto_has(proto_flag::k_dynamic) || instance->has_flag(inst_flag::k_owned));
}

}  // namespace

void cWorld::world_step() {
  // 1. The drawing view, for anything the units draw or emit while they step.
  set_draw_view(0.0f, 0.0f);

  // 2. Wake and sleep by view, then tick. The list may grow while it is
  // walked (a folder registers its children when it wakes).
  for (uint32_t i = 0; i < active_list.count(); ++i) {
    cInstance* instance = active_list[i];
    if (!instance || !instance->has_flag(inst_flag::k_alive)) continue;
    cInstance* top = instance->top_folder();
    const bool in_view = top->is_in_view();
    if (in_view && !top->has_flag(inst_flag::k_awake)) {
      top->flags |= inst_flag::k_awake;
      top->on_enter_view();
    } else if (!in_view && top->has_flag(inst_flag::k_awake)) {
      top->on_leave_view();
      top->flags &= static_cast<uint16_t>(~inst_flag::k_awake);
    }
    if (instance->has_flag(inst_flag::k_awake)) {
      instance->tick();
      instance->late_tick();
    }
  }

  // 3, 4. Collisions, then each unit's wall contacts and its own step.
  unit_pass(*this);
  const uint16_t busy = inst_flag::k_awake | inst_flag::k_alive;
  for (uint32_t i = 0; i < active_list.count(); ++i) {
    cInstance* instance = active_list[i];
    if (instance && (instance->flags & busy) == busy) instance->contact_step();
  }
  for (uint32_t i = 0; i < active_list.count(); ++i) {
    cInstance* instance = active_list[i];
    if (instance && (instance->flags & busy) == busy) instance->post_step();
  }

  // 5, 6. Removals close their gap at once; the index stays, so every entry
  // that was listed is still visited once.
  for (cPtrList<cInstance>* list : {&tick_list, &active_list}) {
    const bool ticking = list == &tick_list;
    for (uint32_t i = 0; i < list->count();) {
      cInstance* instance = (*list)[i];
      if (instance && ticking && instance->has_flag(inst_flag::k_alive)) instance->tick();
      if (instance && removable(instance)) {
        instance->on_removed();
        list->erase_at(i);
        remove_from_lists(instance);
        continue;
      }
      ++i;
    }
  }

  // 7. The instances spawned during this step start; dead ones are dropped.
  // (A stream lays out thousands of fields in one step: placed at once.)
  hold_placement();
  for (uint32_t i = 0; i < spawn_list.count(); ++i) {
    cInstance* instance = spawn_list[i];
    instance->start();
    if (instance->has_flag(inst_flag::k_alive)) {
      instances.append(instance);
      register_instance(instance);
      continue;
    }
    if (instance->parent) instance->parent->remove_child(instance);
    if (instance->layer) {
      instance->layer->draw_list.remove(instance);
      instance->layer->draw_list.compact();
    }
    delete instance;
  }
  place_held();

  // 8.
  spawn_list.reset(32);
  if (particles) particles->update();
}

void cWorld::set_draw_view(float origin_x, float origin_y) const {
  g_view_origin_x = origin_x;
  g_view_origin_y = origin_y;
  g_view_x = camera_x;
  g_view_y = camera_y;
  g_view_centre_x = screen_w * 0.5f;
  g_view_centre_y = screen_h * 0.5f;
  g_view_zoom = zoom;
}

void cWorld::world_draw(int offset_x, int offset_y) {
  set_draw_view(static_cast<float>(offset_x), static_cast<float>(offset_y));
  for (cLayer* layer : layers) {
    layer->draw();
    if (particles && std::strcmp(layer->name, "player") == 0) particles->draw();
  }
}

cImageCache* cWorld::image_cache() const { return owner ? owner->image_cache.get() : nullptr; }

int cWorld::rand() { return owner ? owner->rand() : lcg_rand(); }
