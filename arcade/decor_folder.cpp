// cFolder: children ordered by position or order key, moved, woken and asked
// about as one object. Children stay owned by the world unless owns_children.
#include "arcade/decor_folder.h"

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

cLayer* cFolder::get_layer() {
  for (cInstance* child : children) {
    if (child && child->get_layer()) return child->get_layer();
  }
  return nullptr;
}

void cFolder::debug_draw_bounds(const uint8_t colour_bytes[4]) {
  for (cInstance* child : children) {
    if (child) child->debug_draw_bounds(colour_bytes);
  }
}

void cFolder::debug_draw_shape() {
  for (cInstance* child : children) {
    if (child) child->debug_draw_shape();
  }
}

void cFolder::set_position(const s_point_f& point) {
  for (cInstance* child : children) {
    if (!child) continue;
    s_point_f p;
    child->get_position(p);
    child->set_position({p.x + point.x - x, p.y + point.y - y});
  }
  x = point.x;
  y = point.y;
}

bool cFolder::is_in_view() {
  for (cInstance* child : children) {
    if (child && child->is_in_view()) return true;
  }
  return false;
}

void cFolder::on_enter_view() {
  for (cInstance* child : children) {
    if (!child || !child->has_flag(inst_flag::k_alive)) continue;
    if (child->type() < type_id::k_plain) {
      child->flags |= inst_flag::k_awake;
      child->on_enter_view();
      continue;
    }
    // A dynamic child was registered once and for all when the grids were
    // built (without the flag): registering it here would list it twice.
    const bool listed = child->has_flag(inst_flag::k_registered) || child->proto_has(proto_flag::k_dynamic);
    if (!listed && world) world->register_instance(child, true);
    if (!child->has_flag(inst_flag::k_awake)) {
      child->flags |= inst_flag::k_awake;
      child->on_enter_view();
    }
  }
}

bool cFolder::message(float value, int a, int b, int c) {
  (void)c;
  for (cInstance* child : children) {
    if (child) child->message(value, a, b, 0);
  }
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
