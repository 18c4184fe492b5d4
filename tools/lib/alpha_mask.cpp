// Mask naming follows the engine's search order; only its first candidate is used.
#include "tools/lib/alpha_mask.h"

#include "tools/lib/gif_writer.h"

namespace tools {

std::string alpha_mask_path(const std::string& image_path) {
  size_t slash = image_path.rfind('\\');
  if (slash == std::string::npos) slash = image_path.rfind('/');
  const size_t base_start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = image_path.rfind('.');
  const size_t base_end = dot == std::string::npos || dot < base_start ? image_path.size() : dot;
  if (base_end <= base_start) return {};
  return image_path.substr(0, base_start) + "_" + image_path.substr(base_start, base_end - base_start) + ".gif";
}

std::string encode_alpha_mask(const s_canvas& image) { return encode_gif(alpha_to_grey_image(image)); }

}  // namespace tools
