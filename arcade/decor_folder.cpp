// cFolder: children ordered by position or order key, moved, woken and asked
// about as one object. Children stay owned by the world unless owns_children.
#include "arcade/decor_folder.h"

#include <utility>
#include <vector>

#include "arcade/layer.h"
#include "arcade/property_ids.h"
#include "arcade/world.h"

cFolder::cFolder(bool owns) : owns_children(owns) {}

cFolder::~cFolder() {
  // Children it does not own are left alone: the world deletes its instances
  // in list order, so they may already be gone when their folder goes.
  if (!owns_children) return;
  for (cInstance* child : children) {
    if (!child) continue;
    child->parent = nullptr;
    delete child;
  }
}

bool cFolder::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  if (id == prop::k_folder_spare) return transfer_u8(read, text, stream, spare);
  if (id == prop::k_folder_order) return transfer_u8(read, text, stream, order);
  return cDynamic::transfer(id, read, text, stream, kind);
}

void cFolder::start() {
  cDynamic::start();
  own_proto.flags |= proto_flag::k_dynamic;  // a folder is never filed in a grid
}

// [SECTION] walks
// Folders nest as deep as a map makes them (tens of thousands): every walk
// over a folder's tree keeps its own stack instead of recursing, and visits
// in the order the recursion would (each child, and a folder child's tree
// before the next sibling).

namespace {

// Calls visit(child) for each child of the tree in that order; visit returns
// whether to go into the child's own children (only folders have any) and
// sets stop to end the walk.
template <class Visit>
void walk_tree(cFolder* root, Visit&& visit) {
  struct s_level {
    cFolder* folder;
    uint32_t next;
  };
  std::vector<s_level> stack{{root, 0}};
  bool stop = false;
  while (!stack.empty() && !stop) {
    s_level& level = stack.back();
    if (level.next >= level.folder->children.count()) {
      stack.pop_back();
      continue;
    }
    cInstance* child = level.folder->children[level.next++];
    if (!child) continue;
    if (!visit(child, stop)) continue;
    if (cFolder* folder = child->as_folder(); folder && !stop) stack.push_back({folder, 0});
  }
}

}  // namespace

cLayer* cFolder::get_layer() {
  cLayer* found = nullptr;
  walk_tree(this, [&found](cInstance* child, bool& stop) {
    if (child->as_folder()) return true;
    found = child->get_layer();
    stop = found != nullptr;
    return false;
  });
  return found;
}

void cFolder::debug_draw_bounds(const uint8_t colour_bytes[4]) {
  walk_tree(this, [colour_bytes](cInstance* child, bool&) {
    if (child->as_folder()) return true;
    child->debug_draw_bounds(colour_bytes);
    return false;
  });
}

void cFolder::debug_draw_shape() {
  walk_tree(this, [](cInstance* child, bool&) {
    if (child->as_folder()) return true;
    child->debug_draw_shape();
    return false;
  });
}

void cFolder::set_position(const s_point_f& point) {
  // Each folder of the tree moves its children by the step from its own old
  // place to its new one, computed as the folder itself would (the same float
  // sums), and then takes its new place.
  std::vector<std::pair<cFolder*, s_point_f>> moves{{this, point}};
  while (!moves.empty()) {
    const auto [folder, to] = moves.back();
    moves.pop_back();
    for (cInstance* child : folder->children) {
      if (!child) continue;
      s_point_f p;
      child->get_position(p);
      const s_point_f target{p.x + to.x - folder->x, p.y + to.y - folder->y};
      if (cFolder* inner = child->as_folder()) {
        moves.push_back({inner, target});
      } else {
        child->set_position(target);
      }
    }
    folder->x = to.x;
    folder->y = to.y;
  }
}

bool cFolder::is_in_view() {
  bool seen = false;
  walk_tree(this, [&seen](cInstance* child, bool& stop) {
    if (child->as_folder()) return true;
    seen = stop = child->is_in_view();
    return false;
  });
  return seen;
}

void cFolder::on_enter_view() {
  // The children registered here reach their draw lists together, once the
  // whole tree has woken.
  if (world) world->hold_placement();
  walk_tree(this, [this](cInstance* child, bool&) {
    if (!child->has_flag(inst_flag::k_alive)) return false;
    if (child->type() < type_id::k_plain) {
      child->flags |= inst_flag::k_awake;
      if (!child->as_folder()) child->on_enter_view();
      return true;
    }
    // A dynamic child was registered once and for all when the grids were
    // built (without the flag): registering it here would list it twice.
    const bool listed = child->has_flag(inst_flag::k_registered) || child->proto_has(proto_flag::k_dynamic);
    if (!listed && world) world->register_instance(child, true);
    if (!child->has_flag(inst_flag::k_awake)) {
      child->flags |= inst_flag::k_awake;
      child->on_enter_view();
    }
    return false;
  });
  if (world) world->place_held();
}

bool cFolder::message(float value, int a, int b, int c) {
  (void)c;
  walk_tree(this, [=](cInstance* child, bool&) {
    if (child->as_folder()) return true;
    child->message(value, a, b, 0);
    return false;
  });
  return true;
}

void cFolder::add_child(cInstance* child) {
  uint32_t at = children.count();
  if (order != 0) {
    s_point_f mine;
    child->get_centre(mine);
    for (uint32_t i = 0; i < children.count(); ++i) {
      s_point_f theirs;
      children[i]->get_centre(theirs);
      const bool before = order == 1   ? theirs.x > mine.x
                          : order == 3 ? children[i]->order_key() > child->order_key()
                                       : theirs.y > mine.y;
      if (before) {
        at = i;
        break;
      }
    }
  }
  children.insert(at, child);
  child->parent = this;
}

void cFolder::remove_child(cInstance* child) {
  const int32_t at = children.index_of(child);
  if (at < 0) return;
  children.erase_at(static_cast<uint32_t>(at));
  child->parent = nullptr;
}
