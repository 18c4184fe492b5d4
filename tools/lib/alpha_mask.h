// Alpha masks: the file beside an image whose red channel the engine copies into
// the image's alpha when it loads the image (used for JPEG pictures, which carry
// no alpha). We write the first name the engine tries, a 256-grey GIF.
#pragma once

#include <string>

#include "tools/lib/canvas.h"

namespace tools {

// The folder part (up to the last "\", or the last "/" when there is no "\"),
// then "_", the base name (up to its last ".") and ".gif":
// data\img\cursors\cursor.jpg -> data\img\cursors\_cursor.gif. Empty when the
// name has no base.
std::string alpha_mask_path(const std::string& image_path);

// The mask of a canvas: grey = the canvas's alpha, exact through the GIF palette.
std::string encode_alpha_mask(const s_canvas& image);

}  // namespace tools
