// One include for the whole drawing-services layer: INI values and whole
// files, images by base name, and the drawing view with its draws. Declares
// nothing itself; open the three headers for the contracts.
#pragma once

#include "effects/draw_services.h"
#include "effects/image_services.h"
#include "effects/ini_services.h"
