// The unit factory: makes an arcade object by its type id. Layers above the
// engine (decor, the arcade games) register their types from their own files;
// an unregistered type gives a cDynamic, and so does 200 (the world takes its
// plain instances from its own pool) and 1 (a layer comes only from a layer
// record). The factory does not bind what it makes.
#pragma once

#include <cstdint>
#include <new>

class cInstance;

using unit_maker = cInstance* (*)();

// [registration] Replaces an earlier maker of the same type. False (and a log
// line) for the ids the engine keeps: 1 and 200, or a null maker.
bool register_unit_type(int16_t type_id, unit_maker maker);
// Forgets a registration (tests).
void unregister_unit_type(int16_t type_id);
bool is_unit_type_registered(int16_t type_id);

// [making] A new object, null when allocation fails.
cInstance* create_instance_by_type(int16_t type_id);

// A maker for class T, for register_unit_type.
template <class T>
cInstance* make_unit() {
  return new (std::nothrow) T();
}
