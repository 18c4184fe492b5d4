// The base of every object of an arcade map, cInstance (a plain static sprite),
// and its first two descendants: cDynamic (owns a private copy of its
// prototype) and cBoundInstance (adds a collision box). The virtual operations
// are declared in the order the engine's slot table lists them; the world
// drives instances only through them.
#pragma once

#include <cstdint>

#include "arcade/proto.h"
#include "engine_library/maths/matrix.h"

class cWorld;
class cLayer;
class cFolder;
class cOmni;
class cKinematic;
class cWayPoint;
struct cContact;

class cInstance : public cTransfer {
 public:
  // [lifetime] serial := the program-wide counter, which then rises by one.
  cInstance();
  cInstance(const cInstance&) = delete;
  cInstance& operator=(const cInstance&) = delete;

  // The program-wide serial counter (the world's reset sets it to 0).
  static uint32_t next_serial;

  // [virtual operations, in slot order]
  // Ids 39-45 (the placement), else the prototype's.
  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  // Images from the context's image cache, then the corner alphas.
  virtual void after_load();
  virtual ~cInstance();
  // Placement, colours, bounds and links reset; world and prototype taken.
  virtual void bind(cWorld* world, cProto* proto);
  // The 30 fixed bytes of an instance record: parent index, corner colours.
  virtual bool read_fixed(s_mem_stream& stream);
  // Bounds of the sprite rectangle turned about the position.
  virtual void start();
  virtual void draw();
  virtual void on_removed() {}
  virtual void reserved_1(int) {}
  virtual void tick() {}
  virtual void late_tick() {}
  virtual void contact_step() {}
  virtual void post_step() {}
  virtual void on_collide(cInstance* other) { (void)other; }
  virtual void on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) {
    (void)contact, (void)position, (void)velocity;
  }
  virtual cFolder* as_folder() { return nullptr; }
  virtual cOmni* as_omni() { return nullptr; }
  virtual cKinematic* as_kinematic() { return nullptr; }
  virtual cWayPoint* as_way_point() { return nullptr; }
  virtual cInstance* as_instance() { return this; }
  virtual cLayer* get_layer() { return layer; }
  virtual bool has_content() { return true; }
  // colour: blue, green, red, alpha bytes.
  virtual void debug_draw_bounds(const uint8_t colour[4]);
  virtual void debug_draw_shape();
  virtual void get_position(s_point_f& out) const;
  virtual void get_size(s_point_f& out) const;
  virtual void get_box(s_point_f& offset, s_point_f& size) const;
  virtual void get_rect(s_point_f& min, s_point_f& max) const;
  virtual void get_centre(s_point_f& out) const;
  // Five points relative to the position (see instance.cpp).
  virtual void get_shape(s_point_f out[5]) const;
  virtual void set_position(const s_point_f& point);
  virtual void get_bounds(s_point_f& min, s_point_f& max) const;
  virtual bool is_in_view();
  virtual void on_enter_view() {}
  virtual void on_leave_view() {}
  virtual void get_velocity(s_point_f& out) const { out = {0.0f, 0.0f}; }
  virtual bool carries_riders() { return false; }
  virtual bool message(float value, int a, int b, int c) {
    (void)value, (void)a, (void)b, (void)c;
    return false;
  }
  virtual int32_t order_key() { return 0; }
  virtual bool push(const s_point_f& impulse, const s_point_f& second, int strength) {
    (void)impulse, (void)second, (void)strength;
    return false;
  }

  // [non-virtual helpers]
  // The cInstance form of get_shape, whatever the class (fit_bounding_box).
  void instance_shape(s_point_f out[5]) const;
  // The topmost folder holding it (itself when it has none); loops are cut.
  cInstance* top_folder();
  bool has_flag(uint16_t bit) const { return (flags & bit) != 0; }
  bool proto_has(uint16_t bit) const { return proto && (proto->flags & bit) != 0; }
  int16_t type() const { return proto ? proto->type : int16_t(0); }
  // Its layer's parallax (1 without a layer).
  float layer_parallax_x() const;
  float layer_parallax_y() const;
  // The clock of its world's game in ms (0 outside a game's world).
  uint32_t world_clock() const;

  // [fields, in order]
  cFolder* parent = nullptr;
  uint16_t parent_index = 0;  // 1-based position of the parent folder; 0 none
  float x = 0.0f, y = 0.0f;   // world units
  float box_x = 0.0f, box_y = 0.0f, box_w = 0.0f, box_h = 0.0f;  // sprite rectangle from the position
  float angle = 0.0f;         // degrees
  cLayer* layer = nullptr;
  cProto* proto = nullptr;
  uint16_t flags = 0;
  uint32_t colour[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};  // TL, TR, BR, BL
  uint32_t colour2[4] = {};
  uint32_t serial = 0;
  float bounds_min_x = 0.0f, bounds_min_y = 0.0f, bounds_max_x = 0.0f, bounds_max_y = 0.0f;
  uint8_t cell_min_x = 0, cell_min_y = 0, cell_max_x = 0, cell_max_y = 0;
  uint16_t group = 0;
  cWorld* world = nullptr;
};

// An instance with a private copy of its prototype.
class cDynamic : public cInstance {
 public:
  cDynamic();
  ~cDynamic() override;
  // Copies proto into own_proto, then binds to the copy.
  void bind(cWorld* world, cProto* proto) override;

  cProto own_proto{200};
};

// A dynamic instance with a collision box relative to the position.
class cBoundInstance : public cDynamic {
 public:
  cBoundInstance() = default;
  // The base after_load, then fit_bounding_box.
  void after_load() override;
  void get_box(s_point_f& offset, s_point_f& size) const override;
  void get_centre(s_point_f& out) const override;
  // The box := the axis-aligned box of the cInstance shape.
  virtual void fit_bounding_box();

  float bbox_x = 0.0f, bbox_y = 0.0f, bbox_w = 0.0f, bbox_h = 0.0f;
};
