// Placeholder sprite draws: instances draw nothing until the drawing code lands.
#include "arcade/unit.h"

void cInstance::draw() {}

void cActionUnit::draw() {}
