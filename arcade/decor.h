// The decor classes of an arcade map besides folders: way points (ordered path
// points inside a folder), omni sprites centred on their position, blinking
// lights, drifting clouds, waterfalls with a scrolling overlay and skew tiles
// whose edge sways and gives way under the controlled unit. Each is a
// cDynamic made by the unit factory and filled from the map; times are ms,
// every tick one 10 ms world step.
#pragma once

#include <cstdint>

#include "arcade/instance.h"

// [registration] Gives the unit factory the decor types and the jump pad; done
// once when the program starts (see sprite_draw.cpp); again is harmless.
bool register_decor_types();

// [way point] Type 208: its number orders it in a folder of order 3.
class cWayPoint : public cDynamic {
 public:
  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  // Its index among its folder's children and the distance from its position
  // to the centre of the child after it (0 for the last).
  void start() override;
  cWayPoint* as_way_point() override { return this; }
  int32_t order_key() override { return static_cast<int32_t>(number); }

  uint32_t number = 0;    // id 60
  float distance = 0.0f;  // world units
  int32_t index = 0;
};

// [omni] Type 10: a square sprite of box_w centred on the position.
class cOmni : public cDynamic {
 public:
  void after_load() override;
  cOmni* as_omni() override { return this; }
};

// [blink light] Type 206: colours pulsing between the prototype's colour_a
// (colour_b for the specular) and that plus the deltas, darkened by dim.
class cBlinkLight : public cDynamic {
 public:
  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  void tick() override;

  uint32_t phase = 0;  // id 81, ms added to the clock
  uint8_t dim = 0;     // id 90, 0..255
  uint32_t clock = 0;  // ms
  int32_t delta_r = 255, delta_g = 255, delta_b = 255, delta_a = 255;  // ids 82-85
  int32_t delta2_r = 0, delta2_g = 0, delta2_b = 0;                    // ids 86-88
  uint32_t period = 0;  // id 89, ms; 0 = no pulse
};

// [cloud] Type 207: drifts, sways, and wraps around what the view can show of
// its layer.
class cCloud : public cDynamic {
 public:
  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  // Base, then the speeds from 1/100 units per tick to units per tick.
  void after_load() override;
  void tick() override;
  // The sprite at its position moved by the sway.
  void draw() override;
  // The sway's offset now (world units).
  s_point_f sway_offset() const;

  float speed_x = 0.0f, speed_y = 0.0f;              // ids 91, 92
  int32_t sway_period_x = 0, sway_period_y = 0;      // ids 93, 94: half periods, ms
  float sway_x = 0.0f, sway_y = 0.0f;                // ids 95, 96
  uint32_t clock = 0;
};

// [waterfall] Type 205: the sprite, then the second image flowing over it.
class cWaterfall : public cDynamic {
 public:
  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  // Base, then the flow angle from degrees to radians.
  void after_load() override;
  void start() override;
  void tick() override { clock += 10; }
  void draw() override;
  // The overlay's texture offset (ou, ov) now; (0, 0) without a flow period.
  s_point_f flow_offset() const;

  uint32_t clock = 0;
  float flow_angle = 0.0f;                // id 74
  float repeat_u = 0.0f, repeat_v = 0.0f;  // ids 75, 76
  uint16_t flow_period = 0;                // id 77, ms per repeat
  uint8_t flow_alpha = 0;                  // id 78
};

// [skew tile] Type 204: one edge sways and is pushed by the controlled unit
// through a damped spring.
class cSkewTile : public cDynamic {
 public:
  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  // Base; the clock starts at a random point of the sway (shared generator).
  void start() override;
  void tick() override;
  void draw() override;
  // The eight corner offsets the draw adds (top-left, top-right, bottom-right, bottom-left).
  void corner_offsets(float out[8]) const;

  uint8_t edge = 0;  // id 62: 0 top, 1 right, 2 bottom, 3 left
  float disp_x = 0.0f, disp_y = 0.0f;
  int16_t sway_period_x = 0, sway_period_y = 0;  // ids 63, 64: half periods, ms
  float sway_x = 0.0f, sway_y = 0.0f;            // ids 65, 66
  float limit_x = 0.0f, limit_y = 0.0f;          // ids 67, 68: both 0 = no spring
  float drag = 0.0f;                             // id 69
  float push = 0.0f;                             // id 70
  float vel_x = 0.0f, vel_y = 0.0f;
  float stiffness = 0.0f, gain = 0.0f, damping = 0.0f;  // ids 71, 72, 73
  int32_t clock = 0;  // ms
};
