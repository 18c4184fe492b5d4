// s_image allocation, the extension dispatch of load_image_file, the alpha-mask
// search beside an image, and the two pixel copies. The decoders themselves live
// in gif_decoder.cpp, tga_decoder.cpp and jpeg_decoder.cpp.
#include "engine_library/image/image.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/content_origin.h"
#include "engine_library/formats/file.h"
#include "engine_library/image/image_decoders.h"
#include "platform/log.h"

// [s_image]

s_image::s_image(s_image&& other) noexcept { *this = std::move(other); }

s_image& s_image::operator=(s_image&& other) noexcept {
  if (this == &other) return *this;
  free();
  pixels = std::exchange(other.pixels, nullptr);
  kind = other.kind;
  width = other.width;
  height = other.height;
  reserved[0] = other.reserved[0];
  reserved[1] = other.reserved[1];
  flags = other.flags;
  gamma = other.gamma;
  aspect = other.aspect;
  name = std::move(other.name);
  return *this;
}

bool s_image::alloc(const s_image_info& info, s_image* image) {
  if (!image) return false;
  image->free();
  image->kind = info.kind;
  image->width = info.width;
  image->height = info.height;
  image->reserved[0] = info.reserved[0];
  image->reserved[1] = info.reserved[1];
  image->flags = info.flags;
  image->gamma = info.gamma;
  image->aspect = info.aspect;
  image->name = info.name;
  if (info.kind == image_kind_none) return false;
  if (!image_size_allowed(info.width, info.height)) return false;
  // Zero-filled: a decode that ends early leaves transparent black, never old heap bytes.
  image->pixels = static_cast<uint8_t*>(std::calloc(size_t(info.width) * info.height, 4));
  return image->pixels != nullptr;
}

void s_image::free() {
  std::free(pixels);
  pixels = nullptr;
}

s_image_info s_image::info() const {
  s_image_info out;
  out.kind = kind;
  out.width = width;
  out.height = height;
  out.reserved[0] = reserved[0];
  out.reserved[1] = reserved[1];
  out.flags = flags;
  out.gamma = gamma;
  out.aspect = aspect;
  out.name = name;
  return out;
}

// [size rules]

bool image_size_allowed(unsigned width, unsigned height) {
  if (width == 0 || height == 0 || width > image_max_edge || height > image_max_edge) return false;
  return uint64_t(width) * height <= image_max_pixels;
}

bool check_image_size(const char* name, unsigned width, unsigned height) {
  if (image_size_allowed(width, height)) return true;
  platform::log_line("IMAGE",
                     "%s: image is %ux%u; images are 1 to %u pixels on a side and at most %u pixels in all%s", name,
                     width, height, image_max_edge, image_max_pixels, content_origin_note().c_str());
  return false;
}

// [loading]

namespace {

using decode_function = bool (*)(const unsigned char*, size_t, const char*, s_image*);

decode_function decoder_for(const std::string& name) {
  // Only the first three characters count: "image.tgax" is a TGA; the
  // comparison is exact, so "image.TGA" is no image at all.
  std::string ext = get_file_extension(name).substr(0, 3);
  if (ext == "gif") return decode_gif_image;
  if (ext == "tga") return decode_tga_image;
  if (ext == "jpg") return decode_jpeg_image;
  return nullptr;
}

// A missing file is an error for an image the content asks for, but only an
// absent option for a mask candidate: quiet_when_missing keeps the log clean then.
bool read_image_bytes(const std::string& name, bool quiet_when_missing, s_file& file) {
  if (file.load(name.c_str(), &content_budgets::k_image_file_bytes)) return true;
  // A file over its budget has had its line.
  if (file.over_budget()) return false;
  if (!quiet_when_missing || is_file_readable(name.c_str()))
    platform::log_line("IMAGE", "%s: cannot read the file (missing or empty)%s", name.c_str(),
                       content_origin_note().c_str());
  return false;
}

// Out of memory (a script may hold the address space) the image is refused
// like a bad file: its screen goes without it, the game goes on.
s_image_holder* decode_image(decode_function decode, s_file& file, const std::string& name, void* owner) {
  try {
    auto holder = std::make_unique<s_image_holder>();
    holder->owner = owner;
    if (!decode(file.data(), file.size(), name.c_str(), &holder->image)) return nullptr;
    return holder.release();
  } catch (const std::bad_alloc&) {
    platform::log_line("IMAGE", "%s: no memory to decode it", name.c_str());
    return nullptr;
  }
}

// The size a mask candidate's header gives; false when it cannot be read
// without decoding (the decoder then says why the file fails).
bool read_header_size(decode_function decode, s_file& file, unsigned* width, unsigned* height) {
  if (decode == decode_gif_image) return read_gif_size(file.data(), file.size(), width, height);
  if (decode == decode_tga_image) return read_tga_size(file.data(), file.size(), width, height);
  return false;
}

// Every decoder's header, JPEG's included (the mask search never asks for a
// JPEG's: masks are GIF or TGA).
bool read_any_header_size(decode_function decode, s_file& file, unsigned* width, unsigned* height) {
  if (decode == decode_jpeg_image) return read_jpeg_size(file.data(), file.size(), width, height);
  return read_header_size(decode, file, width, height);
}

}  // namespace

