// The unit factory's table of registered makers by type id. Registration
// happens at start-up (and in tests); the table is read when a map loads.
#include "arcade/unit_factory.h"

#include <map>
#include <new>

#include "arcade/instance.h"
#include "arcade/property_ids.h"
#include "platform/log.h"

namespace {

std::map<int16_t, unit_maker>& makers() {
  static std::map<int16_t, unit_maker> table;
  return table;
}

}  // namespace

bool register_unit_type(int16_t type, unit_maker maker) {
  if (!maker || type == type_id::k_layer || type == type_id::k_plain) {
    platform::log_line("ARCADE", "unit type %d cannot be registered", type);
    return false;
  }
  makers()[type] = maker;
  return true;
}

void unregister_unit_type(int16_t type) { makers().erase(type); }

bool is_unit_type_registered(int16_t type) { return makers().count(type) != 0; }

cInstance* create_instance_by_type(int16_t type) {
  const auto found = makers().find(type);
  if (found != makers().end()) return found->second();
  return new (std::nothrow) cDynamic();
}
