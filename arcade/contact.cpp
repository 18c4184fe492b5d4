// Placeholder contact code: no wall contacts and no unit pairs yet, so worlds
// step while the collision code is being built.
#include "arcade/contact.h"

#include "arcade/unit.h"

void cKinematic::contact_step() {}

void unit_pass(cWorld& world) { (void)world; }