s_image_holder* load_image_file(const s_image_info& info, void* owner, s_image_size_gate* gate) {
  decode_function decode = decoder_for(info.name);
  if (!decode) {
    platform::log_line("IMAGE", "%s: not a gif, tga or jpg file name", info.name.c_str());
    return nullptr;
  }
  s_file file;
  if (!read_image_bytes(info.name, false, file)) return nullptr;
  unsigned width = 0, height = 0;
  // Sizes past the image budget are left to the decoder, which names them.
  if (gate != nullptr && read_any_header_size(decode, file, &width, &height) && image_size_allowed(width, height) &&
      !gate->allow(info.name.c_str(), width, height)) {
    return nullptr;
  }
  return decode_image(decode, file, info.name, owner);
}

// The folder part runs up to and including the last "\" (or "/" when there is
// no "\"); the base part runs from there to the last "." (to the end when the
// last "." belongs to the folder part or there is none).
void apply_alpha_mask(void* owner, s_image_holder* holder) {
  if (!holder || !holder->image.pixels) return;
  const std::string& name = holder->image.name;
  size_t sep = name.rfind('\\');
  if (sep == std::string::npos) sep = name.rfind('/');
  size_t base_start = sep == std::string::npos ? 0 : sep + 1;
  size_t dot = name.rfind('.');
  size_t base_end = (dot == std::string::npos || dot < base_start) ? name.size() : dot;
  std::string folder = name.substr(0, base_start);
  std::string base = name.substr(base_start, base_end - base_start);
  std::string shortened = base.empty() ? base : base.substr(0, base.size() - 1);

  const std::string candidates[4] = {folder + "_" + base + ".gif", folder + "_" + base + ".tga",
                                     folder + shortened + "_.gif", folder + shortened + "_.tga"};
  const unsigned width = holder->image.width;
  const unsigned height = holder->image.height;
  auto ignore = [&](const std::string& candidate, unsigned mask_width, unsigned mask_height) {
    platform::log_line("IMAGE", "%s: mask is %ux%u, the image %ux%u; mask ignored", candidate.c_str(), mask_width,
                       mask_height, width, height);
  };
  for (const std::string& candidate : candidates) {
    s_file file;
    if (!read_image_bytes(candidate, true, file)) continue;
    // Mended: a mask of another size is thrown away, so it is never decoded
    // (its header may claim any size the budget allows, or more).
    decode_function decode = decoder_for(candidate);
    unsigned header_width = 0, header_height = 0;
    if (read_header_size(decode, file, &header_width, &header_height) &&
        (header_width != width || header_height != height)) {
      ignore(candidate, header_width, header_height);
      return;
    }
    s_image_holder* mask = decode_image(decode, file, candidate, owner);
    if (!mask) continue;
    if (mask->image.width == width && mask->image.height == height) {
      copy_alpha(holder, mask);
    } else {
      ignore(candidate, mask->image.width, mask->image.height);
    }
    // The first mask that loads ends the search, whether or not its size fits.
    delete mask;
    return;
  }
}

// [pixel copies]

bool copy_alpha(s_image_holder* image, const s_image_holder* mask) {
  if (!image || !mask || !image->image.pixels || !mask->image.pixels) return false;
  // A mask of another size would be read out of bounds: refused.
  if (image->image.width != mask->image.width || image->image.height != mask->image.height) return false;
  uint8_t* dst = image->image.pixels;
  const uint8_t* src = mask->image.pixels;
  size_t count = size_t(image->image.width) * image->image.height;
  for (size_t i = 0; i < count; ++i) dst[i * 4 + 3] = src[i * 4];
  image->image.flags |= image_flag_alpha;
  return true;
}

void copy_pixels_rect(const void* source, int source_x, int source_y, int source_pitch_bytes, void* destination,
                      int destination_x, int destination_y, int width, int height, int destination_pitch_pixels) {
  if (!source || !destination || width <= 0 || height <= 0) return;
  const auto* src = static_cast<const uint8_t*>(source);
  auto* dst = static_cast<uint8_t*>(destination);
  size_t row_bytes = size_t(width) * 4;
  for (int row = 0; row < height; ++row) {
    const uint8_t* s = src + ptrdiff_t(source_y + row) * source_pitch_bytes + ptrdiff_t(source_x) * 4;
    uint8_t* d = dst + (ptrdiff_t(destination_y + row) * destination_pitch_pixels + destination_x) * 4;
    std::memmove(d, s, row_bytes);
  }
}
