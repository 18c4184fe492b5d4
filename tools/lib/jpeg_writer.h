// JPEG files of a canvas through libjpeg's compressor: three components (red,
// green, blue; alpha dropped), baseline, fixed settings so the same canvas gives
// the same bytes. Bytes in memory only; the caller writes them.
#pragma once

#include <string>

#include "tools/lib/canvas.h"

namespace tools {

// False, with one log line naming the label, when the canvas is empty or the
// compressor reports an error.
bool encode_jpeg(const s_canvas& image, int quality, const char* label, std::string* out);

}  // namespace tools
